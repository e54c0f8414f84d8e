#include "agent/win/AgentSettings.h"

#include "agent/win/AgentHost.h"
#include "agent/win/InfoFile.h"
#include "paths/DateSerial.h"
#include "support/Lists.h"
#include "support/win/IniFiles.h"
#include "support/win/SystemInfo.h"
#include "ui/LanguageStrings.h"

namespace {

constexpr char kMsgBox[] = "MsgBox";
// In the order of OriginalNumber.
const char* const kNumberKeys[] = {"ProbeSecondsInterval", "ProbeSecondsLast",
                                   "ReAskSecondsInterval", "ReAskSecondsLast",
                                   "VersionOriginal",      kStampKey};

std::string Text(const char* section, const char* key, const char* defaultValue) {
    return ReadIniString(SettingsFilePath(), section, key, defaultValue);
}

} // namespace

std::string InfoFilePath() {
    return ExeDir(true) + TheAgentHost().Package().InfoFileName();
}

std::string SettingsFilePath() {
    return ExeDir(true) + TheAgentHost().Package().SettingsFileName();
}

// The enum value is the index into kNumberKeys, so a new number needs its entry at the same place
// in both lists; kOriginalStamp, for instance, is 5 and finds kStampKey.
int64_t ReadOriginalNumber(OriginalNumber key) {
    return ReadIniInt(SettingsFilePath(), kOriginalSetupSection, kNumberKeys[key], 0);
}

void WriteOriginalNumber(OriginalNumber key, int64_t value) {
    const std::string file = SettingsFilePath();
    WriteIniInt(file, kOriginalSetupSection, kNumberKeys[key], value);
    // The companion is written after the number and is not read back here: ProbeSecondsLast gets
    // "__ProbeSecondsLast" with the same moment as text. Intervals, version and stamp get none.
    if (key == kProbeSecondsLast || key == kReAskSecondsLast)
        WriteIniString(file, kOriginalSetupSection, (std::string("__") + kNumberKeys[key]).c_str(),
                       DateTimeText(DateTimeOfSeconds(value)));
}

std::string ReadOriginalText(const char* section, const char* key) {
    return Text(section, key, "");
}

AgentBoxStyle ReadAgentBoxStyle() {
    const std::string file = SettingsFilePath();
    AgentBoxStyle style;
    style.buttons = Text(kMsgBox, kButtonTextKey, kDefaultButtonText);
    // The constant serves as both key and default, so a missing caption shows the key's own text.
    style.errorCaption = Text(kMsgBox, kErrorText, kErrorText);
    style.confirmCaption = Text(kMsgBox, kConfirmText, kConfirmText);
    style.attentionCaption = Text(kMsgBox, kAttentionText, kAttentionText);
    style.charset = static_cast<int32_t>(ReadIniInt(file, kMsgBox, "CharSet", 0));
    return style;
}

AgentFont ReadAgentFont() {
    const std::string file = SettingsFilePath();
    AgentFont font;
    font.name = Text(kMsgBox, kFontNameKey, kDefaultFontName);
    font.size = static_cast<int32_t>(ReadIniInt(file, kMsgBox, kFontSizeKey, 8));
    font.charset = static_cast<int32_t>(ReadIniInt(file, kMsgBox, "CharSet", 0));
    return font;
}

std::string ReadAgentText(const char* key, const char* defaultText) {
    return ReadIniString(SettingsFilePath(), "AutoUpdate", key, defaultText);
}

// Joins two sources: the link names come from the settings file, the two permissions from the INFO
// file, where only "1" permits removal. The result is a copy that later changes to either file do
// not touch.
ShortcutRemoval ReadShortcutSettings() {
    ShortcutRemoval shortcuts;
    shortcuts.startUpLink = ReadOriginalText("UnInstall", "StartUpLink");
    shortcuts.checkForUpdateLink = ReadOriginalText("UnInstall", "CheckforNewUpdateLink");
    shortcuts.removeStartUp = RemoveStartUpShortcut();
    shortcuts.removeCheckForUpdate = RemoveCheckForNewUpdateShortcut();
    return shortcuts;
}
