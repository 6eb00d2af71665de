/*
 * Checks the manager dashboard at three levels: how DashboardResponse::fromJson reads or rejects a
 * reply, how ManagerDashboardController loads, reloads, drops stale replies and reports failures
 * against the development backend, and how ManagerDashboardScreen shows the figures. Each test
 * gets a new backend, a presenter that records the dialogs it is asked to show, a cleared registry
 * holding a signed-in AuthController, and a route scope; cleanup tears these down in reverse
 * order. A manual connectivity checker is installed for the whole test case, and tests switch its
 * state to drive reconnection. Replies are shaped by setting faults on the dashboard path, and
 * what the controller sent is read back from the server's request log.
 */
#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QJsonDocument>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include "controllers/auth_controller.h"
#include "controllers/manager/manager_dashboard_controller.h"
#include "dev_server.h"
#include "models/manager/dashboard_response.h"
#include "platform/connectivity_checker.h"
#include "platform/registry.h"
#include "recording_presenter.h"
#include "screens/manager/dashboard/manager_dashboard_screen.h"
#include "task_outcome.h"
#include "test_support.h"
#include "utils/app_error.h"
#include "widgets/animated_counter.h"
#include "widgets/dashboard/grouped_bar_chart.h"
#include "widgets/dashboard/range_pill.h"
#include "widgets/dashboard/trend_line_chart.h"
#include "widgets/text_label.h"

using namespace zembora;
using zembora::test::findNamed;
using zembora::test::start;

namespace {

// The one endpoint every controller load requests; the faults and request counts below refer to
// it.
const QString kPath = QStringLiteral("/api/staff/manager/dashboard");

// Single quotes become double quotes, so JSON can be written in C++ strings without escapes; no
// value may hold an apostrophe. Invalid JSON gives an empty object.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}

// The same quote swap, kept as raw bytes to serve as a reply body.
QByteArray body(const char *json)
{
    return QByteArray(json).replace('\'', '"');
}

// Records whether the controller was still loading when a refresh completed.
QCoro::Task<> refreshAndRecord(QPointer<ManagerDashboardController> controller, std::shared_ptr<int> loadingAtEnd)
{
    // The task is named before it is awaited, so the refresh has already begun when this coroutine
    // first suspends.
    QCoro::Task<> refresh = controller->refreshDashboard();
    co_await std::move(refresh);
    *loadingAtEnd = controller && controller->isLoading() ? 1 : 0;
}

} // namespace

// Each test builds its own controller or screen on a fresh backend; no controller outlives a test
// because cleanup clears the registry.
class TestManagerDashboard : public QObject {
    Q_OBJECT

    ManualConnectivityChecker m_online{true};
    // Rebuilt in every init, so request logs and faults never carry over between tests.
    std::unique_ptr<test::DevBackend> m_backend;
    // Counts and closes the dialogs the controller asks for; the tests use closeAll() to finish
    // loads that wait on a dialog.
    std::unique_ptr<test::RecordingPresenter> m_presenter;
    // Created after sign-in in init and destroyed in cleanup before the registry is cleared.
    std::unique_ptr<RouteScope> m_scope;
    // Owns the screen through Qt's parent ownership; reset first in cleanup.
    std::unique_ptr<QWidget> m_window;
    // Owned by the registry; put() returns the stored pointer.
    AuthController *m_auth = nullptr;

    devserver::DevServer &server() { return m_backend->server(); }
    QList<devserver::Request> dashboardRequests() { return server().requests(QStringLiteral("GET"), kPath); }
    // The query of the latest dashboard request, e.g.
    // "collection_range=this_year&…&activities_range=today".
    QString lastQuery() { return dashboardRequests().last().query.query(); }

    // Sets the session with an optional user and a token minted by the test server. With withUser
    // false the session has a token but no user; with a null name the user has no name.
    void signIn(std::optional<QString> name, bool withUser = true)
    {
        std::optional<User> user;
        if (withUser) {
            user = User();
            user->id = 1;
            user->name = name;
            user->userType = QStringLiteral("manager");
        }
        // The token claims a manager with id 1, expiring one hour from now, so it stays valid
        // through any test.
        const QJsonObject claims{{"sub", 1}, {"user_type", "manager"},
                                 {"exp", QDateTime::currentSecsSinceEpoch() + 3600}};
        m_auth->setSession(user, QString::fromLatin1(server().makeToken(claims)));
    }

    // Registers a factory and fetches the controller through the registry; the tests that only
    // wait after this call show that creating the controller starts its first load.
    ManagerDashboardController *startController()
    {
        Registry &r = Registry::instance();
        r.lazyPut<ManagerDashboardController>([] { return std::make_unique<ManagerDashboardController>(); });
        return r.find<ManagerDashboardController>();
    }

    // The wait is inside a lambda because the QTRY macros end the enclosing function with a plain
    // return on failure, which a function returning a pointer cannot do.
    ManagerDashboardController *loadedController()
    {
        ManagerDashboardController *c = startController();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(c->dashboard().has_value() && !c->isLoading(), 20000); }();
        return c;
    }

    // The screen is given the window's full size because it is a plain child with no layout.
    ManagerDashboardScreen *openScreen(int width)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(width, 900);
        auto *screen = new ManagerDashboardScreen(m_window.get());
        screen->resize(m_window->size());
        m_window->show();
        return screen;
    }

    // Resizes window and screen together, for the same reason as in openScreen.
    void resizeWindow(ManagerDashboardScreen *screen, int width)
    {
        m_window->resize(width, 900);
        screen->resize(m_window->size());
    }

private slots:
    // Installed once for the whole case; each test changes its state rather than replacing it.
    void initTestCase() { ConnectivityChecker::setInstance(&m_online); }
    // Removed at the end so no later code keeps a pointer to this fixture's checker.
    void cleanupTestCase() { ConnectivityChecker::setInstance(nullptr); }

    // The registry is cleared before the auth controller goes in, so each test starts with only
    // the signed-in session.
    void init()
    {
        m_backend = std::make_unique<test::DevBackend>();
        m_presenter = std::make_unique<test::RecordingPresenter>();
        Registry::instance().clear();
        m_auth = Registry::instance().put(std::make_unique<AuthController>());
        signIn(QStringLiteral("Grace Wanjiru"));
        m_scope = std::make_unique<RouteScope>();
    }

    // Torn down in reverse: the screen first, then the route scope, then the controllers in the
    // registry, then the presenter and backend they may still use.
    void cleanup()
    {
        m_window.reset();
        m_scope.reset();
        Registry::instance().clear();
        m_presenter.reset();
        m_backend.reset();
    }

    // --- reply records -------------------------------------------------------------------------------

    void emptyDataGivesZeros()
    {
        // An empty object parses to a default record, with zero counts and empty lists.
        const DashboardResponse r = DashboardResponse::fromJson(QJsonObject());
        QCOMPARE(r, DashboardResponse());
        QCOMPARE(r.summary.totalFarmers, 0);
        QVERIFY(r.collectionTrend.data.isEmpty() && r.financeUpdates.deductions.isEmpty() && r.topFarmers.isEmpty());
    }

    // Numbers are read from numbers or numeric text; a whole-number field cuts 42.9 down to 42;
    // anything that is not a number reads as 0.
    void numbersAreReadLeniently_data()
    {
        QTest::addColumn<QJsonObject>("summary");
        QTest::addColumn<qint64>("farmers");
        QTest::addColumn<double>("litres");
        QTest::newRow("text holding 42") << parse("{'total_farmers':'42'}") << qint64(42) << 0.0;
        QTest::newRow("42.9 cut to 42") << parse("{'total_farmers':42.9}") << qint64(42) << 0.0;
        QTest::newRow("text holding 1520.5") << parse("{'total_collected_month':'1520.5'}") << qint64(0) << 1520.5;
        // Neither the text "many" nor the boolean true is numeric, so both fields read as 0.
        QTest::newRow("neither gives 0") << parse("{'total_farmers':'many','total_collected_month':true}") << qint64(0) << 0.0;
    }
    void numbersAreReadLeniently()
    {
        QFETCH(QJsonObject, summary);
        QFETCH(qint64, farmers);
        QFETCH(double, litres);
        const DashboardResponse r = DashboardResponse::fromJson({{"summary", summary}});
        QCOMPARE(r.summary.totalFarmers, farmers);
        QCOMPARE(r.summary.totalCollectedMonth, litres);
    }

    // A field of the wrong JSON kind is not read leniently like the numbers: the whole record
    // fails with a TypeError.
    void wrongKindsFailTheRecord_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::newRow("text field holding a number") << parse("{'top_farmers':[{'first_name':5}]}");
        QTest::newRow("object for a list") << parse("{'top_farmers':{}}");
        QTest::newRow("list for an object") << parse("{'summary':[]}");
        QTest::newRow("element not an object") << parse("{'recent_activities':[1]}");
        QTest::newRow("trend label a number") << parse("{'collection_trend':{'data':[{'label':3,'amount':1}]}}");
    }
    void wrongKindsFailTheRecord()
    {
        QFETCH(QJsonObject, data);
        QVERIFY_THROWS_EXCEPTION(TypeError, DashboardResponse::fromJson(data));
    }

    // --- controller ----------------------------------------------------------------------------------

    void firstLoadSendsAllFourRanges()
    {
        // The first load sends all four ranges with their defaults: collections and finance
        // this_year, top farmers month, activities today.
        ManagerDashboardController *c = loadedController();
        QCOMPARE(dashboardRequests().size(), 1);
        QCOMPARE(lastQuery(), QStringLiteral("collection_range=this_year&finance_range=this_year&top_farmers_range=month"
                                             "&activities_range=today"));
        // 24 farmers is the development backend's sample figure.
        QCOMPARE(c->summary()->totalFarmers, 24);
        QVERIFY(!c->collectionTrend()->data.isEmpty());
        QVERIFY(!c->topFarmers().isEmpty());
    }

    void onlyAChangedRangeReloadsEverything()
    {
        ManagerDashboardController *c = loadedController();
        // Asking for the range already set finishes without a request.
        auto same = start(c->updateCollectionRange(QStringLiteral("this_year")));
        QTRY_VERIFY(same->done);
        QCOMPARE(dashboardRequests().size(), 1);

        // Changing one range sends one request carrying all four ranges, with only the activities
        // range changed.
        auto changed = start(c->updateActivitiesRange(QStringLiteral("30d")));
        QTRY_VERIFY_WITH_TIMEOUT(changed->done, 20000);
        QCOMPARE(dashboardRequests().size(), 2);
        QCOMPARE(lastQuery(), QStringLiteral("collection_range=this_year&finance_range=this_year&top_farmers_range=month"
                                             "&activities_range=30d"));
    }

    // Each row pairs a failing reply with the message the error dialog shows: an unreadable field,
    // a reply with no data object, and a 500 whose message is passed through.
    void failedReloadKeepsTheFigures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("text field holding a number") << 200 << body("{'data':{'top_farmers':[{'first_name':5}]}}")
                                                     << "The server's answer could not be read.";
        QTest::newRow("no data object") << 200 << body("{'success':true}") << "Server returned an unexpected response format.";
        QTest::newRow("server error") << 500 << body("{'message':'Database unavailable'}") << "Database unavailable";
    }
    void failedReloadKeepsTheFigures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        ManagerDashboardController *c = loadedController();
        const DashboardResponse before = *c->dashboard();
        // The dashboard path answers with the row's status and body.
        server().setFault(kPath, {devserver::Fault::Status, status, reply, 0, 1});

        auto reload = start(c->loadDashboard());
        // The error dialog has been shown once.
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 1, 20000);
        QCOMPARE(m_presenter->shown.last().title, QStringLiteral("Error"));
        QCOMPARE(m_presenter->lastMessage(), message);
        // The busy flag stays set while the dialog is open.
        QVERIFY(c->isLoading());
        // The load task itself does not finish until the dialog is closed.
        QVERIFY(!reload->done);
        // The figures from the earlier load are kept unchanged while the dialog is open.
        QCOMPARE(*c->dashboard(), before);
        // Closing the dialog lets the load end; the figures are still the earlier ones.
        m_presenter->closeAll();
        QTRY_VERIFY(reload->done);
        QVERIFY(!c->isLoading());
        QCOMPARE(*c->dashboard(), before);
    }

    // A start while the server cannot be reached: the checker's next report that it is reachable loads the
    // dashboard again, also while the failure's dialog is open; a later return of the server loads nothing.
    void failedStartLoadsAgainWhenTheServerIsReachable_data()
    {
        QTest::addColumn<bool>("dialogOpen");
        QTest::newRow("dialog closed") << false;
        QTest::newRow("dialog open") << true;
    }
    void failedStartLoadsAgainWhenTheServerIsReachable()
    {
        QFETCH(bool, dialogOpen);
        // The checker has not reported online yet, so the later setOnline(true) is a change of
        // state.
        m_online.setOnline(false);
        m_online.setReachable(true); // not reported yet: the request goes out and its connection drops
        // Every request on the dashboard path has its connection dropped until the faults are
        // cleared.
        server().setFault(kPath, {devserver::Fault::Drop, 0, {}, 0, -1});
        ManagerDashboardController *c = startController();
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 1, 20000);
        // In the closed case the load ends before reconnection; in the open case it is still
        // waiting on the dialog when the checker reports online.
        if (!dialogOpen) {
            m_presenter->closeAll();
            QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading(), 10000);
        }
        // Only the one failed request has been sent, and no record exists yet.
        QCOMPARE(dashboardRequests().size(), 1);
        QVERIFY(!c->dashboard());

        server().clearFaults();
        // The report of being online starts a second load, in both cases.
        m_online.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(c->dashboard().has_value() && !c->isLoading(), 20000);
        QCOMPARE(dashboardRequests().size(), 2);
        m_presenter->closeAll();
        // A second off-and-on after a successful load starts nothing: the reload is tied to the
        // failed start.
        m_online.setOnline(false);
        m_online.setOnline(true);
        // A fixed wait, since the check is that nothing happens.
        QTest::qWait(200);
        QVERIFY(!c->isLoading());
        QCOMPARE(dashboardRequests().size(), 2);
        QCOMPARE(m_presenter->count(QStringLiteral("error")), 1);
    }

    void sessionExpiredShowsNoDialog()
    {
        // Every reply is a 500 whose message contains the session-expired words in capitals; it
        // still gets no dialog.
        server().setFault(kPath, {devserver::Fault::Status, 500, body("{'message':'Your SESSION EXPIRED'}"), 0, -1});
        ManagerDashboardController *c = startController();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading(), 20000);
        QCOMPARE(m_presenter->shown.size(), 0);
        // No record is made from the failure.
        QVERIFY(!c->dashboard().has_value());
    }

    // A reply that belongs to an older load than the latest is dropped: no record, no dialog, and the busy
    // flag belongs to the latest load.
    void supersededLoadIsDropped_data()
    {
        // The older reply is either a success or a 500; in both cases it must leave no trace.
        QTest::addColumn<int>("kind");
        QTest::newRow("stale success") << int(devserver::Fault::None);
        QTest::newRow("stale failure") << int(devserver::Fault::Status);
    }
    void supersededLoadIsDropped()
    {
        QFETCH(int, kind);
        ManagerDashboardController *c = loadedController();
        // Only the next reply, the older load's, is held back and given the row's kind.
        server().setFault(kPath, {devserver::Fault::Kind(kind), 500, body("{'message':'boom'}"), 1500, 1});
        auto older = start(c->loadDashboard());
        // Waits until the older request has reached the server, so it is really in flight when the
        // latest load starts.
        QTRY_COMPARE_WITH_TIMEOUT(dashboardRequests().size(), 2, 20000);
        // A changed finance range starts the latest load.
        auto latest = start(c->updateFinanceRange(QStringLiteral("weekly")));
        QTRY_VERIFY_WITH_TIMEOUT(latest->done, 20000);
        QVERIFY(!older->done);
        // The weekly finance series starts six days before today, e.g. on the 10th the first label
        // is the 4th of that month.
        const QString weekStart = QDate::currentDate().addDays(-6).toString(Qt::ISODate);
        // The latest load has ended and set the weekly figures; the older load is still pending.
        QVERIFY(!c->isLoading());
        QCOMPARE(c->financeUpdates()->deductions.first().label, weekStart);

        // When the older reply finally arrives, it leaves the weekly figures and the busy flag
        // untouched and shows no dialog.
        QTRY_VERIFY_WITH_TIMEOUT(older->done, 20000);
        QVERIFY(!c->isLoading());
        QCOMPARE(c->financeUpdates()->deductions.first().label, weekStart);
        QCOMPARE(m_presenter->shown.size(), 0);
    }

    void refreshWaitsForTheLatestLoad()
    {
        ManagerDashboardController *c = loadedController();
        // The next two replies succeed but are held back, so the refresh's load and the range
        // change overlap.
        server().setFault(kPath, {devserver::Fault::None, 0, {}, 1000, 2});
        auto loadingAtEnd = std::make_shared<int>(-1);
        // Started without being kept; the QPointer and the shared int let it record safely after
        // this line.
        refreshAndRecord(c, loadingAtEnd);
        QTRY_COMPARE_WITH_TIMEOUT(dashboardRequests().size(), 2, 20000);
        // A new load is started while the refresh's load is still in flight.
        c->updateActivitiesRange(QStringLiteral("7d"));
        // 0 means the refresh ended only after the latest load was done, not when its own reply
        // arrived; -1 would mean it never ended.
        QTRY_COMPARE_WITH_TIMEOUT(*loadingAtEnd, 0, 20000);
        // Three requests in all: the first load, the refresh and the range change.
        QCOMPARE(dashboardRequests().size(), 3);
        QCOMPARE(c->activitiesRange(), QStringLiteral("7d"));
    }

    // --- screen --------------------------------------------------------------------------------------

    void showsTheSampleData()
    {
        // The first reply is held back so the skeleton can be seen before it ends.
        server().setFault(kPath, {devserver::Fault::None, 0, {}, 600, 1});
        ManagerDashboardScreen *screen = openScreen(1280);
        // The skeleton is shown as soon as the screen opens, while the first load runs.
        QVERIFY(screen->isShowingSkeleton());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isShowingSkeleton(), 20000);
        // The pills show the default ranges in words.
        QCOMPARE(findNamed<RangePill>(screen, QStringLiteral("collectionRangePill"))->label(), QStringLiteral("This Year"));
        QCOMPARE(findNamed<RangePill>(screen, QStringLiteral("financeRangePill"))->label(), QStringLiteral("This Year"));
        QCOMPARE(findNamed<RangePill>(screen, QStringLiteral("activitiesRangePill"))->label(), QStringLiteral("Today"));
        // The counter's target is checked, not its text, which may still be counting up.
        QCOMPARE(findNamed<AnimatedCounter>(screen, QStringLiteral("statTotalFarmersValue"))->target(), 24);
        auto *trend = findNamed<TrendLineChart>(screen, QStringLiteral("collectionsTrendChart"));
        QVERIFY(trend->isVisibleTo(screen));
        // The this_year trend has one point per month so far, e.g. 3 points in March.
        QCOMPARE(trend->points().size(), QDate::currentDate().month());
        // The top-farmers list holds 5 rows.
        QCOMPARE(findNamed<QWidget>(screen, QStringLiteral("topFarmersList"))
                     ->findChildren<QWidget *>(QStringLiteral("topFarmerRow")).size(),
                 5);
    }

    // The page is filled when the reply comes, and the end of its load leaves it as it is.
    void filledOncePerReply()
    {
        ManagerDashboardScreen *screen = openScreen(1280);
        QPointer<QWidget> row;
        // Owns the connection below, so it ends with this test.
        QObject watch; // the connection ends with this test, not with the screen
        // Captures the first top-farmer row as the reply fills the page.
        connect(screen->controller(), &ManagerDashboardController::dashboardChanged, &watch, [&] {
            row = findNamed<QWidget>(screen, QStringLiteral("topFarmersList"))->findChild<QWidget *>(QStringLiteral("topFarmerRow"));
        });
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isShowingSkeleton() && !screen->controller()->isLoading(), 20000);
        // Runs pending deleteLater calls, so a row dropped at the end of the load would be deleted
        // and the QPointer cleared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The captured row still exists after the load has ended.
        QVERIFY(row);
        // The first row is still the same widget, so the end of the load did not rebuild the list.
        QCOMPARE(findNamed<QWidget>(screen, QStringLiteral("topFarmersList"))->findChild<QWidget *>(QStringLiteral("topFarmerRow")), row.data());
    }

    void greetingTakesTheFirstWord_data()
    {
        QTest::addColumn<bool>("withUser");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("greeting");
        // Only the first word of a three-word name is used.
        QTest::newRow("three names") << true << "Davi Zadavez Zerizi" << "Welcome back, Davi!";
        // No name, and no user at all, both fall back to "Manager".
        QTest::newRow("no name") << true << QString() << "Welcome back, Manager!";
        QTest::newRow("no user") << false << QString() << "Welcome back, Manager!";
    }
    void greetingTakesTheFirstWord()
    {
        QFETCH(bool, withUser);
        QFETCH(QString, name);
        QFETCH(QString, greeting);
        // A null name in the row becomes no name, not an empty one.
        signIn(name.isNull() ? std::nullopt : std::optional<QString>(name), withUser);
        ManagerDashboardScreen *screen = openScreen(1280);
        QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("greetingLabel"))->plainText(), greeting);
        // The greeting follows the signed-in user.
        signIn(QStringLiteral("Achieng Otieno"));
        // Read right after signIn with no wait, so the label must update synchronously.
        QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("greetingLabel"))->plainText(),
                 QStringLiteral("Welcome back, Achieng!"));
    }

    void barGroupsFollowTheLongerSeries()
    {
        // A 200 reply with a fixed body: 3 deductions against 5 loans and no collection trend.
        server().setFault(kPath, {devserver::Fault::Status, 200,
                                  body("{'data':{'finance_updates':{"
                                       "'deductions':[{'label':'a','amount':10},{'label':'b','amount':250000},{'label':'c','amount':30}],"
                                       "'loans':[{'label':'a','amount':1},{'label':'b','amount':2},{'label':'c','amount':3},"
                                       "{'label':'d','amount':4},{'label':'e','amount':5}]}}}"),
                                  0, -1});
        ManagerDashboardScreen *screen = openScreen(1280);
        auto *chart = findNamed<GroupedBarChart>(screen, QStringLiteral("deductionsLoansChart"));
        // The group count follows the longer series: 5 from the loans.
        QTRY_COMPARE_WITH_TIMEOUT(chart->groupCount(), 5, 20000);
        QCOMPARE(chart->series()->count(), 2);
        QCOMPARE(chart->series()->barSets()[0]->count(), 5);
        // The shorter deductions series is padded with 0 for the groups it lacks.
        QCOMPARE(chart->series()->barSets()[0]->at(3), 0.0);
        QCOMPARE(chart->series()->barSets()[0]->at(4), 0.0);
        QCOMPARE(chart->series()->barSets()[1]->at(4), 5.0);
        // 250,000 does not fit under 100,000: the axis grows to the next multiple, the bar is whole.
        QCOMPARE(chart->axisTop(), 300000.0);
        // The reply has no collection trend, so the trend's empty state is shown instead.
        QVERIFY(findNamed<QWidget>(screen, QStringLiteral("collectionsTrendEmpty"))->isVisibleTo(screen));
    }

    // Figures beyond what a whole number holds keep their sign (held at the limit) on the cards and in the
    // lists, and the chart axes write them in the compact form, never as a long row of digits.
    void hugeFiguresKeepTheirSign_data()
    {
        // Written into the reply as it stands, so the quoted row arrives as a JSON string and the
        // others as JSON numbers.
        QTest::addColumn<QByteArray>("amount"); // as the reply writes it
        QTest::addColumn<qint64>("figure");
        // Above the limit a figure is held at 9000000000000000000 with its sign: 1e30 gives that,
        // and -1e30 gives its negative.
        QTest::newRow("1e30") << QByteArray("1e30") << qint64(9000000000000000000);
        QTest::newRow("-1e30") << QByteArray("-1e30") << qint64(-9000000000000000000);
        QTest::newRow("just past 64 bits") << QByteArray("9.3e18") << qint64(9000000000000000000);
        // A string whose number is out of range for a double reads as 0, not as a held value.
        QTest::newRow("a text beyond any number") << QByteArray("'1e400'") << qint64(0);
    }
    void hugeFiguresKeepTheirSign()
    {
        QFETCH(QByteArray, amount);
        QFETCH(qint64, figure);
        QByteArray reply("{'data':{'summary':{'total_farmers':3,'total_collected_month':@,'total_deductions_month':@,"
                         "'total_staff':2},'collection_trend':{'data':[{'label':'2025-01-01','amount':@},"
                         "{'label':'2025-01-02','amount':5},{'label':'2025-01-03','amount':@}]},"
                         "'finance_updates':{'deductions':[{'label':'a','amount':@}],'loans':[{'label':'a','amount':7}]},"
                         "'top_farmers':[{'id':1,'first_name':'Ann','last_name':'Big','farmer_number':'F1','total_litres':@}]}}");
        // Each @ slot takes the row's amount, then quotes are swapped, so the same figure lands in
        // the cards, the trend, the bars and the farmer's litres.
        reply.replace('@', amount).replace('\'', '"');
        server().setFault(kPath, {devserver::Fault::Status, 200, reply, 0, -1});
        ManagerDashboardScreen *screen = openScreen(1280);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isShowingSkeleton() && !screen->controller()->isLoading(), 20000);
        QCOMPARE(findNamed<AnimatedCounter>(screen, QStringLiteral("statCollectionsValue"))->target(), figure);
        QCOMPARE(findNamed<AnimatedCounter>(screen, QStringLiteral("statDeductionsValue"))->target(), figure);
        // The farmer's litres use the counter's formatting with an "L" appended.
        QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("topFarmerLitres"))->plainText(),
                 AnimatedCounter::formatNumber(figure) + QStringLiteral("L"));
        // Seven or more digits in a row count as a long row of digits.
        const QRegularExpression digits(QStringLiteral("[0-9]{7,}"));
        QStringList labels = findNamed<TrendLineChart>(screen, QStringLiteral("collectionsTrendChart"))->valueLabels();
        labels += findNamed<GroupedBarChart>(screen, QStringLiteral("deductionsLoansChart"))->valueLabels();
        // At least one axis label exists, so the loop below checks something.
        QVERIFY(!labels.isEmpty());
        for (const QString &label : labels)
            QVERIFY2(!label.contains(digits), qPrintable(label));
    }

    void resizeSwitchesLayoutWithoutReloading()
    {
        ManagerDashboardScreen *screen = openScreen(1280);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isShowingSkeleton(), 20000);
        // At 1280 the sections sit side by side; at 400 they stack, and at 1300 they are side by
        // side again.
        QVERIFY(screen->isSideBySide());
        resizeWindow(screen, 400);
        QTRY_VERIFY(!screen->isSideBySide());
        // The stats strip exists in the stacked layout.
        QVERIFY(findNamed<QWidget>(screen, QStringLiteral("dashboardStatsStrip")));
        resizeWindow(screen, 1300);
        QTRY_VERIFY(screen->isSideBySide());
        // The layout switches cost no request: one request and one load started in all.
        QCOMPARE(dashboardRequests().size(), 1);
        QCOMPARE(screen->controller()->loadsStarted(), quint64(1));
    }

    // A failure the session logic handles shows no dialog, and still no figure of 0 or "No Data".
    void failedFirstLoadShowsTheFailedState()
    {
        // Every reply is a 500 with the session-expired message.
        server().setFault(kPath, {devserver::Fault::Status, 500, body("{'message':'Session expired'}"), 0, -1});
        ManagerDashboardScreen *screen = openScreen(400);
        QTRY_VERIFY_WITH_TIMEOUT(screen->isShowingFailure() && !screen->controller()->isLoading(), 20000);
        QCOMPARE(m_presenter->shown.size(), 0);
        // The failed state shows the server's message as its text.
        QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("failedText"))->plainText(), QStringLiteral("Session expired"));
        QVERIFY(findNamed<QWidget>(screen, QStringLiteral("retryButton"))->isVisibleTo(screen));
        // Neither figures nor the trend's "No Data" state are shown under the failure.
        QVERIFY(!findNamed<QWidget>(screen, QStringLiteral("statCollectionsValue"))->isVisibleTo(screen));
        QVERIFY(!findNamed<QWidget>(screen, QStringLiteral("collectionsTrendEmpty"))->isVisibleTo(screen));
    }

    void rangeMenuReloadsOnlyOnChange()
    {
        ManagerDashboardScreen *screen = openScreen(1280);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isShowingSkeleton(), 20000);
        auto *pill = findNamed<RangePill>(screen, QStringLiteral("activitiesRangePill"));
        // A click on the pill opens its menu; the retry waits for the menu to exist and show.
        QTest::mouseClick(pill, Qt::LeftButton);
        QTRY_VERIFY(pill->menu() && pill->menu()->isVisible());
        const QStringList labels = [&] {
            QStringList out;
            for (QAction *a : pill->menu()->actions())
                out.append(a->text());
            return out;
        }();
        QCOMPARE(labels, QStringList({"Today", "Last 7 Days", "Last 30 Days"}));
        // Choosing a different range starts a second request ending with the new activities range.
        pill->menu()->findChild<QAction *>(QStringLiteral("range_30d"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(dashboardRequests().size(), 2, 20000);
        QVERIFY(lastQuery().endsWith(QStringLiteral("activities_range=30d")));
        // The pill's label follows the new range.
        QTRY_COMPARE(pill->label(), QStringLiteral("Last 30 Days"));

        pill->openMenu();
        // Choosing the range already set starts no request.
        pill->menu()->findChild<QAction *>(QStringLiteral("range_30d"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller()->isLoading(), 20000);
        QCOMPARE(dashboardRequests().size(), 2);
    }
};

ZEMBORA_TEST_MAIN(TestManagerDashboard)
#include "test_manager_dashboard.moc"
