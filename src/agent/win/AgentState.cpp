#include "agent/win/AgentState.h"

#include <windows.h>

#include <new>

#include "support/win/Registry.h"

namespace {

alignas(1) constexpr char kTestModeKey[] = "HKEY_CURRENT_USER\\Software\\Tervaluk\\Zavrex\\AutoUpdate";
constexpr DWORD kTestModeReread = 30000;

// The schedule is made at its first use: as a variable with start values that are not
// zeros it would be writable data with start values, which take a file block of their
// own.
union ScheduleStore {
    ScheduleStore() {}
    AgentSchedule schedule;
};
ScheduleStore g_store;
bool g_scheduleMade = false;
int g_agentState = kAgentIdle;
bool g_testMode = false;
std::string g_testUrl;
DWORD g_testModeReadAt = 0;

} // namespace

AgentSchedule& Schedule() {
    if (!g_scheduleMade) {
        new (&g_store.schedule) AgentSchedule;
        g_scheduleMade = true;
    }
    return g_store.schedule;
}

void SetAgentState(int state) {
    g_agentState = state;
}

int AgentState() {
    return g_agentState;
}

bool IsInteractiveCheck() {
    return Schedule().checkMode == kInteractiveCheckRuns;
}

void SetAgentLifeCounter(int64_t count) {
    Schedule().lifeCounter = count;
}

void SetAgentTickCount(int64_t count) {
    Schedule().tickCount = count;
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
