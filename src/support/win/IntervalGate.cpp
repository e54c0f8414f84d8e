#include "support/win/IntervalGate.h"

#include <windows.h>

bool IntervalGate::Pass(uint32_t intervalMs) {
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    if (passed_ && (counter.QuadPart - last_) * 1000 < frequency.QuadPart * intervalMs)
        return false;
    passed_ = true;
    last_ = counter.QuadPart;
    return true;
}
