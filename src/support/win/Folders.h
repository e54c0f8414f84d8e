// Whether files and folders exist, and making folders.
#pragma once

#include <string>

// True when `path` names an existing file or folder.
bool PathExists(const std::string& path);
// True when `path` names an existing folder.
bool FolderExists(const std::string& path);
// Creates `folder` with every missing parent folder; true when it exists afterwards.
// The system's error code of the failing step stays for `LastErrorText`.
bool CreateFolderTree(const std::string& folder);
