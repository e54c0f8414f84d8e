// The main window's progress bars and its notifications to a partner window.
#include <windows.h>

#include <commctrl.h>

#include "kernel/MainWindow.h"

namespace {

constexpr int kActivitySteps = 5;
constexpr WPARAM kPartnerWindowCode = 50;
constexpr WPARAM kPartnerRequestCode = 51;

int g_activityCounter = 0;
HWND g_partnerWindow = nullptr;
UINT g_partnerMessage = 0;

// The filled length of a bar, in pixels of its client area.
int FilledLength(HWND bar) {
    PBRANGE range{};
    SendMessageA(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    const long long span = static_cast<long long>(range.iHigh) - range.iLow;
    if (span <= 0) return 0;
    const long long position = SendMessageA(bar, PBM_GETPOS, 0, 0) - range.iLow;
    RECT client{};
    GetClientRect(bar, &client);
    return static_cast<int>(position * client.right / span);
}

// PBM_STEPIT, with the bar drawn only when its filled length changes. Under Wine each
// repaint of a visible bar costs a few dozen calls to the window server, half a
// millisecond of processor time: a package of thousands of small files spent seconds
// drawing a bar whose length changes a few hundred times. Drawing is switched off for
// the step only when nothing of the bar is waiting to be drawn, so no change is lost.
void StepProgressBar(HWND bar) {
    const bool quiet = IsWindowVisible(bar) && !GetUpdateRect(bar, nullptr, FALSE);
    const int before = quiet ? FilledLength(bar) : 0;
    if (quiet) SendMessageA(bar, WM_SETREDRAW, FALSE, 0);
    SendMessageA(bar, PBM_STEPIT, 0, 0);
    if (!quiet) return;
    SendMessageA(bar, WM_SETREDRAW, TRUE, 0);
    if (FilledLength(bar) != before)
        RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

} // namespace

void MainProgressCallback(int mode, int, int maximum, int position, int step, const std::string&) {
    const HWND bar = ProgressBarHandle();
    const HWND activity = ActivityBarHandle();
    if (mode == 0) {
        // The control's classic range message takes 16-bit bounds.
        SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(maximum)));
        SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
        SendMessageA(bar, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
        SendMessageA(activity, PBM_SETRANGE, 0, MAKELPARAM(0, kActivitySteps));
        SendMessageA(activity, PBM_SETPOS, 0, 0);
        SendMessageA(activity, PBM_SETSTEP, 1, 0);
    } else if (mode == 1) {
        StepProgressBar(bar);
        g_activityCounter = g_activityCounter + 1 > kActivitySteps ? 0 : g_activityCounter + 1;
        SendMessageA(activity, PBM_SETPOS, static_cast<WPARAM>(g_activityCounter), 0);
    }
}

void NotifyPartner(WPARAM code, LPARAM value) {
    if (g_partnerWindow && g_partnerMessage)
        PostMessageA(g_partnerWindow, g_partnerMessage, code, value);
}

void RegisterPartner(HWND partner, UINT message) {
    g_partnerWindow = partner;
    g_partnerMessage = message;
    NotifyPartner(kPartnerWindowCode, reinterpret_cast<LPARAM>(MainWindowHandle()));
    NotifyPartner(kPartnerRequestCode, wm_AgentMsg);
}
