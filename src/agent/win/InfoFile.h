// The INFO file: what the newest publication says, downloaded beside the agent at
// every check. Read at every access; a missing key gives the default.
#pragma once

#include <cstdint>
#include <string>

#include "agent/TransientOptions.h"

// Section "NewSetup".
std::string DownloadUrlUpdate();
std::string NameOfUpdateFile();
int32_t SizeOfUpdateFile();
std::string ShutDownMethod();
std::string RunningProcess();
std::string InfoProgramName();
int32_t VersionNew();
int32_t InfoStamp();
std::string ValidVersions();
bool RemoveStartUpShortcut();
bool RemoveCheckForNewUpdateShortcut();

// Section "General": exactly 1 makes the publication a notice.
bool IsAutoInform();

// Section "AutoInform".
std::string DownloadUrlInform();
std::string NameOfInformFile();
int32_t SizeOfInformFile();
int32_t AutoInformWidth();
int32_t AutoInformHeight();

// The agent process's transient options.
TransientOptions& AgentTransientOptions();
std::string TransientOptionsText();
void ParseTransientOptions(const std::string& text);
void SetTransientOption(int64_t position, int64_t value);
// A flag of the INFO file under its transient option (AskBeforeCheck has no key).
bool AgentOption(TransientOption option);
