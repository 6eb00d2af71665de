// The application library: the network stack lives in a module beside it ("network.so"), loaded on a helper
// thread at the first request, or ahead by a start that opens the workspace (while the UI thread waits for
// the fonts). It is not loaded ahead of the login page: beside that page's build it would hold the loader's
// lock that the UI thread's own symbol look-ups wait for.
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/http_transport.h"
#include "platform/side_module.h"
#include "platform/startup_trace.h"
#include "utils/app_error.h"

namespace zembora {

namespace {

SideModule openModule()
{
    SideModule module = openSideModule(kNetworkModule, "zembora_network_transport");
    startup_trace::mark("network module loaded");
    return module;
}

QFuture<SideModule> &networkModule()
{
    static QFuture<SideModule> load;
    return load;
}

} // namespace

QFuture<void> httpTransportLoaded()
{
    if (!networkModule().isValid()) {
        startup_trace::mark("network module load started");
        networkModule() = QtConcurrent::run(openModule);
    }
    return QFuture<void>(networkModule());
}

HttpTransport *createHttpTransport()
{
    httpTransportLoaded();
    const SideModule module = networkModule().result();
    if (!module.entry)
        throw AppError::general(QStringLiteral("The network module could not be loaded (%1).").arg(module.error));
    return reinterpret_cast<HttpTransport *(*)()>(module.entry)();
}

} // namespace zembora
