/*
 * Limits how often work runs; refused calls leave the stored time alone, so frequent polling
 * cannot delay a pass.
 */
#include "support/win/IntervalGate.h"

#include "support/win/SteadyClock.h"

bool IntervalGate::Pass(uint32_t intervalMs) {
    const uint64_t now = SteadyMicroseconds();
    if (passed_ && now - lastUs_ < uint64_t{intervalMs} * 1000) return false;
    passed_ = true;
    lastUs_ = now;
    return true;
}
