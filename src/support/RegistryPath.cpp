/*
 * Turns registry path text into a root and sub-key, and raw value bytes into readable text.
 * SplitRegistryPath trims the path, cuts it at the first backslash and resolves the root name
 * through RegistryRootKey, which scans kRootNames; RegistryDataText stands apart and chooses by
 * value type. An unknown root name falls back to CurrentUser without an error, so a caller cannot
 * tell the two apart.
 */
#include "support/RegistryPath.h"

#include <array>

#include "support/Numbers.h"
#include "support/TextSearch.h"

namespace {

struct RootName {
    std::string_view longName;
    std::string_view shortName;
    RegistryRoot root;
};

constexpr std::array<RootName, 6> kRootNames = {{
    {"HKEY_CLASSES_ROOT", "HKCR", RegistryRoot::ClassesRoot},
    {"HKEY_CURRENT_USER", "HKCU", RegistryRoot::CurrentUser},
    {"HKEY_LOCAL_MACHINE", "HKLM", RegistryRoot::LocalMachine},
    {"HKEY_USERS", "HKU", RegistryRoot::Users},
    {"HKEY_CURRENT_CONFIG", "HKCC", RegistryRoot::CurrentConfig},
    {"HKEY_DYN_DATA", "HKDD", RegistryRoot::DynData},
}};

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpperCaseAscii(a) == UpperCaseAscii(b);
}

} // namespace

RegistryRoot RegistryRootKey(std::string_view rootName) {
    for (const RootName& name : kRootNames)
        if (SameName(rootName, name.longName) || SameName(rootName, name.shortName))
            return name.root;
    return RegistryRoot::CurrentUser;
}

RegistryKeyPath SplitRegistryPath(std::string_view path) {
    const std::string trimmed = Trim(path);
    RegistryKeyPath result{RegistryRoot::CurrentUser, trimmed};
    if (!StartsWith("HK", trimmed, true)) return result;
    const size_t backslash = trimmed.find('\\');
    if (backslash == std::string::npos) {
        result.root = RegistryRootKey(trimmed);
        result.subKey.clear();
    } else {
        // An unknown name still counts as the root part: "HKXX\Soft" gives CurrentUser and "Soft".
        result.root = RegistryRootKey(std::string_view(trimmed).substr(0, backslash));
        result.subKey = trimmed.substr(backslash + 1);
    }
    return result;
}

std::string RegistryDataText(uint32_t type, std::string_view data) {
    if (type == kRegistryDword && data.size() == 4) {
        uint32_t value = 0;
        // Little-endian data, so the highest byte is taken first: bytes 01 02 00 00 give 0x0201,
        // 513.
        for (size_t index = 4; index-- > 0;)
            value = value << 8 | static_cast<unsigned char>(data[index]);
        return DecimalText(value);
    }
    if (type == kRegistryMultiSz && data.size() > 2) {
        // The terminators go first, or they would become separators too: "a\0b\0\0" gives "a<0>b".
        while (!data.empty() && data.back() == '\0')
            data.remove_suffix(1);
        std::string result;
        for (char c : data) {
            if (c == '\0')
                result += kMultiStringSeparator;
            else
                result += c;
        }
        return result;
    }
    // Without a zero byte, find returns npos and substr keeps the whole data.
    return std::string(data.substr(0, data.find('\0')));
}
