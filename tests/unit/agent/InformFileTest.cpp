// The INFORM file of a notice: how a file from outside splits into token and body, and
// that what the builder composes reads back.
#include <gtest/gtest.h>

#include <string>

#include "agent/InformFile.h"
#include "package/Token.h"
#include "support/Scramble.h"

namespace {

// Tells a fallback token by its shape, one to five decimal digits, as its exact value cannot be
// listed in a test. A real token such as "secret" fails on both its letters and its length.
bool IsRandomFallback(const std::string& token) {
    if (token.empty() || token.size() > 5) return false;
    for (char c : token)
        if (c < '0' || c > '9') return false;
    return true;
}

// Gives exactly as many filler bytes as InformFillSize asks for, the same on every run. Only the
// low 8 bits are kept: seed 200 gives 200, 237, then 274 - 256 = 18.
std::string Fill(size_t tokenSize, unsigned char seed) {
    std::string fill(InformFillSize(tokenSize), '\0');
    for (size_t i = 0; i < fill.size(); ++i)
        fill[i] = static_cast<char>(seed + 37 * i);
    return fill;
}

// The body is what remains after cutting up to the next separator four times, where a cut that
// finds none changes nothing. "|t|x" becomes "t|x", then "x", and stays "x" for the last two cuts.
// Since no cut follows the fourth, later separators belong to the body.
TEST(InformFile, BodyIsEverythingAfterTheFourthSeparator) {
    const std::string stored = ScrambleTokenWith("tok", "fill bytes");
    const struct {
        const char* name;
        // Strings with their own length, because the case with zero bytes would end early as plain
        // C text.
        std::string content;
        std::string body;
    } cases[] = {
        {"mark-up stays as it is", "|t|x|y|Hello <B>World</B>", "Hello <B>World</B>"},
        {"a separator in the body stays", "|t|a|b|x|y", "x|y"},
        {"no separator: the whole text", "Hello <B>World</B>", "Hello <B>World</B>"},
        {"empty body", "|t|x|y|", ""},
        {"field 0 is ignored", "junk|t|x|y|body", "body"},
        // Fewer fields: each missing separator leaves the rest as it is.
        {"one field after the token", "|t|x", "x"},
        {"token only", "|t", "t"},
        {"empty text", "", ""},
        {"a real stored token", "|" + stored + "|||Notice", "Notice"},
        {"CR LF and high bytes kept", "|t|||line\r\n\xe9\xff", "line\r\n\xe9\xff"},
        {"zero bytes kept", std::string("|t|||a\0|b", 9), std::string("a\0|b", 4)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInformFile(c.content).body, c.body) << c.name;
}

// The two fields between token and body have no influence on the token. Text without a valid
// stored token still yields something, so callers cannot take a non-empty token as proof of a good
// file.
TEST(InformFile, TokenIsField1Unscrambled) {
    const std::string stored = ScrambleTokenWith("0123456789abcdef", "some filler");
    EXPECT_EQ(ParseInformFile("|" + stored + "|x|y|body").token, "0123456789abcdef");
    // Damaged or missing stored tokens never give a usable token.
    for (const std::string content :
         {"Hello", "|t|x|y|body", "||x|y|body", "", ("|" + stored.substr(1) + "|||b").c_str()})
        EXPECT_TRUE(IsRandomFallback(ParseInformFile(content).token)) << content;
}

// Two layers are undone here in a fixed order: first the scramble over the whole file, then the
// one of the token field. Splitting first would look for separators among scrambled bytes. The key
// travels in the text behind the marker, so ParseInformFile needs no key from its caller.
TEST(InformFile, ScrambledFileIsRestoredFirst) {
    const std::string stored = ScrambleTokenWith("secret", "xyz");
    const std::string plain = "|" + stored + "|a|b|Hello|World";
    // Key 0 puts a zero byte right after the marker, so the content must be handled by its size
    // and not as zero-ended text.
    for (unsigned char key : {static_cast<unsigned char>(33), static_cast<unsigned char>('K'),
                              static_cast<unsigned char>(122), static_cast<unsigned char>(0)}) {
        const InformFile parsed = ParseInformFile(ScrambleWithKey(plain, key));
        EXPECT_EQ(parsed.token, "secret") << int{key};
        EXPECT_EQ(parsed.body, "Hello|World") << int{key};
    }
    // The marker alone restores to nothing.
    EXPECT_EQ(ParseInformFile(kScrambleMarker).body, "");
}

// The two fields between the stored token and the body are written empty, which gives the three
// separators in a row. Scrambling is a layer over this same plain text, so restoring it must give
// the plain form byte for byte.
TEST(InformFile, ComposedFileHasTheFixedLayout) {
    const std::string fill = Fill(3, 1);
    const std::string plain = ComposeInformFile("abc", "Body|x", false, fill);
    EXPECT_EQ(plain, "|" + ScrambleTokenWith("abc", fill) + "|||Body|x");

    const std::string scrambled = ComposeInformFile("abc", "Body|x", true, fill);
    // Stops the test here if there is no byte after the marker, since the key is read from that
    // position below.
    ASSERT_GT(scrambled.size(), kScrambleMarker.size());
    EXPECT_EQ(scrambled.substr(0, kScrambleMarker.size()), kScrambleMarker);
    const auto key = static_cast<unsigned char>(scrambled[kScrambleMarker.size()]);
    EXPECT_GE(key, kScrambleKeyLow);
    EXPECT_LE(key, kScrambleKeyHigh);
    EXPECT_EQ(ScrambleText(scrambled, false), plain);
    // Same inputs, same bytes.
    EXPECT_EQ(ComposeInformFile("abc", "Body|x", true, fill), scrambled);
    // A short fill is taken as zeros and still reads back.
    EXPECT_EQ(ParseInformFile(ComposeInformFile("abc", "b", true, "")).token, "abc");
}

// The body may hold separators because it comes last, and the token may because it is stored
// scrambled. A body that begins like scrambled text does no harm in a plain file: the file itself
// starts with a separator, and the marker counts only at the very start.
TEST(InformFile, ComposeParseRoundTrips) {
    std::string allBytes;
    // The counter is an int because an unsigned char would wrap to 0 after 255 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b)
        allBytes += static_cast<char>(b);
    const struct {
        const char* name;
        std::string token;
        std::string body;
    } cases[] = {
        {"plain notice", "0123456789abcdef", "A new version is out.<P>Get it now."},
        {"separators in the body", "tok", "|a||b|"},
        {"empty body", "tok", ""},
        {"empty token", "", "body"},
        {"body that looks scrambled", "tok", "Scrambled=01Kxyz"},
        {"bytes 0x80 to 0xFF", "\x80\xff", "\x80\x9f\xa0\xe9\xfe\xff"},
        {"every byte in token and body", allBytes, allBytes},
        {"a long token", std::string(300, 'k'), "b"},
    };
    for (const auto& c : cases)
        for (bool scrambled : {false, true})
            for (unsigned char seed : {0, 1, 200}) {
                // The filler size follows the length of each token, so the empty, the 256-byte and
                // the 300-byte token all get a full fill. Filler must not leak into the token read
                // back, whatever the seed.
                const InformFile parsed = ParseInformFile(
                    ComposeInformFile(c.token, c.body, scrambled, Fill(c.token.size(), seed)));
                EXPECT_EQ(parsed.token, c.token) << c.name << " scrambled " << scrambled;
                EXPECT_EQ(parsed.body, c.body) << c.name << " scrambled " << scrambled;
            }
}

} // namespace
