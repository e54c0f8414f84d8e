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
        SendMessageA(bar, PBM_STEPIT, 0, 0);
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
