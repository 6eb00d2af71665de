// The rider's collection page at 599 and 600 wide and the rider's collection form, driven through their
// controls against the development backend.
#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "controllers/rider/rider_collections_controller.h"
#include "offline_road.h"
#include "screens/manager/operations/add_collection_dialog.h"
#include "screens/rider/rider_collections_screen.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/table_panel.h"
#include "widgets/refresh_scroll_area.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

using namespace zembora;
using test::OfflineRoad;

namespace {

const QString kRiderCollections = QStringLiteral("/api/staff/rider/collections");

// This is a linear search by value that returns -1 while the value is not among the loaded items.
// `chooseValue` polls it until the asynchronous options arrive.
int indexOfValue(FormDropdown *dropdown, const QString &value)
{
    for (int i = 0; i < dropdown->items().size(); ++i)
        if (dropdown->items()[i].value == value)
            return i;
    return -1;
}

} // namespace

class TestRiderCollectionsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<OfflineRoad> road;
    // `win` hosts the screen. `scope` is the page the lazily registered controller becomes bound
    // to when the screen first looks it up.
    std::unique_ptr<test::DialogWindow> win;
    std::unique_ptr<RouteScope> scope;

    // `named` returns null when no child has that object name, and the tests use this to tell
    // which layout was built.
    template <class T = QWidget>
    T *named(const QString &name) const
    {
        return win->window->findChild<T *>(name);
    }
    // Each call goes through the registry, so it returns the same instance the screen obtained.
    RiderCollectionsController *controller() const { return Registry::instance().find<RiderCollectionsController>(); }
    // The wait also requires that no sync is running, so a replay cannot interleave with the
    // requests that follow.
    void goOnline()
    {
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
    }
    // The page in a window of `width`, over 25 rows of the rider (the first without a route, one "MORNING")
    // and one queued record.
    void openPage(int width, int height = 800)
    {
        // Only the first 25 rows of rider 1 are kept. The first row loses its route name and gets
        // an upper-case session, so the "No Route" / "N/A" fallbacks and the "sun" icon for
        // "MORNING" can be checked.
        QJsonArray kept;
        for (const QJsonValue &v : std::as_const(road->server().data().collections))
            if (v.toObject().value(QStringLiteral("rider_id")).toInteger() == 1 && kept.size() < 25)
                kept.append(v);
        QJsonObject first = kept.first().toObject();
        first.remove(QStringLiteral("route_name"));
        first.insert(QStringLiteral("session"), QStringLiteral("MORNING"));
        kept.replace(0, first);
        road->server().data().collections = kept;
        goOnline(); // before the record is queued, so no replay sends it
        // With one queued record, page 1 shows 10 server rows plus this record, which is the 11
        // waited for below.
        road->enqueue(OfflineRoad::riderRecord(QStringLiteral("aaaaaaaa-1111-4111-8111-111111111111")));
        win = std::make_unique<test::DialogWindow>(width, height);
        // The scope is created before the registration and the screen, so the controller's first
        // lookup happens inside it.
        scope = std::make_unique<RouteScope>();
        Registry::instance().lazyPut<RiderCollectionsController>([] { return std::make_unique<RiderCollectionsController>(); });
        auto *layout = new QVBoxLayout(win->window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new RiderCollectionsScreen());
        // 11 = the page of 10 server rows + 1 queued record.
        QTRY_VERIFY_WITH_TIMEOUT(controller()->collections().size() == 11 && !controller()->isLoading(), 20000);
    }
    FormDropdown *dropdown(const char *name) const { return named<FormDropdown>(QLatin1String(name)); }
    // The dropdowns cascade and fill asynchronously, so this waits for the value to appear before
    // choosing its index.
    void chooseValue(const char *name, const QString &value)
    {
        FormDropdown *d = dropdown(name);
        QTRY_VERIFY_WITH_TIMEOUT(indexOfValue(d, value) >= 0, 20000);
        d->choose(indexOfValue(d, value));
    }
    QString pagerSummary() const { return named<TextLabel>(QStringLiteral("pagerSummary"))->plainText(); }
    QAbstractButton *button(const char *name) const { return named<QAbstractButton>(QLatin1String(name)); }

private slots:
    void init()
    {
        road = std::make_unique<OfflineRoad>();
        road->signIn(QStringLiteral("rider"), 3);
    }
    // The window, and the screen in it, is destroyed before the scope ends and before the backend
    // and sync objects go.
    void cleanup()
    {
        win.reset();
        scope.reset();
        road.reset();
    }

    void theTableFromSixHundred()
    {
        openPage(600);
        // A width of 600 selects the desktop layout.
        QVERIFY(named(QStringLiteral("RiderCollectionsDesktop")));
        QCOMPARE(named<TextLabel>(QStringLiteral("countLine"))->plainText(), QStringLiteral("25 records found"));
        QTableWidget *table = named<QTableWidget>(QStringLiteral("dataTable"));
        QCOMPARE(table->rowCount(), 11);
        // Row 0 is the queued record, and the cell text ends with the pending marker.
        QVERIFY(table->item(0, 0)->text().endsWith(QStringLiteral("\nPending Sync")));
        // Row 1 is the edited first server row, whose session "MORNING" maps to the "sun" icon.
        QCOMPARE(table->item(1, 0)->data(Qt::UserRole).toString(), QStringLiteral("sun")); // "MORNING"
        QCOMPARE(table->item(1, 2)->text(), QStringLiteral("No Route"));
        // The summary counts only the 25 server rows. The queued row is shown but is not in the
        // range.
        QCOMPARE(pagerSummary(), QStringLiteral("Showing 1 to 10 of 25 entries"));
        button("pagerNext")->click();
        // Page 2 holds server rows only, so the table drops to 10 rows and the range moves to
        // 11–20.
        QTRY_VERIFY_WITH_TIMEOUT(controller()->currentPage() == 2 && !controller()->isLoading(), 20000);
        QCOMPARE(table->rowCount(), 10);
        QCOMPARE(pagerSummary(), QStringLiteral("Showing 11 to 20 of 25 entries"));
    }

    // Offline, page 1 shows the queued record alone: the count line and the pager say so, not the last
    // totals of the server.
    void offlineTheCountsDescribeTheRowsShown_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("599") << 599;
        QTest::newRow("600") << 600;
    }
    void offlineTheCountsDescribeTheRowsShown()
    {
        QFETCH(int, width);
        openPage(width);
        // While online the count line reports the server's total of 25.
        QTRY_COMPARE(named<TextLabel>(QStringLiteral("countLine"))->plainText(), QStringLiteral("25 records found"));
        road->checker.setOnline(false);
        QTRY_VERIFY_WITH_TIMEOUT(!road->sync->isOnline(), 10000);
        // The refresh is made while offline, so page 1 is rebuilt from the queue alone and leaves
        // 1 row.
        button("refreshButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(controller()->collections().size() == 1 && !controller()->isLoading(), 20000);
        QTRY_COMPARE(named<TextLabel>(QStringLiteral("countLine"))->plainText(), QStringLiteral("1 record found"));
        // Only the 600-wide table layout has a pager, so the 599 row skips this check.
        if (named(QStringLiteral("pager"))) // the table's pager
            QCOMPARE(pagerSummary(), QStringLiteral("Showing 1 to 1 of 1 entries"));
    }

    void theCardsBelowSixHundred()
    {
        // A height of 600 makes the 11 cards overflow, so the scroll bar has a range to drag.
        openPage(599, 600);
        QVERIFY(named(QStringLiteral("RiderCollectionsMobile")));
        auto *list = win->window->findChild<CardList *>();
        QCOMPARE(list->cardCount(), 11);
        QVERIFY(list->card(0)->findChild<QWidget *>(QStringLiteral("pendingBadge")));
        QCOMPARE(list->card(1)->property("sessionIcon").toString(), QStringLiteral("sun"));
        const QString routeLine = list->card(1)->findChild<QWidget *>(QStringLiteral("infoRoute"))->findChild<QLabel *>()->text();
        QVERIFY2(routeLine.contains(QStringLiteral("N/A")), qPrintable(routeLine));
        // The loader appends page 2.
        QScrollBar *bar = list->scrollArea()->verticalScrollBar();
        // The scroll range exists only after layout, so setting the value earlier would not reach
        // the bottom.
        QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0, 5000);
        bar->setValue(bar->maximum());
        QTRY_VERIFY_WITH_TIMEOUT(controller()->currentPage() == 2 && !controller()->isLoading(), 20000);
        // The card list appends page 2 rather than replacing it: 11 + 10 = 21 cards.
        QCOMPARE(list->cardCount(), 21);
        // With the network cut the loader asks once and waits for the user.
        road->checker.setOnline(false);
        QTRY_VERIFY_WITH_TIMEOUT(!road->sync->isOnline(), 10000);
        QSignalSpy failed(controller()->list(), &PagedListBase::loadFailed);
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        // Waiting half a second without a second failure shows that the loader does not retry on
        // its own.
        QTest::qWait(500);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(controller()->currentPage(), 2);
        // A user scroll is the trigger for the retry, which fails again while offline.
        emit list->scrollArea()->userScrolled();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, 10000);
    }

    void theFormRecordsOnceWithOneIdentity_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("599") << 599;
        QTest::newRow("600") << 600;
    }
    void theFormRecordsOnceWithOneIdentity()
    {
        QFETCH(int, width);
        openPage(width);
        if (width < 600)
            button("addCollectionFab")->click();
        else
            button("recordCollectionButton")->click();
        auto *form = named<RiderAddCollectionDialog>(QStringLiteral("riderAddCollectionDialog"));
        QVERIFY(form);
        // The signed-in user is a rider, so the form has no rider choice.
        QVERIFY(!dropdown("riderDropdown"));
        QCOMPARE(dropdown("sessionDropdown")->items().size(), 4);
        chooseValue("routeDropdown", QStringLiteral("1"));
        chooseValue("centerDropdown", QStringLiteral("1"));
        chooseValue("farmerDropdown", QStringLiteral("1"));
        // Index 0 is sent as "Morning", as the body check at the end confirms.
        dropdown("sessionDropdown")->choose(0);
        auto *temperature = named<CustomTextField>(QStringLiteral("temperatureField"));
        // A non-numeric temperature must fail validation, and within 200 ms no confirm dialog may
        // appear.
        temperature->setText(QStringLiteral("warm"));
        named<CustomTextField>(QStringLiteral("litresField"))->setText(QStringLiteral("12"));
        form->saveButton()->click();
        QCOMPARE(temperature->errorText(), QStringLiteral("Must be a number"));
        QTest::qWait(200);
        QVERIFY(win->topName() != QStringLiteral("confirmCollectionDialog"));
        temperature->setText(QStringLiteral("4.5"));

        // The test expects this fault to answer only the first post. The second attempt is
        // expected to succeed.
        road->server().setFault(kRiderCollections,
                                devserver::Fault{devserver::Fault::Status, 422, R"({"message":"Litres look wrong"})", 0, 1});
        // The first attempt is refused with 422, the form stays open and nothing new is queued.
        // The retry then succeeds.
        for (int attempt = 0; attempt < 2; ++attempt) {
            form->saveButton()->click();
            QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("confirmCollectionDialog"), 10000);
            // The litres entered as "12" are shown with one decimal place.
            QCOMPARE(win->top()->findChild<TextLabel *>(QStringLiteral("confirmQuestion"))->plainText(),
                     QStringLiteral("Submit 12.0 litres for this farmer?"));
            QCOMPARE(win->top()->findChild<QAbstractButton *>(QStringLiteral("confirmAccept"))->text(), QStringLiteral("Confirm Submit"));
            win->top()->findChild<QAbstractButton *>(QStringLiteral("confirmAccept"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(!win->resultTitle().isEmpty(), 20000);
            if (attempt == 0) {
                QCOMPARE(win->resultTitle(), QStringLiteral("Failed to record collection"));
                QCOMPARE(win->resultMessage(), QStringLiteral("Litres look wrong"));
                QVERIFY(win->pressOk());
                QTRY_VERIFY_WITH_TIMEOUT(!form->isSubmitting(), 10000);
                QVERIFY(OfflineRoad::queue()->length() == 1); // only the record queued before
            }
        }
        QCOMPARE(win->resultTitle(), QStringLiteral("Success"));
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(!named<RiderAddCollectionDialog>(QStringLiteral("riderAddCollectionDialog")), 10000);
        const QList<devserver::Request> posts = road->server().requests(QStringLiteral("POST"), kRiderCollections);
        QCOMPARE(posts.size(), 2);
        // Identical bodies show that the retry reuses the first attempt's uuid and timestamp.
        QCOMPARE(posts[0].body, posts[1].body); // the same uuid and recorded_at
        const QJsonObject body = QJsonDocument::fromJson(posts[1].body).object();
        // The body has 13 keys. Temperature is sent as the number 4.5, and density is left out
        // because its field was empty.
        QCOMPARE(body.keys().size(), 13);
        QCOMPARE(body.value(QStringLiteral("temperature")).toDouble(), 4.5);
        QVERIFY(!body.contains(QStringLiteral("density")));
        QCOMPARE(body.value(QStringLiteral("session")).toString(), QStringLiteral("Morning"));
        // Two posts were made, but the backend booked the record only once because the first was
        // refused.
        QCOMPARE(road->bookedCount(body.value(QStringLiteral("uuid")).toString()), 1);
    }
};

ZEMBORA_TEST_MAIN(TestRiderCollectionsScreen)
#include "test_rider_collections_screen.moc"
