// A package file opened for inspection: its trailer, where its records lie, and the
// kernel's checksum verdict.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

    // The records of the package: from its start to its trailer. `recordsBefore`
    // counts the records of the volumes before this one.
    std::unique_ptr<RecordStream> Records(int64_t recordsBefore = 0) const;
};

// Opens the file; a file that cannot be read is a usage error, one without a package
// a fault.
Outcome OpenPackage(const std::string& path, OpenedPackage& package);

// The package token of a setup file (or of an agent), as an agent built from it reads
// its own; a fault when it is damaged or missing.
Outcome PackageTokenOf(const std::string& path, std::string& token);

// The files of a package: one setup file, or the volumes of a set, found as the kernel
// finds them: while a volume's trailer says that another follows, BASE.002, BASE.003
// ... (BASE: the first volume's path without a final ".001"). Given the launcher of a
// CD-spanned set, the volumes are BASE.001 and on.
struct VolumeSet {
    std::unique_ptr<OpenedPackage> launcher; // the CD-spanned setup file, when given
    std::vector<OpenedPackage> volumes;

    // The file that the kernel's own descriptor is read from.
    const OpenedPackage& Described() const { return launcher ? *launcher : volumes.front(); }
};

// Opens every volume; a missing volume, or one without a package, is a fault that
// names the file.
Outcome OpenVolumeSet(const std::string& path, VolumeSet& set);

// The records of all volumes in order, counted over all of them as the kernel counts
// them, so that only the first volume's header blocks are passed over.
class VolumeRecords {
  public:
    explicit VolumeRecords(const VolumeSet& set) : set_(set) {}
    RecordStep Next();
    const RecordInfo& Current() const { return stream_->Current(); }
    BodyStep ReadBody(std::string_view& piece) { return stream_->ReadBody(piece); }
    // The volume of the current record, and why the walk stopped damaged.
    const OpenedPackage& Volume() const { return set_.volumes[index_]; }
    std::string Fault() const;
    // Records read so far, header blocks included.
    int64_t RecordsRead() const { return stream_ ? stream_->RecordsRead() : recordsBefore_; }

  private:
    const VolumeSet& set_;
    size_t index_ = 0;
    int64_t recordsBefore_ = 0;
    std::unique_ptr<RecordStream> stream_;
};
