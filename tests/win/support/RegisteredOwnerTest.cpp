// These tests change values under HKEY_LOCAL_MACHINE of the prefix and restore them;
// they run alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "support/win/Identity.h"

using namespace std::string_literals;

namespace {

constexpr const char* kInfoKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// Sets or removes one value of the Windows information key; puts the old one back.
class InfoValue {
  public:
    explicit InfoValue(const char* name) : name_(name) {
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInfoKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_);
        char buffer[1024];
        DWORD size = sizeof(buffer);
        if (RegQueryValueExA(key_, name_, nullptr, &type_, reinterpret_cast<BYTE*>(buffer),
                             &size) == ERROR_SUCCESS)
            saved_ = std::string(buffer, size);
    }
    ~InfoValue() {
        if (saved_)
            RegSetValueExA(key_, name_, 0, type_, reinterpret_cast<const BYTE*>(saved_->data()),
                           static_cast<DWORD>(saved_->size()));
        else
            RegDeleteValueA(key_, name_);
        RegCloseKey(key_);
    }
    bool Opened() const { return key_ != nullptr; }
    bool Set(const std::string& text) {
        const std::string data = text + '\0';
        return RegSetValueExA(key_, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                              static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    }
    bool Remove() {
        const LONG result = RegDeleteValueA(key_, name_);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }

  private:
    const char* name_;
    HKEY key_ = nullptr;
    DWORD type_ = REG_SZ;
    std::optional<std::string> saved_;
};

TEST(RegisteredOwner, TrimmedValueOrTheLoggedUser) {
    InfoValue owner("RegisteredOwner");
    ASSERT_TRUE(owner.Opened());
    ASSERT_TRUE(owner.Set("  Jane Doe \t"));
    EXPECT_EQ(RegisteredOwner(), "Jane Doe");
    ASSERT_TRUE(owner.Remove());
    EXPECT_EQ(RegisteredOwner(), LoggedUserName());
    ASSERT_FALSE(LoggedUserName().empty());
}

TEST(RegisteredOrganization, TrimmedValueOrEmpty) {
    InfoValue organization("RegisteredOrganization");
    ASSERT_TRUE(organization.Opened());
    ASSERT_TRUE(organization.Set(" Acme Corp  "));
    EXPECT_EQ(RegisteredOrganization(), "Acme Corp");
    ASSERT_TRUE(organization.Remove());
    EXPECT_EQ(RegisteredOrganization(), "");
}

} // namespace
