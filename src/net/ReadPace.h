// The schedule of a download's reads: one read per period, with messages pumped before
// every read. The thread sleeps only while it is ahead of the schedule, so that the
// time the reads, writes and progress take comes out of the pause rather than on top
// of it, and a sleep that overshoots (a system timer that ticks every 15.6 ms makes a
// 1 ms sleep last that long) is made up by the next reads without a pause. A download
// that falls far behind (a slow server) is not made up beyond `maxLag`: it only means
// the reads after it do not wait.
#pragma once

#include <cstdint>

class ReadPace {
  public:
    // The first read is due at once, at `nowUs` (microseconds of any steady clock).
    ReadPace(uint64_t periodUs, uint64_t maxLagUs, uint64_t nowUs)
        : periodUs_(periodUs), maxLagUs_(maxLagUs), dueUs_(nowUs) {}

    // Microseconds until the next read is due; 0 once it is.
    uint64_t WaitUs(uint64_t nowUs) const { return nowUs < dueUs_ ? dueUs_ - nowUs : 0; }

    // A read was made at `nowUs`: the next is due a period after this one was due, but
    // never more than `maxLag` before `nowUs`.
    void ReadMade(uint64_t nowUs);

  private:
    uint64_t periodUs_;
    uint64_t maxLagUs_;
    uint64_t dueUs_;
};
