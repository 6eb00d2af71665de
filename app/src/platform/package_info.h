#pragma once

#include <QString>

namespace zembora {

// The running program's version data and where its assets lie.
struct PackageInfo {
    static QString version();     // "1.0.0"
    static QString buildNumber(); // "2"
    static QString assetsDir();   // <library folder>/assets, else <program folder>/data/assets; ZEMBORA_ASSETS_DIR overrides
    static QString assetPath(const QString &relative);
    // The assets folder of the library or program file that holds this code.
    static QString assetsDirBeside(const QString &moduleFile);
};

} // namespace zembora
