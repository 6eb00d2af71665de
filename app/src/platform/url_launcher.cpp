#include "platform/url_launcher.h"

#include <QDesktopServices>

namespace zembora {

namespace {

UrlLauncher::Handler &handler()
{
    static UrlLauncher::Handler h;
    return h;
}

} // namespace

bool UrlLauncher::openExternal(const QUrl &url)
{
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

void UrlLauncher::setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace zembora
