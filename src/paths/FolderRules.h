// Text rules of the folders behind some path macros, for the platform layer that
// finds them.
#pragma once

#include <string>
#include <string_view>

// The folder of the setup file the kernel was started for: the folder part of
// `originExe` without its trailing backslash, or `exeDir` without one when that part
// is empty.
std::string OriginFolderOf(std::string_view originExe, std::string_view exeDir);

// The first choice of the 16-bit system folder: `systemDir` with its last "32" taken
// out ("C:\WINDOWS\system32" gives "C:\WINDOWS\system"); `systemDir` itself when it
// holds no "32".
std::string System16Candidate(std::string_view systemDir);
