// The libraries that the dialogs use, loaded at run time from the system folder.
#pragma once

#include <windows.h>

// The rich-edit control of version 1: class "RICHEDIT".
inline constexpr const char* kRichEditLibrary = "RICHED32.DLL";
inline constexpr const char* kRichEditClass = "RICHEDIT";

// Loads "uxtheme.dll" and "msimg32.dll", which the system's window code loads by name
// (see PreloadSystemLibraries), then "shell32.dll", "USP10.dll", "MSLS31.dll" and
// "RICHED32.DLL", in this order, without the system's error box for a missing file.
// They stay loaded until exit; a library that does not load is skipped.
void PreloadUiLibraries();

// Loads Common Controls (the progress bar) and registers its classes; false when it
// does not load. The program's manifest names version 6 of the side-by-side store.
bool LoadCommonControls();

// Loads the rich-edit library once for the whole run; true when it is loaded.
bool EnsureRichEditLoaded();
// One more load of the rich-edit library, for a caller that frees it when done;
// null when it does not load.
HMODULE LoadRichEdit();
