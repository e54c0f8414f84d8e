// This machine's local clock as the agent's time stamps and the date macro read it.
#pragma once

#include <cstdint>

#include "paths/DateSerial.h"

// The local date and time to the millisecond.
ClockReading LocalClock();
// The local time in whole seconds since 30 December 1899 (see NowSeconds of a
// reading).
int64_t NowSeconds();
// Whole days between 1 January 2000 and now.
int64_t DaysSince2000();
