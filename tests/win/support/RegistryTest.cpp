/*
 * Checks how registry values of different types are turned into text, how the root in a key path
 * is understood and when the default is given instead. The fixture creates a key of its own, Set
 * writes raw bytes through the open handle, and the tests read them back by path with
 * ReadRegistryValue. TearDown closes the handle and deletes the key with its values.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/TextSearch.h"
#include "support/win/Registry.h"
#include "support/win/SystemInfo.h"

using namespace std::string_literals;

namespace {

TEST(RootKeyHandle, IsTheSystemsPredefinedKey) {
    struct Case {
        RegistryRoot root;
        HKEY key;
    } cases[] = {
        {RegistryRoot::ClassesRoot, HKEY_CLASSES_ROOT},
        {RegistryRoot::CurrentUser, HKEY_CURRENT_USER},
        {RegistryRoot::LocalMachine, HKEY_LOCAL_MACHINE},
        {RegistryRoot::Users, HKEY_USERS},
        {RegistryRoot::CurrentConfig, HKEY_CURRENT_CONFIG},
        {RegistryRoot::DynData, HKEY_DYN_DATA},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RootKeyHandle(c.root), c.key) << static_cast<uint32_t>(c.root);
}

// A key of its own under HKEY_CURRENT_USER of the prefix, deleted at the end.
class RegistryTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test runs at the same time out of each other's key.
        subKey_ = "Software\\StubTest\\Registry" + std::to_string(GetCurrentProcessId());
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subKey_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        RegCloseKey(key_);
        // RegDeleteKeyA refuses a key that has subkeys, so tests should add only values here.
        RegDeleteKeyA(HKEY_CURRENT_USER, subKey_.c_str());
    }
    void Set(const char* name, DWORD type, const std::string& data) {
        // Writes the bytes exactly as given, with no terminating zero added; string data must
        // bring its own.
        ASSERT_EQ(RegSetValueExA(key_, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS)
            << name;
    }

    std::string subKey_;
    HKEY key_ = nullptr;
};

TEST_F(RegistryTest, ValuesReadBackAsText) {
    // Read as unsigned: all bits set give 4294967295 and not -1.
    Set("All ones", REG_DWORD, "\xFF\xFF\xFF\xFF");
    // The lowest byte comes first, so this is 7. The "s" suffix keeps the zero bytes, at which a
    // plain C string would end.
    Set("Seven", REG_DWORD, "\x07\x00\x00\x00"s);
    // The zero between the strings is shown as "<0>", while the closing zeros are dropped.
    Set("Pair", REG_MULTI_SZ, "a\0b\0\0"s);
    Set("Text", REG_SZ, "hello world\0"s);
    Set("Unexpanded", REG_EXPAND_SZ, "%TEMP%\\x\0"s);
    // Five bytes are stored, but the text ends at the first zero, which leaves "AB".
    Set("Bytes", REG_BINARY, "AB\0CD"s);
    // An empty name addresses the key's default value.
    Set("", REG_SZ, "the default\0"s);
    // A value that exists but is empty gives "", not the fallback; only "Missing" gets that.
    Set("Empty", REG_SZ, "\0"s);
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"All ones", "4294967295"},  {"Seven", "7"},  {"Pair", "a<0>b"},   {"Text", "hello world"},
        {"Unexpanded", "%TEMP%\\x"}, {"Bytes", "AB"}, {"", "the default"}, {"Empty", ""},
        {"Missing", "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadRegistryValue("HKCU\\" + subKey_, c.name, "fallback"), c.text) << c.name;
}

TEST_F(RegistryTest, PathFormsNameTheSameKey) {
    Set("Probe", REG_SZ, "found\0"s);
    const std::string paths[] = {
        "HKCU\\" + subKey_,
        "HKEY_CURRENT_USER\\" + subKey_,
        "hkey_current_user\\" + subKey_,
        subKey_,
        "  HKCU\\" + subKey_ + "  ",
        "HKXY\\" + subKey_, // an unknown root is the current user's
    };
    for (const std::string& path : paths)
        EXPECT_EQ(ReadRegistryValue(path, "Probe", "no"), "found") << path;
    // The key exists under the current user only, so a known root must be honoured and not
    // replaced by that one.
    EXPECT_EQ(ReadRegistryValue("HKLM\\" + subKey_, "Probe", "no"), "no");
    EXPECT_EQ(ReadRegistryValue("HKCU\\" + subKey_ + "\\Missing", "Probe", "no"), "no");
}

TEST_F(RegistryTest, ValuesLongerThanTheLimitGiveTheDefault) {
    // A string's size counts its terminating zero.
    Set("Longest string", REG_SZ, std::string(kRegistryValueLimit - 1, 's') + '\0');
    // One character more than above makes limit + 1 bytes with the zero, and the default comes
    // back instead of a shortened text.
    Set("Too long string", REG_SZ, std::string(kRegistryValueLimit, 's') + '\0');
    // Binary data has no terminating zero, so all the bytes up to the limit may be content.
    Set("Longest bytes", REG_BINARY, std::string(kRegistryValueLimit, 'b'));
    Set("Too many bytes", REG_BINARY, std::string(kRegistryValueLimit + 1, 'b'));
    EXPECT_EQ(ReadRegistryValue(subKey_, "Longest string", "-"),
              std::string(kRegistryValueLimit - 1, 's'));
    EXPECT_EQ(ReadRegistryValue(subKey_, "Too long string", "-"), "-");
    EXPECT_EQ(ReadRegistryValue(subKey_, "Longest bytes", "-"),
              std::string(kRegistryValueLimit, 'b'));
    EXPECT_EQ(ReadRegistryValue(subKey_, "Too many bytes", "-"), "-");
}

TEST(ReadRegistryValue, ReadsTheSystemsOwnValues) {
    // The prefix records its Windows folder where every Windows does.
    EXPECT_TRUE(
        SameTextTrimmed(ReadRegistryValue("HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                          "SystemRoot", ""),
                        WindowsDir(false)));
    EXPECT_EQ(ReadRegistryValue("HKLM\\SOFTWARE\\No Such Vendor", "X", "default"), "default");
}

} // namespace
