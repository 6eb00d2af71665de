/*
 * Opens an address by the first route that answers: a handler set through setHandler, then the
 * host's "url_launcher" channel when EngineChannels::invoke returns a status, then the desktop's
 * default handler.
 */
#include "platform/url_launcher.h"

#include <QDesktopServices>

#include <zembora/app_entry.h>

#include "platform/engine_channels.h"

namespace zembora {

namespace {

UrlLauncher::Handler &handler()
{
    // Function-local static, so one handler is shared by every call and built on first use.
    static UrlLauncher::Handler h;
    return h;
}

} // namespace

bool UrlLauncher::openExternal(const QUrl &url)
{
    if (handler())
        return handler()(url);
    // An empty optional means no host channel answered and falls through to the desktop; any
    // status other than ZEMBORA_CHANNEL_OK counts as failure.
    if (const std::optional<int> status = EngineChannels::invoke("url_launcher", "launch", url.toEncoded()))
        return *status == ZEMBORA_CHANNEL_OK;
    return QDesktopServices::openUrl(url);
}

void UrlLauncher::setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace zembora
