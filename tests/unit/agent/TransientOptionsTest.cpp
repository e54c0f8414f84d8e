/*
 * Checks the agent's eight one-byte options: their list text, the requests that change them and
 * the flags read from them. A value of 255 means not set, and it is what a fresh TransientOptions
 * holds in each place. Most tests compare through TransientOptionsText, so a wrong change to a
 * neighbouring option shows as well.
 */
#include <gtest/gtest.h>

#include "agent/TransientOptions.h"

namespace {

TEST(TransientOptions, TextOfFreshOptions) {
    EXPECT_EQ(TransientOptionsText(TransientOptions()), "|255|255|255|255|255|255|255|255|");
}

// Parsing overwrites only the fields that hold a number. Values keep their low 8 bits: 256 becomes
// 0, 257 becomes 1, and -1 becomes 255, which is the same as not set.
TEST(TransientOptions, ParseKeepsWhatIsMissingOrNotANumber) {
    struct Case {
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {"|1|x||", "|1|255|255|255|255|255|255|255|"},
        {"|1|0|1|0|0|0|0|0|", "|1|0|1|0|0|0|0|0|"},
        {"|255|1|255|255|255|255|255|255|", "|255|1|255|255|255|255|255|255|"},
        // Stored in 8 bits.
        {"|256|257|-1|", "|0|1|255|255|255|255|255|255|"},
        {"", "|255|255|255|255|255|255|255|255|"},
        {"garbage", "|255|255|255|255|255|255|255|255|"},
        // Another separator is a list too.
        {"^1^^3^", "|1|255|3|255|255|255|255|255|"},
        // Fields past the eighth are ignored; an unclosed last field is not read.
        {"|1|1|1|1|1|1|1|1|1|9", "|1|1|1|1|1|1|1|1|"},
        {"|+2|0x3|", "|2|255|255|255|255|255|255|255|"},
    };
    for (const Case& c : cases) {
        TransientOptions options;
        ParseTransientOptions(options, c.text);
        EXPECT_EQ(TransientOptionsText(options), c.result) << c.text;
    }
}

TEST(TransientOptions, TextParsesBackToTheSameOptions) {
    TransientOptions options;
    ParseTransientOptions(options, "|1|0|1|0|0|0|0|0|");
    TransientOptions copy;
    ParseTransientOptions(copy, TransientOptionsText(options));
    EXPECT_EQ(copy.values, options.values);
}

// Indexes 0 to 5 can be set, and 6, -1 and 99 are ignored although the list has a place for 6. The
// value 0x100 + 7 is 263 and is stored as 7.
TEST(TransientOptions, RequestsSetOnlyTheFirstSix) {
    TransientOptions options;
    SetTransientOption(options, 1, 1);
    SetTransientOption(options, 5, 0x100 + 7);
    SetTransientOption(options, 6, 1);
    SetTransientOption(options, -1, 1);
    SetTransientOption(options, 99, 1);
    EXPECT_EQ(TransientOptionsText(options), "|255|1|255|255|255|7|255|255|");
}

// At 255 the file value decides, and only the exact text "1" counts as yes, so " 1" and "2" are
// no. Any other option value wins over the file: 1 is yes, while 0 and 2 are no even when the file
// says "1".
TEST(TransientOptions, OverridableFlagReadsTheFileOnlyWhenNotSet) {
    struct Case {
        uint8_t option;
        const char* fileValue;
        bool result;
    };
    const Case cases[] = {
        {255, "1", true},  {255, "0", false}, {255, "yes", false}, {255, " 1", false},
        {255, "2", false}, {255, "", false},  {0, "1", false},     {1, "0", true},
        {2, "1", false},
    };
    for (const Case& c : cases) {
        TransientOptions options;
        options.values[kConfirmBeforeDownload] = c.option;
        EXPECT_EQ(OverridableFlag(options, kConfirmBeforeDownload, c.fileValue), c.result)
            << int{c.option} << " '" << c.fileValue << "'";
    }
}

// There is no file value to fall back on here, so the unset 255 means do not ask.
TEST(TransientOptions, AskBeforeCheckOnlyWhenSetToOne) {
    TransientOptions options;
    EXPECT_FALSE(AskBeforeCheck(options));
    SetTransientOption(options, kAskBeforeCheck, 2);
    EXPECT_FALSE(AskBeforeCheck(options));
    SetTransientOption(options, kAskBeforeCheck, 1);
    EXPECT_TRUE(AskBeforeCheck(options));
}

} // namespace
