// The Windows program: the Unicode GUI entry point reads its arguments from the process's command line.
#include <windows.h>

#include "core/run_host.h"
#include "platform/win32_platform.h"

namespace zembora::host {
// The engine the program is linked with.
EngineLibrary &windowsEngineLibrary();
} // namespace zembora::host

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    using namespace zembora::host;
    return runHost(win32Platform(), windowsEngineLibrary(), nativePlugins());
}
