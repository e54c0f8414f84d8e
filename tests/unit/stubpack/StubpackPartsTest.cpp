// The parts of stubpack whose rules are easier to show one by one than end to end.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "DosStamp.h"
#include "Finalize.h"
#include "LanguageSource.h"
#include "PackageWriter.h"
#include "RecordCompressor.h"
#include "ZlibEncoder.h"
#include "package/ByteSource.h"
#include "package/RecordStream.h"

// Checks the building blocks of the package writer one at a time: time stamps, size tables,
// language sources, stub headers and compressed records. Most tests compare with values worked out
// by hand. The record tests go further and read the written bytes back with RecordStream or zlib.
// Those that need input files make them with TemporaryFile and remove them at their end.
TEST(DosStamp, RoundTripsAndClampsToWhatDosCanHold) {
    // 30 June 2009, 22:59:28
    const uint32_t stamp = (29u << 25) | (6u << 21) | (30u << 16) | (22u << 11) | (59u << 5) | 14u;
    // The fields from the top bit down are years since 1980, month, day, hour, minute and seconds
    // halved. So 29 gives 2009 and 14 gives 28 seconds.
    EXPECT_EQ(DosStampText(stamp), "2009-06-30 22:59:28");
    EXPECT_EQ(DosStampOf(TimeOfDosStamp(stamp)), stamp);
    // Odd seconds go down to the even second before.
    EXPECT_EQ(DosStampOf(TimeOfDosStamp(stamp) + 1), stamp);
    // Month 1 and day 1 with a year field of 0: 1 January 1980 at midnight, the earliest stamp.
    // Time 0 lies in 1970 and is raised to it.
    const uint32_t first1980 = (1u << 21) | (1u << 16);
    EXPECT_EQ(DosStampOf(0), first1980);
    // This time falls in 2191. The year field has seven bits, so the latest year is 1980 + 127 =
    // 2107, and halved seconds end at 58.
    EXPECT_EQ(DosStampText(DosStampOf(static_cast<time_t>(7000000000))), "2107-12-31 23:59:58");
    // A stamp from 2044 on has its top bit set: it is stored as a negative number.
    const uint32_t late = (70u << 25) | (1u << 21) | (2u << 16);
    // Year field 70 stands for 2050; from 64 on the field reaches bit 31, so the stamp must be
    // handled as unsigned on the way through.
    EXPECT_EQ(DosStampOf(TimeOfDosStamp(late)), late);
    // The month has four bits and can therefore hold 13, which is no date. A stamp of 0 has month
    // 0 and day 0 and is refused likewise, and its text is a dash.
    EXPECT_EQ(TimeOfDosStamp((29u << 25) | (13u << 21) | (1u << 16)), -1); // month 13
    EXPECT_EQ(TimeOfDosStamp(0), -1);
    EXPECT_EQ(DosStampText(0), "-");
}

TEST(RequiredSizes, RoundPerFileAndStopAtTheLargestStorableValue) {
    TPackageTrailer trailer{};
    FillRequiredSizes({{"a", "a", 1, 0}, {"b", "b", 513, 0}, {"c", "c", 0, 0}}, trailer);
    // The first slot is the plain sum, 1 + 513 = 514. From the second on each file is rounded up
    // by itself to units of 512, 1024 and so on up to 65536: with 512 the sizes become 512 and
    // 1024. The empty file adds nothing in any slot.
    const uint32_t expected[] = {514,           512 + 1024,    1024 + 1024,
                                 2048 + 2048,   4096 + 4096,   8192 + 8192,
                                 16384 + 16384, 32768 + 32768, 65536 + 65536};
    // The unary plus hands over a copy of the value, so no reference is bound to the trailer's
    // field.
    for (int i = 0; i < kRequiredSizeCount; ++i)
        EXPECT_EQ(+trailer.requiredSizes[i], expected[i]) << i;
    // Two files of 3 GiB make 6442450944 bytes, more than 32 bits hold. The sum must stop at the
    // largest value in each slot and not wrap round to a small one.
    FillRequiredSizes({{"big", "big", 3ull << 30, 0}, {"big2", "big2", 3ull << 30, 0}}, trailer);
    for (int i = 0; i < kRequiredSizeCount; ++i)
        EXPECT_EQ(+trailer.requiredSizes[i], 0xFFFFFFFFu) << i;
}

TEST(LanguageSource, EntriesDirectivesAndBlock) {
    LanguageSection english;
    // Without directives the section takes its name from the file name, less folder and extension,
    // and code page 1252.
    ASSERT_FALSE(ParseLanguageSource("dir/English.lang",
                                     "# c\n; c\n\n s10 =Download \r\nFontSize=8\n", english));
    EXPECT_EQ(english.name, "English");
    EXPECT_EQ(english.codePage, 1252);
    // Blanks around the name go, but the one behind Download belongs to the value and stays; just
    // the line end is cut off.
    EXPECT_EQ(english.entries, (std::vector<std::string>{"s10=Download ", "FontSize=8"}));
    LanguageSection greek;
    ASSERT_FALSE(
        ParseLanguageSource("g.lang", "!Language=Greek\nCharset=161\ns0=\xCE\xB1\n", greek));
    // Charset=161 selects the Greek code page and is also kept as an entry, which is why the
    // converted text is entry 1.
    EXPECT_EQ(greek.codePage, 1253);
    EXPECT_EQ(greek.entries[1], "s0=\xE1"); // alpha in code page 1253
    // Name and entries each end in \x01, and a single \x02 both closes one section and opens the
    // next. The literal is cut into pieces because a hex escape swallows hex digits that follow
    // it: "\x01F" would be one character.
    EXPECT_EQ(ComposeLanguageBlock({english, greek}), "\x02\x01"
                                                      "English\x01s10=Download \x01"
                                                      "FontSize=8\x01\x02"
                                                      "\x01Greek\x01"
                                                      "Charset=161\x01s0=\xE1\x01\x02");
    EXPECT_EQ(ComposeLanguageBlock({}), "");
}

TEST(LanguageSource, BadLinesNameFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"s0=a\nno equals sign\n", "x.lang:2: expected NAME=VALUE"},
        {"=value\n", "x.lang:1: the entry has no name"},
        {"two words=x\n", "x.lang:1: a name cannot hold blanks"},
        {"!Encoding=latin9\n", "x.lang:1: !Encoding is UTF-8 or ANSI"},
        {"!CodePage=77777\n", "x.lang:1: unknown code page"},
        {"!Language=\n", "x.lang:1: !Language needs a name"},
    };
    for (const Case& c : cases) {
        LanguageSection section;
        const Outcome error = ParseLanguageSource("x.lang", c.text, section);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->status, kExitUsage);
        // The text may stand anywhere in the message, so words before it do not matter here.
        EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
    }
}

TEST(Stub, HeadersMustSitWhereThePointerFits) {
    std::string stub(1024, '\0');
    stub[0] = 'M';
    stub[1] = 'Z';
    // The offset of the PE header is stored low byte first: 0x00 at 0x3C and 0x01 at 0x3D make
    // 256.
    stub[0x3C] = 0; // e_lfanew 256
    stub[0x3D] = 1;
    // Copied with an explicit length, because the signature contains NUL bytes.
    std::memcpy(stub.data() + 256, "PE\0\0", 4);
    EXPECT_FALSE(CheckStub("s.exe", stub));
    std::string moved = stub;
    // The offset now says 128, while the signature is still at 256, so there is no PE header where
    // the stub points.
    moved[0x3C] = static_cast<char>(0x80);
    moved[0x3D] = 0;
    EXPECT_TRUE(CheckStub("s.exe", moved));
    std::string used = stub;
    // Byte 252 is the first of the four directly before the PE header. They have to be zero for
    // the stub to be accepted.
    used[252] = 1;
    EXPECT_TRUE(CheckStub("s.exe", used));
    EXPECT_TRUE(CheckStub("s.exe", "MZ"));
    EXPECT_TRUE(CheckStub("s.exe", std::string(1024, 'x')));
}

namespace {

// Writes a file of `size` bytes, each its offset's low byte plus `seed`.
std::string TemporaryFile(const std::string& name, size_t size, int seed) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("stubpack-unit-" + std::to_string(::getpid()) + "-" + name))
                                 .string();
    std::string bytes(size, '\0');
    // The product is taken before the division and the low eight bits are kept: offset 5 with seed
    // 1 gives 35 / 3 = 11, plus 1 makes 12. Tests that check a byte of a record repeat this
    // formula.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 / 3 + seed);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

} // namespace

TEST(RecordCompressor, RecordsComeInTaskOrderWithinTheBudget) {
    const std::string a = TemporaryFile("a", 300000, 1);
    const std::string b = TemporaryFile("b", 5000, 2);
    std::vector<RecordTask> tasks;
    // Each third task reads the large file and the others the small one, so workers can finish out
    // of order. Task i starts at offset i, and the small file's tasks end exactly at its end,
    // since i + (5000 - i) = 5000.
    for (int i = 0; i < 40; ++i) {
        const std::string& path = i % 3 ? b : a;
        const uint64_t length = i % 3 ? 5000 - i : 300000 - i * 1000;
        tasks.push_back(
            {path, "|f" + std::to_string(i) + "|" + std::to_string(i) + "|", uint64_t(i), length});
    }
    // A budget smaller than one piece: the writer's piece is still always taken.
    for (uint64_t budget : {uint64_t{1}, uint64_t{1} << 30}) {
        // The second budget, 1 GiB, is far above the roughly 4 MB of all tasks together, so it
        // never holds the workers back.
        RecordCompressor compressor(tasks, {.level = 6, .jobs = 3, .memoryBudget = budget});
        std::string records;
        for (size_t i = 0; i < tasks.size(); ++i) {
            MadeRecord record;
            ASSERT_FALSE(compressor.Next(record));
            EXPECT_EQ(record.bodyLength, tasks[i].length);
            records += record.bytes;
        }
        // The records are joined without anything between them and read as one stream, which works
        // only if each carries its own length correctly.
        MemorySource source(records);
        RecordStream stream(source, 0, static_cast<int64_t>(records.size()), 0);
        for (size_t i = 0; i < tasks.size(); ++i) {
            ASSERT_EQ(stream.Next(), RecordStep::Record) << stream.Fault();
            EXPECT_EQ(stream.Current().header.name, "f" + std::to_string(i));
            std::string body;
            std::string_view piece;
            // A body may arrive in several pieces, so each is appended before the next call reuses
            // the view.
            while (stream.ReadBody(piece) == BodyStep::Piece)
                body += piece;
            EXPECT_EQ(body.size(), tasks[i].length);
            // The body starts at offset i of its file, so its first byte tells both file and
            // place. Task 4 reads the small file: 28 / 3 = 9, plus seed 2, gives 11.
            EXPECT_EQ(static_cast<unsigned char>(body[0]),
                      static_cast<unsigned char>(i * 7 / 3 + (i % 3 ? 2 : 1)));
        }
        // End, and not a fault, shows that no bytes are left over behind the last record.
        EXPECT_EQ(stream.Next(), RecordStep::End);
    }
    std::filesystem::remove(a);
    std::filesystem::remove(b);
}

TEST(RecordCompressor, SmallPiecesHaveTheirOwnLevel) {
    std::string words;
    for (uint32_t seed = 5; words.size() < 3 * kSmallPiece;) {
        seed = seed * 1103515245u + 12345u;
        words += std::to_string(seed % 977) + (seed & 0x100 ? " setup " : " file\n");
    }
    const std::string path = TemporaryFile("words", 0, 0);
    std::ofstream(path, std::ios::binary) << words;
    // Just above and just below the size that makes a piece small.
    const std::vector<RecordTask> tasks = {{path, "|large|0|", 0, kSmallPiece},
                                           {path, "|small|0|", kSmallPiece, kSmallPiece - 1}};
    RecordCompressor compressor(tasks, {.level = 12, .smallPieceLevel = 1, .jobs = 2});
    for (const auto& [task, level] : {std::pair{tasks[0], 12}, std::pair{tasks[1], 1}}) {
        MadeRecord record;
        ASSERT_FALSE(compressor.Next(record));
        const std::string content = task.header + '\0' + words.substr(task.offset, task.length);
        ZlibEncoder wanted(level), other(level == 1 ? 12 : 1);
        EXPECT_EQ(record.bytes, MakeRecord(content, task.length, wanted).bytes) << task.header;
        EXPECT_NE(record.bytes, MakeRecord(content, task.length, other).bytes) << task.header;
    }
    std::filesystem::remove(path);
}

TEST(RecordCompressor, AFileThatShrankIsAnError) {
    const std::string a = TemporaryFile("short", 1000, 0);
    // The second task begins where the 1000-byte file ends, which looks the same as a file cut
    // short after the tasks were planned.
    std::vector<RecordTask> tasks = {{a, "|a|0|", 0, 1000}, {a, "|a|0|", 1000, 1000}};
    RecordCompressor compressor(tasks, {.level = 6, .jobs = 2, .memoryBudget = 1 << 20});
    MadeRecord record;
    // The good record before the bad one is still delivered; the error comes out at its own place
    // in the order.
    EXPECT_FALSE(compressor.Next(record));
    const Outcome error = compressor.Next(record);
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("became shorter"), std::string::npos) << error->message;
    std::filesystem::remove(a);
}

namespace {

// What zlib inflates from `stream`, or "(fails)".
std::string Inflated(std::string_view stream, size_t size) {
    uLongf got = size;
    std::string back(size + 1, '\0');
    if (uncompress(reinterpret_cast<Bytef*>(back.data()), &got,
                   reinterpret_cast<const Bytef*>(stream.data()),
                   static_cast<uLong>(stream.size())) != Z_OK)
        return "(fails)";
    back.resize(got);
    return back;
}

std::string Noise(size_t size, uint32_t seed) {
    std::string noise(size, '\0');
    for (char& c : noise)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    return noise;
}

} // namespace

TEST(MakeRecord, IsAZlibStreamStoredInBlocksWhenNothingShrinks) {
    const std::string noise = Noise(4096, 3);
    const std::string text(4096, 'a');
    for (int level : {0, 1, 9, ZlibEncoder::MaxLevel()}) {
        ZlibEncoder encoder(level);
        ASSERT_TRUE(encoder.Ready());
        for (const std::string* content : {&noise, &text}) {
            const MadeRecord record = MakeRecord(*content, content->size(), encoder);
            int32_t length;
            std::memcpy(&length, record.bytes.data(), 4);
            ASSERT_EQ(static_cast<size_t>(length) + 4, record.bytes.size()) << level;
            // The kernel inflates either with zlib and checks its Adler-32.
            EXPECT_EQ(Inflated(std::string_view(record.bytes).substr(4), content->size()),
                      *content);
            const bool shrinks = content == &text && level > 0;
            EXPECT_EQ(record.compressed, shrinks) << level;
            if (!shrinks) {
                EXPECT_EQ(static_cast<size_t>(length), ZlibEncoder::StoredStreamSize(4096));
                // The bytes as they are, after the header and the block's frame.
                EXPECT_EQ(record.bytes.substr(4 + 2 + 5, 4096), *content);
            }
        }
    }
}

TEST(ZlibEncoder, StoredBlocksHoldUpTo65535BytesEach) {
    ZlibEncoder encoder(0);
    ASSERT_TRUE(encoder.Ready());
    for (size_t size : {size_t{0}, size_t{1}, size_t{65534}, size_t{65535}, size_t{65536},
                        size_t{3 * 65535 + 1}}) {
        const std::string input = Noise(size, static_cast<uint32_t>(size));
        std::string stream = "kept";
        const size_t made = encoder.Store(input, stream);
        EXPECT_EQ(made, ZlibEncoder::StoredStreamSize(size)) << size;
        ASSERT_EQ(stream.size(), 4 + made) << size;
        EXPECT_EQ(stream.substr(0, 4), "kept");
        const std::string_view own = std::string_view(stream).substr(4);
        EXPECT_EQ(Inflated(own, size), input) << size;
        // A changed byte of the stored bytes is found by the stream's own check.
        if (size > 0) {
            std::string changed(own);
            changed[2 + 5 + size / 2] ^= 0x01;
            EXPECT_EQ(Inflated(changed, size), "(fails)") << size;
        }
    }
}

TEST(Finalize, VolumeNumberStandsForEachPercentTwo) {
    const struct {
        const char* command;
        int volume;
        const char* expected;
    } cases[] = {
        {"if [ %2 -le 1 ]; then sign \"%1\"; fi", 1, "if [ 1 -le 1 ]; then sign \"%1\"; fi"},
        {"if %2 LEQ 1 signtool sign \"%1\"", 12, "if 12 LEQ 1 signtool sign \"%1\""},
        {"%2%2", 0, "00"},
        {"%12", 3, "%12"}, // the path, then a 2
        {"%%2", 5, "%5"},  // a percent sign, then the number
        {"no number %", 2, "no number %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithVolumeNumber(c.command, c.volume), c.expected) << c.command;
}
