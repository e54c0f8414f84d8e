/*
 * Checks a reversible scrambling whose output is a marker, one key byte and a body as long as the
 * input. ScrambleWithKey takes a given key, so exact bytes can be compared; ScrambleText picks its
 * own key and works both ways, scrambling when its flag is true and restoring when it is false.
 * The marker at the start tells the two states apart, so a text already in the wanted state comes
 * back unchanged.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/Scramble.h"

using namespace std::string_literals;

namespace {

std::string AllBytes() {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    return bytes;
}

TEST(ScrambleText, KnownKeyGivesTheExpectedBytes) {
    // Key '!' (33): byte 1 with 1 + 33 = 34, byte 2 with 2 - 33 = -31, whose low eight
    // bits are 225.
    EXPECT_EQ(ScrambleWithKey("AB", '!'), "Scrambled=01!"s + char(65 ^ 34) + char(66 ^ 225));
    // XOR with the same values undoes itself, so restoring needs just the key byte behind the
    // marker.
    EXPECT_EQ(ScrambleText("Scrambled=01!"s + char(65 ^ 34) + char(66 ^ 225), false), "AB");
    EXPECT_EQ(ScrambleWithKey("", 'z'), "Scrambled=01z");
}

// A text that starts with the exact marker cannot make this round trip, as it would be taken for
// scrambled already. The near misses are here instead: small letters, one character short, and a
// marker further in.
TEST(ScrambleText, RoundTripsAnyTextWithoutTheMarker) {
    const std::string cases[] = {
        "",
        "a",
        "Hello, world",
        "[Inform]\r\nTitle=New version\r\n",
        "zero\0inside\0"s,
        AllBytes(),
        std::string(10000, 'x'),
        "scrambled=01 in small letters",
        "Scrambled=0",
        " Scrambled=01 after a blank",
        "text, then Scrambled=01",
    };
    for (const std::string& plain : cases) {
        SCOPED_TRACE(plain.substr(0, 40));
        const std::string scrambled = ScrambleText(plain, true);
        // The extra 1 is the key byte: "a" becomes 12 + 1 + 1 = 14 bytes.
        ASSERT_EQ(scrambled.size(), kScrambleMarker.size() + 1 + plain.size());
        EXPECT_EQ(scrambled.substr(0, kScrambleMarker.size()), kScrambleMarker);
        const auto key = static_cast<unsigned char>(scrambled[kScrambleMarker.size()]);
        EXPECT_GE(key, kScrambleKeyLow);
        EXPECT_LE(key, kScrambleKeyHigh);
        EXPECT_EQ(ScrambleText(scrambled, false), plain);
        EXPECT_EQ(ScrambleText(scrambled, true), scrambled) << "scrambled twice";
    }
}

TEST(ScrambleText, EveryKeyRestoresWhatItScrambled) {
    // 512 bytes take the position past 255, where values that depend on it have to wrap within a
    // byte.
    const std::string plain = AllBytes() + AllBytes();
    for (int key = kScrambleKeyLow; key <= kScrambleKeyHigh; ++key)
        EXPECT_EQ(ScrambleText(ScrambleWithKey(plain, static_cast<unsigned char>(key)), false),
                  plain)
            << key;
}

TEST(ScrambleText, TextsInTheWrongStateComeBackUnchanged) {
    EXPECT_EQ(ScrambleText("plain text", false), "plain text");
    EXPECT_EQ(ScrambleText("", false), "");
    EXPECT_EQ(ScrambleText("Scrambled=01Kxyz", true), "Scrambled=01Kxyz");
    EXPECT_EQ(ScrambleText("Scrambled=01", true), "Scrambled=01");
}

TEST(ScrambleText, MarkerWithoutBodyRestoresToEmptyText) {
    EXPECT_EQ(ScrambleText("Scrambled=01", false), "");
    EXPECT_EQ(ScrambleText("Scrambled=01K", false), "");
}

TEST(ScrambleText, KeysVaryBetweenCalls) {
    std::set<char> keys;
    for (int call = 0; call < 200; ++call)
        keys.insert(ScrambleText("same text", true)[kScrambleMarker.size()]);
    // The bound is far below 200 because keys may repeat by chance.
    EXPECT_GT(keys.size(), 10u);
}

} // namespace
