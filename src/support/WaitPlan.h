// The arithmetic of waiting while pumping messages.
#pragma once

#include <cstdint>

// Step of a wait of `totalMs`: `stepMs`, or when that is 0, totalMs / 10 kept within 1..25.
uint32_t WaitPumpingStep(uint32_t totalMs, uint32_t stepMs);
// True while the 32-bit tick count `now` is below `deadline` (unsigned comparison,
// as the tick count and the deadline both wrap at 32 bits).
inline bool TickBeforeDeadline(uint32_t now, uint32_t deadline) { return now < deadline; }
