/*
 * Exported with C linkage and default visibility so the host can find it by name; it marks the
 * startup trace, then passes the channels, output record and installationProblem to
 * startApplication.
 */
#include <zembora/app_entry.h>

#include "app_start.h"
#include "platform/startup_trace.h"

// The arguments are ignored.
extern "C" __attribute__((visibility("default"))) void zembora_app_main(int, const char *const *,
                                                                         const ZemboraChannels *channels, ZemboraStart *out)
{
    zembora::startup_trace::mark("application library entered");
    zembora::startApplication(channels, out, zembora::installationProblem);
}
