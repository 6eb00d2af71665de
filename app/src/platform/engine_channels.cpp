/*
 * Holds one process-wide pointer to the host's channel table and forwards calls through it, so
 * callers get no answer rather than a crash when no usable table was installed.
 */
#include "platform/engine_channels.h"

#include <zembora/app_entry.h>

namespace zembora {

namespace {

const ZemboraChannels *&installed()
{
    static const ZemboraChannels *channels = nullptr;
    return channels;
}

} // namespace

void EngineChannels::install(const ZemboraChannels *channels)
{
    // A table with a version below 1 or no invoke function is refused, as if none were given.
    installed() = channels && channels->version >= 1 && channels->invoke ? channels : nullptr;
}

std::optional<int> EngineChannels::invoke(const char *channel, const char *method, const QByteArray &argument)
{
    const ZemboraChannels *channels = installed();
    if (!channels)
        return std::nullopt;
    return channels->invoke(channels->context, channel, method, argument.constData());
}

} // namespace zembora
