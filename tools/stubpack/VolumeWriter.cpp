#include "VolumeWriter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "OutputFile.h"
#include "ZlibEncoder.h"
#include "package/ByteSource.h"
#include "package/Trailer.h"
#include "package/VolumeNames.h"

namespace {

// A volume cut falls at most about one piece before the volume's end: the smaller the
// pieces, the fuller the volumes, the more records.
constexpr uint64_t kPiecesPerVolumeSize = 16;
// Pieces per volume when the count is given: enough to cut near equal sizes.
constexpr uint64_t kPiecesPerCountedVolume = 16;
constexpr size_t kCopyChunk = 1 << 20;

struct RecordSpan {
    int64_t offset = 0; // of its length field
    int64_t size = 0;   // the length field and the stored bytes
};

// The package written as one file, before it is cut.
struct WholePackage {
    std::string path;
    std::unique_ptr<ByteSource> file;
    TPackageTrailer trailer{};
    int64_t headEnd = 0; // the kernel and the header blocks end here
    std::vector<RecordSpan> records;
};

Outcome ReadWhole(const std::string& path, WholePackage& whole) {
    whole.path = path;
    whole.file = OpenFileSource(path);
    TrailerPlace place;
    whole.trailer = ReadTrailer(*whole.file, &place);
    int64_t offset = whole.trailer.packageStart;
    uint32_t index = 0;
    while (offset + 4 <= place.trailerStart) {
        const auto length = static_cast<int32_t>(ReadU32At(*whole.file, offset));
        const int64_t size = 4 + (length < 0 ? -static_cast<int64_t>(length) : length);
        if (++index <= whole.trailer.headerBlockCount)
            whole.headEnd = offset + size;
        else if (length != 0) // not the end of the records, which every volume gets
            whole.records.push_back({offset, size});
        offset += size;
    }
    if (offset != place.trailerStart || whole.headEnd == 0)
        return FaultError(path + ": the package just written does not read back");
    return std::nullopt;
}

// Records per volume, each volume filled up to `volumeSize` bytes.
Outcome CutBySize(const WholePackage& whole, uint64_t volumeSize, std::vector<size_t>& counts) {
    size_t next = 0;
    while (next < whole.records.size()) {
        uint64_t used = (counts.empty() ? static_cast<uint64_t>(whole.headEnd) : 0) +
                        kRecordsEnd.size() + kTrailerSize;
        size_t taken = 0;
        for (; next < whole.records.size(); ++next, ++taken) {
            const auto size = static_cast<uint64_t>(whole.records[next].size);
            if (used + size > volumeSize) break;
            used += size;
        }
        if (taken == 0)
            return UsageError(
                "--volume-size: a record of " + std::to_string(whole.records[next].size) +
                " bytes does not fit a volume of " + std::to_string(volumeSize) + " bytes");
        counts.push_back(taken);
    }
    return std::nullopt;
}

// Records per volume for `count` volumes of sizes as equal as record boundaries allow,
// each with at least one record.
Outcome CutByCount(const WholePackage& whole, int count, std::vector<size_t>& counts) {
    const size_t records = whole.records.size();
    if (records < static_cast<size_t>(count))
        return UsageError("--volumes: the package has only " + std::to_string(records) +
                          " records (a file makes one record per piece, at least one): give at "
                          "most " +
                          std::to_string(records) + " volumes");
    // ends[j]: the bytes of the first j records with the kernel and header blocks.
    std::vector<uint64_t> ends(records + 1, static_cast<uint64_t>(whole.headEnd));
    for (size_t j = 0; j < records; ++j)
        ends[j + 1] = ends[j] + static_cast<uint64_t>(whole.records[j].size);
    const double total = static_cast<double>(ends[records]);
    size_t cut = 0;
    for (int volume = 1; volume < count; ++volume) {
        const double target = total * volume / count;
        const size_t lowest = cut + 1;
        const size_t highest = records - static_cast<size_t>(count - volume);
        size_t best = lowest;
        for (size_t j = lowest; j <= highest; ++j) {
            if (std::abs(static_cast<double>(ends[j]) - target) <
                std::abs(static_cast<double>(ends[best]) - target))
                best = j;
            if (static_cast<double>(ends[j]) > target) break;
        }
        counts.push_back(best - cut);
        cut = best;
    }
    counts.push_back(records - cut);
    return std::nullopt;
}

Outcome CopyRange(const WholePackage& whole, int64_t begin, int64_t end, OutputFile& out) {
    std::string buffer(kCopyChunk, '\0');
    while (begin < end) {
        const size_t count = static_cast<size_t>(std::min<int64_t>(kCopyChunk, end - begin));
        if (ReadFully(*whole.file, begin, buffer.data(), count) != count)
            return FaultError(whole.path + ": cannot read back the package just written");
        if (auto error = out.Write(std::string_view(buffer.data(), count))) return error;
        begin += static_cast<int64_t>(count);
    }
    return std::nullopt;
}

// One file of the set: the kernel and header blocks when `withHead`, then the records
// [first, first + count), then `trailer`. A file without the kernel has no end pointer,
// so its trailer is found from its end; that it is, is checked here.
Outcome WriteVolume(const WholePackage& whole, bool withHead, size_t first, size_t count,
                    TPackageTrailer trailer, bool computeChecksum, OutputFile& out) {
    if (withHead)
        if (auto error = CopyRange(whole, 0, whole.headEnd, out)) return error;
    if (count > 0) {
        const RecordSpan& last = whole.records[first + count - 1];
        if (auto error =
                CopyRange(whole, whole.records[first].offset, last.offset + last.size, out))
            return error;
    }
    if (auto error = out.Write(kRecordsEnd)) return error;
    trailer.packageStart = withHead ? whole.trailer.packageStart : 0;
    trailer.checksum = kNoChecksum;
    const int64_t trailerOffset = out.Position();
    if (auto error = out.Write(TrailerBytes(trailer))) return error;
    if (auto error = SealPackage(out, trailerOffset, withHead, computeChecksum)) return error;

    TrailerPlace place;
    const auto written = OpenFileSource(out.TemporaryPath());
    if (ReadTrailer(*written, &place).magic != kPackageMagic || place.trailerStart != trailerOffset)
        return FaultError(out.Path() +
                          ": its first bytes read as a program header, so the kernel would not "
                          "find its trailer; choose another volume size");
    return out.Finish();
}

} // namespace

Outcome FitPiecesToVolumes(const VolumeLayout& layout, uint64_t stubSize, PackagePlan& plan) {
    if (plan.files.empty()) return UsageError("a package without files cannot be split");
    if (layout.volumeSize > 0) {
        size_t longestHeader = 0;
        for (size_t i = 0; i < plan.files.size(); ++i)
            longestHeader = std::max(longestHeader, RecordHeaderOf(plan, i).size());
        // The first volume with a record of one byte in stored blocks, less one byte.
        const uint64_t fixed = stubSize + HeaderBlocksSize(plan) + 4 +
                               ZlibEncoder::StoredStreamSize(longestHeader + 2) +
                               kRecordsEnd.size() + kTrailerSize - 1;
        if (layout.volumeSize <= fixed)
            return UsageError("--volume-size: at least " + std::to_string(fixed + 1) +
                              " bytes: the kernel, the header blocks, a record of one byte "
                              "and the trailer");
        const uint64_t room = layout.volumeSize - fixed + 1;
        plan.pieceSize =
            std::min(plan.pieceSize, std::max<uint64_t>(1, room / kPiecesPerVolumeSize));
    } else {
        uint64_t total = 0;
        for (const SourceFile& file : plan.files)
            total += file.size;
        const uint64_t pieces = kPiecesPerCountedVolume * static_cast<uint64_t>(layout.volumeCount);
        plan.pieceSize =
            std::min(plan.pieceSize, std::max<uint64_t>(1, (total + pieces - 1) / pieces));
    }
    return std::nullopt;
}

Outcome WriteVolumeSet(const PackagePlan& planIn, const VolumeLayout& layout,
                       const std::string& outputPath, PackageSummary& summary,
                       std::vector<WrittenVolume>& written) {
    written.clear();
    const std::string base = VolumeBase(outputPath);
    const bool firstIs001 = layout.firstIs001 || layout.cdSpanned || base != outputPath;

    // The whole package first, beside the output; it is cut into the volumes.
    PackagePlan plan = planIn;
    plan.computeChecksum = false;
    OutputFile wholeOutput;
    if (auto error = wholeOutput.Open(base)) return error;
    if (auto error = WritePackageTo(plan, wholeOutput, summary)) return error;
    WholePackage whole;
    if (auto error = ReadWhole(wholeOutput.TemporaryPath(), whole)) return error;

    std::vector<size_t> counts;
    if (auto error = layout.volumeSize > 0 ? CutBySize(whole, layout.volumeSize, counts)
                                           : CutByCount(whole, layout.volumeCount, counts))
        return error;

    std::vector<std::unique_ptr<OutputFile>> outputs;
    const auto volumeFlags =
        static_cast<uint8_t>(whole.trailer.flags & ~(kFlagCdSpanned | kFlagMultiVolume));
    if (layout.cdSpanned) {
        // The launcher: the kernel and the header blocks, no records, never followed by a
        // volume of its own name (its volumes start at .001).
        TPackageTrailer trailer = whole.trailer;
        trailer.flags = static_cast<uint8_t>(volumeFlags | kFlagCdSpanned);
        outputs.push_back(std::make_unique<OutputFile>());
        if (auto error = outputs.back()->Open(base)) return error;
        if (auto error =
                WriteVolume(whole, true, 0, 0, trailer, planIn.computeChecksum, *outputs.back()))
            return error;
        written.push_back({base, static_cast<uint64_t>(outputs.back()->Position()), 0});
    }
    size_t first = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        const int volume = static_cast<int>(i) + 1;
        const std::string path = volume == 1 && !firstIs001 ? outputPath : VolumePath(base, volume);
        TPackageTrailer trailer = whole.trailer;
        trailer.flags = volumeFlags;
        if (i + 1 < counts.size()) trailer.flags |= kFlagMultiVolume;
        outputs.push_back(std::make_unique<OutputFile>());
        if (auto error = outputs.back()->Open(path)) return error;
        if (auto error = WriteVolume(whole, volume == 1, first, counts[i], trailer,
                                     planIn.computeChecksum, *outputs.back()))
            return error;
        written.push_back({path, static_cast<uint64_t>(outputs.back()->Position()), counts[i]});
        first += counts[i];
    }
    // Each finished file, the launcher first, goes through the finalize commands; the
    // set appears only when all are done.
    for (size_t i = 0; i < outputs.size(); ++i) {
        // The launcher is volume 0; the volumes count from 1.
        const int volume = static_cast<int>(layout.cdSpanned ? i : i + 1);
        if (auto error = FinalizeOutput(planIn.finalize, *outputs[i],
                                        static_cast<int64_t>(written[i].size), volume))
            return error;
        written[i].size =
            static_cast<uint64_t>(OpenFileSource(outputs[i]->TemporaryPath())->Size());
    }
    for (auto& output : outputs)
        if (auto error = output->Commit()) return error;
    summary.bytesOut = 0;
    for (const WrittenVolume& volume : written)
        summary.bytesOut += volume.size;
    return std::nullopt;
}
