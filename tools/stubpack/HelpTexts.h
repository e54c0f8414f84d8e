// What stubpack tells about itself: a short overview for authors, each command's
// options, and how a setup file is laid out.
#pragma once

#include <string_view>

void PrintOverview();
// The help of a command, or of "format"; false when there is none of that name.
bool PrintHelp(std::string_view topic);
// True for a command that has its own help.
bool HasHelp(std::string_view command);
