// The main window's progress bars and its notifications to a partner window.
#include <windows.h>

#include <commctrl.h>

#include "kernel/MainWindow.h"
#include "support/win/IntervalGate.h"

namespace {

constexpr int kActivitySteps = 5;
constexpr WPARAM kPartnerWindowCode = 50;
constexpr WPARAM kPartnerRequestCode = 51;

int g_activityCounter = 0;
HWND g_partnerWindow = nullptr;
UINT g_partnerMessage = 0;

// What a bar that nobody can see has not been told yet. Under Wine every change of a
// control's position is a round trip to the window server, hidden or not: a package of
// thousands of small files spent seconds of its extraction on steps that no one saw
// (with /hide, and the activity bar, which is hidden unless the package asks for it).
// Such steps wait here; anything that reaches the bar (a paint, a position query,
// showing it) first gives it what waits, so every reader sees it exactly as if each
// step had been given at once, and the control does its own arithmetic (the wrap past
// the maximum).
//
// A shown bar draws itself as it moves, which is costly under Wine too (see
// StepProgressBar): drawn as each change came, a bar showing thousands of small files
// cost their extraction a tenth of its time. So a shown bar moves at most every
// kBarDrawIntervalMs; a change within that time waits for the bar's timer.
struct HeldSteps {
    WNDPROC original = nullptr;
    int steps = 0;         // PBM_STEPIT not yet given
    bool position = false; // the activity counter not yet given as the position
    IntervalGate moved;    // when the bar, shown, was last moved
    bool timerSet = false;
};
HeldSteps g_barHeld;
HeldSteps g_activityHeld;
// The progress bar's step as the last set-up gave it (the control's own default, 10,
// from when the bar is made).
int g_barStep = 0;

constexpr uint32_t kBarDrawIntervalMs = 50;
constexpr UINT_PTR kHeldStepsTimer = 0x5354;

HeldSteps& HeldFor(HWND bar) {
    return bar == ActivityBarHandle() ? g_activityHeld : g_barHeld;
}

LRESULT AskBar(HWND bar, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return CallWindowProcA(g_barHeld.original, bar, message, wParam, lParam);
}

// Where `steps` more steps put the progress bar, and its range; false when they would
// pass an end of the range, where the control wraps by its own rules.
bool PositionAfterSteps(HWND bar, int steps, int& position, PBRANGE& range) {
    AskBar(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    const long long next = AskBar(bar, PBM_GETPOS) + static_cast<long long>(steps) * g_barStep;
    if (next < range.iLow || next > range.iHigh) return false;
    position = static_cast<int>(next);
    return true;
}

void GiveHeldSteps(HWND bar, HeldSteps& held) {
    // Taken out before they are given: a shown control draws itself as it moves, and
    // that paint comes back through here.
    int steps = held.steps;
    held.steps = 0;
    // Within the range all the steps are one move; across an end, one at a time.
    int position = 0;
    PBRANGE range{};
    if (&held == &g_barHeld && steps > 1 && PositionAfterSteps(bar, steps, position, range)) {
        steps = 0;
        AskBar(bar, PBM_SETPOS, static_cast<WPARAM>(position));
    }
    for (; steps > 0; --steps) CallWindowProcA(held.original, bar, PBM_STEPIT, 0, 0);
    if (held.position) {
        held.position = false;
        CallWindowProcA(held.original, bar, PBM_SETPOS, static_cast<WPARAM>(g_activityCounter), 0);
    }
}

LRESULT CALLBACK HoldingBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    HeldSteps& held = HeldFor(bar);
    // A bar on its way out is not brought up to date.
    if (message == WM_DESTROY || message == WM_NCDESTROY) {
        held.steps = 0;
        held.position = false;
    } else {
        GiveHeldSteps(bar, held);
    }
    if (message == WM_TIMER && wParam == kHeldStepsTimer) {
        // Its work is done above; the control has no use for it.
        KillTimer(bar, kHeldStepsTimer);
        held.timerSet = false;
        return 0;
    }
    return CallWindowProcA(held.original, bar, message, wParam, lParam);
}

// The filled length of a bar at `position`, in pixels of its client area.
int LengthAt(HWND bar, const PBRANGE& range, int position) {
    const long long span = static_cast<long long>(range.iHigh) - range.iLow;
    if (span <= 0) return 0;
    RECT client{};
    GetClientRect(bar, &client);
    return static_cast<int>((static_cast<long long>(position) - range.iLow) * client.right / span);
}

// The filled length of a bar as it stands.
int FilledLength(HWND bar) {
    PBRANGE range{};
    SendMessageA(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    return LengthAt(bar, range, static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0)));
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

// Whether a shown bar may be moved now; if not, its timer gives it what waits then.
bool MayMoveShownBar(HWND bar, HeldSteps& held) {
    if (held.moved.Pass(kBarDrawIntervalMs)) return true;
    if (!held.timerSet) held.timerSet = SetTimer(bar, kHeldStepsTimer, kBarDrawIntervalMs, nullptr) != 0;
    return false;
}

// A step of the shown progress bar. It waits while the bar's filled length stays as it
// is; when the length changes, the bar gets its new position and the control draws
// itself, but at most every kBarDrawIntervalMs: a change within that time waits for the
// bar's timer. Anything that reaches the bar in between (a paint, a position query)
// first gives it what waits.
void StepShownBar(HWND bar) {
    int next = 0;
    PBRANGE range{};
    if (!PositionAfterSteps(bar, g_barHeld.steps + 1, next, range)) {
        StepProgressBar(bar);
        return;
    }
    if (LengthAt(bar, range, next) == LengthAt(bar, range, static_cast<int>(AskBar(bar, PBM_GETPOS))) ||
        !MayMoveShownBar(bar, g_barHeld)) {
        ++g_barHeld.steps;
        return;
    }
    g_barHeld.steps = 0;
    AskBar(bar, PBM_SETPOS, static_cast<WPARAM>(next));
}

} // namespace

void MainProgressCallback(int mode, int, int maximum, int position, int step, const std::string&) {
    const HWND bar = ProgressBarHandle();
    const HWND activity = ActivityBarHandle();
    if (mode == 0) {
        // The set-up replaces every position: what waits does not matter any more.
        g_barHeld.steps = 0;
        g_activityHeld.position = false;
        // The control's classic range message takes 16-bit bounds.
        SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(maximum)));
        SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
        SendMessageA(bar, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
        g_barStep = step;
        SendMessageA(activity, PBM_SETRANGE, 0, MAKELPARAM(0, kActivitySteps));
        SendMessageA(activity, PBM_SETPOS, 0, 0);
        SendMessageA(activity, PBM_SETSTEP, 1, 0);
    } else if (mode == 1) {
        if (IsWindowVisible(bar))
            StepShownBar(bar);
        else
            ++g_barHeld.steps;
        g_activityCounter = g_activityCounter + 1 > kActivitySteps ? 0 : g_activityCounter + 1;
        g_activityHeld.position = true;
        if (IsWindowVisible(activity) && MayMoveShownBar(activity, g_activityHeld))
            GiveHeldSteps(activity, g_activityHeld);
    }
}

void HoldUnseenSteps(HWND progressBar, HWND activityBar) {
    g_barStep = 10;
    for (const HWND bar : {progressBar, activityBar}) {
        HeldSteps& held = HeldFor(bar);
        held = HeldSteps{};
        held.original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HoldingBarProc)));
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
