// A resource's Last-Modified time as the number that names its partial file.
#pragma once

#include <cstdint>

#include "support/Dates.h"

// The DOS date-time of `when`, taken as it is (the server's time, no time-zone
// change): the date in the high 16 bits (years since 1980, month, day), the time in
// the low 16 bits (hour, minute, seconds halved). 0 when `when` is no valid date and
// time (an all-zero date included) or its year lies outside 1980..2107, the years a
// DOS date can hold.
uint32_t DosDateTimeOf(const LocalDateTime& when);
