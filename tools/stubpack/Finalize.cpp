#include "Finalize.h"

#include <cstdio>

#include "SystemFiles.h"
#include "package/ByteSource.h"
#include "package/Checksum.h"
#include "package/Trailer.h"

namespace {

// What a command may not have changed: the trailer where it was written, and the
// sum over the package (which leaves out the program's headers, where a signature
// is registered, and whatever follows the package).
Outcome CheckPackageKept(const OutputFile& out, int64_t packageEnd, const std::string& command) {
    // Opened anew each time, because a command may have rewritten or replaced the file.
    const auto file = OpenFileSource(out.TemporaryPath());
    TrailerPlace place;
    const TPackageTrailer trailer = ReadTrailer(*file, &place);
    const std::string failure = out.Path() + ": the command \"" + command + "\" changed ";
    if (!file->IsOpen() || trailer.magic != kPackageMagic ||
        place.trailerStart != packageEnd - static_cast<int64_t>(kTrailerSize))
        return FaultError(failure + "the package: its trailer is not where it was written");
    // A package stored without a checksum is judged by its trailer alone.
    if (trailer.checksum != kNoChecksum &&
        PackageChecksumOfAnySize(*file, trailer.trailerSize) != trailer.checksum)
        return FaultError(failure + "the package's bytes: its checksum no longer matches");
    return std::nullopt;
}

} // namespace

std::string WithVolumeNumber(const std::string& command, int volume) {
    std::string result;
    for (size_t i = 0; i < command.size(); ++i) {
        if (command[i] == '%' && i + 1 < command.size() && command[i + 1] == '2') {
            result += std::to_string(volume);
            ++i;
            continue;
        }
        result += command[i];
        // "%1" stays whole, so that "%12" is the path and a 2.
        if (command[i] == '%' && i + 1 < command.size() && command[i + 1] == '1')
            result += command[++i];
    }
    return result;
}

Outcome FinalizeOutput(const std::vector<FinalizeCommand>& commands, const OutputFile& out,
                       int64_t packageEnd, int volume) {
    const std::string path = AbsolutePath(out.TemporaryPath());
    for (const FinalizeCommand& finalize : commands) {
        const std::string command = WithVolumeNumber(finalize.command, volume);
        std::printf("finalize %s: %s  (%%1: %s)\n", out.Path().c_str(), command.c_str(),
                    path.c_str());
        std::fflush(stdout);
        const int code = RunCommand(command, path, finalize.folder);
        if (code != 0)
            return FaultError(finalize.where + "\"" + command + "\" " +
                              (code < 0 ? "could not be started: " + LastSystemError()
                                        : "failed (exit code " + std::to_string(code) + ")") +
                              "; " + out.Path() + " is not written");
        if (auto error = CheckPackageKept(out, packageEnd, command)) return error;
    }
    return std::nullopt;
}
