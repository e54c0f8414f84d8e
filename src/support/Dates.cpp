#include "support/Dates.h"

#include "support/Lists.h"
#include "support/TextEdit.h"

std::string DateText(const LocalDateTime& when) {
    return ZeroPad(when.day, 2) + "-" + ListItem(kMonthList, when.month) + "-" +
           ZeroPad(when.year, 4);
}

namespace {
std::string TimeText(const LocalDateTime& when, std::string_view separator) {
    const std::string sep(separator);
    return ZeroPad(when.hour, 2) + sep + ZeroPad(when.minute, 2) + sep + ZeroPad(when.second, 2);
}
} // namespace

std::string DateTimeText(const LocalDateTime& when) {
    return DateText(when) + "  " + TimeText(when, ":");
}

std::string LogTimeTextWith(const LocalDateTime& when, std::string_view dateSeparator,
                            std::string_view timeSeparator) {
    const std::string sep(dateSeparator);
    // Two-digit year; the remainder is taken non-negative so that it stays two digits.
    const int year = ((when.year % 100) + 100) % 100;
    return ZeroPad(when.day, 2) + sep + ZeroPad(when.month, 2) + sep + ZeroPad(year, 2) + " " +
           TimeText(when, timeSeparator);
}
