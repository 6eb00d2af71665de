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
        if (dladdr(reinterpret_cast<void *>(&PackageInfo::assetsDir), &info) && info.dli_fname) {
            const QString beside = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QStringLiteral("/assets");
            if (QFileInfo(beside).isDir())
                return beside;
        }
        return QStringLiteral(ZEMBORA_BUILD_ASSETS_DIR);
    }();
    return dir;
}

QString PackageInfo::assetPath(const QString &relative)
{
    return assetsDir() + QLatin1Char('/') + relative;
}

} // namespace zembora
