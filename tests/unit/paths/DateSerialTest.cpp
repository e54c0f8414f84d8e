#include <gtest/gtest.h>

#include "paths/DateSerial.h"

namespace {

struct ClockCase {
    ClockReading now;
    int64_t seconds;
    int64_t daysSince2000;
};

TEST(DateSerial, NowSecondsAndDaysSince2000) {
    const ClockCase cases[] = {
        {{{1899, 12, 30, 0, 0, 0}, 0}, 0, 36526},
        {{{1899, 12, 31, 0, 0, 0}, 0}, 86400, 36525},
        {{{2000, 1, 1, 0, 0, 0}, 0}, 3155846400, 0},
        {{{2000, 1, 1, 23, 59, 59}, 999}, 3155846400 + 86400, 0},
        {{{2000, 1, 2, 0, 0, 0}, 0}, 3155846400 + 86400, 1},
        {{{2009, 3, 5, 13, 4, 59}, 250}, 3445419899, 3351},
        {{{2000, 2, 29, 0, 0, 0}, 0}, 3155846400 + 59 * 86400, 59},
        {{{2100, 3, 1, 0, 0, 0}, 0}, 6316704000, 36584},
        // Before 2000 the difference counts the other way, cut toward zero.
        {{{1999, 12, 31, 0, 0, 0}, 0}, 3155846400 - 86400, 1},
        {{{1999, 12, 31, 0, 0, 0}, 1}, 3155846400 - 86400, 0},
        {{{1999, 12, 30, 12, 0, 0}, 0}, 3155846400 - 36 * 3600, 1},
        // Halves go to the even second, other fractions to the nearest.
        {{{1899, 12, 30, 0, 0, 0}, 499}, 0, 36525},
        {{{1899, 12, 30, 0, 0, 0}, 500}, 0, 36525},
        {{{1899, 12, 30, 0, 0, 0}, 501}, 1, 36525},
        {{{1899, 12, 30, 0, 0, 1}, 500}, 2, 36525},
        {{{1899, 12, 30, 0, 0, 2}, 500}, 2, 36525},
        {{{2009, 3, 5, 13, 4, 59}, 500}, 3445419900, 3351},
        {{{2009, 3, 5, 13, 4, 58}, 500}, 3445419898, 3351},
        {{{9999, 12, 31, 23, 59, 59}, 999}, 255611462400, 2921939},
        // Before the base day the serial is the day minus the time of day: 29 December
        // 1899, 06:00 is -1.25 days.
        {{{1899, 12, 29, 6, 0, 0}, 0}, -108000, 36526},
        {{{1899, 12, 29, 0, 0, 0}, 500}, -86400, 36526},
        {{{1899, 12, 29, 0, 0, 1}, 500}, -86402, 36526},
        {{{1, 1, 1, 0, 0, 0}, 0}, -693593LL * 86400, 730119},
        // Readings the calendar does not know give 0.
        {{{2001, 2, 29, 0, 0, 0}, 0}, 0, 0},
        {{{2009, 13, 1, 0, 0, 0}, 0}, 0, 0},
        {{{2009, 0, 1, 0, 0, 0}, 0}, 0, 0},
        {{{2009, 4, 31, 0, 0, 0}, 0}, 0, 0},
        {{{2009, 1, 0, 0, 0, 0}, 0}, 0, 0},
        {{{2009, 1, 1, 24, 0, 0}, 0}, 0, 0},
        {{{2009, 1, 1, 0, 60, 0}, 0}, 0, 0},
        {{{2009, 1, 1, 0, 0, 60}, 0}, 0, 0},
        {{{2009, 1, 1, 0, 0, 0}, 1000}, 0, 0},
        {{{2009, 1, 1, 0, 0, 0}, -1}, 0, 0},
        {{{0, 1, 1, 0, 0, 0}, 0}, 0, 0},
        {{{10000, 1, 1, 0, 0, 0}, 0}, 0, 0},
        {{{2147483647, 12, 31, 23, 59, 59}, 999}, 0, 0},
    };
    for (const ClockCase& c : cases) {
        const LocalDateTime& t = c.now.local;
        SCOPED_TRACE(testing::Message()
                     << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute
                     << ":" << t.second << "." << c.now.milliseconds);
        EXPECT_EQ(NowSeconds(c.now), c.seconds);
        EXPECT_EQ(DaysSince2000(c.now), c.daysSince2000);
    }
}

// The seconds of every valid whole-second reading above read back as that reading, and
// the agent's companion keys show them as the date text does.
TEST(DateSerial, DateTimeOfSeconds) {
    const LocalDateTime readings[] = {
        {1899, 12, 30, 0, 0, 0}, {1899, 12, 31, 0, 0, 0},  {2000, 1, 1, 0, 0, 0},
        {2000, 2, 29, 23, 59, 59}, {2009, 8, 12, 16, 0, 0}, {2100, 3, 1, 0, 0, 0},
        {2026, 12, 17, 1, 2, 3},  {9999, 12, 31, 23, 59, 59}, {1, 1, 1, 0, 0, 0},
        {1899, 12, 29, 6, 0, 0},  {1600, 2, 29, 12, 30, 15},
    };
    for (const LocalDateTime& when : readings) {
        const int64_t seconds = NowSeconds(ClockReading{when, 0});
        EXPECT_EQ(DateTimeText(DateTimeOfSeconds(seconds)), DateTimeText(when)) << seconds;
    }
    EXPECT_EQ(DateTimeText(DateTimeOfSeconds(3459254400)), "12-AUG-2009  16:00:00");
    // Every day of the calendar, at a time before and after noon: the day arithmetic
    // is done in 32 bits, its rounding and the era steps on every date.
    int failures = 0;
    for (LocalDateTime day{1, 1, 1, 0, 0, 0}; day.year <= 9999 && failures < 5;) {
        for (const int hour : {5, 17}) {
            LocalDateTime when = day;
            when.hour = hour;
            when.minute = 59;
            when.second = 58;
            const LocalDateTime back = DateTimeOfSeconds(NowSeconds(ClockReading{when, 0}));
            if (back.year != when.year || back.month != when.month || back.day != when.day ||
                back.hour != hour || back.minute != 59 || back.second != 58) {
                ADD_FAILURE() << DateTimeText(when) << " came back as " << DateTimeText(back);
                ++failures;
            }
        }
        if (++day.day > DaysInMonth(day.year, day.month)) {
            day.day = 1;
            if (++day.month > 12) {
                day.month = 1;
                ++day.year;
            }
        }
    }
    // Outside the calendar: the base day.
    EXPECT_EQ(DateTimeText(DateTimeOfSeconds(INT64_MAX)), "30-DEC-1899  00:00:00");
    EXPECT_EQ(DateTimeText(DateTimeOfSeconds(INT64_MIN)), "30-DEC-1899  00:00:00");
}

} // namespace
