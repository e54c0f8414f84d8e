// The path macros as this machine and this process expand them.
#pragma once

#include <string>
#include <string_view>

// `text` with every path macro replaced by its value on this machine (folders, shell
// folders, names, the clock and the user's regional settings, each read from the
// running system when the text holds its macro), and its dot steps resolved against
// the process's current folder; see ExpandMacros over given values.
std::string ExpandMacros(std::string_view text);
