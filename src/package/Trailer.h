// The fixed-size trailer at the end of a package, and how it is found: from the
// end of the file, or through the package end pointer of a kernel executable when
// something (a code-signing certificate) follows the package.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "package/ByteSource.h"

static_assert(std::endian::native == std::endian::little,
              "the package format is little-endian and read by copying bytes");

inline constexpr uint32_t kPackageMagic = 0x4A3B2C1D;
inline constexpr uint32_t kTrailerSize = 74;
// The value of the checksum field that means "not computed"; a computed checksum of
// this value is accepted as well.
inline constexpr uint32_t kNoChecksum = 1234;
// The package end pointer: high half at 248, low half at 252; the PE header follows.
inline constexpr int64_t kEndPointerHighOffset = 248;
inline constexpr int64_t kEndPointerLowOffset = 252;
inline constexpr int64_t kPEHeaderOffset = 256;
// Number of required-size entries: exact sum, then rounded to 512 ... 65536 bytes.
inline constexpr int kRequiredSizeCount = 9;

// Bits of the flags byte.
enum TrailerFlag : uint8_t {
    kFlagAlwaysInformSpace = 1 << 0,
    kFlagMultiVolume = 1 << 1,
    kFlagCdSpanned = 1 << 2,
    kFlagShowActivityBar = 1 << 3,
    kFlagAgentLogOn = 1 << 4,
};

#pragma pack(push, 1)
struct TPackageTrailer {
    uint8_t formatByte;       // written as 1
    uint8_t headerBlockCount; // 0 is read as 2
    uint16_t reserved2;
    uint32_t packageStart; // file offset of the first header block
    uint32_t fileCount;
    uint32_t magic;
    uint32_t checksum;
    uint8_t reserved20[8];
    uint32_t requiredSizes[kRequiredSizeCount];
    uint8_t reserved64;
    uint8_t flags;
    uint8_t isWebInstaller;
    uint8_t askBeforeDownload;
    uint8_t createsAgent;
    uint8_t isAutoUpdateProg;
    uint32_t trailerSize; // always the last four bytes of the package
};
#pragma pack(pop)
static_assert(sizeof(TPackageTrailer) == kTrailerSize);

// Where ReadTrailer found the trailer.
struct TrailerPlace {
    int64_t packageEnd = 0;   // just past the trailer: the end pointer, or the file size
    int64_t trailerStart = 0; // packageEnd minus the trailer size stored in the file
};

// "MZ" at offset 0 and "PE" at offset 256.
bool IsPEFile(ByteSource& file);
// The 64-bit offset just past the package: the words at 248 (high) and 252 (low);
// 0 when not set. The bytes of a too-short file count as 0.
uint64_t PackageEndPointer(ByteSource& file);
uint64_t PackageEndPointer(std::string_view fileBytes);

// Reads the trailer: found through the end pointer of an executable whose pointer is
// set, otherwise from the end of the file. A trailer longer than 74 bytes is read as
// its first 70 bytes, a shorter one leaves the missing fields 0; the size field then
// holds min(stored size, 74), and a header-block count of 0 reads as 2. Never fails:
// what cannot be read stays 0.
TPackageTrailer ReadTrailer(ByteSource& file, TrailerPlace* place = nullptr);
TPackageTrailer ReadTrailer(const std::string& fileName);

// The trailer as it is stored.
std::string_view TrailerBytes(const TPackageTrailer& trailer);
