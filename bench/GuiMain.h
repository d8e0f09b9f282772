#pragma once
// Benchmark support: the main of a benchmark that draws, on the offscreen platform unless another
// is asked for, in an application of the kind given (QGuiApplication or QApplication).

#include <QtGlobal>

#include <benchmark/benchmark.h>

template <class Application> int guiBenchmarkMain(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
