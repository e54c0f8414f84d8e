/*
 * Sets the thread's locale and checks that it decides both the language name reported and the
 * section a string is read from.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ui/LanguageIds.h"
#include "ui/LanguageStrings.h"
#include "ui/win/SystemLanguage.h"

TEST(SystemLanguage, NamesTheThreadLocalesPrimaryLanguage) {
    const struct {
        WORD language;
        WORD sublanguage;
        const char* name;
    } cases[] = {
        {LANG_GERMAN, SUBLANG_GERMAN, "GERMAN"},
        {LANG_FRENCH, SUBLANG_FRENCH, "FRENCH"},
        {LANG_HEBREW, SUBLANG_DEFAULT, "HEBREW"},
        {LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED, "CHINESE"},
        {LANG_ENGLISH, SUBLANG_ENGLISH_US, "ENGLISH"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SetThreadLocale(MAKELCID(MAKELANGID(c.language, c.sublanguage), SORT_DEFAULT)));
        EXPECT_EQ(SystemLanguageName(), c.name);
    }
}

TEST(SystemLanguage, ChoosesTheSectionOfTheThreadLocale) {
    ASSERT_TRUE(SetThreadLocale(MAKELCID(MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), SORT_DEFAULT)));
    UseSystemLanguage();
    // The literal is split before "English" because a hex escape takes in every hex digit that
    // follows: "\x01E" would be read as the single character 0x1E. "German" needs no split after
    // its escape, as G is not a hex digit.
    const std::string block = "\x02\x01German\x01s0=Installation\x01\x02"
                              "\x01"
                              "English\x01s0=Setup\x01\x02";
    EXPECT_EQ(LangString(block, "s0", "default"), "Setup") << "no French section: English";
}
