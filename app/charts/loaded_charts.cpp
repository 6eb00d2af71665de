// The application library: the charts live in a module beside it ("charts.so"), loaded when the first chart
// is made. That happens on the UI thread, which needs the chart at once; a start without charts never loads
// the chart libraries.
#include <dlfcn.h>

#include <stdexcept>

#include "platform/side_module.h"
#include "platform/startup_trace.h"
#include "widgets/dashboard/chart_module.h"

namespace zembora {

ChartModule &chartModule()
{
    static ChartModule *module = nullptr;
    static QString failure;
    if (!module && failure.isEmpty()) {
        startup_trace::mark("chart module load started");
        if (void *handle = openSideModule("charts.so", failure)) {
            using Entry = ChartModule *(*)();
            if (const auto entry = reinterpret_cast<Entry>(dlsym(handle, "zembora_chart_module")))
                module = entry();
            else
                failure = QStringLiteral("no entry point");
        }
        startup_trace::mark("chart module loaded");
    }
    if (!module)
        throw std::runtime_error("The chart module could not be loaded (" + failure.toStdString() + ").");
    return *module;
}

} // namespace zembora
