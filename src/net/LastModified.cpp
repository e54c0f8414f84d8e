/*
 * Packs a date and time into 32 bits by shifting each field into place.
 */
#include "net/LastModified.h"

uint32_t DosDateTimeOf(const LocalDateTime& when) {
    if (when.year < 1980 || when.year > 2107 || !IsCalendarDateTime(when)) return 0;
    const auto date = static_cast<uint32_t>((when.year - 1980) << 9 | when.month << 5 | when.day);
    // Seconds 58 and 59 both store 29, which fits five bits.
    const auto time = static_cast<uint32_t>(when.hour << 11 | when.minute << 5 | when.second / 2);
    return date << 16 | time;
}
