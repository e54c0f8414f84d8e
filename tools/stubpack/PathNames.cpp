/*
 * Splits and joins paths purely as text, without asking the file system.
 */
#include "PathNames.h"

#include "SystemFiles.h"

namespace {

size_t LastSeparator(const std::string& path) {
    // Counts down with i one above the index, because an unsigned index could not go below 0.
    for (size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1])) return i - 1;
    return std::string::npos;
}

} // namespace

std::string FileNameOf(const std::string& path) {
    const size_t last = LastSeparator(path);
    return last == std::string::npos ? path : path.substr(last + 1);
}

// "a/b/c.txt" gives "a/b".
std::string FolderOf(const std::string& path) {
    const size_t last = LastSeparator(path);
    if (last == std::string::npos) return {};
    // The root keeps its separator ("/", "C:\").
    if (last == 0 || (last == 2 && path[1] == ':')) return path.substr(0, last + 1);
    return path.substr(0, last);
}

std::string JoinPath(const std::string& folder, const std::string& relative) {
    if (folder.empty() || IsAbsolutePath(relative)) return relative;
    // A root such as "/" already ends in a separator and gets no second one.
    if (IsSeparator(folder.back())) return folder + relative;
    return folder + "/" + relative;
}
