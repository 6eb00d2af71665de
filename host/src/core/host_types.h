#pragma once

#include <cstdint>

namespace zembora::host {

class Win32Window;

// A window of the platform layer; null stands for none.
using NativeWindow = void *;
using MessageResult = std::intptr_t;

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    friend bool operator==(const Rect &, const Rect &) = default;
};

// The window messages the host tells apart; the platform keeps its own message in the native fields.
enum class MessageKind {
    Create,       // the window exists, its object is in creator (before anything else reaches it)
    Destroy,      // the window is being destroyed
    DpiChanged,   // moved to a screen of another density; suggested holds the new frame
    Size,         // the client area changed
    Activate,     // the window became active
    ThemeChanged, // the desktop's light or dark preference may have changed
    FontChange,   // the system fonts changed
    Other,
};

struct WindowMessage {
    WindowMessage() = default;
    explicit WindowMessage(MessageKind k) : kind(k) {}

    MessageKind kind = MessageKind::Other;
    Rect suggested;
    Win32Window *creator = nullptr;
    std::uint32_t native = 0;
    std::uintptr_t wparam = 0;
    std::intptr_t lparam = 0;
};

} // namespace zembora::host
