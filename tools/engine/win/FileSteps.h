// The file system steps of an installation, each of which may have to wait for the next
// restart of the system: a file that a running program holds cannot be replaced or
// deleted now, so the system is asked to do it while it starts again.
#pragma once

#include <string>
#include <vector>

enum class StepResult {
    Done,
    AtRestart, // asked of the system for its next start
    Failed,
};

// Makes `folder` and its missing parents, appending each folder it made to `made`,
// parents first. True when the folder exists afterwards.
bool MakeFolders(const std::string& folder, std::vector<std::string>& made);

// Puts a copy of `source` (with its date) at `target`, replacing a file there (a
// read-only one too). When the file there is in use, the copy waits beside it under a
// temporary name of its own and replaces it at the next restart.
StepResult PlaceFile(const std::string& source, const std::string& target);

// Deletes the file `path`; a missing file counts as deleted. One that cannot be deleted
// now (in use) is deleted at the next restart.
StepResult RemoveFile(const std::string& path);

// Removes `folder` when it is empty (a missing one counts as removed); with `atRestart`
// one that is not empty yet is removed at the next restart, after the files that wait
// for it, if it is empty by then.
StepResult RemoveEmptyFolder(const std::string& folder, bool atRestart);

// The folder part of `path` without its trailing backslash ("C:\" for "C:\a").
std::string ParentFolder(const std::string& path);
