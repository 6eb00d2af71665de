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
#include "dev_server.h"
#include "platform/connectivity_checker.h"
#include "platform/registry.h"
#include "screens/manager/operations/manager_collections_screen.h"

using namespace zembora;

namespace {

devserver::DevServer *g_server = nullptr;

// Runs the event loop until `done` holds (bench set-up only).
template <class Done>
void pumpUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A controller holding `pages` pages of 5 rows, appended as the card list's "Load More" does.
ManagerOperationsController *loadedController(int pages)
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
