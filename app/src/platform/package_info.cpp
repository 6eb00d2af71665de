/*
 * Answers version and build number from the application object when it sets them, else from values
 * fixed at build time, and finds the assets folder once per process.
 */
#include "platform/package_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace zembora {

QString PackageInfo::version()
{
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral(ZEMBORA_VERSION) : v;
}

QString PackageInfo::buildNumber()
{
    // A build number set as a dynamic property on the application wins; without an application,
    // the built-in value is used.
    const QVariant v = qApp ? qApp->property("buildNumber") : QVariant();
    return v.isValid() ? v.toString() : QStringLiteral(ZEMBORA_BUILD_NUMBER);
}

QString PackageInfo::assetsDir()
{
    static const QString dir = [] {
        const QByteArray env = qgetenv("ZEMBORA_ASSETS_DIR");
        if (!env.isEmpty())
            return QString::fromLocal8Bit(env);
        Dl_info info{};
        // dladdr names the file that holds this function, the shared library or a program linking
        // it in; when that fails, a relative "assets" is used.
        if (!dladdr(reinterpret_cast<void *>(&PackageInfo::assetsDir), &info) || !info.dli_fname)
            return QStringLiteral("assets");
        return assetsDirBeside(QString::fromLocal8Bit(info.dli_fname));
    }();
    return dir;
}

QString PackageInfo::assetsDirBeside(const QString &moduleFile)
{
    // "assets" next to the library in the program's data folder, or the data folder next to a program
    // that links the application in; nowhere else.
    const QString folder = QFileInfo(moduleFile).absolutePath();
    const QString beside = folder + QStringLiteral("/assets");
    const QString inData = folder + QStringLiteral("/data/assets");
    // The data folder is chosen only when "assets" beside the module is missing and "data/assets"
    // exists; otherwise the beside path is returned, even when absent.
    return !QFileInfo(beside).isDir() && QFileInfo(inData).isDir() ? inData : beside;
}

QString PackageInfo::assetPath(const QString &relative)
{
    return assetsDir() + QLatin1Char('/') + relative;
}

} // namespace zembora
