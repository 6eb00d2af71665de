// End to end on the development backend: a manager records a collection while the network is down, sees
// it on page 1 marked "Pending Sync", and after the network returns and the list is refreshed sees the
// server's row in its place.
#include <QTableWidget>
#include <QTest>

#include "controllers/manager/manager_operations_controller.h"
#include "offline_road.h"
#include "platform/router.h"
#include "screens/manager/operations/add_collection_dialog.h"
#include "screens/manager/operations/manager_operations_screen.h"
#include "task_outcome.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"

using namespace zembora;
using test::OfflineRoad;

class TestCollectionsEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void recordOfflineThenSeeTheServerRow()
    {
        OfflineRoad road;
        road.signIn();
        // A session online first fills the lookup cache the offline form reads.
        road.checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road.sync->isOnline(), 10000);
        auto cached = test::start(road.sync->cacheAllLookups());
        QTRY_VERIFY_WITH_TIMEOUT(cached->done, 20000);
        road.checker.setOnline(false);
        QTRY_VERIFY_WITH_TIMEOUT(!road.sync->isOnline(), 10000);

        Registry::instance().lazyPut<ManagerOperationsController>([] { return std::make_unique<ManagerOperationsController>(); });
        test::DialogWindow win(1280, 900);
        test::openLocation(QStringLiteral("/manager/operations/collections"));
        auto scope = std::make_unique<RouteScope>();
        auto *page = new ManagerOperationsScreen(win.window.get());
        page->resize(1280, 900);
        page->show();
        auto *controller = Registry::instance().find<ManagerOperationsController>();

        // Offline, the report of the section cannot load: its failed state waits on the reports page, with
        // no dialog over Daily Intake; the list shows nothing to send.
        QTRY_VERIFY_WITH_TIMEOUT(controller->showsAnalyticsFailedState() && !controller->isLoading(), 20000);
        QCOMPARE(win.topName(), QString());

        // Record through the form.
        QTest::mouseClick(test::findNamed<QAbstractButton>(page, QStringLiteral("recordCollectionButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(win.top() && win.top()->findChild<AddCollectionDialog *>(), 10000);
        AddCollectionDialog *form = win.top()->findChild<AddCollectionDialog *>();
        auto dropdown = [form](const char *name) { return form->findChild<FormDropdown *>(QLatin1String(name)); };
        test::chooseValue(dropdown("routeDropdown"), QStringLiteral("1"));
        test::chooseValue(dropdown("centerDropdown"), QStringLiteral("1"));
        test::chooseValue(dropdown("farmerDropdown"), QStringLiteral("1"));
        test::chooseValue(dropdown("riderDropdown"), QStringLiteral("2"));
        dropdown("sessionDropdown")->choose(1);
        form->findChild<CustomTextField *>(QStringLiteral("litresField"))->setText(QStringLiteral("17.25"));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(win.topName(), QStringLiteral("confirmCollectionDialog"), 10000);
        QTest::mouseClick(win.top()->findChild<QAbstractButton *>(QStringLiteral("confirmAccept")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(win.resultTitle(), QStringLiteral("Saved Offline"), 20000);
        QVERIFY(win.pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(!win.host->isDialogOpen(), 10000);

        // Page 1 shows it first, marked.
        QCOMPARE(OfflineRoad::queuedKeys().size(), 1);
        const QString uuid = OfflineRoad::queuedKeys().first();
        auto *table = test::findNamed<QTableWidget>(page, QStringLiteral("collectionsTable"));
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isLoading() && table->rowCount() == 1, 20000);
        QVERIFY(table->item(0, 0)->text().endsWith(QStringLiteral("\nPending Sync")));
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("17.25 L"));
        QVERIFY(table->item(0, 2)->text().endsWith(QStringLiteral("\nNo Rider"))); // a queued record names no rider
        QCOMPARE(road.bookedCount(uuid), 0);

        // The network returns: the queue is sent; a refresh shows the server's row in its place.
        road.checker.setOnline(true);
        QTRY_COMPARE_WITH_TIMEOUT(road.bookedCount(uuid), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(OfflineRoad::queuedKeys().isEmpty() && !road.sync->isSyncing(), 20000);
        QTest::mouseClick(test::findNamed<QAbstractButton>(page, QStringLiteral("refreshButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isLoading() && table->rowCount() == 5, 20000);
        QCOMPARE(controller->collections().first().value(QStringLiteral("uuid")).toString(), uuid);
        QVERIFY(!table->item(0, 0)->text().contains(QStringLiteral("Pending Sync")));
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("17.25 L"));
        QVERIFY(!table->item(0, 2)->text().endsWith(QStringLiteral("\nNo Rider"))); // the server names the rider
        for (int row = 1; row < table->rowCount(); ++row)
            QVERIFY(!table->item(row, 0)->text().contains(QStringLiteral("Pending Sync")));

        delete page;
        scope.reset();
    }
};

ZEMBORA_TEST_MAIN(TestCollectionsEndToEnd)
#include "test_collections_e2e.moc"
