#include "InstallRules.h"

#include <algorithm>
#include <string>

#include "package/SafeName.h"
#include "support/CodePage.h"
#include "support/TextSearch.h"

namespace {

bool IsIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == '{' || c == '}';
}

// Characters that no file name may hold, looked at outside double-byte characters.
bool IsRefusedInName(unsigned char c) {
    return c < 32 ||
           std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

// The length of the root of a full path, "C:\" or "\\server\share\" (or without its last
// backslash at the end of the path); 0 when the path has none.
size_t RootLength(std::string_view path) {
    const char letter = static_cast<char>(path.empty() ? 0 : path[0] | 0x20);
    if (path.size() >= 3 && letter >= 'a' && letter <= 'z' && path[1] == ':' && path[2] == '\\')
        return 3;
    if (!path.starts_with("\\\\")) return 0;
    const size_t server = path.find('\\', 2);
    if (server == std::string_view::npos) return 0;
    const size_t share = std::min(path.find('\\', server + 1), path.size());
    if (!IsPlainFileName(path.substr(2, server - 2)) ||
        !IsPlainFileName(path.substr(server + 1, share - server - 1)))
        return 0;
    return std::min(share + 1, path.size());
}

} // namespace

bool IsProductId(std::string_view id) {
    if (id.empty() || id.size() > 100) return false;
    for (const char c : id)
        if (!IsIdCharacter(c)) return false;
    return true;
}

bool IsUninstallKey(std::string_view key) {
    for (const char* root : {"HKCU\\", "HKLM\\"}) {
        const std::string prefix = std::string(root) + kUninstallKeyPath + "\\";
        if (key.size() > prefix.size() && StartsWith(prefix, key, true))
            return IsProductId(key.substr(prefix.size()));
    }
    return false;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.back() == '.' || name.back() == ' ') return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsLeadByte(c) && i + 1 < name.size())
            ++i;
        else if (IsRefusedInName(c))
            return false;
    }
    return IsSafeRecordName(name);
}

bool IsFullFolderPath(std::string_view path) {
    const size_t root = RootLength(path);
    if (root == 0) return false;
    std::string_view steps = path.substr(root);
    if (!steps.empty() && steps.back() == '\\') steps.remove_suffix(1); // one trailing backslash
    if (steps.empty()) return root == path.size();
    size_t start = 0;
    for (size_t i = 0; i <= steps.size(); ++i) {
        if (i < steps.size() && IsLeadByte(static_cast<unsigned char>(steps[i])) &&
            i + 1 < steps.size()) {
            ++i; // the second byte of a double-byte character is no separator
        } else if (i == steps.size() || steps[i] == '\\') {
            if (!IsPlainFileName(steps.substr(start, i - start))) return false;
            start = i + 1;
        }
    }
    return true;
}
