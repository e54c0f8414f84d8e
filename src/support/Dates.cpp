/*
 * Checks calendar dates and builds date and time texts from zero-padded parts. DateTimeText and
 * LogTimeTextWith share TimeText and differ in the separators they pass. The text functions do not
 * check their input; IsCalendarDateTime is the separate test for that.
 */
#include "support/Dates.h"

#include "support/Lists.h"
#include "support/TextEdit.h"

int DaysInMonth(int year, int month) {
    // A century year needs division by 400: 1900 gives 28, 2000 gives 29.
    if (month == 2)
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

bool IsCalendarDateTime(const LocalDateTime& when) {
    // The month has its own range test because DaysInMonth answers 31 for a number outside 1 to
    // 12.
    return when.month >= 1 && when.month <= 12 && when.day >= 1 &&
           when.day <= DaysInMonth(when.year, when.month) && when.hour >= 0 && when.hour <= 23 &&
           when.minute >= 0 && when.minute <= 59 && when.second >= 0 && when.second <= 59;
}

std::string DateText(const LocalDateTime& when) {
    return Concat(ZeroPad(when.day, 2), "-", ListItem(kMonthList, when.month), "-",
                  ZeroPad(when.year, 4));
}

namespace {
std::string TimeText(const LocalDateTime& when, std::string_view separator) {
    return Concat(ZeroPad(when.hour, 2), separator, ZeroPad(when.minute, 2), separator,
                  ZeroPad(when.second, 2));
}
} // namespace

std::string DateTimeText(const LocalDateTime& when) {
    return Concat(DateText(when), "  ", TimeText(when, ":"));
}

std::string LogTimeTextWith(const LocalDateTime& when, std::string_view dateSeparator,
                            std::string_view timeSeparator) {
    // Two-digit year; the remainder is taken non-negative so that it stays two digits.
    const int year = ((when.year % 100) + 100) % 100;
    // 2009 leaves 9, padded to "09"; -1 leaves -1, which becomes 99.
    return Concat(ZeroPad(when.day, 2), dateSeparator, ZeroPad(when.month, 2), dateSeparator,
                  ZeroPad(year, 2), " ", TimeText(when, timeSeparator));
}
