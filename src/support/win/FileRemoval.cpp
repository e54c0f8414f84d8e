/*
 * Deletes the files a mask finds, or a whole folder tree. `RemoveTree` first has `DeleteFiles`
 * empty the folder of files, then calls itself for the subfolders and removes the folder last,
 * because the system removes only empty folders.
 */
#include "support/win/FileRemoval.h"

#include <windows.h>

#include "support/FilePaths.h"
#include "support/win/FolderListing.h"
#include "support/win/Folders.h"

bool DeleteFiles(const std::string& mask, bool clearAttributes) {
    // Listing entries carry bare names, so the folder part goes back in front: `C:\Temp\*.tmp`
    // gives `C:\Temp\`.
    const std::string folder = mask.substr(0, FolderPartLength(mask));
    bool found = false;
    ForEachFound(mask, [&](const WIN32_FIND_DATAA& entry) {
        if (IsFolderEntry(entry)) return false;
        found = true;
        const std::string path = folder + entry.cFileName;
        if (clearAttributes) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
        // False keeps the listing going, whether or not the deletion worked.
        return false;
    });
    return found;
}

bool RemoveTree(const std::string& folder, bool clearAttributes) {
    if (folder.empty()) return false;
    // Noted before deleting, since afterwards a removed folder looks like one that never existed.
    const bool existed = PathExists(folder);
    const std::string all = JoinPath(folder, "*.*");
    DeleteFiles(all, clearAttributes);
    ForEachFound(all, [&](const WIN32_FIND_DATAA& entry) {
        constexpr DWORD kLeftAlone = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        if (!IsFolderEntry(entry) || (entry.dwFileAttributes & kLeftAlone)) return false;
        const std::string subfolder = JoinPath(folder, entry.cFileName);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            RemoveDirectoryA(subfolder.c_str());
        else
            RemoveTree(subfolder, clearAttributes);
        return false;
    });
    RemoveDirectoryA(folder.c_str());
    return existed && !PathExists(folder);
}
