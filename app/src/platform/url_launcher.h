#pragma once

#include <QUrl>

#include <functional>

namespace zembora {

// Opens an address in an external application (the desktop's default handler for it).
struct UrlLauncher {
    using Handler = std::function<bool(const QUrl &)>;

    // True when the attempt was handed to the desktop.
    static bool openExternal(const QUrl &url);
    // Replaces the desktop hand-off (tests); an empty handler restores it.
    static void setHandler(Handler handler);
};

} // namespace zembora
