/*
 * Finds the main window of another program and posts messages to it. The path goes to
 * `FindProcess`, the resulting identifier selects windows during an enumeration of the top-level
 * ones, and the analyser picks the best of those, asking back through `SystemWindowFacts`. The
 * close and quit requests differ only in the message they send down this path. Waiting for a
 * window to vanish is separate and polls by class and title.
 */
#include "support/win/ProcessWindows.h"

#include <memory>

#include "support/win/MessagePump.h"
#include "support/win/Processes.h"
#include "support/win/SystemInfo.h"

namespace {

HWND AsWindow(WindowId id) {
    return reinterpret_cast<HWND>(id);
}
WindowId AsId(HWND window) {
    return reinterpret_cast<WindowId>(window);
}

class SystemWindowFacts final : public WindowFacts {
  public:
    // The `::` is needed: inside the class the plain name would find this member instead of the
    // free function.
    WindowId TopOwner(WindowId window) const override { return AsId(::TopOwner(AsWindow(window))); }
    // The caption the system keeps: asking for its length would send a message to
    // the other program, which hangs here when that program hangs.
    bool HasCaption(WindowId window) const override {
        return !WindowText(AsWindow(window)).empty();
    }
    bool IsVisible(WindowId window) const override { return IsWindowVisible(AsWindow(window)); }
};

constexpr WPARAM kRequestWParam = 15;
constexpr LPARAM kRequestLParam = 255;
constexpr uint32_t kWindowPollMs = 100;

} // namespace

void WaitWindowGone(const char* className, const char* windowName) {
    // With neither given, any window would do, and the wait would never end.
    if (!className && !windowName) return;
    while (FindWindowA(className, windowName))
        PumpMessages(kWindowPollMs);
}

HWND TopOwner(HWND window) {
    HWND top = nullptr;
    // Climbs one owner at a time: if A is owned by B and B by C, the result for A is C.
    for (HWND owner = GetWindow(window, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
        top = owner;
    return top;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM analizer) {
    auto* target = reinterpret_cast<TAnalizer*>(analizer);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == target->ProcessId) target->AddWindow(AsId(window));
    // TRUE keeps the enumeration going; FALSE would stop it at this window.
    return TRUE;
}

void CollectProcessWindows(TAnalizer& analizer, DWORD processId) {
    analizer.Clear();
    // Must be set before the enumeration, since `CollectWindow` compares each window's process
    // with it. EnumWindows returns only after the last callback, so the pointer to `analizer`
    // stays valid throughout.
    analizer.ProcessId = processId;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&analizer));
}

HWND BestProcessWindow(TAnalizer& analizer) {
    return AsWindow(analizer.BestWindow(SystemWindowFacts()));
}

HWND FindMainWindow(const std::string& exePath, bool fullPathOnly) {
    const DWORD processId = FindProcess(exePath, fullPathOnly);
    if (processId == 0) return nullptr;
    // Two tables of 2001 entries: kept off the stack.
    auto analizer = std::make_unique<TAnalizer>();
    CollectProcessWindows(*analizer, processId);
    return BestProcessWindow(*analizer);
}

bool PostToProcess(const std::string& exePath, bool fullPathOnly, UINT message, WPARAM wParam,
                   LPARAM lParam) {
    const HWND window = FindMainWindow(exePath, fullPathOnly);
    if (!window) return false;
    PostMessageA(window, message, wParam, lParam);
    return true;
}

bool CloseProcessWindow(const std::string& exePath, bool fullPathOnly) {
    return PostToProcess(exePath, fullPathOnly, WM_CLOSE, kRequestWParam, kRequestLParam);
}

bool QuitProcessWindow(const std::string& exePath, bool fullPathOnly) {
    return PostToProcess(exePath, fullPathOnly, WM_QUIT, kRequestWParam, kRequestLParam);
}
