// The system's lists of running processes, bound at run time: the process-status
// library PSAPI (NT family) and the ToolHelp functions of kernel32 (the others). A
// missing library or function gives empty lists.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The executable file of a process.
struct ProcessImage {
    std::string fullPath;
    std::string baseName;
};

// PSAPI: the identifiers of all running processes, in the system's order.
std::vector<DWORD> ProcessIdList();
// PSAPI: true when `processId` is in `ProcessIdList`.
bool IsProcessIdAlive(DWORD processId);
// PSAPI: the executable of process `processId` (each name at most 255 characters);
// nothing when the process cannot be opened for query and memory reading (another
// user's or a system process) or does not tell.
std::optional<ProcessImage> ProcessImageOf(DWORD processId);

// ToolHelp: one process of a snapshot.
struct SnapshotProcess {
    DWORD processId = 0;
    // The executable as the snapshot names it: its full path on older systems, its
    // file name on the NT family.
    std::string exeFile;
};
// ToolHelp: every process of a fresh snapshot, in its order.
std::vector<SnapshotProcess> ProcessSnapshot();
