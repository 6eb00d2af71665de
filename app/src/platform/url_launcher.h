#pragma once

#include <QUrl>

#include <functional>

namespace zembora {

// Opens an address in an external application: through the host's "url_launcher" plug-in when the host
// gave its channels, else the desktop's default handler.
struct UrlLauncher {
    using Handler = std::function<bool(const QUrl &)>;

    // True when the attempt was handed to the desktop.
    static bool openExternal(const QUrl &url);
    // Replaces the desktop hand-off (tests); an empty handler restores it.
    static void setHandler(Handler handler);
};

} // namespace zembora
