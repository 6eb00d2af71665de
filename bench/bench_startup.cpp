// Building and rendering the root view, against an empty window rendered the same way.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/registry.h"
#include "platform/router.h"
#include "zembora_app.h"

// Each iteration builds a new widget and grabs it, so the time covers construction plus one render
// at 1280 × 720.
static void EmptyWindow(benchmark::State &state)
{
    for (auto _ : state) {
        QWidget w;
        w.resize(1280, 720);
        benchmark::DoNotOptimize(w.grab());
    }
}
BENCHMARK(EmptyWindow)->Unit(benchmark::kMillisecond);

// Same loop as EmptyWindow, with the root view's construction and first render in each iteration.
static void RootViewFirstFrame(benchmark::State &state)
{
    for (auto _ : state) {
        zembora::ZemboraApp app;
        app.resize(1280, 720);
        benchmark::DoNotOptimize(app.grab());
    }
}
BENCHMARK(RootViewFirstFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Offscreen unless the caller chose a platform; set before the QApplication is built, since it
    // reads the variable then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
