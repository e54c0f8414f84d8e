// The switches of the process's own command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The process command line without the program's own path.
std::string CommandTail();
// Value of a switch of `CommandTail` (see `SwitchValueIn`).
std::string SwitchValue(std::string_view name);
bool HasSwitch(std::string_view name);
int64_t SwitchInt(std::string_view name, int64_t defaultValue);
