#pragma once

#include <span>
#include <string>

#include "engine/engine.h"
#include "platform/platform.h"
#include "plugins/native_plugins.h"

namespace zembora::host {

enum class ConsoleDecision { Attached, Create, None };

// Attached to the parent's console, else a new console under a debugger, else none.
ConsoleDecision consoleDecision(bool attachedToParent, bool debuggerPresent);

// Creates a console and points standard output and standard error at it.
void attachDebugConsole(Platform &platform, EngineLibrary &engineLibrary);

// The engine's paths inside the "data" folder of the program's folder.
ProjectSettings projectSettings(const std::string &programFolder);

// The whole program: 0 after the message loop, 1 when the main window or the engine's view could not be made.
int runHost(Platform &platform, EngineLibrary &engineLibrary, std::span<const NativePlugin> plugins);

} // namespace zembora::host
