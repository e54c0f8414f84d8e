// Record names as this system shows and writes them.
#pragma once

#include <string>

// The record name (code page `codePage`, "\" between folders) as UTF-8 for display;
// bytes the code page does not define are shown as \xNN.
std::string DisplayName(const std::string& recordName, int codePage);
// The record name as a relative path of this system: "/" between folders, the name
// converted to UTF-8 when the code page is not 0 (raw bytes when it cannot be).
std::string LocalRelativePath(const std::string& recordName, int codePage);
