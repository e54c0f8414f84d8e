// Removing what an installed list names: for the uninstaller, and for a setup that
// takes back what it wrote before it failed.
#pragma once

#include <string>
#include <vector>

#include "../InstalledList.h"

struct RemovalResult {
    bool atRestart = false; // something waits for the next restart
    // The files and links that could be removed neither now nor at restart.
    std::vector<std::string> leftFiles;
    std::vector<std::string> leftLinks;
    // The list's folders that are still there (not empty: a running uninstaller's, one
    // with files of the user's or waiting for the restart), the deepest first.
    std::vector<std::string> folders;
};

// Removes the links, the files below `productFolder` (but `runningProgram`) and then
// the folders of `list` that are empty, the deepest first.
RemovalResult RemoveListed(const InstalledList& list, const std::string& productFolder,
                           const std::string& runningProgram);
