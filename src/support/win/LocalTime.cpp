#include "support/win/LocalTime.h"

#include <windows.h>

namespace {

// A regional setting of the user as text; `fallback` when the system has none.
// The longest (a month's name) is at most 80 characters with its zero.
std::string LocaleText(LCTYPE type, const char* fallback) {
    char buffer[80];
    int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof(buffer));
    return length > 1 ? std::string(buffer, length - 1) : std::string(fallback);
}

LocalDateTime DateTimeOf(const SYSTEMTIME& time) {
    return LocalDateTime{time.wYear, time.wMonth,  time.wDay,
                         time.wHour, time.wMinute, time.wSecond};
}

} // namespace

LocalDateTime LocalNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return DateTimeOf(now);
}

LocalDateTime LocalNow(int& milliseconds) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    milliseconds = now.wMilliseconds;
    return DateTimeOf(now);
}

std::string LogTimeText(const LocalDateTime& when) {
    return LogTimeTextWith(when, LocaleText(LOCALE_SDATE, "/"), LocaleText(LOCALE_STIME, ":"));
}

std::string DateSeparator() {
    return LocaleText(LOCALE_SDATE, "/");
}

std::string TimeSeparator() {
    return LocaleText(LOCALE_STIME, ":");
}

std::string LongMonthName(int month) {
    if (month < 1 || month > 12) return {};
    return LocaleText(LOCALE_SMONTHNAME1 + static_cast<LCTYPE>(month - 1), "");
}
