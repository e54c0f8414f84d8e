/*
 * Reads the downloaded INFO file and holds the process's transient options, which can override
 * some of its flags. The functions without an options argument pass g_options to the overloads
 * that contain the rules. AgentOption brings both sides together.
 */
#include "agent/win/InfoFile.h"

#include "agent/win/AgentSettings.h"
#include "support/win/IniFiles.h"

namespace {

TransientOptions g_options;

// The INFO file's key under each transient option; AskBeforeCheck has none.
const char* const kOptionKeys[kTransientOptionCount] = {
    nullptr,
    "RequestConfirmationBeforeDownload",
    "RequestConfirmationBeforeInstall",
    "BackgroundUpdate",
    "InformFinish",
    "RestartProcess",
    "RequestConfirmationBeforeDownloadForce",
    "RequestConfirmationBeforeInstallForce",
};

} // namespace

std::string ReadInfoText(const char* section, const char* key, const char* defaultValue) {
    return ReadIniString(InfoFilePath(), section, key, defaultValue);
}

int32_t ReadInfoNumber(const char* section, const char* key, int32_t defaultValue) {
    return static_cast<int32_t>(ReadIniInt(InfoFilePath(), section, key, defaultValue));
}

bool ReadInfoFlag(const char* key) {
    return ReadInfoText(kNewSetupSection, key, "0") == "1";
}

bool IsAutoInform() {
    // The section's name is also the key here: "AutoInform" in section "General".
    return ReadIniInt(InfoFilePath(), "General", kAutoInformSection, 0) == 1;
}

TransientOptions& AgentTransientOptions() {
    return g_options;
}
std::string TransientOptionsText() {
    return TransientOptionsText(g_options);
}
void ParseTransientOptions(const std::string& text) {
    ParseTransientOptions(g_options, text);
}
void SetTransientOption(int64_t position, int64_t value) {
    SetTransientOption(g_options, position, value);
}

bool AgentOption(TransientOption option) {
    // Without a key the file has no say and the transient option alone answers. The option indexes
    // the table directly, so it must be below kTransientOptionCount.
    if (!kOptionKeys[option]) return AskBeforeCheck(g_options);
    // The file is read only when the option leaves it the say.
    const bool fileDecides = g_options.values[option] == kTransientNotSet;
    // With the option not set, "1" in the file gives the flag and a missing key counts as "0";
    // otherwise an empty text is passed in its place.
    return OverridableFlag(g_options, option,
                           fileDecides ? ReadInfoText(kNewSetupSection, kOptionKeys[option], "0") : "");
}
