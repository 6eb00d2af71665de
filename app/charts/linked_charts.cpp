// The static builds (tests, tools, benchmarks): the chart module is linked in.
#include "chart_views.h"

namespace zembora {

ChartModule &chartModule()
{
    return charts::qtChartModule();
}

void loadChartModuleAhead() {}

} // namespace zembora
