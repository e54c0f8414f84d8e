// These tests change values under HKEY_LOCAL_MACHINE of the prefix and restore them;
// they run alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "InfoValue.h"
#include "support/win/Identity.h"

using namespace std::string_literals;

namespace {

TEST(RegisteredOwner, TrimmedValueOrTheLoggedUser) {
    InfoValue owner("RegisteredOwner");
    ASSERT_TRUE(owner.Opened());
    // Blanks on both sides and a tab, all of which must be stripped.
    ASSERT_TRUE(owner.Set("  Jane Doe \t"));
    EXPECT_EQ(RegisteredOwner(), "Jane Doe");
    ASSERT_TRUE(owner.Remove());
    // With the value removed, the answer falls back to the logged user's name.
    EXPECT_EQ(RegisteredOwner(), LoggedUserName());
    // Two empty names would also be equal, so the comparison above counts only if this one is not
    // empty.
    ASSERT_FALSE(LoggedUserName().empty());
}

TEST(RegisteredOrganization, TrimmedValueOrEmpty) {
    InfoValue organization("RegisteredOrganization");
    ASSERT_TRUE(organization.Opened());
    ASSERT_TRUE(organization.Set(" Acme Corp  "));
    EXPECT_EQ(RegisteredOrganization(), "Acme Corp");
    ASSERT_TRUE(organization.Remove());
    // Unlike the owner, a missing organization has no substitute.
    EXPECT_EQ(RegisteredOrganization(), "");
}

} // namespace
