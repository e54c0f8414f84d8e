// Finding a running program by the path of its executable, waiting for its end and
// ending it. A process matches a program path (trimmed, any letter case) by its full
// path; unless `fullPathOnly`, by its file name alone; and by the short (8.3) form of
// its path when the program path names an existing file. When several processes
// match, the one that comes last in the system's list wins.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Where the list of processes comes from.
enum class ProcessLister {
    Psapi,    // the NT family
    ToolHelp, // the others
};
// The lister the system offers (`IsWindowsNT`).
ProcessLister SystemProcessLister();

// The identifier of the matching process, or 0; 0 for an empty `exePath`.
DWORD FindProcess(const std::string& exePath, bool fullPathOnly);
DWORD FindProcessWith(ProcessLister lister, const std::string& exePath, bool fullPathOnly);

// `exePath` unquoted; true when a process matches by path or file name.
bool IsProcessRunning(const std::string& exePath);

// Returns when the program `exePath` (unquoted; matched by path or file name) has
// ended, or once `timeoutMs` has passed (no limit when it is 0 or less). The thread's
// messages are dispatched all along; it looks once a second, the first time after a
// second.
void WaitProcessGone(const std::string& exePath, int32_t timeoutMs);
void WaitProcessGoneWith(ProcessLister lister, const std::string& exePath, int32_t timeoutMs);

// Terminates the matching process with exit code 0; true when that succeeded.
bool KillProcess(const std::string& exePath, bool fullPathOnly);

// Starts `commandLine` as it is with `showState`; the process handle, or null.
HANDLE RunProgram(const std::string& commandLine, WORD showState);
// The same in the current folder `folder` (null: this process's own).
HANDLE RunProgramIn(const std::string& commandLine, const char* folder, WORD showState);
