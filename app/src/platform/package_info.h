#pragma once

#include <QString>

namespace zembora {

// The running program's version data and where its assets lie.
struct PackageInfo {
    static QString version();     // "1.0.0"
    static QString buildNumber(); // "2"
    static QString assetsDir();   // <library folder>/assets; ZEMBORA_ASSETS_DIR overrides
    static QString assetPath(const QString &relative);
};

} // namespace zembora
