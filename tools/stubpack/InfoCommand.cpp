// stubpack info: what an author asks of a setup file (its engine, its kernel, its
// signature, whether the kernel checks it, its manifest, its settings and texts), and
// with --format every field of the package format as well.
#include <algorithm>
#include <cstdio>

#include "CodeSigner.h"
#include "Commands.h"
#include "ManifestLevel.h"
#include "Options.h"
#include "PackageReader.h"
#include "ProgramFile.h"
#include "package/Checksum.h"
#include "package/FileInfoText.h"
#include "support/HexBytes.h"
#include "support/TextSearch.h"

namespace {

// `line` put after the line of the account that starts with `field`.
void InsertAfter(std::string& text, const char* field, const std::string& line) {
    // The newline in front makes the field match only at the start of a line, not inside another
    // field's value. A field on the very first line is therefore not found.
    const size_t at = text.find(std::string("\n") + field);
    const size_t next = at == std::string::npos ? at : text.find('\n', at + 1);
    // In "A: 1\nRunHidden: 0\nB: 2\n" the match is at 4 and the line ends at 17, so the new line
    // goes in at 18. When the field is missing or its line has no newline, the new line goes to
    // the end of the text.
    text.insert(next == std::string::npos ? text.size() : next + 1, line + "\n");
}

// The line of a field that switches a check on: "none" with what that means, the
// value, or the value with what its damage means.
std::string GuardLine(const char* name, const std::string& value, bool wellFormed, const char* none,
                      const char* damaged) {
    // An empty value means the check is switched off, which is not damage, so `wellFormed` is not
    // looked at.
    if (value.empty()) return std::string(name) + ": " + none;
    return std::string(name) + ": \"" + EscapedText(value) + "\"" + (wellFormed ? "" : damaged);
}

// The account of the descriptor with the configuration block's update key and the web
// block's pin after their other fields.
std::string AccountOf(const TGFileInfo& info) {
    std::string text = DescribeFileInfo(info);
    const std::string key = info.UpdatePublicKey();
    // Receives the decoded key, which is not used; only whether the parse succeeds matters. 64
    // bytes are 128 hex digits.
    std::string xy;
    // Judged as the kernel judges it.
    InsertAfter(text, "RunHidden: ",
                GuardLine("UpdatePublicKey", key, ParseHexBytes(key, 64, xy),
                          "none (an agent takes its INFO file unsigned)",
                          " (not 128 hex digits: no signature matches it, an agent refuses "
                          "every INFO file)"));
    // Without a web block there is no pin to speak of, so the account ends with the update key.
    if (info.WebBlock().empty()) return text;
    const std::string pin = info.WebFileSha256();
    // 32 bytes are 64 digits, and upper-case ones count as damage. The meaning of a missing pin is
    // spelled out only for a web installer.
    InsertAfter(text, "WebFileSize: ",
                GuardLine("WebFileSha256", pin, IsLowerHex(pin, 32),
                          info.IsWebInstaller()
                              ? "none (no pin: a download is checked by its token alone)"
                              : "none",
                          " (not 64 lower-case hex digits: no file matches it, every download "
                          "is refused)"));
    return text;
}

// The account's lines that belong to the package format: shown with --format only.
const char* const kFormatFields[] = {
    "magic: ",         "format byte: ",  "header blocks: ", "package start: ", "stored checksum: ",
    "required sizes ", "reserved bytes", "flags: ",         "trailer size: ",
};

std::string WithoutFormatFields(const std::string& account) {
    std::string kept;
    size_t start = 0;
    while (start < account.size()) {
        const size_t end = account.find('\n', start);
        const std::string line =
            account.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        bool format = false;
        for (const char* field : kFormatFields)
            format = format || line.starts_with(field);
        if (!format) kept += line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return kept;
}

// The record name of the setup engine as the kernel takes it: the last one marked
// "*". Only each record's header is read, not its body.
std::string EngineRecordOf(const VolumeSet& set) {
    std::string engine;
    for (size_t v = 0; v < set.volumes.size(); ++v) {
        const OpenedPackage& volume = set.volumes[v];
        const uint32_t blocks = volume.trailer.headerBlockCount;
        int64_t offset = volume.trailer.packageStart;
        // The header blocks lie in the first volume only.
        int64_t recordsBefore = v == 0 ? 0 : blocks;
        while (offset < volume.place.trailerStart) {
            RecordStream records(*volume.file, offset, volume.place.trailerStart, blocks,
                                 recordsBefore);
            if (records.Next() != RecordStep::Record) break;
            const RecordInfo& record = records.Current();
            if (!record.header.engineName.empty()) engine = record.header.engineName;
            offset = record.offset + 4 + record.storedLength;
            recordsBefore = blocks;
        }
    }
    return engine;
}

std::string EngineLine(const VolumeSet& set, const ProgramHeaders& program) {
    // A later volume, given alone, holds records that continue the first volume's.
    if (!program.isProgram) return "setup engine: not known from this file alone";
    const TGFileInfo& info = set.Described().info;
    if (info.IsWebInstaller())
        return "setup engine: none of its own: it downloads \"" + EscapedText(info.WebFileName()) +
               "\" from " + EscapedText(info.WebUrl()) + " and runs that file's engine";
    const std::string engine = EngineRecordOf(set);
    if (engine.empty())
        return "setup engine: none: the kernel extracts the files, starts nothing and ends "
               "with 1603";
    const size_t star = engine.find('*');
    const std::string arguments = Trim(engine.substr(star + 1));
    return "setup engine: " + EscapedText(Trim(engine.substr(0, star))) +
           (arguments.empty() ? ", no arguments of its own"
                              : ", arguments: " + EscapedText(arguments)) +
           " (then /TH_ID= and /OriginExe=)";
}

std::string KernelLine(const ProgramHeaders& program) {
    if (!program.isProgram)
        return "kernel: none (not a Windows program: a later volume of a set? give info the "
               "first one)";
    switch (KernelMachineOf(program.machine)) {
    case KernelMachine::kI686:
        return "kernel: i686 (runs on every Windows)";
    case KernelMachine::kX86_64:
        return "kernel: x86_64 (runs on 64-bit Windows only)";
    case KernelMachine::kOther:
        break;
    }
    return "kernel: machine " + MachineName(program.machine) +
           " (neither i686 nor x86_64: not a kernel of ours)";
}

// The Authenticode signature: the first entry of the certificate table, a
// WIN_CERTIFICATE whose data after its 8-byte head is the PKCS#7 SignedData.
std::string SignatureLine(const OpenedPackage& package, const ProgramHeaders& program) {
    if (!program.isProgram || program.certificateTable == 0) return "signed: no";
    const std::string table = std::to_string(program.certificateSize) + "-byte certificate table";
    const int64_t end = int64_t{program.certificateTable} + program.certificateSize;
    if (program.certificateSize < 8 || end > package.file->Size())
        return "signed: damaged (its " + table + " runs past the end of the file)";
    std::string entry(program.certificateSize, '\0');
    entry.resize(ReadFully(*package.file, program.certificateTable, entry.data(), entry.size()));
    const uint32_t length = ReadU32At(*package.file, program.certificateTable);
    std::string signer;
    if (length > 8 && length <= entry.size())
        signer = CodeSignerSubject(entry.substr(8, length - 8));
#ifdef _WIN32
    const char* unread = "the Windows stubpack does not read the signer";
#else
    const char* unread = "its signer could not be read";
#endif
    return "signed: yes, Authenticode (" + table + "); " +
           (signer.empty() ? std::string(unread) : "signer: " + signer);
}

std::string CheckText(const OpenedPackage& package) {
    char sums[96];
    if (package.trailer.checksum == kNoChecksum)
        return "no: built with --no-checksum (stored 1234), the kernel takes it unchecked";
    if (package.file->Size() > kChecksumSizeLimit)
        return "no: above 50 MiB the kernel sums nothing (stubpack verify checks the stored "
               "sum)";
    if (package.checksumAccepted) {
        std::snprintf(sums, sizeof sums, "yes, its checksum 0x%08X matches",
                      package.trailer.checksum);
        return sums;
    }
    std::snprintf(sums, sizeof sums, "stored 0x%08X, computed 0x%08X", package.trailer.checksum,
                  package.computedChecksum);
    return std::string("yes, and it FAILS (") + sums +
           "): the kernel shows its damaged-file box and installs nothing";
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
    // Above the limit no verdict is given: the sum is computed here over the whole package and
    // only shown. A file of exactly the limit still takes the other branch.
    if (package.file->Size() > kChecksumSizeLimit) {
        const uint32_t full = PackageChecksumOfAnySize(*package.file, package.trailer.trailerSize);
        std::printf("computed checksum: not checked by the kernel (file above 50 MiB); the sum is "
                    "0x%08X\n",
                    full);
    } else {
        // A sum that is not accepted is only printed; it does not change the exit status of info.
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
    if (auto error = options.Parse(arguments, first, {{"--format", "", false}}))
        return Report(*error);
    if (options.Positionals().size() != 1) return Report(UsageError("info: give one setup file"));
    const bool format = options.Has("--format");
    OpenedPackage package;
    const Outcome opened = OpenPackage(options.Positionals()[0], package);
    if (opened && opened->status == kExitUsage) return Report(*opened);
    // A file without a package still shows what its last bytes gave; one cut short
    // only says so.
    if (opened) {
        if (opened->message.find(": cut short: ") == std::string::npos)
            std::fputs(AccountOf(package.info).c_str(), stdout);
        return Report(*opened);
    }
    VolumeSet set;
    if (auto error = OpenVolumeSet(options.Positionals()[0], set)) {
        std::fputs(AccountOf(package.info).c_str(), stdout);
        return Report(*error);
    }
    const OpenedPackage& described = set.Described();
    const ProgramHeaders program = ReadProgramHeaders(*described.file);
    std::printf("%s\n%s\n%s\n", EngineLine(set, program).c_str(), KernelLine(program).c_str(),
                SignatureLine(described, program).c_str());
    const bool single = !set.launcher && set.volumes.size() == 1;
    if (single) std::printf("checked by the kernel: %s\n", CheckText(described).c_str());
    const std::string account = AccountOf(described.info);
    std::fputs((format ? account : WithoutFormatFields(account)).c_str(), stdout);
    PrintManifest(described);
    if (single) {
        if (format) PrintPlacement(described);
        return 0;
    }
    if (set.launcher) {
        std::printf("CD-spanned launcher %s (no files; its volumes follow), checked by the "
                    "kernel: %s\n",
                    set.launcher->path.c_str(), CheckText(*set.launcher).c_str());
        if (format) PrintPlacement(*set.launcher);
    }
    for (size_t i = 0; i < set.volumes.size(); ++i) {
        const OpenedPackage& volume = set.volumes[i];
        std::printf(
            "volume %zu of %zu: %s, %lld bytes, %s, checked by the kernel: %s\n", i + 1,
            set.volumes.size(), volume.path.c_str(), static_cast<long long>(volume.file->Size()),
            volume.trailer.flags & kFlagMultiVolume ? "another volume follows" : "the last volume",
            CheckText(volume).c_str());
        if (format) PrintPlacement(volume);
    }
    return 0;
}
