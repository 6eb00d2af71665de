// The collection card list after "Load More": the work one change of the controller's fields costs the
// list (a loading flag flipping, or a page of rows arriving), with 5, 25 and 100 rows shown. Rows come
// from the development backend in-process.
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "controllers/auth_controller.h"
#include "controllers/manager/manager_operations_controller.h"
#include "platform/connectivity_checker.h"
#include "platform/registry.h"
#include "screens/manager/operations/manager_collections_screen.h"
#include "support/bench_backend.h"

using namespace zembora;

namespace {

bench::Backend *g_backend = nullptr;
using bench::pumpUntil;

// A controller holding `pages` pages of 5 rows, appended as the card list's "Load More" does.
ManagerOperationsController *loadedController(int pages)
{
    Registry &registry = Registry::instance();
    registry.clear();
    g_backend->signInManager();
    auto *c = registry.put(std::make_unique<ManagerOperationsController>());
    for (int page = 1; page <= pages; ++page) {
        c->setCurrentPage(page);
        c->fetchCollections(false, ManagerOperationsController::PageMode::Append);
        pumpUntil([c] { return !c->isLoading(); });
    }
    return c;
}

} // namespace

// One field change (the loading flag) with the rows unchanged.
static void CardListFieldChange(benchmark::State &state)
{
    ManagerOperationsController *c = loadedController(int(state.range(0)));
    auto *list = new ManagerCollectionsMobile();
    list->resize(400, 800);
    list->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        emit c->isLoadingChanged();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = double(c->collections().size());
    delete list;
    Registry::instance().clear();
}
BENCHMARK(CardListFieldChange)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// A "Load More" page arriving: the rows grow by 5 (measured as the list catching up with a controller that
// holds five more rows than the list has shown).
static void CardListPageArrives(benchmark::State &state)
{
    const int pages = int(state.range(0));
    ManagerOperationsController *c = loadedController(pages + 1);
    const QList<QJsonObject> all = c->collections();
    for (auto _ : state) {
        state.PauseTiming();
        // Show the first `pages` pages, then let the last one arrive.
        c->fetchCollections(true); // page 1 replaces the list
        pumpUntil([c] { return !c->isLoading(); });
        auto *list = new ManagerCollectionsMobile();
        for (int page = 2; page <= pages; ++page) {
            c->setCurrentPage(page);
            c->fetchCollections(false, ManagerOperationsController::PageMode::Append);
            pumpUntil([c] { return !c->isLoading(); });
        }
        c->setCurrentPage(pages + 1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        c->fetchCollections(false, ManagerOperationsController::PageMode::Append);
        pumpUntil([c] { return !c->isLoading(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.PauseTiming();
        delete list;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(all.size());
    Registry::instance().clear();
}
BENCHMARK(CardListPageArrives)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(15);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        auto backend = std::make_shared<bench::Backend>(true);
        g_backend = backend.get();
        return backend;
    });
}
