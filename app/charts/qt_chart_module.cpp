/*
 * Implements the chart module's factory by forwarding each request to the matching view function.
 * qtChartModule returns one function-local static instance, built on the first call and shared by
 * all callers.
 */
#include "chart_views.h"

namespace zembora::charts {

namespace {

class QtChartModule final : public ChartModule {
public:
    TrendLineChartView *newTrendLineChart(ChartHost &host, QWidget *parent) override
    {
        return newTrendLineChartView(host, parent);
    }
    RingChartView *newRingChart(ChartHost &host, QWidget *parent) override { return newRingChartView(host, parent); }
    GroupedBarChartView *newGroupedBarChart(ChartHost &host, QWidget *parent) override
    {
        return newGroupedBarChartView(host, parent);
    }
};

} // namespace

ChartModule &qtChartModule()
{
    static QtChartModule module;
    return module;
}

} // namespace zembora::charts
