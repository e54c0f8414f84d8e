/*
 * Counts ticks and decides when a check is due, working only on the AgentSchedule and the times
 * passed in; it reads no clock itself. StartTick says whether a tick may check at all, and
 * ShotTimeStatus says whether the intervals call for it. RequestUpdateCycle changes the same state
 * so that the next tick passes both tests.
 */
#include "agent/AgentSchedule.h"

namespace {
constexpr int64_t kTestModeInterval = 5;

// Added as unsigned numbers, so that extreme stored times wrap around instead of overflowing,
// which is undefined for signed ones.
int64_t WrappingSum(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
} // namespace

TickStart StartTick(AgentSchedule& schedule) {
    TickStart start;
    if (schedule.checkMode == kInteractiveCheckRequested) schedule.checkMode = kInteractiveCheckRuns;
    // With the count back at 0, the increment below makes it 1, so every tick may check while an
    // interactive check runs, even during the start-up delay.
    if (schedule.checkMode == kInteractiveCheckRuns) schedule.tickCount = 0;
    // Tested before the countdown: a counter of 2 is seen as 2, 1 and 0, and the third tick ends
    // the agent. Negative values are left alone, which keeps -1 unlimited.
    if (schedule.lifeCounter == 0) start.endAgent = true;
    if (schedule.lifeCounter >= 0) --schedule.lifeCounter;
    ++schedule.tickCount;
    start.considerCheck = schedule.tickCount > 0;
    return start;
}

ShotStatus ShotTimeStatus(AgentSchedule& schedule, const ProbeTimes& probe) {
    ShotStatus status = kNoCheck;
    if (schedule.probeEnabled || schedule.forced) {
        const int64_t interval = probe.testMode ? kTestModeInterval : probe.interval;
        // With a last check at 1000 and an interval of 60, the check is due from 1060 on.
        if (probe.now >= WrappingSum(probe.last, interval)) status = kCheck;
        // The order of these three lines matters, as the later one wins: interval 0 turns a due
        // check into the last one, -1 switches checks off even in test mode, and a forced check
        // overrides both and is reported as kCheck.
        if (probe.interval == 0 && status == kCheck) status = kLastCheck;
        if (probe.interval == -1) status = kNoCheck;
        if (schedule.forced) status = kCheck;
    }
    schedule.forced = false;
    return status;
}

RequestAction RequestActionOf(uint64_t type) {
    switch (type) {
    case 4: return RequestAction::ReadVersionOriginal;
    case 5: return RequestAction::ReadVersionNew;
    case 7: return RequestAction::ReadAgentState;
    case 8: return RequestAction::ReadProbeInterval;
    case 9: return RequestAction::ReadReAskInterval;
    case 10: return RequestAction::ReadProbeLast;
    case 11: return RequestAction::ReadReAskLast;
    case 12: return RequestAction::WriteProbeInterval;
    case 13: return RequestAction::WriteReAskInterval;
    case 14: return RequestAction::WriteProbeLast;
    case 15: return RequestAction::WriteReAskLast;
    case 20: case 21: case 22: case 23: case 24: case 25: return RequestAction::SetTransientOption;
    case 30: return RequestAction::SetLifeCounter;
    case 31: return RequestAction::RunUpdateCycle;
    case 32: return RequestAction::JustDownloadInfo;
    default: return RequestAction::None;
    }
}

void RequestUpdateCycle(AgentSchedule& schedule, int64_t value) {
    schedule.forced = true;
    // Lifts the count out of the start-up delay; a count already above 0 stays as it is.
    if (schedule.tickCount < 1) schedule.tickCount = 1;
    if (value == 2) schedule.checkMode = kInteractiveCheckRequested;
}
