/*
 * Derives folder names by editing the given text, with no check that the folders exist.
 */
#include "paths/FolderRules.h"

#include "support/FilePaths.h"
#include "support/PathText.h"
#include "support/TextSearch.h"

std::string OriginFolderOf(std::string_view originExe, std::string_view exeDir) {
    const std::string folder =
        SetTrailingBackslash(originExe.substr(0, FolderPartLength(originExe)), false);
    return folder.empty() ? SetTrailingBackslash(exeDir, false) : folder;
}

std::string System16Candidate(std::string_view systemDir) {
    std::string folder(systemDir);
    const int at = LastPos("32", folder);
    // LastPos counts from 1, with 0 for no match, so the erase offset is one less.
    if (at != 0) folder.erase(static_cast<size_t>(at) - 1, 2);
    return folder;
}
