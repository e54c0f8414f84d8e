// stubpack info: everything the descriptor knows, and the checksum.
#include <cstdio>

#include "Commands.h"
#include "Options.h"
#include "PackageReader.h"
#include "package/Checksum.h"
#include "package/FileInfoText.h"

int RunInfo(int argc, char** argv, int first) {
    Options options;
    if (auto error = options.Parse(argc, argv, first, {})) return Report(*error);
    if (options.Positionals().size() != 1) return Report(UsageError("info: give one setup file"));
    OpenedPackage package;
    const Outcome opened = OpenPackage(options.Positionals()[0], package);
    if (opened && opened->status == kExitUsage) return Report(*opened);
    // A file without a package still shows what its last bytes gave.

    std::fputs(DescribeFileInfo(package.info).c_str(), stdout);
    if (opened) return Report(*opened);
    std::printf("package end pointer: %llu\n",
                static_cast<unsigned long long>(PackageEndPointer(*package.file)));
    std::printf("package end: %lld, records end: %lld\n",
                static_cast<long long>(package.place.packageEnd),
                static_cast<long long>(package.place.trailerStart));
    if (package.file->Size() > kChecksumSizeLimit) {
        const uint32_t full = PackageChecksumOfAnySize(*package.file, package.trailer.trailerSize);
        std::printf("computed checksum: not checked by the kernel (file above 50 MiB); the sum is "
                    "0x%08X\n",
                    full);
    } else {
        std::printf("computed checksum: 0x%08X (%s)\n", package.computedChecksum,
                    package.checksumAccepted ? "accepted" : "NOT accepted");
    }
    return 0;
}
