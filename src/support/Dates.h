// Date texts. The program passes the current local time.
#pragma once

#include <string>
#include <string_view>

struct LocalDateTime {
    int year = 1899;
    int month = 12; // 1..12
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Days of `month` (1..12) in `year` of the Gregorian calendar.
int DaysInMonth(int year, int month);
// Whether month, day and time of day name a moment of the calendar (whatever the year).
bool IsCalendarDateTime(const LocalDateTime& when);

// "05-MAR-2009"
std::string DateText(const LocalDateTime& when);
// "05-MAR-2009  13:04:59"
std::string DateTimeText(const LocalDateTime& when);
// "dd/mm/yy HH:NN:SS" with the given date and time separators in place of "/" and ":".
std::string LogTimeTextWith(const LocalDateTime& when, std::string_view dateSeparator,
                            std::string_view timeSeparator);
