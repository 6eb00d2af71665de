// The reports side of the manager's operations controller: period dates on calendar days, the analytics
// request, overlapping choices and failures, and the development backend's analytics totals.
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include "controllers/manager/manager_operations_controller.h"
#include "dev_server.h"
#include "offline_road.h"

using namespace zembora;
using test::OfflineRoad;

namespace {
// Analytics endpoint of the development backend; the tests read its request log and install faults
// on it.
const QString kAnalytics = QStringLiteral("/api/staff/manager/collections/analytics");
}

// init() gives each test a fresh road, dialog window and signed-in session; the controller is made
// inside each test after connectivity is chosen.
class TestManagerReports : public QObject {
    Q_OBJECT

    std::unique_ptr<OfflineRoad> road;
    // topName() reports the top dialog's object name; an empty string means no dialog is shown.
    std::unique_ptr<test::DialogWindow> win;
    std::unique_ptr<ManagerOperationsController> controller;

    // The controller is created only after the road reports online and not syncing; its first
    // fetch is started explicitly here.
    void startOnline()
    {
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
        controller = std::make_unique<ManagerOperationsController>();
        controller->fetchAnalytics(); // as the start does
    }
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!controller->isAnalyticsLoading(), 20000); }

private slots:
    // Weeks start on Monday: Wednesday 2025-06-11 makes last week 06-02 to 06-08. Past 1 Year from
    // 2028-02-29 starts on 2027-03-01, since 2027 has no 29 February, while four years back lands
    // on 2024-02-29.
    void periods_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("today") << "Today" << QDate(2025, 6, 11) << "2025-06-11" << "2025-06-11";
        QTest::newRow("this week, Monday") << "This Week" << QDate(2025, 6, 9) << "2025-06-09" << "2025-06-09";
        QTest::newRow("this week, Sunday") << "This Week" << QDate(2025, 6, 15) << "2025-06-09" << "2025-06-15";
        QTest::newRow("last week, Wednesday") << "Last Week" << QDate(2025, 6, 11) << "2025-06-02" << "2025-06-08";
        QTest::newRow("last week, Sunday") << "Last Week" << QDate(2025, 6, 15) << "2025-06-02" << "2025-06-08";
        QTest::newRow("this month") << "This Month" << QDate(2025, 6, 11) << "2025-06-01" << "2025-06-11";
        QTest::newRow("last month, January") << "Last Month" << QDate(2025, 1, 20) << "2024-12-01" << "2024-12-31";
        QTest::newRow("last month, leap March") << "Last Month" << QDate(2028, 3, 10) << "2028-02-01" << "2028-02-29";
        QTest::newRow("this year") << "This Year" << QDate(2025, 6, 11) << "2025-01-01" << "2025-06-11";
        QTest::newRow("last year") << "Last Year" << QDate(2025, 6, 11) << "2024-01-01" << "2024-12-31";
        QTest::newRow("past 1 year, 29 Feb") << "Past 1 Year" << QDate(2028, 2, 29) << "2027-03-01" << "2028-02-29";
        QTest::newRow("past 4 years, 29 Feb") << "Past 4 Years" << QDate(2028, 2, 29) << "2024-02-29" << "2028-02-29";
        QTest::newRow("past 5 years") << "Past 5 Years" << QDate(2025, 6, 15) << "2020-06-15" << "2025-06-15";
        // All Time and any unknown name send no dates at all.
        QTest::newRow("all time") << "All Time" << QDate(2025, 6, 15) << "" << "";
        QTest::newRow("unknown") << "Someday" << QDate(2025, 6, 15) << "" << "";
    }
    void periods()
    {
        QFETCH(QString, period);
        QFETCH(QDate, today);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // Early morning and late evening give the same dates.
        for (const QTime time : {QTime(0, 30), QTime(23, 30)}) {
            const auto filters = ManagerOperationsController::periodFilters(period, QDateTime(today, time));
            QCOMPARE(filters.value(QStringLiteral("startDate")), start);
            QCOMPARE(filters.value(QStringLiteral("endDate")), end);
            // An empty expectation means the key is absent, not present with an empty value.
            QCOMPARE(filters.contains(QStringLiteral("startDate")), !start.isEmpty());
        }
    }

    void init()
    {
        road = std::make_unique<OfflineRoad>();
        win = std::make_unique<test::DialogWindow>();
        road->signIn();
    }
    // The controller goes first, before the window and the road it uses.
    void cleanup()
    {
        controller.reset();
        win.reset();
        road.reset();
    }

    // The start loads "This Month"; the reply's totals are the stored collections of those dates.
    void startLoadsThisMonthFromStoredCollections()
    {
        startOnline();
        waitIdle();
        const auto sent = road->server().requests(QStringLiteral("GET"), kAnalytics);
        QCOMPARE(sent.size(), 1);
        const QDate today = QDate::currentDate();
        QCOMPARE(sent.first().query.queryItemValue(QStringLiteral("startDate")),
                 QDate(today.year(), today.month(), 1).toString(Qt::ISODate));
        // startDate is the first query item in the request.
        QCOMPARE(sent.first().query.queryItems().first().first, QStringLiteral("startDate"));
        // Sums the litres of stored collections dated this month up to today, reading the date
        // from the first ten characters of collection_date.
        double expected = 0;
        for (const QJsonValue &v : std::as_const(road->server().data().collections)) {
            const QDate d = QDate::fromString(v[QStringLiteral("collection_date")].toString().left(10), Qt::ISODate);
            if (d.year() == today.year() && d.month() == today.month() && d <= today)
                expected += v[QStringLiteral("litres")].toDouble();
        }
        const QJsonObject data = controller->analyticsData();
        QVERIFY(expected > 0);
        // Allows up to half a litre of difference between the reply's total and the sum.
        QVERIFY(qAbs(data.value(QStringLiteral("totalLitres")).toDouble() - expected) < 0.5);
        // The trend has one entry per day of the month so far, e.g. 11 entries on the 11th.
        QCOMPARE(data.value(QStringLiteral("trend")).toArray().size(), today.day());
        QVERIFY(!data.value(QStringLiteral("routeBreakdown")).toArray().isEmpty());
        QCOMPARE(win->topName(), QString());
    }

    void allTimeSendsTheBarePath()
    {
        startOnline();
        waitIdle();
        controller->updateAnalyticsPeriod(QStringLiteral("All Time"));
        QVERIFY(controller->isAnalyticsLoading());
        waitIdle();
        const auto sent = road->server().requests(QStringLiteral("GET"), kAnalytics);
        QCOMPARE(sent.size(), 2);
        // All Time sends the path with no query, and its trend spans more than 700 entries.
        QVERIFY(sent.last().query.isEmpty());
        QVERIFY(controller->analyticsData().value(QStringLiteral("trend")).toArray().size() > 700);
    }

    // A slow reply of an earlier choice (success or failure) is dropped: no dialog, and the flag stays
    // set until the latest load ends.
    void overtakenReplyIsDropped_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("late success") << int(devserver::Fault::None);
        QTest::newRow("late failure") << int(devserver::Fault::Status);
    }
    void overtakenReplyIsDropped()
    {
        QFETCH(int, kind);
        startOnline();
        waitIdle();
        // Only the next analytics request is delayed 1500 ms, either succeeding or failing with
        // 500 depending on the row.
        road->server().setFault(kAnalytics, devserver::Fault{devserver::Fault::Kind(kind), 500, {}, 1500, 1});
        controller->updateAnalyticsPeriod(QStringLiteral("All Time"));
        controller->updateAnalyticsPeriod(QStringLiteral("Today"));
        // Three requests: the start's load, the slow All Time one and the Today one.
        QTRY_COMPARE_WITH_TIMEOUT(road->server().requests(QStringLiteral("GET"), kAnalytics).size(), 3, 10000);
        // A Today trend has at most one entry, so this separates it from the All Time answer.
        QTRY_VERIFY_WITH_TIMEOUT(controller->analyticsData().value(QStringLiteral("trend")).toArray().size() <= 1, 10000);
        // Give the slow reply time to arrive; it changes nothing.
        QTest::qWait(2500);
        QVERIFY(controller->analyticsData().value(QStringLiteral("trend")).toArray().size() <= 1);
        QVERIFY(!controller->isAnalyticsLoading());
        QCOMPARE(controller->selectedPeriod(), QStringLiteral("Today"));
        QCOMPARE(win->topName(), QString());
    }

    // A failed load keeps the data and the failure, and puts the selector back on the data's period; its
    // dialog opens only while the reports are the page shown.
    void failureKeepsDataAndRevertsPeriod_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("reports shown") << true;
        QTest::newRow("another page shown") << false;
    }
    void failureKeepsDataAndRevertsPeriod()
    {
        QFETCH(bool, shown);
        startOnline();
        // Set before the first load ends, so it decides whether the later failure may open a
        // dialog.
        controller->setReportsShown(shown);
        waitIdle();
        QVERIFY(controller->hasAnalytics());
        const QJsonObject before = controller->analyticsData();
        road->server().setFault(kAnalytics, devserver::Fault{devserver::Fault::Status, 500, R"({"message":"Boom"})", 0, 1});
        controller->updateAnalyticsPeriod(QStringLiteral("Last Year"));
        QCOMPARE(controller->selectedPeriod(), QStringLiteral("Last Year"));
        waitIdle();
        if (shown) {
            QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("errorDialog"), 10000);
            QCOMPARE(win->resultTitle(), QStringLiteral("Error Loading Analytics"));
            QVERIFY(win->resultMessage().startsWith(QStringLiteral("Failed to fetch analytics: ")));
        } else {
            QTest::qWait(200);
            QCOMPARE(win->topName(), QString());
        }
        // The selector reverts to the period of the data still shown, and the earlier figures are
        // kept.
        QCOMPARE(controller->selectedPeriod(), QStringLiteral("This Month"));
        QCOMPARE(controller->loadedPeriod(), QStringLiteral("This Month"));
        QCOMPARE(controller->analyticsData(), before);
        QVERIFY(controller->analyticsFailed());
        QCOMPARE(controller->analyticsError(), QStringLiteral("Boom"));
        QVERIFY(!controller->showsAnalyticsFailedState()); // the earlier figures stay
    }

    // A first load that fails leaves no answer to show: the failed state, until a load succeeds; with the
    // server reported back, the load runs again by itself.
    void failedFirstLoadIsKeptUntilALoadSucceeds()
    {
        // Offline from the start, so the first load fails with no earlier data to fall back on.
        road->checker.setOnline(false);
        controller = std::make_unique<ManagerOperationsController>();
        controller->fetchAnalytics();
        waitIdle();
        QVERIFY(controller->showsAnalyticsFailedState());
        QVERIFY(!controller->hasAnalytics());
        QCOMPARE(controller->analyticsError(), QStringLiteral("No connection to the server."));
        QCOMPARE(win->topName(), QString());
        const qsizetype sent = road->server().requests(QStringLiteral("GET"), kAnalytics).size();
        // Going online reruns the load on its own, with exactly one new request.
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(controller->hasAnalytics() && !controller->isAnalyticsLoading(), 20000);
        QVERIFY(!controller->analyticsFailed());
        QCOMPARE(road->server().requests(QStringLiteral("GET"), kAnalytics).size(), sent + 1);
    }
};

ZEMBORA_TEST_MAIN(TestManagerReports)
#include "test_manager_reports.moc"
