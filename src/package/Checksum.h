// The package checksum: a wrapping 32-bit sum of the little-endian words of the file
// up to just before its trailer, which detects damaged and truncated setup files.
#pragma once

#include <cstdint>
#include <string>

#include "package/ByteSource.h"
#include "package/Trailer.h"

// Files above this size are not summed: their checksum reads as kNoChecksum.
inline constexpr int64_t kChecksumSizeLimit = 52428800;

// The checksum that the trailer's checksum field must match (kNoChecksum for a file
// above kChecksumSizeLimit, without reading it). For an executable whose end pointer's
// low word is set, the sum covers offsets 512 up to that pointer, so neither the
// pointer itself nor anything after the package (a certificate) enters it.
uint32_t ComputePackageChecksum(ByteSource& file, uint32_t trailerSize);
uint32_t ComputePackageChecksum(const std::string& fileName, uint32_t trailerSize);

// The same sum without the size limit: what a builder stores, and what a tool can
// check for files the kernel does not sum.
uint32_t PackageChecksumOfAnySize(ByteSource& file, uint32_t trailerSize);

// The bytes that the sum adds: [begin, end). It adds the words from offset 0 (or 512,
// after the end pointer, for an executable whose pointer's low word is set) that
// start more than 8 bytes before the trailer, so the last 5 to 8 bytes before it are
// left out, as is the trailer.
struct ChecksumSpan {
    int64_t begin = 0;
    int64_t end = 0;
};
ChecksumSpan ChecksumCoverage(ByteSource& file, uint32_t trailerSize);

// True when the kernel accepts a package with these values.
inline bool ChecksumAccepted(uint32_t computed, uint32_t stored) {
    return computed == stored || computed == kNoChecksum || stored == kNoChecksum;
}
