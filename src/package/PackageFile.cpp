// The operations that take a file name: each opens the file through the platform's
// OpenFileSource. This file is built into the platform library (stubwin on Windows),
// next to the OpenFileSource it calls, so that the core never needs the platform.
#include "package/ByteSource.h"
#include "package/Checksum.h"
#include "package/FileInfo.h"
#include "package/Trailer.h"

TGFileInfo::TGFileInfo(const std::string& fileName) : TGFileInfo() {
    const auto file = OpenFileSource(fileName);
    *this = TGFileInfo(*file);
}

TPackageTrailer ReadTrailer(const std::string& fileName) {
    const auto file = OpenFileSource(fileName);
    return ReadTrailer(*file);
}

uint32_t ComputePackageChecksum(const std::string& fileName, uint32_t trailerSize) {
    const auto file = OpenFileSource(fileName);
    return ComputePackageChecksum(*file, trailerSize);
}
