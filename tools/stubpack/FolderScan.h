// The files of a product folder, as the records of a package name them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ToolError.h"

struct SourceFile {
    std::string path;       // on this system
    std::string recordName; // relative, "\" between folders, in the names' code page
    uint64_t size = 0;
    uint32_t stamp = 0;   // DOS date-time of its modification time
    int64_t modified = 0; // the modification time, seconds since 1970 UTC
};

// Every regular file below `folder` (symbolic links followed), sorted by record name.
// Names are converted from UTF-8 to `namesCodePage` unless it is 0 (bytes kept).
// A name that the code page cannot hold or that Windows cannot write is an error.
Outcome ScanFolder(const std::string& folder, int namesCodePage, std::vector<SourceFile>& files);
