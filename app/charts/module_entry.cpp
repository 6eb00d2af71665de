// The chart module's one export: the application library resolves it after loading the module.
#include "chart_views.h"

extern "C" __attribute__((visibility("default"))) zembora::ChartModule *zembora_chart_module()
{
    return &zembora::charts::qtChartModule();
}
