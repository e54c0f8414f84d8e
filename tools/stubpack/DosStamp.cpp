/*
 * Packs a local calendar time into 32 bits, date in the upper half and time in the lower, and
 * unpacks it for file times and for display. Packing clamps years out of range, while unpacking to
 * a file time refuses fields out of range.
 */
#include "DosStamp.h"

#include <cstdio>

#include "SystemFiles.h"

uint32_t DosStampOf(time_t when) {
    struct tm local {};
    if (!LocalCalendar(when, local)) return (1u << 21) | (1u << 16); // 1 Jan 1980
    int year = local.tm_year + 1900;
    if (year < 1980) return (1u << 21) | (1u << 16);
    // The year has 7 bits, so 1980 + 127 = 2107 is the last that fits.
    if (year > 2107) {
        year = 2107;
        local = tm{};
        local.tm_mon = 11;
        local.tm_mday = 31;
        local.tm_hour = 23;
        local.tm_min = 59;
        local.tm_sec = 58;
    }
    const uint32_t date =
        static_cast<uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    const uint32_t time =
        static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    // 2009-06-30 22:59:28 gives date 0x3ADE (29, 6, 30) and time 0xB76E (22, 59, 14), together
    // 0x3ADEB76E. An odd second is rounded down.
    return date << 16 | time;
}

time_t TimeOfDosStamp(uint32_t stamp) {
    const uint32_t date = stamp >> 16;
    const uint32_t time = stamp & 0xFFFF;
    struct tm local {};
    local.tm_year = static_cast<int>(date >> 9) + 80;
    local.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
    local.tm_mday = static_cast<int>(date & 31);
    local.tm_hour = static_cast<int>(time >> 11);
    local.tm_min = static_cast<int>((time >> 5) & 63);
    local.tm_sec = static_cast<int>(time & 31) * 2;
    // The bit fields can hold more than a calendar does: month 0 or 13, hour 31, or seconds 30 * 2
    // = 60.
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 59)
        return -1;
    return static_cast<time_t>(SecondsOfLocalCalendar(local));
}

std::string DosStampText(uint32_t stamp) {
    if (stamp == 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", (stamp >> 25) + 1980,
                  (stamp >> 21) & 15, (stamp >> 16) & 31, (stamp >> 11) & 31, (stamp >> 5) & 63,
                  (stamp & 31) * 2);
    return text;
}
