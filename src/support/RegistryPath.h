// Registry paths given as one text ("HKLM\Software\Vendor") and registry data turned
// into text. The Windows layer opens the keys; this part only reads texts and bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The predefined root keys, with the numbers the system gives them.
enum class RegistryRoot : uint32_t {
    ClassesRoot = 0x80000000,
    CurrentUser = 0x80000001,
    LocalMachine = 0x80000002,
    Users = 0x80000003,
    CurrentConfig = 0x80000005,
    DynData = 0x80000006,
};

// The root named by its long ("HKEY_LOCAL_MACHINE") or short ("HKLM") name in any
// letter case; CurrentUser for any other name.
RegistryRoot RegistryRootKey(std::string_view rootName);

struct RegistryKeyPath {
    RegistryRoot root = RegistryRoot::CurrentUser;
    std::string subKey;
};

// `path` trimmed. A path that does not begin with "HK" (any case) is a key below
// HKEY_CURRENT_USER, taken whole; one that does is split at its first backslash into
// the root name and the sub-key (a root alone when there is no backslash).
RegistryKeyPath SplitRegistryPath(std::string_view path);

// Registry value types that are read in their own way.
inline constexpr uint32_t kRegistryDword = 4;   // REG_DWORD
inline constexpr uint32_t kRegistryMultiSz = 7; // REG_MULTI_SZ
// The reader's buffer: longer values cannot be read.
inline constexpr size_t kRegistryValueLimit = 10241;
// What stands for each zero byte between the strings of a multi-string value.
inline constexpr std::string_view kMultiStringSeparator = "<0>";

// `data` of a value of `type` as text: a four-byte DWORD as its unsigned decimal; a
// multi-string longer than two bytes with its trailing zero bytes dropped and every
// inner one written as "<0>"; anything else up to its first zero byte.
std::string RegistryDataText(uint32_t type, std::string_view data);
