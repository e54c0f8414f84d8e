// Where the program takes DLLs from. A setup file is usually started from a downloads
// folder, where anyone may have left a DLL under a system DLL's name: libraries come
// from the system folder only, never from the program's folder or the current one.
#pragma once

#include <windows.h>

#include <cstddef>

// The system library that every program has loaded.
inline constexpr char kKernelLibrary[] = "kernel32.dll";

// Narrows the search for every DLL that the process loads by name from now on, its own
// loads and those of the system code it calls: to the system folder where the system
// has SetDefaultDllDirectories (Windows 8 and later, Vista and 7 with their update), and
// without the current folder elsewhere. Called first thing in a program's entry.
void RestrictLibrarySearch();

// Loads a system library by file name from the system folder, and with it the DLLs
// that it needs. Null when it does not load.
HMODULE LoadSystemLibrary(const char* library);

// Loads each of the `count` system libraries as LoadSystemLibrary does, without the
// system's error box for a missing file, and leaves them loaded until exit; one that
// does not load is skipped. A library that the system's own code loads by name later
// is then found among the loaded modules: where that code loads it without the
// narrowed search (systems without SetDefaultDllDirectories; Wine, for the delayed
// imports of its own DLLs), it would look in the program's folder first.
void PreloadSystemLibraries(const char* const* libraries, std::size_t count);
