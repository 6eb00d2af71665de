#pragma once

#include <QByteArray>

#include <optional>

struct ZemboraChannels;

namespace zembora {

// The host's message channels to its native plug-ins, when the host gave them.
struct EngineChannels {
    // Kept for the whole run; null forgets them.
    static void install(const ZemboraChannels *channels);
    // The plug-in's answer (a ZemboraChannelStatus), none when the host gave no channels.
    static std::optional<int> invoke(const char *channel, const char *method, const QByteArray &argument);
};

} // namespace zembora
