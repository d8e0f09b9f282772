// The expression language's cost: a note formula compiled and evaluated as the calculation
// does it, and a dataset filter run over 10,000 rows.

#include "platform/script/Engine.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const QString noteFormula = QStringLiteral("1+0.05*2.5*Int(3.7)");
const QString listFilter = QStringLiteral("DateFinish = Null And DateLast <> Null");

void BM_CompileNoteFormula(benchmark::State& state) {
    script::Engine engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.compile(noteFormula));
}
BENCHMARK(BM_CompileNoteFormula);

void BM_EvaluateCompiledNoteFormula(benchmark::State& state) {
    script::Engine engine;
    const script::Expression e = engine.compile(noteFormula);
    for (auto _ : state)
        benchmark::DoNotOptimize(e.evaluate());
}
BENCHMARK(BM_EvaluateCompiledNoteFormula);

// The Evaluate service as the calculation calls it for every coefficient row: the text each
// time, compiled once and then found again.
void BM_EvaluateServiceNoteFormula(benchmark::State& state) {
    script::Engine engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.evaluate(noteFormula));
}
BENCHMARK(BM_EvaluateServiceNoteFormula);

// Rows as a dataset holds them: values by column, names looked up case-insensitively.
struct Rows {
    QHash<QString, int> columns{{QStringLiteral("ID_COST"), 0},
                                {QStringLiteral("DATEFINISH"), 1},
                                {QStringLiteral("DATELAST"), 2}};
    std::vector<std::vector<script::Value>> values;

    explicit Rows(int count) {
        const QDate start(2024, 1, 1);
        for (int i = 0; i < count; ++i) {
            values.push_back(
                {script::Value(qint64(i)),
                 i % 3 == 0 ? script::Value(start.addDays(i % 365)) : script::Value(),
                 i % 5 == 0 ? script::Value() : script::Value(start.addDays(i % 300))});
        }
    }
};

void BM_Filter10000Rows(benchmark::State& state) {
    script::Engine engine;
    const Rows rows(10000);
    const script::Expression filter = engine.compile(listFilter, script::Syntax::Filter);
    for (auto _ : state) {
        int passed = 0;
        for (const auto& row : rows.values) {
            const script::Resolver fields =
                [&](const QString& name) -> std::optional<script::Value> {
                const auto c = rows.columns.constFind(name.toUpper());
                if (c == rows.columns.cend()) return std::nullopt;
                return row[size_t(*c)];
            };
            passed += filter.matches(fields) ? 1 : 0;
        }
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Filter10000Rows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
