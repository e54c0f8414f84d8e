#include "support/Dates.h"

#include "support/Lists.h"
#include "support/TextEdit.h"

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
    return Concat(ZeroPad(when.day, 2), dateSeparator, ZeroPad(when.month, 2), dateSeparator,
                  ZeroPad(year, 2), " ", TimeText(when, timeSeparator));
}
