// The pieces of a web pair: stubpack's SHA-256, the web blocks it writes, and how the
// descriptor reads the pin from them and from the five-field blocks of other builders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Sha256.h"
#include "WebPair.h"
#include "package/ByteSource.h"
#include "package/FileInfo.h"
#include "package/Token.h"
#include "package/Trailer.h"

namespace {

// Hashes one whole string and gives the digest in lower-case hex, the spelling of the expected
// values below.
std::string Sha256HexOf(const std::string& bytes) {
    Sha256 sha;
    sha.Update(bytes.data(), bytes.size());
    return Sha256Hex(sha.Finish());
}

// Puts a four-byte length before the content, copied in the machine's own byte order. An empty
// content is still a block, made of four zero bytes.
std::string Block(const std::string& content) {
    const auto length = static_cast<uint32_t>(content.size());
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &length, 4);
    return bytes + content;
}

// A package of no files whose third header block is `webBlock`, read as the kernel
// reads it.
TGFileInfo DescriptorWithWebBlock(const std::string& webBlock) {
    TPackageTrailer trailer{};
    trailer.formatByte = 1;
    trailer.headerBlockCount = 3;
    // The package begins right behind the four letters of "stub", so this value must change
    // together with that text. The block count above likewise has to match the three blocks joined
    // below.
    trailer.packageStart = 4;
    trailer.magic = kPackageMagic;
    trailer.checksum = 1234;
    trailer.trailerSize = kTrailerSize;
    const std::string bytes = "stub" + Block("") + Block("|http://|.info|.exe|x|0|") +
                              Block(webBlock) + std::string(TrailerBytes(trailer));
    // The bytes and the source end with this function while the descriptor is returned, so what
    // the tests ask of it must have been read during construction.
    MemorySource source(bytes);
    return TGFileInfo(source);
}

// Stands in for random bytes, giving 3, 10, 17 and so on, so the scrambled token is the same on
// each run.
void FixedFill(unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(7 * i + 3);
}

// The SHA-256 of "abc". It serves as an expected hash and also as a well-formed pin for the web
// blocks.
const std::string kDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

} // namespace

TEST(Sha256, StandardVectorsAndPaddingBoundaries) {
    // Padding adds one byte and an eight-byte length. 55 + 9 = 64 just fills a block, while 56
    // needs a second one; 119 and 120 are the same edge one block later, as 119 + 9 = 128.
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", kDigest.c_str()},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopq"
         "rlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        // The length field fits after 55 bytes, not after 56; 64 fill a block exactly.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sha256HexOf(c.input), c.digest) << c.input.size() << " bytes";
}

TEST(Sha256, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
    // A million "a" is the standard's long vector; fed in uneven pieces, some larger
    // than a block and some that leave part of one.
    const std::string million(1000000, 'a');
    const char* expected = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
    EXPECT_EQ(Sha256HexOf(million), expected);
    // A million is 15625 blocks of 64, so the padding gets a block of its own. Steps such as 3 or
    // 65536 do not divide it, and their last piece is shorter.
    for (size_t step : {1, 3, 63, 64, 65, 1000, 65536}) {
        Sha256 sha;
        for (size_t offset = 0; offset < million.size(); offset += step)
            sha.Update(million.data() + offset, std::min(step, million.size() - offset));
        EXPECT_EQ(Sha256Hex(sha.Finish()), expected) << step;
        // Finish starts over: the object hashes the next input from scratch.
        sha.Update("abc", 3);
        EXPECT_EQ(Sha256Hex(sha.Finish()), kDigest) << step;
    }
}

TEST(WebFileSha256, AbsentEmptyOrThePinAsItStands) {
    // The block's first character is its separator, and the pin is the sixth field: in
    // "|u|n|0|t|1|X|" it is X. With "^" in front, a "|" inside a field is ordinary text. The
    // closing separator may be missing, in which case the pin is what remains up to the end of the
    // block. Nothing is checked or changed in it, neither length nor case.
    const struct {
        const char* name;
        std::string webBlock;
        std::string pin;
    } cases[] = {
        {"no web block", "", ""},
        {"five fields of another builder", "|http://h/dl|Setup.exe|0|tok|123|", ""},
        {"five fields, the last cut off", "|http://h/dl|Setup.exe|0|tok|123", ""},
        {"fewer fields", "|http://h/dl|Setup.exe|", ""},
        {"an empty sixth field", "|http://h/dl|Setup.exe|0|tok|123||", ""},
        {"the pin", "|http://h/dl|Setup.exe|0|tok|123|" + kDigest + "|", kDigest},
        {"fields after it", "|u|n|0|t|1|" + kDigest + "|later|", kDigest},
        {"another separator", "^u|x^n^0^t^1^" + kDigest + "^", kDigest},
        // Damaged pins stay pins, which no file matches: never "no pin".
        {"cut off by the block's end", "|u|n|0|t|1|" + kDigest.substr(0, 40),
         kDigest.substr(0, 40)},
        {"not hex", "|u|n|0|t|1|not a digest|", "not a digest"},
        {"upper case", "|u|n|0|t|1|ABC|", "ABC"},
        {"a blank", "|u|n|0|t|1| |", " "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescriptorWithWebBlock(c.webBlock).WebFileSha256(), c.pin) << c.name;
}

TEST(WebPairBlocks, BothCarryTheTokenAndOnlyTheWebInstallerThePin) {
    // The second address contains the usual separator, so the writer has to choose another one for
    // the address to come back whole.
    for (const char* url : {"http://example.com/dl", "https://h/a|b"}) {
        WebPairPlan pair;
        pair.url = url;
        // The plan holds the token in scrambled form, while WebToken below must give the plain
        // one.
        pair.storedToken = ScrambleToken("pair-token", FixedFill);
        // Tied to the address so that both values occur: false in the first round, true in the
        // second.
        pair.alwaysDownload = std::string(url).find('|') != std::string::npos;
        // Both blocks go through the same descriptor code, so the checks below compare what a
        // reader sees and not how the blocks are spelled.
        const TGFileInfo web =
            DescriptorWithWebBlock(WebInstallerWebBlock(pair, "Real Setup.exe", 302373, kDigest));
        const TGFileInfo real = DescriptorWithWebBlock(RealSetupWebBlock(pair, "Real Setup.exe"));
        EXPECT_EQ(web.WebUrl(), url);
        EXPECT_EQ(web.WebFileName(), "Real Setup.exe");
        EXPECT_EQ(web.WebAlwaysDownload(), pair.alwaysDownload) << url;
        EXPECT_EQ(web.WebToken(), "pair-token");
        // The size went in as a number and comes back as text.
        EXPECT_EQ(web.WebFileSize(), "302373");
        EXPECT_EQ(web.WebFileSha256(), kDigest);
        // The two files must recognise each other as a pair through the token, although the rest
        // of their blocks differs.
        EXPECT_TRUE(web.SameWebToken(real)) << url;
        EXPECT_EQ(real.WebFileSha256(), "") << url;
        EXPECT_EQ(real.WebUrl(), "") << "the real file may be served from any address";
        EXPECT_FALSE(real.WebAlwaysDownload());
    }
}

TEST(WebPairBlocks, RealFileNamesThatTheKernelCanFetchAndWrite) {
    for (const char* good : {"Setup.exe", "Real Setup 2.exe", "a-b_c.(x).exe"})
        EXPECT_FALSE(CheckWebFileName(good, "--output")) << good;
    // "#", "?" and "%" have a meaning of their own in a web address, and ":" and "|" are not
    // allowed in Windows file names. An empty name, a tab and letters outside ASCII are refused as
    // well.
    for (const char* bad : {"", "Se|tup.exe", "a#b.exe", "100%.exe", "a?.exe", "a:b.exe",
                            "caf\xC3\xA9.exe", "a\tb"}) {
        const Outcome error = CheckWebFileName(bad, "--output");
        ASSERT_TRUE(error) << bad;
        EXPECT_EQ(error->status, kExitUsage);
        // The second argument is the option to blame, and the message must carry it so that the
        // user knows which value to change.
        EXPECT_NE(error->message.find("--output"), std::string::npos);
    }
}
