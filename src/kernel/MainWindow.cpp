/*
 * Runs the kernel's top-level window and the message loop that the process lives in. RunMainWindow
 * creates the window, WM_CREATE makes the controls and starts a one-second timer, and each
 * WM_TIMER then drives the work: a tick for an agent, the package for an installer. Two shared
 * states steer the end: the download abort, whose earlier value decides whether a close request
 * may destroy the window, and g_quit, which the loop checks after every dispatched message.
 * SetStubClassName has to be called first, because the class is registered, created and
 * unregistered under that name.
 */
#include "kernel/MainWindow.h"

#include <commctrl.h>

#include "agent/win/AgentRequests.h"
#include "agent/win/AgentState.h"
#include "agent/win/AgentTick.h"
#include "kernel/KernelState.h"
#include "kernel/Launch.h"
#include "net/win/WinInet.h"
#include "package/win/TempFolder.h"
#include "support/DownloadAbort.h"
#include "support/win/CommandLine.h"
#include "support/win/DebugLog.h"
#include "support/win/FileRemoval.h"
#include "support/win/Handles.h"
#include "support/win/MessagePump.h"
#include "support/win/SystemInfo.h"
#include "ui/MessageBoxRequest.h"
#include "ui/PackageLanguage.h"
#include "ui/win/DialogFonts.h"

namespace {

// There is no WS_VISIBLE here, so the window starts hidden. WS_CLIPCHILDREN keeps the background
// fill in Paint off the controls.
constexpr DWORD kMainWindowStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN; // 0x2C80000
constexpr DWORD kChildVisible = WS_CHILD | WS_VISIBLE;

HWND g_mainWindow = nullptr;
HWND g_statusLine = nullptr;
HWND g_progressBar = nullptr;
HWND g_activityBar = nullptr;
bool g_quit = false;
// The installer's run of its package has ended (its exit code is set).
bool g_packageRunEnded = false;
FontHandle g_statusFont;

HWND CreateChild(HWND parent, const char* className, DWORD style, int x, int y, int width,
                 int height) {
    return CreateWindowExA(0, className, "", style, x, y, width, height, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// The controls, placed for the reading direction of the package's language: Hebrew
// and Arabic put the activity bar on the left and the text to its right.
void CreateControls(HWND window) {
    // Both layouts fill x = 70 to 462, the width of the progress bar, with a gap of 6. Left to
    // right, the text takes 70 to 410 and the activity bar 416 to 462; mirrored, the bar takes 70
    // to 116 and the text 122 to 462.
    const bool mirrored = IsRightToLeftCharset(LangCharset(StubFileInfo()));
    g_statusLine = CreateChild(window, "Static", kChildVisible, mirrored ? 122 : 70, 20, 340, 18);
    g_progressBar = CreateChild(window, PROGRESS_CLASSA, kChildVisible, 70, 38, 392, 13);
    g_activityBar = CreateChild(window, PROGRESS_CLASSA, WS_CHILD, mirrored ? 70 : 416, 20, 46, 13);
    // Both handles must be stored before this call: the hooked bars are told apart by comparing
    // them with ActivityBarHandle.
    HoldUnseenSteps(g_progressBar, g_activityBar);
    SetTimer(window, kMainTimer, 1000, nullptr);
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
        g_mainWindow = window;
        CreateControls(window);
        break;
    case WM_DESTROY:
        DestroyMainWindow();
        g_mainWindow = nullptr;
        break;
    case WM_PAINT:
        Paint(window);
        break;
    case WM_CLOSE:
        // Returning 0 swallows the request and the window lives on. Once CloseMainWindow returns
        // true, the message falls through to DefWindowProcA, which destroys the window and so
        // brings WM_DESTROY.
        if (!CloseMainWindow()) return 0;
        break;
    case WM_QUIT:
        DestroyMainWindow();
        break;
    case WM_TIMER:
        if (ThisIs_AutoUpdateProg()) {
            AgentTimerTick();
        } else {
            // The whole run happens inside this handler, so RunMessageLoop fetches nothing until
            // it returns. A window destroyed during the run therefore still finds
            // g_packageRunEnded false.
            RunPackage(window);
            g_packageRunEnded = true;
        }
        break;
    case wm_ShutDown:
        SetAgentLifeCounter(static_cast<int64_t>(wParam));
        break;
    case wm_LocalMsg:
        RegisterPartner(reinterpret_cast<HWND>(wParam), static_cast<UINT>(lParam));
        break;
    case wm_AgentMsg:
        // The result goes straight back, so a caller that sends the message instead of posting it
        // receives the answer.
        return HandleAgentRequest(wParam, lParam);
    default:
        // Message 0 is WM_NULL; without the first test, a zero from AutoPlayCancelMessage would
        // make every WM_NULL return 1.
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
    // GetMessageA returns 0 for WM_QUIT and -1 for an error; the comparison ends the loop on both.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (g_quit) break;
    }
}

} // namespace

HWND CreateMainWindow() {
    g_quit = false;
    const WNDCLASSA windowClass = MainWindowClass();
    RegisterClassA(&windowClass);
    const POINT at = CenterInWorkArea(kMainWindowWidth, kMainWindowHeight);
    const std::string title = LangString(StubFileInfo(), "s0", "Zavrex Installation Suite");
    // WM_CREATE is handled before this call returns, so on success the control handles are already
    // set and the timer is running.
    return CreateWindowExA(0, windowClass.lpszClassName, title.c_str(), kMainWindowStyle, at.x,
                           at.y, kMainWindowWidth, kMainWindowHeight, nullptr, nullptr,
                           windowClass.hInstance, nullptr);
}

void RunMainWindow() {
    // "/SleepX=30" starts the agent's tick count at -30 and "/SleepX=0" at 0; without the switch
    // the count is left alone. This comes before the window exists, so the first timer message
    // already sees it.
    const int64_t sleep = SwitchInt("/SleepX=", -1);
    if (sleep >= 0) SetAgentTickCount(-sleep);
    // Registers the progress bar class, which CreateControls needs when the window is created.
    InitCommonControls();
    const HWND window = CreateMainWindow();
    const TGFileInfo& package = StubFileInfo();
    SetMessageBoxFont(LangFontName(package), LangFontSize(package), LangCharset(package));
    if (window) {
        ShowWindow(window, SW_HIDE);
        RunMessageLoop();
    }
    KillTimer(window, kMainTimer);
    // The class goes with its window; its destruction finds the folder already removed.
    if (IsWindow(window)) DestroyWindow(window);
    // Windows refuses to unregister a class while one of its windows exists, so this has to follow
    // DestroyWindow.
    UnregisterClassA(StubClassName().c_str(), GetModuleHandleA(nullptr));
    SetDownloadAbort(true);
    // Nothing downloads after the loop.
    UnloadWinINet();
    NotifyPartner(43, 0);
}

HWND MainWindowHandle() {
    return g_mainWindow;
}
HWND StatusLineHandle() {
    return g_statusLine;
}
HWND ProgressBarHandle() {
    return g_progressBar;
}
HWND ActivityBarHandle() {
    return g_activityBar;
}
bool MainLoopQuitRequested() {
    return g_quit;
}

void EndMainLoop() {
    PostQuitMessage(0);
    g_quit = true;
}

bool CloseMainWindow() {
    WriteLog(".. CloseMainWindow() - Start");
    // The old value is read before the flag is set because it is the answer: if something else has
    // already requested the abort, even the first close request returns true.
    const bool abortWasSet = DownloadAbortRequested();
    if (!abortWasSet) SetDownloadAbort(true);
    WriteLog(".. CloseMainWindow() - End");
    return abortWasSet;
}

void DestroyMainWindow() {
    WriteLog(".. DestroyMainWindow() - Start");
    // An installer closed before its package has run: cancelled by the user, unless an
    // engine still runs and passes its own code on when it ends.
    if (!ThisIs_AutoUpdateProg() && !g_packageRunEnded) SetStubExitCode(kExitUserCancelled);
    // Downloads are told to stop before the temporary folder is removed.
    SetDownloadAbort(true);
    RemoveTree(SetupTempDir(), false);
    PostQuitMessage(0);
    g_quit = true;
    WriteLog(".. DestroyMainWindow() - End");
}

void SetStatusFont(HFONT font) {
    // The control gets the new font before Reset replaces the owned one, so it is not left drawing
    // with a font that has been given up.
    if (g_statusLine) SendMessageA(g_statusLine, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    g_statusFont.Reset(font);
}
