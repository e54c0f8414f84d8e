// The run-time folders of the macros "<RunTimeDir_1>" to "<RunTimeDir_8>".
#pragma once

#include <string>

// Run-time folder `index` (1 to 8). The kernel defines none, so every one is the
// empty text and its macro expands to nothing (but the separator backslash).
std::string RunTimeFolder(int index);
