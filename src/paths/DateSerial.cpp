#include "paths/DateSerial.h"

namespace {

// Days from 1 March of year 0 of the proleptic Gregorian calendar; only differences
// are used. Counting years from March puts the leap day at the end of each year. The
// days of the years 0..9999 fit 32 bits: the date arithmetic below stays in `int`,
// which on i686 saves a library call for every 64-bit division.
constexpr int DayNumber(int year, int month, int day) {
    const int y = month <= 2 ? year - 1 : year;
    const int m = month <= 2 ? month + 9 : month - 3;
    return y * 365 + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + day - 1;
}

constexpr int kBaseDay = DayNumber(1899, 12, 30);
constexpr int kSecondsPerDay = 86400;

int MillisecondsOfDay(const ClockReading& now) {
    const LocalDateTime& t = now.local;
    return ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + now.milliseconds;
}

} // namespace

bool IsValidReading(const ClockReading& now) {
    return now.local.year >= 1 && now.local.year <= 9999 && IsCalendarDateTime(now.local) &&
           now.milliseconds >= 0 && now.milliseconds <= 999;
}

int64_t DaysSince2000(const ClockReading& now) {
    if (!IsValidReading(now)) return 0;
    const int days = DayNumber(now.local.year, now.local.month, now.local.day) -
                     DayNumber(2000, 1, 1);
    // Before 2000 the time of day brings a day nearer: a part day does not count.
    if (days >= 0) return days;
    const LocalDateTime& t = now.local;
    return -days - (t.hour != 0 || t.minute != 0 || t.second != 0 || now.milliseconds != 0);
}

int64_t NowSeconds(const ClockReading& now) {
    if (!IsValidReading(now)) return 0;
    const int days = DayNumber(now.local.year, now.local.month, now.local.day) - kBaseDay;
    // A serial before the base day is its day number minus the time of day (-1.25 is
    // 29 December 1899, 06:00), so the fraction counts away from zero there. The whole
    // days are whole seconds: only the time of day is divided, with the floor, so that
    // the rest counts upward from the seconds.
    const int time = MillisecondsOfDay(now);
    int seconds = time / 1000;
    int rest = time % 1000;
    if (days < 0) {
        seconds = -seconds;
        rest = -rest;
        if (rest < 0) {
            --seconds;
            rest += 1000;
        }
    }
    int64_t total = int64_t{days} * kSecondsPerDay + seconds;
    if (rest > 500 || (rest == 500 && total % 2 != 0)) ++total;
    return total;
}

LocalDateTime DateTimeOfSeconds(int64_t seconds) {
    // Days 1 January 0001 .. 31 December 9999 from the base day.
    constexpr int first = DayNumber(1, 1, 1) - kBaseDay;
    constexpr int last = DayNumber(9999, 12, 31) - kBaseDay;
    const int64_t wholeDays = seconds / kSecondsPerDay; // toward zero, as the serial's whole part
    if (wholeDays < first || wholeDays > last) return LocalDateTime();
    int time = static_cast<int>(seconds - wholeDays * kSecondsPerDay);
    if (time < 0) time = -time;
    // Civil date from a day number counted from 1 March of year 0 (non-negative here):
    // the year of the 400-year era, then the day and month within that year.
    const int number = static_cast<int>(wholeDays) + kBaseDay;
    const int era = number / 146097;
    const int dayOfEra = number - era * 146097;
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int marchMonth = (5 * dayOfYear + 2) / 153; // 0 = March .. 11 = February
    const int month = marchMonth < 10 ? marchMonth + 3 : marchMonth - 9;
    // Made from its parts: a value made first with its start values is copied from
    // writable data on i686, which takes a file block of its own.
    return {era * 400 + yearOfEra + (month <= 2),
            month,
            dayOfYear - (153 * marchMonth + 2) / 5 + 1,
            time / 3600,
            time / 60 % 60,
            time % 60};
}
