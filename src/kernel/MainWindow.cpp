#include "kernel/MainWindow.h"

#include <commctrl.h>

#include "agent/win/AgentRequests.h"
#include "agent/win/AgentState.h"
#include "agent/win/AgentTick.h"
#include "kernel/KernelRun.h"
#include "kernel/Launch.h"
#include "net/win/WinInet.h"
#include "support/win/CommandLine.h"
#include "support/win/DebugLog.h"
#include "support/win/FileRemoval.h"
#include "support/win/Handles.h"
#include "support/win/MessagePump.h"
#include "support/win/SystemInfo.h"
#include "ui/LanguageTexts.h"
#include "ui/MessageBoxRequest.h"
#include "ui/PackageLanguage.h"
#include "ui/win/DialogFonts.h"
#include "ui/win/UiLibraries.h"

namespace {

// There is no WS_VISIBLE here, so the window starts hidden. WS_CLIPCHILDREN keeps the background
// fill in Paint off the controls.
constexpr DWORD kMainWindowStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN; // 0x2C80000
constexpr DWORD kChildVisible = WS_CHILD | WS_VISIBLE;

FontHandle g_statusFont;

HWND CreateChild(HWND parent, const char* className, DWORD style, int x, int y, int width,
                 int height) {
    return CreateWindowExA(0, className, "", style, x, y, width, height, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// The controls, placed for the reading direction of the package's language: Hebrew
// and Arabic put the activity bar on the left and the text to its right.
void CreateControls(HWND window) {
    const bool mirrored = IsRightToLeftCharset(LangCharset(StubFileInfo()));
    MainWindowParts& parts = TheRun().windows;
    parts.statusLine =
        CreateChild(window, "Static", kChildVisible, mirrored ? 122 : 70, 20, 340, 18);
    parts.progressBar = CreateChild(window, PROGRESS_CLASSA, kChildVisible, 70, 38, 392, 13);
    parts.activityBar =
        CreateChild(window, PROGRESS_CLASSA, WS_CHILD, mirrored ? 70 : 416, 20, 46, 13);
    HoldUnseenSteps(parts.progressBar, parts.activityBar);
    // The agent counts its ticks as seconds; an installer's first tick only gives the
    // window time to come up, which no one looks at in a quiet run.
    SetTimer(window, kMainTimer, QuietRun() && !ThisIs_AutoUpdateProg() ? USER_TIMER_MINIMUM : 1000,
             nullptr);
    SetStatusFont(CreateFontA(-11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kDefaultFontName));
}

// The window class has no background brush, so the client area is filled here. BeginPaint also
// validates the update region, which leaves DefWindowProcA nothing to paint afterwards. The system
// brush and the icon are shared objects and must not be freed.
void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    DrawIcon(dc, 18, 20, LoadIconA(GetModuleHandleA(nullptr), kMainIconName));
    EndPaint(window, &paint);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        TheRun().windows.window = window;
        CreateControls(window);
        break;
    case WM_DESTROY:
        DestroyMainWindow();
        TheRun().windows.window = nullptr;
        break;
    case WM_PAINT:
        Paint(window);
        break;
    case WM_CLOSE:
        if (!CloseMainWindow()) return 0;
        break;
    case WM_QUIT:
        DestroyMainWindow();
        break;
    case WM_TIMER:
        if (ThisIs_AutoUpdateProg()) {
            AgentTimerTick();
        } else {
            RunPackage(window);
            TheRun().packageRunEnded = true;
        }
        break;
    case wm_ShutDown:
        SetAgentLifeCounter(static_cast<int64_t>(wParam));
        break;
    case wm_LocalMsg:
        RegisterPartner(reinterpret_cast<HWND>(wParam), static_cast<UINT>(lParam));
        break;
    case wm_AgentMsg:
        return HandleAgentRequest(wParam, lParam);
    default:
        if (message != 0 && message == AutoPlayCancelMessage()) return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

WNDCLASSA MainWindowClass() {
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = LoadIconA(windowClass.hInstance, kMainIconName);
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // The structure holds only a pointer to the name, so the string must stay in place until the
    // class is registered and the window created.
    windowClass.lpszClassName = StubClassName().c_str();
    return windowClass;
}

void RunMessageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (TheRun().stop.LoopEnded()) break;
    }
}

} // namespace

HWND CreateMainWindow() {
    TheRun().stop = StopRequest();
    // The progress bars' class.
    LoadCommonControls();
    const WNDCLASSA windowClass = MainWindowClass();
    RegisterClassA(&windowClass);
    const POINT at = CenterInWorkArea(kMainWindowWidth, kMainWindowHeight);
    const std::string title =
        LangString(StubFileInfo(), kMainCaptionText.key, kMainCaptionText.defaultText);
    return CreateWindowExA(0, windowClass.lpszClassName, title.c_str(), kMainWindowStyle, at.x,
                           at.y, kMainWindowWidth, kMainWindowHeight, nullptr, nullptr,
                           windowClass.hInstance, nullptr);
}

void RunMainWindow() {
    const int64_t sleep = SwitchInt("/SleepX=", -1);
    if (sleep >= 0) SetAgentTickCount(-sleep);
    const HWND window = CreateMainWindow();
    const TGFileInfo& package = StubFileInfo();
    SetMessageBoxFont(LangFontName(package), LangFontSize(package), LangCharset(package));
    if (window) {
        ShowWindow(window, SW_HIDE);
        RunMessageLoop();
    } else {
        // Nothing can run without the window (a title the system refuses, no desktop).
        SetStubExitCode(kExitInstallFailure);
    }
    KillTimer(window, kMainTimer);
    // The class goes with its window; its destruction finds the folder already removed.
    if (IsWindow(window)) DestroyWindow(window);
    UnregisterClassA(StubClassName().c_str(), GetModuleHandleA(nullptr));
    TheRun().stop.EndRun();
    // Nothing downloads after the loop.
    UnloadWinINet();
    NotifyPartner(43, 0);
}

HWND MainWindowHandle() {
    return TheRun().windows.window;
}
HWND StatusLineHandle() {
    return TheRun().windows.statusLine;
}
HWND ProgressBarHandle() {
    return TheRun().windows.progressBar;
}
HWND ActivityBarHandle() {
    return TheRun().windows.activityBar;
}

void EndMainLoop() {
    PostQuitMessage(0);
    TheRun().stop.EndLoop();
}

bool CloseMainWindow() {
    WriteLog(".. CloseMainWindow() - Start");
    StopRequest& stop = TheRun().stop;
    const bool workWasStopped = stop.WorkStopped();
    if (!workWasStopped) stop.StopWork();
    WriteLog(".. CloseMainWindow() - End");
    return workWasStopped;
}

void DestroyMainWindow() {
    WriteLog(".. DestroyMainWindow() - Start");
    // An installer closed before its package has run: cancelled by the user, unless an
    // engine still runs and passes its own code on when it ends.
    if (!ThisIs_AutoUpdateProg() && !TheRun().packageRunEnded) SetStubExitCode(kExitUserCancelled);
    TheRun().stop.EndRun();
    RemoveTree(SetupTempDir(), true);
    PostQuitMessage(0);
    WriteLog(".. DestroyMainWindow() - End");
}

void SetStatusFont(HFONT font) {
    if (const HWND statusLine = StatusLineHandle())
        SendMessageA(statusLine, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    g_statusFont.Reset(font);
}
