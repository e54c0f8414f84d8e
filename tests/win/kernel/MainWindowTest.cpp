// The kernel's real main window under Wine: its controls as the package's language
// places them, the progress callback on the real progress bars, the private messages
// and the close requests.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "../../unit/package/PackageBytes.h"
#include "kernel/KernelRun.h"
#include "kernel/Launch.h"
#include "kernel/MainWindow.h"
#include "package/win/TempFolder.h"

namespace {

// A package descriptor whose one language section holds `entries` (NAME=VALUE lines).
TGFileInfo PackageWithLanguage(const std::string& entries) {
    const std::string language = "\x02\x01"
                                 "English\x01" +
                                 entries + "\x02";
    const std::string body =
        testbytes::Block(language) + testbytes::Block("|http://|a.info|a.exe|t|0|");
    const std::string bytes =
        testbytes::Package(testbytes::FakeStub(), body, testbytes::BlankTrailer(), false);
    MemorySource source(bytes);
    return TGFileInfo(source);
}

RECT ChildRect(HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class MainWindowTest : public ::testing::Test {
  protected:
    void Open(const std::string& languageEntries) {
        run_.descriptor = PackageWithLanguage(languageEntries);
        run_.className = "StubMainWindowTest";
        window_ = CreateMainWindow();
        ASSERT_NE(window_, nullptr);
        // The tests drive the window themselves; the run must not start.
        KillTimer(window_, kMainTimer);
    }
    void TearDown() override {
        if (IsWindow(window_)) DestroyWindow(window_);
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        UnregisterClassA("StubMainWindowTest", GetModuleHandleA(nullptr));
    }
    KernelRun run_;
    HWND window_ = nullptr;
};

// The language section is chosen once per process (each test runs in its own), so the
// character sets are parameters, not a loop.
struct Placement {
    int charset;
    int statusX;
    int activityX;
};

class MainWindowPlacement : public MainWindowTest,
                            public ::testing::WithParamInterface<Placement> {};

TEST_P(MainWindowPlacement, ControlsArePlacedForTheReadingDirection) {
    const Placement c = GetParam();
    Open("s0=Demo Setup\x01"
         "Charset=" +
         std::to_string(c.charset) + "\x01");
    EXPECT_FALSE(IsWindowVisible(window_));
    char title[64] = {};
    GetWindowTextA(window_, title, sizeof title);
    EXPECT_STREQ(title, "Demo Setup");
    RECT outer;
    GetWindowRect(window_, &outer);
    EXPECT_EQ(outer.right - outer.left, 492);
    EXPECT_EQ(outer.bottom - outer.top, 110);
    // The system adds WS_CLIPSIBLINGS to every top-level window.
    EXPECT_EQ(GetWindowLongPtrA(window_, GWL_STYLE) & ~(WS_VISIBLE | WS_CLIPSIBLINGS), 0x2C80000);

    const RECT status = ChildRect(StatusLineHandle());
    const RECT bar = ChildRect(ProgressBarHandle());
    const RECT activity = ChildRect(ActivityBarHandle());
    EXPECT_EQ(status.left, c.statusX);
    EXPECT_EQ(status.top, 20);
    EXPECT_EQ(status.right - status.left, 340);
    EXPECT_EQ(activity.left, c.activityX);
    EXPECT_EQ(activity.top, 20);
    EXPECT_EQ(activity.right - activity.left, 46);
    EXPECT_EQ(bar.left, 70);
    EXPECT_EQ(bar.top, 38);
    EXPECT_EQ(bar.right - bar.left, 392);
    EXPECT_EQ(bar.bottom - bar.top, 13);
    EXPECT_TRUE(GetWindowLongPtrA(StatusLineHandle(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongPtrA(ActivityBarHandle(), GWL_STYLE) & WS_VISIBLE);
}

INSTANTIATE_TEST_SUITE_P(Charsets, MainWindowPlacement,
                         ::testing::Values(Placement{0, 70, 416}, Placement{204, 70, 416},
                                           Placement{177, 122, 70}, Placement{178, 122, 70}),
                         [](const auto& info) {
                             return "Charset" + std::to_string(info.param.charset);
                         });

TEST_F(MainWindowTest, TitleFallsBackWithoutLanguageText) {
    Open("Charset=0\x01");
    char title[64] = {};
    GetWindowTextA(window_, title, sizeof title);
    EXPECT_STREQ(title, "Zavrex Installation Suite");
}

TEST_F(MainWindowTest, SetUpTakesTheMaximumAsSixteenBits) {
    Open("");
    struct Case {
        int maximum;
        int position;
        int expectedHigh;
    };
    const Case cases[] = {{70000, 0, 4464}, {10, 3, 10}, {65535, 100, 65535}};
    for (const Case& c : cases) {
        MainProgressCallback(0, 5, c.maximum, c.position, 1, "");
        PBRANGE range{};
        SendMessageA(ProgressBarHandle(), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        EXPECT_EQ(range.iLow, 0) << c.maximum; // the minimum is not used
        EXPECT_EQ(range.iHigh, c.expectedHigh) << c.maximum;
        EXPECT_EQ(SendMessageA(ProgressBarHandle(), PBM_GETPOS, 0, 0), c.position);
    }
    MainProgressCallback(1, 0, 0, 0, 0, "");
    EXPECT_EQ(SendMessageA(ProgressBarHandle(), PBM_GETPOS, 0, 0), 101);
    MainProgressCallback(2, 0, 5, 5, 5, ""); // other modes do nothing
    EXPECT_EQ(SendMessageA(ProgressBarHandle(), PBM_GETPOS, 0, 0), 101);
}

// Hidden, and shown with the activity bar that a package can ask for.
TEST_F(MainWindowTest, StepsMoveTheActivityBarRoundFromZeroToFive) {
    for (const bool shown : {false, true}) {
        Open("");
        if (shown) {
            ShowWindow(window_, SW_SHOWNOACTIVATE);
            ShowWindow(ActivityBarHandle(), SW_SHOWNOACTIVATE);
        }
        ASSERT_EQ(IsWindowVisible(ActivityBarHandle()) != FALSE, shown);
        MainProgressCallback(0, 0, 20, 0, 2, "");
        // The counter is process-wide and not reset by a set-up or a new window: go on
        // from where the first step puts it.
        MainProgressCallback(1, 0, 0, 0, 0, "");
        int expected = static_cast<int>(SendMessageA(ActivityBarHandle(), PBM_GETPOS, 0, 0));
        for (int step = 2; step <= 8; ++step) {
            MainProgressCallback(1, 0, 0, 0, 0, "");
            expected = expected == 5 ? 0 : expected + 1;
            EXPECT_EQ(SendMessageA(ActivityBarHandle(), PBM_GETPOS, 0, 0), expected)
                << shown << step;
            EXPECT_EQ(SendMessageA(ProgressBarHandle(), PBM_GETPOS, 0, 0), 2 * step) << shown;
        }
        DestroyWindow(window_);
    }
}

// The colour that the progress bar shows at `percent` of its width, halfway down.
COLORREF BarPixel(int percent) {
    const HWND bar = ProgressBarHandle();
    RECT client;
    GetClientRect(bar, &client);
    HDC dc = GetDC(bar);
    const COLORREF colour = GetPixel(dc, client.right * percent / 100, client.bottom / 2);
    ReleaseDC(bar, dc);
    return colour;
}

void DispatchPending() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

double MillisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (now.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart;
}

// Pumps messages until the bar shows something other than `colour` at `percent`, for
// a second at most; true if it did.
bool PumpUntilBarChanges(int percent, COLORREF colour) {
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    while (MillisecondsSince(start) < 1000) {
        DispatchPending();
        if (BarPixel(percent) != colour) return true;
        Sleep(5);
    }
    return false;
}

// A shown bar is drawn when its length changes, at most every 50 ms: a change within
// that time waits for the bar's timer.
TEST_F(MainWindowTest, AShownBarDrawsChangesOfItsLengthAtMostEveryFiftyMilliseconds) {
    Open("");
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    MainProgressCallback(0, 0, 4, 0, 1, "");
    DispatchPending();
    const COLORREF empty = BarPixel(95);
    EXPECT_EQ(BarPixel(10), empty);
    Sleep(60);
    MainProgressCallback(1, 0, 0, 0, 0, "");
    LARGE_INTEGER drawn;
    QueryPerformanceCounter(&drawn);
    EXPECT_NE(BarPixel(10), empty) << "a quarter, drawn at once";
    MainProgressCallback(1, 0, 0, 0, 0, "");
    MainProgressCallback(1, 0, 0, 0, 0, "");
    DispatchPending();
    // (Only when this machine was quick enough to get here within the interval.)
    if (MillisecondsSince(drawn) < 40) {
        EXPECT_EQ(BarPixel(60), empty) << "three quarters wait for the interval to pass";
    }
    EXPECT_TRUE(PumpUntilBarChanges(60, empty)) << "the timer gives the bar the waiting steps";
    EXPECT_EQ(BarPixel(95), empty);
    EXPECT_EQ(SendMessageA(ProgressBarHandle(), PBM_GETPOS, 0, 0), 3);
    EXPECT_TRUE(GetWindowLongPtrA(ProgressBarHandle(), GWL_STYLE) & WS_VISIBLE);

    // A repaint that is due when a step leaves the length as it is still happens.
    MainProgressCallback(0, 0, 60000, 0, 1, "");
    DispatchPending();
    RECT client;
    GetClientRect(ProgressBarHandle(), &client);
    HDC dc = GetDC(ProgressBarHandle());
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(ProgressBarHandle(), dc);
    ASSERT_EQ(BarPixel(95), RGB(0, 0, 0));
    InvalidateRect(ProgressBarHandle(), nullptr, TRUE);
    MainProgressCallback(1, 0, 0, 0, 0, "");
    DispatchPending();
    EXPECT_EQ(BarPixel(95), empty);
}

// Steps that wait (hidden, or shown while the filled length stays) come out as the
// control counts them itself, the wrap past the maximum included.
TEST_F(MainWindowTest, WaitingStepsComeOutAsTheControlCountsThem) {
    struct Case {
        bool shown;
        int maximum;
        int step;
        int steps;
        int askEvery;
    };
    const Case cases[] = {{false, 4, 3, 5, 2},
                          {true, 4, 3, 5, 2},
                          {true, 60000, 1, 50, 7},
                          {false, 60000, 7, 50, 9},
                          {true, 9, 4, 12, 5}};
    for (const Case& c : cases) {
        Open("");
        if (c.shown) ShowWindow(window_, SW_SHOWNOACTIVATE);
        ASSERT_EQ(IsWindowVisible(ProgressBarHandle()) != FALSE, c.shown);
        HWND plain = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD, 0, 0, 100, 10, window_,
                                     nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(plain, nullptr);
        SendMessageA(plain, PBM_SETRANGE, 0, MAKELPARAM(0, c.maximum));
        SendMessageA(plain, PBM_SETSTEP, static_cast<WPARAM>(c.step), 0);
        MainProgressCallback(0, 0, c.maximum, 0, c.step, "");
        for (int steps = 1; steps <= c.steps; ++steps) {
            SendMessageA(plain, PBM_STEPIT, 0, 0);
            MainProgressCallback(1, 0, 0, 0, 0, "");
            if (steps % c.askEvery) continue; // steps wait before the bar is asked
            EXPECT_EQ(SendMessageA(ProgressBarHandle(), PBM_GETPOS, 0, 0),
                      SendMessageA(plain, PBM_GETPOS, 0, 0))
                << c.shown << " " << c.maximum << " " << steps;
        }
        // A set-up replaces what waits.
        MainProgressCallback(1, 0, 0, 0, 0, "");
        MainProgressCallback(0, 0, 10, 7, 1, "");
        EXPECT_EQ(SendMessageA(ProgressBarHandle(), PBM_GETPOS, 0, 0), 7);
        DestroyWindow(window_);
    }
}

TEST_F(MainWindowTest, StepsTakenWhileHiddenAreDrawnWhenTheWindowIsShown) {
    Open("");
    MainProgressCallback(0, 0, 4, 0, 1, "");
    for (int step = 0; step < 3; ++step)
        MainProgressCallback(1, 0, 0, 0, 0, "");
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
    DispatchPending();
    EXPECT_NE(BarPixel(60), BarPixel(95)) << "three quarters drawn, the last quarter empty";
}

// Messages posted to `partner` so far.
std::vector<MSG> Received(HWND partner) {
    std::vector<MSG> messages;
    MSG message;
    while (PeekMessageA(&message, partner, 0, 0, PM_REMOVE))
        messages.push_back(message);
    return messages;
}

TEST_F(MainWindowTest, LocalMessageRegistersAPartnerThatHearsOfTheWindow) {
    Open("");
    HWND partner =
        CreateWindowExA(0, "Static", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(partner, nullptr);
    const UINT partnerMessage = WM_APP + 7;
    // An unusable registration posts nothing, not even the answer.
    SendMessageA(window_, wm_LocalMsg, 0, partnerMessage);
    SendMessageA(window_, wm_LocalMsg, reinterpret_cast<WPARAM>(partner), 0);
    EXPECT_TRUE(Received(partner).empty());

    SendMessageA(window_, wm_LocalMsg, reinterpret_cast<WPARAM>(partner), partnerMessage);
    const std::vector<MSG> answer = Received(partner);
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0].message, partnerMessage);
    EXPECT_EQ(answer[0].wParam, 50u);
    EXPECT_EQ(reinterpret_cast<HWND>(answer[0].lParam), window_);
    EXPECT_EQ(answer[1].wParam, 51u);
    EXPECT_EQ(answer[1].lParam, 1125);

    NotifyPartner(41, 2);
    const std::vector<MSG> notice = Received(partner);
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].wParam, 41u);
    EXPECT_EQ(notice[0].lParam, 2);
    SendMessageA(window_, wm_LocalMsg, 0, 0); // forget the partner
    DestroyWindow(partner);
}

TEST_F(MainWindowTest, AgentRequestsAnswerZeroUntilAnAgentServesThem) {
    Open("");
    EXPECT_EQ(SendMessageA(window_, wm_AgentMsg, 7, 0), 0);
    EXPECT_EQ(SendMessageA(window_, wm_ShutDown, 0, 0), 0);
}

TEST_F(MainWindowTest, FirstCloseOnlyAbortsTheSecondEndsTheLoop) {
    Open("");
    const std::string folder = run_.temp.SetupTempDir();
    ASSERT_NE(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(run_.stop.WorkStopped());
    SendMessageA(window_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_TRUE(run_.stop.WorkStopped());
    EXPECT_FALSE(run_.stop.LoopEnded());
    // A new download does not see the stop of the last one.
    run_.stop.StartWork();
    EXPECT_FALSE(run_.stop.WorkStopped());
    SendMessageA(window_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(run_.stop.WorkStopped());

    SendMessageA(window_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_TRUE(run_.stop.LoopEnded());
    // After the run's end no download starts.
    run_.stop.StartWork();
    EXPECT_TRUE(run_.stop.WorkStopped());
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(MainWindowTest, StatusTextReadsRightToLeftForHebrewAndArabic) {
    Open("");
    struct Case {
        int charset;
        bool rightToLeft;
    };
    for (const Case& c : {Case{0, false}, Case{177, true}, Case{178, true}, Case{238, false}}) {
        SetStatusText(StatusLineHandle(), "Extracting", "Tahoma", 8, c.charset);
        const LONG_PTR style = GetWindowLongPtrA(StatusLineHandle(), GWL_STYLE);
        const LONG_PTR exStyle = GetWindowLongPtrA(StatusLineHandle(), GWL_EXSTYLE);
        EXPECT_EQ(style & 0xFFFF000F, c.rightToLeft ? 0x50000002 : 0x50000000) << c.charset;
        EXPECT_EQ((exStyle & WS_EX_RTLREADING) != 0, c.rightToLeft) << c.charset;
        char text[32] = {};
        GetWindowTextA(StatusLineHandle(), text, sizeof text);
        EXPECT_STREQ(text, "Extracting");
        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(StatusLineHandle(), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        EXPECT_EQ(font.lfCharSet, c.charset);
        EXPECT_STREQ(font.lfFaceName, "Tahoma");
    }
}

} // namespace
