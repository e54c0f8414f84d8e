// A clock for measuring short times: the performance counter. Under Wine the tick count
// can stand still for longer than a short interval (a test saw it unchanged over a
// 60 ms Sleep).
#pragma once

#include <cstdint>

// Microseconds since an arbitrary start; never goes back.
uint64_t SteadyMicroseconds();
