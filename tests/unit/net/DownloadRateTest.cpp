// The rate text over the last five reads, with the tick counter passed in.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/DownloadRate.h"

namespace {

// Feeds sequences of reads to DownloadRateText and compares the whole text after each one. A
// Scenario is a list of Calls made in order on one object, so an expected text depends on the
// reads before it as well as on its own. The time is part of the table, which keeps the results
// independent of a real clock.
struct Call {
    // True starts a new download: earlier reads no longer count towards the rate, so one scenario
    // can hold several downloads.
    bool first;
    int64_t total;
    // Shown as given, before the slash. The rate comes from bytes alone, so the two may disagree,
    // as where position 50 comes with 50000 bytes in 10 ms.
    int64_t position;
    int32_t bytes;
    // Milliseconds in an unsigned 32-bit counter, so a difference across the wrap still comes out
    // right: 100 - 0xFFFFFF00 is 356.
    uint32_t now;
    const char* text;
};

struct Scenario {
    const char* what;
    std::vector<Call> calls;
};

TEST(DownloadRate, TextFollowsTheLastFiveReads) {
    // The rate is the bytes of the reads in the window over the time since its oldest read, in
    // units of 1024 bytes: 512 bytes in 20 ms are 25600 a second, or 25.00. Until five more reads
    // have come, the first call with its 0 bytes is still in the window, so four reads of 1024
    // bytes in 4000 ms give 1.00.
    const Scenario scenarios[] = {
        {"the example: 512 bytes in 20 ms",
         {{true, 900, 0, 0, 1000, "0/900 Bytes   "}, // no time has passed: no rate
          {false, 900, 512, 512, 1020, "512/900 Bytes   25.00 KB/Sec"}}},
        {"the window holds five reads and the time since four reads earlier",
         {{true, 7000, 0, 0, 0, "0/7000 Bytes   "},
          {false, 7000, 1024, 1024, 1000, "1024/7000 Bytes   1.00 KB/Sec"},
          {false, 7000, 2048, 1024, 2000, "2048/7000 Bytes   1.00 KB/Sec"},
          {false, 7000, 3072, 1024, 3000, "3072/7000 Bytes   1.00 KB/Sec"},
          {false, 7000, 4096, 1024, 4000, "4096/7000 Bytes   1.00 KB/Sec"},
          // Five reads of 1024 bytes, but only the 4000 ms since the read at 1000.
          {false, 7000, 5120, 1024, 5000, "5120/7000 Bytes   1.25 KB/Sec"},
          // The read at 1000 has left the window; the last read brought nothing.
          {false, 7000, 5120, 0, 6000, "5120/7000 Bytes   1.00 KB/Sec"}}},
        {"two decimals, rounded, with leading zeros",
         {{true, 100, 0, 0, 0, "0/100 Bytes   "},
          {false, 100, 1, 1, 1000, "1/100 Bytes   0.00 KB/Sec"},   // 0.00098
          {false, 100, 10, 9, 2000, "10/100 Bytes   0.00 KB/Sec"}, // 10 bytes in 2 s
          {true, 100, 0, 0, 0, "0/100 Bytes   "},
          {false, 100, 10, 10, 1000, "10/100 Bytes   0.01 KB/Sec"}, // 0.0098
          {true, 100, 0, 0, 0, "0/100 Bytes   "},
          {false, 100, 100, 100, 100, "100/100 Bytes   0.98 KB/Sec"}, // 0.9766
          {false, 100, 100, 0, 100, "100/100 Bytes   0.98 KB/Sec"}}},
        {"first forgets an earlier download",
         {{true, 50, 0, 0, 0, "0/50 Bytes   "},
          {false, 50, 50, 50000, 10, "50/50 Bytes   4882.81 KB/Sec"},
          {true, 80, 0, 0, 500, "0/80 Bytes   "},
          {false, 80, 10, 10240, 1500, "10/80 Bytes   10.00 KB/Sec"}}},
        {"a tick counter that wraps between reads",
         {{true, 4000, 0, 0, 0xFFFFFF00, "0/4000 Bytes   "},
          {false, 4000, 3560, 3560, 100, "3560/4000 Bytes   9.77 KB/Sec"}}}, // 356 ms
        {"no rate while the clock stands still or goes back",
         {{true, 10, 0, 0, 500, "0/10 Bytes   "},
          {false, 10, 5, 5, 500, "5/10 Bytes   "},
          {false, 10, 10, 5, 400, "10/10 Bytes   "}}},
        {"the largest reads: the byte sum needs more than 32 bits",
         {{true, INT64_MAX, 0, 0, 0, "0/9223372036854775807 Bytes   "},
          {false, INT64_MAX, 1, INT32_MAX, 1, "1/9223372036854775807 Bytes   2097151999.02 KB/Sec"},
          {false, -1, 2, INT32_MAX, 2, "2/-1 Bytes   2097151999.02 KB/Sec"},
          {false, -1, 3, INT32_MAX, 3, "3/-1 Bytes   2097151999.02 KB/Sec"},
          {false, -1, 4, INT32_MAX, 4, "4/-1 Bytes   2097151999.02 KB/Sec"},
          {false, -1, 5, INT32_MAX, 5, "5/-1 Bytes   2621439998.78 KB/Sec"}}},
    };
    for (const Scenario& scenario : scenarios) {
        // A fresh object for each scenario keeps its reads out of the next one; within a scenario
        // it must be shared, as the window fills call by call.
        DownloadRateText rate;
        // Counts from 0, so that a failure message points to the row and not just to the scenario.
        int call = 0;
        for (const Call& c : scenario.calls) {
            EXPECT_EQ(rate.Update(c.first, c.total, c.position, c.bytes, c.now), c.text)
                << scenario.what << ", call " << call;
            ++call;
        }
    }
}

} // namespace
