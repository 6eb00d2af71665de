// A page switch of the desktop collection table: the UI thread's work (its CPU time) once the page's reply has been
// read (every slot of the view that the controller's change signals run, then the repaint of the view),
// alternating between pages 1 and 2 of the development backend. Reference: an empty table view of the
// same size repainted. Reports the median and the slowest 1 % of switches.
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "controllers/auth_controller.h"
#include "controllers/manager/manager_operations_controller.h"
#include "dev_server.h"
#include "platform/connectivity_checker.h"
#include "platform/registry.h"
#include "screens/manager/operations/manager_collections_screen.h"

using namespace zembora;

namespace {

devserver::DevServer *g_server = nullptr;

// The UI thread's own CPU time: what another busy process takes from it is not counted.
qint64 threadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
constexpr int kWidth = 1280;
constexpr int kHeight = 900;

template <class Done>
void pumpUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

ManagerOperationsController *signedInController()
{
    Registry &registry = Registry::instance();
    registry.clear();
    auto *auth = registry.put(std::make_unique<AuthController>());
    User user;
    user.id = 1;
    user.name = QStringLiteral("Grace Manager");
    user.userType = QStringLiteral("manager");
    auth->setSession(user, QString::fromLatin1(g_server->makeToken(
                               QJsonObject{{QStringLiteral("sub"), 1}, {QStringLiteral("user_type"), QStringLiteral("manager")},
                                           {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 3600}})));
    auto *c = registry.put(std::make_unique<ManagerOperationsController>());
    pumpUntil([c] { return !c->isLoading() && !c->isLoadingRoutes() && !c->isLoadingRiders() && !c->isAnalyticsLoading(); });
    return c;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void report(benchmark::State &state, const std::vector<double> &ms)
{
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
}

const auto kSignals = {&ManagerOperationsController::collectionsChanged, &ManagerOperationsController::isLoadingChanged,
                       &ManagerOperationsController::currentPageChanged, &ManagerOperationsController::totalPagesChanged,
                       &ManagerOperationsController::totalItemsChanged};

void TablePageSwitch(benchmark::State &state)
{
    ManagerOperationsController *c = signedInController();
    // Probes around the view's slots: connected before the view is made, and after.
    qint64 slotStart = 0;
    qint64 slotNs = 0;
    QObject probes;
    for (auto signal : kSignals)
        QObject::connect(c, signal, &probes, [&] { slotStart = threadNs(); });
    QWidget window;
    window.resize(kWidth, kHeight);
    auto *view = new ManagerCollectionsDesktop(&window);
    view->resize(kWidth, kHeight);
    for (auto signal : kSignals)
        QObject::connect(c, signal, &probes, [&] { slotNs += threadNs() - slotStart; });
    window.show();
    QCoreApplication::processEvents();

    std::vector<double> ms;
    int page = 1;
    for (auto _ : state) {
        page = page == 1 ? 2 : 1;
        slotNs = 0;
        c->setCurrentPage(page);
        c->fetchCollections(false, ManagerOperationsController::PageMode::Replace);
        pumpUntil([c] { return !c->isLoading(); });
        const qint64 paint = threadNs();
        window.repaint();
        const double total = double(slotNs + threadNs() - paint) / 1e6;
        ms.push_back(total);
        state.SetIterationTime(total / 1000.0);
    }
    report(state, ms);
    state.counters["rows"] = double(c->collections().size());
    Registry::instance().clear();
}
BENCHMARK(TablePageSwitch)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// Reference: an empty table view of the same size, repainted.
void EmptyTableRepaint(benchmark::State &state)
{
    QWidget window;
    window.resize(kWidth, kHeight);
    auto *view = new QTableView(&window);
    view->resize(kWidth, kHeight);
    window.show();
    QCoreApplication::processEvents();
    std::vector<double> ms;
    for (auto _ : state) {
        const qint64 paint = threadNs();
        window.repaint();
        const double total = double(threadNs() - paint) / 1e6;
        ms.push_back(total);
        state.SetIterationTime(total / 1000.0);
    }
    report(state, ms);
}
BENCHMARK(EmptyTableRepaint)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brantoc"));
    QCoreApplication::setApplicationName(QStringLiteral("Zembora"));
    ManualConnectivityChecker checker(true);
    ConnectivityChecker::setInstance(&checker);
    devserver::DevServer server;
    server.start(0);
    g_server = &server;
    qputenv("ZEMBORA_API_BASE_URL", server.baseUrl().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ConnectivityChecker::setInstance(nullptr);
    return 0;
}
