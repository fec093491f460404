// How the benches read the clock: each times its work and a baseline in the
// same run and reports the two and their ratio.
#pragma once

#include <chrono>

using Clock = std::chrono::steady_clock;

// Seconds from one reading of the clock to a later one.
inline double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The seconds of one call of fn, averaged over reps calls.
inline double SecondsPer(auto &&fn, int reps) {
    const auto t0 = Clock::now();
    for (int i = 0; i < reps; ++i) fn();
    return Seconds(t0, Clock::now()) / reps;
}

// The work's time over the baseline's; 0 when the baseline took no time.
inline double Ratio(double work, double baseline) { return baseline > 0 ? work / baseline : 0; }
