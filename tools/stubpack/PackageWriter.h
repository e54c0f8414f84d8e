// Writes a setup file: the kernel, the header blocks, the file records, the trailer,
// the checksum and the package end pointer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Finalize.h"
#include "FolderScan.h"
#include "OutputFile.h"
#include "RecordCompressor.h"
#include "ToolError.h"
#include "package/Trailer.h"

struct PackagePlan {
    std::string stubPath;
    // The files in record order; the setup engine, when there is one, first.
    std::vector<SourceFile> files;
    // The engine's record name with "*" and its extra text; empty for none.
    std::string engineRecordName;
    std::string languageBlock;
    std::string configurationBlock;
    bool withWebBlock = false;
    std::string webBlock;
    // Flags, bytes 66 to 69 and the reserved bytes; the writer fills the rest.
    TPackageTrailer trailer{};
    bool computeChecksum = true;
    // Written into the kernel's manifest (ManifestLevel.h); empty: the kernel's own.
    std::string executionLevel;
    uint64_t pieceSize = 16u << 20;
    RecordSettings records;
    // Run on each finished file before it gets its name (signing).
    std::vector<FinalizeCommand> finalize;
};

struct PackageSummary {
    uint64_t records = 0;
    uint64_t bytesIn = 0;
    uint64_t bytesOut = 0; // the package's end (WritePackageTo), the file's size (WritePackage)
};

// What ends the records of every package and every volume, just before the trailer:
// two empty records (length 0), which the kernel reads as records without content.
// The checksum adds only the words that start more than 8 bytes before the trailer,
// which leaves out its last 5 to 8 bytes (by alignment): with these, it covers every
// byte of the records that means something. A change of one of them gives a length
// that runs past the trailer or a stream that does not inflate, at any package size.
inline constexpr std::string_view kRecordsEnd{"\0\0\0\0\0\0\0\0", 8};

// Checks that `stub` is a kernel this format fits: "MZ", its PE header at 256, and
// the end pointer's bytes 248..255 still 0.
Outcome CheckStub(const std::string& stubPath, const std::string& stub);

// The required-size entries of these file sizes (each sum stops at 0xFFFFFFFF).
void FillRequiredSizes(const std::vector<SourceFile>& files, TPackageTrailer& trailer);

// The header text of the record(s) of `plan.files[fileIndex]`.
std::string RecordHeaderOf(const PackagePlan& plan, size_t fileIndex);
// The bytes of the header blocks, their length fields included.
uint64_t HeaderBlocksSize(const PackagePlan& plan);

// Completes a package file whose trailer (checksum 1234) lies at `trailerOffset` and
// ends the output: the package end pointer at 248 when `withEndPointer` (a file that
// starts with the kernel), and the checksum over the file when `computeChecksum`.
Outcome SealPackage(OutputFile& out, int64_t trailerOffset, bool withEndPointer,
                    bool computeChecksum);

// Writes the package to `outputPath` and finalizes it; nothing is left there when it
// fails.
Outcome WritePackage(const PackagePlan& plan, const std::string& outputPath,
                     PackageSummary& summary);
// The package into an open output, flushed but neither finished nor committed.
Outcome WritePackageTo(const PackagePlan& plan, OutputFile& out, PackageSummary& summary);
