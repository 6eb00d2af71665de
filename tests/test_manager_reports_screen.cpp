// The collection reports screen on the development backend: the layout by width class, the summary texts,
// the empty texts of a reply without data, the rings' colours and legends, the trend's values and ranges,
// and the period selector's request.
#include <QAbstractButton>
#include <QAction>
#include <QDate>
#include <QJsonDocument>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QTest>
#include <QUrlQuery>

#include "controllers/manager/manager_operations_controller.h"
#include "offline_road.h"
#include "screens/manager/operations/manager_reports_screen.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/dashboard/range_pill.h"
#include "widgets/dashboard/ring_chart.h"
#include "widgets/dashboard/trend_line_chart.h"

using namespace zembora;
using test::OfflineRoad;

namespace {

// Every request count and injected fault in these tests is keyed on this analytics path, read with
// GET.
const QString kAnalytics = QStringLiteral("/api/staff/manager/collections/analytics");

// A reply of the analytics endpoint around `data`.
QByteArray replyWith(const QJsonObject &data)
{
    // The reply is wrapped in a successful envelope with the given object under "data". A test
    // that needs a reply without "data" passes a raw body to load instead.
    return QJsonDocument(QJsonObject{{"success", true}, {"data", data}}).toJson(QJsonDocument::Compact);
}

// Seven routes (a total as text, one without a name, one long name), a trend with a total that is not a
// number, one session.
QJsonObject sampleData()
{
    QJsonArray routes;
    // The total arrives as text, so the legend shows "12.50 L" as received while the slice value
    // parses to 12.5.
    routes.append(QJsonObject{{"route_name", "Kiambu North"}, {"total", "12.50"}});
    // This route has no "route_name", so its legend entry becomes "Unknown (40 L)".
    routes.append(QJsonObject{{"total", 40}});
    // This is index 2 in the legend, the entry checked for an ellipsis at mobile width.
    routes.append(QJsonObject{{"route_name", "Githunguri Valley and the far eastern ridge collection loop"}, {"total", 7}});
    // Routes 4 to 7 bring the count to seven, so the seventh slice must reuse the first colour.
    for (int i = 4; i <= 7; ++i)
        routes.append(QJsonObject{{"route_name", QStringLiteral("Route %1").arg(i)}, {"total", i}});
    // "1234.50" is shown verbatim as the total volume. In the trend, "n/a" charts at 0 and "50"
    // parses from text, so the maximum of 50 gives an axis top of 60.
    return QJsonObject{{"totalLitres", "1234.50"},
                       {"trend", QJsonArray{QJsonObject{{"date", "2025-03-05"}, {"total", 30}},
                                            QJsonObject{{"date", "2025-03-06"}, {"total", "n/a"}},
                                            QJsonObject{{"date", "2025-03-07"}, {"total", "50"}}}},
                       {"routeBreakdown", routes},
                       {"sessionBreakdown", QJsonArray{QJsonObject{{"session", "morning"}, {"total", 90.5}}}}};
}

} // namespace

// Each test gets a fresh signed-in OfflineRoad from init. A test builds the screen either through
// open or by hand. cleanup destroys the window before the road.
class TestManagerReportsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<OfflineRoad> road;
    // The window owns the screen through Qt parenting, so resetting it deletes the screen and its
    // child widgets.
    std::unique_ptr<QWidget> window;
    ManagerOperationsController *controller = nullptr;
    // This pointer is not owned here; it dies with the window.
    ManagerReportsScreen *screen = nullptr;

    // The screen at `width`, with the first load of "This Month" (started by the controller's start) done.
    void open(int width)
    {
        // The backend goes online, and the test waits until syncing has stopped before the
        // controller exists. Its first analytics load then starts against a settled backend.
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
        // The registry takes ownership of the controller; the test keeps a raw pointer to it.
        controller = Registry::instance().put(std::make_unique<ManagerOperationsController>());
        window = std::make_unique<QWidget>();
        window->resize(width, 800);
        screen = new ManagerReportsScreen(window.get());
        // The screen is sized as well as the window, so the width class is decided by the width
        // the test asked for.
        screen->resize(width, 800);
        window->show();
        // The wait passes only when the first load has finished with non-empty data. A failing
        // first load times out here, which is why failedFirstLoadShowsTheFailedState builds the
        // screen by hand.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isAnalyticsLoading() && !controller->analyticsData().isEmpty(), 20000);
    }
    // This counts the GET requests the dev server recorded on the analytics path. Tests compare it
    // before and after an action to prove exactly how many loads that action sent.
    qsizetype requestsSent() const { return road->server().requests(QStringLiteral("GET"), kAnalytics).size(); }
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!controller->isAnalyticsLoading(), 20000); }
    // Loads a reply with this body.
    void load(const QByteArray &body)
    {
        // The dev server is told to answer the analytics path with this body and status 200 in
        // place of its own data.
        road->server().setFault(kAnalytics, devserver::Fault{devserver::Fault::Status, 200, body, 0, 1});
        controller->fetchAnalytics();
        // The load must be running right after fetchAnalytics, so waitIdle waits for this load and
        // not an earlier finished one.
        QVERIFY(controller->isAnalyticsLoading());
        waitIdle();
    }
    template <class T = QWidget>
    T *named(const QString &name) const
    {
        // The search starts at the window, so it finds widgets in whichever layout is current. A
        // missing name logs a warning that names the widget, and null is still returned.
        T *w = test::findNamed<T>(window.get(), name);
        if (!w)
            qWarning("no widget named %s", qPrintable(name));
        return w;
    }
    QString text(const QString &name) const { return named<TextLabel>(name)->plainText(); }
    QStringList legend(const QString &name) const
    {
        QStringList out;
        // Legend entries are the TextLabel children named "legendText", in child order. plainText
        // gives the full text even where the shown text is elided, as chartsFollowTheReply checks.
        for (TextLabel *l : named(name)->findChildren<TextLabel *>(QStringLiteral("legendText")))
            out.append(l->plainText());
        return out;
    }

private slots:
    void init()
    {
        // A new backend is built and signed in for every test function and every data row.
        road = std::make_unique<OfflineRoad>();
        road->signIn();
    }
    void cleanup()
    {
        // The window goes first, so the screen's widgets are destroyed while the backend they were
        // built against still exists.
        window.reset();
        road.reset();
    }

    void layoutFollowsWidthClass_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("desktop");
        // These rows pin both edges: 1024 and 1920 use the mobile layout, while 1025 and 1919 use
        // the desktop one. The desktop layout applies only from 1025 to 1919.
        QTest::newRow("1024") << 1024 << false;
        QTest::newRow("1025") << 1025 << true;
        QTest::newRow("1919") << 1919 << true;
        QTest::newRow("1920") << 1920 << false;
    }
    void layoutFollowsWidthClass()
    {
        QFETCH(int, width);
        QFETCH(bool, desktop);
        open(width);
        // Exactly one of the two layout views exists at a time, found by its object name.
        QCOMPARE(named("ManagerReportsDesktop") != nullptr, desktop);
        QCOMPARE(named("ManagerReportsMobile") != nullptr, !desktop);
        QVERIFY(text("totalVolumeValue").endsWith(QStringLiteral(" L")));
        QVERIFY(named("trendChart")->isVisible());
    }

    // Crossing a breakpoint swaps the layout over the same data, without a new request.
    void switchesLayoutWithoutReloading()
    {
        open(1280);
        const qsizetype sent = requestsSent();
        const QString volume = text("totalVolumeValue");
        window->resize(1920, 800);
        // The layout swap shows up only after events are processed, so the check retries.
        QTRY_VERIFY(named("ManagerReportsMobile"));
        QVERIFY(!named("ManagerReportsDesktop"));
        QCOMPARE(text("totalVolumeValue"), volume);
        // An unchanged request count shows the swap reused the loaded data.
        QCOMPARE(requestsSent(), sent);
    }

    // A reply without "data" empties the page: no separate empty state, just zeros and the empty texts.
    void replyWithoutDataShowsZerosAndEmptyTexts_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("desktop") << 1280;
        QTest::newRow("mobile") << 400;
    }
    void replyWithoutDataShowsZerosAndEmptyTexts()
    {
        QFETCH(int, width);
        open(width);
        // The first load must have given a non-zero volume, so the zeros checked below really come
        // from the empty reply.
        QVERIFY(text("totalVolumeValue") != QStringLiteral("0 L"));
        // The raw body has "success" but no "data" key, so the controller's data becomes empty.
        load(R"({"success":true})");
        QVERIFY(controller->analyticsData().isEmpty());
        QCOMPARE(text("totalVolumeValue"), QStringLiteral("0 L"));
        QCOMPARE(text("totalRoutesValue"), QStringLiteral("0"));
        QCOMPARE(text("sessionsValue"), QStringLiteral("0"));
        QCOMPARE(named<DashboardEmptyState>("trendEmpty")->text(), QStringLiteral("No data for this period"));
        QCOMPARE(named<DashboardEmptyState>("routeEmpty")->text(), QStringLiteral("No data"));
        QCOMPARE(named<DashboardEmptyState>("sessionEmpty")->text(), QStringLiteral("No data"));
        for (const char *name : {"trendEmpty", "routeEmpty", "sessionEmpty"})
            QVERIFY2(named(QLatin1String(name))->isVisible(), name);
        // The empty texts replace the charts; they are not shown over them.
        for (const char *name : {"trendChart", "routeChart", "sessionChart"})
            QVERIFY2(!named(QLatin1String(name))->isVisible(), name);
        QVERIFY(legend(QStringLiteral("routeLegend")).isEmpty());
    }

    // Values that are not lists count as empty lists.
    void nonListsCountAsEmpty()
    {
        open(1280);
        // Each list field has the wrong type: a string, an object and a number. All three must
        // behave like empty lists, and the numeric 0 volume still reads "0 L".
        load(replyWith(QJsonObject{{"totalLitres", 0}, {"trend", "none"}, {"routeBreakdown", QJsonObject{{"a", 1}}},
                                   {"sessionBreakdown", 3}}));
        QCOMPARE(text("totalVolumeValue"), QStringLiteral("0 L"));
        QCOMPARE(text("totalRoutesValue"), QStringLiteral("0"));
        QCOMPARE(text("sessionsValue"), QStringLiteral("0"));
        for (const char *name : {"trendEmpty", "routeEmpty", "sessionEmpty"})
            QVERIFY2(named(QLatin1String(name))->isVisible(), name);
    }

    // Seven routes: the seventh slice takes the first colour again; legends and the volume show the values
    // as received; a trend total that is not a number is drawn at 0; the mobile legend cuts long names.
    void chartsFollowTheReply_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("desktop") << 1280;
        QTest::newRow("mobile") << 400;
    }
    void chartsFollowTheReply()
    {
        QFETCH(int, width);
        open(width);
        load(replyWith(sampleData()));
        QCOMPARE(text("totalVolumeValue"), QStringLiteral("1234.50 L"));
        QCOMPARE(text("totalRoutesValue"), QStringLiteral("7"));
        QCOMPARE(text("sessionsValue"), QStringLiteral("1"));

        // The slices come in reply order, so the indexes match the routes in sampleData.
        const QList<QPieSlice *> slices = named<RingChart>("routeChart")->series()->slices();
        QCOMPARE(slices.size(), 7);
        QCOMPARE(slices[0]->color(), QColor(0x21, 0x96, 0xF3));
        // Route seven, at index 6, repeats the first colour, while the sixth slice still has its
        // own.
        QCOMPARE(slices[6]->color(), slices[0]->color());
        QCOMPARE(slices[5]->color(), ReportCharts::sliceColor(5));
        QVERIFY(slices[5]->color() != slices[0]->color());
        // The text total "12.50" becomes the numeric slice value 12.5.
        QCOMPARE(slices[0]->value(), 12.5);
        const QStringList routes = legend(QStringLiteral("routeLegend"));
        QCOMPARE(routes.size(), 7);
        QCOMPARE(routes[0], QStringLiteral("Kiambu North (12.50 L)"));
        QCOMPARE(routes[1], QStringLiteral("Unknown (40 L)"));
        QCOMPARE(legend(QStringLiteral("sessionLegend")), QStringList{QStringLiteral("morning (90.5 L)")});

        auto *trend = named<TrendLineChart>("trendChart");
        // The x value is the point's index. The "n/a" total at index 1 is drawn at 0.
        QCOMPARE(trend->seriesPoints(), (QList<QPointF>{{0, 30}, {1, 0}, {2, 50}}));
        QCOMPARE(trend->xRange(), (std::pair<double, double>(0, 2)));
        // The largest total, 50, gives an axis top of 60, the same result as the "several" row of
        // trendScale.
        QCOMPARE(trend->axisTop(), 60.0);
        // Day labels are day/month without leading zeros, so "2025-03-05" becomes "5/3".
        QCOMPARE(trend->dayLabels().first(), QStringLiteral("5/3"));

        auto *longName = named(QStringLiteral("routeLegend"))->findChildren<TextLabel *>(QStringLiteral("legendText"))[2];
        // Elision depends on the label's laid-out width, so the test waits until layout has given
        // it one.
        QTRY_VERIFY(longName->width() > 0);
        // Only the shown text is cut with U+2026, and only below 600 wide, which means the 400
        // row. plainText keeps the full name either way.
        const bool cut = longName->text().endsWith(QChar(0x2026));
        QCOMPARE(cut, width < 600);
        QCOMPARE(longName->plainText(), QStringLiteral("Githunguri Valley and the far eastern ridge collection loop (7 L)"));
    }

    // A single point sits mid-chart; an all-zero trend still gets a value axis.
    void singleZeroPointIsDrawnInARange()
    {
        open(1280);
        load(replyWith(QJsonObject{{"trend", QJsonArray{QJsonObject{{"date", "2025-03-05"}, {"total", 0}}}}}));
        auto *trend = named<TrendLineChart>("trendChart");
        QVERIFY(trend->isVisible());
        // With one point at index 0, the x range is widened by 0.5 each side so the point sits
        // mid-chart. A zero maximum still gets a top of 1.
        QCOMPARE(trend->xRange(), (std::pair<double, double>(-0.5, 0.5)));
        QCOMPARE(trend->axisTop(), 1.0);
        QCOMPARE(trend->seriesPoints(), (QList<QPointF>{{0, 0}}));
    }

    void trendScale_data()
    {
        QTest::addColumn<QList<double>>("totals");
        QTest::addColumn<double>("xMin");
        QTest::addColumn<double>("xMax");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("step");
        // One point spans -0.5 to 0.5, and several points span 0 to count minus one. A maximum of
        // 10 gives top 12 and step 2, and 50 gives top 60 and step 10. All-zero or negative-only
        // totals fall back to top 1 and step 1.
        QTest::newRow("one point") << QList<double>{10} << -0.5 << 0.5 << 12.0 << 2.0;
        QTest::newRow("one zero point") << QList<double>{0} << -0.5 << 0.5 << 1.0 << 1.0;
        QTest::newRow("all zero") << QList<double>{0, 0, 0} << 0.0 << 2.0 << 1.0 << 1.0;
        QTest::newRow("negative only") << QList<double>{-4, -2} << 0.0 << 1.0 << 1.0 << 1.0;
        QTest::newRow("several") << QList<double>{5, 50, 0, 20} << 0.0 << 3.0 << 60.0 << 10.0;
    }
    void trendScale()
    {
        QFETCH(QList<double>, totals);
        QFETCH(double, xMin);
        QFETCH(double, xMax);
        QFETCH(double, top);
        QFETCH(double, step);
        QList<DataPoint> points;
        for (double t : totals)
            points.append(DataPoint{QStringLiteral("2025-03-05"), t});
        const TrendScale s = ReportCharts::trendScale(points);
        QCOMPARE(s.xMin, xMin);
        QCOMPARE(s.xMax, xMax);
        QCOMPARE(s.top, top);
        QCOMPARE(s.step, step);
    }

    void chartValue_data()
    {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<double>("value");
        QTest::newRow("number") << QJsonValue(12.5) << 12.5;
        QTest::newRow("numeric text") << QJsonValue("40.25") << 40.25;
        QTest::newRow("text") << QJsonValue("n/a") << 0.0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 0.0;
        // Non-numeric text, null, a missing value and "inf" all chart as 0, so a non-finite value
        // never reaches a series.
        QTest::newRow("infinite text") << QJsonValue("inf") << 0.0;
    }
    void chartValue()
    {
        QFETCH(QJsonValue, total);
        QFETCH(double, value);
        QCOMPARE(ReportCharts::chartValue(total), value);
    }

    void labels()
    {
        // The three dates are a plain date, a full timestamp with a UTC marker, and text that is
        // not a date.
        const QList<DataPoint> points{{QStringLiteral("2025-03-05"), 1}, {QStringLiteral("2025-12-14T00:00:00Z"), 2},
                                      {QStringLiteral("yesterday"), 3}};
        QCOMPARE(ReportCharts::dayLabel(points, 0), QStringLiteral("5/3"));
        QCOMPARE(ReportCharts::dayLabel(points, 1.9), QStringLiteral("14/12")); // cut, not rounded
        // Index 2 exists, but "yesterday" does not parse, so its label is empty.
        QCOMPARE(ReportCharts::dayLabel(points, 2), QString());
        QCOMPARE(ReportCharts::dayLabel(points, 3), QString());
        QCOMPARE(ReportCharts::dayLabel(points, -0.5), QStringLiteral("5/3")); // whole part 0
        // An index of -1 gives an empty label, while -0.5 truncates to index 0.
        QCOMPARE(ReportCharts::dayLabel(points, -1), QString());
        // Value labels drop the fraction instead of rounding, so 151.9 becomes "151".
        QCOMPARE(ReportCharts::valueLabel(151.9), QStringLiteral("151"));
        QCOMPARE(ReportCharts::totalVolumeText(QJsonObject{{"totalLitres", QJsonValue::Null}}), QStringLiteral("0 L"));
        // A null name falls back to "Unknown", just like a missing one.
        QCOMPARE(ReportCharts::legendText(QJsonObject{{"session", QJsonValue::Null}, {"total", 3}}, QStringLiteral("session")),
                 QStringLiteral("Unknown (3 L)"));
    }

    // Choosing a period asks for it at once; the desktop keeps its selector while the body spins, the
    // mobile layout spins in place of everything.
    void periodSelectorLoadsTheChosenPeriod_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("selectorWhileLoading");
        QTest::newRow("desktop") << 1280 << true;
        QTest::newRow("mobile") << 400 << false;
    }
    void periodSelectorLoadsTheChosenPeriod()
    {
        QFETCH(int, width);
        QFETCH(bool, selectorWhileLoading);
        open(width);
        auto *selector = named<RangePill>("periodSelector");
        QCOMPARE(selector->label(), QStringLiteral("This Month"));
        QTest::mouseClick(selector, Qt::LeftButton);
        QTRY_VERIFY(selector->menu() && selector->menu()->isVisible());
        // The menu has one action for each period the controller offers.
        QCOMPARE(selector->menu()->actions().size(), ManagerOperationsController::periods().size());
        const qsizetype before = requestsSent();
        road->server().setFault(kAnalytics, devserver::Fault{devserver::Fault::None, 200, {}, 800, 1});
        // Menu actions are named "range_" followed by the period label.
        selector->menu()->findChild<QAction *>(QStringLiteral("range_Last Year"))->trigger();
        // The selected period changes as soon as the action fires, before any reply arrives.
        QCOMPARE(controller->selectedPeriod(), QStringLiteral("Last Year"));
        // The breakpoint 1025 matches the width-class rows, so 400 uses the mobile view and 1280
        // the desktop one.
        QVERIFY(named<ManagerReportsView>(width < 1025 ? "ManagerReportsMobile" : "ManagerReportsDesktop")->isShowingSpinner());
        QVERIFY(named("reportsSpinner")->isVisible());
        QCOMPARE(selector->isVisible(), selectorWhileLoading);
        waitIdle();
        const auto sent = road->server().requests(QStringLiteral("GET"), kAnalytics);
        QCOMPARE(sent.size(), before + 1);
        // "Last Year" is the whole previous calendar year by the test machine's date. In 2025, for
        // example, the request carries 2024-01-01 and 2024-12-31.
        const int lastYear = QDate::currentDate().year() - 1;
        QCOMPARE(sent.last().query.queryItemValue(QStringLiteral("startDate")), QStringLiteral("%1-01-01").arg(lastYear));
        QCOMPARE(sent.last().query.queryItemValue(QStringLiteral("endDate")), QStringLiteral("%1-12-31").arg(lastYear));
        QVERIFY(selector->isVisible());
        QCOMPARE(selector->label(), QStringLiteral("Last Year"));
        QVERIFY(named("trendChart")->isVisible());
    }

    // A failed load keeps the charts and puts the selector back on the period they show.
    void failedChoiceKeepsChartsAndPeriod()
    {
        open(1280);
        const QString volume = text("totalVolumeValue");
        const auto routes = legend(QStringLiteral("routeLegend"));
        // The server answers with 500 and the message "Boom". That message is expected later in
        // the stale note.
        road->server().setFault(kAnalytics, devserver::Fault{devserver::Fault::Status, 500, R"({"message":"Boom"})", 0, 1});
        auto *selector = named<RangePill>("periodSelector");
        selector->openMenu();
        selector->menu()->findChild<QAction *>(QStringLiteral("range_All Time"))->trigger();
        // The label moves to the choice at once, then returns to "This Month" once the load fails.
        QCOMPARE(selector->label(), QStringLiteral("All Time"));
        waitIdle();
        QCOMPARE(selector->label(), QStringLiteral("This Month"));
        QCOMPARE(text("totalVolumeValue"), volume);
        QCOMPARE(legend(QStringLiteral("routeLegend")), routes);
        QVERIFY(named("trendChart")->isVisible());
        // The figures say which period they belong to while the latest load has failed.
        QVERIFY(named("staleNote")->isVisible());
        // The note names the period actually shown, then the server's failure message.
        QCOMPARE(text("staleNote"), QStringLiteral("Showing This Month. The latest load failed: Boom"));
        QVERIFY(!named("failedState")->isVisible());

        selector->openMenu();
        // Choosing the same period again must load it, move the label and hide the stale note.
        selector->menu()->findChild<QAction *>(QStringLiteral("range_All Time"))->trigger();
        waitIdle();
        QCOMPARE(selector->label(), QStringLiteral("All Time"));
        QVERIFY(!named("staleNote")->isVisible());
    }

    // A first load that fails shows the failed state (its short text, "Retry") in place of the cards and
    // charts, at both widths; "Retry" loads them.
    void failedFirstLoadShowsTheFailedState_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("desktop") << 1280;
        QTest::newRow("mobile") << 400;
    }
    void failedFirstLoadShowsTheFailedState()
    {
        QFETCH(int, width);
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
        // The fault is set before the controller exists, so its first load fails. open cannot be
        // used because it waits for data.
        road->server().setFault(kAnalytics, devserver::Fault{devserver::Fault::Status, 500, R"({"message":"Boom"})", 0, 1});
        controller = Registry::instance().put(std::make_unique<ManagerOperationsController>());
        window = std::make_unique<QWidget>();
        window->resize(width, 800);
        screen = new ManagerReportsScreen(window.get());
        screen->resize(width, 800);
        window->show();
        waitIdle();
        QTRY_VERIFY(named("failedState")->isVisible());
        QCOMPARE(text("failedText"), QStringLiteral("Boom"));
        // All six cards are hidden, not just emptied, while the failed state shows.
        for (const char *card : {"totalVolumeCard", "totalRoutesCard", "sessionsCard", "trendCard", "routeCard", "sessionCard"})
            QVERIFY2(!named(QLatin1String(card))->isVisible(), card);
        // The failed state is not mistaken for the empty-data state.
        QVERIFY(!named("trendEmpty")->isVisible());

        QTest::mouseClick(test::findNamed<QAbstractButton>(named("failedState"), QStringLiteral("retryButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isAnalyticsLoading() && controller->hasAnalytics(), 20000);
        QTRY_VERIFY(named("totalVolumeCard")->isVisible());
        QVERIFY(!named("failedState")->isVisible());
        QVERIFY(!named("staleNote")->isVisible());
        // Two requests were sent: the failed first load and the retry.
        QCOMPARE(requestsSent(), 2);
    }
};

ZEMBORA_TEST_MAIN(TestManagerReportsScreen)
#include "test_manager_reports_screen.moc"
