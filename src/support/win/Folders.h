// Whether files and folders exist, and making folders.
#pragma once

#include <string>

// True when `path` names an existing file or folder.
bool PathExists(const std::string& path);
// True when `path` names an existing folder.
bool FolderExists(const std::string& path);
// Creates `folder` with every missing parent folder; true when it exists afterwards.
// The system's error code of the failing step stays for `LastErrorText`. A path of
// MAX_PATH characters or more is refused (ERROR_FILENAME_EXCED_RANGE).
bool CreateFolderTree(const std::string& folder);
// Creates `folder` and any missing parent; true only when this call made `folder`
// itself. A folder that was there already, or a link of that name, may be another's.
bool CreateNewFolder(const std::string& folder);
// Makes a new folder in the existing folder `parent` named `prefix` and a random number:
// one that this call made, not a name that was there already (a folder, a file, a
// link), so that nobody else put anything into it. Its path without a trailing
// backslash; empty when none could be made.
std::string CreateFreshFolder(const std::string& parent, const std::string& prefix);
