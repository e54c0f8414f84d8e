// The local clock and the user's regional date and time settings.
#pragma once

#include <string>

#include "support/Dates.h"

LocalDateTime LocalNow();
// The same reading with its milliseconds (0..999) in `milliseconds`.
LocalDateTime LocalNow(int& milliseconds);
// "dd/mm/yy HH:NN:SS" with the user's date and time separators.
std::string LogTimeText(const LocalDateTime& when);

// The user's date and time separators; "/" and ":" when the system has none.
std::string DateSeparator();
std::string TimeSeparator();
// The full name of `month` (1 to 12) in the user's language; empty for any other
// number or when the system has none.
std::string LongMonthName(int month);
