/*
 * Without a given step, 120 ms yields 12 and 900 yields 25.
 */
#include "support/WaitPlan.h"

uint32_t WaitPumpingStep(uint32_t totalMs, uint32_t stepMs) {
    if (stepMs != 0) return stepMs;
    const uint32_t step = totalMs / 10;
    return step < 1 ? 1 : step > 25 ? 25 : step;
}
