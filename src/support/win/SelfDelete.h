// Removing the running program after it has ended.
#pragma once

#include <span>
#include <string_view>

// Writes the batch file "_DEL_ME_.BAT" in the temporary folder and starts it hidden: it
// deletes the program's file as soon as the program has ended, with `removeFolder` then
// its folder (when empty), and last itself; it gives up after about a minute (see
// SelfDeleteBatchText). A read-only program file is made writable first. The current
// folder moves to the temporary folder so that the program's folder is not held open. False when
// nothing was started: the batch could not be written or started, or a path holds a character that
// the command processor could not read back (it reads batch files in the OEM code page).
bool DeleteMySelf(bool removeFolder);

// The same with a batch file named `batchName` in the temporary folder (one of the
// caller's own, so that it cannot meet another program's batch of the common name), which
// removes `folders` in their order after the program, each when empty.
bool DeleteMySelfAndFolders(std::span<const std::string_view> folders, std::string_view batchName);
