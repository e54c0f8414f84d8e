// The role this start of the kernel takes, decided once from its package, its file
// name and its command line, and the window names that go with the roles.
#pragma once

#include <string>

#include "agent/StartRole.h"

// Decides the role from the running executable's descriptor (StubFileInfo), its file
// name and "/SpanCdLvl="; called once after the descriptor is read.
void DecideStartRoleOfThisRun();
StartRole StartRoleOfThisRun();

// Window class of the running agent copy: ".AutoUpdate.X_" + bare agent name.
std::string AgentCopyClassName();
// A window of the agent copy's class exists.
bool X_ExeIsRunning();
// ".AutoUpdate." + bare name for agents; the full path for installers.
std::string MainWindowClassName();
