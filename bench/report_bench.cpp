// The report engine's cost on an estimate of 200 lines (20 services of 10 lines each, lines
// wrapping, page headers and footers with the page count): preparing it, and writing its PDF.

#include "ReportBenchData.h"

#include "platform/report/Engine.h"
#include "platform/report/PreparedFile.h"
#include "platform/report/Render.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "GuiMain.h"

#include <malloc.h>

namespace {

using namespace report;
using benchdata::estimate;
using benchdata::Provider;

void BM_PrepareEstimate200Lines(benchmark::State& state) {
    const Template t = estimate();
    Provider data;
    script::Engine engine;
    size_t pages = 0;
    for (auto _ : state) {
        const PreparedReport r = prepare(t, data, engine);
        pages = r.pages.size();
        benchmark::DoNotOptimize(r.pages.data());
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_PrepareEstimate200Lines)->Unit(benchmark::kMillisecond);

void BM_ExportEstimate200LinesToPdf(benchmark::State& state) {
    Provider data;
    script::Engine engine;
    const PreparedReport r = prepare(estimate(), data, engine);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Смета.pdf"));
    for (auto _ : state)
        if (!exportPdf(r, file)) state.SkipWithError("the PDF was not written");
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_ExportEstimate200LinesToPdf)->Unit(benchmark::kMillisecond);

// A text of 20,000 characters without a blank in a column 12 mm wide, stretching and cut over
// some 40 pages: its layout is to grow with its length, not with its square.
void BM_PrepareLongWordInNarrowColumn(benchmark::State& state) {
    QString word;
    for (int i = 0; i < state.range(0); ++i)
        word += QChar(u'а' + i % 32);
    MemoryData data;
    data.add(QStringLiteral("frxText"), {QStringLiteral("Body")}, {{word}});
    Template t;
    TemplatePage page;
    Band b = benchdata::band(
        BandType::MasterData, QStringLiteral("Text"), 5,
        {benchdata::text(QStringLiteral("Body"), 0, 12, 5, QStringLiteral("[frxText.\"Body\"]"))});
    b.dataset = QStringLiteral("frxText");
    b.allowSplit = true;
    page.bands.push_back(b);
    t.pages.push_back(page);
    script::Engine engine;
    size_t pages = 0;
    for (auto _ : state)
        pages = prepare(t, data, engine).pages.size();
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_PrepareLongWordInNarrowColumn)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The prepared pages of 50 pages as the prepared file keeps them: a measure of their size.
void BM_SavePrepared50Pages(benchmark::State& state) {
    Provider data;
    script::Engine engine;
    PreparedReport r = prepare(estimate(), data, engine);
    while (r.pages.size() < 50)
        r.pages.push_back(r.pages.back());
    r.pages.resize(50);
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = preparedToBytes(r).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SavePrepared50Pages)->Unit(benchmark::kMillisecond);

// What 50 prepared pages hold in memory: the heap in use grows by this much while they live.
void BM_Prepared50PagesInMemory(benchmark::State& state) {
    script::Engine engine;
    double megabytes = 0;
    size_t pages = 0;
    for (auto _ : state) {
        Provider data(140); // 1400 lines, some 50 pages
        const size_t before = mallinfo2().uordblks;
        {
            const PreparedReport r = prepare(estimate(), data, engine);
            pages = r.pages.size();
            megabytes = double(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
        }
    }
    state.counters["pages"] = double(pages);
    state.counters["MB"] = megabytes;
}
BENCHMARK(BM_Prepared50PagesInMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return guiBenchmarkMain<QGuiApplication>(argc, argv);
}
