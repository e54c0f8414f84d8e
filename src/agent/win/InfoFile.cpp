#include "agent/win/InfoFile.h"

#include "agent/win/AgentSettings.h"
#include "support/win/IniFiles.h"

namespace {

constexpr char kNewSetup[] = "NewSetup";
constexpr char kAutoInform[] = "AutoInform";

TransientOptions g_options;

std::string Text(const char* section, const char* key, const char* defaultValue = "") {
    return ReadIniString(InfoFilePath(), section, key, defaultValue);
}

int32_t Number32(const char* section, const char* key, int64_t defaultValue = 0) {
    return static_cast<int32_t>(ReadIniInt(InfoFilePath(), section, key, defaultValue));
}

// A flag is true only when its value is exactly "1".
bool Flag(const char* key) {
    return Text(kNewSetup, key, "0") == "1";
}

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

std::string DownloadUrlUpdate() {
    return Text(kNewSetup, "DownloadURL_UPDATE");
}
std::string NameOfUpdateFile() {
    return Text(kNewSetup, "NameOfUpdateFile");
}
int32_t SizeOfUpdateFile() {
    return Number32(kNewSetup, "SizeOfUpdateFile");
}
std::string ShutDownMethod() {
    return Text(kNewSetup, "ShutDownMethod");
}
std::string RunningProcess() {
    return Text(kNewSetup, "RunningProcess");
}
std::string InfoProgramName() {
    return Text(kNewSetup, "ProgramName");
}
int32_t VersionNew() {
    return Number32(kNewSetup, "VersionNew");
}
int32_t InfoStamp() {
    return Number32(kNewSetup, "Stamp");
}
std::string ValidVersions() {
    return Text(kNewSetup, "ValidVersions");
}
bool RemoveStartUpShortcut() {
    return Flag("RemoveStartUpShortcut");
}
bool RemoveCheckForNewUpdateShortcut() {
    return Flag("RemoveCheckForNewUpdateShortcut");
}

bool IsAutoInform() {
    return ReadIniInt(InfoFilePath(), "General", "AutoInform", 0) == 1;
}

std::string DownloadUrlInform() {
    return Text(kAutoInform, "DownloadURL_INFORM");
}
std::string NameOfInformFile() {
    return Text(kAutoInform, "NameOfInformFile");
}
int32_t SizeOfInformFile() {
    return Number32(kAutoInform, "SizeOfInformFile");
}
int32_t AutoInformWidth() {
    return Number32(kAutoInform, "AutoInformW", 360);
}
int32_t AutoInformHeight() {
    return Number32(kAutoInform, "AutoInformH", 360);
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
    if (!kOptionKeys[option]) return AskBeforeCheck(g_options);
    // The file is read only when the option leaves it the say.
    const bool fileDecides = g_options.values[option] == kTransientNotSet;
    return OverridableFlag(g_options, option,
                           fileDecides ? Text(kNewSetup, kOptionKeys[option], "0") : "");
}
