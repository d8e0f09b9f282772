// The estimate list of 10,000 estimates: sorting it as the main window does (the list read again
// in the new order, the details opened, the remembered estimate found again), and moving through
// it with its five detail datasets following, each beside the raw statements the same work needs:
// selects prepared once through the Firebird API, every row fetched and its values taken out.
// The first 200 estimates have a collection of ten lines with parameters and values, and a row of
// free fields.

#include "data/module/TDM4.h"
#include "data/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "QuietHost.h"
#include "RawStatement.h"

#include "EstimateBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kEstimates = 10000;
constexpr int kWithDetails = 200;

const char* const kSortColumns[] = {"ID_Cost", "Cost_Number", "Cost_Date", "Cust_Name",
                                    "Address",  "Area",        "Sum_Full"};

const QString& workFolder() {
    return benchdb::databasesMadeOnce([](db::Transaction&, db::Transaction& e) {
        db::executeImmediate(e, QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE l INTEGER;
  DECLARE k INTEGER;
BEGIN
  WHILE (i <= %1) DO BEGIN
    INSERT INTO "Cost" ("ID_Cost", "Cost_Number", "Cost_Date", "Cust_Name", "Address", "Area",
                        "Sum_Full", "Note", "fPDV")
    VALUES (:i, :i, DATEADD(MOD(:i * 7919, 3650) DAY TO DATE '2015-01-01'),
            'Замовник ' || MOD(:i * 104729, 10007), 'Адреса ділянки ' || MOD(:i * 31, 977),
            MOD(:i * 613, 100000) / 10.0, MOD(:i * 8191, 1000000) / 100.0, 'Примітка', 'T');
    IF (i <= %2) THEN BEGIN
      INSERT INTO "CostField" ("ID_CostField", "ID_Cost", "Field01") VALUES (:i, :i, 'Поле');
      INSERT INTO "CostSrv" ("ID_CostSrv", "ID_Cost", "ID_Service", "Number", "Name", "Summ")
      VALUES (:i, :i, 1, 1, 'Збірник', 1000);
      l = 0;
      WHILE (l < 10) DO BEGIN
        INSERT INTO "CostLnk" ("ID_CostLnk", "ID_Cost", "Number", "ID_Service", "ID_ServiceList",
                               "ID_ServiceType", "Name", "Sum", "Calculation")
        VALUES (:i * 10 + :l, :i, :l + 1, 1, 101, 0, 'Розділ', 100, '100.00*1.000000');
        k = 0;
        WHILE (k < 8) DO BEGIN
          INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number",
                                   "Name", "PValue")
          VALUES ((:i * 10 + :l) * 10 + :k, :i * 10 + :l, :k + 1, :k + 1, 'Параметр', 1);
          IF (k < 4) THEN
            INSERT INTO "CostValue" ("ID_CostValue", "ID_CostLnk", "ID_TypeValue", "ID_TypeCalc",
                                     "Name", A, B, "Kof", "Description", "SumValue")
            VALUES ((:i * 10 + :l) * 10 + :k, :i * 10 + :l, IIF(:k = 0, 0, 1), 0, 'Значення',
                    1000, 500, 1.1, 'Опис', 10);
          k = k + 1;
        END
        l = l + 1;
      END
    END
    i = i + 1;
  END
END)")
                                    .arg(kEstimates)
                                    .arg(kWithDetails));
    });
}

struct InFolder {
    QString previous = QDir::currentPath();
    InFolder() { QDir::setCurrent(workFolder()); }
    ~InFolder() { QDir::setCurrent(previous); }
};

// The list's select ordered by a column, as the main window writes it.
QString sortedBy(const QString& select, const char* column) {
    QString sql = select;
    const qsizetype order = sql.indexOf(QLatin1String("Order By"));
    sql = (order >= 0 ? sql.left(order) : sql) + QLatin1Char(' ');
    return sql + QStringLiteral("Order By \"%1\"").arg(QString::fromLatin1(column));
}

// What the main window's sort does to the data module, step by step.
void sortList(TDM4& dm, const char* column) {
    db::DataSet& cost = dm.TbCost;
    const int remembered = cost.isActive() && !cost.isEmpty()
                               ? cost.fieldByName(QStringLiteral("ID_Cost")).asInt()
                               : 0;
    const QString sql = sortedBy(cost.selectSQL, column);
    cost.close();
    cost.selectSQL = sql;
    cost.open();
    for (db::DataSet* d : {&dm.TbCostSrv, &dm.TbCostLnk, &dm.TbCostParam, &dm.TbCostValue})
        if (!d->isActive())
            d->open();
    if (remembered > 0)
        cost.locate(QStringLiteral("ID_Cost"), remembered, db::LocateOptions{true, false});
}

void BM_SortEstimateList(benchmark::State& state) {
    InFolder folder;
    TDM4 dm;
    QuietHost host;
    dm.DataModuleCreate(host);
    dm.TbCost.open();
    dm.TbCost.locate(QStringLiteral("ID_Cost"), kWithDetails / 2);
    int i = 0;
    for (auto _ : state)
        sortList(dm, kSortColumns[i++ % std::size(kSortColumns)]);
    if (dm.TbCost.recordCount() != kEstimates ||
        dm.TbCost.fieldByName(QStringLiteral("ID_Cost")).asInt() != kWithDetails / 2)
        state.SkipWithError("the list was not sorted");
    state.counters["rows"] = dm.TbCost.recordCount();
}
BENCHMARK(BM_SortEstimateList)->Unit(benchmark::kMillisecond)->Iterations(21);

// The floor of a sort: the same select, prepared once for each order, every row fetched and its
// values taken out.
void BM_SortEstimateListRaw(benchmark::State& state) {
    InFolder folder;
    TDM4 dm;
    QuietHost host;
    dm.DataModuleCreate(host);
    std::vector<std::unique_ptr<benchdb::RawStatement>> selects;
    for (const char* column : kSortColumns)
        selects.push_back(std::make_unique<benchdb::RawStatement>(
            dm.ftrNorel, sortedBy(dm.TbCost.selectSQL, column)));
    std::vector<std::vector<QVariant>> rows;
    int i = 0;
    for (auto _ : state) {
        benchdb::RawStatement& s = *selects[i++ % selects.size()];
        rows.clear();
        s.execute();
        while (s.fetch()) {
            rows.emplace_back();
            s.readRow(rows.back());
        }
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_SortEstimateListRaw)->Unit(benchmark::kMillisecond)->Iterations(21);

// Moving down the list through the estimates that have details, the collections, lines,
// parameters, values and free fields following each move.
void BM_MoveThroughList(benchmark::State& state) {
    InFolder folder;
    TDM4 dm;
    QuietHost host;
    dm.DataModuleCreate(host);
    sortList(dm, "ID_Cost");
    for (db::DataSet* d : {&dm.TbCostField})
        if (!d->isActive())
            d->open();
    int moves = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        dm.TbCost.first();
        for (int i = 1; i < kWithDetails; ++i, ++moves)
            dm.TbCost.next();
    }
    if (dm.TbCostValue.recordCount() != 4 || dm.TbCostField.recordCount() != 1)
        state.SkipWithError("the details did not follow");
    state.counters["us_per_move"] = double(timer.nsecsElapsed()) / 1e3 / moves;
}
BENCHMARK(BM_MoveThroughList)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of a move: the five selects the details need, prepared once, their rows fetched and
// taken out.
void BM_MoveThroughListRaw(benchmark::State& state) {
    InFolder folder;
    TDM4 dm;
    QuietHost host;
    dm.DataModuleCreate(host);
    auto prepare = [&](const QString& sql) {
        return std::make_unique<benchdb::RawStatement>(dm.ftrNorel, sql);
    };
    auto srv = prepare(dm.TbCostSrv.selectSQL.replace(QStringLiteral(":ID_Cost"), QStringLiteral("?")));
    auto field =
        prepare(dm.TbCostField.selectSQL.replace(QStringLiteral(":ID_Cost"), QStringLiteral("?")));
    auto lnk = prepare(dm.TbCostLnk.selectSQL.replace(QStringLiteral(":ID_Cost"), QStringLiteral("?"))
                           .replace(QStringLiteral(":ID_Service"), QStringLiteral("?")));
    auto param = prepare(
        dm.TbCostParam.selectSQL.replace(QStringLiteral(":ID_CostLnk"), QStringLiteral("?")));
    auto value = prepare(
        dm.TbCostValue.selectSQL.replace(QStringLiteral(":ID_CostLnk"), QStringLiteral("?")));
    std::vector<std::vector<QVariant>> rows[5];
    auto readAll = [](benchdb::RawStatement& s, std::vector<std::vector<QVariant>>& to) {
        to.clear();
        s.execute();
        while (s.fetch()) {
            to.emplace_back();
            s.readRow(to.back());
        }
    };
    int moves = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        for (int cost = 1; cost < kWithDetails; ++cost, ++moves) {
            srv->setInt(0, cost);
            readAll(*srv, rows[0]);
            field->setInt(0, cost);
            readAll(*field, rows[1]);
            lnk->setInt(0, cost);
            lnk->setInt(1, rows[0].empty() ? 0 : rows[0][0][2].toLongLong());
            readAll(*lnk, rows[2]);
            const qint64 line = rows[2].empty() ? 0 : rows[2][0][0].toLongLong();
            param->setInt(0, line);
            readAll(*param, rows[3]);
            value->setInt(0, line);
            readAll(*value, rows[4]);
        }
    }
    if (rows[4].size() != 4 || rows[1].size() != 1)
        state.SkipWithError("the raw selects found no details");
    state.counters["us_per_move"] = double(timer.nsecsElapsed()) / 1e3 / moves;
}
BENCHMARK(BM_MoveThroughListRaw)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
