#include "package/Checksum.h"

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

} // namespace

uint32_t PackageChecksumOfAnySize(ByteSource& file, uint32_t trailerSize) {
    int64_t size = file.Size();
    const uint32_t end = IsPEFile(file) ? ReadU32At(file, kEndPointerLowOffset) : 0;
    if (end > 0) size = end;
    int64_t remaining = size - static_cast<int64_t>(trailerSize);
    int64_t offset = 0;
    if (end > 0) {
        remaining -= 512;
        offset = 512;
    }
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
