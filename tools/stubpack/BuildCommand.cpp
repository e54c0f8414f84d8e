// stubpack build: a setup file from a kernel, a folder of files and options.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "BuildInputs.h"
#include "CodePageText.h"
#include "Commands.h"
#include "DosStamp.h"
#include "FolderScan.h"
#include "LanguageSource.h"
#include "ManifestLevel.h"
#include "Options.h"
#include "PackageWriter.h"
#include "PathNames.h"
#include "ProgramFile.h"
#include "ProjectFile.h"
#include "SystemFiles.h"
#include "Tokens.h"
#include "UpdateKeys.h"
#include "VolumeWriter.h"
#include "WebPair.h"
#include "WholeFile.h"
#include "package/FileInfo.h"
#include "package/Token.h"
#include "support/Lists.h"
#include "support/Numbers.h"
#include "support/TextSearch.h"

namespace {

// The command line's options: those of a project file, two with a short name.
std::vector<OptionRule> BuildOptionRules() {
    std::vector<OptionRule> rules;
    // Each project key yields one rule, so a key added to ProjectKeys() is accepted on the command
    // line too, with no change here.
    for (const ProjectKey& key : ProjectKeys()) {
        const std::string_view name = key.option;
        rules.push_back({name,
                         name == "--output" ? "-o"
                         : name == "--jobs" ? "-j"
                                            : "",
                         key.takesValue});
    }
    return rules;
}

// The largest record must keep its signed 32-bit length, compressed or not.
constexpr uint64_t kMaxPieceSize = 1u << 30;

// Sets item 0, 1, 2 and so on in turn on a string that starts empty, leaving the list's format to
// SetListItem. Fields are told apart by position alone, so the callers in Build must keep their
// order and append new fields at the end.
std::string ListOf(const std::vector<std::string>& fields) {
    std::string list;
    for (size_t i = 0; i < fields.size(); ++i)
        SetListItem(list, static_cast<int>(i), fields[i]);
    return list;
}

// Puts the engine's file first and gives it its record name with "*" and extra text.
Outcome PlaceEngine(const Options& options, int namesCodePage, const std::string& folder,
                    PackagePlan& plan) {
    const std::string engine = options.Value("--engine");
    const std::string where = options.Where("--engine");
    const size_t star = engine.find('*');
    std::string name = engine.substr(0, star);
    const std::string extra = star == std::string::npos ? "" : engine.substr(star + 1);
    if (extra.find('|') != std::string::npos)
        return UsageError(where + "the text after \"*\" cannot hold \"|\"");
    // Only the name is changed, to match the form of the record names it is compared with:
    // "bin/setup.exe" becomes "bin\setup.exe". Slashes in the extra text stay as typed.
    for (char& c : name)
        if (c == '/') c = '\\';
    // ScanFolder was given the same code page for the record names, so the UTF-8 name must be
    // converted before the byte comparison below. With 0 it is compared as it is.
    if (namesCodePage != 0) {
        const auto converted = Utf8ToCodePage(name, namesCodePage);
        if (!converted)
            return UsageError(where + "code page " + std::to_string(namesCodePage) +
                              " cannot hold \"" + name + "\"");
        name = *converted;
    }
    // Windows names ignore case; an exact match wins.
    auto found = std::find_if(plan.files.begin(), plan.files.end(),
                              [&](const SourceFile& f) { return f.recordName == name; });
    // This second pass runs only if no name matched exactly. If several names differ only in case,
    // the first one in the plan's order is taken.
    if (found == plan.files.end())
        found = std::find_if(plan.files.begin(), plan.files.end(), [&](const SourceFile& f) {
            return UpperCaseAscii(f.recordName) == UpperCaseAscii(name);
        });
    // The message shows the name as the user typed it, before the changes to slashes and code
    // page.
    if (found == plan.files.end())
        return UsageError(where + "\"" + engine.substr(0, star) + "\" is not a file of " + folder);
    // Moves the engine to the front and shifts the files before it back by one, keeping their
    // order: a, b, c, d with c as the engine becomes c, a, b, d. Afterwards "found" no longer
    // points at the engine, which is why the next line reads files[0].
    std::rotate(plan.files.begin(), found, found + 1);
    // Uses the record name from the scan, not the typed one, so the case is that of the file
    // itself. The "*" is added even when no extra text follows it.
    plan.engineRecordName = plan.files[0].recordName + "*" + extra;
    return std::nullopt;
}

Outcome ParseNumbers(const Options& options, PackagePlan& plan) {
    if (options.Has("--level")) {
        const auto level = ParseInt64(options.Value("--level"));
        if (!level || *level < 1 || *level > 12)
            return UsageError(options.Where("--level") + "a number from 1 to 12");
        // The default level spelled out is the default, small pieces and all.
        if (*level != RecordSettings{}.level)
            plan.records.level = plan.records.smallPieceLevel = static_cast<int>(*level);
    }
    if (options.Has("--piece-size") && (!ParseSize(options.Value("--piece-size"), plan.pieceSize) ||
                                        plan.pieceSize > kMaxPieceSize))
        return UsageError(options.Where("--piece-size") + "a size from 1 byte to 1G, such as 16M");
    plan.records.jobs = std::max(1u, std::thread::hardware_concurrency());
    if (options.Has("--jobs")) {
        const auto jobs = ParseInt64(options.Value("--jobs"));
        if (!jobs || *jobs < 1 || *jobs > 256)
            return UsageError(options.Where("--jobs") + "a number from 1 to 256");
        plan.records.jobs = static_cast<unsigned>(*jobs);
    }
    if (options.Has("--web-size") && !ParseInt64(options.Value("--web-size")))
        return UsageError(options.Where("--web-size") + "the real setup file's size in bytes");
    // Room for a few pieces per worker, so that no worker waits for the writer.
    plan.records.memoryBudget =
        std::max<uint64_t>(256u << 20, 3 * plan.records.jobs * plan.pieceSize);
    return std::nullopt;
}

Outcome ParseVolumeLayout(const Options& options, VolumeLayout& layout) {
    // Either option could have come from the project file or the command line; the origin is put
    // before the message only when --volumes came from the project file.
    if (options.Has("--volume-size") && options.Has("--volumes"))
        return UsageError((options.FromProjectFile("--volumes") ? options.Where("--volumes") : "") +
                          "--volume-size and --volumes: give one of them");
    // A size of 0 is refused separately, since a volume of no bytes could hold nothing.
    if (options.Has("--volume-size") &&
        (!ParseSize(options.Value("--volume-size"), layout.volumeSize) || layout.volumeSize == 0))
        return UsageError(options.Where("--volume-size") + "a size such as 650M or 1440K");
    if (options.Has("--volumes")) {
        const auto count = ParseInt64(options.Value("--volumes"));
        if (!count || *count < 1 || *count > 999)
            return UsageError(options.Where("--volumes") + "a number from 1 to 999");
        layout.volumeCount = static_cast<int>(*count);
    }
    layout.firstIs001 = options.Has("--first-volume-001");
    layout.cdSpanned = options.Has("--cd-spanned");
    // This test has to follow the parsing of size and count above, because Splits() answers from
    // the layout they fill.
    if (layout.firstIs001 && !layout.Splits())
        return UsageError(options.Where("--first-volume-001") +
                          "only with --volume-size or --volumes");
    return std::nullopt;
}

// Copies switches into the trailer. The flag bits are only ever added, so bits already set in
// trailer.flags survive, whereas the four separate fields below are overwritten whether or not
// their option was given.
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

// The web installer's folder URL: the kernel puts "/" and the file name after it.
std::string WebFolderOf(std::string url) {
    while (url.size() > 1 && url.back() == '/' && url.end()[-2] != '/')
        url.pop_back();
    return url;
}

// --web-pair: the setup file of --output and a web installer that downloads it.
Outcome BuildWebPair(const Options& options, const std::string& output, const std::string& token,
                     const PackagePlan& plan) {
    const char* refused[] = {"--web-file", "--web-size",         "--web-installer", "--volume-size",
                             "--volumes",  "--first-volume-001", "--multi-volume",  "--cd-spanned"};
    for (const char* name : refused)
        if (options.Has(name))
            return UsageError((options.FromProjectFile(name) ? options.Where(name)
                                                             : std::string("--web-pair: ")) +
                              name +
                              " does not go with it (the web installer downloads one setup file "
                              "and finds its name, size and SHA-256 itself)");
    WebPairPlan pair;
    pair.webInstallerPath = options.Value("--web-pair");
    pair.url = WebFolderOf(options.Value("--web-url"));
    const std::string realName = FileNameOf(output);
    if (pair.url.empty())
        return UsageError(options.Where("--web-pair") +
                          "--web-url is needed, the folder on the web server that will hold " +
                          realName);
    if (auto error = CheckWebFileName(realName, "--output")) return error;
    // Windows names ignore case; a web installer that does not always download looks for
    // its real file beside itself, and would find itself.
    if (UpperCaseAscii(FileNameOf(pair.webInstallerPath)) == UpperCaseAscii(realName))
        return UsageError(options.Where("--web-pair") +
                          "the web installer needs a name of its own, not \"" + realName + "\"");
    pair.storedToken = StoredToken("web", token);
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

// The command line over the project file that it may name.
Outcome GatherOptions(const Arguments& arguments, size_t first, Options& options,
                      std::string& projectFolder) {
    if (auto error = options.Parse(arguments, first, BuildOptionRules())) return error;
    if (options.Positionals().size() > 1)
        return UsageError("build: one project file at most, not also \"" +
                          options.Positionals()[1] + "\"");
    if (options.Positionals().size() == 1) {
        const std::string& project = options.Positionals()[0];
        Options fromFile;
        if (auto error = ReadProjectFile(project, fromFile)) return error;
        options.Underlay(fromFile);
        projectFolder = FolderOf(project);
    }
    std::vector<std::string> missing;
    for (const char* required : {"--stub", "--files", "--output"})
        if (options.Value(required).empty()) missing.push_back(required);
    if (missing.size() == 3 && options.Positionals().empty())
        return UsageError("build: give a project file (stubpack build setup.ini; stubpack init "
                          "writes one) or the options --stub STUB.exe --files DIR --output "
                          "SETUP.exe; stubpack help build tells them all");
    if (!missing.empty()) {
        std::string names;
        for (size_t i = 0; i < missing.size(); ++i)
            names += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
        std::string keys;
        for (size_t i = 0; i < missing.size(); ++i)
            keys += (i == 0 ? "" : ", ") + missing[i].substr(2) + " = ...";
        return UsageError("build: " + names + (missing.size() == 1 ? " is" : " are") +
                          " needed (or " + keys + " in [package] of the project file); " +
                          "stubpack help build tells more");
    }
    // A value that cannot be empty, given empty on the command line (a project file's
    // empty line is refused as it is read).
    for (const ProjectKey& key : ProjectKeys())
        if (key.refusesEmpty && options.Has(key.option) && options.Value(key.option).empty())
            return UsageError(options.Where(key.option) +
                              "empty; give a value, or leave it out for " + key.refusesEmpty);
    return std::nullopt;
}

// Where the kernel can fetch files from: http:// or https:// and a host, or a folder
// of the machine it runs on or of the network ("D:\Updates", "\\server\share").
bool IsFetchSource(const std::string& source) {
    const std::string upper = UpperCaseAscii(source);
    const size_t scheme = upper.starts_with("HTTP://") ? 7 : upper.starts_with("HTTPS://") ? 8 : 0;
    if (scheme != 0)
        return source.size() > scheme && source[scheme] != '/' &&
               source.find_first_of(" \t") == std::string::npos;
    const bool drive = source.size() >= 3 && std::isalpha(static_cast<unsigned char>(source[0])) &&
                       source[1] == ':' && source[2] == '\\';
    return drive || (source.size() > 2 && source.starts_with("\\\\"));
}

Outcome CheckSources(const Options& options) {
    for (const char* name : {"--update-url", "--web-url"})
        if (options.Has(name) && !IsFetchSource(options.Value(name)))
            return UsageError(options.Where(name) + "\"" + options.Value(name) +
                              "\" is no place the kernel can fetch from: http:// or https:// " +
                              "with a host and a folder (https://example.com/" +
                              (std::string(name) == "--update-url" ? "updates" : "downloads") +
                              "), or a Windows folder (\\\\server\\share\\folder)");
    return std::nullopt;
}

// True when `folder`, an existing folder, is `top` or lies below it.
bool FolderWithin(const std::string& folder, const std::string& top) {
    for (std::string at = RealPath(folder); !at.empty();) {
        if (SameFile(at, top)) return true;
        const std::string up = FolderOf(at);
        if (up == at) break;
        at = up;
    }
    return false;
}

// Where a file that the build writes may go: into a folder that exists, outside the
// files (the next build would pack this one's output), never over the kernel.
Outcome CheckOutputPlace(const Options& options, const char* name, const std::string& folder) {
    const std::string path = options.Value(name);
    const std::string where = options.Where(name);
    const std::string parent = FolderOf(path).empty() ? "." : FolderOf(path);
    if (!FileExists(parent))
        return UsageError(where + path + ": the folder " + parent + " does not exist");
    if (FolderWithin(parent, folder))
        return UsageError(where + path + ": inside the files folder " + folder +
                          ": the next build would pack this one's output; write it elsewhere");
    if (SameFile(path, options.Value("--stub")))
        return UsageError(where + path + ": that is the kernel (" + options.Value("--stub") +
                          "); write the setup file under another name");
    return std::nullopt;
}

// A setup file starts its engine once the files are extracted; without one the kernel
// extracts, starts nothing and ends with 1603.
Outcome CheckEngine(const Options& options, const PackagePlan& plan) {
    if (options.Has("--engine") && options.Has("--no-engine"))
        return UsageError((options.FromProjectFile("--no-engine") ? options.Where("--no-engine")
                                                                  : std::string()) +
                          "--engine and --no-engine: give one of them");
    if (options.Has("--engine")) {
        if (!ReadProgramHeaders(*OpenFileSource(plan.files[0].path)).isProgram)
            return UsageError(options.Where("--engine") + "\"" + plan.files[0].recordName +
                              "\" is not a Windows program (no MZ and PE headers): the engine "
                              "is the program that the kernel starts once the files are "
                              "extracted (engine = Setup.exe); a package that only carries "
                              "files takes no-engine = yes");
        return std::nullopt;
    }
    // A web installer's own package is not run: it downloads the setup file.
    if (options.Has("--no-engine") || options.Has("--web-installer")) return std::nullopt;
    return UsageError("build: no setup engine: give --engine NAME (engine = Setup.exe in "
                      "[package]), the program of " +
                      options.Value("--files") +
                      " that the kernel starts once the files are extracted; a package "
                      "that only carries files (an agent's, say) takes --no-engine "
                      "(no-engine = yes): the kernel extracts it, starts nothing and ends "
                      "with 1603");
}

// What the package is made of besides the files and the kernel, for --reproducible's
// tokens: the settings in effect, whether a default was left out or spelled out and
// wherever it was given, without the paths, the threads, the commands and the tokens
// (the blocks come with their token fields empty).
std::string SettingsOf(const Options& options, const PackagePlan& plan, const VolumeLayout& volumes,
                       int namesCodePage, const std::string& configuration,
                       const std::string& web) {
    std::string settings;
    auto add = [&settings](const char* name, const std::string& value) {
        settings += std::string(name) + "=" + value + "\n";
    };
    auto number = [](uint64_t value) { return std::to_string(value); };
    add("compress", number(plan.records.compress));
    if (plan.records.compress) {
        add("level", number(static_cast<uint64_t>(plan.records.level)));
        add("small-piece-level", number(static_cast<uint64_t>(plan.records.smallPieceLevel)));
    }
    add("piece-size", number(plan.pieceSize));
    add("checksum", number(plan.computeChecksum));
    add("names-codepage", number(static_cast<uint64_t>(namesCodePage)));
    add("engine", plan.engineRecordName);
    const TPackageTrailer& trailer = plan.trailer;
    add("trailer", number(trailer.flags) + " " + number(trailer.isWebInstaller) + " " +
                       number(trailer.askBeforeDownload) + " " + number(trailer.createsAgent) +
                       " " + number(trailer.isAutoUpdateProg));
    add("volumes", number(volumes.volumeSize) + " " +
                       number(static_cast<uint64_t>(volumes.volumeCount)) + " " +
                       number(volumes.firstIs001) + " " + number(volumes.cdSpanned));
    add("configuration", configuration);
    add("web", web);
    add("output", FileNameOf(options.Value("--output")));
    add("web-pair", FileNameOf(options.Value("--web-pair")));
    return settings + plan.languageBlock;
}

// SOURCE_DATE_EPOCH: no file is dated later than it (a file made by the build itself
// would otherwise give every build other bytes).
Outcome ClampDates(std::vector<SourceFile>& files) {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    // Unset and empty both mean that the files keep their dates.
    if (!text || !*text) return std::nullopt;
    const auto epoch = ParseInt64(text);
    if (!epoch || *epoch < 0)
        return UsageError(std::string("SOURCE_DATE_EPOCH: seconds since 1970, not \"") + text +
                          "\"");
    for (SourceFile& file : files)
        if (file.modified > *epoch) {
            // Both forms of the date must change together, or they would disagree. With an epoch
            // of 1700000000, a file dated 1700000500 is set back to 1700000000, and one dated
            // 1600000000 is left alone.
            file.modified = *epoch;
            file.stamp = DosStampOf(static_cast<time_t>(*epoch));
        }
    return std::nullopt;
}

Outcome Build(const Arguments& arguments, size_t first) {
    Options options;
    std::string projectFolder;
    if (auto error = GatherOptions(arguments, first, options, projectFolder)) return error;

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
    if (auto error = ExecutionLevelOption(options, plan.executionLevel)) return error;
    const bool reproducible = options.Has("--reproducible");
    for (const OptionValue& command : options.Entries("--finalize"))
        plan.finalize.push_back({command.value, command.origin.empty() ? "" : projectFolder,
                                 command.origin.empty() ? "--finalize: " : command.origin + ": "});

    // Cheap checks first: a wrong stub is found before any file is read.
    uint64_t stubSize = 0;
    {
        const std::string where = options.FromProjectFile("--stub") ? options.Where("--stub") : "";
        std::string head(512, '\0');
        const auto stub = OpenFileSource(plan.stubPath);
        if (!stub->IsOpen()) return UsageError(where + plan.stubPath + ": cannot read the stub");
        head.resize(ReadFully(*stub, 0, head.data(), head.size()));
        if (head.size() < 260)
            return UsageError(where + plan.stubPath + ": not a Windows program (too short)");
        if (auto error = CheckStub(plan.stubPath, head)) return UsageError(where + error->message);
        stubSize = static_cast<uint64_t>(stub->Size());
        // A kernel whose manifest cannot take the level is refused before the files
        // are read; the writer sets it in the bytes it writes.
        if (!plan.executionLevel.empty()) {
            std::string kernel;
            if (!ReadWholeFile(plan.stubPath, kernel))
                return UsageError(where + plan.stubPath + ": cannot read the stub");
            if (auto error = SetStubExecutionLevel(plan.stubPath, kernel, plan.executionLevel))
                return UsageError(where + error->message);
        }
    }
    if (auto error = CheckSources(options)) return error;
    for (const char* written : {"--output", "--web-pair"})
        if (options.Has(written))
            if (auto error = CheckOutputPlace(options, written, folder)) return error;
    std::string updateKey;
    if (options.Has("--update-key"))
        if (auto error = ReadUpdatePublicKey(options.Value("--update-key"), updateKey)) {
            if (options.FromProjectFile("--update-key"))
                error->message = options.Where("--update-key") + error->message;
            return error;
        }
    std::vector<LanguageSection> sections;
    for (const OptionValue& lang : options.Entries("--lang")) {
        LanguageSection section;
        if (auto error = ReadLanguageSource(lang.value, section,
                                            lang.origin.empty() ? "" : lang.origin + ": "))
            return error;
        for (const std::string& warning : section.warnings)
            std::fprintf(stderr, "stubpack: warning: %s\n", warning.c_str());
        sections.push_back(std::move(section));
    }
    plan.languageBlock = ComposeLanguageBlock(sections);

    if (auto error = ScanFolder(folder, namesCodePage, plan.files)) {
        if (options.FromProjectFile("--files"))
            error->message = options.Where("--files") + error->message;
        return error;
    }
    if (reproducible)
        if (auto error = ClampDates(plan.files)) return error;
    if (options.Has("--engine"))
        if (auto error = PlaceEngine(options, namesCodePage, folder, plan)) return error;
    if (auto error = CheckEngine(options, plan)) return error;

    plan.withWebBlock = options.Has("--web-url") || options.Has("--web-file") ||
                        options.Has("--web-token") || options.Has("--web-size") ||
                        options.Has("--web-always") || options.Has("--web-pair");
    SetTrailerFlags(options, plan.trailer);
    // The blocks; their token fields are filled in once the tokens are known.
    std::vector<std::string> configuration = {
        options.Value("--update-url", "http://"), options.Value("--info-file", ".info"),
        options.Value("--agent-exe", ".exe"), "", options.Has("--run-hidden") ? "1" : "0"};
    // Without a key the block keeps the five fields that every kernel reads.
    if (!updateKey.empty()) configuration.push_back(updateKey);
    std::vector<std::string> web = {options.Value("--web-url"), options.Value("--web-file"),
                                    options.Has("--web-always") ? "1" : "0", "",
                                    options.Value("--web-size", "0")};
    constexpr int kTokenField = 3;

    // Tokens not given are random, or with --reproducible made from the inputs.
    std::string token = options.Value("--token");
    std::string webToken = options.Value("--web-token");
    const bool derive = reproducible && (!options.Has("--token") ||
                                         (plan.withWebBlock && !options.Has("--web-token")));
    Sha256::Digest inputs{};
    if (derive) {
        // A web pair stores the folder URL as the kernel will use it.
        std::vector<std::string> webInEffect = web;
        if (options.Has("--web-pair")) webInEffect[0] = WebFolderOf(webInEffect[0]);
        const std::string settings =
            SettingsOf(options, plan, volumes, namesCodePage, ListOf(configuration),
                       plan.withWebBlock ? ListOf(webInEffect) : std::string());
        if (auto error =
                DigestBuildInputs(plan.stubPath, settings, plan.files, plan.records.jobs, inputs))
            return error;
    }
    if (!options.Has("--token")) token = derive ? DerivedToken("package", inputs) : RandomToken();
    if (!options.Has("--web-token"))
        webToken = derive ? DerivedToken("web", inputs) : RandomToken();

    configuration[kTokenField] = StoredToken("package", token);
    plan.configurationBlock = ListOf(configuration);
    web[kTokenField] = StoredToken("web", webToken);
    if (plan.withWebBlock) plan.webBlock = ListOf(web);

    if (options.Has("--web-pair")) return BuildWebPair(options, output, webToken, plan);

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

// The one function here visible outside this source. Every failure in Build comes back as an error
// value, and Report turns it into the exit code.
int RunBuild(const Arguments& arguments, size_t first) {
    if (auto error = Build(arguments, first)) return Report(*error);
    return 0;
}
