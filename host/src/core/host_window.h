#pragma once

#include <memory>
#include <span>

#include "core/win32_window.h"
#include "engine/engine.h"
#include "plugins/native_plugins.h"

namespace zembora::host {

// The main window: hosts the engine's view, registers the native plug-ins and shows itself once the
// engine has drawn a frame.
class HostWindow : public Win32Window {
public:
    HostWindow(Platform &platform, EngineLibrary &engineLibrary, ProjectSettings project,
               std::span<const NativePlugin> plugins);
    ~HostWindow() override;

    const ProjectSettings &engineProject() const { return m_engineProject; }
    ViewController *viewController() const { return m_viewController.get(); }

    // Each plug-in in order; one that fails is reported and the others still register.
    void registerNativePlugins(Engine &engine);

protected:
    MessageResult handleMessage(NativeWindow window, const WindowMessage &message) override;
    bool onCreated() override;
    void onDestroyed() override;

private:
    EngineLibrary &m_engineLibrary;
    ProjectSettings m_engineProject;
    std::span<const NativePlugin> m_plugins;
    std::unique_ptr<ViewController> m_viewController;
};

} // namespace zembora::host
