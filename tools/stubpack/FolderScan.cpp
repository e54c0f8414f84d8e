/*
 * Turns each file found below a folder into a record with a package-style name. One name that
 * cannot be used ends the whole scan with an error instead of being left out, and `files` may then
 * hold part of the list.
 */
#include "FolderScan.h"

#include <algorithm>

#include "CodePageText.h"
#include "DosStamp.h"
#include "SystemFiles.h"
#include "package/SafeName.h"

namespace {

// Characters that Windows does not allow in a file name.
bool HasForbiddenCharacter(const std::string& component) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not count as below 32. The backslash is
    // refused because in a record name it would separate folders.
    for (unsigned char c : component)
        if (c < 32 ||
            std::string_view("<>:\"|?*\\").find(static_cast<char>(c)) != std::string_view::npos)
            return true;
    return false;
}

} // namespace

Outcome ScanFolder(const std::string& folder, int namesCodePage, std::vector<SourceFile>& files) {
    files.clear();
    std::vector<FoundFile> found;
    if (auto error = ListFolder(folder, found)) return error;
    for (const FoundFile& file : found) {
        std::string name;
        // The name below the folder as found, also through linked files and folders
        // (resolving the links would lead out of the folder).
        size_t start = 0;
        // For "a/b.txt" the parts are "a" (0 to 1) and "b.txt" (2 to 7); `start` then becomes 8,
        // past the size of 7, which ends the loop.
        while (start <= file.relative.size()) {
            size_t end = file.relative.find('/', start);
            if (end == std::string::npos) end = file.relative.size();
            const std::string part = file.relative.substr(start, end - start);
            if (HasForbiddenCharacter(part))
                return UsageError(file.path + ": Windows cannot write a file of this name");
            if (!name.empty()) name += '\\';
            name += part;
            start = end + 1;
        }
        if (namesCodePage != 0) {
            // Converting comes after the character check: in code pages such as 932 the second
            // byte of a character can equal a backslash, which the check would wrongly refuse.
            const auto converted = Utf8ToCodePage(name, namesCodePage);
            if (!converted)
                return UsageError(file.path + ": the name is not valid UTF-8 or code page " +
                                  std::to_string(namesCodePage) +
                                  " cannot hold it (see --names-codepage)");
            name = *converted;
        }
        if (!IsSafeRecordName(name))
            return UsageError(file.path +
                              ": a device name or dots-only name that Windows cannot write");
        files.push_back({file.path, name, file.size, DosStampOf(static_cast<time_t>(file.modified)),
                         file.modified});
    }
    // Names compare byte by byte, so "Z.txt" comes before "a.txt".
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.recordName < b.recordName; });
    return std::nullopt;
}
