#include "agent/win/AgentState.h"

#include <windows.h>

#include "support/win/Registry.h"

namespace {

constexpr char kTestModeKey[] = "HKEY_CURRENT_USER\\Software\\Tervaluk\\Zavrex\\AutoUpdate";
constexpr DWORD kTestModeReread = 30000;

AgentSchedule g_schedule;
int g_agentState = kAgentIdle;
bool g_testMode = false;
std::string g_testUrl;
DWORD g_testModeReadAt = 0;

} // namespace

AgentSchedule& Schedule() {
    return g_schedule;
}

void SetAgentState(int state) {
    g_agentState = state;
}

int AgentState() {
    return g_agentState;
}

bool IsInteractiveCheck() {
    return g_schedule.checkMode == kInteractiveCheckRuns;
}

void SetAgentLifeCounter(int64_t count) {
    g_schedule.lifeCounter = count;
}

void SetAgentTickCount(int64_t count) {
    g_schedule.tickCount = count;
}

bool CheckTestMode(bool force) {
    const DWORD now = GetTickCount();
    // Unsigned: the comparison stays right when the tick count wraps.
    if (force || now - g_testModeReadAt > kTestModeReread) {
        g_testMode = ReadRegistryValue(kTestModeKey, "TestMode", "0") == "1";
        g_testUrl = ReadRegistryValue(kTestModeKey, "TestModeURL", "");
    }
    g_testModeReadAt = now;
    return g_testMode;
}

bool TestModeOn() {
    return g_testMode;
}

std::string TestModeUrl() {
    return g_testUrl;
}
