// Opening the data module on a large pair of databases (10,000 estimates, 2,000 catalogue
// sections) and scrolling the estimate list from end to end, with its details following.

#include "data/module/TDM4.h"
#include "data/schema/Schema.h"
#include "platform/db/Statement.h"

#include <QDir>
#include <QTemporaryDir>

#include "QuietHost.h"

#include "EstimateBuilder.h"

#include <benchmark/benchmark.h>

namespace {

// The databases are made once for the whole run.
const QString& workFolder() {
    // The first transaction fills the catalogue tables (Service, ServiceList) and the second the
    // estimate table (Cost), all with fixed keys.
    return benchdb::databasesMadeOnce([](db::Transaction& c, db::Transaction& e) {
        db::executeImmediate(
            c, QStringLiteral(
                   "INSERT INTO \"Service\" (\"ID_Service\", \"Name\") VALUES (1, 'Збірник')"));
        // One statement is prepared once and reused for all 2000 sections; only its parameters
        // change per row.
        db::Statement section(
            c, QStringLiteral("INSERT INTO \"ServiceList\" (\"ID_ServiceList\", \"ID_Service\", "
                              "\"ID_ServiceLnk\", \"Number\", \"Name\") "
                              "VALUES (:id, 1, :parent, :n, 'Розділ')"));
        for (int i = 1; i <= 2000; ++i) {
            section.setParam(QStringLiteral("id"), i);
            // Sections 1 to 100 are roots with a null parent. Each later section hangs under 1 + i
            // % 100, for example i = 101 gives 2 and i = 200 gives 1, so every parent is a root
            // already inserted.
            section.setParam(QStringLiteral("parent"),
                             i <= 100 ? QVariant() : QVariant(1 + i % 100));
            section.setParam(QStringLiteral("n"), i);
            section.execute();
        }
        db::Statement cost(
            e, QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", \"Cost_Date\", "
                              "\"Cust_Name\", \"Address\", "
                              "\"Area\", \"Sum_Full\", \"Note\") VALUES (:id, :n, CURRENT_DATE, "
                              "'Замовник', 'Адреса ділянки', 2500, 1000, 'Примітка')"));
        for (int i = 1; i <= 10000; ++i) {
            cost.setParam(QStringLiteral("id"), i);
            // The estimate number is bound as text, so estimate 42 gets the number "42".
            cost.setParam(QStringLiteral("n"), QString::number(i));
            cost.execute();
        }
    });
}

// Each iteration builds a fresh data module and destroys it, so the time covers opening it and
// asking the estimate table for its record count.
void BM_OpenDataModule(benchmark::State& state) {
    const QString previous = QDir::currentPath();
    // The work folder stays the current folder while the data modules open, and the previous one
    // is restored at the end.
    QDir::setCurrent(workFolder());
    for (auto _ : state) {
        TDM4 dm;
        QuietHost host;
        dm.DataModuleCreate(host);
        benchmark::DoNotOptimize(dm.TbCost.recordCount());
    }
    QDir::setCurrent(previous);
}
BENCHMARK(BM_OpenDataModule)->Unit(benchmark::kMillisecond);

void BM_ScrollEstimateList(benchmark::State& state) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(workFolder());
    // The module opens once, outside the timed loop, so only the scrolling is measured.
    TDM4 dm;
    QuietHost host;
    dm.DataModuleCreate(host);
    for (auto _ : state) {
        int rows = 0;
        for (dm.TbCost.first(); !dm.TbCost.eof(); dm.TbCost.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    // Items are counted as iterations times the table's record count, so the reported rate is rows
    // scrolled per second.
    state.SetItemsProcessed(state.iterations() * dm.TbCost.recordCount());
    QDir::setCurrent(previous);
}
BENCHMARK(BM_ScrollEstimateList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
