// Walking the entries of a folder listing.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "support/win/Handles.h"

// Calls `visit(entry)` for every entry that `pattern` (a path with wildcards) finds, "."
// and ".." left out, in the order the system lists them, until `visit` returns true.
template <typename Visit> void ForEachFound(const std::string& pattern, Visit visit) {
    WIN32_FIND_DATAA entry;
    FindHandle find(FindFirstFileA(pattern.c_str(), &entry));
    if (!find) return;
    do {
        const std::string_view name = entry.cFileName;
        if (name == "." || name == "..") continue;
        if (visit(static_cast<const WIN32_FIND_DATAA&>(entry))) return;
    } while (FindNextFileA(find.Get(), &entry));
}

inline bool IsFolderEntry(const WIN32_FIND_DATAA& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
