// Token scramble: the builder's form and the kernel's reading of it.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "package/Token.h"
#include "support/Numbers.h"

namespace {

std::mt19937 g_random(12345);

void TestRandom(unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(g_random());
}

bool IsRandomNumberText(const std::string& text) {
    const auto value = ParseInt64(text);
    return value && *value >= 0 && *value <= 99998;
}

// Bytes written out as the stored form, by hand.
std::string Stored(const std::vector<unsigned char>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        text += static_cast<char>(digits[b >> 4] + kTokenShift);
        text += static_cast<char>(digits[b & 15] + kTokenShift);
    }
    return text;
}

} // namespace

TEST(Token, KnownStoredFormReadsBack) {
    // b1 = 0x10, bn = 0x13: K = 0x03. a = 1, c = 1 (stored XOR K). One filler byte, then
    // "Hi" XOR K, then the check byte (the one byte after the token) and bn.
    std::vector<unsigned char> b = {0x10,       0x01 ^ 0x03, 0x01 ^ 0x03, 0x77,
                                    'H' ^ 0x03, 'i' ^ 0x03,  0,           0x13};
    unsigned sum = 0;
    for (size_t i = 0; i < b.size(); ++i)
        if (i != b.size() - 2) sum += b[i];
    b[b.size() - 2] = static_cast<unsigned char>(sum);
    EXPECT_EQ(UnscrambleToken(Stored(b)), "Hi");
}

TEST(Token, RoundTripsAndIsStoredAsLowerCaseLetters) {
    for (size_t length : {0, 1, 2, 15, 32, 100, 300}) {
        std::string token;
        for (size_t i = 0; i < length; ++i)
            token += static_cast<char>(g_random());
        const std::string stored = ScrambleToken(token, TestRandom);
        for (char c : stored)
            ASSERT_TRUE(c >= 'a' && c <= 'z') << stored;
        EXPECT_EQ(UnscrambleToken(stored), token) << length;
    }
}

TEST(Token, SameTokenScramblesDifferently) {
    std::set<std::string> stored;
    for (int i = 0; i < 20; ++i)
        stored.insert(ScrambleToken("token", TestRandom));
    EXPECT_GT(stored.size(), 15u);
}

TEST(Token, GivenFillMakesTheSameStoredForm) {
    std::string fill(ScrambleFillSize(5), '\0');
    for (size_t i = 0; i < fill.size(); ++i)
        fill[i] = static_cast<char>(i * 53 + 7);
    const std::string stored = ScrambleTokenWith("token", fill);
    EXPECT_EQ(stored, ScrambleTokenWith("token", fill));
    EXPECT_EQ(UnscrambleToken(stored), "token");
    // The first two bytes choose the filler's lengths: both ends at their largest.
    fill[0] = 7;
    fill[1] = 7;
    const std::string longest = ScrambleTokenWith("token", fill);
    EXPECT_EQ(longest.size(), 2 * (5 + 7 + 8 + 4));
    EXPECT_EQ(UnscrambleToken(longest), "token");
    // Missing fill bytes count as zeros.
    EXPECT_EQ(UnscrambleToken(ScrambleTokenWith("token", "")), "token");
    fill[7] ^= 1; // a filler byte before the token
    EXPECT_NE(ScrambleTokenWith("token", fill), longest);
}

TEST(Token, DamagedOrShortTextsGiveARandomNumber) {
    std::string damaged = ScrambleToken("a fine token", TestRandom);
    damaged[7] = damaged[7] == 'a' ? 'b' : 'a';
    for (const std::string& text : {std::string(), std::string("abc"),
                                    std::string("aaaaaaaa"), // 4 bytes: too short
                                    damaged, std::string("not a token at all!")}) {
        SCOPED_TRACE(text);
        const std::string first = UnscrambleToken(text);
        const std::string second = UnscrambleToken(text);
        EXPECT_TRUE(IsRandomNumberText(first)) << first;
        EXPECT_TRUE(IsRandomNumberText(second)) << second;
        EXPECT_NE(first, second); // two calls differ, so two damaged tokens never match
    }
}

TEST(Token, FillerCountsLargerThanTheBytesGiveNothing) {
    // a = 200 with only 8 bytes: the check byte matches but there is no token.
    std::vector<unsigned char> b = {0, 200, 0, 1, 2, 3, 0, 0};
    unsigned sum = 0;
    for (size_t i = 0; i < b.size(); ++i)
        if (i != b.size() - 2) sum += b[i];
    b[b.size() - 2] = static_cast<unsigned char>(sum);
    EXPECT_EQ(UnscrambleToken(Stored(b)), "");
}
