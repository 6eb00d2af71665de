// The supplier dashboard: its reply records, the controller on the development backend (the query, the
// reply table, the newest load winning, the silenced failures) and the screen at three widths.
#include <QJsonDocument>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include "screens/supplier/supplier_dashboard_screen.h"
#include "supplier_fixture.h"
#include "task_outcome.h"
#include "widgets/animated_counter.h"
#include "widgets/dashboard/chart_helpers.h"
#include "widgets/dashboard/dashboard_hero.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/dashboard/range_pill.h"
#include "widgets/dashboard/trend_line_chart.h"
#include "widgets/text_label.h"

using namespace zembora;
using test::jsonText;
using test::kSupplierDashboardPath;

namespace {

// A dashboard reply whose "data" is `data`.
devserver::Fault answer(const QByteArray &data, int delayMs = 0, int times = -1)
{
    // The data is spliced into the envelope as raw text, so it must already be valid JSON:
    // jsonText("{}") yields {"success":true,"data":{}}. The delay and repeat count pass straight
    // into the fault, which answers with status 200.
    return {devserver::Fault::Status, 200, "{\"success\":true,\"data\":" + data + "}", delayMs, times};
}

// A complete reply that the screen test reads back. 15000.4 must show as "KSh 15,000", the date
// label "2025-03-14" must chart as "03-14" while "Jan" stays as it is, and the single activity
// must supply the description label.
const QByteArray kFull = jsonText(
    "{'summary':{'total_orders_month':7,'total_value_month':15000.4,'pending_orders':2,'total_products':5},"
    "'trend':[{'label':'2025-03-14','amount':3},{'label':'Jan','amount':4}],"
    "'recentActivities':[{'type':'order','description':'Order PO-0001 placed','timestamp':'2025-03-14T08:30:00Z'}]}");

// Drives a controller task to its end, allowing up to 20 seconds. It only waits for completion and
// does not check how the task ended.
void finish(QCoro::Task<> task)
{
    auto outcome = test::start(std::move(task));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 20000);
}

} // namespace

// Each test builds its own fixture in f, and cleanup drops it, so no server faults or controller
// state leak from one test into the next.
class TestSupplierDashboard : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SupplierFixture> f;

    // Sets the reply before looking up the controller, so the controller's own first load already
    // receives `data`. It then returns once that load has finished and data is present.
    SupplierDashboardController *loaded(const QByteArray &data = kFull)
    {
        f->server().setFault(kSupplierDashboardPath, answer(data));
        auto *c = f->lookUp<SupplierDashboardController>();
        // QTRY_VERIFY returns void on failure, which cannot compile inside a function returning a
        // pointer, so the wait is wrapped in a lambda.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading() && c->dashboardData(), 20000); }();
        return c;
    }

private slots:
    // Runs after every test function and every data row, destroying the fixture built by that
    // test.
    void cleanup() { f.reset(); }

    void theFirstRequestSendsBothPeriods()
    {
        f = std::make_unique<test::SupplierFixture>();
        loaded();
        QCOMPARE(f->gets(kSupplierDashboardPath).size(), 1);
        // The first load sends the default periods, this_year for orders and today for activities.
        QCOMPARE(f->lastQuery(kSupplierDashboardPath), QStringLiteral("range=this_year&activitiesRange=today"));
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<qint64>("orders");
        QTest::addColumn<double>("value");
        // Expected parsing, per row: a missing summary gives zeros; "42" as text reads as 42; 42.7
        // truncates to 42; "42.7" as text gives 0; "1500.50" gives 1500.5. The rows marked true
        // have the wrong JSON shape and must fail the load.
        QTest::newRow("no summary") << jsonText("{}") << false << qint64(0) << 0.0;
        QTest::newRow("orders a numeric text") << jsonText("{'summary':{'total_orders_month':'42'}}") << false << qint64(42) << 0.0;
        QTest::newRow("orders a fraction") << jsonText("{'summary':{'total_orders_month':42.7}}") << false << qint64(42) << 0.0;
        QTest::newRow("orders a fraction text") << jsonText("{'summary':{'total_orders_month':'42.7'}}") << false << qint64(0) << 0.0;
        QTest::newRow("value a text") << jsonText("{'summary':{'total_value_month':'1500.50'}}") << false << qint64(0) << 1500.5;
        QTest::newRow("trend an object") << jsonText("{'trend':{'label':'Jan','amount':1}}") << true << qint64(0) << 0.0;
        QTest::newRow("trend element not an object") << jsonText("{'trend':[{'label':'Jan'},3]}") << true << qint64(0) << 0.0;
        QTest::newRow("activity not an object") << jsonText("{'recentActivities':['x']}") << true << qint64(0) << 0.0;
        QTest::newRow("description a number") << jsonText("{'recentActivities':[{'description':4}]}") << true << qint64(0) << 0.0;
        QTest::newRow("summary a list") << jsonText("{'summary':[]}") << true << qint64(0) << 0.0;
    }
    // Starts from a good kFull load, so a failed reload can be checked against the data it must
    // leave untouched.
    void replies()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, fails);
        f = std::make_unique<test::SupplierFixture>();
        SupplierDashboardController *c = loaded();
        const SupplierDashboardResponse before = *c->dashboardData();
        f->server().setFault(kSupplierDashboardPath, answer(data));
        auto load = test::start(c->loadDashboard());
        if (fails) {
            // A malformed reply raises exactly one dialog titled "Error". The load stays pending,
            // with isLoading still true, until that dialog is closed.
            QTRY_COMPARE_WITH_TIMEOUT(f->presenter.shown.size(), 1, 20000);
            QCOMPARE(f->presenter.shown.first().title, QStringLiteral("Error"));
            QVERIFY(c->isLoading()); // until the dialog closes
            // Data from a malformed reply is never applied, either while the dialog is open or
            // after the load ends.
            QCOMPARE(*c->dashboardData(), before);
            f->presenter.closeAll();
            QTRY_VERIFY_WITH_TIMEOUT(load->done, 20000);
            QVERIFY(!c->isLoading());
            QCOMPARE(*c->dashboardData(), before);
            return;
        }
        // Well-formed replies finish without any dialog, and the summary fields must match the
        // orders and value columns.
        QTRY_VERIFY_WITH_TIMEOUT(load->done, 20000);
        QVERIFY(f->presenter.shown.isEmpty());
        QTEST(c->summary()->totalOrdersMonth, "orders");
        QTEST(c->summary()->totalValueMonth, "value");
    }

    // The second change wins whichever reply comes last; the flag stays set until the second load ends.
    void theNewestLoadWins_data()
    {
        QTest::addColumn<int>("secondDelay");
        QTest::newRow("second answered first") << 0;
        QTest::newRow("second answered last") << 700;
    }
    void theNewestLoadWins()
    {
        QFETCH(int, secondDelay);
        f = std::make_unique<test::SupplierFixture>();
        SupplierDashboardController *c = loaded();
        QSignalSpy flag(c, &SupplierDashboardController::isLoadingChanged);
        // Only the first request gets this reply, delayed 300 ms with a repeat count of 1. The
        // wait below, for two GETs (the initial load plus this one), guarantees the first request
        // was sent before the fault is replaced.
        f->server().setFault(kSupplierDashboardPath, answer(jsonText("{'summary':{'total_orders_month':1}}"), 300, 1));
        auto first = test::start(c->updateOrdersRange(QStringLiteral("last_month")));
        QTRY_COMPARE_WITH_TIMEOUT(f->gets(kSupplierDashboardPath).size(), 2, 20000);
        // The second request gets its own reply, either immediately (before the first's 300 ms
        // reply) or after 700 ms (after it), covering both arrival orders.
        f->server().setFault(kSupplierDashboardPath, answer(jsonText("{'summary':{'total_orders_month':2}}"), secondDelay));
        auto second = test::start(c->updateOrdersRange(QStringLiteral("weekly")));
        QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, 20000);
        // The 400 ms wait exceeds the first reply's 300 ms delay, so the first reply has arrived
        // in both rows before the value is checked.
        QTest::qWait(400); // the first reply, late or not, has been dropped by now
        QCOMPARE(c->summary()->totalOrdersMonth, 2);
        QVERIFY(!c->isLoading());
        QCOMPARE(flag.size(), 2); // set once, cleared once: never cleared by the first load
        QCOMPARE(f->lastQuery(kSupplierDashboardPath), QStringLiteral("range=weekly&activitiesRange=today"));
        QVERIFY(f->presenter.shown.isEmpty());
    }

    void periodChanges()
    {
        f = std::make_unique<test::SupplierFixture>();
        SupplierDashboardController *c = loaded();
        // Choosing the period already in use sends nothing, so the GET count stays at the initial
        // 1.
        finish(c->updateOrdersRange(QStringLiteral("this_year")));
        QCOMPARE(f->gets(kSupplierDashboardPath).size(), 1); // unchanged: nothing sent
        // A new activities period triggers a reload that keeps the current orders period in the
        // query.
        finish(c->updateActivitiesRange(QStringLiteral("7d")));
        QCOMPARE(f->gets(kSupplierDashboardPath).size(), 2);
        QCOMPARE(f->lastQuery(kSupplierDashboardPath), QStringLiteral("range=this_year&activitiesRange=7d"));
    }

    void unauthorisedFailuresShowNothing()
    {
        f = std::make_unique<test::SupplierFixture>();
        SupplierDashboardController *c = loaded();
        // A 500 whose message reads "Unauthorized access" must end the load silently. No dialog
        // appears, and the earlier dashboard data stays in place.
        f->server().setFault(kSupplierDashboardPath,
                             {devserver::Fault::Status, 500, jsonText("{'success':false,'message':'Unauthorized access'}")});
        auto load = test::start(c->refreshDashboard());
        QTRY_VERIFY_WITH_TIMEOUT(load->done, 20000);
        QVERIFY(!c->isLoading());
        QVERIFY(f->presenter.shown.isEmpty());
        QVERIFY(c->dashboardData());
    }

    // --- Screen ---

    void screen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // 400 and 800 are expected to use the narrow layout and 1280 the wide one.
        QTest::newRow("400") << 400 << false;
        QTest::newRow("800") << 800 << false;
        QTest::newRow("1280") << 1280 << true;
    }
    void screen()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        // The fixture's window takes the row's width, a height of 800, and a signed-in user whose
        // first name, "Jane", drives the greeting.
        f = std::make_unique<test::SupplierFixture>(width, 800, QStringLiteral("Jane Wanjiru Doe"));
        // Set before the screen exists, so the screen's first load receives the full reply.
        f->server().setFault(kSupplierDashboardPath, answer(kFull));
        auto *screen = new SupplierDashboardScreen();
        f->window->layout()->addWidget(screen);
        SupplierDashboardController *c = screen->controller();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading() && !screen->isShowingSkeleton(), 20000);

        QCOMPARE(test::findNamed<RangePill>(screen, QStringLiteral("ordersRangePill"))->label(), QStringLiteral("This Year"));
        QCOMPARE(test::findNamed<RangePill>(screen, QStringLiteral("activitiesRangePill"))->label(), QStringLiteral("Today"));
        // In the wide layout the hero cards sit in one row and the panels side by side. In the
        // narrow layout a scrolling stats strip exists instead and the panels are stacked.
        QCOMPARE(screen->hero()->cardsInOneRow(), wide);
        QCOMPARE(test::findNamed<QScrollArea>(screen, QStringLiteral("dashboardStatsStrip")) != nullptr, !wide);
        QCOMPARE(screen->isSideBySide(), wide);
        QCOMPARE(test::findNamed<TextLabel>(screen, QStringLiteral("greetingLabel"))->plainText(), QStringLiteral("Welcome back, Jane!"));

        auto *value = test::findNamed<AnimatedCounter>(screen, QStringLiteral("statTotalValueValue"));
        // The counter animates toward its value, so the test polls until the text settles on "KSh
        // 15,000", the rounded form of 15000.4.
        QTRY_COMPARE_WITH_TIMEOUT(value->displayText(), QStringLiteral("KSh 15,000"), 5000);
        auto *chart = test::findNamed<TrendLineChart>(screen, QStringLiteral("ordersTrendChart"));
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->dayLabels(), (QStringList{QStringLiteral("03-14"), QStringLiteral("Jan")}));
        QCOMPARE(test::findNamed<TextLabel>(screen, QStringLiteral("activityDescription"))->plainText(),
                 QStringLiteral("Order PO-0001 placed"));

        // An empty reply: the two empty states.
        f->server().setFault(kSupplierDashboardPath, answer(jsonText("{}")));
        // Refreshing with an empty reply hides the chart and swaps in the two empty states.
        finish(c->refreshDashboard());
        QVERIFY(!chart->isVisible());
        QCOMPARE(test::findNamed<DashboardEmptyState>(screen, QStringLiteral("ordersTrendEmpty"))->text(),
                 QStringLiteral("No Orders Found"));
        // Polled because the activities empty state may not exist yet when the refresh task
        // finishes.
        QTRY_VERIFY(test::findNamed<DashboardEmptyState>(screen, QStringLiteral("recentActivitiesEmpty")));
        QCOMPARE(test::findNamed<DashboardEmptyState>(screen, QStringLiteral("recentActivitiesEmpty"))->text(),
                 QStringLiteral("No recent activities."));
    }

    void greetingFallsBackToSupplier()
    {
        // With no user, or a user without a name, the greeting uses "Supplier". Otherwise it uses
        // the first word of the name.
        QCOMPARE(SupplierDashboardScreen::firstName(std::nullopt), QStringLiteral("Supplier"));
        User nameless;
        QCOMPARE(SupplierDashboardScreen::firstName(nameless), QStringLiteral("Supplier"));
        nameless.name = QStringLiteral("Agro Supplies Ltd");
        QCOMPARE(SupplierDashboardScreen::firstName(nameless), QStringLiteral("Agro"));
    }

    void anUnknownPeriodShowsTheFirstLabel()
    {
        // A key matching no option falls back to the first option's label, which is "Last 7 Days"
        // for orders and "Today" for activities.
        RangePill orders(SupplierDashboardScreen::ordersRangeOptions());
        orders.setSelectedKey(QStringLiteral("decade"));
        QCOMPARE(orders.label(), QStringLiteral("Last 7 Days"));
        RangePill activities(SupplierDashboardScreen::activitiesRangeOptions());
        activities.setSelectedKey(QStringLiteral("decade"));
        QCOMPARE(activities.label(), QStringLiteral("Today"));
    }
};

// Supplies main() for this test object, and the included moc file provides its Q_OBJECT metadata.
ZEMBORA_TEST_MAIN(TestSupplierDashboard)
#include "test_supplier_dashboard.moc"
