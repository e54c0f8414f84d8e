#include "agent/win/AgentSettings.h"

#include "agent/win/InfoFile.h"
#include "kernel/KernelState.h"
#include "paths/DateSerial.h"
#include "support/Lists.h"
#include "support/win/IniFiles.h"
#include "support/win/SystemInfo.h"

namespace {

constexpr char kOriginalSetup[] = "OriginalSetup";
constexpr char kMsgBox[] = "MsgBox";

std::string Text(const char* section, const char* key, const std::string& defaultValue = {}) {
    return ReadIniString(SettingsFilePath(), section, key, defaultValue);
}

int64_t Number(const char* key) {
    return ReadIniInt(SettingsFilePath(), kOriginalSetup, key, 0);
}

void SetNumber(const char* key, int64_t value) {
    WriteIniInt(SettingsFilePath(), kOriginalSetup, key, value);
}

void SetMoment(const char* key, int64_t seconds) {
    SetNumber(key, seconds);
    WriteIniString(SettingsFilePath(), kOriginalSetup, std::string("__") + key,
                   DateTimeText(DateTimeOfSeconds(seconds)));
}

} // namespace

std::string InfoFilePath() {
    return ExeDir(true) + StubFileInfo().InfoFileName();
}

std::string SettingsFilePath() {
    return ExeDir(true) + StubFileInfo().SettingsFileName();
}

int64_t ProbeSecondsInterval() {
    return Number("ProbeSecondsInterval");
}
void SetProbeSecondsInterval(int64_t seconds) {
    SetNumber("ProbeSecondsInterval", seconds);
}
int64_t ProbeSecondsLast() {
    return Number("ProbeSecondsLast");
}
void SetProbeSecondsLast(int64_t seconds) {
    SetMoment("ProbeSecondsLast", seconds);
}
int64_t ReAskSecondsInterval() {
    return Number("ReAskSecondsInterval");
}
void SetReAskSecondsInterval(int64_t seconds) {
    SetNumber("ReAskSecondsInterval", seconds);
}
int64_t ReAskSecondsLast() {
    return Number("ReAskSecondsLast");
}
void SetReAskSecondsLast(int64_t seconds) {
    SetMoment("ReAskSecondsLast", seconds);
}
int32_t VersionOriginal() {
    return static_cast<int32_t>(Number("VersionOriginal"));
}
void SetVersionOriginal(int32_t version) {
    SetNumber("VersionOriginal", version);
}
int32_t OriginalStamp() {
    return static_cast<int32_t>(Number("Stamp"));
}
void SetOriginalStamp(int32_t stamp) {
    SetNumber("Stamp", stamp);
}
std::string OriginalProgramName() {
    return Text(kOriginalSetup, "ProgramName");
}

std::string TargetDir() {
    return Text("Directories", "TargetDir");
}
std::string SharedDir() {
    return Text("Directories", "SharedDir");
}
std::string AuxiliaryDir() {
    return Text("Directories", "AuxiliaryDir");
}

AgentBoxStyle ReadAgentBoxStyle() {
    const std::string file = SettingsFilePath();
    AgentBoxStyle style;
    style.buttons = Text(kMsgBox, "BtnText", std::string(kDefaultButtonList));
    style.errorCaption = Text(kMsgBox, "Error", "Error");
    style.confirmCaption = Text(kMsgBox, "Confirm", "Confirm");
    style.attentionCaption = Text(kMsgBox, "Attention", "Attention");
    style.charset = static_cast<int32_t>(ReadIniInt(file, kMsgBox, "CharSet", 0));
    style.fontName = Text(kMsgBox, "FontName", "Tahoma");
    style.fontSize = static_cast<int32_t>(ReadIniInt(file, kMsgBox, "FontSize", 8));
    return style;
}

std::string ReadAgentText(const std::string& key, const std::string& defaultText) {
    return ReadIniString(SettingsFilePath(), "AutoUpdate", key, defaultText);
}

ShortcutRemoval ReadShortcutSettings() {
    ShortcutRemoval shortcuts;
    shortcuts.startUpLink = Text("UnInstall", "StartUpLink");
    shortcuts.checkForUpdateLink = Text("UnInstall", "CheckforNewUpdateLink");
    shortcuts.removeStartUp = RemoveStartUpShortcut();
    shortcuts.removeCheckForUpdate = RemoveCheckForNewUpdateShortcut();
    return shortcuts;
}
