#include "paths/win/LocalClock.h"

#include "support/win/LocalTime.h"

ClockReading LocalClock() {
    // Made from its parts: a reading made first with its start values is copied from
    // writable data on i686, which takes a file block of its own.
    int milliseconds = 0;
    const LocalDateTime local = LocalNow(milliseconds);
    return {local, milliseconds};
}

int64_t NowSeconds() {
    return NowSeconds(LocalClock());
}

int64_t DaysSince2000() {
    return DaysSince2000(LocalClock());
}
