#include "support/win/FileRemoval.h"

#include <windows.h>

#include <memory>

#include "support/FilePaths.h"
#include "support/win/FolderListing.h"
#include "support/win/Folders.h"
#include "support/win/Handles.h"

namespace {

bool IsLink(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
bool IsFolder(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Removes an entry that is not entered: a file, or a link (a junction or a symbolic
// link, to a folder or to a file), of which only the link itself goes. Attributes are
// cleared on real files only: set on a link, they would change the file it points at.
void RemoveEntry(const std::string& path, DWORD attributes, bool clearAttributes) {
    if (IsFolder(attributes)) {
        RemoveDirectoryA(path.c_str());
        return;
    }
    if (clearAttributes && !IsLink(attributes))
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
}

// A folder on the way down: its listing, read one entry at a time, and the folder
// above it. The folders in hand form a chain instead of a call stack, so that a deep
// tree needs no deep stack.
struct OpenFolder {
    OpenFolder(std::string folder, std::unique_ptr<OpenFolder> above)
        : path(std::move(folder)), parent(std::move(above)),
          find(FindFirstFileA(JoinPath(path, "*").c_str(), &entry)), pending(find.Valid()) {}

    // The next entry, "." and ".." left out; null after the last.
    const WIN32_FIND_DATAA* Next() {
        do {
            if (!pending && !(find && FindNextFileA(find.Get(), &entry))) return nullptr;
            pending = false;
        } while (entry.cFileName[0] == '.' &&
                 (entry.cFileName[1] == '\0' ||
                  (entry.cFileName[1] == '.' && entry.cFileName[2] == '\0')));
        return &entry;
    }

    std::string path;
    std::unique_ptr<OpenFolder> parent;
    WIN32_FIND_DATAA entry;
    FindHandle find;
    bool pending; // `entry` holds the first entry, not yet handed out
};

} // namespace

bool DeleteFiles(const std::string& mask, bool clearAttributes) {
    const std::string folder = mask.substr(0, FolderPartLength(mask));
    bool found = false;
    ForEachFound(mask, [&](const WIN32_FIND_DATAA& entry) {
        if (IsFolderEntry(entry)) return false;
        found = true;
        RemoveEntry(folder + entry.cFileName, entry.dwFileAttributes, clearAttributes);
        return false;
    });
    return found;
}

bool RemoveTree(const std::string& folder, bool clearAttributes) {
    if (folder.empty()) return false;
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (IsLink(attributes)) {
        RemoveEntry(folder, attributes, false);
    } else if (IsFolder(attributes)) {
        // Depth first: a folder is removed once its listing has been read to its end
        // (its files and links removed, its subfolders entered and removed).
        auto open = std::make_unique<OpenFolder>(folder, nullptr);
        while (open) {
            const WIN32_FIND_DATAA* entry = open->Next();
            if (!entry) {
                const std::string done = std::move(open->path);
                // The listing closes first: an open listing keeps its folder.
                open = std::move(open->parent);
                if (clearAttributes) SetFileAttributesA(done.c_str(), FILE_ATTRIBUTE_NORMAL);
                RemoveDirectoryA(done.c_str());
            } else if (IsFolder(entry->dwFileAttributes) && !IsLink(entry->dwFileAttributes)) {
                std::string below = JoinPath(open->path, entry->cFileName);
                open = std::make_unique<OpenFolder>(std::move(below), std::move(open));
            } else {
                RemoveEntry(JoinPath(open->path, entry->cFileName), entry->dwFileAttributes,
                            clearAttributes);
            }
        }
    }
    return !PathExists(folder);
}
