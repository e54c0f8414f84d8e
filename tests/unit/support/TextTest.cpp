/*
 * Checks the helpers that search, compare and edit byte strings. Positions count from 1 and 0
 * means not found, unlike std::string::find. Ignoring case covers the ASCII letters alone, and
 * zero bytes are ordinary data, so several inputs need the s suffix to keep their full length.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/TextEdit.h"
#include "support/TextSearch.h"

using namespace std::string_literals;

namespace {

TEST(TextSearch, TrimAndUpperCase) {
    // "\0x" is a zero byte followed by the letter x, not a hex escape. The zero, the 01 and the
    // blanks at both ends go, while the blank between x and y stays.
    EXPECT_EQ(Trim(" \t\r\n\0x y\x01 \x20"s), "x y");
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0"); // only codes up to 32 are blanks
    EXPECT_EQ(Trim("   "), "");
    // Only a to z change; bytes of other code pages compare exactly.
    EXPECT_EQ(UpperCaseAscii("abz{`\xE4\0"s), "ABZ{`\xE4\0"s);
}

// A start position comes last and counts from 1, and the result is a position in the whole text,
// not relative to the start: "a" in "abca" from 2 is found at 4. A start of 0 acts like 1, and one
// past the end finds nothing. LastPos returns where the last match begins, so "ab" in "abxab"
// gives 4.
TEST(TextSearch, Positions) {
    // The calls run while the table is being built; the loop merely compares, so what is the one
    // clue to which call failed.
    struct Case {
        const char* what;
        int actual;
        int expected;
    } cases[] = {
        {"PosText found", PosText("LO", "hello"), 4},
        {"PosText first", PosText("a", "bAa"), 2},
        {"PosText empty sub", PosText("", "abc"), 0},
        {"PosText absent", PosText("x", "abc"), 0},
        {"PosText longer sub", PosText("abcd", "abc"), 0},
        {"PosText ASCII only", PosText("\xE4", "\xC4"), 0},
        {"PosFrom plain", PosFrom("a", "abca", 1), 1},
        {"PosFrom later", PosFrom("a", "abca", 2), 4},
        {"PosFrom at last", PosFrom("a", "abca", 4), 4},
        {"PosFrom past end", PosFrom("a", "abca", 5), 0},
        {"PosFrom case", PosFrom("A", "abca", 1), 0},
        {"PosFrom zero from", PosFrom("c", "abc", 0), 3},
        {"PosTextFrom", PosTextFrom("A", "abca", 2), 4},
        {"PosTextFrom empty", PosTextFrom("", "abc", 1), 0},
        {"LastPos", LastPos("ab", "abxab"), 4},
        {"LastPos case", LastPos("AB", "abxab"), 0},
        {"LastPos absent", LastPos("q", "abc"), 0},
        {"LastPos empty", LastPos("", "abc"), 0},
        {"zero bytes", PosText("\0b"s, "a\0B"s), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Empty arguments are not treated alike: an empty prefix does not count as a start, but an empty
// suffix counts as an end. SameTextTrimmed ignores blanks at the ends but not inside.
TEST(TextSearch, Comparisons) {
    struct Case {
        const char* what;
        bool actual;
        bool expected;
    } cases[] = {
        {"StartsWith", StartsWith("ab", "abc", false), true},
        {"StartsWith case", StartsWith("AB", "abc", false), false},
        {"StartsWith ignore case", StartsWith("AB", "abc", true), true},
        {"StartsWith empty prefix", StartsWith("", "abc", false), false},
        {"StartsWith longer prefix", StartsWith("abcd", "abc", true), false},
        {"EndsWith", EndsWith("bc", "abc", false), true},
        {"EndsWith case", EndsWith("BC", "abc", false), false},
        {"EndsWith ignore case", EndsWith("BC", "abc", true), true},
        {"EndsWith empty suffix", EndsWith("", "abc", false), true},
        {"EndsWith longer suffix", EndsWith("xabc", "abc", true), false},
        {"EndsWith exe", EndsWith(".EXE", "setup.exe", true), true},
        {"SameTextTrimmed", SameTextTrimmed("  Yes ", "yES"), true},
        {"SameTextTrimmed differs", SameTextTrimmed("Yes", "Ye s"), false},
        {"SameTextTrimmed empty", SameTextTrimmed(" ", ""), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Matches are taken from the left without overlap, and the search resumes behind each match: "aaa"
// with "aa" to "b" gives "ba". Since the output is not searched, a replacement that contains the
// pattern cannot loop: "aa" with "a" to "aXa" ends as "aXaaXa".
TEST(ReplaceAll, EveryOccurrenceOnceLeftToRight) {
    struct Case {
        std::string text, pattern, replacement, expected;
        bool ignoreCase;
    } cases[] = {
        {"aaa", "aa", "b", "ba", false},
        {"a", "a", "aa", "aa", false}, // inserted text is not searched again
        {"aa", "a", "aXa", "aXaaXa", false},
        {"aabb", "ab", "", "ab", false}, // nor is text joined around a deletion
        {"abab", "ab", "", "", false},
        {"abc", "", "x", "abc", false}, // an empty pattern never occurs
        {"abc", "d", "x", "abc", false},
        {"Abc", "a", "x", "Abc", false},
        {"<DRIVE> <DRIVE>", "<DRIVE>", "C:", "C: C:", false},
        {"a\0b\0"s, "\0"s, "-", "a-b-", false},
        {"a<p>b<P>", "<P>", "\r\n", "a\r\nb\r\n", true},
        {"Hello WORLD world", "World", "There", "Hello There There", true},
        {"aAa", "a", "aa", "aaaaaa", true},
        {"xYx", "y", "Y", "xYx", true},
        {"%WinDir%\\x", "%windir%", "C:\\WINDOWS", "C:\\WINDOWS\\x", true},
    };
    for (const Case& c : cases) {
        const std::string actual = c.ignoreCase ? ReplaceAllText(c.text, c.pattern, c.replacement)
                                                : ReplaceAll(c.text, c.pattern, c.replacement);
        EXPECT_EQ(actual, c.expected) << c.text << " / " << c.pattern;
    }
    // A pattern that holds every byte value (no filler character could exist).
    std::string every;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    EXPECT_EQ(ReplaceAll("<" + every + every + ">", every, "."), "<..>");
}

// Framing pairs are peeled off until none is left, or just one pair when onlyOne is set. With
// force, quotes at either end go even without a partner, so a"" becomes a. A lone quote counts as
// framed and leaves an empty text, while a quote inside the text stays.
TEST(TextEdit, Quotes) {
    struct Case {
        std::string text;
        bool force, onlyOne;
        std::string expected;
    } cases[] = {
        {"\"", false, false, ""},
        {"\"\"", false, false, ""},
        {"\"a\"", false, false, "a"},
        {"\"\"a\"\"", false, false, "a"},
        {"\"\"a\"\"", false, true, "\"a\""},
        {"\"a", false, false, "\"a"}, // not framed: unchanged
        {"\"a", true, false, "a"},
        {"a\"\"", true, false, "a"},
        {"ab", true, false, "ab"},
        {"a", true, false, "a"},
        {"", true, false, ""},
        {"\"a\"b\"", false, false, "a\"b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripQuotes(c.text, '"', c.force, c.onlyOne), c.expected) << c.text;
    EXPECT_EQ(StripQuotes("'x'", '\'', false, false), "x");
    // The blanks go first, since otherwise the quotes would not stand at the ends. The optional
    // second argument acts like force above.
    EXPECT_EQ(Unquote("  \"C:\\Program Files\\a.exe\"  "), "C:\\Program Files\\a.exe");
    EXPECT_EQ(Unquote(" \"a "), "\"a");
    EXPECT_EQ(Unquote(" \"a ", true), "a");
}

TEST(TextEdit, SmallEdits) {
    EXPECT_EQ(ReplaceChar("a/b/c", '/', '\\'), "a\\b\\c");
    EXPECT_EQ(ReplaceChar("abc", 'b', 'b'), "abc");
    EXPECT_EQ(ReverseText("ab\0c"s), "c\0ba"s);
    EXPECT_EQ(ReverseText(""), "");
    // In memory the marker is two backslashes and a small n or t, each backslash being doubled
    // again in the literal. A line break comes out as CR LF.
    EXPECT_EQ(ExpandEscapes("a\\\\nb\\\\tc"), "a\r\nb\tc");
    EXPECT_EQ(ExpandEscapes("a\\nb\\\\N"), "a\\nb\\\\N"); // one backslash or capital N: no marker
    EXPECT_EQ(ExpandEscapes("x<p>y<t>z<P>"), "x\r\ny\tz\r\n");
    EXPECT_EQ(PadLeft("7", 3, ' '), "  7");
    EXPECT_EQ(PadLeft("1234", 3, ' '), "1234");
    // A negative width adds nothing; turned into an unsigned count it would be huge.
    EXPECT_EQ(PadLeft("x", -5, ' '), "x");
}

// The width is a minimum that includes the minus sign: -5 at width 3 is "-05", with one zero.
// INT64_MIN has no positive counterpart in int64_t, so negating it before formatting would
// overflow.
TEST(TextEdit, ZeroPad) {
    struct Case {
        int64_t number;
        int width;
        std::string expected;
    } cases[] = {
        {5678, 2, "5678"}, // never cut
        {9, 2, "09"},
        {2, 3, "002"},
        {0, 0, "0"},
        {0, 3, "000"},
        {-5, 3, "-05"},
        {-5, 0, "-5"},
        {INT64_MIN, 0, "-9223372036854775808"},
        {INT64_MAX, 1, "9223372036854775807"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZeroPad(c.number, c.width), c.expected) << c.number;
}

} // namespace
