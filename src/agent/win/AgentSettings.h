// The ORIGINAL file: the installed product's settings beside the agent. Every value is
// read from the file at every access (another process may change it meanwhile); a
// missing file, section or key gives the default.
#pragma once

#include <cstdint>
#include <string>

// Full paths of the two files, in the folder of the running program.
std::string InfoFilePath();
std::string SettingsFilePath();

// Section "OriginalSetup". The two "...Last" writers also write the "__" companion
// with the moment as a date text for human readers.
int64_t ProbeSecondsInterval();
void SetProbeSecondsInterval(int64_t seconds);
int64_t ProbeSecondsLast();
void SetProbeSecondsLast(int64_t seconds);
int64_t ReAskSecondsInterval();
void SetReAskSecondsInterval(int64_t seconds);
int64_t ReAskSecondsLast();
void SetReAskSecondsLast(int64_t seconds);
int32_t VersionOriginal();
void SetVersionOriginal(int32_t version);
int32_t OriginalStamp();
void SetOriginalStamp(int32_t stamp);
std::string OriginalProgramName();

// Section "Directories".
std::string TargetDir();
std::string SharedDir();
std::string AuxiliaryDir();

// Section "MsgBox": how the agent's boxes and status line look.
struct AgentBoxStyle {
    std::string buttons;
    std::string errorCaption;
    std::string confirmCaption;
    std::string attentionCaption;
    int charset = 0;
    std::string fontName;
    int fontSize = 8;
};
AgentBoxStyle ReadAgentBoxStyle();

// Section "AutoUpdate": the agent's message text `key`, `defaultText` when missing.
std::string ReadAgentText(const std::string& key, const std::string& defaultText);

// The installed product's shortcuts that a finished update may remove: read before the
// setup engine can change the files.
struct ShortcutRemoval {
    std::string startUpLink;
    std::string checkForUpdateLink;
    bool removeStartUp = false;
    bool removeCheckForUpdate = false;
};
ShortcutRemoval ReadShortcutSettings();
