// stubpack agent-settings: the ORIGINAL file that a product's setup installs beside the
// product's agent, named as the agent looks for it.
#include <cstdio>

#include "AgentSettingsFile.h"
#include "CodePageText.h"
#include "Commands.h"
#include "LanguageSource.h"
#include "Options.h"
#include "OutputFile.h"
#include "PackageReader.h"
#include "PathNames.h"
#include "ProjectFile.h"
#include "SystemFiles.h"
#include "package/FileInfo.h"
#include "support/FilePaths.h"
#include "support/Lists.h"
#include "support/Numbers.h"
#include "support/TextSearch.h"

namespace {

// The configuration of the agent that will read the file: its INFO file's name, from
// which the settings file's name is made, and its own name (for the message only).
struct AgentNames {
    std::string infoFile;
    std::string agentExe;
};

// From a setup file of the product (or its agent), else from its project file.
Outcome NamesFromSource(const std::string& path, AgentNames& names) {
    OpenedPackage package;
    if (!OpenPackage(path, package)) {
        names.infoFile = ListItem(package.info.ConfigurationBlock(), kInfoFileField);
        names.agentExe = package.info.AgentExeName();
        return std::nullopt;
    }
    Options project;
    if (auto error = ReadProjectFile(path, project)) return error;
    names.infoFile = project.Value("--info-file");
    names.agentExe = project.Value("--agent-exe");
    return std::nullopt;
}

// A duration: seconds, or a number followed by s, m, h or d.
bool ParseDuration(std::string text, int64_t& seconds) {
    int64_t unit = 1;
    if (!text.empty()) {
        const char last = static_cast<char>(text.back() | 0x20);
        const int64_t units[] = {1, 60, 3600, 86400};
        const char* const letters = "smhd";
        for (int i = 0; i < 4; ++i)
            if (last == letters[i]) {
                unit = units[i];
                text.pop_back();
            }
    }
    const auto value = ParseInt64(Trim(text));
    if (!value || *value < 0 || *value > (int64_t{1} << 40) / unit) return false;
    seconds = *value * unit;
    return true;
}

// --check-every and --reask-every: a duration, or the word that the agent writes as
// `never` (and "start" as 0: a check at every start of the agent).
Outcome DurationOption(const Options& options, const char* name, int64_t never, int64_t& seconds) {
    if (!options.Has(name)) return std::nullopt;
    const std::string text = options.Value(name);
    const std::string upper = UpperCaseAscii(Trim(text));
    if (upper == "NEVER") {
        seconds = never;
    } else if (upper == "START" && never < 0) {
        seconds = 0;
    } else if (!ParseDuration(text, seconds)) {
        return UsageError(std::string(name) + ": seconds, or a number with s, m, h or d (12h, 7d)" +
                          (never < 0 ? ", start or never" : ", or never") + ", not \"" + text +
                          "\"");
    }
    return std::nullopt;
}

// The author's texts (a language file) in place of the English ones.
Outcome ApplyTexts(const std::string& path, const LanguageSection& texts,
                   std::vector<IniEntry>& entries) {
    for (const std::string& entry : texts.entries) {
        const size_t equals = entry.find('=');
        const std::string key = entry.substr(0, equals);
        const std::string_view where = AgentTextSection(key);
        std::string* value = where.empty() ? nullptr : FindIniEntry(entries, where, key);
        if (!value)
            return UsageError(path + ": \"" + key +
                              "\" is not a text that the agent reads (s2 to s35, BtnText, "
                              "Error, Confirm, Attention, Charset, FontName, FontSize)");
        *value = entry.substr(equals + 1);
    }
    return std::nullopt;
}

std::string ScheduleText(int64_t seconds, const char* zero) {
    if (seconds < 0) return "only when the user asks";
    if (seconds == 0) return zero;
    return "every " + DecimalText(seconds) + " s";
}

Outcome WriteAgentSettings(const Arguments& arguments, size_t first) {
    Options options;
    if (auto error = options.Parse(arguments, first,
                                   {{"--info-file", "", true},
                                    {"--program-name", "", true},
                                    {"--version", "", true},
                                    {"--output", "-o", true},
                                    {"--check-every", "", true},
                                    {"--reask-every", "", true},
                                    {"--target-dir", "", true},
                                    {"--shared-dir", "", true},
                                    {"--aux-dir", "", true},
                                    {"--start-up-link", "", true},
                                    {"--check-link", "", true},
                                    {"--texts", "", true}}))
        return error;
    if (options.Positionals().size() > 1)
        return UsageError("agent-settings: give at most one project or setup file");
    AgentNames names;
    if (!options.Positionals().empty())
        if (auto error = NamesFromSource(options.Positionals()[0], names)) return error;
    if (options.Has("--info-file")) names.infoFile = options.Value("--info-file");
    const std::string fileName = SettingsFileNameOf(names.infoFile);
    if (fileName == ".original")
        return UsageError("agent-settings: the agent's INFO file has no name: give the project "
                          "file (info-file = NAME) or --info-file NAME, as the build has it");

    AgentSettings settings;
    const auto version = ParseInt64(options.Value("--version"));
    if (!version || *version <= 0 || *version > INT32_MAX)
        return UsageError("agent-settings: --version N is needed, the installed version (a "
                          "whole number above 0, raised by every release)");
    settings.version = static_cast<int32_t>(*version);
    if (auto error = DurationOption(options, "--check-every", -1, settings.checkInterval))
        return error;
    if (auto error = DurationOption(options, "--reask-every", 0, settings.reAskInterval))
        return error;
    LanguageSection texts;
    texts.codePage = 1252;
    const std::string textsPath = options.Value("--texts");
    if (!textsPath.empty())
        if (auto error = ReadLanguageSource(textsPath, texts)) return error;

    // The values given here in the code page of the texts, as the agent shows them.
    const std::pair<const char*, std::string*> given[] = {
        {"--program-name", &settings.programName},  {"--target-dir", &settings.targetDir},
        {"--shared-dir", &settings.sharedDir},      {"--aux-dir", &settings.auxiliaryDir},
        {"--start-up-link", &settings.startUpLink}, {"--check-link", &settings.checkForUpdateLink},
    };
    for (const auto& [name, value] : given) {
        const std::string text = Trim(options.Value(name));
        const auto converted = Utf8ToCodePage(text, texts.codePage);
        if (!converted)
            return UsageError(std::string(name) + ": \"" + text + "\" is not valid UTF-8 or not " +
                              "in code page " + std::to_string(texts.codePage) +
                              " (a texts file with its Charset gives another)");
        if (const std::string fault = IniValueFault(*converted); !fault.empty())
            return UsageError(std::string(name) + ": " + fault);
        *value = *converted;
    }
    if (settings.programName.empty())
        return UsageError("agent-settings: --program-name NAME is needed: the agent's texts "
                          "name the product");
    std::vector<IniEntry> entries = AgentSettingsEntries(settings);
    if (auto error = ApplyTexts(textsPath, texts, entries)) return error;

    const std::string folder = options.Value("--output", ".");
    const std::string path = JoinPath(folder, fileName);
    if (!MakeFolders(folder)) return UsageError(folder + ": cannot make the folder");
    OutputFile out;
    if (auto error = out.Open(path)) return error;
    if (auto error = out.Write(ComposeIniText(entries))) return error;
    if (auto error = out.Commit()) return error;
    const std::string agent = names.agentExe.empty() ? "its agent" : names.agentExe;
    std::printf("%s: version %d of %s, for %s (which fetches %s); install it beside %s.\n"
                "  Checks: %s; an offer refused is made again: %s\n",
                path.c_str(), settings.version, Trim(options.Value("--program-name")).c_str(),
                agent.c_str(), FileNamePart(names.infoFile).c_str(), agent.c_str(),
                ScheduleText(settings.checkInterval, "at every start of the agent").c_str(),
                settings.reAskInterval == 0 ? "never"
                                            : ScheduleText(settings.reAskInterval, "").c_str());
    return std::nullopt;
}

} // namespace

int RunAgentSettings(const Arguments& arguments, size_t first) {
    if (auto error = WriteAgentSettings(arguments, first)) return Report(*error);
    return 0;
}
