// DOS date-times (local time, two-second steps) from and to file times.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// The DOS stamp of a file time, in local time; times before 1980 give 1 January
// 1980, times after 2107 the last second of 2107 that DOS can hold.
uint32_t DosStampOf(time_t when);
// The file time of a DOS stamp read as local time; -1 for a stamp that names no
// valid date.
time_t TimeOfDosStamp(uint32_t stamp);
// "2009-06-30 22:59:28"; "-" for 0 (no stamp).
std::string DosStampText(uint32_t stamp);
