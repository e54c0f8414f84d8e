// Deleting files and folder trees. Single failures are passed over: the functions go
// on with the next entry and report the outcome as a whole.
#pragma once

#include <string>

// Deletes every file (not folder) that `mask` finds, hidden, system and read-only
// ones included; with `clearAttributes` each file's attributes are first set to
// normal, so that read-only files go too (without it they stay). True when the mask
// found at least one file.
bool DeleteFiles(const std::string& mask, bool clearAttributes);

// Deletes `folder` with its files and subfolders; true when it existed and is gone.
// Subfolders marked hidden or system are left alone, and so `folder` stays too. A
// subfolder that is a link to another place (a junction or symbolic link) is not
// entered, only the link itself removed: what it points at is not part of the tree.
bool RemoveTree(const std::string& folder, bool clearAttributes);
