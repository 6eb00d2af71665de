#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/engine.h"

namespace zembora::host {

// A native plug-in: the registrar name it answers under and its registration, false when it failed.
struct NativePlugin {
    const char *registrarName;
    bool (*registerWith)(PluginRegistrar *registrar);
};

// The five plug-ins in the order they are registered.
std::span<const NativePlugin> nativePlugins();

// True for an absolute http or https address, the only kind the URL launcher opens.
bool isWebAddress(std::string_view address);

// Hands a web address to the desktop's browser; defined by each platform layer.
bool openWebAddress(const std::string &address);

} // namespace zembora::host
