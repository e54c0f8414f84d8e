// The INFO file: what the newest publication says, downloaded beside the agent at
// every check. Read at every access; a missing key gives the default.
#pragma once

#include <cstdint>
#include <string>

#include "agent/TransientOptions.h"

// A text of the INFO file, `defaultValue` when missing.
std::string ReadInfoText(const char* section, const char* key, const char* defaultValue = "");
// A number of the INFO file in 32 bits, `defaultValue` when missing or not a number.
int32_t ReadInfoNumber(const char* section, const char* key, int32_t defaultValue = 0);
// A flag of section "NewSetup": true only for exactly "1".
bool ReadInfoFlag(const char* key);

// The section names as inline arrays: one copy in the program, not one per file.
inline constexpr char kNewSetupSection[] = "NewSetup";
inline constexpr char kAutoInformSection[] = "AutoInform";
inline constexpr char kVersionNewKey[] = "VersionNew";
inline constexpr char kStampKey[] = "Stamp";

// Section "NewSetup".
inline std::string DownloadUrlUpdate() {
    return ReadInfoText(kNewSetupSection, "DownloadURL_UPDATE");
}
inline std::string NameOfUpdateFile() {
    return ReadInfoText(kNewSetupSection, "NameOfUpdateFile");
}
inline int32_t SizeOfUpdateFile() {
    return ReadInfoNumber(kNewSetupSection, "SizeOfUpdateFile");
}
inline std::string ShutDownMethod() {
    return ReadInfoText(kNewSetupSection, "ShutDownMethod");
}
inline std::string RunningProcess() {
    return ReadInfoText(kNewSetupSection, "RunningProcess");
}
inline std::string InfoProgramName() {
    return ReadInfoText(kNewSetupSection, "ProgramName");
}
inline int32_t VersionNew() {
    return ReadInfoNumber(kNewSetupSection, kVersionNewKey);
}
inline int32_t InfoStamp() {
    return ReadInfoNumber(kNewSetupSection, kStampKey);
}
inline std::string ValidVersions() {
    return ReadInfoText(kNewSetupSection, "ValidVersions");
}
inline bool RemoveStartUpShortcut() {
    return ReadInfoFlag("RemoveStartUpShortcut");
}
inline bool RemoveCheckForNewUpdateShortcut() {
    return ReadInfoFlag("RemoveCheckForNewUpdateShortcut");
}

// Section "General": exactly 1 makes the publication a notice.
bool IsAutoInform();

// Section "AutoInform".
inline std::string DownloadUrlInform() {
    return ReadInfoText(kAutoInformSection, "DownloadURL_INFORM");
}
inline std::string NameOfInformFile() {
    return ReadInfoText(kAutoInformSection, "NameOfInformFile");
}
inline int32_t SizeOfInformFile() {
    return ReadInfoNumber(kAutoInformSection, "SizeOfInformFile");
}
inline int32_t AutoInformWidth() {
    return ReadInfoNumber(kAutoInformSection, "AutoInformW", 360);
}
inline int32_t AutoInformHeight() {
    return ReadInfoNumber(kAutoInformSection, "AutoInformH", 360);
}

// The agent process's transient options.
TransientOptions& AgentTransientOptions();
std::string TransientOptionsText();
void ParseTransientOptions(const std::string& text);
void SetTransientOption(int64_t position, int64_t value);
// A flag of the INFO file under its transient option (AskBeforeCheck has no key).
bool AgentOption(TransientOption option);
