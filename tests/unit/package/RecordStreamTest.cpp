// Walking file records: framing, header blocks, headers, bodies in pieces, damage.
#include <gtest/gtest.h>

#include <vector>

#include "PackageBytes.h"
#include "package/RecordStream.h"

using namespace testbytes;

namespace {

// The defaulted comparison covers every field, so one EXPECT_EQ on a vector of these checks names,
// stamps, bodies, order and count together.
struct WalkedFile {
    std::string name;
    std::string engineName;
    uint32_t stamp;
    std::string body;
    bool operator==(const WalkedFile&) const = default;
};

// What one walk left behind. Files gathered before any damage are kept, so a test can look at both
// the fault and what came before it.
struct Walk {
    std::vector<WalkedFile> files;
    bool damaged = false;
    std::string fault;
    size_t largestPiece = 0;
    // The stream's running count. It starts from recordsBefore and includes header blocks, so it
    // can be larger than the number of files.
    int64_t recordsRead = 0;
    int64_t firstRecordOffset = 0;
};

// Drives a stream as a caller would: Next finds a record, then ReadBody is called until it stops
// giving pieces. The walk ends at End or at the first damage, whether Next or ReadBody reports it,
// and the fault and counters are taken from the stream's final state. recordsBefore stands for
// records already counted in earlier volumes.
Walk WalkRecords(const std::string& bytes, uint32_t headerBlocks, int64_t recordsBefore = 0) {
    MemorySource source(bytes);
    RecordStream stream(source, 0, static_cast<int64_t>(bytes.size()), headerBlocks, recordsBefore);
    Walk walk;
    for (;;) {
        const RecordStep step = stream.Next();
        if (step == RecordStep::End) break;
        if (step == RecordStep::Damaged) {
            walk.damaged = true;
            break;
        }
        WalkedFile file{stream.Current().header.name,
                        stream.Current().header.engineName,
                        stream.Current().header.stamp,
                        {}};
        std::string_view piece;
        BodyStep body;
        while ((body = stream.ReadBody(piece)) == BodyStep::Piece) {
            // The view owns no bytes and the next ReadBody call sets it anew, so its content is
            // copied at once.
            file.body += piece;
            walk.largestPiece = std::max(walk.largestPiece, piece.size());
        }
        // The file is stored before the result is tested, so a body that breaks off still appears
        // with the bytes that arrived.
        walk.files.push_back(file);
        if (body == BodyStep::Damaged) {
            walk.damaged = true;
            break;
        }
    }
    walk.fault = stream.Fault();
    walk.recordsRead = stream.RecordsRead();
    walk.firstRecordOffset = stream.FirstRecordOffset();
    return walk;
}

std::string Big(size_t size) {
    std::string text;
    text.reserve(size);
    for (size_t i = 0; text.size() < size; ++i)
        text += "line " + std::to_string(i * i % 9973) + "\n";
    // The loop stops only after a whole line, so the text can run over; the last line is cut here.
    text.resize(size);
    return text;
}

} // namespace

TEST(RecordStream, FramingHeadersAndBodies) {
    const std::string headerBlocks = Block("language") + Block("|a|b|c|d|e|");
    // A star in the name field gives engineName that whole field and name the part before the
    // star, while a star in the stamp gives engineName the entire header and a stamp of 0.
    // Negative stamps wrap, so -12 is expected as 4294967284. Bodies with zero bytes need an
    // explicit length, or the literal would end at the first one.
    struct Case {
        const char* name;
        std::string records;
        std::vector<WalkedFile> expected;
    } cases[] = {
        {"compressed and stored",
         Record(FileContent("|Engine.exe*|987654|", "MZ engine"), true) +
             Record(FileContent("|00001#Readme.txt|-12|", "read me"), false),
         {{"Engine.exe", "Engine.exe*", 987654, "MZ engine"},
          {"00001#Readme.txt", "", static_cast<uint32_t>(-12), "read me"}}},
        {"engine with extra text",
         Record(FileContent("|Engine.exe*/S /D=x|1|", "e"), false),
         {{"Engine.exe", "Engine.exe*/S /D=x", 1, "e"}}},
        {"a star in the stamp only marks the whole header",
         Record(FileContent("|a.txt|12*|", "x"), false),
         {{"a.txt", "|a.txt|12*|", 0, "x"}}},
        {"stamp that is not a number",
         Record(FileContent("|a.txt|noon|", ""), true),
         {{"a.txt", "", 0, ""}}},
        {"empty stored record and headerless records are passed over",
         Record("", false) + Record("no zero byte at all", true) +
             Record(FileContent("", "body without name"), false) +
             Record(FileContent("|b.bin|5|", std::string("\0\1\2", 3)), true),
         {{"b.bin", "", 5, std::string("\0\1\2", 3)}}},
        {"same name twice gives two records",
         Record(FileContent("|A.bin|1|", "first"), true) +
             Record(FileContent("|A.bin|2|", "second"), true),
         {{"A.bin", "", 1, "first"}, {"A.bin", "", 2, "second"}}},
        {"bytes after the end of a zlib stream are ignored",
         [] {
             std::string packed = Compressed(FileContent("|t.txt|3|", "tail")) + "GARBAGE";
             std::string bytes;
             // The length counts the seven extra bytes too, so they lie inside this record and are
             // not taken for the length field of a following one.
             AppendU32(bytes, static_cast<uint32_t>(packed.size()));
             return bytes + packed;
         }(),
         {{"t.txt", "", 3, "tail"}}},
        {"no records", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Walk walk = WalkRecords(headerBlocks + c.records, 2);
        EXPECT_FALSE(walk.damaged) << walk.fault;
        EXPECT_EQ(walk.files, c.expected);
        // This holds for the case without records as well: the offset is where the first file
        // record would begin.
        EXPECT_EQ(walk.firstRecordOffset, static_cast<int64_t>(headerBlocks.size()));
    }
}

// The header block count is for the whole package, so a volume skips only headerBlocks minus
// recordsBefore, and none if that is below zero. With 3 and 0 it skips three and reads one file,
// ending at record 4; with 2 and 5 it skips none, and two files take the count to 7.
TEST(RecordStream, HeaderBlockCountRunsOverVolumes) {
    const std::string file = Record(FileContent("|f.txt|1|", "data"), false);
    const std::string threeBlocks = Block("l") + Block("c") + Block("w");
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t headerBlocks;
        int64_t recordsBefore;
        size_t expectedFiles;
        int64_t expectedRecords;
    } cases[] = {
        {"first volume, three blocks", threeBlocks + file, 3, 0, 1, 4},
        // A header block whose content looks like a file record is still skipped.
        {"header block looking like a file", Record(FileContent("|x|1|", "x"), false) + file, 1, 0,
         1, 2},
        {"continuation volume has no header blocks", file + file, 2, 5, 2, 7},
        {"volume right after the header blocks", file, 2, 2, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Walk walk = WalkRecords(c.bytes, c.headerBlocks, c.recordsBefore);
        EXPECT_FALSE(walk.damaged) << walk.fault;
        EXPECT_EQ(walk.files.size(), c.expectedFiles);
        EXPECT_EQ(walk.recordsRead, c.expectedRecords);
    }
}

TEST(RecordStream, LargeBodiesComeInBoundedPieces) {
    const std::string text = Big(3 * 1024 * 1024 + 17);
    // Compressed and stored bodies must both keep to the piece limit.
    for (bool compress : {true, false}) {
        SCOPED_TRACE(compress);
        const std::string bytes = Block("l") + Block("c") +
                                  Record(FileContent("|big.txt|7|", text), compress) +
                                  Record(FileContent("|after.txt|7|", "after"), compress);
        const Walk walk = WalkRecords(bytes, 2);
        ASSERT_FALSE(walk.damaged) << walk.fault;
        ASSERT_EQ(walk.files.size(), 2u);
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing two strings of three
        // megabytes.
        EXPECT_TRUE(walk.files[0].body == text);
        // The small record is found only if the large one was consumed to its exact end.
        EXPECT_EQ(walk.files[1].body, "after");
        EXPECT_LE(walk.largestPiece, RecordStream::kPieceSize);
    }
}

// Calls Next without any ReadBody, so Next itself has to get past the unread body and report
// damage found there.
TEST(RecordStream, UnreadBodiesAreReadThroughAndChecked) {
    const std::string good = Record(FileContent("|a.txt|1|", Big(200000)), true);
    std::string damaged = Record(FileContent("|b.txt|1|", Big(200000)), true);
    // One changed bit in the checksum leaves the compressed data intact, so b.txt still opens
    // normally and the fault shows only once its end is reached.
    damaged[damaged.size() - 2] ^= 0x40; // the Adler-32 at its end
    const std::string bytes = Block("l") + Block("c") + good + damaged;
    MemorySource source(bytes);
    RecordStream stream(source, 0, static_cast<int64_t>(bytes.size()), 2);
    ASSERT_EQ(stream.Next(), RecordStep::Record);
    ASSERT_EQ(stream.Next(), RecordStep::Record); // a.txt was inflated to its end
    EXPECT_EQ(stream.Current().header.name, "b.txt");
    EXPECT_EQ(stream.Next(), RecordStep::Damaged); // b.txt's check fails at its end
    // Records are numbered from 1 with header blocks included: two blocks, a.txt as 3, b.txt as 4.
    EXPECT_NE(stream.Fault().find("record 4"), std::string::npos) << stream.Fault();
    EXPECT_EQ(stream.Next(), RecordStep::Damaged); // and stays so
}

TEST(RecordStream, DamagedRecordsAreResults) {
    const std::string blocks = Block("l") + Block("c");
    const std::string content = FileContent("|a.txt|1|", Big(100000));
    const std::string packed = Compressed(content);
    // Writes any length in front of the data, true or not. Positive means compressed and negative
    // means stored; the cast keeps the bit pattern, so -1000 becomes 0xFFFFFC18.
    auto withLength = [](int32_t length, const std::string& data) {
        std::string bytes;
        AppendU32(bytes, static_cast<uint32_t>(length));
        return bytes + data;
    };
    std::string flipped = packed;
    flipped[packed.size() / 2] ^= 0x55;
    std::string badHeader = packed;
    // The low four bits of the first byte name the method, and zlib accepts only 8, deflate; here
    // they are 9.
    badHeader[0] = 0x79; // not a zlib header
    // A stream that names a preset dictionary.
    std::string dictionary = packed;
    // Bit 0x20 announces a dictionary, and the low five bits must make both header bytes, read as
    // one big-endian number, divisible by 31. For 0x78 0x20 that is 30752 = 31 * 992, so nothing
    // is added. Without a valid header check, inflate would reject the header before it came to
    // the dictionary.
    dictionary[1] = static_cast<char>(0x20 | ((31 - (0x78 * 256 + 0x20) % 31) % 31));
    // The dictionary's four-byte id belongs right after the two header bytes. The count is given
    // because the literal starts with zero bytes.
    dictionary.insert(2, "\0\0\0\1", 4);
    // In the first case the length matches the shortened data, so the framing is right and only
    // the zlib stream runs out. The "runs past" cases fail on the framing alone: one byte too
    // many, 1000 claimed with five present, or two bytes of a four-byte length. INT32_MIN has no
    // positive counterpart in 32 bits, so its size cannot be had by negating it as an int32_t.
    struct Case {
        const char* name;
        std::string records;
        const char* fault;
    } cases[] = {
        {"zlib stream cut short",
         withLength(static_cast<int32_t>(packed.size() / 2), packed.substr(0, packed.size() / 2)),
         "ends before"},
        {"zlib data changed", withLength(static_cast<int32_t>(flipped.size()), flipped), "inflate"},
        {"no zlib header", withLength(static_cast<int32_t>(badHeader.size()), badHeader),
         "inflate"},
        {"preset dictionary", withLength(static_cast<int32_t>(dictionary.size()), dictionary),
         "dictionary"},
        {"compressed length past the end",
         withLength(static_cast<int32_t>(packed.size() + 1), packed), "runs past"},
        {"stored length past the end", withLength(-1000, "short"), "runs past"},
        {"most negative length", withLength(INT32_MIN, "x"), "runs past"},
        {"length field cut", std::string("\x05\0", 2), "runs past"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Walk walk = WalkRecords(blocks + c.records, 2);
        EXPECT_TRUE(walk.damaged);
        EXPECT_NE(walk.fault.find(c.fault), std::string::npos) << walk.fault;
    }
    // A header block is never read, but its length must still fit.
    const Walk walk = WalkRecords(Block("l") + std::string("\xFF\xFF\0\0x", 5), 2);
    // The length asks for far more than the single byte after it. Header blocks count as records,
    // which makes this one record 2.
    EXPECT_TRUE(walk.damaged);
    EXPECT_NE(walk.fault.find("record 2"), std::string::npos) << walk.fault;
}

TEST(RecordStream, ShortReadsAreDamage) {
    // The file shrinks under the reader: its reads stop before the record's end.
    class ShrinkingSource final : public ByteSource {
      public:
        explicit ShrinkingSource(const std::string& bytes) : bytes_(bytes), memory_(bytes_) {}
        // Still reports the full size, so the record passes the length check and the shortage
        // appears only while reading.
        int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
        size_t ReadAt(int64_t offset, void* buffer, size_t count) override {
            // Only the start of a read is tested: one that begins below 200000 is served in full
            // even if it crosses that mark, and later ones get nothing.
            if (offset >= 200000) return 0;
            return memory_.ReadAt(offset, buffer, count);
        }

      private:
        // Must stay declared before memory_, which is constructed from it; members are initialised
        // in declaration order.
        std::string bytes_;
        MemorySource memory_;
    };
    // Noise hardly compresses, so the compressed record also reaches well beyond offset 200000.
    // Repetitive text could shrink to fit below it, and no read would fail.
    std::string noise(400000, '\0');
    uint32_t seed = 1;
    // A fixed seed gives the same bytes on every run. Unsigned overflow wraps by definition, and
    // the shift takes the higher bits because the low bits of such a generator repeat quickly.
    for (char& c : noise)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    for (bool compress : {true, false}) {
        const std::string bytes =
            Block("l") + Block("c") + Record(FileContent("|a.bin|1|", noise), compress);
        ShrinkingSource source(bytes);
        RecordStream stream(source, 0, static_cast<int64_t>(bytes.size()), 2);
        ASSERT_EQ(stream.Next(), RecordStep::Record);
        std::string_view piece;
        BodyStep step;
        // Pieces from before the cut still arrive; only the result that ends the loop matters.
        while ((step = stream.ReadBody(piece)) == BodyStep::Piece) {
        }
        EXPECT_EQ(step, BodyStep::Damaged);
        EXPECT_NE(stream.Fault().find("shorter than its length"), std::string::npos)
            << stream.Fault();
    }
}

TEST(RecordStream, OverlongHeaderIsNoHeader) {
    // 200 KiB before the first byte 0: the stream does not hold it as a name.
    const std::string bytes = Block("l") + Block("c") +
                              Record(FileContent(std::string(200000, 'n'), "body"), true) +
                              Record(FileContent("|next.txt|1|", "next"), true);
    const Walk walk = WalkRecords(bytes, 2);
    // Having no usable header is not damage: the record is passed over and the walk goes on to the
    // next one.
    EXPECT_FALSE(walk.damaged) << walk.fault;
    ASSERT_EQ(walk.files.size(), 1u);
    EXPECT_EQ(walk.files[0].name, "next.txt");
}

TEST(RecordStream, HookRunsAfterEveryPiece) {
    const std::string bytes =
        Block("l") + Block("c") + Record(FileContent("|a.bin|1|", Big(300000)), false);
    MemorySource source(bytes);
    RecordStream stream(source, 0, static_cast<int64_t>(bytes.size()), 2);
    int calls = 0;
    // The hook gets its state through the pointer, so the counter must stay alive while pieces are
    // read. It is set before the first Next so that no piece goes uncounted.
    stream.SetPieceHook([](void* counter) { ++*static_cast<int*>(counter); }, &calls);
    ASSERT_EQ(stream.Next(), RecordStep::Record);
    std::string_view piece;
    while (stream.ReadBody(piece) == BodyStep::Piece) {
    }
    // Four full pieces hold 262144 bytes; the remaining 37856 and the header fit in a fifth.
    EXPECT_EQ(calls, 5); // 300000 + header bytes in 64 KiB pieces
}
