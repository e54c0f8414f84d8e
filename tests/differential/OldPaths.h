// The former ResolveDots and ExpandMacros, for the differential check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "paths/MacroValues.h"

namespace old {
std::string ResolveDots(std::string_view text, std::string_view currentFolder);
std::string ExpandMacros(std::string_view text, MacroValues& values);
int64_t DaysSince2000(const ClockReading& now);
} // namespace old
