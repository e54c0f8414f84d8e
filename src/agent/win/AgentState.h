// The running agent's process-wide state: its schedule, what it is doing, and the
// registry's test mode.
#pragma once

#include <cstdint>
#include <string>

#include "agent/AgentSchedule.h"

AgentSchedule& Schedule();

enum AgentActivity { kAgentIdle, kAgentChecking, kAgentDownloading, kAgentInstalling };
void SetAgentState(int state);
int AgentState();

// The check that runs now was asked for by the user.
bool IsInteractiveCheck();

// wm_ShutDown: the agent ends at the (count+1)-th tick from now.
void SetAgentLifeCounter(int64_t count);
// "/SleepX=": start value of the tick count.
void SetAgentTickCount(int64_t count);

// Rereads "TestMode" and "TestModeURL" of the agent's registry key when `force` or
// when 30 seconds have passed since the last call; the test mode.
bool CheckTestMode(bool force);
bool TestModeOn();
std::string TestModeUrl();
