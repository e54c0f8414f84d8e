#include "support/win/LocalTime.h"

#include <windows.h>

namespace {
std::string LocaleText(LCTYPE type, const char* fallback) {
    char buffer[8];
    int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof(buffer));
    return length > 1 ? std::string(buffer, length - 1) : std::string(fallback);
}
} // namespace

LocalDateTime LocalNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return LocalDateTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::string LogTimeText(const LocalDateTime& when) {
    return LogTimeTextWith(when, LocaleText(LOCALE_SDATE, "/"), LocaleText(LOCALE_STIME, ":"));
}
