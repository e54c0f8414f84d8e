#include "PackageReader.h"

#include "SystemFiles.h"
#include "package/Checksum.h"
#include "package/VolumeNames.h"

std::unique_ptr<RecordStream> OpenedPackage::Records(int64_t recordsBefore) const {
    return std::make_unique<RecordStream>(*file, trailer, place, recordsBefore);
}

Outcome OpenPackage(const std::string& path, OpenedPackage& package) {
    package.path = path;
    package.file = OpenFileSource(path);
    if (!package.file->IsOpen()) return UsageError(path + ": cannot open the file");
    package.info = TGFileInfo(*package.file);
    package.trailer = ReadTrailer(*package.file, &package.place);
    if (package.trailer.magic != kPackageMagic) {
        // A program says where its package ends: a file shorter than that lost its end.
        const uint64_t end = IsPEFile(*package.file) ? PackageEndPointer(*package.file) : 0;
        const auto size = static_cast<uint64_t>(package.file->Size());
        if (end > size)
            return FaultError(
                path + ": cut short: its package ends at byte " + std::to_string(end) +
                ", the file has " + std::to_string(size) +
                " bytes (an interrupted download or copy?); get the whole file again");
        return FaultError(path + ": no package found (the trailer's magic number is missing)");
    }
    package.computedChecksum = ComputePackageChecksum(*package.file, package.trailer.trailerSize);
    package.checksumAccepted = ChecksumAccepted(package.computedChecksum, package.trailer.checksum);
    return std::nullopt;
}

Outcome PackageTokenOf(const std::string& path, std::string& token) {
    OpenedPackage package;
    if (auto error = OpenPackage(path, package)) return error;
    token = package.info.PackageToken();
    // A stored token that does not unscramble reads as a new random number each time.
    if (token != package.info.PackageToken())
        return FaultError(path + ": its package token is damaged or missing");
    return std::nullopt;
}

Outcome OpenVolumeSet(const std::string& path, VolumeSet& set) {
    set = VolumeSet{};
    OpenedPackage first;
    if (auto error = OpenPackage(path, first)) return error;
    const std::string base = VolumeBase(path);
    // Base and path are equal only when the path has no final ".001", so a first volume given
    // directly is not taken for a launcher.
    if ((first.trailer.flags & kFlagCdSpanned) && base == path) {
        const std::string firstVolume = VolumePath(base, 1);
        if (FileExists(firstVolume)) {
            set.launcher = std::make_unique<OpenedPackage>(std::move(first));
            first = OpenedPackage{};
            if (auto error = OpenPackage(firstVolume, first)) return FaultError(error->message);
        } else if (first.Records()->Next() == RecordStep::End) {
            // Without a BASE.001, a setup file with records of its own goes on as the first
            // volume; one without any is a fault.
            return FaultError(firstVolume + ": missing: the CD-spanned setup file " + path +
                              " holds no files and reads them from its volumes");
        }
    }
    set.volumes.push_back(std::move(first));
    for (int volume = 2; set.volumes.back().trailer.flags & kFlagMultiVolume; ++volume) {
        const std::string next = VolumePath(base, volume);
        OpenedPackage package;
        if (auto error = OpenPackage(next, package)) {
            // OpenPackage reports a usage error only for a file that does not open; a volume that
            // opens but holds no package keeps its own message.
            if (error->status == kExitUsage)
                return FaultError(next + ": volume " + std::to_string(volume) + " is missing (" +
                                  set.volumes.back().path + " says that another volume follows)");
            return error;
        }
        set.volumes.push_back(std::move(package));
    }
    return std::nullopt;
}

RecordStep VolumeRecords::Next() {
    for (;;) {
        if (!stream_) {
            if (index_ >= set_.volumes.size()) return RecordStep::End;
            stream_ = set_.volumes[index_].Records(recordsBefore_);
        }
        const RecordStep step = stream_->Next();
        if (step != RecordStep::End) return step;
        // The last volume's stream stays in place at the end, so that Volume, Fault and
        // RecordsRead still answer for it.
        if (index_ + 1 >= set_.volumes.size()) return RecordStep::End;
        // Taken before the stream goes: the next volume's stream starts its count here.
        recordsBefore_ = stream_->RecordsRead();
        stream_.reset();
        ++index_;
    }
}

std::string VolumeRecords::Fault() const {
    return stream_ ? stream_->Fault() : std::string();
}
