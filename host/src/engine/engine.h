#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/host_types.h"

namespace zembora::host {

// Where the engine finds the application and what it hands to its entry point.
struct ProjectSettings {
    std::string assetsFolder;
    std::string icuDataFile;
    std::string applicationLibrary;
    std::vector<std::string> arguments;
};

// The answer of a message channel; the values are those of the application's C interface.
enum class ChannelStatus : int { Ok = 0, Unavailable = 1, Refused = 2, Failed = 3 };
using ChannelHandler = std::function<ChannelStatus(std::string_view method, std::string_view argument)>;

// The engine's registrar of one plug-in: the plug-in answers the channel of the registrar's name.
class PluginRegistrar {
public:
    virtual ~PluginRegistrar() = default;
    virtual void setMessageHandler(ChannelHandler handler) = 0;
};

class Engine {
public:
    virtual ~Engine() = default;
    // Called once, after the next frame the engine draws.
    virtual void setNextFrameCallback(std::function<void()> callback) = 0;
    virtual void reloadSystemFonts() = 0;
    // Null when the engine has no registrar of that name.
    virtual PluginRegistrar *registrarFor(std::string_view name) = 0;
};

// Owns the engine and its view; releasing the controller shuts both down.
class ViewController {
public:
    virtual ~ViewController() = default;
    virtual Engine *engine() = 0;
    virtual NativeWindow view() = 0;
    // Offers a message of the top-level window; an answer means the engine handled it.
    virtual std::optional<MessageResult> handleTopLevelMessage(NativeWindow window, const WindowMessage &message) = 0;
    virtual void forceRedraw() = 0;
};

class EngineLibrary {
public:
    virtual ~EngineLibrary() = default;
    // Starts the engine on the application; a controller without engine or view when that failed. The view
    // is made inside `parent`, the window that will hold it (null: made alone).
    virtual std::unique_ptr<ViewController> createViewController(int width, int height, const ProjectSettings &project,
                                                                 NativeWindow parent) = 0;
    virtual void resyncOutputStreams() = 0;
};

} // namespace zembora::host
