#include "PackageReader.h"

#include "package/Checksum.h"

std::unique_ptr<RecordStream> OpenedPackage::Records() const {
    return std::make_unique<RecordStream>(*file, trailer, place);
}

Outcome OpenPackage(const std::string& path, OpenedPackage& package) {
    package.path = path;
    package.file = OpenFileSource(path);
    if (!package.file->IsOpen()) return UsageError(path + ": cannot open the file");
    package.info = TGFileInfo(*package.file);
    package.trailer = ReadTrailer(*package.file, &package.place);
    if (package.trailer.magic != kPackageMagic)
        return FaultError(path + ": no package found (the trailer's magic number is missing)");
    package.computedChecksum = ComputePackageChecksum(*package.file, package.trailer.trailerSize);
    package.checksumAccepted = ChecksumAccepted(package.computedChecksum, package.trailer.checksum);
    return std::nullopt;
}
