// A package file opened for inspection: its trailer, where its records lie, and the
// kernel's checksum verdict.
#pragma once

#include <memory>
#include <string>

#include "ToolError.h"
#include "package/ByteSource.h"
#include "package/FileInfo.h"
#include "package/RecordStream.h"
#include "package/Trailer.h"

struct OpenedPackage {
    std::string path;
    std::unique_ptr<ByteSource> file;
    TGFileInfo info;
    TPackageTrailer trailer{};
    TrailerPlace place;
    uint32_t computedChecksum = 0; // as the kernel computes it (1234 above 50 MiB)
    bool checksumAccepted = false;

    // The records of the package: from its start to its trailer.
    std::unique_ptr<RecordStream> Records() const;
};

// Opens the file; a file that cannot be read is a usage error, one without a package
// a fault.
Outcome OpenPackage(const std::string& path, OpenedPackage& package);
