// stubpack list: the files of a package, a line each.
#include <cstdio>

#include "Commands.h"
#include "DosStamp.h"
#include "Options.h"
#include "PackageReader.h"
#include "RecordNames.h"

namespace {

// Running totals of the file whose records are being read; records is 0 until the first one is
// added, which marks it as empty.
struct ListedFile {
    std::string name;
    std::string engineName;
    uint64_t size = 0;
    uint64_t packed = 0;
    int records = 0;
    bool compressed = false;
    uint32_t stamp = 0;
};

void PrintFile(const ListedFile& file, RecordNames& names) {
    std::printf("%12llu %12llu  %-7s %4d  %-19s  %s", static_cast<unsigned long long>(file.size),
                static_cast<unsigned long long>(file.packed),
                file.compressed ? "deflate" : "stored", file.records,
                DosStampText(file.stamp).c_str(), names.Display(file.name).c_str());
    if (!file.engineName.empty())
        std::printf("   [setup engine: %s]", names.Display(file.engineName).c_str());
    std::printf("\n");
}

} // namespace

int RunList(const Arguments& arguments, size_t first) {
    Options options;
    if (auto error = options.Parse(arguments, first, {{"--names-codepage", "", true}}))
        return Report(*error);
    if (options.Positionals().size() != 1) return Report(UsageError("list: give one setup file"));
    int codePage = 0;
    if (auto error = NamesCodePageOption(options, codePage)) return Report(*error);
    VolumeSet set;
    if (auto error = OpenVolumeSet(options.Positionals()[0], set)) return Report(*error);
    RecordNames names(codePage);

    std::printf("%12s %12s  %-7s %4s  %-19s  %s\n", "size", "packed", "method", "recs", "date",
                "name");
    VolumeRecords records(set);
    ListedFile file;
    uint64_t files = 0;
    uint64_t fileRecords = 0; // not the header blocks, nor records without a file
    RecordStep step;
    while ((step = records.Next()) == RecordStep::Record) {
        const RecordInfo& record = records.Current();
        // Consecutive records of one name are one file.
        if (file.records > 0 && record.header.name != file.name) {
            PrintFile(file, names);
            file = ListedFile{};
        }
        if (file.records == 0) {
            file.name = record.header.name;
            ++files;
        }
        if (!record.header.engineName.empty()) file.engineName = record.header.engineName;
        file.packed += static_cast<uint64_t>(record.storedLength) + 4;
        file.compressed = file.compressed || record.compressed;
        file.stamp = record.header.stamp;
        ++file.records;
        ++fileRecords;
        std::string_view piece;
        BodyStep body;
        while ((body = records.ReadBody(piece)) == BodyStep::Piece)
            file.size += piece.size();
        if (body == BodyStep::Damaged) break;
    }
    if (file.records > 0) PrintFile(file, names);
    if (step == RecordStep::Damaged || !records.Fault().empty())
        return Report(FaultError(records.Volume().path + ": damaged package: " + records.Fault()));
    std::printf("%llu files, %llu records", static_cast<unsigned long long>(files),
                static_cast<unsigned long long>(fileRecords));
    if (set.volumes.size() > 1) std::printf(" in %zu volumes", set.volumes.size());
    std::printf("\n");
    return 0;
}
