#include "package/Checksum.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The sum is defined over 4096-byte blocks (a constant is added per block), but the
// file is read in larger pieces: fewer reads, the same result. 64 KiB, the piece size
// of the record reader that follows: every byte of the buffer is written, so a larger
// one would raise the kernel's peak memory, for fewer of reads that are cheap already
// (at most 800 for the largest file that is summed).
constexpr size_t kBlock = 4096;
constexpr size_t kReadSize = 16 * kBlock;

uint32_t WordAt(const unsigned char* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Adds the words of one block. `remaining` counts down by 4 per word; a word is added
// only while what remains after it is above 4, and the block adds kNoChecksum when
// that still holds at its end.
void SumBlock(const unsigned char* bytes, size_t size, int64_t& remaining, uint32_t& sum) {
    const size_t words = size / 4;
    if (remaining - 4 * static_cast<int64_t>(words) > 4) {
        uint32_t blockSum = 0;
        for (size_t i = 0; i < words; ++i)
            blockSum += WordAt(bytes + 4 * i);
        sum += blockSum;
        remaining -= 4 * static_cast<int64_t>(words);
    } else {
        for (size_t i = 0; i < words; ++i) {
            remaining -= 4;
            if (remaining > 4) sum += WordAt(bytes + 4 * i);
        }
    }
    if (remaining > 4) sum += kNoChecksum;
}

// Where the sum starts, and the count that its words run down.
struct SumStart {
    int64_t offset = 0;
    int64_t remaining = 0;
};

SumStart StartOfSum(ByteSource& file, uint32_t trailerSize) {
    int64_t size = file.Size();
    const uint32_t end = IsPEFile(file) ? ReadU32At(file, kEndPointerLowOffset) : 0;
    if (end > 0) size = end;
    SumStart start{0, size - static_cast<int64_t>(trailerSize)};
    if (end > 0) {
        start.remaining -= 512;
        start.offset = 512;
    }
    return start;
}

} // namespace

ChecksumSpan ChecksumCoverage(ByteSource& file, uint32_t trailerSize) {
    const SumStart start = StartOfSum(file, trailerSize);
    // Word k is added when what remains after it, remaining - 4 (k + 1), is above 4;
    // only the complete words of the file are read.
    const int64_t added = start.remaining > 8 ? (start.remaining - 8 + 3) / 4 : 0;
    const int64_t inFile = (file.Size() - start.offset) / 4;
    return {start.offset, start.offset + 4 * std::max<int64_t>(0, std::min(added, inFile))};
}

uint32_t PackageChecksumOfAnySize(ByteSource& file, uint32_t trailerSize) {
    const SumStart start = StartOfSum(file, trailerSize);
    int64_t remaining = start.remaining;
    int64_t offset = start.offset;
    uint32_t sum = 0;
    std::vector<unsigned char> buffer(kReadSize);
    // Blocks follow each other until one comes back short; that one (perhaps empty)
    // still counts.
    for (;;) {
        const size_t got = ReadFully(file, offset, buffer.data(), kReadSize);
        size_t used = 0;
        while (used + kBlock <= got) {
            SumBlock(buffer.data() + used, kBlock, remaining, sum);
            used += kBlock;
        }
        if (got < kReadSize) {
            SumBlock(buffer.data() + used, got - used, remaining, sum);
            return sum;
        }
        offset += static_cast<int64_t>(got);
    }
}

uint32_t ComputePackageChecksum(ByteSource& file, uint32_t trailerSize) {
    if (file.Size() > kChecksumSizeLimit) return kNoChecksum;
    return PackageChecksumOfAnySize(file, trailerSize);
}
