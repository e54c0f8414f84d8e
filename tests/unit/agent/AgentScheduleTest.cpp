/*
 * Pins down at which tick an agent considers an update check, when it ends, and what a request
 * number asks of it. One AgentSchedule holds the state between calls: RequestUpdateCycle prepares
 * it, StartTick advances its counters and reports what is due, and ShotTimeStatus weighs its flags
 * against the probe times. The table of request numbers needs no schedule.
 */
#include <gtest/gtest.h>

#include <vector>

#include "agent/AgentSchedule.h"

namespace {

// A fresh schedule starts its count at -3, and StartTick counts up before it decides. The first
// three ticks therefore reach -2, -1 and 0 without a check, and the fourth reaches 1.
TEST(AgentSchedule, FirstCheckAtTheFourthTick) {
    AgentSchedule schedule;
    std::vector<int64_t> counts;
    std::vector<bool> consider;
    for (int tick = 0; tick < 4; ++tick) {
        consider.push_back(StartTick(schedule).considerCheck);
        counts.push_back(schedule.tickCount);
    }
    EXPECT_EQ(counts, (std::vector<int64_t>{-2, -1, 0, 1}));
    EXPECT_EQ(consider, (std::vector<bool>{false, false, false, true}));
}

TEST(AgentSchedule, SleepZeroChecksAtTheFirstTick) {
    AgentSchedule schedule;
    schedule.tickCount = 0; // "/SleepX=0"
    EXPECT_TRUE(StartTick(schedule).considerCheck);
}

// A counter of 0 ends the agent at the first tick, a counter of 2 at the third, and both leave -1
// behind. A fresh schedule has no limit. The bound of 10 ticks keeps the loop finite if the end
// never comes.
TEST(AgentSchedule, LifeCounterEndsAtTheTickAfterItsCount) {
    for (int64_t n : {0, 2}) {
        AgentSchedule schedule;
        schedule.lifeCounter = n;
        int ticks = 0;
        bool end = false;
        while (!end && ticks < 10) {
            end = StartTick(schedule).endAgent;
            ++ticks;
        }
        EXPECT_EQ(ticks, n + 1);
        EXPECT_EQ(schedule.lifeCounter, -1);
    }
    AgentSchedule unlimited;
    for (int tick = 0; tick < 10; ++tick)
        EXPECT_FALSE(StartTick(unlimited).endAgent);
}

// Mode 2 moves the count forward so that the wait of a fresh schedule is skipped, and the next
// StartTick turns the requested check into a running one. Mode 1 leaves both the count and the
// check mode alone.
TEST(AgentSchedule, InteractiveCheckStartsAtTheNextTick) {
    AgentSchedule schedule;
    RequestUpdateCycle(schedule, 2);
    EXPECT_TRUE(schedule.forced);
    EXPECT_EQ(schedule.checkMode, kInteractiveCheckRequested);
    EXPECT_EQ(schedule.tickCount, 1);
    const TickStart start = StartTick(schedule);
    EXPECT_EQ(schedule.checkMode, kInteractiveCheckRuns);
    EXPECT_EQ(schedule.tickCount, 1); // reset to 0, then counted
    EXPECT_TRUE(start.considerCheck);

    AgentSchedule background;
    background.tickCount = 40;
    RequestUpdateCycle(background, 1);
    EXPECT_EQ(background.checkMode, kBackgroundCheck);
    EXPECT_EQ(background.tickCount, 40);
}

// Each probe holds the current time, the time of the last check, the interval in seconds and the
// test mode flag. An elapsed time equal to the interval is enough. A stamp 100 seconds ahead gives
// an elapsed time of -100, which is below the interval of 10, so no check is made.
TEST(AgentSchedule, ShotTimeStatusRules) {
    struct Case {
        const char* name;
        bool probeEnabled;
        bool forced;
        ProbeTimes probe;
        ShotStatus status;
    };
    // Above INT32_MAX (2147483647), so times cut to a signed 32-bit value would show up here.
    const int64_t now = 3'900'000'000;
    const Case cases[] = {
        {"interval passed", true, false, {now, now - 86400, 86400, false}, kCheck},
        {"interval not passed", true, false, {now, now - 100, 86400, false}, kNoCheck},
        {"forced before the interval", true, true, {now, now - 100, 86400, false}, kCheck},
        {"one check of interval 0", true, false, {now, now, 0, false}, kLastCheck},
        {"interval 0 after its check", false, false, {now, 0, 0, false}, kNoCheck},
        {"forced after the one check", false, true, {now, 0, 0, false}, kCheck},
        {"never by itself", true, false, {now, 0, -1, false}, kNoCheck},
        {"-1 but forced", true, true, {now, 0, -1, false}, kCheck},
        {"test mode: 5 seconds", true, false, {now, now - 5, 86400, true}, kCheck},
        {"test mode: 4 seconds", true, false, {now, now - 4, 86400, true}, kNoCheck},
        {"test mode keeps interval 0's one check", true, false, {now, now - 5, 0, true},
         kLastCheck},
        {"test mode keeps -1", true, false, {now, now - 5, -1, true}, kNoCheck},
        {"a time stamp in the future", true, false, {now, now + 100, 10, false}, kNoCheck},
    };
    for (const Case& c : cases) {
        AgentSchedule schedule;
        schedule.probeEnabled = c.probeEnabled;
        schedule.forced = c.forced;
        EXPECT_EQ(ShotTimeStatus(schedule, c.probe), c.status) << c.name;
        // The forced flag is used up by one call whatever the status, so a single request cannot
        // force two checks.
        EXPECT_FALSE(schedule.forced) << c.name;
    }
}

// The cases take both ends of the option range, 20 and 25, and the numbers beside the known ones
// (6, 19, 26, 33), which must do nothing. UINT64_MAX shows that a huge type is not narrowed into a
// known one.
TEST(AgentSchedule, RequestTable) {
    struct Case {
        uint64_t type;
        RequestAction action;
    };
    const Case cases[] = {
        {4, RequestAction::ReadVersionOriginal}, {5, RequestAction::ReadVersionNew},
        {6, RequestAction::None},                {7, RequestAction::ReadAgentState},
        {8, RequestAction::ReadProbeInterval},   {9, RequestAction::ReadReAskInterval},
        {10, RequestAction::ReadProbeLast},      {11, RequestAction::ReadReAskLast},
        {12, RequestAction::WriteProbeInterval}, {13, RequestAction::WriteReAskInterval},
        {14, RequestAction::WriteProbeLast},     {15, RequestAction::WriteReAskLast},
        {19, RequestAction::None},               {20, RequestAction::SetTransientOption},
        {25, RequestAction::SetTransientOption}, {26, RequestAction::None},
        {30, RequestAction::SetLifeCounter},     {31, RequestAction::RunUpdateCycle},
        {32, RequestAction::JustDownloadInfo},   {33, RequestAction::None},
        {0, RequestAction::None},                {UINT64_MAX, RequestAction::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RequestActionOf(c.type), c.action) << c.type;
}

} // namespace
