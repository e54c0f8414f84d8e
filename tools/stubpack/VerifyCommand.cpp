// stubpack verify: the checks the kernel makes before it extracts, and every record
// read to its end. Exit status 0, or 1 with the first fault named.
#include <algorithm>
#include <cstdio>
#include <set>

#include "Commands.h"
#include "InstalledAgent.h"
#include "Options.h"
#include "PackageReader.h"
#include "RecordNames.h"
#include "package/Checksum.h"

namespace {

// The checksum of one file as the kernel tests it, and the sum stored for a file
// above the kernel's limit.
Outcome CheckSum(const OpenedPackage& package) {
    // The path is joined on outside the buffer, so its length cannot cut the message short; the
    // text here takes 59 of the 160 characters.
    char text[160];
    if (!package.checksumAccepted) {
        std::snprintf(text, sizeof text, ": checksum mismatch: stored 0x%08X, computed 0x%08X",
                      package.trailer.checksum, package.computedChecksum);
        return FaultError(package.path + text);
    }
    // The kernel does not sum files above 50 MiB; a sum stored for them is checked here.
    if (package.file->Size() > kChecksumSizeLimit && package.trailer.checksum != kNoChecksum) {
        // The stored sum lies in the trailer, so the trailer's size goes along with the file. A
        // trailer holding kNoChecksum never gets here: there is nothing to compare.
        const uint32_t full = PackageChecksumOfAnySize(*package.file, package.trailer.trailerSize);
        if (full != package.trailer.checksum) {
            std::snprintf(text, sizeof text, ": checksum mismatch: stored 0x%08X, computed 0x%08X",
                          package.trailer.checksum, full);
            return FaultError(package.path + text);
        }
    }
    return std::nullopt;
}

// A record stored without compression (as other builders may write them; stubpack
// stores in zlib streams) has no check of its own: only the package checksum guards
// it, where the kernel computes one. Its unguarded bytes are named, and the file stays
// good.
void WarnIfUnchecked(const OpenedPackage& volume, const RecordInfo& record, int64_t number,
                     RecordNames& names) {
    if (record.compressed || record.storedLength == 0) return;
    const int64_t begin = record.offset + 4, end = begin + record.storedLength;
    int64_t unchecked = record.storedLength;
    const char* why = "the kernel sums no checksum for a file above 50 MiB";
    if (volume.trailer.checksum == kNoChecksum) why = "the checksum is not computed (1234)";
    if (volume.file->Size() <= kChecksumSizeLimit && volume.trailer.checksum != kNoChecksum) {
        const ChecksumSpan sum = ChecksumCoverage(*volume.file, volume.trailer.trailerSize);
        unchecked = std::max<int64_t>(0, std::min(end, sum.begin) - begin) +
                    std::max<int64_t>(0, end - std::max(begin, sum.end));
        why = "the checksum leaves out the last bytes before the trailer";
    }
    if (unchecked == 0) return;
    std::fprintf(stderr,
                 "stubpack: warning: %s: record %lld (\"%s\") at offset %lld is stored without "
                 "compression: no check covers %lld of its %lld bytes (%s)\n",
                 volume.path.c_str(), static_cast<long long>(number),
                 names.Display(record.header.name).c_str(), static_cast<long long>(record.offset),
                 static_cast<long long>(unchecked), static_cast<long long>(record.storedLength),
                 why);
}

Outcome Verify(const std::string& path, int codePage, std::string& summary) {
    // An agent that a setup wrote beside its product is checked as the kernel reads it.
    {
        OpenedPackage agent;
        if (!OpenPackage(path, agent) && IsInstalledAgent(agent))
            return VerifyInstalledAgent(agent, summary);
    }
    VolumeSet set;
    if (auto error = OpenVolumeSet(path, set)) return error;
    if (set.launcher)
        if (auto error = CheckSum(*set.launcher)) return error;
    for (const OpenedPackage& volume : set.volumes)
        if (auto error = CheckSum(volume)) return error;
    VolumeRecords records(set);
    RecordNames recordNames(codePage);
    std::set<std::string> names;
    uint64_t bytes = 0;
    RecordStep step;
    while ((step = records.Next()) == RecordStep::Record) {
        const RecordInfo& record = records.Current();
        // As extract would write it, in the code page given.
        if (!recordNames.SafeLocalPath(record.header.name))
            return FaultError(records.Volume().path + ": record " +
                              std::to_string(records.RecordsRead()) +
                              ": a name the kernel refuses to write: \"" +
                              recordNames.Display(record.header.name) + "\"");
        names.insert(record.header.name);
        WarnIfUnchecked(records.Volume(), record, records.RecordsRead(), recordNames);
        std::string_view piece;
        BodyStep body;
        while ((body = records.ReadBody(piece)) == BodyStep::Piece)
            bytes += piece.size();
        if (body == BodyStep::Damaged) break;
    }
    if (!records.Fault().empty())
        return FaultError(records.Volume().path + ": damaged package: " + records.Fault());
    const OpenedPackage& first = set.volumes.front();
    if (names.size() != first.trailer.fileCount)
        std::fprintf(stderr,
                     "stubpack: note: %s: the trailer counts %u files, the records name %zu\n",
                     first.path.c_str(), first.trailer.fileCount, names.size());
    char text[160];
    std::snprintf(text, sizeof text, ": OK: %zu files, %llu bytes, checksum 0x%08X%s", names.size(),
                  static_cast<unsigned long long>(bytes), first.trailer.checksum,
                  first.trailer.checksum == kNoChecksum ? " (not computed)" : "");
    summary = path + text;
    if (set.volumes.size() > 1 || set.launcher) {
        summary += "; " + std::to_string(set.volumes.size()) + " volumes:";
        for (const OpenedPackage& volume : set.volumes)
            summary += " " + volume.path;
    }
    return std::nullopt;
}

} // namespace

int RunVerify(const Arguments& arguments, size_t first) {
    Options options;
    if (auto error = options.Parse(arguments, first, {{"--names-codepage", "", true}}))
        return Report(*error);
    if (options.Positionals().size() != 1) return Report(UsageError("verify: give one setup file"));
    int codePage = 0;
    if (auto error = NamesCodePageOption(options, codePage)) return Report(*error);
    std::string summary;
    // The OK line reaches stdout only when every check has passed.
    if (auto error = Verify(options.Positionals()[0], codePage, summary)) return Report(*error);
    std::printf("%s\n", summary.c_str());
    return 0;
}
