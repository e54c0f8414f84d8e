#include "FileSteps.h"

#include <windows.h>

#include "support/FilePaths.h"
#include "support/win/Folders.h"

namespace {

// What a file held open by another program, or a running program's file, gives.
bool IsInUse(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED || error == ERROR_USER_MAPPED_FILE;
}

void MakeWritable(const std::string& path, DWORD attributes) {
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

} // namespace

std::string ParentFolder(const std::string& path) {
    const size_t length = FolderPartLength(path);
    // "C:\" keeps its backslash; any longer folder loses it.
    return path.substr(0, length > 3 ? length - 1 : length);
}

bool MakeFolders(const std::string& folder, std::vector<std::string>& made) {
    if (FolderExists(folder)) return true;
    const std::string parent = ParentFolder(folder);
    if (parent.empty() || parent == folder || !MakeFolders(parent, made)) return false;
    if (CreateDirectoryA(folder.c_str(), nullptr)) {
        made.push_back(folder);
        return true;
    }
    return FolderExists(folder); // made by someone else meanwhile
}

StepResult PlaceFile(const std::string& source, const std::string& target) {
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return StepResult::Failed;
    MakeWritable(target, attributes);
    if (CopyFileA(source.c_str(), target.c_str(), FALSE)) return StepResult::Done;
    if (attributes == INVALID_FILE_ATTRIBUTES || !IsInUse(GetLastError()))
        return StepResult::Failed;
    // The copy goes beside the file, on its drive: a rename at restart cannot copy.
    char pending[MAX_PATH];
    if (!GetTempFileNameA(ParentFolder(target).c_str(), "new", 0, pending))
        return StepResult::Failed;
    if (CopyFileA(source.c_str(), pending, FALSE) &&
        MoveFileExA(pending, target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT))
        return StepResult::AtRestart;
    DeleteFileA(pending);
    return StepResult::Failed;
}

StepResult RemoveFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return StepResult::Done;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return StepResult::Failed;
    MakeWritable(path, attributes);
    if (DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
        return StepResult::Done;
    return MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) ? StepResult::AtRestart
                                                                           : StepResult::Failed;
}

StepResult RemoveEmptyFolder(const std::string& folder, bool atRestart) {
    if (!FolderExists(folder) || RemoveDirectoryA(folder.c_str())) return StepResult::Done;
    if (atRestart && MoveFileExA(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
        return StepResult::AtRestart;
    return StepResult::Failed;
}
