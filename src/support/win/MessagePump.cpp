#include "support/win/MessagePump.h"

#include <windows.h>

#include "support/WaitPlan.h"
#include "support/win/IntervalGate.h"

namespace {
UINT g_autoPlayCancelMessage = 0;
} // namespace

void PumpMessages(uint32_t sleepMs) {
    // PeekMessage rather than GetMessage: a quit message is dispatched to its window
    // like any other and does not end a loop here.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    Sleep(sleepMs);
}

void PumpMessagesAtMostEvery(uint32_t intervalMs) {
    static IntervalGate pumped;
    if (pumped.Pass(intervalMs)) PumpMessages(0);
}

void WaitPumping(uint32_t totalMs, uint32_t stepMs) {
    const uint32_t step = WaitPumpingStep(totalMs, stepMs);
    const uint32_t deadline = GetTickCount() + totalMs;
    do {
        PumpMessages(step);
    } while (TickBeforeDeadline(GetTickCount(), deadline));
}

void SetAutoPlayCancel(bool enable) {
    g_autoPlayCancelMessage = enable ? RegisterWindowMessageA("QueryCancelAutoPlay") : 0;
}

uint16_t AutoPlayCancelMessage() { return static_cast<uint16_t>(g_autoPlayCancelMessage); }
