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

SideModule openSideModule(const char *fileName, const char *entryName)
{
    SideModule module;
    const std::string path = libraryFolder() + '/' + fileName;
    if (void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        module.entry = dlsym(handle, entryName);
        if (!module.entry)
            module.error = QStringLiteral("%1: no entry point").arg(QString::fromStdString(path));
    } else {
        const char *reason = dlerror();
        module.error = QString::fromLocal8Bit(reason ? reason : "unknown error");
    }
    return module;
}

} // namespace zembora
