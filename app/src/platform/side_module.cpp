#include "platform/side_module.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace zembora {

namespace {

// The folder of the library this code is linked into.
std::string libraryFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void *>(&libraryFolder), &info) || !info.dli_fname)
        return ".";
    char resolved[PATH_MAX];
    const std::string path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

void *openSideModule(const char *fileName, QString &error)
{
    const std::string path = libraryFolder() + '/' + fileName;
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *reason = dlerror();
        error = QString::fromLocal8Bit(reason ? reason : "unknown error");
    }
    return handle;
}

} // namespace zembora
