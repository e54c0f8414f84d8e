// stubpack extract: every file of a package into a folder, with its date. Names that
// would leave the folder are refused, as the kernel refuses them.
#include <cstdio>
#include <set>

#include "Commands.h"
#include "DosStamp.h"
#include "Options.h"
#include "PackageReader.h"
#include "PathNames.h"
#include "Progress.h"
#include "RecordNames.h"
#include "SystemFiles.h"

namespace {

const std::vector<OptionRule> kExtractOptions = {
    {"--output", "-o", true},
    {"--names-codepage", "", true},
    {"--ignore-checksum", "", false},
};

void SetModificationTime(const std::string& path, uint32_t stamp) {
    const time_t when = TimeOfDosStamp(stamp);
    // A stamp without a valid date leaves the file with the time its writing gave it.
    if (when != -1) SetModifiedTime(path, when);
}

struct ExtractTally {
    uint64_t files = 0;
    uint64_t bytes = 0;
    uint64_t refused = 0;
    uint64_t failed = 0;
    std::string engineName;
};

class Extraction {
  public:
    Extraction(const VolumeSet& set, std::string target, int codePage)
        : set_(set), target_(std::move(target)), names_(codePage) {}

    Outcome Run(ExtractTally& tally) {
        if (!MakeFolders(target_))
            return UsageError(target_ + ": cannot create the folder: " + LastSystemError());
        uint64_t total = 0;
        for (const OpenedPackage& volume : set_.volumes)
            total += static_cast<uint64_t>(volume.place.trailerStart);
        // The total is the sum of the volumes' trailer positions, so progress is measured in
        // package bytes, not in extracted bytes.
        Progress progress("extracting", total);
        VolumeRecords records(set_);
        const OpenedPackage* volume = nullptr;
        int64_t reached = 0;
        RecordStep step;
        while ((step = records.Next()) == RecordStep::Record) {
            // Next() may have moved on to another volume, where offsets start again from 0. What
            // was left of the old one is added first: with its trailer at 1000 and `reached` at
            // 940, another 60.
            if (volume != &records.Volume()) {
                if (volume)
                    progress.Advance(static_cast<uint64_t>(volume->place.trailerStart - reached));
                volume = &records.Volume();
                reached = 0;
            }
            const RecordInfo& record = records.Current();
            // The last record that carries an engine name decides which one is reported.
            if (!record.header.engineName.empty()) tally.engineName = record.header.engineName;
            if (auto fault = WriteRecord(records, record, tally)) return fault;
            const int64_t end = record.offset + 4 + record.storedLength;
            // Counting from the previous end, not by the record's own length, also takes in any
            // bytes that lie before or between records.
            progress.Advance(static_cast<uint64_t>(end - reached));
            reached = end;
        }
        // The loop ends both at the end of the records and at damage; only the last step tells
        // them apart.
        if (step == RecordStep::Damaged)
            return FaultError(records.Volume().path + ": damaged package: " + records.Fault());
        return std::nullopt;
    }

  private:
    Outcome WriteRecord(VolumeRecords& records, const RecordInfo& record, ExtractTally& tally) {
        const std::string& name = record.header.name;
        const auto local = names_.SafeLocalPath(name);
        if (!local) {
            ++tally.refused;
            std::fprintf(stderr,
                         "stubpack: refused \"%s\": the name would leave the target folder "
                         "or names a device\n",
                         names_.Display(name).c_str());
            return std::nullopt;
        }
        const std::string path = JoinPath(target_, *local);
        const std::string folder = FolderOf(path);
        if (madeFolders_.insert(folder).second) MakeFolders(folder);
        // The first record of a name creates the file; later ones of the same name append.
        const bool first = written_.insert(name).second;
        WritableFile file;
        if (!file.Open(path, !first)) {
            ++tally.failed;
            std::fprintf(stderr, "stubpack: %s: cannot write: %s\n", path.c_str(),
                         LastSystemError().c_str());
            return std::nullopt;
        }
        if (first) ++tally.files;
        std::string_view piece;
        BodyStep body;
        bool ok = true;
        while ((body = records.ReadBody(piece)) == BodyStep::Piece) {
            ok = ok && file.Write(piece);
            tally.bytes += piece.size();
        }
        ok = file.Close() && ok;
        if (body == BodyStep::Damaged) {
            // What was written is not the file: leave nothing that looks complete.
            RemoveFile(path);
            return FaultError(records.Volume().path + ": damaged package: " + records.Fault());
        }
        if (!ok) {
            ++tally.failed;
            std::fprintf(stderr, "stubpack: %s: cannot write: %s\n", path.c_str(),
                         LastSystemError().c_str());
            return std::nullopt;
        }
        if (record.header.stamp != 0) SetModificationTime(path, record.header.stamp);
        return std::nullopt;
    }

    const VolumeSet& set_;
    const std::string target_;
    RecordNames names_;
    // Names as the package stores them, not local paths; the first insertion of a name decides
    // between creating and appending.
    std::set<std::string> written_;
    std::set<std::string> madeFolders_;
};

Outcome Extract(const Options& options) {
    if (options.Positionals().size() != 1) return UsageError("extract: give one setup file");
    int codePage = 0;
    if (auto error = NamesCodePageOption(options, codePage)) return error;
    VolumeSet set;
    if (auto error = OpenVolumeSet(options.Positionals()[0], set)) return error;
    // Every volume is checked before anything is written, so that a damaged set leaves
    // nothing behind.
    for (const OpenedPackage& package : set.volumes) {
        if (package.checksumAccepted || options.Has("--ignore-checksum")) continue;
        char text[120];
        // The filled text takes 115 characters, so 120 is enough. A longer message needs a larger
        // buffer, or snprintf cuts it short.
        std::snprintf(text, sizeof text,
                      ": checksum mismatch (stored 0x%08X, computed 0x%08X); nothing "
                      "extracted (--ignore-checksum extracts anyway)",
                      package.trailer.checksum, package.computedChecksum);
        return FaultError(package.path + text);
    }
    const std::string target = options.Value("--output", ".");
    ExtractTally tally;
    if (auto error = Extraction(set, target, codePage).Run(tally)) return error;
    std::printf("%llu files, %llu bytes extracted to %s",
                static_cast<unsigned long long>(tally.files),
                static_cast<unsigned long long>(tally.bytes), target.c_str());
    if (!tally.engineName.empty())
        std::printf("; setup engine: %s", RecordNames(codePage).Display(tally.engineName).c_str());
    std::printf("\n");
    // The summary is already printed, and the files that were written stay; the counts only make
    // the command fail.
    if (tally.refused || tally.failed)
        return FaultError(std::to_string(tally.refused) + " files refused, " +
                          std::to_string(tally.failed) + " could not be written");
    return std::nullopt;
}

} // namespace

int RunExtract(const Arguments& arguments, size_t first) {
    Options options;
    if (auto error = options.Parse(arguments, first, kExtractOptions)) return Report(*error);
    if (auto error = Extract(options)) return Report(*error);
    return 0;
}
