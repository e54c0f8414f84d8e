/*
 * Advances the read schedule and caps its lag.
 */
#include "net/ReadPace.h"

void ReadPace::ReadMade(uint64_t nowUs) {
    dueUs_ += periodUs_;
    // The first test keeps the unsigned subtraction from wrapping below 0.
    if (nowUs > maxLagUs_ && dueUs_ < nowUs - maxLagUs_) dueUs_ = nowUs - maxLagUs_;
}
