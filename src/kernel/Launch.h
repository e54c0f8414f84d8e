// Running a package from end to end: extraction into the temporary folder, the start
// of its setup engine with the hand-over, the wait for it and its exit code.
#pragma once

#include <windows.h>

#include <string>

#include "package/ByteSource.h"

// The installer's run, started once by the main window's first timer tick; ends the
// message loop when done.
void RunPackage(HWND mainWindow);
// Extracts `packagePath` below `targetDir` and runs its setup engine with `arguments`.
// Without `foreground` there is no space question, the window stays hidden and the
// engine starts hidden. True when the engine ran and removed its hand-over atom.
bool ExtractAndRunSetup(const std::string& targetDir, const std::string& packagePath,
                        const std::string& agentName, const std::string& arguments,
                        bool foreground);
// The same for a package that the caller holds open: its descriptor, the space test and
// the extraction all read `packageFile` (the open file of `packagePath`).
bool ExtractAndRunSetup(const std::string& targetDir, ByteSource& packageFile,
                        const std::string& packagePath, const std::string& agentName,
                        const std::string& arguments, bool foreground);
// The main window stays hidden and nothing is asked before the work: "/hide", a
// package that runs hidden, or a quiet run.
bool HiddenRun();
// A wait that pumps messages and only gives a person time to read the window: left
// out of a quiet run.
void ReaderPause(uint32_t totalMs, uint32_t stepMs);
// Returns when `process` has ended (or cannot be asked), pumping messages meanwhile.
void WaitForProcessEnd(HANDLE process);
// Text and font of the status line; right-to-left reading for Hebrew and Arabic.
void SetStatusText(HWND control, const std::string& text, const std::string& fontName, int fontSize,
                   int charset);
