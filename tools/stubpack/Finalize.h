// Commands run on each finished output file before it gets its name: a code signature,
// as an author's signing tool makes it. "%1" in a command stands for the file's path,
// which the command's interpreter gets as a value, never as command text (RunCommand);
// "%2" for the file's volume number, a number of stubpack's own that may stand as text:
// 1 for the setup file (or the first volume, .001), 2 for .002 and on, 0 for the
// launcher of a CD-spanned set. The programs among them, which alone take a signature,
// are those numbered 0 and 1.
#pragma once

#include <string>
#include <vector>

#include "OutputFile.h"
#include "ToolError.h"

struct FinalizeCommand {
    std::string command;
    std::string folder; // where it runs; empty for the current folder
    std::string where;  // how an error names it: "--finalize: " or "FILE:LINE: KEY: "
};

// Runs the commands, in order, on the finished (closed) file of `out`, whose package
// ends at `packageEnd`. The package must then read as it was written: its trailer in
// its place and its checksum right (a signature goes after the package). A command
// that fails or changes the package is an error, and the file is not used.
Outcome FinalizeOutput(const std::vector<FinalizeCommand>& commands, const OutputFile& out,
                       int64_t packageEnd, int volume = 1);

// `command` with each "%2" made the decimal `volume` ("%1" left for RunCommand).
std::string WithVolumeNumber(const std::string& command, int volume);
