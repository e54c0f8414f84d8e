#include "FolderScan.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "CodePageText.h"
#include "DosStamp.h"
#include "package/SafeName.h"

namespace fs = std::filesystem;

namespace {

// Characters that Windows does not allow in a file name.
bool HasForbiddenCharacter(const std::string& component) {
    for (unsigned char c : component)
        if (c < 32 ||
            std::string_view("<>:\"|?*\\").find(static_cast<char>(c)) != std::string_view::npos)
            return true;
    return false;
}

} // namespace

Outcome ScanFolder(const std::string& folder, int namesCodePage, std::vector<SourceFile>& files) {
    files.clear();
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return UsageError(folder + ": not a folder (the files to pack)");
    fs::recursive_directory_iterator it(folder, fs::directory_options::follow_directory_symlink,
                                        error);
    if (error) return UsageError(folder + ": " + error.message());
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) return UsageError(folder + ": " + error.message());
        const fs::path path = it->path();
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return UsageError(path.string() + ": cannot read its status");
        if (S_ISDIR(info.st_mode)) continue;
        if (!S_ISREG(info.st_mode)) return UsageError(path.string() + ": not a regular file");

        std::string name;
        // Lexically: the name below the folder as found, also through linked files and
        // folders (resolving the links would lead out of the folder).
        for (const fs::path& component : path.lexically_relative(folder)) {
            const std::string part = component.string();
            if (HasForbiddenCharacter(part))
                return UsageError(path.string() + ": Windows cannot write a file of this name");
            if (!name.empty()) name += '\\';
            name += part;
        }
        if (namesCodePage != 0) {
            const auto converted = Utf8ToCodePage(name, namesCodePage);
            if (!converted)
                return UsageError(path.string() + ": the name is not valid UTF-8 or code page " +
                                  std::to_string(namesCodePage) +
                                  " cannot hold it (see --names-codepage)");
            name = *converted;
        }
        if (!IsSafeRecordName(name))
            return UsageError(path.string() +
                              ": a device name or dots-only name that Windows cannot write");
        files.push_back(
            {path.string(), name, static_cast<uint64_t>(info.st_size), DosStampOf(info.st_mtime)});
    }
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.recordName < b.recordName; });
    return std::nullopt;
}
