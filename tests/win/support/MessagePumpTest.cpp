/*
 * Posts messages to a hidden window and counts which of them reach its procedure when the pump
 * functions run. Window and pump share one thread, because posted messages wait in the queue of
 * the thread that created the window. The record is global, and each new RecordingWindow empties
 * it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "support/win/MessagePump.h"

namespace {

std::vector<UINT> g_received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUIT || message == WM_CHAR || message == WM_TIMER || message == WM_USER)
        g_received.push_back(message);
    // Creation needs this too: without the default answer to WM_NCCREATE, CreateWindowExA returns
    // null.
    return DefWindowProcA(window, message, wParam, lParam);
}

// A hidden window of its own class that records the messages the tests look for.
struct RecordingWindow {
    HWND handle = nullptr;
    RecordingWindow() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "StubPumpTest";
        // From the second window on this fails because the class exists already; the first
        // registration still serves.
        RegisterClassA(&windowClass);
        handle = CreateWindowExA(0, "StubPumpTest", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                 nullptr, windowClass.hInstance, nullptr);
        // Cleared last, so nothing recorded during creation is counted.
        g_received.clear();
    }
    ~RecordingWindow() { DestroyWindow(handle); }
    int Count(UINT message) const {
        int count = 0;
        for (UINT m : g_received) count += m == message;
        return count;
    }
};

} // namespace

TEST(MessagePump, QuitPostedToAWindowReachesItsProcedure) {
    RecordingWindow window;
    ASSERT_NE(window.handle, nullptr);
    PostMessageA(window.handle, WM_QUIT, 0, 0);
    PostMessageA(window.handle, WM_USER, 0, 0);
    PumpMessages(0);
    EXPECT_EQ(window.Count(WM_QUIT), 1);
    EXPECT_EQ(window.Count(WM_USER), 1) << "pumping goes on after the quit message";
}

TEST(MessagePump, KeyMessagesAreTranslated) {
    RecordingWindow window;
    // WM_CHAR arises only when the key message is translated, and is then queued itself, so the
    // same pump call must go on to fetch it.
    PostMessageA(window.handle, WM_KEYDOWN, 'A', 1);
    PumpMessages(0);
    EXPECT_EQ(window.Count(WM_CHAR), 1);
}

TEST(MessagePump, WaitPumpingKeepsTimersRunningForTheWholeWait) {
    RecordingWindow window;
    // 300 ms hold about 15 ticks of 20 ms; asking for 3 leaves room for a slow machine.
    SetTimer(window.handle, 1, 20, nullptr);
    DWORD start = GetTickCount();
    WaitPumping(300, 0);
    DWORD elapsed = GetTickCount() - start;
    KillTimer(window.handle, 1);
    EXPECT_GE(elapsed, 300u);
    EXPECT_LT(elapsed, 2000u);
    EXPECT_GE(window.Count(WM_TIMER), 3);
}

TEST(MessagePump, WaitPumpingOfZeroStillPumpsOnce) {
    RecordingWindow window;
    PostMessageA(window.handle, WM_USER, 0, 0);
    WaitPumping(0, 0);
    EXPECT_EQ(window.Count(WM_USER), 1);
}

TEST(MessagePump, AtMostEveryPumpsOnlyOnceTheIntervalHasPassed) {
    RecordingWindow window;
    // Makes the first pump due even if an earlier test pumped just before.
    Sleep(60);
    PostMessageA(window.handle, WM_USER, 0, 0);
    PumpMessagesAtMostEvery(50);
    EXPECT_EQ(window.Count(WM_USER), 1) << "the last pump here is longer ago than 50 ms";
    PostMessageA(window.handle, WM_USER, 0, 0);
    PumpMessagesAtMostEvery(50);
    EXPECT_EQ(window.Count(WM_USER), 1) << "pumped a moment ago";
    Sleep(60);
    // The message skipped above was still queued: it arrives late but is not lost.
    PumpMessagesAtMostEvery(50);
    EXPECT_EQ(window.Count(WM_USER), 2);
}

TEST(MessagePump, AutoPlayCancelMessageIsTheRegisteredOne) {
    EXPECT_EQ(AutoPlayCancelMessage(), 0);
    SetAutoPlayCancel(true);
    UINT registered = RegisterWindowMessageA("QueryCancelAutoPlay");
    EXPECT_NE(registered, 0u);
    // Registered messages lie between 0xC000 and 0xFFFF, so 16 bits hold them.
    EXPECT_EQ(AutoPlayCancelMessage(), static_cast<uint16_t>(registered));
    SetAutoPlayCancel(false);
    EXPECT_EQ(AutoPlayCancelMessage(), 0);
}
