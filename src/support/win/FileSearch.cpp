/*
 * Finds a file or folder by walking trees, on one folder or on the drives of a given type.
 * `SearchTree` and `SearchDrives` do the walking and stop at the first answer that is not empty;
 * the public functions pass in the test that decides what counts as a hit. An empty string means
 * nothing was found at every level.
 */
#include "support/win/FileSearch.h"

#include "support/FilePaths.h"
#include "support/TextSearch.h"
#include "support/win/FolderListing.h"

namespace {

// The attribute check keeps a folder of the wanted name from passing as a file.
bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Depth-first walk: `hit(folder)` names the answer for one folder (or empty), and the
// walk goes on into the subfolders that are not hidden.
template <typename Hit> std::string SearchTree(const std::string& folder, Hit hit) {
    // The folder itself is tested before its subfolders, and even when hidden: the check below
    // applies to entries found inside it.
    std::string found = hit(folder);
    if (!found.empty()) return found;
    ForEachFound(JoinPath(folder, "*.*"), [&](const WIN32_FIND_DATAA& entry) {
        if (!IsFolderEntry(entry) || (entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) return false;
        found = SearchTree(JoinPath(folder, entry.cFileName), hit);
        // True ends this listing, so a hit passes up through the callers without visiting further
        // folders.
        return !found.empty();
    });
    return found;
}

// Asks `search` for each root of the wanted type, from `firstLetter` to Z; letters without a drive
// report another type and are normally skipped.
template <typename Search>
std::string SearchDrives(char firstLetter, UINT driveType, Search search) {
    for (char letter = firstLetter; letter <= 'Z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        if (GetDriveTypeA(root.c_str()) != driveType) continue;
        std::string found = search(root);
        if (!found.empty()) return found;
    }
    return {};
}

} // namespace

std::string FindFileInTree(const std::string& folder, const std::string& fileName) {
    return SearchTree(folder, [&](const std::string& candidate) {
        std::string path = JoinPath(candidate, fileName);
        return IsFile(path) ? path : std::string();
    });
}

std::string FindFileOnDrives(const std::string& fileName, UINT driveType) {
    return SearchDrives('C', driveType,
                        [&](const std::string& root) { return FindFileInTree(root, fileName); });
}

std::string FindFolderInTree(const std::string& folder, const std::string& folderName) {
    // The backslash makes the name match from its start: `Games` fits `D:\Games` but not
    // `D:\OldGames`.
    const std::string ending = "\\" + folderName;
    return SearchTree(folder, [&](const std::string& candidate) {
        return EndsWith(ending, candidate, true) ? candidate : std::string();
    });
}

std::string FindFolderOnDrives(const std::string& folderName, UINT driveType) {
    // For `D:\Games` the drive type of `D:\` and the folder's existence settle the answer; a miss
    // returns empty and starts no search.
    if (folderName.size() >= 3 && folderName.compare(1, 2, ":\\") == 0) {
        const std::string root = folderName.substr(0, 3);
        return GetDriveTypeA(root.c_str()) == driveType && IsFolder(folderName) ? folderName
                                                                                : std::string();
    }
    return SearchDrives('D', driveType, [&](const std::string& root) {
        return FindFolderInTree(root, folderName);
    });
}
