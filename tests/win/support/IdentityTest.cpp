/*
 * Checks the user, computer and domain names and the system's error texts mostly against each
 * other and the environment, so few expected values are tied to one machine. The error tests walk
 * a wide range of codes and check the form of each text, not its wording.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "support/TextSearch.h"
#include "support/win/Identity.h"
#include "support/win/SystemError.h"

namespace {

TEST(Identity, UserAndComputerNames) {
    const std::string user = LoggedUserName();
    ASSERT_FALSE(user.empty());
    EXPECT_EQ(Trim(user), user);
    const char* environmentUser = std::getenv("USERNAME");
    if (environmentUser) {
        EXPECT_TRUE(SameTextTrimmed(user, environmentUser)) << user;
    }

    const std::string computer = ComputerName();
    ASSERT_FALSE(computer.empty());
    EXPECT_EQ(Trim(computer), computer);
    const char* environmentComputer = std::getenv("COMPUTERNAME");
    if (environmentComputer) {
        EXPECT_TRUE(SameTextTrimmed(computer, environmentComputer));
    }
}

TEST(Identity, WindowsInfoKeyOfTheNtFamily) {
    EXPECT_EQ(WindowsInfoKey(),
              "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
}

// The first comparison needs a local account: under a domain account the two names would differ.
TEST(Identity, AccountDomainOfALocalUserIsTheComputer) {
    EXPECT_TRUE(SameTextTrimmed(CurrentDomainName(), ComputerName())) << CurrentDomainName();
    EXPECT_EQ(CurrentDomainName(), AccountDomain(LoggedUserName()));
    EXPECT_EQ(AccountDomain("no such account here 12345"), "");
}

TEST(LastErrorText, SystemMessageWithoutTrailingStopsOrBlanks) {
    // LastErrorText must follow directly, since another API call in between could replace the
    // thread's error code.
    SetLastError(ERROR_FILE_NOT_FOUND);
    const std::string text = LastErrorText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text, ErrorCodeText(ERROR_FILE_NOT_FOUND));
    EXPECT_NE(text.back(), '.');
    EXPECT_GT(static_cast<unsigned char>(text.back()), 32);
    EXPECT_NE(ErrorCodeText(ERROR_ACCESS_DENIED), text);
}

TEST(LastErrorText, EveryMessageIsCutAndCleaned) {
    // Messages with inserts ("%1") are taken as they stand; long ones are cut.
    int withInserts = 0;
    for (unsigned long code = 0; code < 16000; ++code) {
        const std::string text = ErrorCodeText(code);
        ASSERT_LE(text.size(), kErrorTextLimit) << code;
        // A code without a message is allowed, and back() on an empty string is undefined.
        if (text.empty()) continue;
        const char last = text.back();
        ASSERT_TRUE(static_cast<unsigned char>(last) > 32 && last != '.') << code << ": " << text;
        withInserts += text.find("%1") != std::string::npos;
    }
    // Shows that the loop really met a message with an insert.
    EXPECT_GT(withInserts, 0);
}

TEST(LastErrorText, CodeWithoutMessageGivesWhatTheSystemGives) {
    // Bit 29 marks application-defined codes, so the system has no message for this one.
    EXPECT_EQ(ErrorCodeText(0x2000FFFF), "");
}

} // namespace
