#pragma once

#include "widgets/dashboard/chart_module.h"

namespace zembora::charts {

TrendLineChartView *newTrendLineChartView(ChartHost &host, QWidget *parent);
RingChartView *newRingChartView(ChartHost &host, QWidget *parent);
GroupedBarChartView *newGroupedBarChartView(ChartHost &host, QWidget *parent);

// The module's one ChartModule, for its entry point and for the static builds.
ChartModule &qtChartModule();

} // namespace zembora::charts
