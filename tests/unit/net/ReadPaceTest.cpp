// The read schedule of a download: one read per period on average, whatever the sleeps
// and the work between reads take, and a bounded catch-up after a stall.
#include <gtest/gtest.h>

#include <cstdint>

#include "net/ReadPace.h"

namespace {

constexpr uint64_t kPeriod = 2000;
constexpr uint64_t kMaxLag = 100000;

// Runs `reads` reads on a simulated clock: every read and write takes `workUs`, every
// sleep lasts `sleepUs` however short the wait it was meant for. The time taken.
uint64_t Simulate(int reads, uint64_t workUs, uint64_t sleepUs) {
    uint64_t now = 1000000;
    const uint64_t start = now;
    ReadPace pace(kPeriod, kMaxLag, now);
    for (int i = 0; i < reads; ++i) {
        while (pace.WaitUs(now) > 0) now += sleepUs;
        pace.ReadMade(now);
        now += workUs;
    }
    return now - start;
}

TEST(ReadPace, HoldsOneReadPerPeriodWhateverTheSleepsTake) {
    const struct {
        uint64_t workUs;
        uint64_t sleepUs;
    } cases[] = {
        {0, 1},        // exact sleeps
        {300, 1100},   // Wine: a 1 ms sleep takes about 1.1 ms, a read and write 0.3 ms
        {500, 15625},  // Windows' default timer: every sleep lasts a tick
        {1900, 1000},  // work nearly as long as the period
    };
    const int reads = 10000;
    for (const auto& c : cases) {
        const uint64_t taken = Simulate(reads, c.workUs, c.sleepUs);
        // Never faster than the schedule; slower only by the last sleep and read.
        EXPECT_GE(taken, (reads - 1) * kPeriod) << c.workUs << " " << c.sleepUs;
        EXPECT_LE(taken, (reads - 1) * kPeriod + c.sleepUs + c.workUs + kPeriod)
            << c.workUs << " " << c.sleepUs;
    }
}

TEST(ReadPace, WorkLongerThanThePeriodSetsThePace) {
    EXPECT_EQ(Simulate(100, 5000, 1000), 100u * 5000);
}

TEST(ReadPace, AStallIsMadeUpOnlyUpToTheLimit) {
    uint64_t now = 0;
    ReadPace pace(kPeriod, kMaxLag, now);
    EXPECT_EQ(pace.WaitUs(now), 0u); // the first read is due at once
    pace.ReadMade(now);
    EXPECT_EQ(pace.WaitUs(now + 500), 1500u);
    // A read that took a second: the reads of the last 100 ms of the schedule (50)
    // and the one due now come without a pause, then the period holds again.
    now = 1000000;
    pace.ReadMade(now);
    int unpaused = 0;
    while (pace.WaitUs(now) == 0) {
        pace.ReadMade(now);
        ++unpaused;
    }
    EXPECT_EQ(unpaused, static_cast<int>(kMaxLag / kPeriod) + 1);
    EXPECT_EQ(pace.WaitUs(now), kPeriod);
}

} // namespace
