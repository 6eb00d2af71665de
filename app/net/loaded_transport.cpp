// The application library: the network stack lives in a module beside it ("network.so"), loaded on a helper
// thread when the first request is made. Loaded beside the first page's build, it would hold the loader's
// lock that the UI thread's own symbol look-ups wait for.
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/http_transport.h"
#include "platform/startup_trace.h"
#include "utils/app_error.h"

namespace zembora {

namespace {

struct LoadedModule {
    void *handle = nullptr;
    QString error; // why it could not be loaded
};

// The folder of this library, whatever the working folder is.
std::string libraryFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void *>(&libraryFolder), &info) || !info.dli_fname)
        return ".";
    char resolved[PATH_MAX];
    std::string path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

LoadedModule openModule(const std::string &path)
{
    LoadedModule module;
    module.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module.handle) {
        const char *error = dlerror();
        module.error = QString::fromLocal8Bit(error ? error : "unknown error");
    }
    startup_trace::mark("network module loaded");
    return module;
}

QFuture<LoadedModule> &networkModule()
{
    static QFuture<LoadedModule> load;
    return load;
}

} // namespace

QFuture<void> httpTransportLoaded()
{
    if (!networkModule().isValid()) {
        startup_trace::mark("network module load started");
        networkModule() = QtConcurrent::run(openModule, libraryFolder() + "/network.so");
    }
    return QFuture<void>(networkModule());
}

HttpTransport *createHttpTransport()
{
    httpTransportLoaded();
    const LoadedModule module = networkModule().result();
    using Create = HttpTransport *(*)();
    const auto create = module.handle ? reinterpret_cast<Create>(dlsym(module.handle, "zembora_network_transport")) : nullptr;
    if (!create)
        throw AppError::general(QStringLiteral("The network module could not be loaded (%1).")
                                    .arg(module.handle ? QStringLiteral("no entry point") : module.error));
    return create();
}

} // namespace zembora
