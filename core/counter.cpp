/*
 * Sends clock reads and frame sleeps to an installed counter function or sleeper, or to the OS
 * ones when none is installed; the stored frequency applies only while that counter is installed.
 */
#include "core/counter.h"

#include "core/core_state.h"
#include "os/machine/clock.h"

void SetFrameCounter(FrameCounter counter, uint64_t frequency) {
    gCoreState.counter = counter;
    gCoreState.frequency = frequency;
}

uint64_t CounterNow() { return gCoreState.counter ? gCoreState.counter() : osCounter(); }

uint64_t CounterFrequency() {
    uint64_t f = gCoreState.counter ? gCoreState.frequency : osCounterFrequency();
    // A zero frequency reads as 1, so HighResClock never divides by zero.
    return f ? f : 1;
}

// The result is in units of 1/100000 second: a counter of 5,000,000 at 1,000,000 per second gives
// 500,000.
double HighResClock() { return (double)CounterNow() / ((double)CounterFrequency() / 100000.0); }

void SetFrameSleeper(FrameSleeper sleeper) { gCoreState.sleeper = sleeper; }

void FrameSleep(uint32_t ms) {
    if (gCoreState.sleeper) gCoreState.sleeper(ms);
    else osSleep(ms);
}
