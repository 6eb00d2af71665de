// The rider's dashboard and routes: the reply records, the loads with their periods against the
// development backend, the dashboard screen at 400 and 1280 wide, and the route page.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "controllers/rider/rider_dashboard_controller.h"
#include "controllers/rider/rider_routes_controller.h"
#include "offline_road.h"
#include "screens/rider/rider_dashboard_screen.h"
#include "screens/rider/rider_route_screen.h"
#include "task_outcome.h"
#include "utils/app_error.h"
#include "widgets/text_label.h"

using namespace zembora;
using test::OfflineRoad;

namespace {

// Request paths as the dev server logs them. The tests count GETs on these paths to learn how many
// loads went out and which query each one carried.
const QString kDashboard = QStringLiteral("/api/staff/rider/dashboard");
const QString kMyRoutes = QStringLiteral("/api/staff/rider/my-routes");

// Builds a success reply by wrapping `data` as {"success": true, "data": ...} and returning the
// JSON bytes. It serves as the body of a faulted 200 reply, so the envelope is well formed and
// only the data inside is what a test makes unreadable.
QByteArray reply(const QJsonObject &data)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}}).toJson();
}

} // namespace

// Every test starts from init with a fresh road and dialog window, signed in as the rider and
// online. cleanup destroys both again, so no faults, logs or dialogs carry over into the next
// test.
class TestRiderDashboard : public QObject {
    Q_OBJECT

    std::unique_ptr<OfflineRoad> road;
    // Hosts the dialogs that a failed load opens. resultTitle reads the title of the open result
    // dialog, and pressOk closes it.
    std::unique_ptr<test::DialogWindow> win;

    // Reports the server reachable, then waits up to 10 s until sync reports online and not
    // syncing. This way no sync is still running when a test starts issuing its own requests.
    void goOnline()
    {
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
    }

private slots:
    // Signs in before going online, so the online report below is made for a signed-in rider.
    void init()
    {
        road = std::make_unique<OfflineRoad>();
        win = std::make_unique<test::DialogWindow>();
        road->signIn(QStringLiteral("rider"), 3);
        goOnline();
    }
    void cleanup()
    {
        // Tears down in the reverse order of init: the window first, then the road.
        win.reset();
        road.reset();
    }

    // --- Records ---

    void textFormDecimals_data()
    {
        // Decimal fields are lenient. Text and numbers both read as the decimal: "12.5" → 12.5 and
        // 12 → 12.0. Any other value reads as 0 instead of failing, including a grouped "1,200",
        // true and null.
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<double>("litres");
        QTest::newRow("text") << QJsonValue(QStringLiteral("12.5")) << 12.5;
        QTest::newRow("number") << QJsonValue(12.5) << 12.5;
        QTest::newRow("whole") << QJsonValue(12) << 12.0;
        QTest::newRow("letters") << QJsonValue(QStringLiteral("abc")) << 0.0;
        QTest::newRow("grouped") << QJsonValue(QStringLiteral("1,200")) << 0.0;
        QTest::newRow("true") << QJsonValue(true) << 0.0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0;
    }
    void textFormDecimals()
    {
        QFETCH(QJsonValue, value);
        QFETCH(double, litres);
        // The same value goes into both the summary's total_litres_today and the first trend
        // point's amount. Both decimal fields must therefore follow the one lenient reading.
        const RiderDashboardResponse r = RiderDashboardResponse::fromJson(QJsonObject{
            {QStringLiteral("summary"), QJsonObject{{QStringLiteral("total_litres_today"), value}}},
            {QStringLiteral("collectionsTrend"),
             QJsonObject{{QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("label"), QStringLiteral("2025-03-14")},
                                                                         {QStringLiteral("amount"), value}}}}}}});
        QCOMPARE(r.summary->totalLitresToday, litres);
        QCOMPARE(r.collectionsTrend->data.first().amount, litres);
    }

    void strictReadings_data()
    {
        // Counts and structure are strict, unlike decimals. fromJson throws TypeError in these
        // cases: a count given as text ("3"), active_routes given as 2.5, a summary that is not an
        // object, an activity that is not an object, or a description that is a number. A null
        // count is accepted, and so is an empty object.
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("readable");
        auto summary = [](const char *key, const QJsonValue &v) {
            return QJsonObject{{QStringLiteral("summary"), QJsonObject{{QLatin1String(key), v}}}};
        };
        QTest::newRow("count as text") << summary("farmers_visited_today", QStringLiteral("3")) << false;
        QTest::newRow("count null") << summary("farmers_visited_today", QJsonValue::Null) << true;
        QTest::newRow("routes as decimal") << summary("active_routes", 2.5) << false;
        QTest::newRow("summary as text") << QJsonObject{{QStringLiteral("summary"), QStringLiteral("x")}} << false;
        QTest::newRow("activity not an object") << QJsonObject{{QStringLiteral("recentActivities"), QJsonArray{1}}} << false;
        QTest::newRow("description a number")
            << QJsonObject{{QStringLiteral("recentActivities"), QJsonArray{QJsonObject{{QStringLiteral("description"), 4}}}}}
            << false;
        QTest::newRow("nothing") << QJsonObject{} << true;
    }
    void strictReadings()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, readable);
        // `read` starts true and is cleared only by a TypeError. Any other exception escapes the
        // try and fails the test instead.
        bool read = true;
        try {
            const RiderDashboardResponse r = RiderDashboardResponse::fromJson(json);
            // An empty object must invent nothing: summary and trend stay unset and the activity
            // list stays empty.
            if (json.isEmpty())
                QVERIFY(!r.summary && !r.collectionsTrend && r.recentActivities.isEmpty());
        } catch (const TypeError &) {
            read = false;
        }
        QCOMPARE(read, readable);
    }

    // --- Loads ---

    void theFirstLoadAsksTodayAndThirtyDays()
    {
        RiderDashboardController c;
        c.onStart();
        // The test waits for data present and loading false together. Data alone could arrive
        // while the controller still reports loading.
        QTRY_VERIFY_WITH_TIMEOUT(c.dashboardData().has_value() && !c.isLoading(), 20000);
        const QList<devserver::Request> gets = road->server().requests(QStringLiteral("GET"), kDashboard);
        QCOMPARE(gets.size(), 1);
        // onStart makes a single GET for today's summary with a 30-day collection trend, and the
        // trend in the reply has 30 points. The fixture rider has 3 active routes.
        QCOMPARE(gets.first().query.toString(), QStringLiteral("range=today&collectionRange=30d"));
        QCOMPARE(c.collectionTrend()->data.size(), 30);
        QCOMPARE(c.summary()->activeRoutes, 3);
    }

    void anUnreadableReplyShowsTheDialogAndKeepsTheFigures()
    {
        RiderDashboardController c;
        c.onStart();
        QTRY_VERIFY_WITH_TIMEOUT(c.dashboardData().has_value() && !c.isLoading(), 20000);
        // Keeps a copy of the figures so the test can check that a failed reload leaves them
        // untouched.
        const RiderDashboardResponse before = *c.dashboardData();
        // The next dashboard reply is a 200 whose summary gives farmers_visited_today as the text
        // "3". strictReadings shows the reader rejects that.
        road->server().setFault(kDashboard,
                                devserver::Fault{devserver::Fault::Status, 200,
                                                 reply(QJsonObject{{QStringLiteral("summary"),
                                                                    QJsonObject{{QStringLiteral("farmers_visited_today"), QStringLiteral("3")}}}}),
                                                 0, 1});
        // Changing the collection range starts a new load, and that load meets the faulted reply.
        c.updateCollectionRange(QStringLiteral("7d"));
        QTRY_COMPARE_WITH_TIMEOUT(win->resultTitle(), QStringLiteral("Error loading dashboard"), 20000);
        // The controller stays loading for as long as the error dialog is open, and only pressing
        // OK ends it. The earlier figures stay in place throughout.
        QVERIFY(c.isLoading()); // until the dialog is closed
        QCOMPARE(*c.dashboardData(), before);
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(!c.isLoading(), 10000);
        QCOMPARE(*c.dashboardData(), before);
    }

    void aPeriodChosenDuringALoadIsLoadedAfterIt()
    {
        // The first dashboard reply is held back, so the range change below happens while the
        // first load is still in flight.
        road->server().setFault(kDashboard, devserver::Fault{devserver::Fault::None, 200, {}, 1500, 1});
        RiderDashboardController c;
        c.onStart();
        QTRY_VERIFY_WITH_TIMEOUT(!road->server().requests(QStringLiteral("GET"), kDashboard).isEmpty(), 10000);
        // The new period is not sent at once. refreshDashboard ends only after a second GET with
        // collectionRange=7d is answered. The result is 2 GETs in all, a 7-point trend, and
        // loading false once the refresh is done.
        c.updateCollectionRange(QStringLiteral("7d"));
        auto refreshed = test::start(c.refreshDashboard());
        QVERIFY(c.isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(refreshed->done, 20000);
        QVERIFY(!c.isLoading());
        QCOMPARE(c.collectionTrend()->data.size(), 7);
        const QList<devserver::Request> gets = road->server().requests(QStringLiteral("GET"), kDashboard);
        QCOMPARE(gets.size(), 2);
        QCOMPARE(gets.last().query.toString(), QStringLiteral("range=today&collectionRange=7d"));
        // The dropped reply refreshed no cache: one refresh for the one load that counted.
        QTRY_VERIFY_WITH_TIMEOUT(!road->server().requests(QStringLiteral("GET"), QStringLiteral("/api/staff/rider/lookups/routes")).isEmpty(),
                                 20000);
        // This pause gives a second lookup fetch time to show up before the count is taken.
        QTest::qWait(500);
        QCOMPARE(road->server().requests(QStringLiteral("GET"), QStringLiteral("/api/staff/rider/lookups/routes")).size(), 1);
    }

    // A start while the server cannot be reached: the dashboard fails, and the checker's next report that
    // the server is reachable loads it again (also while the failure's dialog is open); its answer refreshes
    // the lookup cache as at any start.
    void aFailedStartCatchesUpOnceTheServerIsReachable_data()
    {
        QTest::addColumn<bool>("reportedDown"); // the checker said the server was down before it came back
        QTest::addColumn<bool>("dialogOpen");   // the failure's dialog is still open when it comes back
        QTest::newRow("reported down, dialog closed") << true << false;
        QTest::newRow("reported down, dialog open") << true << true;
        QTest::newRow("first report after the failure") << false << false;
    }
    void aFailedStartCatchesUpOnceTheServerIsReachable()
    {
        QFETCH(bool, reportedDown);
        QFETCH(bool, dialogOpen);
        // A new start: no connectivity report yet.
        win.reset();
        road.reset();
        road = std::make_unique<OfflineRoad>();
        win = std::make_unique<test::DialogWindow>();
        road->signIn(QStringLiteral("rider"), 3);
        if (reportedDown)
            road->checker.setOnline(false);
        else
            road->checker.setReachable(true); // the request goes out and its connection drops
        const QString lookups = QStringLiteral("/api/staff/rider/lookups/routes");
        // Dashboard GETs now lose their connection, so the load started by onStart fails and opens
        // the error dialog.
        road->server().setFault(kDashboard, devserver::Fault{devserver::Fault::Drop, 0, {}, 0, -1});

        RiderDashboardController c;
        c.onStart();
        QTRY_COMPARE_WITH_TIMEOUT(win->resultTitle(), QStringLiteral("Error loading dashboard"), 20000);
        if (!dialogOpen) {
            QVERIFY(win->pressOk());
            QTRY_VERIFY_WITH_TIMEOUT(!c.isLoading(), 10000);
        }
        // A failed start leaves no dashboard data and has not fetched the routes lookup.
        QVERIFY(!c.dashboardData());
        QCOMPARE(road->server().requests(QStringLiteral("GET"), lookups).size(), 0);
        // The number of GETs the failure made is recorded rather than assumed to be one. The later
        // counts are compared against it.
        const qsizetype failed = road->server().requests(QStringLiteral("GET"), kDashboard).size();

        road->server().clearFaults();
        // Reporting online is what triggers the catch-up. It must add exactly one dashboard GET,
        // followed by one lookup fetch, and this holds even while the failure's dialog is still
        // open.
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(c.dashboardData().has_value() && !c.isLoading(), 20000);
        QCOMPARE(road->server().requests(QStringLiteral("GET"), kDashboard).size(), failed + 1);
        QTRY_COMPARE_WITH_TIMEOUT(road->server().requests(QStringLiteral("GET"), lookups).size(), 1, 20000);
        if (dialogOpen) {
            // The failure's dialog, closed now, changes nothing.
            QVERIFY(win->pressOk());
            QTest::qWait(200);
            QVERIFY(!c.isLoading());
        }
        // Once caught up, a later return of the server loads nothing again.
        road->checker.setOnline(false);
        road->checker.setOnline(true);
        QTest::qWait(200);
        QCOMPARE(road->server().requests(QStringLiteral("GET"), kDashboard).size(), failed + 1);
    }

    // --- Routes ---

    void myRoutesAsksPageOneOfTen()
    {
        RiderRoutesController c;
        c.onStart();
        QTRY_VERIFY_WITH_TIMEOUT(!c.isLoading() && !c.routes().isEmpty(), 20000);
        // The routes list asks for page 1 with a limit of 10. The fixture rider has 3 routes, and
        // "Ruiru East" comes first.
        QCOMPARE(road->server().requests(QStringLiteral("GET"), kMyRoutes).first().query.toString(), QStringLiteral("page=1&limit=10"));
        QCOMPARE(c.totalItems(), 3);
        QCOMPARE(c.routes().first().name, QStringLiteral("Ruiru East"));
    }

    void aPageNumberAsTextIsUnreadable()
    {
        // A pagination page given as the text "2" makes the whole routes reply unreadable. Its
        // dialog is titled "Error loading routes", and the list stays empty after OK.
        road->server().setFault(kMyRoutes, devserver::Fault{devserver::Fault::Status, 200,
                                                            reply(QJsonObject{{QStringLiteral("data"), QJsonArray()},
                                                                              {QStringLiteral("pagination"),
                                                                               QJsonObject{{QStringLiteral("page"), QStringLiteral("2")}}}}),
                                                            0, 1});
        RiderRoutesController c;
        c.onStart();
        QTRY_COMPARE_WITH_TIMEOUT(win->resultTitle(), QStringLiteral("Error loading routes"), 20000);
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(!c.isLoading(), 10000);
        QVERIFY(c.routes().isEmpty());
    }

    void theRoutePageIsAPlaceholder()
    {
        // The log is cleared first, so any my-routes GET seen after the 200 ms wait can only have
        // come from the route screen.
        road->server().clearLog();
        RiderRouteScreen page;
        page.show();
        QCOMPARE(page.title(), QStringLiteral("RIDER ROUTE"));
        QTest::qWait(200);
        QVERIFY(road->server().requests(QStringLiteral("GET"), kMyRoutes).isEmpty());
    }

    // --- Screen ---

    void theScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("1280") << 1280;
    }
    void theScreen()
    {
        QFETCH(int, width);
        // The user's name is replaced so the greeting has a known first name to check. setSession
        // keeps the current access token.
        User user = *road->auth->user();
        user.name = QStringLiteral("Davi Zadavez Zerizi");
        road->auth->setSession(user, road->auth->accessToken());
        // The next dashboard replies are held back 800 ms. This makes the skeleton visible right
        // after show, and the later range change can be seen while it is loading.
        road->server().setFault(kDashboard, devserver::Fault{devserver::Fault::None, 200, {}, 800, 2});
        win->window->resize(width, 800);
        auto *screen = new RiderDashboardScreen(win->window.get());
        screen->resize(width, 800);
        screen->show();
        auto view = [&] { return screen->findChild<RiderDashboardView *>(); };
        QVERIFY(view());
        // The view switches to the narrow layout below 600 px, so 400 is narrow and 1280 is not.
        QCOMPARE(view()->isNarrow(), width < 600);
        QVERIFY(view()->isShowingSkeleton()); // no reply yet
        QTRY_VERIFY_WITH_TIMEOUT(!view()->isShowingSkeleton(), 20000);
        // The greeting uses only the first name of the user.
        QCOMPARE(view()->findChild<TextLabel *>(QStringLiteral("greetingLabel"))->plainText(), QStringLiteral("Welcome back, Davi!"));
        // The page is filled once per reply: a loading change alone leaves its rows as they are.
        auto *controller = Registry::instance().find<RiderDashboardController>();
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isLoading(), 20000);
        // Guards one row of the activities list with a QPointer. If a loading change rebuilt the
        // rows, this widget would be deleted and the pointer would become null.
        const QPointer<QWidget> shown = view()->findChild<QWidget *>(QStringLiteral("recentActivitiesList"))->findChild<QWidget *>();
        QVERIFY(shown);
        emit controller->isLoadingChanged();
        // Runs pending deleteLater calls now, so a row scheduled for deletion would already be
        // gone at the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(shown);
        // A later load keeps the figures on screen.
        controller->updateActivitiesRange(QStringLiteral("7d"));
        QVERIFY(controller->isLoading());
        QVERIFY(!view()->isShowingSkeleton());
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isLoading(), 20000);
        delete screen;
    }

    void figuresAndFirstNames()
    {
        // figureText groups thousands, keeps at most two decimals and drops trailing zeros:
        // 1234.567 → "1,234.57", 3 → "3", 12.5 → "12.5".
        QCOMPARE(RiderDashboardView::figureText(1234.567), QStringLiteral("1,234.57"));
        QCOMPARE(RiderDashboardView::figureText(3), QStringLiteral("3"));
        QCOMPARE(RiderDashboardView::figureText(12.5), QStringLiteral("12.5"));
        User user;
        // firstName falls back to "Rider" when there is no user or the name is empty. A name with
        // a leading space gives an empty string, which fits taking the text before the first
        // space.
        QCOMPARE(RiderDashboardView::firstName(std::nullopt), QStringLiteral("Rider"));
        QCOMPARE(RiderDashboardView::firstName(user), QStringLiteral("Rider"));
        user.name = QStringLiteral(" Davi");
        QCOMPARE(RiderDashboardView::firstName(user), QString());
        // The labels of the last trend option and the last activities option are their range keys
        // in upper case, such as "90D" and "30D".
        QCOMPARE(RiderDashboardView::trendOptions(true, QStringLiteral("90d")).last().label, QStringLiteral("90D"));
        QCOMPARE(RiderDashboardView::activitiesOptions(true, QStringLiteral("30d")).last().label, QStringLiteral("30D"));
    }
};

ZEMBORA_TEST_MAIN(TestRiderDashboard)
#include "test_rider_dashboard.moc"
