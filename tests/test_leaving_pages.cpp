// Leaving a page starts no request for a page that is not shown: the operations section, left for
// another page from either of its tabs, loads nothing more.
#include <QTest>

#include "controllers/manager/manager_operations_controller.h"
#include "controllers/manager/manager_pricing_controller.h"
#include "offline_road.h"
#include "platform/router.h"
#include "routes/app_pages.h"

using namespace zembora;
using test::OfflineRoad;

namespace {

// The four GET paths whose request counts are compared before and after leaving the section; one
// extra request on any of them fails the test.
const QStringList kOperationsPaths{QStringLiteral("/api/staff/manager/collections"),
                                   QStringLiteral("/api/staff/manager/lookups/routes"),
                                   QStringLiteral("/api/staff/manager/lookups/riders"),
                                   QStringLiteral("/api/staff/manager/collections/analytics")};

} // namespace

class TestLeavingPages : public QObject {
    Q_OBJECT

    std::unique_ptr<OfflineRoad> road;

    // Returns one count per path, in the order of kOperationsPaths, so two snapshots compare
    // element by element; each count is the number of GET requests the offline server has recorded
    // for that path so far.
    QList<int> operationsRequests() const
    {
        QList<int> counts;
        for (const QString &path : kOperationsPaths)
            counts.append(int(road->server().requests(QStringLiteral("GET"), path).size()));
        return counts;
    }

private slots:
    void init()
    {
        // Each test starts from a fresh offline server, signed in and online, and waits until
        // syncing has stopped, so the counts start from a settled state.
        road = std::make_unique<OfflineRoad>();
        road->signIn();
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
        Router::instance().reset();
        Router::instance().install(AppPages::routes());
        // The test later checks that no ManagerOperationsController instance is left in the
        // Registry once the section has been left.
        Registry::instance().lazyPut<ManagerOperationsController>([] { return std::make_unique<ManagerOperationsController>(); });
        Registry::instance().lazyPut<ManagerPricingController>([] { return std::make_unique<ManagerPricingController>(); });
    }

    void cleanup()
    {
        Router::instance().reset();
        road.reset();
    }

    void leavingTheSectionLoadsNothingOfIt_data()
    {
        // Rows cover both tabs of the section, and the reports tab at a desktop width of 1280 and
        // a mobile width of 400.
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("width");
        QTest::newRow("reports, desktop") << "/manager/operations/reports" << 1280;
        QTest::newRow("reports, mobile") << "/manager/operations/reports" << 400;
        QTest::newRow("collections, desktop") << "/manager/operations/collections" << 1280;
    }
    void leavingTheSectionLoadsNothingOfIt()
    {
        QFETCH(QString, from);
        QFETCH(int, width);
        test::DialogWindow win(width, 800);
        // The outlet has the window as its parent but is deleted explicitly at the end of the
        // test.
        auto *outlet = new RouterOutlet(win.window.get());
        outlet->resize(width, 800);
        outlet->QWidget::show();
        // As the shell does: the outlet follows the location.
        connect(&Router::instance(), &Router::locationChanged, outlet,
                [outlet] { outlet->show(Router::instance().location()); });

        Router::instance().push(from);
        QVERIFY(outlet->page());
        auto *controller = Registry::instance().find<ManagerOperationsController>();
        // The baseline is taken only after all four loading flags are false, so every request the
        // section starts on entry has been made before it is counted.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isLoading() && !controller->isAnalyticsLoading() && !controller->isLoadingRoutes() &&
                                     !controller->isLoadingRiders(),
                                 20000);
        QTest::qWait(50);
        const QList<int> before = operationsRequests();

        Router::instance().push(QStringLiteral("/manager/pricing"));
        QTest::qWait(300);
        // Runs pending deleteLater calls so the page left behind is torn down now; the second wait
        // then catches any request started during that teardown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(300);
        QCOMPARE(operationsRequests(), before);
        QVERIFY(!Registry::instance().hasInstance<ManagerOperationsController>());
        delete outlet;
    }
};

ZEMBORA_TEST_MAIN(TestLeavingPages)
#include "test_leaving_pages.moc"
