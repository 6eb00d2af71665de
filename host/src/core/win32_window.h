#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/host_types.h"
#include "platform/platform.h"

namespace zembora::host {

// The frame of a window at origin and size in logical pixels, on a screen of the given DPI: each value
// times DPI / 96, cut toward zero.
Rect scaledWindowRect(Point origin, Size size, unsigned dpi);

// The title bar for an "AppsUseLightTheme" value: dark for 0, light otherwise, none when it was not read.
std::optional<bool> themeDecision(std::optional<std::uint32_t> appsUseLightTheme);

// The host's top-level window: a DPI-scaled, hidden-until-shown native window that hosts one child
// window kept over its whole client area.
class Win32Window {
public:
    explicit Win32Window(Platform &platform);
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Replaces any earlier native window of this object. True when the window exists and onCreated agreed.
    bool openWindow(const std::string &title, Point origin, Size size);
    void closeWindow();
    bool showWindow();
    void setContentWindow(NativeWindow child);
    Rect clientArea() const;

    bool quitOnClose() const { return m_quitOnClose; }
    void setQuitOnClose(bool quit) { m_quitOnClose = quit; }
    NativeWindow windowHandle() const { return m_windowHandle; }
    NativeWindow contentWindow() const { return m_contentWindow; }

    static int liveWindowCount();
    static bool windowClassRegistered();

    // Routes a message of a window of the class to its object.
    static MessageResult windowProcedure(Platform &platform, NativeWindow window, const WindowMessage &message);
    static void applySystemTheme(Platform &platform, NativeWindow window);

protected:
    virtual MessageResult handleMessage(NativeWindow window, const WindowMessage &message);
    virtual bool onCreated();
    virtual void onDestroyed();

    Platform &platform() const { return m_platform; }

private:
    // Gives the hosted child the keyboard focus unless the focus is already inside it.
    void focusContent();

    Platform &m_platform;
    bool m_quitOnClose = false;
    NativeWindow m_windowHandle = nullptr;
    NativeWindow m_contentWindow = nullptr;
};

} // namespace zembora::host
