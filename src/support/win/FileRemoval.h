// Deleting files and folder trees. Single failures are passed over: the functions go
// on with the next entry and report the outcome as a whole.
#pragma once

#include <string>

// Deletes every file (not folder) that `mask` finds, hidden, system and read-only
// ones included; with `clearAttributes` each file's attributes are first set to
// normal, so that read-only files go too (without it they stay). A link to a file
// loses the link, never the file it points at, and its attributes are left alone.
// True when the mask found at least one file.
bool DeleteFiles(const std::string& mask, bool clearAttributes);

// Deletes `folder` with its files and subfolders, hidden and system ones included;
// true when it existed and is gone. With `clearAttributes` read-only files and
// folders go too (without it they stay, and so does `folder`). A link to another
// place (a junction or a symbolic link), `folder` itself included, is never entered:
// only the link is removed, what it points at is not part of the tree. Works without
// recursion, however deep the tree.
bool RemoveTree(const std::string& folder, bool clearAttributes);
