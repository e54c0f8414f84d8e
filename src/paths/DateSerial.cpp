#include "paths/DateSerial.h"

namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;

// Days from 1 March of year 0 of the proleptic Gregorian calendar; only differences
// are used. Counting years from March puts the leap day at the end of each year.
int64_t DayNumber(int year, int month, int day) {
    const int64_t y = month <= 2 ? year - 1 : year;
    const int64_t m = month <= 2 ? month + 9 : month - 3;
    return y * 365 + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + day - 1;
}

int64_t MillisecondsOfDay(const ClockReading& now) {
    const LocalDateTime& t = now.local;
    return ((t.hour * 60 + t.minute) * 60 + t.second) * int64_t{1000} + now.milliseconds;
}

int64_t DaysSinceSerialBase(const ClockReading& now) {
    return DayNumber(now.local.year, now.local.month, now.local.day) - DayNumber(1899, 12, 30);
}

} // namespace

bool IsValidReading(const ClockReading& now) {
    return now.local.year >= 1 && now.local.year <= 9999 && IsCalendarDateTime(now.local) &&
           now.milliseconds >= 0 && now.milliseconds <= 999;
}

int64_t DaysSince2000(const ClockReading& now) {
    if (!IsValidReading(now)) return 0;
    // The years 1..9999 of a valid reading keep the days well inside 32 bits.
    const int days = static_cast<int>(DayNumber(now.local.year, now.local.month, now.local.day) -
                                      DayNumber(2000, 1, 1));
    // Before 2000 the time of day brings a day nearer: a part day does not count.
    if (days >= 0) return days;
    const LocalDateTime& t = now.local;
    return -days - (t.hour != 0 || t.minute != 0 || t.second != 0 || now.milliseconds != 0);
}

int64_t NowSeconds(const ClockReading& now) {
    if (!IsValidReading(now)) return 0;
    const int64_t days = DaysSinceSerialBase(now);
    // A serial before the base day is its day number minus the time of day (-1.25 is
    // 29 December 1899, 06:00), so the fraction counts away from zero there.
    const int64_t time = MillisecondsOfDay(now);
    const int64_t total = days * kMillisecondsPerDay + (days < 0 ? -time : time);
    int64_t seconds = total / 1000;
    int64_t rest = total % 1000;
    if (rest < 0) { // floor division, so that the rest counts upward from `seconds`
        --seconds;
        rest += 1000;
    }
    if (rest > 500 || (rest == 500 && seconds % 2 != 0)) ++seconds;
    return seconds;
}

LocalDateTime DateTimeOfSeconds(int64_t seconds) {
    constexpr int64_t kSecondsPerDay = 86400;
    // Days 1 January 0001 .. 31 December 9999 from the base day.
    const int64_t first = DayNumber(1, 1, 1) - DayNumber(1899, 12, 30);
    const int64_t last = DayNumber(9999, 12, 31) - DayNumber(1899, 12, 30);
    const int64_t days = seconds / kSecondsPerDay; // toward zero, as the serial's whole part
    int64_t time = seconds % kSecondsPerDay;
    if (time < 0) time = -time;
    if (days < first || days > last) return LocalDateTime();
    // Civil date from a day number counted from 1 March of year 0.
    const int64_t number = days + DayNumber(1899, 12, 30);
    int64_t year = (10000 * number + 14780) / 3652425;
    int64_t dayOfYear = number - (365 * year + year / 4 - year / 100 + year / 400);
    if (dayOfYear < 0) {
        --year;
        dayOfYear = number - (365 * year + year / 4 - year / 100 + year / 400);
    }
    const int64_t marchMonth = (100 * dayOfYear + 52) / 3060;
    // Made from its parts: a value made first with its start values is copied from
    // writable data on i686, which takes a file block of its own.
    return {static_cast<int>(year + (marchMonth + 2) / 12),
            static_cast<int>((marchMonth + 2) % 12 + 1),
            static_cast<int>(dayOfYear - (marchMonth * 306 + 5) / 10 + 1),
            static_cast<int>(time / 3600),
            static_cast<int>(time / 60 % 60),
            static_cast<int>(time % 60)};
}
