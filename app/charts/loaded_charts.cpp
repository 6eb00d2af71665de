// The application library: the charts live in a module beside it ("charts.so"), loaded when the first chart
// is made, or ahead on a helper thread when the start is known to show charts. A start without charts never
// loads the chart libraries.
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <dlfcn.h>

#include <stdexcept>

#include "platform/side_module.h"
#include "platform/startup_trace.h"
#include "widgets/dashboard/chart_module.h"

namespace zembora {

namespace {

struct LoadedCharts {
    ChartModule *module = nullptr;
    QString failure;
};

LoadedCharts openCharts()
{
    startup_trace::mark("chart module load started");
    LoadedCharts loaded;
    if (void *handle = openSideModule("charts.so", loaded.failure)) {
        using Entry = ChartModule *(*)();
        if (const auto entry = reinterpret_cast<Entry>(dlsym(handle, "zembora_chart_module")))
            loaded.module = entry();
        else
            loaded.failure = QStringLiteral("no entry point");
    }
    startup_trace::mark("chart module loaded");
    return loaded;
}

QFuture<LoadedCharts> &chartLoad()
{
    static QFuture<LoadedCharts> load;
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
    static const LoadedCharts loaded = chartLoad().isValid() ? chartLoad().result() : openCharts();
    if (!loaded.module)
        throw std::runtime_error("The chart module could not be loaded (" + loaded.failure.toStdString() + ").");
    return *loaded.module;
}

} // namespace zembora
