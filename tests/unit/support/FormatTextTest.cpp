#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "support/FormatText.h"

namespace {

// The formatter without the compiler's checks of a literal pattern, for the patterns
// those checks refuse on purpose.
std::string Unchecked(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatTextV(format, arguments);
    va_end(arguments);
    return text;
}

TEST(FormatText, Conversions) {
    EXPECT_EQ(FormatText("plain"), "plain");
    EXPECT_EQ(Unchecked(""), "");
    EXPECT_EQ(Unchecked("%s|%s|%s", "a", "", static_cast<const char*>(nullptr)), "a||");
    EXPECT_EQ(FormatText("EjectCD(%s)=%s", "D:\\", "TRUE"), "EjectCD(D:\\)=TRUE");
    EXPECT_EQ(FormatText("%c%c", 'x', ' '), "x ");
    EXPECT_EQ(FormatText("%d %d %d", 0, -7, INT_MIN), "0 -7 -2147483648");
    EXPECT_EQ(FormatText("%u %lu", UINT_MAX, 4294967295ul), "4294967295 4294967295");
    EXPECT_EQ(FormatText("%ld", -12l), "-12");
    EXPECT_EQ(FormatText("%lld %lld", LLONG_MIN, LLONG_MAX),
              "-9223372036854775808 9223372036854775807");
    EXPECT_EQ(FormatText("%llu", ULLONG_MAX), "18446744073709551615");
    EXPECT_EQ(FormatText("100%% sure"), "100% sure");
}

TEST(FormatText, ArgumentsStayInStepAfterEveryWidth) {
    // Narrow and wide numbers in one list: each conversion takes exactly its own size.
    EXPECT_EQ(FormatText("%d,%lld,%u,%s,%llu,%c", 1, -2ll, 3u, "four", 5ull, '6'),
              "1,-2,3,four,5,6");
}

TEST(FormatText, UnknownConversionsAreCopied) {
    // Not used by the programs; copied so that a mistake shows in the line, and no
    // argument is read for them.
    EXPECT_EQ(Unchecked("%x"), "%x");
    EXPECT_EQ(Unchecked("50%"), "50%");
    EXPECT_EQ(Unchecked("a%ll"), "a%ll");
}

} // namespace
