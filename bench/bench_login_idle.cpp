// The login page left alone: the application's root view at 1280 and 400 × 720 (offscreen), with only its ambient
// animations moving, run for a few seconds of the event loop. Reports the process's CPU time (every
// thread) as a share of one core, and the UI thread's time per painted frame (median and slowest 1 %),
// against an empty window shown for the same time.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFontDatabase>
#include <QDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sys/resource.h>
#include <vector>

#include "platform/package_info.h"
#include "services/local_storage_service.h"
#include "widgets/auth/login_animation_math.h"
#include "zembora_app.h"

using namespace zembora;

namespace {

constexpr int kHeight = 720;
// Idle: after the narrow page's 5.4-second staged entry (the welcome card has faded out by then).
constexpr int kSettleMs = login_animation::kStagedEntryTotalMs + 1000;
constexpr int kMeasureMs = 5000;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Times every paint of one window (the UpdateRequest that paints it).
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    QWidget *watched = nullptr;
    std::vector<double> frameMs;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (receiver != watched || event->type() != QEvent::UpdateRequest)
            return QApplication::notify(receiver, event);
        QElapsedTimer t;
        t.start();
        const bool done = QApplication::notify(receiver, event);
        frameMs.push_back(double(t.nsecsElapsed()) / 1e6);
        return done;
    }
};

TimingApplication *g_app = nullptr;

// The bench's own event loop (main runs none).
void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Shows `window`, lets it settle, then measures CPU and frames for kMeasureMs.
void measure(benchmark::State &state, QWidget *window, int width)
{
    window->resize(width, kHeight);
    window->show();
    runEventLoop(kSettleMs);
    g_app->watched = window;
    g_app->frameMs.clear();
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runEventLoop(kMeasureMs);
        const double cpu = cpuSeconds() - cpu0;
        state.counters["cpu_pct_of_core"] = 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
    }
    state.counters["frames_per_s"] = double(g_app->frameMs.size()) * 1000.0 / kMeasureMs;
    state.counters["frame_median_ms"] = percentile(g_app->frameMs, 0.5);
    state.counters["frame_p99_ms"] = percentile(g_app->frameMs, 0.99);
    g_app->watched = nullptr;
}

void LoginPageIdle(benchmark::State &state)
{
    ZemboraApp app;
    measure(state, &app, int(state.range(0)));
}
BENCHMARK(LoginPageIdle)->Arg(1280)->Arg(400)->ArgName("width")->Iterations(1)->Unit(benchmark::kMillisecond);

// Reference: an empty window of the same size for the same time.
void EmptyWindowIdle(benchmark::State &state)
{
    QWidget w;
    measure(state, &w, 1280);
}
BENCHMARK(EmptyWindowIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No backend: the version check fails at once and the login page stays.
    qputenv("ZEMBORA_API_BASE_URL", "http://127.0.0.1:9");
    TimingApplication app(argc, argv);
    g_app = &app;
    const QDir fonts(PackageInfo::assetPath(QStringLiteral("fonts")));
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
    LocalStorageService::init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
