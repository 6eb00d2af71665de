// The chart widgets leave no chart objects behind: each replaces the chart its view made for itself, and a
// chart widget or a chart page built and destroyed many times ends with as many live charts as before.
#include <QChart>
#include <QChartView>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <memory>

#include "controllers/manager/manager_operations_controller.h"
#include "offline_road.h"
#include "screens/manager/operations/manager_reports_screen.h"
#include "widgets/dashboard/grouped_bar_chart.h"
#include "widgets/dashboard/ring_chart.h"
#include "widgets/dashboard/trend_line_chart.h"

// QtCore's table of debugging hooks (exported, declared in a private header): slots 3 and 4 are called
// with every QObject made and destroyed, on whichever thread makes it (the network runs on its own).
extern Q_DECL_IMPORT quintptr qtHookData[];

using namespace zembora;

namespace {

constexpr int kAddHook = 3;
constexpr int kRemoveHook = 4;
using ObjectHook = void (*)(QObject *);

QMutex liveObjectsLock;
QSet<QObject *> &liveObjects()
{
    static QSet<QObject *> objects;
    return objects;
}
ObjectHook previousAdd = nullptr;
ObjectHook previousRemove = nullptr;

void added(QObject *o)
{
    {
        QMutexLocker lock(&liveObjectsLock);
        liveObjects().insert(o);
    }
    if (previousAdd)
        previousAdd(o);
}

void removed(QObject *o)
{
    {
        QMutexLocker lock(&liveObjectsLock);
        liveObjects().remove(o);
    }
    if (previousRemove)
        previousRemove(o);
}

int liveCharts()
{
    QMutexLocker lock(&liveObjectsLock);
    int n = 0;
    for (QObject *o : std::as_const(liveObjects()))
        if (qobject_cast<QChart *>(o))
            ++n;
    return n;
}

template <typename W> void buildAndDestroy(int times)
{
    for (int i = 0; i < times; ++i) {
        auto widget = std::make_unique<W>();
        widget->resize(400, 300);
        widget->show();
        QCoreApplication::processEvents();
    }
}

} // namespace

class TestChartLeak : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        previousAdd = reinterpret_cast<ObjectHook>(qtHookData[kAddHook]);
        previousRemove = reinterpret_cast<ObjectHook>(qtHookData[kRemoveHook]);
        qtHookData[kAddHook] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemoveHook] = reinterpret_cast<quintptr>(&removed);
    }

    void cleanupTestCase()
    {
        qtHookData[kAddHook] = reinterpret_cast<quintptr>(previousAdd);
        qtHookData[kRemoveHook] = reinterpret_cast<quintptr>(previousRemove);
    }

    // The counting itself: a chart made is seen, a chart deleted is gone.
    void countsCharts()
    {
        const int before = liveCharts();
        auto *chart = new QChart();
        QCOMPARE(liveCharts(), before + 1);
        delete chart;
        QCOMPARE(liveCharts(), before);
    }

    // Each chart widget holds exactly one chart, the one it shows.
    void oneChartPerWidget_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("trend line") << 0;
        QTest::newRow("ring") << 1;
        QTest::newRow("grouped bars") << 2;
    }
    void oneChartPerWidget()
    {
        QFETCH(int, kind);
        const int before = liveCharts();
        std::unique_ptr<QWidget> widget;
        auto make = [&widget](auto *chartWidget) {
            widget.reset(chartWidget);
            return chartWidget->chartView();
        };
        QChartView *view = kind == 0   ? make(new TrendLineChart())
                           : kind == 1 ? make(new RingChart())
                                       : make(new GroupedBarChart());
        QVERIFY(view);
        QCOMPARE(liveCharts(), before + 1);
        QPointer<QChart> shown = view->chart();
        widget.reset();
        QVERIFY(shown.isNull());
        QCOMPARE(liveCharts(), before);
    }

    // Built and destroyed twenty times, the widgets leave no chart alive.
    void noChartsLeftAfterRepeatedBuilds()
    {
        const int before = liveCharts();
        buildAndDestroy<TrendLineChart>(20);
        buildAndDestroy<RingChart>(20);
        buildAndDestroy<GroupedBarChart>(20);
        QCOMPARE(liveCharts(), before);
    }

    // The reports page (a trend and two rings) opened and closed twenty times leaves no chart alive.
    void reportsPageLeavesNoCharts()
    {
        test::OfflineRoad road;
        road.signIn();
        road.checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road.sync->isOnline() && !road.sync->isSyncing(), 10000);
        auto *controller = Registry::instance().put(std::make_unique<ManagerOperationsController>());
        const int before = liveCharts();
        for (int i = 0; i < 20; ++i) {
            auto window = std::make_unique<QWidget>();
            window->resize(1280, 800);
            auto *screen = new ManagerReportsScreen(window.get());
            screen->resize(1280, 800);
            window->show();
            QVERIFY(liveCharts() > before);
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isAnalyticsLoading(), 20000);
        QCOMPARE(liveCharts(), before);
    }
};

ZEMBORA_TEST_MAIN(TestChartLeak)
#include "test_chart_leak.moc"
