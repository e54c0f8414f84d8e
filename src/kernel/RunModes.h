// The roles one kernel file can play, decided from its package and its file name.
#pragma once

#include <string>

// Window class of the running agent copy: ".AutoUpdate.X_" + bare agent name.
std::string AgentCopyClassName();
// A window of the agent copy's class exists.
bool X_ExeIsRunning();
// An agent started under the agent file name of its package.
bool ThisIs_Plain_AutoUpdate_Exe();
// An agent started under "X_" + that name: the agent copy.
bool ThisIs_X_AutoUpdate_Exe();
// A CD-spanned installer on its first level, which relaunches from the temporary folder.
bool NeedsSpanRelaunch();
// The relaunched copy of a CD-spanned installer.
bool IsSpanSecondLevel();
// ".AutoUpdate." + bare name for agents; the full path for installers.
std::string MainWindowClassName();
