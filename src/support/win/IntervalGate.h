// Work that may be done at most so often.
#pragma once

#include <cstdint>

class IntervalGate {
  public:
    // True the first time, then once at least `intervalMs` have passed since it last said
    // true. Timed with the performance counter: under Wine the tick count can stand still
    // for longer than a short interval (a test saw it unchanged over a 60 ms Sleep).
    bool Pass(uint32_t intervalMs);

  private:
    long long last_ = 0;
    bool passed_ = false;
};
