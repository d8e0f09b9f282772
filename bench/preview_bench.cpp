// The preview's answer to a print command: from the command to the first page on the screen, for
// the 200-line estimate (preparing included, as the command does it).

#include "ReportBenchData.h"

#include "platform/report/preview/PreviewWindow.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include "GuiMain.h"

namespace {

void BM_PreviewFirstPageOfEstimate200Lines(benchmark::State& state) {
    const report::Template t = benchdata::estimate();
    benchdata::Provider data;
    script::Engine engine;
    for (auto _ : state) {
        report::PreviewWindow preview(report::prepare(t, data, engine));
        preview.resize(1280, 800);
        preview.show();
        // The first page drawn: what the user sees once the window has painted.
        const QPixmap shown = preview.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
        preview.hide();
    }
}
BENCHMARK(BM_PreviewFirstPageOfEstimate200Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return guiBenchmarkMain<QApplication>(argc, argv);
}
