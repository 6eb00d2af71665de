/*
 * Wraps one native top-level window per object, sized in DPI-scaled pixels and themed from the
 * desktop preference. openWindow registers the shared window class once and creates the window
 * with the object as creator. windowProcedure attaches that object on the Create message, so every
 * later message reaches handleMessage. The class is unregistered only by a closeWindow that runs
 * when the live count is zero, as in the last object's destructor. Derived classes hook in through
 * onCreated and onDestroyed.
 */
#include "core/win32_window.h"

namespace zembora::host {

namespace {

// Counts constructed objects, not open windows. The destructor lowers the count before closing, so
// the last object unregisters the class.
int &liveCount()
{
    static int count = 0;
    return count;
}

bool &classRegistered()
{
    static bool registered = false;
    return registered;
}

std::int32_t scaled(std::int64_t value, unsigned dpi)
{
    // The value is widened to 64 bits before the multiply. At 144 DPI, 1280 becomes 1920; at 120
    // DPI, 10 becomes 12 (12.5 cut toward zero).
    return static_cast<std::int32_t>(value * dpi / 96);
}

} // namespace

Rect scaledWindowRect(Point origin, Size size, unsigned dpi)
{
    const std::int32_t left = scaled(origin.x, dpi);
    const std::int32_t top = scaled(origin.y, dpi);
    return {left, top, left + scaled(size.width, dpi), top + scaled(size.height, dpi)};
}

std::optional<bool> themeDecision(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    // The value means light when it is non-zero, so 0 asks for a dark title bar.
    return *appsUseLightTheme == 0;
}

Win32Window::Win32Window(Platform &platform) : m_platform(platform)
{
    ++liveCount();
}

Win32Window::~Win32Window()
{
    --liveCount();
    closeWindow();
}

int Win32Window::liveWindowCount()
{
    return liveCount();
}

bool Win32Window::windowClassRegistered()
{
    return classRegistered();
}

bool Win32Window::openWindow(const std::string &title, Point origin, Size size)
{
    closeWindow();
    if (!classRegistered())
        classRegistered() = m_platform.registerWindowClass();
    // The DPI is looked up at the unscaled origin.
    const Rect frame = scaledWindowRect(origin, size, m_platform.dpiAt(origin));
    // Passing this lets the Create message set m_windowHandle before createWindow returns, so
    // onCreated can use the handle.
    const NativeWindow window = m_platform.createWindow(title, frame, this);
    if (!window)
        return false;
    applySystemTheme(m_platform, window);
    return onCreated();
}

void Win32Window::closeWindow()
{
    // onDestroyed runs first, so a derived class can release what it hosts while the native window
    // still exists.
    onDestroyed();
    if (m_windowHandle) {
        m_platform.destroyWindow(m_windowHandle);
        m_windowHandle = nullptr;
    }
    if (liveCount() == 0 && classRegistered()) {
        m_platform.unregisterWindowClass();
        classRegistered() = false;
    }
}

bool Win32Window::showWindow()
{
    return m_windowHandle && m_platform.showWindow(m_windowHandle);
}

void Win32Window::setContentWindow(NativeWindow child)
{
    m_contentWindow = child;
    m_platform.setParent(child, m_windowHandle);
    m_platform.moveWindow(child, clientArea());
    focusContent();
}

void Win32Window::focusContent()
{
    // Focus already inside the child (a field of the hosted view) stays where it is.
    if (m_contentWindow && !m_platform.hasFocusWithin(m_contentWindow))
        m_platform.setFocus(m_contentWindow);
}

Rect Win32Window::clientArea() const
{
    return m_windowHandle ? m_platform.clientArea(m_windowHandle) : Rect{};
}

MessageResult Win32Window::windowProcedure(Platform &platform, NativeWindow window, const WindowMessage &message)
{
    if (message.kind == MessageKind::Create) {
        // The object is attached on Create, before any other message. Messages for a window with
        // no object go to the default procedure.
        platform.setWindowObject(window, message.creator);
        platform.enableNonClientDpiScaling(window);
        if (message.creator)
            message.creator->m_windowHandle = window;
        return platform.defaultProcedure(window, message);
    }
    if (Win32Window *object = platform.windowObject(window))
        return object->handleMessage(window, message);
    return platform.defaultProcedure(window, message);
}

void Win32Window::applySystemTheme(Platform &platform, NativeWindow window)
{
    platform.readLightTheme(window, [&platform, window](std::optional<std::uint32_t> value) {
        if (const std::optional<bool> dark = themeDecision(value))
            platform.setDarkTitleBar(window, *dark);
    });
}

MessageResult Win32Window::handleMessage(NativeWindow window, const WindowMessage &message)
{
    switch (message.kind) {
    case MessageKind::Destroy:
        // The child goes with its parent.
        m_windowHandle = nullptr;
        m_contentWindow = nullptr;
        // The handles are cleared first so that closeWindow does not destroy the window again.
        // With quitOnClose set, the message loop is asked to end with 0.
        closeWindow();
        if (m_quitOnClose)
            m_platform.postQuit(0);
        return 0;
    case MessageKind::DpiChanged:
        // Applies the frame the platform suggests for the new density.
        m_platform.setWindowFrame(window, message.suggested);
        return 0;
    case MessageKind::Size:
        if (m_contentWindow)
            m_platform.moveWindow(m_contentWindow, clientArea());
        return 0;
    case MessageKind::Activate:
        focusContent();
        return 0;
    case MessageKind::ThemeChanged:
        applySystemTheme(m_platform, window);
        return 0;
    default:
        return m_platform.defaultProcedure(m_windowHandle, message);
    }
}

bool Win32Window::onCreated()
{
    return true;
}

void Win32Window::onDestroyed()
{
}

} // namespace zembora::host
