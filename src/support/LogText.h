// The debug log's line and file name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// `timeText`, a blank, `threadId` right-aligned with blanks to 5 characters (a longer
// number whole), `indent`, `message`, CR LF.
std::string LogLineText(std::string_view timeText, uint32_t threadId, std::string_view indent,
                        std::string_view message);

// The log of the program at `exePath`: in the program's folder, its file name with
// "X_" put in front (unless it already begins with "X_", case-sensitively) and the
// extension ".log". Setup.exe and its agent copy X_Setup.exe share X_Setup.log.
std::string LogFileNameFor(std::string_view exePath);
