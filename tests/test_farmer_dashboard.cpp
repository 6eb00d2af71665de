/*
 * Checks the farmer dashboard controller, its chart helpers and its screen against the development
 * backend. Each test gets a fresh backend, recording presenter and registry holding a signed-in
 * AuthController, and cleanup tears them down with the window first so the screen is gone before
 * the registry drops its controller. Tests shape replies to the dashboard path with server faults:
 * a status, a body, a delay in milliseconds and how many answers it covers. The controller is made
 * lazily through the registry, and making it sends its first load, so tests wait on that load
 * before acting.
 */
#include <QJsonDocument>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

#include "controllers/auth_controller.h"
#include "controllers/farmer/farmer_dashboard_controller.h"
#include "dev_server.h"
#include "models/farmer/farmer_dashboard_response.h"
#include "platform/connectivity_checker.h"
#include "platform/registry.h"
#include "recording_presenter.h"
#include "screens/farmer/farmer_dashboard_screen.h"
#include "task_outcome.h"
#include "test_support.h"
#include "utils/app_error.h"
#include "widgets/animated_counter.h"
#include "widgets/dashboard/chart_helpers.h"
#include "widgets/dashboard/grouped_bar_chart.h"
#include "widgets/dashboard/trend_line_chart.h"
#include "widgets/text_label.h"

using namespace zembora;
using zembora::test::findNamed;
using zembora::test::start;

namespace {

// The only endpoint the dashboard loads from; requests() counts GETs to it alone, so other traffic
// never changes the counts the tests compare.
const QString kPath = QStringLiteral("/api/farmer/dashboard");

QByteArray body(const char *json)
{
    // Lets reply JSON be written with single quotes inside C++ literals: "{'message':''}" becomes
    // {"message":""}. Any apostrophe in a text would be turned too.
    return QByteArray(json).replace('\'', '"');
}

// Points labelled "0" to "n-1" with values 1 to n, so series(5) ends with a point worth 5.0.
QList<DataPoint> series(int n)
{
    QList<DataPoint> out;
    for (int i = 0; i < n; ++i)
        out.append({QString::number(i), double(i + 1)});
    return out;
}

} // namespace

class TestFarmerDashboard : public QObject {
    Q_OBJECT

    ManualConnectivityChecker m_online{true};
    // Rebuilt in init, so request counts and faults start empty in every test.
    std::unique_ptr<test::DevBackend> m_backend;
    std::unique_ptr<test::RecordingPresenter> m_presenter;
    std::unique_ptr<RouteScope> m_scope;
    std::unique_ptr<QWidget> m_window;
    // Owned by the registry; only valid until Registry::clear in cleanup.
    AuthController *m_auth = nullptr;

    devserver::DevServer &server() { return m_backend->server(); }
    QList<devserver::Request> requests() { return server().requests(QStringLiteral("GET"), kPath); }

    // Signs in as the sample farmer (account 4, farmer 1).
    void signIn(std::optional<QString> name)
    {
        User user;
        user.id = 4;
        // Optional so failedFirstLoadShowsTheFailedState can sign in with no name at all.
        user.name = name;
        user.userType = QStringLiteral("farmer");
        // The token expires an hour ahead, so it stays valid through any test's timeouts.
        const QJsonObject claims{{"sub", 4}, {"user_type", "farmer"}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}};
        m_auth->setSession(user, QString::fromLatin1(server().makeToken(claims)));
    }

    FarmerDashboardController *startController()
    {
        Registry &r = Registry::instance();
        r.lazyPut<FarmerDashboardController>([] { return std::make_unique<FarmerDashboardController>(); });
        // find builds the controller on its first call, and building it sends the first load;
        // failureMessages relies on this to get an error with no other call.
        return r.find<FarmerDashboardController>();
    }

    FarmerDashboardController *loadedController()
    {
        FarmerDashboardController *c = startController();
        // The QTRY macros return on failure, which needs a void function, so the wait sits in a
        // lambda; a failure is still recorded but c is returned anyway.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(c->dashboardData().has_value() && !c->isLoading(), 20000); }();
        return c;
    }

    // Height is fixed and width alone chooses the layout, which chartsSideBySideFrom1025 probes at
    // 1024 and 1025.
    FarmerDashboardScreen *openScreen(int width)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(width, 900);
        // Owned by the window, so resetting m_window in cleanup destroys the screen too.
        auto *screen = new FarmerDashboardScreen(m_window.get());
        screen->resize(m_window->size());
        m_window->show();
        return screen;
    }

private slots:
    // One checker, always online, serves every test; init and cleanup leave it in place.
    void initTestCase() { ConnectivityChecker::setInstance(&m_online); }
    void cleanupTestCase() { ConnectivityChecker::setInstance(nullptr); }

    void init()
    {
        m_backend = std::make_unique<test::DevBackend>();
        m_presenter = std::make_unique<test::RecordingPresenter>();
        Registry::instance().clear();
        // Put before signIn, which calls setSession on it.
        m_auth = Registry::instance().put(std::make_unique<AuthController>());
        signIn(QStringLiteral("Wanjiru Kamau"));
        m_scope = std::make_unique<RouteScope>();
    }

    void cleanup()
    {
        // Window before registry: the screen must not outlive the controller it shows.
        m_window.reset();
        m_scope.reset();
        Registry::instance().clear();
        m_presenter.reset();
        m_backend.reset();
    }

    // --- reply and controller ------------------------------------------------------------------------

    void numbersAreLenientTextsStrict_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("fails");
        // Number fields are lenient: numeric text parses, while a boolean or a missing amount
        // becomes 0 instead of failing.
        QTest::newRow("numeric text") << body("{'data':{'collection_trend':{'data':[{'label':'a','amount':'1250.5'}]}}}") << 1250.5 << false;
        QTest::newRow("boolean") << body("{'data':{'collection_trend':{'data':[{'label':'a','amount':true}]}}}") << 0.0 << false;
        QTest::newRow("missing") << body("{'data':{'collection_trend':{'data':[{'label':'a'}]}}}") << 0.0 << false;
        // Text fields are strict: a numeric label, or data that is not an object, fails the whole
        // reply.
        QTest::newRow("label a number") << body("{'data':{'collection_trend':{'data':[{'label':3,'amount':1}]}}}") << 0.0 << true;
        QTest::newRow("no data object") << body("{'data':[]}") << 0.0 << true;
    }
    void numbersAreLenientTextsStrict()
    {
        QFETCH(QByteArray, reply);
        QFETCH(double, amount);
        QFETCH(bool, fails);
        FarmerDashboardController *c = loadedController();
        // A copy, so the old reply can be compared after a failed load.
        const FarmerDashboardResponse before = *c->dashboardData();
        // Only the next answer carries this reply; later loads get the backend's own data again.
        server().setFault(kPath, {devserver::Fault::Status, 200, reply, 0, 1});
        auto load = start(c->loadDashboard());
        if (fails) {
            QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 1, 20000);
            m_presenter->closeAll();
            // The load finishes only once the error dialog is closed.
            QTRY_VERIFY(load->done);
            QCOMPARE(*c->dashboardData(), before); // the old reply stays
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(load->done, 20000);
            QCOMPARE(c->collectionTrend()->data.first().amount, amount);
            // No row's reply has a summary, so the absent figure reads as 0.
            QCOMPARE(c->summary()->expectedPaymentMonth, 0.0); // absent: 0
            QVERIFY(c->recentActivities().isEmpty());
        }
        QVERIFY(!c->isLoading());
    }

    void queryCarriesTheThreePeriods()
    {
        FarmerDashboardController *c = loadedController();
        QCOMPARE(requests().size(), 1);
        // The three ranges default to this_year, this_year and today.
        QCOMPARE(requests().last().query.query(),
                 QStringLiteral("collection_range=this_year&finance_range=this_year&activities_range=today"));
        // Picking the range already in use sends nothing and finishes at once, hence QVERIFY
        // without a wait.
        auto same = start(c->updateFinanceRange(QStringLiteral("this_year")));
        QVERIFY(same->done);
        QCOMPARE(requests().size(), 1);
        auto changed = start(c->updateActivitiesRange(QStringLiteral("7d")));
        QTRY_VERIFY_WITH_TIMEOUT(changed->done, 20000);
        QCOMPARE(requests().size(), 2);
        QCOMPARE(requests().last().query.query(),
                 QStringLiteral("collection_range=this_year&finance_range=this_year&activities_range=7d"));
        QVERIFY(c->dashboardData().has_value());
    }

    void theNewestPeriodWins()
    {
        FarmerDashboardController *c = loadedController();
        QSignalSpy busy(c, &FarmerDashboardController::isLoadingChanged);
        // The first change's reply is late and fails; the second's arrives first.
        server().setFault(kPath, {devserver::Fault::Status, 500, body("{'message':'boom'}"), 1500, 1});
        auto first = start(c->updateCollectionRange(QStringLiteral("weekly")));
        // Waits until the first change's request is in flight before sending the second.
        QTRY_COMPARE_WITH_TIMEOUT(requests().size(), 2, 20000);
        auto second = start(c->updateCollectionRange(QStringLiteral("this_month")));
        QTRY_VERIFY_WITH_TIMEOUT(second->done && first->done, 20000);
        // The label shows the trend from the second change's reply; the first of this month is
        // where that range starts.
        QCOMPARE(c->collectionTrend()->data.first().label,
                 QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).toString(Qt::ISODate));
        // One true and one false: both changes share a single busy period.
        QCOMPARE(busy.size(), 2); // one busy period
        QVERIFY(!c->isLoading());
        // The late failure of the superseded load raises no dialog.
        QCOMPARE(m_presenter->shown.size(), 0);
    }

    void failureMessages_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<QString>("message");
        // An empty message falls back to the generic text.
        QTest::newRow("empty message") << body("{'message':''}") << 1 << "Failed to load dashboard data. Please try again.";
        // An unauthorized reply shows no dialog, yet loading still ends with no data.
        QTest::newRow("unauthorized") << body("{'message':'Unauthorized access'}") << 0 << "";
    }
    void failureMessages()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, dialogs);
        QFETCH(QString, message);
        // Every answer fails, so the controller's own first load gets it.
        server().setFault(kPath, {devserver::Fault::Status, 500, reply, 0, -1});
        FarmerDashboardController *c = startController();
        if (dialogs) {
            QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 1, 20000);
            QCOMPARE(m_presenter->lastMessage(), message);
            QCOMPARE(m_presenter->shown.last().title, QStringLiteral("Error"));
            QVERIFY(c->isLoading()); // until the dialog is closed
            m_presenter->closeAll();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading(), 20000);
        QCOMPARE(m_presenter->shown.size(), dialogs);
        QVERIFY(!c->dashboardData());
    }

    // --- chart pieces ---------------------------------------------------------------------------------

    void financeAxisGrowsPastTenThousand_data()
    {
        QTest::addColumn<double>("largest");
        QTest::addColumn<double>("top");
        // The axis stays at 10000 until the largest bar passes it; 25000 then gives 30000.
        QTest::newRow("fits") << 9000.0 << 10000.0;
        QTest::newRow("exactly") << 10000.0 << 10000.0;
        QTest::newRow("taller") << 25000.0 << 30000.0;
    }
    void financeAxisGrowsPastTenThousand()
    {
        QFETCH(double, largest);
        QFETCH(double, top);
        // The loans series holds one point worth 1, so the deductions value alone sets the top.
        const QList<BarGroup> groups = deductionsLoansBarGroups({{QStringLiteral("a"), largest}}, series(1));
        QCOMPARE(deductionsLoansAxisTop(groups, 10000), top);
    }

    void barGroupsFollowTheLongerSeries()
    {
        const QList<BarGroup> groups = deductionsLoansBarGroups(series(3), series(5));
        QCOMPARE(groups.size(), 5);
        // Deductions has three points, so the fifth group pads its deductions bar with 0 while
        // loans keeps 5.
        QCOMPARE(groups[4].bars[0].value, 0.0);
        QCOMPARE(groups[4].bars[1].value, 5.0);
    }

    // --- screen ---------------------------------------------------------------------------------------

    void showsTheFarmersFigures()
    {
        // Answers are delayed 600 ms so the skeleton is seen first; 1234.4 shows as 1234, 12345.6
        // as 12346 and the text '800' as 800.
        server().setFault(kPath, {devserver::Fault::Status, 200,
                                  body("{'data':{'summary':{'total_collected_month':1234.4,'expected_payment_month':12345.6,"
                                       "'total_deductions_month':'800'},"
                                       "'finance_updates':{'deductions':[{'label':'a','amount':25000}],'loans':[]},"
                                       "'recent_activities':[{'type':'deduction','description':'Vet fee','timestamp':'2025-03-05T08:00:00Z'},"
                                       "{'type':'Deduction','description':'Milk','timestamp':'x'}]}}"),
                                  600, -1});
        FarmerDashboardScreen *screen = openScreen(1280);
        QVERIFY(screen->isShowingSkeleton());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isShowingSkeleton(), 20000);
        QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("greetingLabel"))->plainText(), QStringLiteral("Welcome back, Wanjiru!"));
        QCOMPARE(findNamed<AnimatedCounter>(screen, QStringLiteral("statMilkDeliveredValue"))->target(), 1234);
        QCOMPARE(findNamed<AnimatedCounter>(screen, QStringLiteral("statExpectedPaymentValue"))->target(), 12346);
        QCOMPARE(findNamed<AnimatedCounter>(screen, QStringLiteral("statDeductionsValue"))->target(), 800);
        // The reply has no collection trend, so the empty state shows in place of the chart.
        QVERIFY(findNamed<QWidget>(screen, QStringLiteral("deliveriesTrendEmpty"))->isVisibleTo(screen));
        auto *bars = findNamed<GroupedBarChart>(screen, QStringLiteral("deductionsLoansChart"));
        // A deduction of 25000 lifts the axis from 10000 to 30000.
        QCOMPARE(bars->axisTop(), 30000.0);
        const QList<QWidget *> rows = screen->findChildren<QWidget *>(QStringLiteral("activityRow"));
        QCOMPARE(rows.size(), 2);
        // A timestamp that does not parse is shown as written.
        QCOMPARE(findNamed<TextLabel>(rows[1], QStringLiteral("activityTime"))->plainText(), QStringLiteral("x"));
    }

    // Figures beyond what a whole number holds keep their sign (held at the limit) on the cards and in the
    // lists, and the chart axes write them in the compact form, never as a long row of digits.
    void hugeFiguresKeepTheirSign_data()
    {
        QTest::addColumn<QByteArray>("amount"); // as the reply writes it
        QTest::addColumn<qint64>("figure");
        // Figures too large are held at 9000000000000000000 with their sign kept.
        QTest::newRow("1e30") << QByteArray("1e30") << qint64(9000000000000000000);
        QTest::newRow("-1e30") << QByteArray("-1e30") << qint64(-9000000000000000000);
        QTest::newRow("just past 64 bits") << QByteArray("9.3e18") << qint64(9000000000000000000);
        // A number too large even to read as text falls to 0 instead.
        QTest::newRow("a text beyond any number") << QByteArray("'1e400'") << qint64(0);
    }
    void hugeFiguresKeepTheirSign()
    {
        QFETCH(QByteArray, amount);
        QFETCH(qint64, figure);
        QByteArray reply("{'data':{'summary':{'total_collected_month':@,'expected_payment_month':@,'total_deductions_month':@},"
                         "'collection_trend':{'data':[{'label':'2025-01-01','amount':@},{'label':'2025-01-02','amount':5},"
                         "{'label':'2025-01-03','amount':@}]},"
                         "'finance_updates':{'deductions':[{'label':'a','amount':@}],'loans':[{'label':'a','amount':7}]}}}");
        // Each @ takes the same amount, so cards, trend points and bars all carry the figure.
        reply.replace('@', amount).replace('\'', '"');
        server().setFault(kPath, {devserver::Fault::Status, 200, reply, 0, -1});
        FarmerDashboardScreen *screen = openScreen(1280);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isShowingSkeleton() && !screen->controller()->isLoading(), 20000);
        for (const char *card : {"statMilkDeliveredValue", "statExpectedPaymentValue", "statDeductionsValue"})
            QCOMPARE(findNamed<AnimatedCounter>(screen, QLatin1String(card))->target(), figure);
        // Seven or more digits in a row counts as a long figure on an axis.
        const QRegularExpression digits(QStringLiteral("[0-9]{7,}"));
        QStringList labels = findNamed<TrendLineChart>(screen, QStringLiteral("deliveriesTrendChart"))->valueLabels();
        labels += findNamed<GroupedBarChart>(screen, QStringLiteral("deductionsLoansChart"))->valueLabels();
        QVERIFY(!labels.isEmpty());
        for (const QString &label : labels)
            QVERIFY2(!label.contains(digits), qPrintable(label));
    }

    void chartsSideBySideFrom1025_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        // 1024 still stacks; side by side starts one pixel wider.
        QTest::newRow("1024") << 1024 << false;
        QTest::newRow("1025") << 1025 << true;
    }
    void chartsSideBySideFrom1025()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        FarmerDashboardScreen *screen = openScreen(width);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isShowingSkeleton(), 20000);
        QCOMPARE(screen->isSideBySide(), sideBySide);
        // The stats strip exists only in the stacked layout.
        QCOMPARE(findNamed<QWidget>(screen, QStringLiteral("dashboardStatsStrip")) != nullptr, !sideBySide);
        auto *trend = findNamed<QWidget>(screen, QStringLiteral("deliveriesTrendPanel"));
        auto *finance = findNamed<QWidget>(screen, QStringLiteral("deductionsLoansPanel"));
        QTRY_VERIFY(trend->width() > 0);
        // Panels at the same height sit side by side; stacked ones differ in y.
        QCOMPARE(trend->y() == finance->y(), sideBySide);
        QVERIFY(findNamed<TrendLineChart>(screen, QStringLiteral("deliveriesTrendChart"))->isVisibleTo(screen));
    }

    void failedFirstLoadShowsTheFailedState()
    {
        // No name, so the greeting has nothing to show once the load has failed.
        signIn(std::nullopt);
        // Every answer is 503, so the screen's first load fails with the message "down".
        server().setFault(kPath, {devserver::Fault::Status, 503, body("{'message':'down'}"), 0, -1});
        FarmerDashboardScreen *screen = openScreen(400);
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 1, 20000);
        QVERIFY(screen->isShowingSkeleton()); // until the dialog is closed
        m_presenter->closeAll();
        QTRY_VERIFY(screen->isShowingFailure());
        // The failed state shows the reply's own message.
        QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("failedText"))->plainText(), QStringLiteral("down"));
        // Neither the cards nor the empty trend state show behind the failure.
        QVERIFY(!findNamed<QWidget>(screen, QStringLiteral("statExpectedPaymentValue"))->isVisibleTo(screen));
        QVERIFY(!findNamed<QWidget>(screen, QStringLiteral("deliveriesTrendEmpty"))->isVisibleTo(screen));
    }
};

ZEMBORA_TEST_MAIN(TestFarmerDashboard)
#include "test_farmer_dashboard.moc"
