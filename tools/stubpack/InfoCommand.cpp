// stubpack info: everything the descriptor knows, and the checksum.
#include <algorithm>
#include <cstdio>

#include "Commands.h"
#include "ManifestLevel.h"
#include "Options.h"
#include "PackageReader.h"
#include "package/Checksum.h"
#include "package/FileInfoText.h"
#include "support/HexBytes.h"

namespace {

// `line` put after the line of the account that starts with `field`.
void InsertAfter(std::string& text, const char* field, const std::string& line) {
    const size_t at = text.find(std::string("\n") + field);
    const size_t next = at == std::string::npos ? at : text.find('\n', at + 1);
    text.insert(next == std::string::npos ? text.size() : next + 1, line + "\n");
}

// The line of a field that switches a check on: "none" with what that means, the
// value, or the value with what its damage means.
std::string GuardLine(const char* name, const std::string& value, bool wellFormed, const char* none,
                      const char* damaged) {
    if (value.empty()) return std::string(name) + ": " + none;
    return std::string(name) + ": \"" + EscapedText(value) + "\"" + (wellFormed ? "" : damaged);
}

// The account of the descriptor with the configuration block's update key and the web
// block's pin after their other fields.
std::string AccountOf(const TGFileInfo& info) {
    std::string text = DescribeFileInfo(info);
    const std::string key = info.UpdatePublicKey();
    std::string xy;
    // Judged as the kernel judges it.
    InsertAfter(text, "RunHidden: ",
                GuardLine("UpdatePublicKey", key, ParseHexBytes(key, 64, xy),
                          "none (an agent takes its INFO file unsigned)",
                          " (not 128 hex digits: no signature matches it, an agent refuses "
                          "every INFO file)"));
    if (info.WebBlock().empty()) return text;
    const std::string pin = info.WebFileSha256();
    InsertAfter(text, "WebFileSize: ",
                GuardLine("WebFileSha256", pin, IsLowerHex(pin, 32),
                          info.IsWebInstaller()
                              ? "none (no pin: a download is checked by its token alone)"
                              : "none",
                          " (not 64 lower-case hex digits: no file matches it, every download "
                          "is refused)"));
    return text;
}

void PrintPlacement(const OpenedPackage& package) {
    if (IsPEFile(*package.file))
        std::printf("package end pointer: %llu\n",
                    static_cast<unsigned long long>(PackageEndPointer(*package.file)));
    else
        std::printf("package end pointer: none (not a program: the trailer ends the file)\n");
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
}

// The kernel's application manifest: the bytes before the package's first header block.
void PrintManifest(const OpenedPackage& package) {
    std::string kernel(std::min<uint64_t>(package.trailer.packageStart, 64u << 20), '\0');
    kernel.resize(ReadFully(*package.file, 0, kernel.data(), kernel.size()));
    std::fputs(DescribeManifest(kernel).c_str(), stdout);
}

} // namespace

int RunInfo(const Arguments& arguments, size_t first) {
    Options options;
    if (auto error = options.Parse(arguments, first, {})) return Report(*error);
    if (options.Positionals().size() != 1) return Report(UsageError("info: give one setup file"));
    OpenedPackage package;
    const Outcome opened = OpenPackage(options.Positionals()[0], package);
    if (opened && opened->status == kExitUsage) return Report(*opened);
    // A file without a package still shows what its last bytes gave.
    if (opened) {
        std::fputs(AccountOf(package.info).c_str(), stdout);
        return Report(*opened);
    }
    VolumeSet set;
    if (auto error = OpenVolumeSet(options.Positionals()[0], set)) {
        std::fputs(AccountOf(package.info).c_str(), stdout);
        return Report(*error);
    }
    std::fputs(AccountOf(set.Described().info).c_str(), stdout);
    PrintManifest(set.Described());
    if (!set.launcher && set.volumes.size() == 1) {
        PrintPlacement(set.volumes.front());
        return 0;
    }
    if (set.launcher) {
        std::printf("CD-spanned launcher %s (no files; its volumes follow):\n",
                    set.launcher->path.c_str());
        PrintPlacement(*set.launcher);
    }
    for (size_t i = 0; i < set.volumes.size(); ++i) {
        const OpenedPackage& volume = set.volumes[i];
        std::printf("volume %zu of %zu: %s, %lld bytes, %s\n", i + 1, set.volumes.size(),
                    volume.path.c_str(), static_cast<long long>(volume.file->Size()),
                    volume.trailer.flags & kFlagMultiVolume ? "another volume follows"
                                                            : "the last volume");
        PrintPlacement(volume);
    }
    return 0;
}
