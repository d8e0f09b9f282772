// The access layer's cost per row: prepared inserts and a full fetch of parameter rows, on an
// embedded database in a temporary folder.

#include "data/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Each benchmark gets a new estimates database in its own temporary folder. The folder is declared
// first, so it is built before the database and outlives it.
struct Fixture {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/norel-bench-XXXXXX")};
    db::Database database;
    Fixture() {
        schema::createDatabase(database, dir.filePath(QStringLiteral("norel.fdb")),
                               schema::DatabaseKind::Estimates);
    }
};

// Every row gets its key from the generator, so repeated calls never collide; only the link,
// number and value differ between rows.
void insertRows(db::Transaction& tx, int rows, int line) {
    db::Statement insert(
        tx,
        QStringLiteral(
            "INSERT INTO \"CostParam\" (\"ID_CostParam\", \"ID_CostLnk\", \"Number\", \"Name\", "
            "\"PValue\") VALUES (GEN_ID(ID_GEN_COSTPARAM, 1), :line, :n, :name, :v)"));
    for (int i = 0; i < rows; ++i) {
        insert.setParam(QStringLiteral("line"), line);
        insert.setParam(QStringLiteral("n"), i);
        insert.setParam(QStringLiteral("name"), QStringLiteral("Площа ділянки, га"));
        // The values run 0, 1.25, 2.5 and so on, so each row carries a distinct floating-point
        // value.
        insert.setParam(QStringLiteral("v"), 1.25 * i);
        insert.execute();
    }
}

void BM_InsertParamRows(benchmark::State& state) {
    Fixture f;
    db::Transaction tx(f.database);
    // Each iteration links its rows to a new line, so batches stay apart, and all of them land in
    // one transaction that is never committed.
    int line = 0;
    for (auto _ : state)
        insertRows(tx, static_cast<int>(state.range(0)), ++line);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertParamRows)->Arg(1000);

void BM_FetchParamRows(benchmark::State& state) {
    Fixture f;
    db::Transaction tx(f.database);
    insertRows(tx, static_cast<int>(state.range(0)), 1);
    db::Statement select(tx, QStringLiteral("SELECT * FROM \"CostParam\" WHERE \"ID_CostLnk\" = "
                                            ":ID_CostLnk ORDER BY \"Number\""));
    for (auto _ : state) {
        select.setParam(QStringLiteral("ID_CostLnk"), 1);
        select.execute();
        int n = 0;
        while (select.fetch())
            ++n;
        benchmark::DoNotOptimize(n);
    }
    // Items are iterations times the argument, giving rows fetched per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FetchParamRows)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
