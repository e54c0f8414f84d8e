// The trailer, the package end pointer and the descriptor over hand-laid bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "PackageBytes.h"
#include "package/FileInfo.h"
#include "package/Token.h"
#include "package/Trailer.h"

// The trailer is packed: its fields are compared by value (unary +), never bound to a
// reference at a misaligned address.
using namespace testbytes;

namespace {

// The literal is split because a hex escape takes as many hex digits as follow, and the E of
// English would be read as one of them.
const std::string kLanguage = "\x02\x01"
                              "English\x01s0=Setup\x01\x02";
// Bars enclose the fields: the update address, the info file name, the agent's name, the token and
// the run-hidden mark. There is no sixth field, so this block has no update key.
const std::string kConfiguration = "|http://example.com/up|Product.info|Agent.exe|tok|1|";
// The web block's fields are the address, the file name, the always-download mark, the token and
// the file size, which is kept as text.
const std::string kWeb = "|http://example.com/dl|Real.exe|1|web|123456|";

// The blocks have no names or tags. They are told apart by their order alone, each behind its own
// length.
std::string HeaderBlocks(bool withWeb) {
    return Block(kLanguage) + Block(kConfiguration) + (withWeb ? Block(kWeb) : "");
}

// The source ends with this function, so the descriptor returned must already hold everything the
// tests ask it for.
TGFileInfo InfoOf(const std::string& bytes) {
    MemorySource source(bytes);
    return TGFileInfo(source);
}

// Trailer bytes of another size: the first fields as usual, the last four bytes the size.
std::string TrailerOfSize(TPackageTrailer trailer, uint32_t size) {
    // For size 50 this keeps the first 46 bytes and then writes 50. For size 100 the whole trailer
    // stays, filler follows up to byte 96, and then comes 100.
    std::string bytes(TrailerBytes(trailer));
    bytes.resize(size - 4, '\x5A');
    AppendU32(bytes, size);
    return bytes;
}

} // namespace

TEST(Trailer, FoundAtTheEndOfAPlainFile) {
    TPackageTrailer written = BlankTrailer();
    written.fileCount = 20;
    written.flags = kFlagMultiVolume | kFlagAgentLogOn;
    written.requiredSizes[4] = 4096 * 3;
    const std::string bytes = Package("not an executable", HeaderBlocks(false), written, false);
    MemorySource source(bytes);
    TrailerPlace place;
    const TPackageTrailer read = ReadTrailer(source, &place);
    EXPECT_EQ(+read.magic, kPackageMagic);
    // Package overwrites the start with the length of the stub, and "not an executable" has 17
    // characters. As this stub is no executable, the trailer has to be found from the end of the
    // file.
    EXPECT_EQ(+read.packageStart, 17u);
    EXPECT_EQ(+read.fileCount, 20u);
    EXPECT_EQ(+read.flags, written.flags);
    EXPECT_EQ(+read.requiredSizes[4], 4096u * 3);
    EXPECT_EQ(+read.trailerSize, 74u);
    EXPECT_EQ(place.packageEnd, static_cast<int64_t>(bytes.size()));
    // The trailer starts its own 74 bytes before the end of the package.
    EXPECT_EQ(place.trailerStart, static_cast<int64_t>(bytes.size() - 74));
}

TEST(Trailer, EndPointerFindsThePackageBeforeACertificate) {
    const std::string stub = FakeStub();
    // Read as a size, four bytes of 0x33 are over 800 million, far more than this file holds. Only
    // the end pointer in the stub can lead to the package.
    const std::string certificate(3000, '\x33'); // its last four bytes are no trailer size
    struct Case {
        const char* name;
        bool pointerSet;
        bool expectPackage;
    } cases[] = {{"pointer set", true, true}, {"pointer 0", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes =
            Package(stub, HeaderBlocks(false), BlankTrailer(), c.pointerSet) + certificate;
        MemorySource source(bytes);
        EXPECT_TRUE(IsPEFile(source));
        EXPECT_EQ(PackageEndPointer(source) != 0, c.pointerSet);
        // The overload for a source and the one for a buffer must give the same answer for the
        // same bytes.
        EXPECT_EQ(PackageEndPointer(source), PackageEndPointer(std::string_view(bytes)));
        const TGFileInfo info = InfoOf(bytes);
        EXPECT_EQ(info.HasPackageMagic(), c.expectPackage);
        EXPECT_EQ(info.ConfigurationBlock(), c.expectPackage ? kConfiguration : "");
        EXPECT_EQ(info.LanguageBlock(), c.expectPackage ? kLanguage : "");
    }
}

TEST(Trailer, EndPointerIsSixtyFourBitsHighWordFirst) {
    std::string bytes = FakeStub();
    // The high word lies at 248 and the low word at 252, against the usual little-endian order of
    // a 64-bit value. 1 and 0x10 give 0x100000010; swapped words would give 0x1000000001.
    PutU32(bytes, 248, 1);
    PutU32(bytes, 252, 0x10);
    MemorySource source(bytes);
    EXPECT_EQ(PackageEndPointer(source), 0x100000010ull);
    // A buffer too short for the words reads them as 0.
    EXPECT_EQ(PackageEndPointer(std::string_view("MZ")), 0u);
    // An end pointer past the end of the file finds nothing and reads nothing.
    const TPackageTrailer trailer = ReadTrailer(source);
    EXPECT_NE(trailer.magic, kPackageMagic);
}

TEST(Trailer, IsPEFileNeedsBothMarks) {
    std::string pe = FakeStub();
    std::string noMz = pe;
    noMz[0] = 'X';
    std::string noPe = pe;
    // The stub has its PE mark at 256, so this damages the second letter and leaves the MZ at the
    // start alone.
    noPe[257] = 'X';
    for (auto [bytes, expected] : {std::pair{pe, true},
                                   {noMz, false},
                                   {noPe, false},
                                   {std::string("MZ"), false},
                                   {std::string(), false}}) {
        MemorySource source(bytes);
        EXPECT_EQ(IsPEFile(source), expected) << bytes.size();
    }
}

TEST(Trailer, HeaderBlockCountZeroReadsAsTwoAndThreeReadsTheWebBlock) {
    struct Case {
        uint8_t stored;
        bool withWeb;
        // The count that the descriptor reports. A stored 0 is reported as 2, while a 7 is kept as
        // it is and still gives the web block, the third one.
        uint8_t expected;
    } cases[] = {{0, false, 2}, {2, false, 2}, {3, true, 3}, {7, true, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.stored));
        TPackageTrailer trailer = BlankTrailer();
        trailer.headerBlockCount = c.stored;
        const TGFileInfo info = InfoOf(Package("stub", HeaderBlocks(c.withWeb), trailer, false));
        EXPECT_EQ(+info.Trailer().headerBlockCount, c.expected);
        EXPECT_EQ(info.ConfigurationBlock(), kConfiguration);
        EXPECT_EQ(info.WebBlock(), c.withWeb ? kWeb : "");
    }
}

TEST(Trailer, OtherTrailerSizesReadTheirCommonPart) {
    TPackageTrailer written = BlankTrailer();
    written.flags = kFlagShowActivityBar;
    written.isAutoUpdateProg = 1;
    // Every entry gets a value of its own, from 1000 to 1008, so an entry read from the wrong
    // offset would show.
    for (uint32_t s = 0; s < kRequiredSizeCount; ++s)
        written.requiredSizes[s] = 1000 + s;
    struct Case {
        uint32_t size;
        uint32_t expectedField;
        uint32_t lastRequiredSize; // entry 8 lies at offsets 60..63
        uint8_t flags;             // offset 65
        uint8_t autoUpdate;        // offset 69
    } cases[] = {
        {100, 74, 1008, kFlagShowActivityBar, 1}, // a later, longer format: first 70 bytes
        {74, 74, 1008, kFlagShowActivityBar, 1},
        {50, 50, 0, 0, 0}, // a shorter one: 46 bytes, the rest 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string bytes = "stub" + HeaderBlocks(false);
        // The bytes are joined here without Package, which would write a trailer of the normal
        // size, so the start has to be set by hand to the four bytes of "stub".
        written.packageStart = 4;
        bytes += TrailerOfSize(written, c.size);
        const TGFileInfo info = InfoOf(bytes);
        const TPackageTrailer& read = info.Trailer();
        EXPECT_EQ(+read.trailerSize, c.expectedField);
        EXPECT_EQ(+read.magic, kPackageMagic);
        // A trailer of 50 bytes still contains this entry, while entry 8, the flags and the update
        // mark lie past its 46 bytes and read as 0.
        EXPECT_EQ(+read.requiredSizes[3], 1003u); // offsets 40..43, inside 46 bytes
        EXPECT_EQ(+read.requiredSizes[8], c.lastRequiredSize);
        EXPECT_EQ(+read.flags, c.flags);
        EXPECT_EQ(+read.isAutoUpdateProg, c.autoUpdate);
        EXPECT_EQ(info.ConfigurationBlock(), kConfiguration);
    }
}

TEST(Trailer, HostileSizesReadNothingAndNeverFail) {
    const std::string body = "stub" + HeaderBlocks(false);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"three bytes", "abc"},
        {"size 0", body + std::string(4, '\0')},
        {"size 3", body + "\x03\0\0\0"},
        {"size larger than the file", body + "\0\0\0\x7F"},
        {"size 0xFFFFFFFF", body + "\xFF\xFF\xFF\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TGFileInfo info = InfoOf(c.bytes);
        EXPECT_FALSE(info.HasPackageMagic());
        // With no trailer read the count is still 2, by the same rule that reads a stored 0 as 2.
        EXPECT_EQ(+info.Trailer().headerBlockCount, 2);
        EXPECT_EQ(+info.Trailer().fileCount, 0u);
        EXPECT_TRUE(info.LanguageBlock().empty());
        EXPECT_TRUE(info.ConfigurationBlock().empty());
    }
}

TEST(Descriptor, BlockLengthsPastTheEndTakeWhatTheFileHolds) {
    TPackageTrailer trailer = BlankTrailer();
    // Three blocks are announced so that the web block is asked for as well. The configuration
    // block has taken the rest of the file by then, and nothing is left for it.
    trailer.headerBlockCount = 3;
    std::string blocks = Block(kLanguage);
    AppendU32(blocks, 0xFFFFFFF0u); // configuration block "4 GiB" long
    blocks += "|a|b|";
    const std::string bytes = Package("stub", blocks, trailer, false);
    const TGFileInfo info = InfoOf(bytes);
    EXPECT_EQ(info.LanguageBlock(), kLanguage);
    // The rest of the file (with the trailer), not gigabytes of zeros.
    EXPECT_EQ(info.ConfigurationBlock().size(), 5 + kTrailerSize);
    EXPECT_TRUE(info.WebBlock().empty());
}

TEST(Descriptor, PackageStartPastTheEndGivesEmptyBlocks) {
    TPackageTrailer trailer = BlankTrailer();
    std::string bytes = "stub" + HeaderBlocks(false);
    // Set after the blocks and without Package, which would replace it by the real start. The
    // trailer itself is intact, so the magic is found although the blocks it points to lie outside
    // the file.
    trailer.packageStart = 0xFFFFFF00u;
    bytes += TrailerBytes(trailer);
    const TGFileInfo info = InfoOf(bytes);
    EXPECT_TRUE(info.HasPackageMagic());
    EXPECT_TRUE(info.LanguageBlock().empty());
    EXPECT_TRUE(info.ConfigurationBlock().empty());
}

TEST(Descriptor, MissingFileGivesAnEmptyDescriptor) {
    const TGFileInfo info(std::string("/nonexistent/folder/Setup.exe"));
    EXPECT_FALSE(info.HasPackageMagic());
    EXPECT_FALSE(info.IsMultiVolume());
    EXPECT_EQ(info.RequiredSpace(4096), 0.0);
    EXPECT_EQ(info.UpdateUrl(), "");
    // With no info file name the part before the ending is empty, and only the ending remains.
    EXPECT_EQ(info.SettingsFileName(), ".original");
}

TEST(Descriptor, ReadsAFileByName) {
    const auto path = std::filesystem::temp_directory_path() / "stub-unit-descriptor.bin";
    const std::string bytes = Package(
        FakeStub(), HeaderBlocks(true),
        [] {
            TPackageTrailer t = BlankTrailer();
            t.headerBlockCount = 3;
            return t;
        }(),
        true);
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the descriptor opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
    const TGFileInfo info(path.string());
    // Removed before the checks, which therefore also need the descriptor to have read everything
    // when it was made.
    std::filesystem::remove(path);
    EXPECT_EQ(info.WebBlock(), kWeb);
    EXPECT_EQ(info.WebFileName(), "Real.exe");
}

TEST(Descriptor, FlagsAndTrailerBytesEach) {
    struct Case {
        const char* name;
        // Sets one mark in a blank trailer. The byte fields get 1, 2 or 0xFF, because any value
        // other than 0 counts as set.
        void (*set)(TPackageTrailer&);
        bool (TGFileInfo::*accessor)() const;
    } cases[] = {
        {"AlwaysInformSpace", [](TPackageTrailer& t) { t.flags = 1; },
         &TGFileInfo::AlwaysInformSpace},
        {"IsMultiVolume", [](TPackageTrailer& t) { t.flags = 2; }, &TGFileInfo::IsMultiVolume},
        {"IsCdSpanned", [](TPackageTrailer& t) { t.flags = 4; }, &TGFileInfo::IsCdSpanned},
        {"ShowActivityBar", [](TPackageTrailer& t) { t.flags = 8; }, &TGFileInfo::ShowActivityBar},
        {"AgentLogOn", [](TPackageTrailer& t) { t.flags = 16; }, &TGFileInfo::AgentLogOn},
        {"IsWebInstaller", [](TPackageTrailer& t) { t.isWebInstaller = 2; },
         &TGFileInfo::IsWebInstaller},
        {"AskBeforeDownload", [](TPackageTrailer& t) { t.askBeforeDownload = 1; },
         &TGFileInfo::AskBeforeDownload},
        {"CreatesAgent", [](TPackageTrailer& t) { t.createsAgent = 0xFF; },
         &TGFileInfo::CreatesAgent},
        {"IsAutoUpdateProg", [](TPackageTrailer& t) { t.isAutoUpdateProg = 1; },
         &TGFileInfo::IsAutoUpdateProg},
    };
    // Each row's package is asked through the accessors of all nine rows, and only its own may say
    // true. This would catch two accessors that test the same flag or byte.
    for (const Case& c : cases) {
        TPackageTrailer trailer = BlankTrailer();
        c.set(trailer);
        const TGFileInfo info = InfoOf(Package("stub", HeaderBlocks(false), trailer, false));
        // The one set, and none of the others.
        for (const Case& other : cases)
            EXPECT_EQ((info.*other.accessor)(), &other == &c) << c.name << " / " << other.name;
    }
}

TEST(Descriptor, ConfigurationAndWebFields) {
    // Takes the place of random bytes, so the scrambled tokens are the same on every run: 11, 48,
    // 85 and so on.
    auto fill = [](unsigned char* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    };
    const std::string configuration = "|file://server/up|C:\\dir\\Tool.x86.info|Agent.exe|" +
                                      ScrambleToken("package-token", fill) + "|1|";
    const std::string web =
        "|http://h/dl|Real Setup.exe|1|" + ScrambleToken("web-token", fill) + "|777|";
    TPackageTrailer trailer = BlankTrailer();
    trailer.headerBlockCount = 3;
    const TGFileInfo info = InfoOf(
        Package("stub", Block(kLanguage) + Block(configuration) + Block(web), trailer, false));
    EXPECT_EQ(info.UpdateUrl(), "file://server/up");
    // The folder part of the path is dropped, and the inner dot of the name stays.
    EXPECT_EQ(info.InfoFileName(), "Tool.x86.info");
    // Cut at the first dot, not the last: Tool.x86.info becomes Tool.original and not
    // Tool.x86.original.
    EXPECT_EQ(info.SettingsFileName(), "Tool.original");
    EXPECT_EQ(info.AgentExeName(), "Agent.exe");
    EXPECT_EQ(info.PackageToken(), "package-token");
    EXPECT_TRUE(info.RunHidden());
    EXPECT_EQ(info.WebUrl(), "http://h/dl");
    EXPECT_EQ(info.WebFileName(), "Real Setup.exe");
    EXPECT_TRUE(info.WebAlwaysDownload());
    EXPECT_EQ(info.WebToken(), "web-token");
    EXPECT_EQ(info.WebFileSize(), "777");
    // A token that can be read matches itself. Damaged ones do not, as a later test shows.
    EXPECT_TRUE(info.SameWebToken(info));
}

TEST(Descriptor, ExactTextFieldsAndFileNames) {
    struct Case {
        const char* configuration;
        // True only for a field that is exactly "1". A blank on either side, a second digit or an
        // empty field all mean false.
        bool runHidden;
        const char* infoFile;
        // The folder, the share or a bare drive prefix goes first, then everything from the first
        // dot on: D:Up.info gives Up.original, and .info gives just .original.
        const char* settingsFile;
    } cases[] = {
        {"|http:|Product.info|.exe|x|1|", true, "Product.info", "Product.original"},
        {"|http:|Tool.x86.info|.exe|x|0|", false, "Tool.x86.info", "Tool.original"},
        {"|http:||.exe|x| 1|", false, "", ".original"},
        {"|http:|.info|.exe|x|11|", false, ".info", ".original"},
        {"|http:|D:Up.info|.exe|x|1 |", false, "Up.info", "Up.original"},
        {"|http:|\\\\srv\\share\\Up|.exe|x||", false, "Up", "Up.original"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configuration);
        const TGFileInfo info = InfoOf(
            Package("stub", Block(kLanguage) + Block(c.configuration), BlankTrailer(), false));
        EXPECT_EQ(info.RunHidden(), c.runHidden);
        EXPECT_EQ(info.InfoFileName(), c.infoFile);
        EXPECT_EQ(info.SettingsFileName(), c.settingsFile);
    }
}

TEST(Descriptor, UpdatePublicKeyIsFieldFiveAndStaysAKeyWhenDamaged) {
    const std::string key = std::string(64, 'a') + std::string(64, '7');
    const struct {
        const char* name;
        std::string configuration;
        // The expected key, taken over as it stands without checking its length or digits. The
        // field is counted from 0: http:, P.info, .exe, x and 0 are fields 0 to 4, and the key is
        // field 5.
        std::string key;
    } cases[] = {
        {"five fields of another builder", "|http:|P.info|.exe|x|0|", ""},
        {"five fields, the last cut off", "|http:|P.info|.exe|x|0", ""},
        {"an empty sixth field", "|http:|P.info|.exe|x|0||", ""},
        {"the key", "|http:|P.info|.exe|x|0|" + key + "|", key},
        {"fields after it", "|http:|P.info|.exe|x|0|" + key + "|later|", key},
        // Damaged keys stay keys, which no signature matches: never "no key".
        {"cut off by the block's end", "|http:|P.info|.exe|x|0|" + key.substr(0, 100),
         key.substr(0, 100)},
        {"not hex", "|http:|P.info|.exe|x|0|no key|", "no key"},
        {"a blank", "|http:|P.info|.exe|x|0| |", " "},
    };
    for (const auto& c : cases) {
        const TGFileInfo info = InfoOf(
            Package("stub", Block(kLanguage) + Block(c.configuration), BlankTrailer(), false));
        EXPECT_EQ(info.UpdatePublicKey(), c.key) << c.name;
        // The five fields before it read as before.
        EXPECT_EQ(info.InfoFileName(), "P.info") << c.name;
        EXPECT_EQ(info.AgentExeName(), ".exe") << c.name;
        EXPECT_EQ(info.RunHidden(), false) << c.name;
    }
    // A descriptor made from nothing has no key either.
    EXPECT_EQ(TGFileInfo().UpdatePublicKey(), "");
}

TEST(Descriptor, DamagedWebTokensNeverMatch) {
    TPackageTrailer trailer = BlankTrailer();
    trailer.headerBlockCount = 3;
    const TGFileInfo a =
        InfoOf(Package("stub", HeaderBlocks(false) + Block("|u|f|1|garbage|1|"), trailer, false));
    const TGFileInfo b =
        InfoOf(Package("stub", HeaderBlocks(false) + Block("|u|f|1|garbage|1|"), trailer, false));
    // Both packages carry the same damaged text, and still they do not match. Comparing the raw
    // fields would wrongly make them equal.
    EXPECT_FALSE(a.SameWebToken(b));
    // Not even a descriptor compared with itself matches, so a token that cannot be read never
    // counts as the same.
    EXPECT_FALSE(a.SameWebToken(a));
}

TEST(Descriptor, RequiredSpacePicksByClusterSize) {
    TPackageTrailer trailer = BlankTrailer();
    for (int i = 0; i < kRequiredSizeCount; ++i)
        trailer.requiredSizes[i] = 100 + i;
    // The largest value a field can hold must come out as 4294967295 and not as -1. A double holds
    // it exactly.
    trailer.requiredSizes[8] = 0xFFFFFFFFu; // unsigned
    const TGFileInfo info = InfoOf(Package("stub", HeaderBlocks(false), trailer, false));
    struct Case {
        // The entries stand for cluster sizes that double from 512 at entry 1 to 65536 at entry 8.
        // Sizes between two steps take the lower one, so 1000 reads entry 1. Anything below 512,
        // also 0, takes entry 0, and anything above 65536 stays at entry 8.
        uint64_t cluster;
        double expected;
    } cases[] = {
        {0, 100},    {511, 100},  {512, 101},   {1000, 101},           {1024, 102},
        {2048, 103}, {4096, 104}, {32768, 107}, {65536, 4294967295.0}, {131072, 4294967295.0}};
    for (const Case& c : cases)
        EXPECT_EQ(info.RequiredSpace(c.cluster), c.expected) << c.cluster;
}
