// Work that may be done at most so often.
#pragma once

#include <cstdint>

class IntervalGate {
  public:
    // True the first time, then once at least `intervalMs` have passed since it last said
    // true (timed with the steady clock).
    bool Pass(uint32_t intervalMs);

  private:
    uint64_t lastUs_ = 0;
    bool passed_ = false;
};
