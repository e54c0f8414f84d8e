// The clock as the agent's time stamps and the "<Date=0>" macro count it.
#pragma once

#include <cstdint>

#include "support/Dates.h"

// The local clock to the millisecond, as the system reports it.
struct ClockReading {
    LocalDateTime local;
    int milliseconds = 0; // 0..999
};

// True for a reading the calendar knows: year 1..9999, a real day of its month, hour
// 0..23, minute and second 0..59, milliseconds 0..999.
bool IsValidReading(const ClockReading& now);

// Whole days between 1 January 2000, 00:00 and `now`, either way round (the absolute
// difference, cut toward zero). 0 for a reading that is not valid.
int64_t DaysSince2000(const ClockReading& now);

// `now` as a date serial (days since 30 December 1899, the time of day as the
// fraction) times 86400, rounded to the nearest whole number with halves to the even
// neighbour: the local time in whole seconds. Computed exactly, in milliseconds.
// 0 for a reading that is not valid.
int64_t NowSeconds(const ClockReading& now);

// The calendar reading of a time in whole seconds since 30 December 1899 (the unit of
// NowSeconds): the whole days give the date, the rest the time of day, counted away
// from the base day before it as the date serial counts. The base day itself for a
// time outside the years 1..9999.
LocalDateTime DateTimeOfSeconds(int64_t seconds);
