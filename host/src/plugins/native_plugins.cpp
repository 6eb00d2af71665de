#include "plugins/native_plugins.h"

#include <array>

namespace zembora::host {

namespace {

bool registerUnavailable(PluginRegistrar *registrar)
{
    if (!registrar)
        return false;
    // The names stay registered, but every call on them reports Unavailable.
    registrar->setMessageHandler([](std::string_view, std::string_view) { return ChannelStatus::Unavailable; });
    return true;
}

bool registerUrlLauncher(PluginRegistrar *registrar)
{
    if (!registrar)
        return false;
    registrar->setMessageHandler([](std::string_view method, std::string_view argument) {
        if (method != "launch")
            return ChannelStatus::Unavailable;
        // An address from the server never starts another kind of handler.
        if (!isWebAddress(argument))
            return ChannelStatus::Refused;
        return openWebAddress(std::string(argument)) ? ChannelStatus::Ok : ChannelStatus::Failed;
    });
    return true;
}

constexpr std::array<NativePlugin, 5> plugins{{
    {"audio_playback", registerUnavailable},
    {"file_saving", registerUnavailable},
    {"permissions", registerUnavailable},
    {"sharing", registerUnavailable},
    {"url_launcher", registerUrlLauncher},
}};

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithScheme(std::string_view address, std::string_view scheme)
{
    // Needs room for the scheme plus "://"; the scheme given must already be lower case, since
    // only the address is folded.
    if (address.size() < scheme.size() + 3)
        return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (lower(address[i]) != scheme[i])
            return false;
    return address.substr(scheme.size(), 3) == "://";
}

} // namespace

std::span<const NativePlugin> nativePlugins()
{
    return plugins;
}

bool isWebAddress(std::string_view address)
{
    // Any space, control byte or DEL anywhere rejects the whole address, so no embedded argument
    // or line break can reach the shell.
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    return startsWithScheme(address, "http") || startsWithScheme(address, "https");
}

} // namespace zembora::host
