// stubpack build: a setup file from a kernel, a folder of files and options.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "CodePageText.h"
#include "Commands.h"
#include "FolderScan.h"
#include "LanguageSource.h"
#include "Options.h"
#include "PackageWriter.h"
#include "VolumeWriter.h"
#include "WebPair.h"
#include "package/FileInfo.h"
#include "package/Token.h"
#include "support/Lists.h"
#include "support/Numbers.h"
#include "support/TextSearch.h"

namespace {

const std::vector<OptionRule> kBuildOptions = {
    {"--stub", "", true},
    {"--files", "", true},
    {"--output", "-o", true},
    {"--engine", "", true},
    {"--lang", "", true},
    {"--update-url", "", true},
    {"--info-file", "", true},
    {"--agent-exe", "", true},
    {"--token", "", true},
    {"--run-hidden", "", false},
    {"--web-url", "", true},
    {"--web-file", "", true},
    {"--web-always", "", false},
    {"--web-token", "", true},
    {"--web-size", "", true},
    {"--web-pair", "", true},
    {"--always-inform-space", "", false},
    {"--multi-volume", "", false},
    {"--cd-spanned", "", false},
    {"--activity-bar", "", false},
    {"--agent-log", "", false},
    {"--web-installer", "", false},
    {"--ask-before-download", "", false},
    {"--creates-agent", "", false},
    {"--auto-update-prog", "", false},
    {"--store", "", false},
    {"--level", "", true},
    {"--piece-size", "", true},
    {"--jobs", "-j", true},
    {"--no-checksum", "", false},
    {"--names-codepage", "", true},
    {"--volume-size", "", true},
    {"--volumes", "", true},
    {"--first-volume-001", "", false},
};

// The largest record must keep its signed 32-bit length, compressed or not.
constexpr uint64_t kMaxPieceSize = 1u << 30;

void SystemRandom(unsigned char* bytes, size_t count) {
    std::random_device device;
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(device());
}

// A token for a package whose author gave none: present, like in every package, and
// unlikely to match another.
std::string RandomToken() {
    unsigned char bytes[8];
    SystemRandom(bytes, sizeof bytes);
    std::string token;
    for (unsigned char b : bytes)
        token += "0123456789abcdef"[b >> 4], token += "0123456789abcdef"[b & 15];
    return token;
}

std::string ListOf(const std::vector<std::string>& fields) {
    std::string list;
    for (size_t i = 0; i < fields.size(); ++i)
        SetListItem(list, static_cast<int>(i), fields[i]);
    return list;
}

// Puts the engine's file first and gives it its record name with "*" and extra text.
Outcome PlaceEngine(const std::string& engine, int namesCodePage, const std::string& folder,
                    PackagePlan& plan) {
    const size_t star = engine.find('*');
    std::string name = engine.substr(0, star);
    const std::string extra = star == std::string::npos ? "" : engine.substr(star + 1);
    if (extra.find('|') != std::string::npos)
        return UsageError("--engine: the text after \"*\" cannot hold \"|\"");
    for (char& c : name)
        if (c == '/') c = '\\';
    if (namesCodePage != 0) {
        const auto converted = Utf8ToCodePage(name, namesCodePage);
        if (!converted)
            return UsageError("--engine: code page " + std::to_string(namesCodePage) +
                              " cannot hold \"" + name + "\"");
        name = *converted;
    }
    // Windows names ignore case; an exact match wins.
    auto found = std::find_if(plan.files.begin(), plan.files.end(),
                              [&](const SourceFile& f) { return f.recordName == name; });
    if (found == plan.files.end())
        found = std::find_if(plan.files.begin(), plan.files.end(), [&](const SourceFile& f) {
            return UpperCaseAscii(f.recordName) == UpperCaseAscii(name);
        });
    if (found == plan.files.end())
        return UsageError("--engine: \"" + engine.substr(0, star) + "\" is not a file of " +
                          folder);
    std::rotate(plan.files.begin(), found, found + 1);
    plan.engineRecordName = plan.files[0].recordName + "*" + extra;
    return std::nullopt;
}

Outcome ParseNumbers(const Options& options, PackagePlan& plan) {
    if (options.Has("--level")) {
        const auto level = ParseInt64(options.Value("--level"));
        if (!level || *level < 1 || *level > 12)
            return UsageError("--level: a number from 1 to 12");
        plan.records.level = plan.records.smallPieceLevel = static_cast<int>(*level);
    }
    if (options.Has("--piece-size") && (!ParseSize(options.Value("--piece-size"), plan.pieceSize) ||
                                        plan.pieceSize > kMaxPieceSize))
        return UsageError("--piece-size: a size from 1 byte to 1G, such as 16M");
    plan.records.jobs = std::max(1u, std::thread::hardware_concurrency());
    if (options.Has("--jobs")) {
        const auto jobs = ParseInt64(options.Value("--jobs"));
        if (!jobs || *jobs < 1 || *jobs > 256) return UsageError("--jobs: a number from 1 to 256");
        plan.records.jobs = static_cast<unsigned>(*jobs);
    }
    if (options.Has("--web-size") && !ParseInt64(options.Value("--web-size")))
        return UsageError("--web-size: the real setup file's size in bytes");
    // Room for a few pieces per worker, so that no worker waits for the writer.
    plan.records.memoryBudget =
        std::max<uint64_t>(256u << 20, 3 * plan.records.jobs * plan.pieceSize);
    return std::nullopt;
}

Outcome ParseVolumeLayout(const Options& options, VolumeLayout& layout) {
    if (options.Has("--volume-size") && options.Has("--volumes"))
        return UsageError("--volume-size and --volumes: give one of them");
    if (options.Has("--volume-size") &&
        (!ParseSize(options.Value("--volume-size"), layout.volumeSize) || layout.volumeSize == 0))
        return UsageError("--volume-size: a size such as 650M or 1440K");
    if (options.Has("--volumes")) {
        const auto count = ParseInt64(options.Value("--volumes"));
        if (!count || *count < 1 || *count > 999)
            return UsageError("--volumes: a number from 1 to 999");
        layout.volumeCount = static_cast<int>(*count);
    }
    layout.firstIs001 = options.Has("--first-volume-001");
    layout.cdSpanned = options.Has("--cd-spanned");
    if (layout.firstIs001 && !layout.Splits())
        return UsageError("--first-volume-001: only with --volume-size or --volumes");
    return std::nullopt;
}

void SetTrailerFlags(const Options& options, TPackageTrailer& trailer) {
    const std::pair<const char*, uint8_t> flags[] = {
        {"--always-inform-space", kFlagAlwaysInformSpace},
        {"--multi-volume", kFlagMultiVolume},
        {"--cd-spanned", kFlagCdSpanned},
        {"--activity-bar", kFlagShowActivityBar},
        {"--agent-log", kFlagAgentLogOn},
    };
    for (const auto& [name, bit] : flags)
        if (options.Has(name)) trailer.flags |= bit;
    trailer.isWebInstaller = options.Has("--web-installer");
    trailer.askBeforeDownload = options.Has("--ask-before-download");
    trailer.createsAgent = options.Has("--creates-agent");
    trailer.isAutoUpdateProg = options.Has("--auto-update-prog");
}

// The web installer's download is checked by its token and, with a pin, by the
// SHA-256 of what arrives; over plain HTTP nothing else protects it.
void WarnOfPlainHttp(const std::string& url, bool pinned) {
    if (UpperCaseAscii(url.substr(0, 7)) != "HTTP://") return;
    if (pinned)
        std::fprintf(stderr,
                     "stubpack: warning: --web-url is plain http://: anyone on the way can "
                     "change the download; the SHA-256 pin in the web installer is then what "
                     "makes the kernel refuse a changed file (https:// is better)\n");
    else
        std::fprintf(stderr,
                     "stubpack: warning: --web-url is plain http:// and this web installer pins "
                     "no SHA-256: anyone on the way can hand it another file with the same "
                     "token (build the pair with --web-pair, or use https://)\n");
}

// --web-pair: the setup file of --output and a web installer that downloads it.
Outcome BuildWebPair(const Options& options, const std::string& output, const PackagePlan& plan) {
    const char* refused[] = {"--web-file", "--web-size",         "--web-installer", "--volume-size",
                             "--volumes",  "--first-volume-001", "--multi-volume",  "--cd-spanned"};
    for (const char* name : refused)
        if (options.Has(name))
            return UsageError(std::string("--web-pair: ") + name +
                              " does not go with it (the web installer downloads one setup file "
                              "and finds its name, size and SHA-256 itself)");
    WebPairPlan pair;
    pair.webInstallerPath = options.Value("--web-pair");
    pair.url = options.Value("--web-url");
    // The kernel puts "/" and the file name after the URL itself.
    while (pair.url.size() > 1 && pair.url.back() == '/' && pair.url.end()[-2] != '/')
        pair.url.pop_back();
    const std::string realName = std::filesystem::path(output).filename().string();
    if (pair.url.empty())
        return UsageError("--web-pair: --web-url is needed, the folder on the web server that "
                          "will hold " +
                          realName);
    if (auto error = CheckWebFileName(realName, "--output")) return error;
    // Windows names ignore case; a web installer that does not always download looks for
    // its real file beside itself, and would find itself.
    if (UpperCaseAscii(std::filesystem::path(pair.webInstallerPath).filename().string()) ==
        UpperCaseAscii(realName))
        return UsageError("--web-pair: the web installer needs a name of its own, not \"" +
                          realName + "\"");
    pair.storedToken = ScrambleToken(options.Value("--web-token", RandomToken()), SystemRandom);
    pair.alwaysDownload = options.Has("--web-always");
    pair.askBeforeDownload = options.Has("--ask-before-download");

    WebPairSummary summary;
    if (auto error = WriteWebPair(plan, pair, output, summary)) return error;
    std::printf("%s: %zu files in %llu records, %llu bytes of files, %llu bytes written\n",
                output.c_str(), plan.files.size(),
                static_cast<unsigned long long>(summary.real.records),
                static_cast<unsigned long long>(summary.real.bytesIn),
                static_cast<unsigned long long>(summary.realSize));
    std::printf("%s: web installer of %s/%s (%llu bytes, SHA-256 %s), %llu bytes written\n",
                pair.webInstallerPath.c_str(), pair.url.c_str(), realName.c_str(),
                static_cast<unsigned long long>(summary.realSize), summary.realSha256.c_str(),
                static_cast<unsigned long long>(summary.webInstallerSize));
    WarnOfPlainHttp(pair.url, true);
    return std::nullopt;
}

Outcome Build(int argc, char** argv, int first) {
    Options options;
    if (auto error = options.Parse(argc, argv, first, kBuildOptions)) return error;
    if (!options.Positionals().empty())
        return UsageError("build: unexpected argument \"" + options.Positionals()[0] + "\"");
    for (const char* required : {"--stub", "--files", "--output"})
        if (options.Value(required).empty())
            return UsageError(std::string("build: ") + required + " is needed");

    PackagePlan plan;
    plan.stubPath = options.Value("--stub");
    const std::string folder = options.Value("--files");
    const std::string output = options.Value("--output");
    int namesCodePage = 0;
    if (auto error = NamesCodePageOption(options, namesCodePage)) return error;
    if (auto error = ParseNumbers(options, plan)) return error;
    VolumeLayout volumes;
    if (auto error = ParseVolumeLayout(options, volumes)) return error;
    plan.records.compress = !options.Has("--store");
    plan.computeChecksum = !options.Has("--no-checksum");

    // Cheap checks first: a wrong stub is found before any file is read.
    uint64_t stubSize = 0;
    {
        std::string head(512, '\0');
        const auto stub = OpenFileSource(plan.stubPath);
        if (!stub->IsOpen()) return UsageError(plan.stubPath + ": cannot read the stub");
        head.resize(ReadFully(*stub, 0, head.data(), head.size()));
        if (head.size() < 260)
            return UsageError(plan.stubPath + ": not a Windows program (too short)");
        if (auto error = CheckStub(plan.stubPath, head)) return error;
        stubSize = static_cast<uint64_t>(stub->Size());
    }
    std::vector<LanguageSection> sections;
    for (const std::string& path : options.Values("--lang")) {
        LanguageSection section;
        if (auto error = ReadLanguageSource(path, section)) return error;
        sections.push_back(std::move(section));
    }
    plan.languageBlock = ComposeLanguageBlock(sections);

    if (auto error = ScanFolder(folder, namesCodePage, plan.files)) return error;
    if (options.Has("--engine"))
        if (auto error = PlaceEngine(options.Value("--engine"), namesCodePage, folder, plan))
            return error;

    const std::string token = options.Value("--token", RandomToken());
    plan.configurationBlock =
        ListOf({options.Value("--update-url", "http://"), options.Value("--info-file", ".info"),
                options.Value("--agent-exe", ".exe"), ScrambleToken(token, SystemRandom),
                options.Has("--run-hidden") ? "1" : "0"});
    plan.withWebBlock = options.Has("--web-url") || options.Has("--web-file") ||
                        options.Has("--web-token") || options.Has("--web-size") ||
                        options.Has("--web-always");
    if (plan.withWebBlock)
        plan.webBlock =
            ListOf({options.Value("--web-url"), options.Value("--web-file"),
                    options.Has("--web-always") ? "1" : "0",
                    ScrambleToken(options.Value("--web-token", RandomToken()), SystemRandom),
                    options.Value("--web-size", "0")});
    SetTrailerFlags(options, plan.trailer);

    if (options.Has("--web-pair")) return BuildWebPair(options, output, plan);

    PackageSummary summary;
    std::vector<WrittenVolume> written;
    if (volumes.Splits()) {
        if (auto error = FitPiecesToVolumes(volumes, stubSize, plan)) return error;
        if (auto error = WriteVolumeSet(plan, volumes, output, summary, written)) return error;
        for (const WrittenVolume& volume : written)
            std::printf("%s: %llu bytes, %llu records\n", volume.path.c_str(),
                        static_cast<unsigned long long>(volume.size),
                        static_cast<unsigned long long>(volume.records));
    } else if (auto error = WritePackage(plan, output, summary)) {
        return error;
    }
    std::printf("%s: %zu files in %llu records, %llu bytes of files, %llu bytes written\n",
                output.c_str(), plan.files.size(), static_cast<unsigned long long>(summary.records),
                static_cast<unsigned long long>(summary.bytesIn),
                static_cast<unsigned long long>(summary.bytesOut));
    if (options.Has("--web-installer")) WarnOfPlainHttp(options.Value("--web-url"), false);
    return std::nullopt;
}

} // namespace

int RunBuild(int argc, char** argv, int first) {
    if (auto error = Build(argc, argv, first)) return Report(*error);
    return 0;
}
