/*
 * Checks three conversions around the registry: a root name to a RegistryRoot, a full path to a
 * root plus sub-key, and the raw bytes of a value to text. Each test walks a table of inputs and
 * expected results, so a new case is a new row. Inputs with zero bytes inside carry the s suffix,
 * because a plain literal would be cut at its first zero when it becomes a std::string.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/RegistryPath.h"

using namespace std::string_literals;

namespace {

// The whole name must match, and nothing is trimmed: "HKL" and "HKLMX" miss by one letter, " HKLM"
// by its blank. A miss gives CurrentUser rather than an error, so a caller cannot tell an unknown
// root from HKCU by the result.
TEST(RegistryRootKey, LongAndShortNamesInAnyCase) {
    struct Case {
        std::string name;
        RegistryRoot root;
    } cases[] = {
        {"hklm", RegistryRoot::LocalMachine},
        {"Hklm", RegistryRoot::LocalMachine},
        {"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine},
        {"hkey_local_machine", RegistryRoot::LocalMachine},
        {"HKCR", RegistryRoot::ClassesRoot},
        {"HKEY_CLASSES_ROOT", RegistryRoot::ClassesRoot},
        {"HKCU", RegistryRoot::CurrentUser},
        {"HKEY_CURRENT_USER", RegistryRoot::CurrentUser},
        {"HKU", RegistryRoot::Users},
        {"HKEY_USERS", RegistryRoot::Users},
        {"HKCC", RegistryRoot::CurrentConfig},
        {"HKEY_CURRENT_CONFIG", RegistryRoot::CurrentConfig},
        {"HKDD", RegistryRoot::DynData},
        {"HKEY_DYN_DATA", RegistryRoot::DynData},
        // Anything else is the current user.
        {"HKXY", RegistryRoot::CurrentUser},
        {"", RegistryRoot::CurrentUser},
        {"HKLMX", RegistryRoot::CurrentUser},
        {"HKL", RegistryRoot::CurrentUser},
        {" HKLM", RegistryRoot::CurrentUser},
        {"HKEY_USERS_", RegistryRoot::CurrentUser},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegistryRootKey(c.name), c.root) << c.name;
}

// Blanks around the path go first, which is why "  HKLM\t" finds its root here although
// RegistryRootKey refuses a leading blank. The root name ends at the first backslash and just that
// one is dropped, so further double or trailing backslashes stay in the sub-key. In the last row
// the zero byte belongs to the root name, which therefore is not "HKLM" and falls back to
// CurrentUser, with "x" as the sub-key.
TEST(SplitRegistryPath, RootAndSubKey) {
    struct Case {
        std::string path;
        RegistryRoot root;
        std::string subKey;
    } cases[] = {
        {"Software\\Vendor\\Product", RegistryRoot::CurrentUser, "Software\\Vendor\\Product"},
        {"HKLM", RegistryRoot::LocalMachine, ""},
        {"  HKLM\t", RegistryRoot::LocalMachine, ""},
        {"  HKLM\\Software\\X  ", RegistryRoot::LocalMachine, "Software\\X"},
        {"hkcr\\.txt", RegistryRoot::ClassesRoot, ".txt"},
        {"HKEY_USERS\\.DEFAULT\\Control Panel", RegistryRoot::Users, ".DEFAULT\\Control Panel"},
        {"HKLM\\", RegistryRoot::LocalMachine, ""},
        {"HKLM\\a\\\\b\\", RegistryRoot::LocalMachine, "a\\\\b\\"},
        // An unknown root name is the current user; the rest is still the sub-key.
        {"HKXY\\Software", RegistryRoot::CurrentUser, "Software"},
        {"hk", RegistryRoot::CurrentUser, ""},
        // Only a leading "HK" names a root.
        {"Software\\HKLM", RegistryRoot::CurrentUser, "Software\\HKLM"},
        {"\\Software", RegistryRoot::CurrentUser, "\\Software"},
        {"", RegistryRoot::CurrentUser, ""},
        {"   ", RegistryRoot::CurrentUser, ""},
        {"HKLM\0\\x"s, RegistryRoot::CurrentUser, "x"},
    };
    for (const Case& c : cases) {
        const RegistryKeyPath split = SplitRegistryPath(c.path);
        EXPECT_EQ(split.root, c.root) << c.path;
        EXPECT_EQ(split.subKey, c.subKey) << c.path;
    }
}

// The type picks the decoding, but the length can overrule it. A DWORD needs exactly four bytes,
// read low byte first and unsigned: 78 56 34 12 is 0x12345678 = 305419896, and four FF bytes give
// 4294967295, not -1. A multi-string loses the zeros at its end, and each zero left inside becomes
// "<0>".
TEST(RegistryDataText, EachTypeAsText) {
    // These four types share the plain string path, which stops at the first zero byte: the binary
    // value 01 02 00 03 comes out as 01 02, and the eight-byte 5 as the single byte 05.
    constexpr uint32_t kString = 1, kExpandString = 2, kBinary = 3, kQword = 11;
    struct Case {
        uint32_t type;
        std::string data;
        std::string text;
    } cases[] = {
        {kRegistryDword, "\xFF\xFF\xFF\xFF", "4294967295"},
        {kRegistryDword, "\x01\x00\x00\x00"s, "1"},
        {kRegistryDword, "\x00\x01\x00\x00"s, "256"},
        {kRegistryDword, "\x78\x56\x34\x12", "305419896"},
        {kRegistryDword, "\x00\x00\x00\x00"s, "0"},
        // A DWORD of another length is read as a string.
        {kRegistryDword, "\x31\x32\x00"s, "12"},
        {kRegistryDword, "12345678", "12345678"},
        {kRegistryMultiSz, "a\0b\0\0"s, "a<0>b"},
        {kRegistryMultiSz, "one\0two\0three\0\0"s, "one<0>two<0>three"},
        {kRegistryMultiSz, "a\0\0b\0\0"s, "a<0><0>b"},
        {kRegistryMultiSz, "abc"s, "abc"},
        {kRegistryMultiSz, "\0\0\0"s, ""},
        // Two bytes or fewer: read as a string.
        {kRegistryMultiSz, "a\0"s, "a"},
        {kRegistryMultiSz, "\0\0"s, ""},
        {kRegistryMultiSz, "", ""},
        {kString, "C:\\Program Files\0"s, "C:\\Program Files"},
        {kString, "no zero at the end", "no zero at the end"},
        {kString, "first\0second\0"s, "first"},
        {kExpandString, "%TEMP%\\x\0"s, "%TEMP%\\x"},
        {kBinary, "\x01\x02\x00\x03"s, "\x01\x02"},
        {kQword, "\x05\x00\x00\x00\x00\x00\x00\x00"s, "\x05"},
        {kString, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegistryDataText(c.type, c.data), c.text) << c.type << " " << c.text;
}

} // namespace
