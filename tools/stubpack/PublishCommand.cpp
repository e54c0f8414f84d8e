// stubpack publish: the INFO file of a new release, made from its setup file, and its
// signature when given the update key, ready to be put beside the setup file on the
// server where the product's agents look.
#include <cstdio>

#include "CodePageText.h"
#include "Commands.h"
#include "InfoSigning.h"
#include "Options.h"
#include "OutputFile.h"
#include "PackageReader.h"
#include "PathNames.h"
#include "PublicationFile.h"
#include "Sha256.h"
#include "SystemFiles.h"
#include "UpdateKeys.h"
#include "support/FilePaths.h"
#include "support/Numbers.h"
#include "support/TextSearch.h"

namespace {

// Where the agents that will read the INFO file find it and what they demand: the
// configuration of the installed product (--from), else the update's own.
struct Agents {
    std::string source; // the file the configuration came from
    std::string updateUrl;
    std::string infoFile;
    std::string token;
    std::string publicKey;   // their update key, or empty
    bool signedInfo = false; // they have one
};

Outcome AgentsOf(const OpenedPackage& package, Agents& agents) {
    agents.source = package.path;
    agents.updateUrl = package.info.UpdateUrl();
    agents.infoFile = package.info.InfoFileName();
    agents.publicKey = package.info.UpdatePublicKey();
    agents.signedInfo = !agents.publicKey.empty();
    return PackageTokenOf(package.path, agents.token);
}

// A URL or folder that names a place: stubpack's default "http://" does not.
bool NamesAPlace(const std::string& url) {
    const size_t scheme = url.find("://");
    return !url.empty() && (scheme == std::string::npos || scheme + 3 < url.size());
}

// The update as the agents will take it: a whole package, one file, with files in it.
Outcome CheckUpdate(const OpenedPackage& update) {
    const std::string& path = update.path;
    if (update.info.IsAutoUpdateProg() || update.info.IsWebInstaller())
        return UsageError(path + ": an agent or a web installer is not an update: give the "
                                 "setup file of the release");
    if (!update.checksumAccepted)
        return FaultError(path + ": checksum mismatch: the agents would refuse it as damaged");
    if (update.trailer.flags & (kFlagMultiVolume | kFlagCdSpanned))
        return UsageError(path + ": an update is one file; the agents download no volumes");
    if (update.Records()->Next() != RecordStep::Record)
        return UsageError(path + ": the package holds no files");
    return std::nullopt;
}

Outcome ParsedNumber(const Options& options, const char* name, int64_t low, int64_t high,
                     int64_t& number) {
    const auto value = ParseInt64(options.Value(name));
    if (!value || *value < low || *value > high)
        return UsageError(std::string(name) + ": a whole number from " + DecimalText(low) + " to " +
                          DecimalText(high) + ", not \"" + options.Value(name) + "\"");
    number = *value;
    return std::nullopt;
}

Outcome ShutDownMethod(const Options& options, std::string& text) {
    const std::string given = options.Value("--shut-down");
    if (given.empty()) return std::nullopt;
    for (const ShutDownMethodName& method : kShutDownMethods)
        if (SameTextTrimmed(given, method.option) || given == method.text) {
            text = method.text;
            return std::nullopt;
        }
    return UsageError("--shut-down: ask, close, quit, terminate or none, not \"" + given + "\"");
}

Outcome Publish(const Arguments& arguments, size_t first) {
    Options options;
    const char* const flags[] = {
        "--confirm-download", "--notice-download",      "--confirm-install",
        "--notice-install",   "--background",           "--inform-finish",
        "--restart",          "--remove-start-up-link", "--remove-check-link"};
    std::vector<OptionRule> rules = {
        {"--version", "", true},   {"--output", "-o", true},       {"--url", "", true},
        {"--stamp", "", true},     {"--program-name", "", true},   {"--running-process", "", true},
        {"--shut-down", "", true}, {"--valid-versions", "", true}, {"--rollout-percent", "", true},
        {"--key", "", true},       {"--from", "", true},           {"--token", "", true},
    };
    for (const char* flag : flags)
        rules.push_back({flag, "", false});
    if (auto error = options.Parse(arguments, first, rules)) return error;
    if (options.Positionals().size() != 1)
        return UsageError("publish: give the setup file of the release (stubpack publish "
                          "MyApp-2.exe --version 2)");
    if (options.Has("--from") && options.Has("--token"))
        return UsageError("publish: give the product's token as --token TEXT or as --from "
                          "SETUP.exe, not both");

    OpenedPackage update;
    if (auto error = OpenPackage(options.Positionals()[0], update)) return error;
    if (auto error = CheckUpdate(update)) return error;
    Agents agents;
    if (auto error = AgentsOf(update, agents)) return error;
    const std::string updateToken = agents.token;
    if (options.Has("--from")) {
        OpenedPackage product;
        if (auto error = OpenPackage(options.Value("--from"), product)) return error;
        if (auto error = AgentsOf(product, agents)) return error;
    } else if (options.Has("--token")) {
        agents.token = options.Value("--token");
    }
    if (updateToken != agents.token)
        return FaultError(update.path + ": its package token is not the product's (of " +
                          (options.Has("--token") ? "--token" : agents.source) +
                          "): every agent would refuse it (\"Bad Secret Token!\"); build it "
                          "with the product's token");

    Publication publication;
    int64_t number = 0;
    if (!options.Has("--version"))
        return UsageError("publish: --version N is needed, the version the release installs "
                          "(above the installed ones)");
    if (auto error = ParsedNumber(options, "--version", 1, INT32_MAX, number)) return error;
    publication.version = static_cast<int32_t>(number);
    if (options.Has("--stamp")) {
        if (auto error = ParsedNumber(options, "--stamp", INT32_MIN, INT32_MAX, number))
            return error;
        if (number == 0)
            return UsageError("--stamp: not 0, the stamp of a product never offered anything");
        publication.stamp = static_cast<int32_t>(number);
    }
    if (options.Has("--rollout-percent")) {
        if (auto error = ParsedNumber(options, "--rollout-percent", 0, 100, number)) return error;
        publication.rolloutPercent = static_cast<int>(number);
    }
    publication.downloadUrl = options.Value("--url", agents.updateUrl);
    if (!NamesAPlace(publication.downloadUrl))
        return UsageError("publish: " + agents.source +
                          " names no update URL (update-url): give "
                          "--url, where the release's setup file is put");
    while (publication.downloadUrl.size() > 1 && publication.downloadUrl.back() == '/')
        publication.downloadUrl.pop_back();
    publication.validVersions = options.Value("--valid-versions");
    if (const std::string fault = ValidVersionsFault(publication.validVersions); !fault.empty())
        return UsageError("--valid-versions: " + fault);
    if (auto error = ShutDownMethod(options, publication.shutDownMethod)) return error;
    // Texts as the agent reads them: in the ANSI code page.
    const std::pair<const char*, std::string*> texts[] = {
        {"--program-name", &publication.programName},
        {"--running-process", &publication.runningProcess},
    };
    for (const auto& [name, value] : texts) {
        const auto converted = Utf8ToCodePage(Trim(options.Value(name)), 1252);
        if (!converted || !IniValueFault(*converted).empty())
            return UsageError(std::string(name) + ": not a text of code page 1252 on one line");
        *value = *converted;
    }
    bool* const switches[] = {&publication.confirmDownload,
                              &publication.downloadNoticeOnly,
                              &publication.confirmInstall,
                              &publication.installNoticeOnly,
                              &publication.background,
                              &publication.informFinish,
                              &publication.restartProcess,
                              &publication.removeStartUpShortcut,
                              &publication.removeCheckForUpdateShortcut};
    for (size_t i = 0; i < std::size(flags); ++i)
        *switches[i] = options.Has(flags[i]);

    publication.updateName = FileNameOf(update.path);
    publication.updateSize = update.file->Size();
    if (publication.updateSize > INT32_MAX)
        return UsageError(update.path + ": the agents take updates below 2 GiB");
    if (auto error = Sha256OfFile(update.path, publication.updateSha256)) return error;
    if (agents.infoFile.empty() && !options.Has("--output"))
        return UsageError("publish: " + agents.source +
                          " names no INFO file (info-file): give "
                          "--output");
    const std::string infoPath =
        options.Value("--output", JoinPath(FolderOf(update.path), agents.infoFile));

    std::vector<IniEntry> entries = PublicationEntries(publication);
    const std::string text = ComposeIniText(entries);
    const std::string key = options.Value("--key");
    if (agents.signedInfo && key.empty())
        return UsageError("publish: the agents of " + agents.source +
                          " take only a signed INFO "
                          "file: give --key KEY.pem, the private key of their update key");
    std::string keyHex;
    if (!key.empty())
        if (auto error = ReadPublicKeyOfPrivate(key, keyHex)) return error;
    if (agents.signedInfo) {
        if (UpperCaseAscii(keyHex) != UpperCaseAscii(Trim(agents.publicKey)))
            return UsageError("publish: " + key +
                              " is not the private half of the update key of "
                              "the agents of " +
                              agents.source + ": they would refuse the INFO file");
    }
    if (!key.empty()) {
        if (auto error = WriteSignedInfo(infoPath, text, true, key)) return error;
    } else {
        OutputFile out;
        if (auto error = out.Open(infoPath)) return error;
        if (auto error = out.Write(text)) return error;
        if (auto error = out.Commit()) return error;
    }
    const std::string signature = SignaturePathOf(infoPath);
    if (key.empty() && FileExists(signature))
        std::fprintf(stderr,
                     "stubpack: warning: %s is left from before and does not sign the new "
                     "%s\n",
                     signature.c_str(), infoPath.c_str());
    if (!key.empty() && !agents.signedInfo)
        std::fprintf(stderr,
                     "stubpack: warning: the agents of %s have no update key and do not check "
                     "the signature\n",
                     agents.source.c_str());
    if (!agents.infoFile.empty() && FileNameOf(infoPath) != agents.infoFile)
        std::fprintf(stderr, "stubpack: warning: the agents of %s fetch %s, not %s\n",
                     agents.source.c_str(), agents.infoFile.c_str(), FileNameOf(infoPath).c_str());
    if (options.Has("--from") && (update.info.UpdateUrl() != agents.updateUrl ||
                                  update.info.InfoFileName() != agents.infoFile))
        std::fprintf(stderr,
                     "stubpack: warning: once installed, %s looks for %s/%s, where the agents "
                     "of %s look for %s/%s\n",
                     update.path.c_str(), update.info.UpdateUrl().c_str(),
                     update.info.InfoFileName().c_str(), agents.source.c_str(),
                     agents.updateUrl.c_str(), agents.infoFile.c_str());

    std::printf("%s: version %d, stamp %s: %s, %lld bytes, SHA-256 %s\n", infoPath.c_str(),
                publication.version, FindIniEntry(entries, "NewSetup", "Stamp")->c_str(),
                publication.updateName.c_str(), static_cast<long long>(publication.updateSize),
                publication.updateSha256.c_str());
    if (!key.empty()) std::printf("%s: its signature\n", signature.c_str());
    const std::string infoFiles =
        FileNameOf(infoPath) + (key.empty() ? "" : " and " + FileNameOf(signature));
    std::string infoUrl = agents.updateUrl;
    while (infoUrl.size() > 1 && infoUrl.back() == '/')
        infoUrl.pop_back();
    if (infoUrl == publication.downloadUrl)
        std::printf("Put %s with %s in %s/, where the agents look.\n", infoFiles.c_str(),
                    publication.updateName.c_str(), infoUrl.c_str());
    else
        std::printf("Put %s in %s/, where the agents look, and %s in %s/.\n", infoFiles.c_str(),
                    infoUrl.c_str(), publication.updateName.c_str(),
                    publication.downloadUrl.c_str());
    return std::nullopt;
}

} // namespace

int RunPublish(const Arguments& arguments, size_t first) {
    if (auto error = Publish(arguments, first)) return Report(*error);
    return 0;
}
