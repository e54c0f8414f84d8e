// The package checksum against a word-by-word reading of its definition.
#include <gtest/gtest.h>

#include <cstring>

#include "PackageBytes.h"
#include "package/Checksum.h"

using namespace testbytes;

namespace {

// The definition, read literally: 4096-byte reads, word by word.
uint32_t ReferenceChecksum(const std::string& bytes, uint32_t trailerSize) {
    MemorySource source(bytes);
    int64_t size = static_cast<int64_t>(bytes.size());
    // Only a PE file with a non-zero pointer has its end set by the pointer; otherwise the size of
    // the source counts and nothing is skipped at the front.
    const uint32_t end = IsPEFile(source) ? ReadU32At(source, 252) : 0;
    if (end > 0) size = end;
    // Signed 64-bit, so a trailer size above the file size gives a negative number and no word
    // counts. An unsigned difference would wrap to a huge one.
    int64_t remaining = size - static_cast<int64_t>(trailerSize);
    int64_t offset = 0;
    if (end > 0) {
        // With a pointer the first 512 bytes stay out of the sum: they come off the count, and
        // reading starts behind them.
        remaining -= 512;
        offset = 512;
    }
    uint32_t sum = 0;
    for (;;) {
        unsigned char block[4096];
        const size_t got = source.ReadAt(offset, block, sizeof block);
        offset += static_cast<int64_t>(got);
        // Takes whole words only; one to three bytes left over at the end of a read enter neither
        // the sum nor the count.
        for (size_t i = 0; i + 4 <= got; i += 4) {
            // Taken off before the test below, so a word counts only if more than 4 bytes remain
            // behind it. With 12 left, the first word counts (8 remain) and the second does not (4
            // remain).
            remaining -= 4;
            uint32_t word;
            std::memcpy(&word, block + i, 4);
            if (remaining > 4) sum += word;
        }
        // Added once per read, which makes the 4096-byte block size part of the result. With 10000
        // bytes to cover and no pointer, the first two reads leave 5904 and 1808, so it is added
        // twice; the third leaves too little.
        if (remaining > 4) sum += 1234;
        // A short read marks the end. Data that end exactly on a block need one more read, which
        // brings 0 bytes.
        if (got < sizeof block) return sum;
    }
}

// The same size and seed give the same bytes on every run, so a failing case can be repeated.
std::string Noise(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Uses bits 16 to 23, since the low bits of such a generator repeat in short cycles; the
        // lowest one merely alternates.
        bytes[i] = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// Counts reads, and claims any size.
class CountingSource final : public ByteSource {
  public:
    // memory_ is built on the member bytes_, not on the parameter that was moved from. bytes_ must
    // stay declared before it, because members are initialised in order of declaration.
    CountingSource(std::string bytes, int64_t claimedSize)
        : bytes_(std::move(bytes)), memory_(bytes_), size_(claimedSize) {}
    int64_t Size() override { return size_; }
    size_t ReadAt(int64_t offset, void* buffer, size_t count) override {
        ++reads;
        return memory_.ReadAt(offset, buffer, count);
    }
    int reads = 0;

  private:
    std::string bytes_;
    MemorySource memory_;
    int64_t size_;
};

} // namespace

TEST(Checksum, MatchesTheDefinitionAcrossBlockBoundaries) {
    // Sizes on and beside the block boundaries, and some below one word, are where a different way
    // of splitting the reads would show.
    const size_t sizes[] = {
        0,     1,     3,     4,      8,      77,     511,    512,          513,
        1023,  4095,  4096,  4097,   8191,   8192,   8193,   12290,        65535,
        65536, 65537, 69632, 262144, 262145, 266240, 300001, 524288 + 4096};
    const uint32_t trailerSizes[] = {74, 0, 50, 100, 5000, 0xFFFFFFFFu};
    for (size_t size : sizes) {
        for (uint32_t trailerSize : trailerSizes) {
            for (int kind = 0; kind < 4; ++kind) {
                std::string bytes = Noise(size, static_cast<uint32_t>(size));
                // 0: plain; 1: executable without pointer; 2: with pointer to the end;
                // 3: with a pointer before the end (a certificate follows) or past it.
                if (kind > 0 && size >= 260) {
                    bytes[0] = 'M';
                    bytes[1] = 'Z';
                    bytes[256] = 'P';
                    bytes[257] = 'E';
                    PutU32(bytes, 248, 0);
                    uint32_t end = 0;
                    if (kind == 2) end = static_cast<uint32_t>(size);
                    // Falls on either side of the end depending on the size: 4096 gives 4072,
                    // before the end, while 1023 gives 1767, past it.
                    if (kind == 3) end = static_cast<uint32_t>(size * 3 / 4 + 1000);
                    PutU32(bytes, 252, end);
                }
                MemorySource source(bytes);
                ASSERT_EQ(ComputePackageChecksum(source, trailerSize),
                          ReferenceChecksum(bytes, trailerSize))
                    << "size " << size << " trailer " << trailerSize << " kind " << kind;
            }
        }
    }
}

TEST(Checksum, ACertificateAfterThePointerDoesNotEnter) {
    const std::string package =
        Package(FakeStub(), Block("language") + Block("|a|b|c|d|e|") + Noise(20000, 5),
                BlankTrailer(), true);
    MemorySource plain(package);
    // The file grows by 7000 bytes while its pointer still names the old end, so both sources must
    // give the same sum.
    const std::string signedBytes = package + Noise(7000, 9);
    MemorySource withCertificate(signedBytes);
    EXPECT_EQ(ComputePackageChecksum(plain, kTrailerSize),
              ComputePackageChecksum(withCertificate, kTrailerSize));
}

TEST(Checksum, EveryCoveredByteCountsAndThePointerDoesNot) {
    const std::string package =
        Package(FakeStub(), Block("language") + Noise(9000, 1), BlankTrailer(), true);
    MemorySource source(package);
    const uint32_t sum = ComputePackageChecksum(source, kTrailerSize);
    // A change anywhere from 512 up to the last covered word changes the sum.
    for (size_t at : {size_t{512}, size_t{4095}, size_t{4096}, package.size() - kTrailerSize - 9}) {
        std::string changed = package;
        // One flipped bit changes one word and thus the sum. The last offset lies 9 bytes before
        // the trailer: whatever its alignment, its word leaves at least 5 bytes before the
        // trailer, and more than 4 are needed for it to count.
        changed[at] ^= 1;
        MemorySource source2(changed);
        EXPECT_NE(ComputePackageChecksum(source2, kTrailerSize), sum) << at;
    }
    // The kernel header below 512, with the pointer, is not covered; nor is the trailer.
    for (size_t at : {size_t{2}, size_t{250}, package.size() - 1}) {
        std::string changed = package;
        changed[at] ^= 1;
        MemorySource source2(changed);
        EXPECT_EQ(ComputePackageChecksum(source2, kTrailerSize), sum) << at;
    }
}

TEST(Checksum, CoverageIsWhatAChangeOfOneByteShows) {
    // Every alignment of the trailer, with the pointer (the sum starts at 512) and
    // without it (a volume file, from 0); and a certificate after the package.
    for (size_t bodySize = 9000; bodySize < 9004; ++bodySize) {
        for (int kind = 0; kind < 3; ++kind) {
            const std::string stub = kind == 1 ? std::string(1024, 's') : FakeStub();
            std::string file = Package(stub, Noise(bodySize, 7), BlankTrailer(), kind != 1) +
                               (kind == 2 ? "cert" : "");
            const int64_t trailerStart = static_cast<int64_t>(stub.size() + bodySize);
            MemorySource source(file);
            const ChecksumSpan span = ChecksumCoverage(source, kTrailerSize);
            EXPECT_EQ(span.begin, kind == 1 ? 0 : 512);
            // The bytes left out before the trailer are 5 to 8: eight bytes that mean
            // nothing there keep every byte that does inside the sum.
            EXPECT_GE(trailerStart - span.end, 5) << bodySize << " " << kind;
            EXPECT_LE(trailerStart - span.end, 8) << bodySize << " " << kind;
            const uint32_t sum = ComputePackageChecksum(source, kTrailerSize);
            for (int64_t at = trailerStart - 16; at < trailerStart; ++at) {
                std::string changed = file;
                changed[static_cast<size_t>(at)] ^= 0x40;
                MemorySource source2(changed);
                const bool inside = at >= span.begin && at < span.end;
                EXPECT_EQ(ComputePackageChecksum(source2, kTrailerSize) != sum, inside)
                    << bodySize << " " << kind << " at " << at;
            }
        }
    }
}

TEST(Checksum, FilesAboveFiftyMebibytesAreNotRead) {
    // A size exactly at the limit is still read. The source only claims that size and holds 1000
    // bytes, so the test needs no large buffer.
    CountingSource at(std::string(1000, 'x'), kChecksumSizeLimit);
    CountingSource above(std::string(1000, 'x'), 60 * 1024 * 1024);
    EXPECT_NE(ComputePackageChecksum(at, kTrailerSize), kNoChecksum);
    EXPECT_GT(at.reads, 0);
    EXPECT_EQ(ComputePackageChecksum(above, kTrailerSize), kNoChecksum);
    // The result alone would not show that the file was left unread; the counter proves that the
    // size is checked before the first read.
    EXPECT_EQ(above.reads, 0);
}

TEST(Checksum, AcceptanceRule) {
    EXPECT_TRUE(ChecksumAccepted(77, 77));
    EXPECT_FALSE(ChecksumAccepted(77, 78));
    EXPECT_TRUE(ChecksumAccepted(77, kNoChecksum)); // stored 1234 accepts any content
    EXPECT_TRUE(ChecksumAccepted(kNoChecksum, 78)); // as does a computed 1234
}
