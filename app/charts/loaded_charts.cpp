// The application library: the charts live in a module beside it ("charts.so"), loaded when the first chart
// is made, or ahead on a helper thread when the start is known to show charts. A start without charts never
// loads the chart libraries.
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

#include "platform/side_module.h"
#include "platform/startup_trace.h"
#include "widgets/dashboard/chart_module.h"

namespace zembora {

namespace {

SideModule openCharts()
{
    startup_trace::mark("chart module load started");
    SideModule module = openSideModule(kChartModule, "zembora_chart_module");
    startup_trace::mark("chart module loaded");
    return module;
}

QFuture<SideModule> &chartLoad()
{
    static QFuture<SideModule> load;
    return load;
}

} // namespace

void loadChartModuleAhead()
{
    if (!chartLoad().isValid())
        chartLoad() = QtConcurrent::run(openCharts);
}

ChartModule &chartModule()
{
    static const SideModule loaded = chartLoad().isValid() ? chartLoad().result() : openCharts();
    static ChartModule *module = loaded.entry ? reinterpret_cast<ChartModule *(*)()>(loaded.entry)() : nullptr;
    if (!module)
        throw std::runtime_error("The chart module could not be loaded (" + loaded.error.toStdString() + ").");
    return *module;
}

} // namespace zembora
