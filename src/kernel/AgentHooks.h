// The places where the kernel hands over to the auto-update agent. Each is one
// function that the agent work fills in; until then they do nothing, so an installer
// runs unchanged.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Role of a plain agent: copy the file to "X_" + its name and start the copy.
void CreateAndRun_X_Exe();
// Role of the agent copy, before its main window: the registry's test mode (`force`
// makes it read now).
void CheckTestMode(bool force);

// The agent's work on every tick of the main window's timer.
void AgentTimerTick();
// A request of another program (wm_AgentMsg); its result is the message's result.
LRESULT HandleAgentRequest(WPARAM type, LPARAM value);
// wm_ShutDown: the agent ends at the (count+1)-th tick from now.
void SetAgentLifeCounter(int64_t count);
// "/SleepX=": start value of the agent's tick count.
void SetAgentTickCount(int64_t count);

// The installed product's shortcuts that a finished update may remove: read from the
// settings file before the setup engine can change them.
struct ShortcutRemoval {
    std::string startUpLink;
    std::string checkForUpdateLink;
    bool removeStartUp = false;
    bool removeCheckForUpdate = false;
};
ShortcutRemoval ReadShortcutSettings();
