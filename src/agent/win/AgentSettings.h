// The ORIGINAL file: the installed product's settings beside the agent. Every value is
// read from the file at every access (another process may change it meanwhile); a
// missing file, section or key gives the default.
#pragma once

#include <cstdint>
#include <string>

// Full paths of the two files, in the folder of the running program.
std::string InfoFilePath();
std::string SettingsFilePath();

// The numbers of section "OriginalSetup" (0 when missing or not a number).
enum OriginalNumber {
    kProbeSecondsInterval,
    kProbeSecondsLast, // a moment: written with its "__" companion
    kReAskSecondsInterval,
    kReAskSecondsLast, // a moment: written with its "__" companion
    kVersionOriginal,  // used in 32 bits
    kOriginalStamp,    // "Stamp", used in 32 bits
};
int64_t ReadOriginalNumber(OriginalNumber key);
// Writes the number; a moment also gets its "__" companion, the moment as a date text
// for human readers.
void WriteOriginalNumber(OriginalNumber key, int64_t value);
// A text of the ORIGINAL file, empty when missing.
std::string ReadOriginalText(const char* section, const char* key);
inline constexpr char kOriginalSetupSection[] = "OriginalSetup";

inline int64_t ProbeSecondsInterval() { return ReadOriginalNumber(kProbeSecondsInterval); }
inline void SetProbeSecondsInterval(int64_t s) { WriteOriginalNumber(kProbeSecondsInterval, s); }
inline int64_t ProbeSecondsLast() { return ReadOriginalNumber(kProbeSecondsLast); }
inline void SetProbeSecondsLast(int64_t s) { WriteOriginalNumber(kProbeSecondsLast, s); }
inline int64_t ReAskSecondsInterval() { return ReadOriginalNumber(kReAskSecondsInterval); }
inline void SetReAskSecondsInterval(int64_t s) { WriteOriginalNumber(kReAskSecondsInterval, s); }
inline int64_t ReAskSecondsLast() { return ReadOriginalNumber(kReAskSecondsLast); }
inline void SetReAskSecondsLast(int64_t s) { WriteOriginalNumber(kReAskSecondsLast, s); }
inline int32_t VersionOriginal() {
    return static_cast<int32_t>(ReadOriginalNumber(kVersionOriginal));
}
inline void SetVersionOriginal(int32_t version) { WriteOriginalNumber(kVersionOriginal, version); }
inline int32_t OriginalStamp() { return static_cast<int32_t>(ReadOriginalNumber(kOriginalStamp)); }
inline void SetOriginalStamp(int32_t stamp) { WriteOriginalNumber(kOriginalStamp, stamp); }
inline std::string OriginalProgramName() { return ReadOriginalText(kOriginalSetupSection, "ProgramName"); }

// Section "Directories".
inline std::string TargetDir() { return ReadOriginalText("Directories", "TargetDir"); }
inline std::string SharedDir() { return ReadOriginalText("Directories", "SharedDir"); }
inline std::string AuxiliaryDir() { return ReadOriginalText("Directories", "AuxiliaryDir"); }

// Section "MsgBox": how the agent's boxes and status line look.
struct AgentBoxStyle {
    std::string buttons;
    std::string errorCaption;
    std::string confirmCaption;
    std::string attentionCaption;
    int charset = 0;
};
AgentBoxStyle ReadAgentBoxStyle();
struct AgentFont {
    std::string name;
    int size = 8;
    int charset = 0;
};
AgentFont ReadAgentFont();

// Section "AutoUpdate": the agent's message text `key`, `defaultText` when missing.
std::string ReadAgentText(const char* key, const char* defaultText);

// The installed product's shortcuts that a finished update may remove: read before the
// setup engine can change the files.
struct ShortcutRemoval {
    std::string startUpLink;
    std::string checkForUpdateLink;
    bool removeStartUp = false;
    bool removeCheckForUpdate = false;
};
ShortcutRemoval ReadShortcutSettings();
