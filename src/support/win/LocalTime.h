// The local clock and the regional date and time separators.
#pragma once

#include <string>

#include "support/Dates.h"

LocalDateTime LocalNow();
// "dd/mm/yy HH:NN:SS" with the user's date and time separators.
std::string LogTimeText(const LocalDateTime& when);
