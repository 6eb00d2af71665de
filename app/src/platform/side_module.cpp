/*
 * Finds shared modules in the folder of the library that holds this code and loads them with
 * dlopen, but only after host::libraryFileProblem finds nothing wrong with the file. The folder is
 * worked out once and cached. problemOf turns the check's message into a user-facing one, with
 * empty meaning no problem. sideModulesProblem reports the first failing module, and
 * openSideModule repeats the check right before mapping the file.
 */
#include "platform/side_module.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "library_file.h"

namespace zembora {

namespace {

// The folder of the library this code is linked into (asked once: dladdr takes the loader's lock).
std::string findLibraryFolder()
{
    Dl_info info{};
    // dladdr on this function's own address names the shared object that contains it; on failure
    // the current folder is used.
    if (!dladdr(reinterpret_cast<const void *>(&findLibraryFolder), &info) || !info.dli_fname)
        return ".";
    char resolved[PATH_MAX];
    // Symlinks are resolved so the folder is the real file's; if realpath fails, dladdr's name is
    // kept.
    const std::string path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    const size_t slash = path.rfind('/');
    // For "/x/lib/libapp.so" this gives "/x/lib"; a name without a slash gives ".".
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

const std::string &libraryFolder()
{
    static const std::string folder = findLibraryFolder();
    return folder;
}

QString problemOf(const std::string &path)
{
    const std::string problem = host::libraryFileProblem(path);
    if (problem.empty())
        return QString();
    return QStringLiteral("Cannot load the module %1: %2").arg(QString::fromStdString(path), QString::fromStdString(problem));
}

} // namespace

QString sideModuleProblem(const char *fileName)
{
    return problemOf(libraryFolder() + '/' + fileName);
}

QString sideModulesProblem()
{
    // Checked in this order, stopping at the first problem.
    for (const char *name : {kNetworkModule, kChartModule})
        if (QString problem = sideModuleProblem(name); !problem.isEmpty())
            return problem;
    return QString();
}

SideModule openSideModule(const char *fileName, const char *entryName)
{
    SideModule module;
    const std::string path = libraryFolder() + '/' + fileName;
    // Checked again here: the file may have changed since the start.
    if (QString problem = problemOf(path); !problem.isEmpty()) {
        module.error = problem;
    } else if (void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        module.entry = dlsym(handle, entryName);
        if (!module.entry)
            module.error = QStringLiteral("%1: no entry point").arg(QString::fromStdString(path));
    } else {
        // dlerror can return null, so a fallback text is used.
        const char *reason = dlerror();
        module.error = QString::fromLocal8Bit(reason ? reason : "unknown error");
    }
    return module;
}

} // namespace zembora
