/*
 * Runs the whole host. It decides on a console, initializes COM and builds the engine's project
 * settings from the program folder and command line. It then opens the main window and runs the
 * message loop until that window quits it. COM is uninitialized only when initializing it
 * succeeded.
 */
#include "core/run_host.h"

#include "core/host_window.h"

namespace zembora::host {

namespace {

constexpr const char *windowTitle = "Zembora";
constexpr Point windowOrigin{10, 10};
constexpr Size windowSize{1280, 720};

} // namespace

ConsoleDecision consoleDecision(bool attachedToParent, bool debuggerPresent)
{
    if (attachedToParent)
        return ConsoleDecision::Attached;
    return debuggerPresent ? ConsoleDecision::Create : ConsoleDecision::None;
}

void attachDebugConsole(Platform &platform, EngineLibrary &engineLibrary)
{
    if (!platform.createConsole())
        return;
    // When a stream cannot be reopened on the console, duplicateOutputOnto is tried for descriptor
    // 1 or 2. Both the C runtime's streams and the engine's are then resynced.
    if (!platform.reopenOnConsole(Platform::Stream::Output))
        platform.duplicateOutputOnto(1);
    if (!platform.reopenOnConsole(Platform::Stream::Error))
        platform.duplicateOutputOnto(2);
    platform.resyncStandardStreams();
    engineLibrary.resyncOutputStreams();
}

ProjectSettings projectSettings(const std::string &programFolder)
{
    const std::string data = programFolder + "/data/";
    // For "/opt/z" this gives "/opt/z/data/assets", "/opt/z/data/icudtl.dat" and
    // "/opt/z/data/app.so". arguments stays empty for runHost to fill.
    return {data + "assets", data + "icudtl.dat", data + "app.so", {}};
}

int runHost(Platform &platform, EngineLibrary &engineLibrary, std::span<const NativePlugin> plugins)
{
    const bool attached = platform.attachParentConsole();
    // debuggerPresent is asked only when no parent console was attached.
    if (consoleDecision(attached, !attached && platform.debuggerPresent()) == ConsoleDecision::Create)
        attachDebugConsole(platform, engineLibrary);

    const bool comInitialized = platform.initializeCom();
    ProjectSettings project = projectSettings(platform.programFolder());
    project.arguments = platform.commandLineArguments();

    HostWindow window(platform, engineLibrary, std::move(project), plugins);
    if (!window.openWindow(windowTitle, windowOrigin, windowSize))
        return 1;
    window.setQuitOnClose(true);
    platform.runMessageLoop();
    if (comInitialized)
        platform.uninitializeCom();
    return 0;
}

} // namespace zembora::host
