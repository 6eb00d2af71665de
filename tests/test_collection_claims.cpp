// Recording a milk collection online is a create like any other: while its post is on the wire every control
// that opens the record-collection form is busy and disabled, also after the form was closed and on a fresh
// page, and its outcome opens over no second form. The manager's and the rider's pages, driven through their
// controls against the development backend.
#include <QAbstractButton>
#include <QTest>
#include <QVBoxLayout>

#include "controllers/manager/manager_operations_controller.h"
#include "controllers/rider/rider_collections_controller.h"
#include "offline_road.h"
#include "screens/manager/operations/add_collection_dialog.h"
#include "screens/manager/operations/manager_collections_screen.h"
#include "screens/rider/rider_collections_screen.h"
#include "task_outcome.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/page_writes.h"

using namespace zembora;
using test::OfflineRoad;

// Drives the manager's and the rider's collections pages through their controls; each test
// function builds its own road and window, and cleanup tears them down.
class TestCollectionClaims : public QObject {
    Q_OBJECT

    std::unique_ptr<OfflineRoad> road;
    std::unique_ptr<test::DialogWindow> win;
    std::unique_ptr<RouteScope> scope;
    // A QPointer, so it reads null once the page is gone, and deleting it on the first open or in
    // cleanup does nothing.
    QPointer<QWidget> page;

    // A fresh collections page of the role in the window, in a scope of its own.
    void openPage(bool rider)
    {
        // The old page is deleted before its scope is reset, so a page never outlives the scope it
        // was built in.
        delete page;
        scope.reset();
        scope = std::make_unique<RouteScope>();
        Registry &registry = Registry::instance();
        if (rider)
            registry.lazyPut<RiderCollectionsController>([] { return std::make_unique<RiderCollectionsController>(); });
        else
            registry.lazyPut<ManagerOperationsController>([] { return std::make_unique<ManagerOperationsController>(); });
        // The cast gives both branches of the conditional the same type, QWidget *.
        page = rider ? static_cast<QWidget *>(new RiderCollectionsScreen()) : new ManagerCollectionsScreen();
        // Needs the layout that the test function gives the window before the first page opens.
        win->window->layout()->addWidget(page);
    }
    // Null until the named button exists and is visible, so QTRY can poll it while the page loads;
    // the window's width decides which opener is visible.
    QAbstractButton *opener(const QString &name) const
    {
        auto *button = page ? page->findChild<QAbstractButton *>(name) : nullptr;
        return button && button->isVisible() ? button : nullptr;
    }
    static void choose(AddCollectionDialog *form, const char *name, const QString &value)
    {
        test::chooseValue(form->findChild<FormDropdown *>(QLatin1String(name)), value);
    }

private slots:
    // The page goes while its window still exists, and the road is reset last, after the window
    // and scope.
    void cleanup()
    {
        delete page;
        win.reset();
        scope.reset();
        road.reset();
    }

    // Two roles times two widths: 1280 shows the header button, 400 shows the add button of the
    // cards.
    void aPostHoldsEveryOpenerUntilItsAnswer_data()
    {
        QTest::addColumn<bool>("rider");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("openerName");
        QTest::newRow("manager, header button") << false << 1280 << "recordCollectionButton";
        QTest::newRow("manager, add button of the cards") << false << 400 << "addCollectionFab";
        QTest::newRow("rider, header button") << true << 1280 << "recordCollectionButton";
        QTest::newRow("rider, add button of the cards") << true << 400 << "addCollectionFab";
    }
    void aPostHoldsEveryOpenerUntilItsAnswer()
    {
        QFETCH(bool, rider);
        QFETCH(int, width);
        QFETCH(QString, openerName);
        // Each role posts to its own path; the fault and the request counts must use the same one.
        const QString postPath = rider ? QStringLiteral("/api/staff/rider/collections") : QStringLiteral("/api/staff/manager/collections");
        road = std::make_unique<OfflineRoad>();
        road->signIn(rider ? QStringLiteral("rider") : QStringLiteral("manager"), rider ? 3 : 1);
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
        win = std::make_unique<test::DialogWindow>(width, 800);
        new QVBoxLayout(win->window.get());
        openPage(rider);
        QTRY_VERIFY_WITH_TIMEOUT(opener(openerName), 20000);
        // The server's count before the save, so the end can check that exactly one collection was
        // added.
        const qsizetype booked = road->server().data().collections.size();

        QTest::mouseClick(opener(openerName), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(win->top() && win->top()->findChild<AddCollectionDialog *>(), 10000);
        AddCollectionDialog *form = win->top()->findChild<AddCollectionDialog *>();
        choose(form, "routeDropdown", QStringLiteral("1"));
        choose(form, "centerDropdown", QStringLiteral("1"));
        choose(form, "farmerDropdown", QStringLiteral("1"));
        if (!rider)
            choose(form, "riderDropdown", QStringLiteral("2"));
        form->findChild<FormDropdown *>(QStringLiteral("sessionDropdown"))->choose(1);
        form->findChild<CustomTextField *>(QStringLiteral("litresField"))->setText(QStringLiteral("12"));
        // The post's answer is held back until releaseHeld, which keeps the post on the wire for
        // the checks below.
        road->server().setFault(postPath, {devserver::Fault::None, 200, {}, 0, 1, 0, true});
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("confirmCollectionDialog"), 10000);
        QTest::mouseClick(win->top()->findChild<QAbstractButton *>(QStringLiteral("confirmAccept")), Qt::LeftButton);
        // Exactly one POST has reached the server, so the hold is in force.
        QTRY_COMPARE_WITH_TIMEOUT(road->server().requests(QStringLiteral("POST"), postPath).size(), 1, 20000);
        // Waits for the confirm dialog to close, leaving either nothing or the form on top.
        QTRY_VERIFY(!win->top() || win->top()->findChild<AddCollectionDialog *>());
        QVERIFY(DialogHost::back()); // Escape: the form closes while its post is on the wire
        QTRY_VERIFY(!win->host->isDialogOpen());

        // The form is closed, yet the opener stays disabled and busy while the post is held.
        QAbstractButton *add = opener(openerName);
        QVERIFY(!add->isEnabled());
        QVERIFY(PageWrites::showsBusySign(add));
        // A fresh page in a fresh scope must still show the opener busy.
        openPage(rider);
        QTRY_VERIFY_WITH_TIMEOUT(opener(openerName), 20000);
        add = opener(openerName);
        QVERIFY(!add->isEnabled());
        QVERIFY(PageWrites::showsBusySign(add));
        // Opening the form directly is refused as well, and no dialog appears.
        QVERIFY(!(rider ? RiderAddCollectionDialog::open() : AddCollectionDialog::open()));
        QVERIFY(!win->host->isDialogOpen());

        // Freeing the held answer should re-enable the opener and clear its busy sign.
        road->server().releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(add->isEnabled(), 20000);
        QVERIFY(!PageWrites::showsBusySign(add));
        // The late success opens alone, over no second form.
        QTRY_COMPARE_WITH_TIMEOUT(win->resultTitle(), QStringLiteral("Success"), 20000);
        // Any open route must be the topmost one, so the success shows over no form.
        for (DialogRoute *route : win->host->routes())
            QVERIFY(!route->isOpen() || route == win->host->topmost());
        QVERIFY(win->pressOk());
        QTRY_VERIFY(!win->host->isDialogOpen());
        // Still one POST: the closed form and the fresh page sent no second create.
        QCOMPARE(road->server().requests(QStringLiteral("POST"), postPath).size(), 1);
        QCOMPARE(road->server().data().collections.size(), booked + 1);
    }

    // A collection refused after its session ended shows nothing and tells the console once, whether the
    // refusal is a failed answer or an answer without success.
    void aRefusalAfterItsSessionTellsTheConsoleOnce_data()
    {
        QTest::addColumn<bool>("rider");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The same refusal body serves all rows; the third row's status is 200, so the refusal
        // comes only from success being false.
        const QByteArray refused = R"({"success":false,"message":"Farmer is not on this route"})";
        QTest::newRow("manager, refused") << false << 422 << refused;
        QTest::newRow("rider, refused") << true << 422 << refused;
        QTest::newRow("rider, answered without success") << true << 200 << refused;
    }
    void aRefusalAfterItsSessionTellsTheConsoleOnce()
    {
        QFETCH(bool, rider);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const QString postPath = rider ? QStringLiteral("/api/staff/rider/collections") : QStringLiteral("/api/staff/manager/collections");
        road = std::make_unique<OfflineRoad>();
        road->signIn(rider ? QStringLiteral("rider") : QStringLiteral("manager"), rider ? 3 : 1);
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
        win = std::make_unique<test::DialogWindow>();
        // A session is begun here so it can be ended while the post is held.
        win->host->beginSession();
        std::unique_ptr<QObject> controller;
        const QString uuid = QStringLiteral("2b7e4f0c-9d1a-4e6b-8c3f-5a0d7e1b9c42");
        // The record is built for the caller's role and shared with the controller.
        auto record = std::make_shared<OrderedJsonObject>(rider ? OfflineRoad::riderRecord(uuid) : OfflineRoad::managerRecord(uuid));
        // A held answer with the row's status and body, released only after the session ends.
        road->server().setFault(postPath, {devserver::Fault::Status, status, body, 0, 1, 0, true});
        std::shared_ptr<test::Outcome<bool>> saved;
        if (rider) {
            auto *c = new RiderCollectionsController();
            // The controller is owned here and is destroyed when the test function returns.
            controller.reset(c);
            saved = test::start(c->recordCollection(record));
        } else {
            auto *c = new ManagerOperationsController();
            controller.reset(c);
            saved = test::start(c->recordCollection(record));
        }
        // The post must be on the wire before the session ends, so the answer lands after it.
        QTRY_COMPARE_WITH_TIMEOUT(road->server().requests(QStringLiteral("POST"), postPath).size(), 1, 20000);

        // Capture starts here, so only messages logged after the session ends are counted.
        test::ConsoleCapture console;
        // Ending the session first and then releasing makes the refusal arrive with no session
        // open.
        win->host->endSession();
        road->server().releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(saved->done, 20000);
        // The outcome is false, not empty: the controller still reports the refusal.
        QCOMPARE(saved->value, std::optional<bool>(false));
        // A short wait gives any second log line time to appear before the counts.
        QTest::qWait(100);
        // The refusal and the server's message are each logged once, and no dialog opens.
        QCOMPARE(console.count(QStringLiteral("refused the collection")), 1);
        QCOMPARE(console.count(QStringLiteral("Farmer is not on this route")), 1);
        QVERIFY(!win->host->isDialogOpen());
        // Nothing is left in the offline queue, so the refused write is not kept for later.
        QCOMPARE(OfflineRoad::queue()->length(), 0);
    }
};

// Supplies the test program's main for this test class.
ZEMBORA_TEST_MAIN(TestCollectionClaims)
#include "test_collection_claims.moc"
