/*
 * Finds and reads the trailer at the end of a package. ReadTrailer settles where the package ends,
 * takes the trailer's size from the last four bytes before that point and counts back from there
 * to its start.
 */
#include "package/Trailer.h"

#include <cstring>

bool IsPEFile(ByteSource& file) {
    char mz[2] = {0, 0};
    char pe[2] = {0, 0};
    ReadFully(file, 0, mz, sizeof mz);
    ReadFully(file, kPEHeaderOffset, pe, sizeof pe);
    // The zeros set above make a file too short for either mark fail the test.
    return mz[0] == 'M' && mz[1] == 'Z' && pe[0] == 'P' && pe[1] == 'E';
}

uint64_t PackageEndPointer(ByteSource& file) {
    return static_cast<uint64_t>(ReadU32At(file, kEndPointerHighOffset)) << 32 |
           ReadU32At(file, kEndPointerLowOffset);
}

uint64_t PackageEndPointer(std::string_view fileBytes) {
    MemorySource bytes(fileBytes);
    return PackageEndPointer(bytes);
}

TPackageTrailer ReadTrailer(ByteSource& file, TrailerPlace* place) {
    TPackageTrailer trailer;
    std::memset(&trailer, 0, sizeof trailer);
    const int64_t fileSize = file.Size();
    int64_t packageEnd = fileSize;
    // In a file without the marks, the bytes at the pointer's place are ordinary data, so the file
    // size stands.
    if (IsPEFile(file)) {
        const uint64_t pointer = PackageEndPointer(file);
        // A pointer beyond any 64-bit signed offset cannot name a place in the file.
        if (pointer > 0 && pointer <= static_cast<uint64_t>(INT64_MAX))
            packageEnd = static_cast<int64_t>(pointer);
    }
    const uint32_t storedSize = ReadU32At(file, packageEnd - 4);
    // Uses the size as stored, not the capped one: with an end of 1000 and a stored size of 90 the
    // trailer starts at 910, and its first 70 bytes are read.
    const int64_t trailerStart = packageEnd - storedSize;
    const uint32_t size = storedSize < kTrailerSize ? storedSize : kTrailerSize;
    if (size > 4 && trailerStart >= 0) ReadFully(file, trailerStart, &trailer, size - 4);
    trailer.trailerSize = size;
    if (trailer.headerBlockCount == 0) trailer.headerBlockCount = 2;
    if (place) *place = {packageEnd, trailerStart};
    return trailer;
}

std::string_view TrailerBytes(const TPackageTrailer& trailer) {
    return {reinterpret_cast<const char*>(&trailer), sizeof trailer};
}
