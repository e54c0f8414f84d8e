// Drives a modal dialog from a second thread while the test's thread runs the
// dialog's own message loop: find the window, read its controls, post keys, click.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace dialogtest {

constexpr DWORD kDeadlineMs = 10000;
// The first window of a fresh Wine session can take many seconds to appear.
constexpr DWORD kShowDeadlineMs = 60000;

// Polls `condition` until it holds or `timeoutMs` has passed; true when it held.
// Timed by the performance counter: Wine's tick count can stand still across a Sleep.
inline bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kDeadlineMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        Sleep(5);
    }
}

// A visible top-level window of `className` that this process owns (tests run side
// by side, each with boxes of the same class).
inline HWND OwnWindow(const char* className) {
    for (HWND window = FindWindowExA(nullptr, nullptr, className, nullptr); window;
         window = FindWindowExA(nullptr, window, className, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

inline HWND WaitForWindow(const char* className, DWORD timeoutMs = kDeadlineMs) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = OwnWindow(className)) != nullptr; }, timeoutMs);
    return found;
}

// Child windows of `className` ("Button", "RichEdit"...), in creation order.
inline std::vector<HWND> Children(HWND parent, const char* className) {
    struct Search {
        const char* className;
        std::vector<HWND> found;
    } search{className, {}};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            char name[64] = {};
            GetClassNameA(child, name, sizeof(name));
            if (lstrcmpiA(name, s->className) == 0) s->found.push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline std::string Text(HWND window) {
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), length + 1)));
    return text;
}

// The window that has the keyboard focus in the thread of `window`.
inline HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// A key pressed and released, as the keyboard would queue it for `target`.
inline void PressKey(HWND target, WPARAM key, bool alt = false) {
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(key), 0)) << 16;
    const LPARAM altFlag = alt ? (LPARAM{1} << 29) : 0;
    const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = alt ? WM_SYSKEYUP : WM_KEYUP;
    PostMessageA(target, down, key, 1 | scan | altFlag);
    PostMessageA(target, up, key, 1 | scan | altFlag | (LPARAM{3} << 30));
}

inline void PressKeyOnFocus(HWND dialog, WPARAM key, bool alt = false) {
    HWND focus = FocusOf(dialog);
    PressKey(focus ? focus : dialog, key, alt);
}

// A click as the button itself handles one: pressed and released over it.
inline void Click(HWND button) {
    SendMessageA(button, BM_CLICK, 0, 0);
}

inline RECT ClientRectOf(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

// A child's rectangle in its parent's client coordinates.
inline RECT PlaceOf(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// True once the dialog's thread has focused one of the dialog's buttons: the last
// step before a dialog with buttons runs its loop.
inline bool ButtonFocused(HWND dialog) {
    HWND focus = FocusOf(dialog);
    char name[16] = {};
    return focus && GetParent(focus) == dialog && GetClassNameA(focus, name, sizeof(name)) &&
           lstrcmpiA(name, "Button") == 0;
}

// Runs `drive` with the dialog's window once it shows, `ready` holds, and its thread
// answers a sent message (so it runs its loop). Whatever `drive` does, the dialog is
// gone when the driver ends: a dialog still open after the deadline is closed by
// clicking its first button or posting Close, and reported as left open.
class DialogDriver {
  public:
    DialogDriver(const char* className, std::function<void(HWND)> drive,
                 std::function<bool(HWND)> ready = ButtonFocused)
        : thread_([this, className, drive = std::move(drive), ready = std::move(ready)] {
              HWND dialog = WaitForWindow(className, kShowDeadlineMs);
              found_ = dialog != nullptr && WaitUntil([&] { return ready(dialog); });
              if (!dialog) return;
              DWORD_PTR answer = 0;
              SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, kDeadlineMs, &answer);
              if (found_) drive(dialog);
              if (WaitUntil([&] { return !IsWindow(dialog); })) return;
              leftOpen_ = true;
              const std::vector<HWND> buttons = Children(dialog, "Button");
              if (!buttons.empty()) Click(buttons.front());
              PostMessageA(dialog, WM_CLOSE, 0, 0);
          }) {}
    ~DialogDriver() {
        if (thread_.joinable()) thread_.join();
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Waits for the driver; true when it found the dialog and the dialog closed.
    bool Finish() {
        if (thread_.joinable()) thread_.join();
        return found_ && !leftOpen_;
    }

  private:
    bool found_ = false;
    bool leftOpen_ = false;
    std::thread thread_;
};

} // namespace dialogtest
