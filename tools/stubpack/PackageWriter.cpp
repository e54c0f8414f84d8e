#include "PackageWriter.h"

#include <cstddef>
#include <cstring>

#include "ManifestLevel.h"
#include "OutputFile.h"
#include "Progress.h"
#include "package/ByteSource.h"
#include "package/Checksum.h"
#include "package/RecordHeader.h"

namespace {

std::string U32Bytes(uint32_t value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// The caller makes sure that four bytes lie at the offset; memcpy lets the offset be unaligned.
uint32_t U32At(const std::string& bytes, size_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// A header block: its u32 length, then its bytes.
std::string HeaderBlock(const std::string& content) {
    return U32Bytes(static_cast<uint32_t>(content.size())) + content;
}

// The records of each file: one per piece, all under the file's name; an empty file
// still has its one record.
std::vector<RecordTask> RecordTasks(const PackagePlan& plan) {
    std::vector<RecordTask> tasks;
    for (size_t i = 0; i < plan.files.size(); ++i) {
        const SourceFile& file = plan.files[i];
        const std::string header = RecordHeaderOf(plan, i);
        uint64_t offset = 0;
        // With pieces of 16 MiB, a file of 40 MiB gives lengths of 16, 16 and 8 MiB at offsets 0,
        // 16 and 32 MiB. The test stands at the end so that an empty file passes once, with length
        // 0. The piece size must be above 0, or offset would not grow.
        do {
            const uint64_t length = std::min(plan.pieceSize, file.size - offset);
            tasks.push_back({file.path, header, offset, length});
            offset += length;
        } while (offset < file.size);
    }
    return tasks;
}

} // namespace

std::string RecordHeaderOf(const PackagePlan& plan, size_t fileIndex) {
    const SourceFile& file = plan.files[fileIndex];
    // Only file 0 can be the engine. Its record name replaces the scanned one, while the stamp
    // still comes from the file.
    const bool isEngine = fileIndex == 0 && !plan.engineRecordName.empty();
    return ComposeRecordHeader(isEngine ? plan.engineRecordName : file.recordName, file.stamp);
}

uint64_t HeaderBlocksSize(const PackagePlan& plan) {
    // The 8 is the two u32 lengths of the blocks that are always written. The sum has to agree
    // with what WritePackageTo puts into head after the stub.
    uint64_t size = 8 + plan.languageBlock.size() + plan.configurationBlock.size();
    if (plan.withWebBlock) size += 4 + plan.webBlock.size();
    return size;
}

Outcome CheckStub(const std::string& stubPath, const std::string& stub) {
    // This length check comes first because the reads below, at 0x3C, 248..255 and 256..259, rely
    // on it.
    if (stub.size() < kPEHeaderOffset + 4 || stub[0] != 'M' || stub[1] != 'Z')
        return UsageError(stubPath + ": not a Windows program (no \"MZ\" at its start)");
    // In a Windows program the u32 at 0x3C holds the offset of the PE header.
    const uint32_t peOffset = U32At(stub, 0x3C);
    if (peOffset != kPEHeaderOffset || std::memcmp(stub.data() + kPEHeaderOffset, "PE\0\0", 4) != 0)
        return UsageError(stubPath + ": its PE header is at offset " + std::to_string(peOffset) +
                          ", not at 256; the kernel keeps the package end pointer at 248..255, so "
                          "its headers must be moved to 256 (scripts/pe_move_headers.py)");
    for (int64_t i = kEndPointerHighOffset; i < kPEHeaderOffset; ++i)
        if (stub[static_cast<size_t>(i)] != 0)
            return UsageError(stubPath + ": bytes 248..255 are not 0: it already carries a "
                                         "package (is it a setup file rather than the kernel?)");
    // The stub's size becomes the trailer's packageStart, which is stored in 32 bits.
    if (stub.size() > 0xFFFFFFFFu) return UsageError(stubPath + ": larger than 4 GiB");
    return std::nullopt;
}

void FillRequiredSizes(const std::vector<SourceFile>& files, TPackageTrailer& trailer) {
    uint64_t sums[kRequiredSizeCount] = {};
    for (const SourceFile& file : files) {
        // Entry 0 is the plain sum of the sizes; the others round each file up to a whole unit
        // before adding it.
        sums[0] += file.size;
        for (int i = 1; i < kRequiredSizeCount; ++i) {
            // The unit doubles with each entry, from 512 at i = 1. There a file of 700 bytes
            // counts as (700 + 511) / 512 = 2 units, or 1024 bytes; an empty file adds nothing.
            const uint64_t unit = uint64_t{256} << i;
            sums[i] += (file.size + unit - 1) / unit * unit;
        }
    }
    // A larger sum cannot be stored; the largest value still says "more than this".
    for (int i = 0; i < kRequiredSizeCount; ++i)
        trailer.requiredSizes[i] =
            sums[i] > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(sums[i]);
}

Outcome SealPackage(OutputFile& out, int64_t trailerOffset, bool withEndPointer,
                    bool computeChecksum) {
    // The pointer goes in before the sum is taken, so that the checksum is computed over the file
    // with its pointer in place.
    if (withEndPointer) {
        // WriteAt does not move Position, so this is the package's end. The high half goes to 248
        // and the low half to 252: an end of 0x123456789 is stored as 1, then 0x23456789.
        const uint64_t end = static_cast<uint64_t>(out.Position());
        if (auto error =
                out.WriteAt(kEndPointerHighOffset, U32Bytes(static_cast<uint32_t>(end >> 32)) +
                                                       U32Bytes(static_cast<uint32_t>(end))))
            return error;
    }
    if (computeChecksum) {
        // The kernel's own sum over the file as written (it skips files above 50 MiB;
        // stubpack stores the sum for them too, so that verify can check them).
        if (auto error = out.Flush()) return error;
        // Read through a second handle under the temporary name, which sees only what has been
        // flushed.
        const auto written = OpenFileSource(out.TemporaryPath());
        const uint32_t sum = PackageChecksumOfAnySize(*written, kTrailerSize);
        if (auto error =
                out.WriteAt(trailerOffset + offsetof(TPackageTrailer, checksum), U32Bytes(sum)))
            return error;
    }
    // When neither patch was asked for, the trailer may still be in the buffer.
    return out.Flush();
}

Outcome WritePackage(const PackagePlan& plan, const std::string& outputPath,
                     PackageSummary& summary) {
    OutputFile out;
    if (auto error = out.Open(outputPath)) return error;
    if (auto error = WritePackageTo(plan, out, summary)) return error;
    // Closed but not yet renamed: the finalize commands work on the complete file under its
    // temporary name.
    if (auto error = out.Finish()) return error;
    if (auto error = FinalizeOutput(plan.finalize, out, static_cast<int64_t>(summary.bytesOut)))
        return error;
    // The commands may have changed the file's length, so the size is read anew; until here
    // bytesOut was the package's end.
    summary.bytesOut = static_cast<uint64_t>(OpenFileSource(out.TemporaryPath())->Size());
    return out.Commit();
}

Outcome WritePackageTo(const PackagePlan& plan, OutputFile& out, PackageSummary& summary) {
    summary = PackageSummary{};
    std::string stub;
    {
        const auto source = OpenFileSource(plan.stubPath);
        if (!source->IsOpen()) return UsageError(plan.stubPath + ": cannot read the stub");
        stub.resize(static_cast<size_t>(source->Size()));
        if (ReadFully(*source, 0, stub.data(), stub.size()) != stub.size())
            return UsageError(plan.stubPath + ": cannot read the stub");
    }
    if (auto error = CheckStub(plan.stubPath, stub)) return error;
    if (!plan.executionLevel.empty())
        if (auto error = SetStubExecutionLevel(plan.stubPath, stub, plan.executionLevel))
            return error;

    std::string head =
        stub + HeaderBlock(plan.languageBlock) + HeaderBlock(plan.configurationBlock);
    if (plan.withWebBlock) head += HeaderBlock(plan.webBlock);
    if (auto error = out.Write(head)) return error;

    const std::vector<RecordTask> tasks = RecordTasks(plan);
    uint64_t totalBytes = 0;
    for (const SourceFile& file : plan.files)
        totalBytes += file.size;
    {
        Progress progress("building", totalBytes);
        RecordCompressor compressor(tasks, plan.records);
        for (size_t i = 0; i < tasks.size(); ++i) {
            MadeRecord record;
            if (auto error = compressor.Next(record)) return error;
            if (auto error = out.Write(record.bytes)) return error;
            const bool lastOfFile = i + 1 == tasks.size() || tasks[i + 1].path != tasks[i].path;
            progress.Advance(record.bodyLength, lastOfFile ? 1 : 0);
            ++summary.records;
        }
    }
    summary.bytesIn = totalBytes;
    if (auto error = out.Write(kRecordsEnd)) return error;

    TPackageTrailer trailer = plan.trailer;
    trailer.formatByte = 1;
    trailer.headerBlockCount = plan.withWebBlock ? 3 : 2;
    trailer.packageStart = static_cast<uint32_t>(stub.size());
    trailer.fileCount = static_cast<uint32_t>(plan.files.size());
    trailer.magic = kPackageMagic;
    trailer.checksum = kNoChecksum;
    trailer.trailerSize = kTrailerSize;
    FillRequiredSizes(plan.files, trailer);
    const int64_t trailerOffset = out.Position();
    if (auto error = out.Write(TrailerBytes(trailer))) return error;

    const uint64_t end = static_cast<uint64_t>(out.Position());
    if (auto error = SealPackage(out, trailerOffset, true, plan.computeChecksum)) return error;
    summary.bytesOut = end;
    return out.Flush();
}
