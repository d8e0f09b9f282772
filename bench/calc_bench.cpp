// The Calculate command on a generated estimate of 50, 200 or 800 lines, each with 8 parameters
// (the area among them, which the header's area fills) and 3 notes that apply, and a
// general-provisions line with indexation, on the embedded engine.
// Reports the time and the number of statements sent to the server per line. The second argument
// is the number of parameter rows of other estimates in the same database (ten lines of ten rows
// each): a firm's years of estimates should not make one estimate's calculation slower.
//
// Beside it, the floor: the same calculation written by hand over statements prepared once
// (CalcFloor.h), on the same connections. At its setup, not timed, it is checked to store the
// same rows and figures as the program's Calculate. BM_CalculateBesideFloor (one line edited
// before each run) and BM_CalculateUnchanged (nothing edited) run the two in turns on one estimate
// and report the median ratio of each pair of runs: on a shared machine whose speed drifts, the
// fairest comparison. BM_CalculateRepeat calculates one estimate all day long. Each of these three
// reports its ratio and the most it may be as the counters `ratio` and `goal`.

#include "calc/TCostCalc.h"
#include "data/module/TDM4.h"
#include "data/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "CalcFloor.h"
#include "EstimateBuilder.h"
#include "QuietHost.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSections = 10;

using benchdb::run;

void makeCatalogue(db::Transaction& c) {
    run(c,
        QStringLiteral("INSERT INTO \"Service\" (\"ID_Service\", \"Name\") VALUES (1, 'Збірник')"));
    run(c, QStringLiteral("INSERT INTO \"TypeUnit\" (\"ID_TypeUnit\", \"Name\") VALUES (1, 'шт')"));
    // Kinds 1 to 8: category, area, count, distance, winter, built-up, scale, copies.
    const int valueKinds[] = {4, 9, 1, 0, 2, 16, 5, 1};
    for (int k = 1; k <= 8; ++k)
        run(c,
            QStringLiteral("INSERT INTO \"TypeParameter\" (\"ID_TypeParameter\", \"Name\", "
                           "\"ID_TypeValue\", \"ID_TypeUnit\") VALUES (:k, :n, :v, 1)"),
            {{"k", k}, {"n", QStringLiteral("Вид %1").arg(k)}, {"v", valueKinds[k - 1]}});
    const QString section = QStringLiteral(
        "INSERT INTO \"ServiceList\" (\"ID_ServiceList\", \"ID_Service\", \"ID_ServiceType\", "
        "\"Number\", \"Name\", \"Table\", \"Per_Field\", \"Per_Cameral\", \"Per_Field2\", "
        "\"Per_Cameral2\") VALUES (:id, 1, :type, :id, :name, 'Таблиця', 40, 60, 0, 100)");
    const QString param =
        QStringLiteral("INSERT INTO \"ServiceParam\" (\"ID_ServiceParam\", \"ID_ServiceList\", "
                       "\"ID_TypeParameter\", "
                       "\"ID_TypeValue\", \"Number\", \"Name\", \"Default\", \"Divisor\") "
                       "VALUES (:id, :s, :k, :col, :k, :name, :def, 1)");
    const QString table =
        QStringLiteral("INSERT INTO \"ServiceTbl\" (\"ID_ServiceTbl\", \"ID_ServiceList\", "
                       "\"Number\", \"ID_Category\", "
                       "\"Parameter1\", \"Parameter2\", A, \"DaysA\", B, \"DaysB\") "
                       "VALUES (:id, :s, :n, :cat, :lo, :hi, :a, 1.5, :b, 0.8)");
    const QString note = QStringLiteral(
        "INSERT INTO \"ServiceNote\" (\"ID_ServiceNote\", \"ID_ServiceList\", \"Number\", "
        "\"ID_TypeCalc\", \"NameTable\", \"ID_TypeParameter\", \"NameParameter\", "
        "\"ID_TypeValue\", "
        "\"ValueFrom\", \"Default\", \"Divisor\", \"Kof\", \"ID_TypeKof\", \"Formula\", "
        "\"CountParameters\", \"ID_TypeParameter2\", \"ID_TypeValue2\", \"ValueFrom2\", "
        "\"Operator2\") "
        "VALUES (:id, :s, :n, :calc, 'Прим.', :k, 'Умова', :code, :from, 0, 1, :kof, 0, :f, "
        ":count, "
        ":k2, 8, 0, 0)");
    int paramId = 0, rowId = 0, noteId = 0;
    for (int s = 1; s <= kSections; ++s) {
        const int id = 100 + s;
        run(c, section, {{"id", id}, {"type", 0}, {"name", QStringLiteral("Підрозділ %1").arg(s)}});
        // Column codes: category, range 1 from, quantity of A and B, range 2 from, two that feed
        // nothing, range 3 from, quantity of B.
        const int columns[] = {0, 9, 6, 2, 10, 10, 7, 5};
        const double defaults[] = {double(1 + s % 3), 0.5 * s, 2, 3, 1, 30, 500, 1};
        for (int k = 1; k <= 8; ++k)
            run(c, param,
                {{"id", ++paramId},
                 {"s", id},
                 {"k", k},
                 {"col", columns[k - 1]},
                 {"name", QStringLiteral("Параметр %1").arg(k)},
                 {"def", defaults[k - 1]}});
        for (int r = 1; r <= 20; ++r)
            run(c, table,
                {{"id", ++rowId},
                 {"s", id},
                 {"n", r},
                 {"cat", 1 + (r - 1) % 3},
                 {"lo", (r - 1) / 3},
                 {"hi", (r - 1) / 3 + 1},
                 {"a", 1000 + 10 * r},
                 {"b", 500 + 5 * r}});
        // Winter work on part A, a built-up formula on both parts, and a two-condition formula on
        // part B: all three apply.
        run(c, note,
            {{"id", ++noteId},
             {"s", id},
             {"n", 1},
             {"calc", 1},
             {"k", 5},
             {"code", 0},
             {"from", 1},
             {"kof", 1.15},
             {"f", {}},
             {"count", 0},
             {"k2", {}}});
        run(c, note,
            {{"id", ++noteId},
             {"s", id},
             {"n", 2},
             {"calc", 0},
             {"k", 6},
             {"code", 2},
             {"from", 20},
             {"kof", 0},
             {"f", QStringLiteral("1+n/200")},
             {"count", 0},
             {"k2", {}}});
        run(c, note,
            {{"id", ++noteId},
             {"s", id},
             {"n", 3},
             {"calc", 2},
             {"k", 4},
             {"code", 8},
             {"from", 0},
             {"kof", 0},
             {"f", QStringLiteral("1+m/100")},
             {"count", 1},
             {"k2", 8}});
    }
    // General provisions: 6 % of the field work, and two indexation coefficients.
    run(c, section, {{"id", 200}, {"type", 1}, {"name", QStringLiteral("Загальні положення")}});
    run(c, note,
        {{"id", ++noteId},
         {"s", 200},
         {"n", 1},
         {"calc", 5},
         {"k", 5},
         {"code", 8},
         {"from", 0},
         {"kof", 0.06},
         {"f", {}},
         {"count", 0},
         {"k2", {}}});
    for (int i = 1; i <= 2; ++i)
        run(c,
            QStringLiteral(
                "INSERT INTO \"ServiceKof\" (\"ID_ServiceKof\", \"ID_Service\", \"Date\", "
                "\"Name\", \"Description\", \"Kof\", \"fPassive\") "
                "VALUES (:id, 1, CURRENT_DATE, 'Індекс', 'Підстава', :kof, 'F')"),
            {{"id", i}, {"kof", 1 + 0.05 * i}});
}

void makeEstimate(db::Transaction& e, int lines) {
    benchdb::EstimateShape shape;
    shape.lines = lines;
    for (int s = 0; s < kSections; ++s)
        shape.sections.push_back(101 + s);
    benchdb::makeEstimate(e, shape);
    // The header's area, which every Calculate gives the lines' area rows (2.5 ha).
    run(e, QStringLiteral("UPDATE \"Cost\" SET \"Area\" = 25000 WHERE \"ID_Cost\" = 1"));
}

// Other estimates of the firm, stored before this one was calculated: their keys lie below and
// above the keys the calculation gives to its new rows.
void makeOtherEstimates(db::Transaction& e, int parameterRows) {
    if (parameterRows <= 0) return;
    db::executeImmediate(e, QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
  DECLARE lnk INTEGER;
  DECLARE cost INTEGER;
BEGIN
  WHILE (i < %1) DO BEGIN
    lnk = 2000 + i / 10;
    cost = 10 + i / 100;
    IF (MOD(i, 100) = 0) THEN
      INSERT INTO "Cost" ("ID_Cost", "Cost_Number", "Cust_Name") VALUES (:cost, :cost, 'Інший');
    IF (MOD(i, 10) = 0) THEN
      INSERT INTO "CostLnk" ("ID_CostLnk", "ID_Cost", "Number", "ID_Service", "ID_ServiceList",
                             "ID_ServiceType", "Name", "Sum")
      VALUES (:lnk, :cost, MOD(:i / 10, 10), 1, 101, 0, 'Рядок', 100);
    INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "PValue")
    VALUES (IIF(MOD(:i, 2) = 0, 100000000 + :i, 1 + :i / 2), :lnk, MOD(:i, 10) + 1, MOD(:i, 10), 1);
    i = i + 1;
  END
END)")
                                .arg(parameterRows));
    // The calculation's own new parameter rows get keys between the two halves.
    run(e, QStringLiteral("ALTER SEQUENCE ID_GEN_COSTPARAM RESTART WITH %1").arg(parameterRows));
}

// Both databases of one benchmark in a folder of its own, the current folder while it lasts.
struct BenchFolder {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/norel-bench-XXXXXX")};
    QString previous = QDir::currentPath();
    BenchFolder(int lines, int otherParameterRows) {
        {
            db::Database catalogue, estimates;
            benchdb::createDatabases(dir.path(), catalogue, estimates);
            db::Transaction c(catalogue), e(estimates);
            makeCatalogue(c);
            makeEstimate(e, lines);
            makeOtherEstimates(e, otherParameterRows);
            c.commit();
            e.commit();
        }
        QDir::setCurrent(dir.path());
    }
    ~BenchFolder() { QDir::setCurrent(previous); }
};

// Every stored row of the estimate's tables, one text a row, the value rows without their keys
// (those come from the generator) but in their order within each line.
QStringList storedRows(db::Transaction& e) {
    QStringList rows;
    const char* selects[] = {
        "SELECT * FROM \"Cost\" ORDER BY \"ID_Cost\"",
        "SELECT * FROM \"CostSrv\" ORDER BY \"ID_CostSrv\"",
        "SELECT * FROM \"CostLnk\" ORDER BY \"ID_CostLnk\"",
        "SELECT * FROM \"CostParam\" ORDER BY \"ID_CostParam\"",
        "SELECT * FROM \"CostValue\" ORDER BY \"ID_CostLnk\", \"ID_TypeValue\", \"ID_CostValue\""};
    for (const char* sql : selects) {
        db::Statement s(e, QString::fromLatin1(sql));
        s.execute();
        while (s.fetch()) {
            QStringList values;
            for (int i = 0; i < s.fieldCount(); ++i)
                if (s.field(i).name != QLatin1String("ID_CostValue"))
                    values << s.field(i).name + QLatin1Char('=') +
                                  (s.value(i).isNull() ? QStringLiteral("NULL")
                                                       : s.value(i).toString());
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Runs the calculation once for each iteration, each run's work committed untimed, and reports
// the time and the statements (counted by `executed`) per line.
void measureRuns(benchmark::State& state, int lines, db::Transaction& estimates,
                 const std::function<quint64()>& executed, const std::function<void()>& run) {
    double milliseconds = 0;
    quint64 statements = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const quint64 before = executed();
        run();
        statements += executed() - before;
        milliseconds += double(timer.nsecsElapsed()) / 1e6;
        ++runs;
        state.PauseTiming();
        estimates.commitRetaining();
        state.ResumeTiming();
    }
    state.counters["ms_per_line"] = milliseconds / runs / lines;
    state.counters["statements_per_line"] = double(statements) / runs / lines;
    state.counters["lines"] = lines;
}

calc::TCostCalc* newCalc(TDM4& dm) {
    return new calc::TCostCalc(dm, [] { return settings::Settings(); });
}

void BM_CalculateEstimate(benchmark::State& state) {
    const int lines = int(state.range(0));
    BenchFolder folder(lines, int(state.range(1)));
    TDM4 dm;
    QuietHost host;
    dm.DataModuleCreate(host);
    std::unique_ptr<calc::TCostCalc> calc(newCalc(dm));
    // The first run completes the parameter rows and appends the general provisions; the
    // runs measured recalculate what the estimator edits.
    calc->nCalcClick();
    dm.ftrNorel.commitRetaining();
    measureRuns(
        state, lines, dm.ftrNorel, [] { return db::Statement::executedCount(); },
        [&] { calc->nCalcClick(); });
    if (dm.TbCost.fieldByName(QStringLiteral("Sum_Full")).asFloat() <= 0)
        state.SkipWithError("the estimate was not priced");
    state.counters["other_parameter_rows"] = double(state.range(1));
}
BENCHMARK(BM_CalculateEstimate)
    ->Args({50, 0})
    ->Args({200, 0})
    ->Args({800, 0})
    ->Args({200, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The floor on the data module's connections, after the program has calculated the estimate
// twice; checked to store exactly the program's rows. nullptr (and the benchmark skipped) when
// it does not.
std::unique_ptr<benchdb::CalcFloor> checkedFloor(benchmark::State& state, TDM4& dm) {
    {
        std::unique_ptr<calc::TCostCalc> calc(newCalc(dm));
        calc->nCalcClick();
        calc->nCalcClick();
    }
    dm.ftrNorel.commitRetaining();
    const QStringList program = storedRows(dm.ftrNorel);
    auto floor = std::make_unique<benchdb::CalcFloor>(dm.ftrService, dm.ftrNorel);
    // The check: the figures and value rows taken away, the floor stores them again as the
    // program did.
    run(dm.ftrNorel, QStringLiteral("DELETE FROM \"CostValue\""));
    run(dm.ftrNorel,
        QStringLiteral(
            "UPDATE \"CostLnk\" SET \"Sum\" = NULL, \"Sum_Field\" = NULL, "
            "\"Sum_Cameral\" = NULL, \"Calculation\" = NULL, \"Kof\" = NULL, "
            "\"KofA\" = NULL, \"KofB\" = NULL, \"KofDaysA\" = NULL, \"KofDaysB\" = NULL, "
            "\"DaysA\" = NULL, \"DaysB\" = NULL"));
    run(dm.ftrNorel, QStringLiteral("UPDATE \"CostSrv\" SET \"Summ\" = NULL"));
    run(dm.ftrNorel,
        QStringLiteral("UPDATE \"Cost\" SET \"PDV\" = NULL, \"Sum_Full\" = NULL, \"Sum\" = NULL"));
    try {
        floor->calculate(1, settings::Settings());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
    dm.ftrNorel.commitRetaining();
    const QStringList stored = storedRows(dm.ftrNorel);
    if (stored != program) {
        for (qsizetype i = 0; i < std::min(stored.size(), program.size()); ++i)
            if (stored[i] != program[i]) {
                qWarning("program: %s\nfloor:   %s", qPrintable(program[i]), qPrintable(stored[i]));
                break;
            }
        state.SkipWithError("the floor does not store what the program stores");
        return nullptr;
    }
    return floor;
}

// An estimate of that many lines, the data module open on it and the floor checked against the
// program; `floor` is null (and the benchmark skipped) when the check fails.
struct FloorSetup {
    BenchFolder folder;
    TDM4 dm;
    QuietHost host;
    std::unique_ptr<benchdb::CalcFloor> floor;
    FloorSetup(benchmark::State& state, int lines) : folder(lines, 0) {
        dm.DataModuleCreate(host);
        floor = checkedFloor(state, dm);
    }
};

void BM_CalculateFloor(benchmark::State& state) {
    const int lines = int(state.range(0));
    FloorSetup setup(state, lines);
    if (!setup.floor) return;
    measureRuns(
        state, lines, setup.dm.ftrNorel, [] { return benchdb::RawStatement::executed; },
        [&] {
            // Committed as the program's command is.
            setup.floor->calculate(1, settings::Settings());
            setup.dm.ftrNorel.commit();
        });
}
BENCHMARK(BM_CalculateFloor)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The processor time this thread has used so far, user and system.
double threadCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// A measured ratio beside the most it may be.
void reportRatio(benchmark::State& state, double ratio, double goal) {
    state.counters["ratio"] = ratio;
    state.counters["goal"] = goal;
}

// The estimator's edit between two Calculates: one line's (or every line's) winter work switched
// on or off, which adds or takes away a note row and changes the sums.
void switchWinterWork(db::Transaction& estimates, bool everyLine) {
    run(estimates,
        QStringLiteral("UPDATE \"CostParam\" SET \"PValue\" = 1 - \"PValue\" WHERE "
                       "\"ID_TypeParameter\" = 5") +
            (everyLine ? QString()
                       : QStringLiteral(" AND \"ID_CostLnk\" = (SELECT MIN(\"ID_CostLnk\") FROM "
                                        "\"CostLnk\" WHERE \"ID_ServiceType\" = 0)")));
}

// The program and the floor taking turns on the same estimate, so that both meet the machine in
// the same state: the ratio of each pair of runs, and its median, say more on a shared machine
// than two benchmarks run one after the other. With `edited` one line is edited (untimed) before
// each of the program's runs; without it the program calculates an estimate that has not changed
// since the floor stored it.
void besideFloor(benchmark::State& state, bool edited, double goal) {
    const int lines = int(state.range(0));
    FloorSetup setup(state, lines);
    if (!setup.floor) return;
    TDM4& dm = setup.dm;
    benchdb::CalcFloor& floor = *setup.floor;
    std::unique_ptr<calc::TCostCalc> calc(newCalc(dm));
    std::vector<double> programMs, floorMs, ratios, programCpuMs, floorCpuMs;
    auto timed = [&](const std::function<void()>& run, std::vector<double>& cpuMs) {
        const double cpuBefore = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        run();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        cpuMs.push_back(threadCpuMs() - cpuBefore);
        state.PauseTiming();
        dm.ftrNorel.commitRetaining();
        state.ResumeTiming();
        return ms;
    };
    for (auto _ : state) {
        if (edited) {
            state.PauseTiming();
            switchWinterWork(dm.ftrNorel, false);
            state.ResumeTiming();
        }
        programMs.push_back(timed([&] { calc->nCalcClick(); }, programCpuMs));
        floorMs.push_back(timed(
            [&] {
                floor.calculate(1, settings::Settings());
                dm.ftrNorel.commit();
            },
            floorCpuMs));
        ratios.push_back(programMs.back() / floorMs.back());
    }
    state.counters["program_ms"] = median(programMs);
    state.counters["floor_ms"] = median(floorMs);
    // Processor time of this thread, the machine's load aside.
    state.counters["program_cpu_ms"] = median(programCpuMs);
    state.counters["floor_cpu_ms"] = median(floorCpuMs);
    state.counters["lines"] = lines;
    reportRatio(state, median(ratios), goal);
}

// A Calculate after one line was edited, beside the floor that stores every row again.
void BM_CalculateBesideFloor(benchmark::State& state) {
    besideFloor(state, true, 1.5);
}
BENCHMARK(BM_CalculateBesideFloor)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(20);

// A Calculate of an estimate nothing has changed in: it should find nothing to write. Its goal is
// the edited one's: reading the rows it compares is itself about a third of the floor.
void BM_CalculateUnchanged(benchmark::State& state) {
    besideFloor(state, false, 1.5);
}
BENCHMARK(BM_CalculateUnchanged)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(20);

// What the Calculate of an unchanged estimate cannot do without: reading the estimate's parameter
// and value rows, with the program's own two selects through bare statements, in turns with the
// floor as above. `read_share` is the read's time against the floor's (the least the Unchanged
// ratio could be if nothing else took any time); `fetch_us` the time of one row.
void BM_CalculateReadBesideFloor(benchmark::State& state) {
    const int lines = int(state.range(0));
    FloorSetup setup(state, lines);
    if (!setup.floor) return;
    TDM4& dm = setup.dm;
    std::vector<double> readMs, floorMs, shares;
    // Prepared once, as the program keeps them; bare statements know places, not names.
    std::vector<std::unique_ptr<benchdb::RawStatement>> selects;
    for (const QString& table : {QStringLiteral("CostParam"), QStringLiteral("CostValue")})
        selects.push_back(std::make_unique<benchdb::RawStatement>(
            dm.ftrNorel,
            calc::rowsOfEveryLine(table).replace(QStringLiteral(":ID_Cost"), QStringLiteral("?"))));
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        setup.floor->calculate(1, settings::Settings());
        dm.ftrNorel.commit();
        floorMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        rows = 0;
        for (const auto& select : selects) {
            select->setInt(0, 1);
            select->execute();
            while (select->fetch())
                ++rows;
        }
        readMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        shares.push_back(readMs.back() / floorMs.back());
        state.PauseTiming();
        dm.ftrNorel.commit();
        state.ResumeTiming();
    }
    state.counters["read_ms"] = median(readMs);
    state.counters["floor_ms"] = median(floorMs);
    state.counters["rows"] = rows;
    state.counters["fetch_us"] = median(readMs) * 1e3 / std::max(rows, 1);
    state.counters["read_share"] = median(shares);
}
BENCHMARK(BM_CalculateReadBesideFloor)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(20);

// A day's work on one estimate: 200 Calculates in one session, each after an edit of every line
// (untimed), so that each replaces rows and leaves their old versions behind. reopened:0 compares
// the last five Calculates with the first five (medians); reopened:1 opens the databases again
// after them and compares the first Calculate then with the first five of the session.
void BM_CalculateRepeat(benchmark::State& state) {
    constexpr int kLines = 200, kRuns = 200, kEdge = 5;
    const bool reopened = state.range(0) != 0;
    BenchFolder folder(kLines, 0);
    QuietHost host;
    auto dm = std::make_unique<TDM4>();
    dm->DataModuleCreate(host);
    std::unique_ptr<calc::TCostCalc> calc(newCalc(*dm));
    calc->nCalcClick(); // completes the parameter rows
    // Beside the wall time, the processor time of this thread (where the embedded engine does a
    // statement's work): a wall time that grows while it stays flat is the machine's load.
    std::vector<double> ms, cpuMs;
    auto timedRun = [&] {
        switchWinterWork(dm->ftrNorel, true);
        const double cpuBefore = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        calc->nCalcClick();
        cpuMs.push_back(threadCpuMs() - cpuBefore);
        return double(timer.nsecsElapsed()) / 1e6;
    };
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i)
            ms.push_back(timedRun());
        if (reopened) {
            calc.reset();
            dm.reset();
            dm = std::make_unique<TDM4>();
            dm->DataModuleCreate(host);
            calc.reset(newCalc(*dm));
            ms.push_back(timedRun());
        }
    }
    // How many transactions the oldest snapshot still running lies behind: row versions newer
    // than it cannot be collected.
    state.counters["snapshot_lag"] =
        db::selectValue(dm->ftrNorel, QStringLiteral("SELECT MON$NEXT_TRANSACTION - "
                                                     "MON$OLDEST_SNAPSHOT FROM MON$DATABASE"))
            .toDouble();
    const std::vector<double> first(ms.begin(), ms.begin() + kEdge);
    const std::vector<double> last(ms.begin() + kRuns - kEdge, ms.begin() + kRuns);
    state.counters["first_ms"] = median(first);
    state.counters["last_ms"] = median(last);
    state.counters["first_cpu_ms"] = median({cpuMs.begin(), cpuMs.begin() + kEdge});
    state.counters["last_cpu_ms"] = median({cpuMs.begin() + kRuns - kEdge, cpuMs.begin() + kRuns});
    if (reopened) {
        state.counters["reopened_ms"] = ms.back();
        state.counters["reopened_cpu_ms"] = cpuMs.back();
    }
    reportRatio(state, (reopened ? ms.back() : median(last)) / median(first), reopened ? 1.5 : 1.2);
}
BENCHMARK(BM_CalculateRepeat)
    ->ArgName("reopened")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
