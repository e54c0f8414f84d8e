// The arithmetic of waiting while pumping messages.
#pragma once

#include <cstdint>

// Step of a wait of `totalMs`: `stepMs`, or when that is 0, totalMs / 10 kept within 1..25.
uint32_t WaitPumpingStep(uint32_t totalMs, uint32_t stepMs);
// True while the 32-bit tick count `now` is before `deadline`. Both wrap at 32 bits
// (every 49.7 days), so they are compared by their difference: a plain unsigned
// comparison would end a wait at once whenever the deadline has wrapped past zero.
// Valid for waits shorter than 2^31 ms (24.8 days).
inline bool TickBeforeDeadline(uint32_t now, uint32_t deadline) {
    return static_cast<int32_t>(now - deadline) < 0;
}
