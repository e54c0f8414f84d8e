#include "paths/win/LocalClock.h"

#include "support/win/LocalTime.h"

ClockReading LocalClock() {
    ClockReading reading;
    reading.local = LocalNow(reading.milliseconds);
    return reading;
}

int64_t NowSeconds() {
    return NowSeconds(LocalClock());
}

int64_t DaysSince2000() {
    return DaysSince2000(LocalClock());
}
