#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/host_types.h"

namespace zembora::host {

// What the host's core asks of the operating system. Geometry is in physical pixels throughout.
class Platform {
public:
    enum class Stream { Output, Error };

    virtual ~Platform() = default;

    // Process
    virtual bool attachParentConsole() = 0;
    virtual bool debuggerPresent() = 0;
    virtual bool createConsole() = 0;
    // Points the stream at the console made by createConsole.
    virtual bool reopenOnConsole(Stream stream) = 0;
    // Duplicates standard output's descriptor onto the given descriptor.
    virtual void duplicateOutputOnto(int descriptor) = 0;
    virtual void resyncStandardStreams() = 0;
    // True when COM is initialised for this thread (also when it already was), so it must be uninitialised.
    virtual bool initializeCom() = 0;
    virtual void uninitializeCom() = 0;
    // The folder that holds the program, without a trailing separator.
    virtual std::string programFolder() = 0;
    // The command-line arguments after the program name, UTF-8 (see engineArguments).
    virtual std::vector<std::string> commandLineArguments() = 0;
    virtual void runMessageLoop() = 0;
    virtual void postQuit(int code) = 0;
    virtual void logError(const std::string &line) = 0;

    // Windows
    virtual bool registerWindowClass() = 0;
    virtual void unregisterWindowClass() = 0;
    virtual unsigned dpiAt(Point point) = 0;
    // A hidden top-level window; delivers Create to Win32Window::windowProcedure before it returns.
    virtual NativeWindow createWindow(const std::string &title, const Rect &frame, Win32Window *creator) = 0;
    // Delivers Destroy to Win32Window::windowProcedure before it returns.
    virtual void destroyWindow(NativeWindow window) = 0;
    virtual bool showWindow(NativeWindow window) = 0;
    virtual Rect clientArea(NativeWindow window) = 0;
    // Moves a top-level window without activating it or changing its stacking.
    virtual void setWindowFrame(NativeWindow window, const Rect &frame) = 0;
    // Moves a child window within its parent's client area and repaints it.
    virtual void moveWindow(NativeWindow window, const Rect &frame) = 0;
    virtual void setParent(NativeWindow child, NativeWindow parent) = 0;
    virtual void setFocus(NativeWindow window) = 0;
    // True when the window itself or one of its descendants holds the keyboard focus, or will get it back
    // when its top-level window is next activated.
    virtual bool hasFocusWithin(NativeWindow window) = 0;
    virtual void setWindowObject(NativeWindow window, Win32Window *object) = 0;
    virtual Win32Window *windowObject(NativeWindow window) = 0;
    virtual void enableNonClientDpiScaling(NativeWindow window) = 0;
    virtual MessageResult defaultProcedure(NativeWindow window, const WindowMessage &message) = 0;
    // Reads the desktop's "AppsUseLightTheme" value and calls done with it, or with none when the read
    // failed. The answer may come later; it is dropped when the window is gone by then.
    virtual void readLightTheme(NativeWindow window, std::function<void(std::optional<std::uint32_t>)> done) = 0;
    virtual void setDarkTitleBar(NativeWindow window, bool dark) = 0;
};

} // namespace zembora::host
