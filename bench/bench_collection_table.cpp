// A page switch of the desktop collection table: the UI thread's work (its CPU time) once the page's reply has been
// read (every slot of the view that the controller's change signals run, then the repaint of the view),
// alternating between pages 1 and 2 of the development backend. Reference: an empty table view of the
// same size repainted. Reports the median and the slowest 1 % of switches.
#include <QTableView>

#include <vector>

#include "controllers/manager/manager_operations_controller.h"
#include "screens/manager/operations/manager_collections_screen.h"
#include "support/bench_backend.h"

using namespace zembora;

namespace {

bench::Backend *g_backend = nullptr;

using bench::threadNs;
constexpr int kWidth = 1280;
constexpr int kHeight = 900;

ManagerOperationsController *signedInController()
{
    Registry &registry = Registry::instance();
    registry.clear();
    g_backend->signInManager();
    auto *c = registry.put(std::make_unique<ManagerOperationsController>());
    bench::pumpUntil([c] { return !c->isLoading() && !c->isLoadingRoutes() && !c->isLoadingRiders() && !c->isAnalyticsLoading(); });
    return c;
}

void report(benchmark::State &state, const std::vector<double> &ms)
{
    state.counters["median_ms"] = bench::percentile(ms, 0.5);
    state.counters["p99_ms"] = bench::percentile(ms, 0.99);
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
        bench::pumpUntil([c] { return !c->isLoading(); });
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
    return bench::runBenchmarks(argc, argv, [] {
        auto backend = std::make_shared<bench::Backend>(true);
        g_backend = backend.get();
        return backend;
    });
}
