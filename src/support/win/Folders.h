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
