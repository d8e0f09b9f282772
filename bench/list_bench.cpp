// The estimate list at 10,000 and 50,000 estimates: opening it, and sorting and filtering it with
// the main window's own buttons and filter, each beside its floor measured in the same run (a raw
// select and fetch of the columns the list shows; an in-memory sort of the same rows), the ratio
// of the two reported as the counter `ratio` and the ratio aimed at as `goal`, the times as
// counters named for what was timed; the program's start with 50,000 estimates beside its start
// on the demo folder the same way. Moving through the list of 10,000 with
// its five detail datasets following is measured beside the raw selects the same work needs.
// The first 200 estimates have a collection of ten lines with parameters and values, and a row of
// free fields.

#include "Admin.h"
#include "app/Program.h"
#include "data/module/TDM4.h"
#include "data/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBox.h"
#include "settings/Settings.h"
#include "workspace/TMain.h"
#include "workspace/TMainSortButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QMessageBox>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "QuietHost.h"
#include "RawStatement.h"

#include "EstimateBuilder.h"

#include <benchmark/benchmark.h>

#include "GuiMain.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr int kEstimates = 10000;
constexpr int kWithDetails = 200;

constexpr int kSortButtons = int(std::size(mainwindow::kSortButtons));
constexpr int kSortByDate = 2;

// That many estimates from a key on, the first ones with details.
void fillEstimates(db::Transaction& tx, int estimates, int withDetails, int firstKey = 1) {
    db::executeImmediate(tx, QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = %3;
  DECLARE l INTEGER;
  DECLARE k INTEGER;
BEGIN
  WHILE (i < %3 + %1) DO BEGIN
    INSERT INTO "Cost" ("ID_Cost", "Cost_Number", "Cost_Date", "Cust_Name", "Address", "Area",
                        "Sum_Full", "Note", "fPDV", "DateLast", "DateFinish", "Color")
    VALUES (:i, :i || '/' || (2015 + MOD(:i, 12)), DATEADD(MOD(:i * 7919, 3650) DAY TO DATE '2015-01-01'),
            IIF(MOD(:i, 3) = 0, 'Їжак ', IIF(MOD(:i, 3) = 1, 'Замовник ', 'ґрунт ')) || MOD(:i * 104729, 10007),
            'Адреса ділянки ' || MOD(:i * 31, 977),
            IIF(MOD(:i, 50) = 0, NULL, MOD(:i * 613, 100000) / 10.0), MOD(:i * 8191, 1000000) / 100.0,
            'Примітка', 'T', IIF(MOD(:i, 3) = 0, DATE '2026-06-01', NULL),
            IIF(MOD(:i, 5) = 0, DATE '2026-05-01', NULL), IIF(MOD(:i, 7) = 0, 255, NULL));
    IF (i < %3 + %2) THEN BEGIN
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
                                 .arg(estimates)
                                 .arg(withDetails)
                                 .arg(firstKey));
}

// A folder of that many estimates, made once for the run.
const QString& workFolder(int estimates) {
    static std::map<int, std::pair<std::unique_ptr<QTemporaryDir>, QString>> made;
    auto& [dir, path] = made[estimates];
    if (dir) return path;
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/norel-bench-XXXXXX"));
    path = dir->path();
    db::Database catalogue, norel;
    benchdb::createDatabases(path, catalogue, norel);
    db::Transaction e(norel);
    fillEstimates(e, estimates, kWithDetails);
    e.commit();
    return path;
}

struct InFolder {
    QString previous = QDir::currentPath();
    explicit InFolder(int estimates = kEstimates) { QDir::setCurrent(workFolder(estimates)); }
    explicit InFolder(const QString& folder) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(previous); }
};

// The data module opened on a work folder of that many estimates.
struct OpenedFolder {
    InFolder folder;
    TDM4 dm;
    QuietHost host;
    explicit OpenedFolder(int estimates = kEstimates) : folder(estimates) {
        dm.DataModuleCreate(host);
    }
};

// The details of the list's current estimate, open as the main window has them.
void openDetails(TDM4& dm) {
    for (db::DataSet* d :
         {&dm.TbCostSrv, &dm.TbCostLnk, &dm.TbCostParam, &dm.TbCostValue, &dm.TbCostField})
        if (!d->isActive()) d->open();
}

// The program started in a work folder as a user starts it: the data module and the main window,
// shown; closed as the user closes it.
class StartedProgram {
public:
    explicit StartedProgram(const QString& folder) : folder_(folder) {
        program_->open(host_);
        program_->main().show();
        QCoreApplication::processEvents();
    }
    ~StartedProgram() {
        ui::ScopedMessageBoxHandler ok(
            [](ui::MessageBoxKind, const QString&) { return int(QMessageBox::Ok); });
        program_->main().close();
        program_.reset();
    }
    TMain& main() { return program_->main(); }
    TDM4& dm() { return program_->dm(); }
    int current() { return dm().TbCost.fieldByName(QStringLiteral("ID_Cost")).asInt(); }

private:
    InFolder folder_;
    QuietHost host_;
    std::unique_ptr<Program> program_ =
        std::make_unique<Program>(QStringLiteral("2.0.0.0"), QString());
};

// The settings a folder starts with in a benchmark, whatever an earlier one left: the firm named
// (no settings window interrupts the start), the list by date, the estimate remembered from the
// last session (0: none).
void settleFolder(const QString& folder, int remembered) {
    settings::SettingsFile file(folder);
    file.write(settings::FirmName, QStringLiteral("ТОВ Межа"));
    file.write(settings::SortOrder, kSortByDate);
    file.write(settings::CurrentCost, remembered);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double msOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The same rows held in plain lists, sorted by a column and the key as a program that holds
// them sorts them: the values compared as they are.
class InMemoryRows {
public:
    explicit InMemoryRows(db::DataSet& cost) {
        for (int r = 0; r < cost.recordCount(); ++r) {
            QVariantList values;
            for (int f = 0; f < cost.fieldCount(); ++f)
                values.append(cost.valueAt(r, f));
            rows_.push_back(values);
        }
        key_ = cost.fieldByName(QStringLiteral("ID_Cost")).index();
        for (const mainwindow::SortButton& button : mainwindow::kSortButtons)
            columns_.push_back(cost.fieldByName(QString::fromLatin1(button.column)).index());
    }
    void sort(int code) {
        const int column = columns_[code];
        std::vector<int> order(rows_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const QVariant &x = rows_[a][column], &y = rows_[b][column];
            const QPartialOrdering c = QVariant::compare(x, y);
            if (c == QPartialOrdering::Less || c == QPartialOrdering::Greater)
                return c == QPartialOrdering::Less;
            if (x.isNull() != y.isNull()) return x.isNull();
            return rows_[a][key_].toInt() < rows_[b][key_].toInt();
        });
        std::vector<QVariantList> sorted;
        sorted.reserve(rows_.size());
        for (int i : order)
            sorted.push_back(rows_[i]);
        rows_ = std::move(sorted);
    }

private:
    std::vector<QVariantList> rows_;
    std::vector<int> columns_;
    int key_ = 0;
};

// What is timed, named for the counter of its median time (`<name>_ms`).
struct Timed {
    const char* name;
    std::function<void(int)> run;
};

// Each iteration does the program's work, timed, then its floor, untimed; the median of the
// ratios of the pairs is reported. `before`, untimed, comes before each of the program's runs.
void besideFloor(benchmark::State& state, double goal, const Timed& work, const Timed& floor,
                 const std::function<void(int)>& before = {}) {
    std::vector<double> ratios, workMs, floorMs;
    int i = 0;
    for (auto _ : state) {
        if (before) {
            state.PauseTiming();
            before(i);
            state.ResumeTiming();
        }
        workMs.push_back(msOf([&] { work.run(i); }));
        state.PauseTiming();
        floorMs.push_back(msOf([&] { floor.run(i); }));
        ratios.push_back(workMs.back() / floorMs.back());
        ++i;
        state.ResumeTiming();
    }
    state.counters["ratio"] = median(ratios);
    state.counters["goal"] = goal;
    state.counters[std::string(work.name) + "_ms"] = median(workMs);
    state.counters[std::string(floor.name) + "_ms"] = median(floorMs);
}

// The in-memory sort of every row of the list by a button's column, the floor of a sort.
Timed memorySort(const InMemoryRows& held) {
    auto rows = std::make_shared<InMemoryRows>(held);
    return {"memory_sort", [rows](int i) { rows->sort(i % kSortButtons); }};
}

// The program started on a work folder of that many estimates, settled with no estimate
// remembered, its list read to the end as it is once the program has waited for the user a while.
struct ListRead {
    explicit ListRead(int estimates) : program(settled(workFolder(estimates))) { cost.readAll(); }
    static const QString& settled(const QString& folder) {
        settleFolder(folder, 0);
        return folder;
    }
    StartedProgram program;
    TMain& main = program.main();
    db::DataSet& cost = program.dm().TbCost;
};

// Pressing the sort buttons in turn, from the first, as the user does, the current estimate
// staying current, beside an in-memory sort of the same rows. `read:1`: after the list has read
// every row. `read:0`: right after the start, the list still reading its rows while the program
// waits for the user; before each press the list is brought back to that state (by date, its
// first rows read, the first of them current).
void BM_SortList(benchmark::State& state) {
    const int estimates = int(state.range(0));
    const bool allRead = state.range(1) != 0;
    ListRead list(estimates);
    StartedProgram& program = list.program;
    TMain& main = list.main;
    db::DataSet& cost = list.cost;
    const InMemoryRows rows(cost);
    cost.locate(QStringLiteral("ID_Cost"), kWithDetails / 2);
    bool started = true;
    std::function<void(int)> asStarted;
    if (!allRead)
        asStarted = [&](int) {
            main.sortButtons->button(kSortByDate)->setChecked(true);
            cost.close();
            cost.selectSQL = mainwindow::orderedSelect(cost.selectSQL, kSortByDate);
            cost.open();
            started = started && !cost.allRead();
        };
    const int current = allRead ? program.current() : 0;
    int first = 0;
    besideFloor(state, 1.5,
                {"sort",
                 [&](int i) {
                     if (!allRead) first = program.current();
                     main.sortButtons->button(i % kSortButtons)->click();
                 }},
                memorySort(rows), asStarted);
    if (program.current() != (allRead ? current : first) || !started ||
        (allRead && cost.recordCount() != estimates))
        state.SkipWithError("the list was not sorted as it was meant to be");
}
BENCHMARK(BM_SortList)
    ->ArgNames({"", "read"})
    ->ArgsProduct({{kEstimates, 50000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

// Choosing the filters in turn in the main window's filter box, after the list has read every
// row, beside an in-memory sort of the same rows.
void BM_FilterList(benchmark::State& state) {
    const int estimates = int(state.range(0));
    ListRead list(estimates);
    TMain& main = list.main;
    db::DataSet& cost = list.cost;
    besideFloor(state, 1.5,
                {"filter",
                 [&](int i) {
                     const int choice = (i + 1) % main.cbFilter->count();
                     main.cbFilter->setCurrentIndex(choice);
                     emit main.cbFilter->activated(choice);
                 }},
                memorySort(InMemoryRows(cost)));
    main.cbFilter->setCurrentIndex(2);
    emit main.cbFilter->activated(2);
    if (cost.recordCount() != estimates / 5) state.SkipWithError("the list was not filtered");
}
BENCHMARK(BM_FilterList)
    ->Arg(kEstimates)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

// Opening the list in the order by date and reading every row, beside a raw select and fetch of
// the columns it shows (with the colours' dates and the sort columns). The list shows its first
// rows before it reads the rest: `shown_ms` is the time until then.
void BM_OpenList(benchmark::State& state) {
    const int estimates = int(state.range(0));
    OpenedFolder opened(estimates);
    TDM4& dm = opened.dm;
    dm.TbCost.close();
    const QString select = mainwindow::orderedSelect(dm.TbCost.selectSQL, kSortByDate);
    benchdb::RawStatement raw(
        dm.ftrNorel,
        QStringLiteral("SELECT \"ID_Cost\", \"Cost_Number\", \"Cost_Date\", \"Cust_Name\", "
                       "\"Address\", \"Area\", \"Sum\", \"Sum_Full\", \"Color\", \"DateLast\", "
                       "\"DateFinish\" FROM \"Cost\" Order By \"Cost_Date\", \"ID_Cost\""));
    std::vector<std::vector<QVariant>> rows;
    std::vector<double> shownMs;
    besideFloor(state, 1.2,
                {"open",
                 [&](int) {
                     dm.TbCost.close();
                     dm.TbCost.selectSQL = select;
                     shownMs.push_back(msOf([&] { dm.TbCost.open(); }));
                     dm.TbCost.readAll();
                 }},
                {"raw_fetch", [&](int) {
                     rows.clear();
                     raw.execute();
                     while (raw.fetch()) {
                         rows.emplace_back();
                         raw.readRow(rows.back());
                     }
                 }});
    state.counters["shown_ms"] = median(shownMs);
    if (dm.TbCost.recordCount() != estimates || int(rows.size()) != estimates)
        state.SkipWithError("the list was not read");
}
BENCHMARK(BM_OpenList)->Arg(kEstimates)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(11);

// The program's start, from making the data module and the main window to the window shown
// on the list, in a demo work folder and in a copy of it with 50,000 more estimates: each
// iteration starts in both, and the ratio of the two times is reported. Each folder remembers
// its newest estimate, the last of the list by date, as a firm's settings do after a day's work:
// `remembered_ms` is the time until the large folder's list has read it and made it current
// (the window answering the user meanwhile).
class StartFolders {
public:
    StartFolders() : dir_(QDir::tempPath() + QStringLiteral("/norel-startbench-XXXXXX")) {
        for (const QString& folder : {demo(), large()})
            admin::createDemo(folder);
        {
            db::Database norel;
            norel.attach(QDir(large()).filePath(QStringLiteral("norel.fdb")));
            db::Transaction e(norel);
            fillEstimates(e, 50000, 0, 1000);
            e.commit();
        }
        for (const QString& folder : {demo(), large()}) {
            db::Database norel;
            norel.attach(QDir(folder).filePath(QStringLiteral("norel.fdb")));
            db::Transaction e(norel);
            const int newest =
                db::selectValue(e,
                                QStringLiteral("SELECT FIRST 1 \"ID_Cost\" FROM \"Cost\" ORDER BY "
                                               "\"Cost_Date\" DESC, \"ID_Cost\" DESC"))
                    .toInt();
            settleFolder(folder, newest);
            remembered_.push_back(newest);
        }
    }
    int remembered(const QString& folder) const { return remembered_[folder == demo() ? 0 : 1]; }
    QString demo() const { return dir_.filePath(QStringLiteral("demo")); }
    QString large() const { return dir_.filePath(QStringLiteral("large")); }

private:
    QTemporaryDir dir_;
    std::vector<int> remembered_;
};

double startMs(const QString& folder, int remembered, int& rows, double* rememberedMs = nullptr) {
    QElapsedTimer timer;
    timer.start();
    StartedProgram program(folder);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const db::DataSet& cost = program.dm().TbCost;
    while (program.current() != remembered && (!cost.allRead() || timer.elapsed() < 10000))
        QCoreApplication::processEvents();
    if (rememberedMs) *rememberedMs = double(timer.nsecsElapsed()) / 1e6;
    if (program.current() != remembered)
        rows = -1; // the remembered estimate never became current
    else
        rows = cost.recordCount();
    return ms;
}

void BM_Start50000BesideDemo(benchmark::State& state) {
    static StartFolders folders;
    std::vector<double> ratios, largeMs, demoMs, rememberedMs;
    int demoRows = 0, largeRows = 0;
    for (auto _ : state) {
        demoMs.push_back(startMs(folders.demo(), folders.remembered(folders.demo()), demoRows));
        rememberedMs.push_back(0);
        largeMs.push_back(startMs(folders.large(), folders.remembered(folders.large()), largeRows,
                                  &rememberedMs.back()));
        ratios.push_back(largeMs.back() / demoMs.back());
    }
    state.counters["remembered_ms"] = median(rememberedMs);
    state.counters["ratio"] = median(ratios);
    state.counters["goal"] = 1.5;
    state.counters["large_ms"] = median(largeMs);
    state.counters["demo_ms"] = median(demoMs);
    if (largeRows != demoRows + 50000) state.SkipWithError("the list did not hold the estimates");
}
BENCHMARK(BM_Start50000BesideDemo)->Unit(benchmark::kMillisecond)->Iterations(5);

// Moving down the list through the estimates that have details, the collections, lines,
// parameters, values and free fields following each move.
void BM_MoveThroughList(benchmark::State& state) {
    OpenedFolder opened;
    TDM4& dm = opened.dm;
    dm.TbCost.close();
    dm.TbCost.selectSQL = mainwindow::orderedSelect(dm.TbCost.selectSQL, 0); // by their keys
    dm.TbCost.open();
    openDetails(dm);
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
    OpenedFolder opened;
    TDM4& dm = opened.dm;
    auto prepare = [&](const QString& sql) {
        return std::make_unique<benchdb::RawStatement>(dm.ftrNorel, sql);
    };
    auto srv =
        prepare(dm.TbCostSrv.selectSQL.replace(QStringLiteral(":ID_Cost"), QStringLiteral("?")));
    auto field =
        prepare(dm.TbCostField.selectSQL.replace(QStringLiteral(":ID_Cost"), QStringLiteral("?")));
    auto lnk =
        prepare(dm.TbCostLnk.selectSQL.replace(QStringLiteral(":ID_Cost"), QStringLiteral("?"))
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

int main(int argc, char** argv) {
    // The program's registry settings stay with the run.
    const QTemporaryDir registry(QDir::tempPath() + QStringLiteral("/norel-bench-XXXXXX"));
    sys::setRegistryFile(QDir(registry.path()).filePath(QStringLiteral("registry.ini")));
    const int status = guiBenchmarkMain<QApplication>(argc, argv);
    sys::setRegistryFile(QString());
    return status;
}
