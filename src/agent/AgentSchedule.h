// The agent's clock work: which tick may check, when the agent ends, whether a check
// is due, and the table of requests that other programs send to a running agent.
#pragma once

#include <cstdint>

enum CheckMode {
    kBackgroundCheck = 0,
    kInteractiveCheckRuns = 1,
    kInteractiveCheckRequested = 2,
};

struct AgentSchedule {
    int64_t tickCount = -3;   // checks only above 0: the first at the fourth tick
    int64_t lifeCounter = -1; // -1 unlimited; N >= 0 ends the agent at the (N+1)-th tick
    int checkMode = kBackgroundCheck;
    bool forced = false;      // the next tick checks whatever the intervals say
    bool probeEnabled = true; // false after the one check of interval 0
    bool justDownloadInfo = false;
};

struct TickStart {
    bool endAgent = false;    // this is the last tick: end the loop after it
    bool considerCheck = false;
};

// The counting at the start of one tick (after a fetch-only tick has been ruled out):
// a requested interactive check starts running, the life counter counts down, the tick
// count goes up.
TickStart StartTick(AgentSchedule& schedule);

struct ProbeTimes {
    int64_t now = 0;         // NowSeconds
    int64_t last = 0;        // "ProbeSecondsLast"
    int64_t interval = 0;    // "ProbeSecondsInterval" as the file says
    bool testMode = false;   // test mode checks every 5 seconds
};

enum ShotStatus { kNoCheck = 0, kCheck = 1, kLastCheck = 2 };

// Whether this tick checks: 1 when the interval has passed (or the check is forced), 2
// when that check is the one check of interval 0, 0 otherwise. Clears `forced`.
ShotStatus ShotTimeStatus(AgentSchedule& schedule, const ProbeTimes& probe);

// What a request (wm_AgentMsg type) does.
enum class RequestAction {
    None,
    ReadVersionOriginal,     // 4
    ReadVersionNew,          // 5
    ReadAgentState,          // 7
    ReadProbeInterval,       // 8
    ReadReAskInterval,       // 9
    ReadProbeLast,           // 10
    ReadReAskLast,           // 11
    WriteProbeInterval,      // 12
    WriteReAskInterval,      // 13
    WriteProbeLast,          // 14
    WriteReAskLast,          // 15
    SetTransientOption,      // 20..25, option type - 20
    SetLifeCounter,          // 30
    RunUpdateCycle,          // 31
    JustDownloadInfo,        // 32
};

inline constexpr uint64_t kRequestRunUpdateCycle = 31;
inline constexpr uint64_t kFirstTransientRequest = 20;

RequestAction RequestActionOf(uint64_t type);

// Request 31: the next tick checks; value 2 makes it an interactive check.
void RequestUpdateCycle(AgentSchedule& schedule, int64_t value);
