#include "net/LastModified.h"

namespace {

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace

uint32_t DosDateTimeOf(const LocalDateTime& when) {
    if (when.year < 1980 || when.year > 2107 || when.month < 1 || when.month > 12 || when.day < 1 ||
        when.day > DaysInMonth(when.year, when.month) || when.hour < 0 || when.hour > 23 ||
        when.minute < 0 || when.minute > 59 || when.second < 0 || when.second > 59)
        return 0;
    const auto date = static_cast<uint32_t>((when.year - 1980) << 9 | when.month << 5 | when.day);
    const auto time = static_cast<uint32_t>(when.hour << 11 | when.minute << 5 | when.second / 2);
    return date << 16 | time;
}
