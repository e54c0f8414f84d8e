// Waiting without freezing the user interface.
#pragma once

#include <cstdint>

// Dispatches every waiting message of this thread (key messages translated; a quit
// message goes to its window like any other), then sleeps `sleepMs`.
void PumpMessages(uint32_t sleepMs);
// PumpMessages(0), but only when at least `intervalMs` have passed since it last pumped
// here: for loops that would otherwise pump far more often than anyone can notice.
// Under Wine every pump is a round trip to the window server.
void PumpMessagesAtMostEvery(uint32_t intervalMs);
// Keeps the user interface alive for `totalMs`, pumping at least once.
void WaitPumping(uint32_t totalMs, uint32_t stepMs);

// Enable registers "QueryCancelAutoPlay" and keeps its identifier; otherwise it is 0.
void SetAutoPlayCancel(bool enable);
uint16_t AutoPlayCancelMessage();
