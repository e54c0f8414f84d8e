#include "support/FilePaths.h"

#include "support/CodePage.h"
#include "support/PathText.h"
#include "support/TextSearch.h"

namespace {

// Calls `visit` with the position of every byte that is a character of its own, neither
// a lead byte nor the second byte of a double-byte character, until it returns true.
// Walked from the start: only its position tells a second byte from a lead byte.
template <typename Visit> void ForEachSingleByte(std::string_view text, Visit visit) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(text[i])))
            ++i;
        else if (visit(i))
            return;
    }
}

} // namespace

size_t FolderPartLength(std::string_view path) {
    size_t length = 0;
    ForEachSingleByte(path, [&](size_t i) {
        if (path[i] == '\\' || path[i] == ':') length = i + 1;
        return false;
    });
    return length;
}

std::string FileNamePart(std::string_view path) {
    return std::string(path.substr(FolderPartLength(path)));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    return SetTrailingBackslash(folder, true) + std::string(name);
}

std::string FileBaseName(std::string_view path, bool allExtensions) {
    std::string name = FileNamePart(path);
    const size_t dot = allExtensions ? name.find('.') : name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

std::string ChangeFileExtension(std::string_view path, std::string_view extension) {
    const size_t nameStart = FolderPartLength(path);
    const size_t dot = path.rfind('.');
    const size_t end = dot != std::string_view::npos && dot >= nameStart ? dot : path.size();
    return std::string(path.substr(0, end)) + std::string(extension);
}

std::string DiskRoot(std::string_view path, bool driveLetterForm) {
    if (path.empty()) return {};
    std::string normal(path);
    for (char& c : normal)
        if (c == '/') c = '\\';
    if (driveLetterForm || normal.size() < 3) return std::string(1, UpperAscii(normal[0])) + ":\\";
    size_t end = normal.size();
    ForEachSingleByte(normal, [&](size_t i) {
        if (i < 3 || normal[i] != '\\') return false;
        end = i;
        return true;
    });
    normal.resize(end);
    return normal;
}
