#include "support/win/Folders.h"

#include <windows.h>

#include "support/FilePaths.h"
#include "support/Numbers.h"
#include "support/PathText.h"

bool PathExists(const std::string& path) {
    return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool FolderExists(const std::string& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolderTree(const std::string& folder) {
    const std::string path = StripTrailingBackslash(folder);
    if (path.empty()) return false;
    // The system's ANSI calls take no longer path: asking for each parent of one
    // (a name of thousands of folders) would only go deeper for nothing.
    if (path.size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    if (FolderExists(path)) return true;
    const size_t parentLength = FolderPartLength(path);
    // A drive ("C:"), a root ("C:\") or a share ("\\server\share") cannot be created:
    // stop at it and let the folder below tell whether it is there.
    if (parentLength > 0 && path[parentLength - 1] == '\\') {
        const std::string parent = path.substr(0, parentLength - 1);
        if (parent.size() > 2 && parent.find_first_not_of('\\') != std::string::npos &&
            !CreateFolderTree(parent))
            return false;
    }
    if (CreateDirectoryA(path.c_str(), nullptr)) return true;
    const DWORD error = GetLastError();
    if (FolderExists(path)) return true; // made by someone else meanwhile
    SetLastError(error);
    return false;
}

bool CreateNewFolder(const std::string& folder) {
    const std::string path = StripTrailingBackslash(folder);
    const size_t parentLength = FolderPartLength(path);
    if (parentLength > 0) CreateFolderTree(path.substr(0, parentLength));
    return !path.empty() && CreateDirectoryA(path.c_str(), nullptr);
}

std::string CreateFreshFolder(const std::string& parent, const std::string& prefix) {
    const std::string base = SetTrailingBackslash(parent, true) + prefix;
    // A few tries: a name taken is passed over, any other failure repeats.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::string path = base + RandomText(10000000, 99999999);
        if (CreateNewFolder(path)) return path;
    }
    return std::string();
}
