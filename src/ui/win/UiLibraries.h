// The libraries that the dialogs use, loaded at run time from the system folder.
#pragma once

#include <windows.h>

// The rich-edit control of version 1: class "RICHEDIT".
inline constexpr const char* kRichEditLibrary = "RICHED32.DLL";
inline constexpr const char* kRichEditClass = "RICHEDIT";

// Loads "shell32.dll", "USP10.dll", "MSLS31.dll" and "RICHED32.DLL", in this order,
// without the system's error box for a missing file. They stay loaded until exit;
// a library that does not load is skipped.
void PreloadUiLibraries();

// Loads the rich-edit library once for the whole run; true when it is loaded.
bool EnsureRichEditLoaded();
// One more load of the rich-edit library, for a caller that frees it when done;
// null when it does not load.
HMODULE LoadRichEdit();
