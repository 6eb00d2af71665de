// The platform layer over the Windows API. Cross-built by scripts/windows-check; nothing runs it here.
#include <windows.h>

#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>
#include <shellscalingapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

#include "core/text.h"
#include "core/win32_window.h"
#include "platform/platform.h"
#include "platform/win32_platform.h"
#include "plugins/native_plugins.h"

namespace zembora::host {

namespace {

// The one class name used to register, create and unregister windows, so all three calls must keep
// naming the same class.
constexpr wchar_t windowClassName[] = L"HOST_RUNNER_WIN32_WINDOW";
// Resource number of the icon loaded from the executable for the window class; when the resource
// is absent, LoadIconW gives null and the class has no icon of its own.
constexpr int iconResource = 101;
// DWMWA_USE_IMMERSIVE_DARK_MODE, which the MinGW headers do not name.
constexpr DWORD immersiveDarkModeAttribute = 20;

HWND hwnd(NativeWindow window)
{
    return static_cast<HWND>(window);
}

// Takes two passes: the first call measures the UTF-16 length and the second fills a buffer of
// that length. Empty input returns early, and input the conversion rejects (length 0) also yields
// an empty string.
std::wstring wide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
    return out;
}

// Copies the four edges as they are; width and height are not stored but come from the edges.
Rect rectOf(const RECT &r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// Declared ahead because registerWindowClass needs its address, while its body calls platform(),
// which needs the complete class.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class Win32Platform final : public Platform {
public:
    bool attachParentConsole() override { return AttachConsole(ATTACH_PARENT_PROCESS) != 0; }
    bool debuggerPresent() override { return IsDebuggerPresent() != 0; }
    bool createConsole() override { return AllocConsole() != 0; }

    bool reopenOnConsole(Stream stream) override
    {
        // CONOUT$ names the console's output buffer, so after a console is attached or created,
        // the chosen C stream writes to it.
        return std::freopen("CONOUT$", "w", stream == Stream::Output ? stdout : stderr) != nullptr;
    }

    // Makes the given descriptor refer to whatever stdout's descriptor refers to; the result of
    // _dup2 is not checked.
    void duplicateOutputOnto(int descriptor) override { _dup2(_fileno(stdout), descriptor); }

    void resyncStandardStreams() override
    {
        // Run after the C streams are reopened: the C++ streams are tied back to them and their
        // error flags cleared, since writes made while no console existed may have set those
        // flags.
        std::ios::sync_with_stdio();
        std::cout.clear();
        std::cerr.clear();
        std::wcout.clear();
        std::wcerr.clear();
    }

    bool initializeCom() override
    {
        // S_OK and S_FALSE each need their CoUninitialize; RPC_E_CHANGED_MODE does not.
        return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }

    void uninitializeCom() override { CoUninitialize(); }

    std::string programFolder() override
    {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            // GetModuleFileNameW truncates and returns the buffer size when the path does not fit,
            // so the buffer doubles until the length is below it; for example, a 300-character
            // path first returns 260, the buffer grows to 520, and the next call returns 300.
            const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length == 0)
                return {};
            if (length < path.size()) {
                path.resize(length);
                break;
            }
            path.resize(path.size() * 2);
        }
        // The folder is everything before the last separator, without that separator; a path with
        // no separator gives an empty folder.
        const std::size_t separator = path.find_last_of(L"\\/");
        path.resize(separator == std::wstring::npos ? 0 : separator);
        return toUtf8(reinterpret_cast<const char16_t *>(path.c_str()));
    }

    std::vector<std::string> commandLineArguments() override
    {
        int count = 0;
        LPWSTR *arguments = CommandLineToArgvW(GetCommandLineW(), &count);
        if (!arguments)
            return {};
        // Converted before LocalFree, because the strings live inside the block CommandLineToArgvW
        // allocated.
        std::vector<std::string> out = engineArguments(count, reinterpret_cast<const char16_t *const *>(arguments));
        LocalFree(arguments);
        return out;
    }

    void runMessageLoop() override
    {
        MSG message;
        // -1 is a failure, not a message: it ends the loop as well.
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    void postQuit(int code) override { PostQuitMessage(code); }

    void logError(const std::string &line) override
    {
        std::fprintf(stderr, "%s\n", line.c_str());
        // Flushed at once so the line is written out even if the process ends before stderr would
        // otherwise be flushed.
        std::fflush(stderr);
    }

    bool registerWindowClass() override
    {
        WNDCLASSW windowClass{};
        // Repaints the whole client area whenever the width or height changes.
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(iconResource));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = windowClassName;
        // Zero on any failure, including a class of this name already being registered.
        return RegisterClassW(&windowClass) != 0;
    }

    void unregisterWindowClass() override { UnregisterClassW(windowClassName, nullptr); }

    unsigned dpiAt(Point point) override
    {
        // MONITOR_DEFAULTTONEAREST gives a monitor even for a point outside every screen. 96, the
        // baseline of 100% scaling, is returned when the query fails; only the horizontal value is
        // used.
        const HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
        UINT dpiX = 96, dpiY = 96;
        if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
            return 96;
        return dpiX;
    }

    NativeWindow createWindow(const std::string &title, const Rect &frame, Win32Window *creator) override
    {
        // creator travels as the creation parameter and comes back in WM_NCCREATE, so the object
        // is known before any later message arrives. The frame is the outer window rectangle, not
        // the client area.
        return CreateWindowExW(0, windowClassName, wide(title).c_str(), WS_OVERLAPPEDWINDOW, frame.left, frame.top,
                               frame.width(), frame.height(), nullptr, nullptr, GetModuleHandleW(nullptr), creator);
    }

    void destroyWindow(NativeWindow window) override { DestroyWindow(hwnd(window)); }
    bool showWindow(NativeWindow window) override { return ShowWindow(hwnd(window), SW_SHOWNORMAL) != 0; }

    Rect clientArea(NativeWindow window) override
    {
        RECT r{};
        GetClientRect(hwnd(window), &r);
        return rectOf(r);
    }

    void setWindowFrame(NativeWindow window, const Rect &frame) override
    {
        // Unlike moveWindow, this leaves the z-order and activation untouched and does not force a
        // repaint.
        SetWindowPos(hwnd(window), nullptr, frame.left, frame.top, frame.width(), frame.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void moveWindow(NativeWindow window, const Rect &frame) override
    {
        MoveWindow(hwnd(window), frame.left, frame.top, frame.width(), frame.height(), TRUE);
    }

    void setParent(NativeWindow child, NativeWindow parent) override { SetParent(hwnd(child), hwnd(parent)); }
    void setFocus(NativeWindow window) override { SetFocus(hwnd(window)); }

    bool hasFocusWithin(NativeWindow window) override
    {
        const HWND focus = GetFocus();
        // GetFocus reports only focus held in this thread's windows and is null when there is
        // none, so focus elsewhere counts as outside.
        return focus && (focus == hwnd(window) || IsChild(hwnd(window), focus));
    }

    void setWindowObject(NativeWindow window, Win32Window *object) override
    {
        // The GWLP_USERDATA slot holds the object pointer that windowObject reads back; it reads
        // as null until this is called.
        SetWindowLongPtrW(hwnd(window), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }

    Win32Window *windowObject(NativeWindow window) override
    {
        return reinterpret_cast<Win32Window *>(GetWindowLongPtrW(hwnd(window), GWLP_USERDATA));
    }

    void enableNonClientDpiScaling(NativeWindow window) override
    {
        // Not on every version of Windows: looked up at run time.
        HMODULE user32 = LoadLibraryA("User32.dll");
        if (!user32)
            return;
        using EnableScaling = BOOL(WINAPI *)(HWND);
        auto *symbol = reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling"));
        if (symbol)
            reinterpret_cast<EnableScaling>(symbol)(hwnd(window));
        // Balances LoadLibraryA's reference count once the call is made.
        FreeLibrary(user32);
    }

    MessageResult defaultProcedure(NativeWindow window, const WindowMessage &message) override
    {
        return DefWindowProcW(hwnd(window), message.native, message.wparam, message.lparam);
    }

    // Reads the user's setting for apps synchronously and calls done before returning; the window
    // is not used. A missing or non-DWORD value gives nullopt.
    void readLightTheme(NativeWindow, std::function<void(std::optional<std::uint32_t>)> done) override
    {
        DWORD value = 0;
        DWORD size = sizeof value;
        const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
        done(status == ERROR_SUCCESS ? std::optional<std::uint32_t>(value) : std::nullopt);
    }

    void setDarkTitleBar(NativeWindow window, bool dark) override
    {
        const BOOL value = dark ? TRUE : FALSE;
        DwmSetWindowAttribute(hwnd(window), immersiveDarkModeAttribute, &value, sizeof value);
    }
};

Win32Platform &platform()
{
    // Built on first use and shared by win32Platform and every window's procedure.
    static Win32Platform instance;
    return instance;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Messages not listed below keep the default kind but still carry the native message, wparam
    // and lparam, so the window object can hand them to defaultProcedure.
    WindowMessage m;
    m.native = message;
    m.wparam = wparam;
    m.lparam = lparam;
    switch (message) {
    case WM_NCCREATE:
        m.kind = MessageKind::Create;
        // WM_NCCREATE is the first of these messages to reach the window, and its lparam points at
        // a CREATESTRUCTW whose creation parameter is createWindow's creator.
        m.creator = static_cast<Win32Window *>(reinterpret_cast<CREATESTRUCTW *>(lparam)->lpCreateParams);
        break;
    case WM_DESTROY:
        m.kind = MessageKind::Destroy;
        break;
    case WM_DPICHANGED:
        m.kind = MessageKind::DpiChanged;
        // For WM_DPICHANGED, lparam points at the window rectangle the system suggests for the new
        // DPI.
        m.suggested = rectOf(*reinterpret_cast<const RECT *>(lparam));
        break;
    case WM_SIZE:
        m.kind = MessageKind::Size;
        break;
    case WM_ACTIVATE:
        m.kind = MessageKind::Activate;
        break;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        m.kind = MessageKind::ThemeChanged;
        break;
    case WM_FONTCHANGE:
        m.kind = MessageKind::FontChange;
        break;
    default:
        break;
    }
    return Win32Window::windowProcedure(platform(), window, m);
}

} // namespace

Platform &win32Platform()
{
    return platform();
}

bool openWebAddress(const std::string &address)
{
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW returns a value above 32 on success and an error code of 32 or below on
    // failure.
    return result > 32;
}

} // namespace zembora::host
