/*
 * Ties the engine's view controller to the life of the native main window. onCreated makes the
 * controller sized to the client area and parented to the window, registers the plug-ins and puts
 * the engine's view in as content. The window is shown only after the engine's next frame.
 * Messages go first to the controller, then to Win32Window, and onDestroyed releases the
 * controller while the window still exists.
 */
#include "core/host_window.h"

namespace zembora::host {

HostWindow::HostWindow(Platform &platform, EngineLibrary &engineLibrary, ProjectSettings project,
                       std::span<const NativePlugin> plugins)
    : Win32Window(platform), m_engineLibrary(engineLibrary), m_engineProject(std::move(project)), m_plugins(plugins)
{
}

HostWindow::~HostWindow()
{
    // The controller is released here, before Win32Window's destructor closes the window. From
    // that base destructor, the virtual call reaches only the base onDestroyed.
    m_viewController.reset();
}

void HostWindow::registerNativePlugins(Engine &engine)
{
    for (const NativePlugin &plugin : m_plugins) {
        if (!plugin.registerWith(engine.registrarFor(plugin.registrarName)))
            platform().logError(std::string("Plug-in ") + plugin.registrarName + " could not be registered.");
    }
}

MessageResult HostWindow::handleMessage(NativeWindow window, const WindowMessage &message)
{
    if (m_viewController) {
        if (const std::optional<MessageResult> handled = m_viewController->handleTopLevelMessage(window, message))
            return *handled;
    }
    // Reloading the fonts does not consume the message, which still reaches Win32Window.
    if (message.kind == MessageKind::FontChange && m_viewController && m_viewController->engine())
        m_viewController->engine()->reloadSystemFonts();
    return Win32Window::handleMessage(window, message);
}

bool HostWindow::onCreated()
{
    if (!Win32Window::onCreated())
        return false;
    const Rect frame = clientArea();
    m_viewController = m_engineLibrary.createViewController(frame.width(), frame.height(), m_engineProject, windowHandle());
    // Returning false here makes openWindow fail, and runHost then returns 1.
    if (!m_viewController || !m_viewController->engine() || !m_viewController->view())
        return false;
    Engine &engine = *m_viewController->engine();
    registerNativePlugins(engine);
    setContentWindow(m_viewController->view());
    engine.setNextFrameCallback([this] { showWindow(); });
    // A frame is pending even when the first one was drawn before the callback was registered.
    m_viewController->forceRedraw();
    return true;
}

void HostWindow::onDestroyed()
{
    if (m_viewController) {
        // Cleared first: releasing the engine may deliver messages back to this window.
        std::unique_ptr<ViewController> released = std::move(m_viewController);
        released.reset();
    }
}

} // namespace zembora::host
