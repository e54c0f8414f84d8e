// Changes the user's regional settings of the whole prefix for a moment: runs alone.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/win/LocalTime.h"

TEST(LocalTime, LogTimeTextUsesTheUsersSeparators) {
    LocalDateTime when{2009, 3, 5, 13, 4, 59};
    char savedDate[8] = {}, savedTime[8] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDATE, savedDate, sizeof(savedDate));
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, savedTime, sizeof(savedTime));
    ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDATE, "."));
    ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, "-"));
    std::string text = LogTimeText(when);
    // Put back before the text is checked, so a wrong text cannot leave the changed separators
    // behind.
    SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDATE, savedDate);
    SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, savedTime);
    // Day, month and two-digit year come first, each padded to two digits: 5 March 2009 gives
    // "05.03.09", and 13:04:59 follows as "13-04-59".
    EXPECT_EQ(text, "05.03.09 13-04-59");
}
