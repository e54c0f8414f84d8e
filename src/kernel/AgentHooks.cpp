#include "kernel/AgentHooks.h"

// The agent work (copies, scheduling, requests, settings) arrives with the agent;
// these are its entry points, empty for now.

void CreateAndRun_X_Exe() {}

void CheckTestMode(bool) {}

void AgentTimerTick() {}

LRESULT HandleAgentRequest(WPARAM, LPARAM) {
    return 0;
}

void SetAgentLifeCounter(int64_t) {}

void SetAgentTickCount(int64_t) {}

ShortcutRemoval ReadShortcutSettings() {
    return {};
}
