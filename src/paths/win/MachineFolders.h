// Folders of this machine that the path macros name, as the system and its registry
// tell them. Each is read afresh on every call and comes without a trailing backslash
// unless its source gives one.
#pragma once

#include <string>

// The 16-bit system folder: the system folder with its last "32" taken out
// ("C:\WINDOWS\system32" gives "C:\WINDOWS\system") when that folder exists; else
// "System" in the Windows folder when that exists; else the system folder.
std::string System16Dir();
// The user's fonts folder of the shell's registry ("Fonts" of the "Shell Folders"
// key) when that folder exists; else "Fonts" in the Windows folder.
std::string FontDir();
// "ProgramFilesDir" and "CommonFilesDir" of the system's "CurrentVersion" key; empty
// when missing. (A 32-bit program reads the registry of 32-bit programs.)
std::string ProgramFilesDir();
std::string CommonFilesDir();
// "Start Menu" of the user's "Shell Folders" key; empty when missing.
std::string StartMenuDir();
