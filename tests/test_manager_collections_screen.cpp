// The collection list: cards below 600 wide and the table from 600, the row texts, the count line, the
// pager (page buttons and previous/next replace the rows) and "Load More" (appends), on the development
// backend with a queued offline record.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "controllers/manager/manager_operations_controller.h"
#include "offline_road.h"
#include "platform/router.h"
#include "screens/manager/operations/manager_collections_screen.h"
#include "screens/manager/operations/manager_operations_screen.h"
#include "widgets/refresh_scroll_area.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

using namespace zembora;
using test::OfflineRoad;

// Each test signs in on a fresh offline road, builds the screen inside a plain top-level window at
// a chosen width and drives the controller it reads from, checking both the controller's state and
// the widgets found by object name.
class TestManagerCollectionsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<OfflineRoad> road;
    // Owns the top-level window; the screen is created as its child, so resetting this pointer
    // also deletes the screen.
    std::unique_ptr<QWidget> window;
    // Handed to the registry as a unique_ptr in show(); this pointer does not own it and is
    // replaced on every show().
    ManagerOperationsController *controller = nullptr;
    // Child of the window, deleted with it; it is not owned here.
    ManagerCollectionsScreen *screen = nullptr;

    // Shows the screen and blocks until its first load has ended with at least one row. With
    // online set, the checker is switched online first and the test waits for the sync to report
    // online and idle, so the first load does not start during a sync. With online false the
    // checker is left as it stands, and the queued records must supply the rows.
    void open(int width, bool online = true)
    {
        if (online) {
            road->checker.setOnline(true);
            QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
        }
        show(width);
        // The wait needs a non-empty list, so a load that ends with no rows fails the test after
        // 20 seconds instead of passing on an empty screen.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isLoading() && !controller->collections().isEmpty(), 20000);
    }
    // The screen at `width` with a fresh controller, its first load started.
    void show(int width)
    {
        // The controller is stored in the registry before the screen is built.
        controller = Registry::instance().put(std::make_unique<ManagerOperationsController>());
        window = std::make_unique<QWidget>();
        // Window and screen are both resized because the screen is a plain child with no layout
        // and would not follow the window's size on its own.
        window->resize(width, 800);
        screen = new ManagerCollectionsScreen(window.get());
        screen->resize(width, 800);
        window->show();
        // The first load is started by the test after the window is shown; nothing here waits for
        // it, which is left to open() or to the caller.
        controller->fetchCollections(true);
    }
    // Looked up by name on each call instead of being cached. The tests only use it at 1280 wide,
    // where the table layout exists.
    QTableWidget *table() const { return test::findNamed<QTableWidget>(window.get(), QStringLiteral("collectionsTable")); }

private slots:
    // A new road is built and signed in for every test, so queued records, faults and request logs
    // never carry over.
    void init()
    {
        road = std::make_unique<OfflineRoad>();
        road->signIn();
    }
    // The window, and with it the screen, is destroyed before the road, the reverse of the order
    // in which they were created.
    void cleanup()
    {
        window.reset();
        road.reset();
    }

    // The two rows sit on either side of the 600 boundary: 599 gives cards and 600 gives the
    // table.
    void layoutFollowsWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cards");
        QTest::newRow("599") << 599 << true;
        QTest::newRow("600") << 600 << false;
    }
    void layoutFollowsWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, cards);
        open(width);
        // Exactly one of the two layouts exists at a time; the other is absent, not just hidden.
        QCOMPARE(test::findNamed(window.get(), QStringLiteral("ManagerCollectionsMobile")) != nullptr, cards);
        QCOMPARE(test::findNamed(window.get(), QStringLiteral("ManagerCollectionsDesktop")) != nullptr, !cards);
        // The server's count, not counting queued records.
        QTRY_COMPARE(test::findNamed<QLabel>(window.get(), QStringLiteral("countLine"))->text(),
                     CollectionRowText::countLine(controller->totalItems()));
    }

    // Pure text helpers, checked without a screen or a load.
    void rowTexts()
    {
        // Only 1 takes the singular; 0 and 37 both take "records".
        QCOMPARE(CollectionRowText::countLine(1), QStringLiteral("1 record found"));
        QCOMPARE(CollectionRowText::countLine(0), QStringLiteral("0 records found"));
        QCOMPARE(CollectionRowText::countLine(37), QStringLiteral("37 records found"));
        // Both quality keys are present but null, which gives the same "-" as no quality data.
        const QJsonObject nulls{{"temperature", QJsonValue::Null}, {"density", QJsonValue::Null}};
        QCOMPARE(CollectionRowText::quality(nulls), QStringLiteral("-"));
        QCOMPARE(CollectionRowText::quality(QJsonObject{{"density", 1.03}}), QStringLiteral("D: 1.03"));
        // The temperature arrives as a number and the density as a string; both are accepted, the
        // temperature comes first with "°C", and the two parts are joined by a newline.
        QCOMPARE(CollectionRowText::quality(QJsonObject{{"temperature", 4}, {"density", "1.028"}}),
                 QStringLiteral("4°C\nD: 1.028"));
        // The time of day is dropped and the day keeps its leading zero: 2025-03-05T08:00 becomes
        // "Mar 05, 2025".
        QCOMPARE(CollectionRowText::date(QJsonObject{{"collection_date", "2025-03-05T08:00:00"}}), QStringLiteral("Mar 05, 2025"));
        QCOMPARE(CollectionRowText::date(QJsonObject{}), QStringLiteral("N/A"));
        // Only the value "Morning" counts; "early_morning" and a missing key both count as not
        // morning.
        QVERIFY(CollectionRowText::isMorning(QJsonObject{{"session", "Morning"}}));
        QVERIFY(!CollectionRowText::isMorning(QJsonObject{{"session", "early_morning"}}));
        QVERIFY(!CollectionRowText::isMorning(QJsonObject{}));
    }

    // A record saved offline shows first, marked "Pending Sync"; server rows are not marked.
    void onlyPendingRowsAreMarked()
    {
        // The record is queued before the screen exists, so the first load already has to merge
        // it.
        road->enqueue(OfflineRoad::managerRecord(QStringLiteral("ffffffff-1111-4111-8111-111111111111")));
        // Opened without switching the checker online, so the list can be filled only from the
        // queue.
        open(1280, false);
        QTableWidget *t = table();
        QVERIFY(t->rowCount() >= 1);
        // The queued record is the first row, and its first column ends with the pending marker.
        QVERIFY(t->item(0, 0)->text().endsWith(QStringLiteral("Pending Sync")));
        // The second line of the third column reads "No Rider" for this queued record.
        QCOMPARE(t->item(0, 2)->text().section(QLatin1Char('\n'), 1), QStringLiteral("No Rider"));
        // The count and the pager describe the rows shown: the queued record alone.
        QCOMPARE(test::findNamed<QLabel>(window.get(), QStringLiteral("countLine"))->text(), QStringLiteral("1 record found"));
        // One queued record fills one page.
        QCOMPARE(controller->totalPages(), 1);
    }

    // Both rows reach page 2, one by its page button and one by "next".
    void pagerReplacesRows_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("page 2") << "pagerPage2";
        QTest::newRow("next") << "pagerNext";
    }
    void pagerReplacesRows()
    {
        QFETCH(QString, button);
        open(1280);
        // The rows-per-page control is either absent or hidden; either one passes.
        QVERIFY(!test::findNamed(window.get(), QStringLiteral("pagerRowsPerPage"))
                || !test::findNamed(window.get(), QStringLiteral("pagerRowsPerPage"))->isVisible());
        // Page 1's first row is kept to show afterwards that page 2's rows replaced it.
        const QJsonObject first = controller->collections().first();
        auto *b = test::findNamed<QAbstractButton>(window.get(), button);
        QVERIFY(b);
        // Retried because the button is enabled only once the pager knows more than one page
        // exists.
        QTRY_VERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(controller->currentPage() == 2 && !controller->isLoading(), 20000);
        // Page 2 also holds 5 rows, so the backend's data fill at least two pages of 5.
        QCOMPARE(table()->rowCount(), 5);
        // A different first row shows the page replaced the rows instead of appending to them.
        QVERIFY(controller->collections().first() != first);
        // Previous goes back.
        QTest::mouseClick(test::findNamed<QAbstractButton>(window.get(), QStringLiteral("pagerPrevious")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(controller->currentPage() == 1 && !controller->isLoading(), 20000);
        // Going back gives a full page of 5 again, not the 10 rows of both pages.
        QCOMPARE(table()->rowCount(), 5);
    }

    // At 400 wide the card list shows a "Load More" button in place of the pager.
    void loadMoreAppendsNextPage()
    {
        open(400);
        // The first page holds 5 rows.
        QCOMPARE(controller->collections().size(), 5);
        auto *more = test::findNamed<QPushButton>(window.get(), QStringLiteral("loadMoreButton"));
        QVERIFY(more);
        QTest::mouseClick(more, Qt::LeftButton);
        // "Load More" appends: 5 rows plus page 2's 5 gives 10.
        QTRY_VERIFY_WITH_TIMEOUT(controller->collections().size() == 10 && !controller->isLoading(), 20000);
        // The controller's page moves on to 2 with the appended rows.
        QCOMPARE(controller->currentPage(), 2);
        // One card per held row: 10 after the append.
        QTRY_COMPARE(window->findChildren<QWidget *>(QStringLiteral("collectionCard")).size(), 10);
    }

    // Pulling the card list reloads page 1; the indicator stays until that load has ended.
    void pullToRefreshReloadsPageOne()
    {
        // Starts from two appended pages, so the refresh has to drop the second page and not just
        // reload on top of it.
        open(400);
        QTest::mouseClick(test::findNamed<QPushButton>(window.get(), QStringLiteral("loadMoreButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(controller->collections().size() == 10 && !controller->isLoading(), 20000);
        // The request count before the refresh, so exactly one new request can be checked.
        const qsizetype before = road->server().requests(QStringLiteral("GET"), ManagerOperationsApiService::collectionsPath()).size();
        // A fault of kind None on the collections path, so the reply still succeeds; the checks
        // below need the load to be seen still running.
        road->server().setFault(ManagerOperationsApiService::collectionsPath(), devserver::Fault{devserver::Fault::None, 0, {}, 700, 1});
        auto *list = test::findNamed<RefreshScrollArea>(window.get(), QStringLiteral("cardList"));
        // The refresh is started on the card list itself, not on the controller.
        list->refresh();
        // The indicator is set as soon as refresh() returns, before the controller reports any
        // load.
        QVERIFY(list->isRefreshing());
        QTRY_VERIFY_WITH_TIMEOUT(controller->isLoading(), 5000);
        // The indicator is still on while the controller is loading.
        QVERIFY(list->isRefreshing());
        // The indicator goes off only once the load has ended, and the controller is idle by then.
        QTRY_VERIFY_WITH_TIMEOUT(!list->isRefreshing(), 20000);
        QVERIFY(!controller->isLoading());
        const auto sent = road->server().requests(QStringLiteral("GET"), ManagerOperationsApiService::collectionsPath());
        // A single request for the refresh, not one per page held before.
        QCOMPARE(sent.size(), before + 1);
        // The refresh asks for page 1 even though page 2 was the last one loaded.
        QCOMPARE(sent.last().query.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(controller->currentPage(), 1);
        // Page 1's 5 rows replace the 10 held before.
        QCOMPARE(controller->collections().size(), 5);
        // The cards are those of the rows now held, in order.
        QTRY_COMPARE(window->findChildren<QWidget *>(QStringLiteral("collectionCard")).size(), 5);
        // Retried because the cards being replaced may still exist for a moment after the new ones
        // appear.
        QTRY_COMPARE(window->findChildren<TextLabel *>(QStringLiteral("farmerName")).size(), 5); // retired cards gone
        const auto names = window->findChildren<TextLabel *>(QStringLiteral("farmerName"));
        // Card i shows the farmer name of row i, so the cards follow the rows' order.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(names[i]->plainText(), controller->collections()[i].value(QStringLiteral("farmer_name")).toString());
    }

    // A failed page choice leaves the rows, the page and the pager's line as they were.
    void failedPageChoiceKeepsThePage_data()
    {
        // Two ways to fail (a dropped connection and a 500 status), paired with two ways to move
        // on a page.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("kind");
        QTest::newRow("page 2, dropped") << "pagerPage2" << int(devserver::Fault::Drop);
        QTest::newRow("next, 500") << "pagerNext" << int(devserver::Fault::Status);
    }
    void failedPageChoiceKeepsThePage()
    {
        QFETCH(QString, button);
        QFETCH(int, kind);
        open(1280);
        const QList<QJsonObject> rows = controller->collections();
        auto *summary = test::findNamed<TextLabel>(window.get(), QStringLiteral("pagerSummary"));
        // The expected line for page 1, built from the server's total, e.g. a total of 37 gives
        // "Showing 1 to 5 of 37 entries".
        const QString firstPage = QStringLiteral("Showing 1 to 5 of %1 entries").arg(controller->totalItems());
        QTRY_COMPARE(summary->plainText(), firstPage);
        // From here every collections request fails with the row's kind of fault.
        road->server().setFault(ManagerOperationsApiService::collectionsPath(),
                                devserver::Fault{devserver::Fault::Kind(kind), 500, {}, 0, -1});
        auto *b = test::findNamed<QAbstractButton>(window.get(), button);
        QTRY_VERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        // Waits for the controller to report the load as ended and failed, not only as ended.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isLoading() && controller->lastLoadFailed(), 20000);
        QCOMPARE(controller->currentPage(), 1);
        // The rows are still page 1's rows, compared as whole JSON objects.
        QCOMPARE(controller->collections(), rows);
        // Retried because the pager's line might be redrawn after the failure; it has to settle on
        // page 1's text.
        QTRY_COMPARE(summary->plainText(), firstPage);
        QCOMPARE(table()->rowCount(), 5);
    }

    // A failed "Load More" leaves the page where it was, so the next one asks the same page.
    void failedLoadMoreKeepsThePage()
    {
        // A single failing reply with status 500 is set, then "Load More" is pressed on the cards.
        open(400);
        road->server().setFault(ManagerOperationsApiService::collectionsPath(), devserver::Fault{devserver::Fault::Status, 500, {}, 0, 1});
        QTest::mouseClick(test::findNamed<QPushButton>(window.get(), QStringLiteral("loadMoreButton")), Qt::LeftButton);
        // The page stays at 1, so a later "Load More" asks for page 2 again rather than skipping
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isLoading() && controller->currentPage() == 1, 20000);
        // The 5 rows of page 1 are kept; nothing is appended or cleared.
        QCOMPARE(controller->collections().size(), 5);
    }

    // A load that fails with nothing to show (an error status, a dropped connection, no network with
    // nothing queued) shows the failed state with its short text and "Retry", not "0 records found" and
    // the empty state, and no pager; page 1 loads again once the server is back.
    void failedLoadShowsTheFailure_data()
    {
        // Each fault is tried on the card layout (400) and on the table layout (1280), six rows in
        // all.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        for (int width : {400, 1280}) {
            const QByteArray w = QByteArray::number(width);
            // The 500 case shows the server's own message, taken from the reply body.
            QTest::newRow(w + " 500") << width << "500" << "Collections are being rebuilt.";
            QTest::newRow(w + " dropped") << width << "drop" << "No connection to the server.";
            // Offline with nothing queued gives the same text as a dropped connection.
            QTest::newRow(w + " offline, nothing queued") << width << "offline" << "No connection to the server.";
        }
    }
    void failedLoadShowsTheFailure()
    {
        QFETCH(int, width);
        QFETCH(QString, fault);
        QFETCH(QString, text);
        const QString path = ManagerOperationsApiService::collectionsPath();
        // The "offline" row sets no server fault; only the checker being offline makes it fail.
        if (fault == QLatin1String("500"))
            road->server().setFault(path, devserver::Fault{devserver::Fault::Status, 500,
                                                           QByteArray(R"({"message":"Collections are being rebuilt."})"), 0, -1});
        else if (fault == QLatin1String("drop"))
            road->server().setFault(path, devserver::Fault{devserver::Fault::Drop, 0, {}, 0, -1});
        // Only the offline row turns the checker off; the other two go online and wait for the
        // sync to settle before the first load.
        const bool online = fault != QLatin1String("offline");
        road->checker.setOnline(online);
        if (online)
            QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
        show(width);
        QWidget *w = window.get();
        // The failed state is built only after the load ends, so both its existence and its
        // visibility are retried.
        QTRY_VERIFY_WITH_TIMEOUT(test::findNamed(w, QStringLiteral("failedState")) && test::findNamed(w, QStringLiteral("failedState"))->isVisible(), 20000);
        QVERIFY(controller->showsFailedState());
        QCOMPARE(test::findNamed<TextLabel>(w, QStringLiteral("failedText"))->plainText(), text);
        QVERIFY(test::findNamed(w, QStringLiteral("retryButton"))->isVisible());
        // A widget that does not exist counts as not shown, so one check covers both absent and
        // hidden widgets.
        const auto shown = [w](const char *name) {
            QWidget *found = test::findNamed(w, QLatin1String(name));
            return found && found->isVisible();
        };
        QVERIFY(!shown("emptyState"));
        QVERIFY(!shown("countLine"));
        QVERIFY(!shown("pager"));

        // The server works again from here, and no button is pressed: the load has to come from
        // the checker reporting online.
        road->server().clearFaults();
        // The online rows are switched off first so that switching on below is a real change the
        // screen can react to.
        if (online)
            road->checker.setOnline(false);
        road->checker.setOnline(true);
        // Page 1 loads again with rows and the load ends.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->collections().isEmpty() && !controller->isLoading(), 20000);
        QTRY_VERIFY(!shown("failedState"));
        QVERIFY(!controller->lastLoadFailed());
        // After recovery the count line shows the server's total again.
        QCOMPARE(test::findNamed<TextLabel>(w, QStringLiteral("countLine"))->plainText(), CollectionRowText::countLine(controller->totalItems()));
        QVERIFY(shown("countLine"));
    }

    // "Retry" loads page 1 again; the failed text reads whole: its label is as tall as its wrapped text at
    // the width it got, in the table's card and in the card list.
    void retryReloadsAndTheTextReadsWhole_data()
    {
        // One row per layout: cards at 400 and the table at 1280.
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("1280") << 1280;
    }
    void retryReloadsAndTheTextReadsWhole()
    {
        QFETCH(int, width);
        const QString path = ManagerOperationsApiService::collectionsPath();
        // Every reply has status 200 but a body that is not valid JSON, which ends in the failed
        // state.
        road->server().setFault(path, devserver::Fault{devserver::Fault::MalformedJson, 200, {}, 0, -1});
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
        show(width);
        QWidget *w = window.get();
        QTRY_VERIFY_WITH_TIMEOUT(test::findNamed(w, QStringLiteral("failedState")) && test::findNamed(w, QStringLiteral("failedState"))->isVisible(), 20000);
        auto *label = test::findNamed<TextLabel>(w, QStringLiteral("failedText"));
        // The text is over 30 characters, long enough to wrap at the narrow width.
        QVERIFY(label->plainText().size() > 30);
        // The label is at least as tall as its wrapped text needs at its own width, so no line is
        // cut off; on failure the message gives height, needed height and width.
        QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("%1 high, its text needs %2 at %3 wide")
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))
                                    .arg(label->width())));
        // The label is also no wider than its parent, so the text is not cut at the side instead.
        QVERIFY(label->width() <= label->parentWidget()->width());

        road->server().clearFaults();
        // Counted after clearing the fault, so the retry's request is the only new one.
        const qsizetype before = road->server().requests(QStringLiteral("GET"), path).size();
        QTest::mouseClick(test::findNamed<QAbstractButton>(w, QStringLiteral("retryButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!controller->collections().isEmpty() && !controller->isLoading(), 20000);
        const auto sent = road->server().requests(QStringLiteral("GET"), path);
        // One request per press of "Retry".
        QCOMPARE(sent.size(), before + 1);
        // Retry asks for page 1.
        QCOMPARE(sent.last().query.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
    }

    // A list shown with pages that then fails with nothing to show (offline, nothing queued) says nothing
    // of the earlier counts: no count line, no pager.
    void pagerHidesUnderTheFailedState()
    {
        // Starts from a shown list with a visible pager, at the table width.
        open(1280);
        auto *pager = test::findNamed<UnifiedTablePagination>(window.get(), QStringLiteral("pager"));
        QTRY_VERIFY(pager->isVisible());
        // The checker goes offline with nothing queued, so the reload has nothing to show.
        road->checker.setOnline(false);
        // The reload is started on the controller directly.
        controller->fetchCollections(true);
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isLoading() && controller->showsFailedState(), 20000);
        QTRY_VERIFY(test::findNamed(window.get(), QStringLiteral("failedState"))->isVisible());
        // The pager that was visible before is now hidden, not left showing the old counts.
        QVERIFY(!pager->isVisible());
        QVERIFY(!test::findNamed(window.get(), QStringLiteral("countLine"))->isVisible());
    }

    // The section: the bare path moves to the collections; the tabs show below 600 and follow the location.
    void operationsSection_data()
    {
        // Below 600 the section shows tabs; from 600 it shows none.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("tabs");
        QTest::newRow("599") << 599 << true;
        QTest::newRow("600") << 600 << false;
    }
    void operationsSection()
    {
        QFETCH(int, width);
        QFETCH(bool, tabs);
        // The controller is registered before the section is built; the pointer is not kept.
        Registry::instance().put(std::make_unique<ManagerOperationsController>());
        // The bare section path is opened before the section exists.
        test::openLocation(QStringLiteral("/manager/operations"));
        window = std::make_unique<QWidget>();
        window->resize(width, 800);
        auto *section = new ManagerOperationsScreen(window.get());
        section->resize(width, 800);
        window->show();
        // The collections screen exists as soon as the section is built.
        QVERIFY(test::findNamed(window.get(), QStringLiteral("ManagerCollectionsScreen")));
        // The location is rewritten from the bare path to the collections path.
        QTRY_COMPARE(Router::instance().location(), QStringLiteral("/manager/operations/collections"));
        QTRY_COMPARE(test::findNamed(window.get(), QStringLiteral("OperationsTabs")) != nullptr, tabs);
        // Tab 0 is the collections tab and tab 1 the reports tab.
        QCOMPARE(section->selectedTabIndex(), 0);
        // Changing the location from outside switches both the shown screen and the selected tab.
        test::openLocation(QStringLiteral("/manager/operations/reports"));
        QTRY_VERIFY(test::findNamed(window.get(), QStringLiteral("ManagerReportsScreen")));
        QCOMPARE(section->selectedTabIndex(), 1);
        if (tabs) {
            // The highlighted tab does nothing; the other navigates.
            test::findNamed<QAbstractButton>(test::findNamed(window.get(), QStringLiteral("OperationsTabs")), QStringLiteral("operationsTab1"))->click();
            QCOMPARE(Router::instance().location(), QStringLiteral("/manager/operations/reports"));
            test::findNamed<QAbstractButton>(test::findNamed(window.get(), QStringLiteral("OperationsTabs")), QStringLiteral("operationsTab0"))->click();
            // Clicking the other tab changes the location, and the selection follows it.
            QTRY_COMPARE(Router::instance().location(), QStringLiteral("/manager/operations/collections"));
            QTRY_COMPARE(section->selectedTabIndex(), 0);
        }
    }
};

ZEMBORA_TEST_MAIN(TestManagerCollectionsScreen)
#include "test_manager_collections_screen.moc"
