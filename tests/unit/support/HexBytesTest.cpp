// Hex digits to bytes and back, as keys and signatures are read from settings and
// signature files.
#include <gtest/gtest.h>

#include <string>

#include "support/HexBytes.h"

// The count is in bytes, not digits: the text must hold exactly twice as many digits once blanks
// and line ends around it are dropped. Too many digits fail just as too few do, with no partial
// result.
TEST(HexBytes, ExactlyTheDigitsOfTheGivenCount) {
    const struct {
        const char* name;
        std::string text;
        size_t count;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"lower case", "00ff7f80", 4, true, std::string("\x00\xff\x7f\x80", 4)},
        {"upper and mixed case", "ABcd", 2, true, "\xab\xcd"},
        {"a line end after it", "0a0b\n", 2, true, "\x0a\x0b"},
        {"CR LF and blanks around it", " \t0a0b\r\n", 2, true, "\x0a\x0b"},
        {"nothing for nothing", "", 0, true, ""},
        {"only blanks for nothing", " \n", 0, true, ""},
        {"a digit short", "0a0", 2, false, ""},
        {"a pair short", "0a", 2, false, ""},
        {"a pair too many", "0a0b0c", 2, false, ""},
        {"odd count, same pairs", "0a0b0", 2, false, ""},
        {"a blank inside", "0a 0b", 2, false, ""},
        {"a line end inside", "0a\n0b", 2, false, ""},
        {"a 0x prefix", "0x0a0b", 3, false, ""},
        {"a sign", "+0a0b", 2, false, ""},
        {"not a digit", "0g0b", 2, false, ""},
        {"a zero byte", std::string("0a\0b", 4), 2, false, ""},
        {"another blank (vertical tab)", "\v0a0b", 2, false, ""},
        {"a byte above 127", "0a0b\xe9", 2, false, ""},
        {"empty for some bytes", "", 2, false, ""},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that a refused text must empty the output: a parser that returned
        // false and left it alone would still hold "stale".
        std::string bytes = "stale";
        EXPECT_EQ(ParseHexBytes(c.text, c.count, bytes), c.ok) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }
}

// Covers all 256 byte values, including those above 127, which are negative where char is signed
// and would give wrong digits if sign-extended.
TEST(HexBytes, LowerHexReadsBackToTheSameBytes) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string hex = LowerHex(all);
    EXPECT_EQ(hex.substr(0, 8), "00010203");
    // The last two bytes are 0xFE and 0xFF, hence "feff".
    EXPECT_EQ(hex.substr(hex.size() - 4), "feff");
    std::string back;
    ASSERT_TRUE(ParseHexBytes(hex, all.size(), back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(LowerHex(""), "");
}

// Stricter than ParseHexBytes: capitals and surrounding blanks are refused too. The row with a
// zero byte has the right length of 2, so only the check of each character can reject it.
TEST(HexBytes, IsLowerHexTakesOnlyTheExactForm) {
    const struct {
        std::string text;
        size_t count;
        bool ok;
    } cases[] = {
        {"00ff7f80", 4, true},
        {"", 0, true},
        {"0123456789abcdef", 8, true},
        {"00FF7F80", 4, false},
        {"00ff7f8", 4, false},
        {"00ff7f800", 4, false},
        {" 00ff", 2, false},
        {"00ff\n", 2, false},
        {"0g", 1, false},
        {"0x0a", 2, false},
        {std::string("0\0", 2), 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLowerHex(c.text, c.count), c.ok) << c.text << " " << c.count;
}
