#include <gtest/gtest.h>

#include <string>

#include "support/StopRequest.h"

namespace {

// Each sequence of steps, and what a download and the loop then see.
TEST(StopRequest, WhatDownloadsAndTheLoopSeeAfterEachSequence) {
    struct Case {
        const char* steps; // c: a close, l: the loop's end, r: the run's end, s: a new download
        bool workStopped;
        bool loopEnded;
    } cases[] = {
        {"", false, false},   {"c", true, false},
        {"cs", false, false}, // the next download does not see the last one's stop
        {"l", false, true},   // the agent's last tick still downloads ...
        {"ls", false, true},  {"lc", true, true},
        {"r", true, true},  // ... but nothing works after the window is gone,
        {"rs", true, true}, // not even a download started afterwards
        {"csr", true, true},  {"lsrs", true, true},
    };
    for (const Case& c : cases) {
        StopRequest stop;
        for (const char step : std::string(c.steps)) {
            if (step == 'c') stop.StopWork();
            if (step == 'l') stop.EndLoop();
            if (step == 'r') stop.EndRun();
            if (step == 's') stop.StartWork();
        }
        EXPECT_EQ(stop.WorkStopped(), c.workStopped) << c.steps;
        EXPECT_EQ(stop.LoopEnded(), c.loopEnded) << c.steps;
    }
}

} // namespace
