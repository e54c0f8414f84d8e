// The kernel's application manifest as the builder sees it: the execution level that
// a setup file asks for (--execution-level, written over the kernel's level in the
// same bytes), and the account of the manifest that "stubpack info" gives.
#pragma once

#include <string>
#include <string_view>

#include "Options.h"
#include "ToolError.h"

// --execution-level in any letter case, as the manifest spells it ("asInvoker",
// "highestAvailable", "requireAdministrator"); empty when it is not given. A level
// other than asInvoker for an agent (--auto-update-prog) is refused: the agent starts
// with each session of its user and must not ask for elevation.
Outcome ExecutionLevelOption(const Options& options, std::string& level);

// Writes `level` into the manifest of the kernel `stub` (the bytes of the file
// `stubPath`); a kernel whose manifest has no single level field with room for it is
// a usage error that says why.
Outcome SetStubExecutionLevel(const std::string& stubPath, std::string& stub,
                              const std::string& level);

// Lines that tell the manifest of the program `image`: its size, the execution level,
// and whether it brings Common Controls 6, is long-path aware and names Windows 7 to
// 11 (each found as the text that the kernel's manifest has).
std::string DescribeManifest(std::string_view image);
