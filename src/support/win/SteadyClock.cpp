/*
 * Turns the performance counter into microseconds, with a tick rate that is read on the first call
 * and reused, since Windows keeps it fixed while running.
 */
#include "support/win/SteadyClock.h"

#include <windows.h>

uint64_t SteadyMicroseconds() {
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    const uint64_t ticks = static_cast<uint64_t>(counter.QuadPart);
    const uint64_t perSecond = static_cast<uint64_t>(frequency.QuadPart);
    // In two parts, so that the product cannot overflow.
    return ticks / perSecond * 1000000 + ticks % perSecond * 1000000 / perSecond;
}
