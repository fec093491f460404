/*
 * Times the stretches between named checkpoints into a value recorder, and does nothing for a null
 * recorder. A start stamps the clock and rewinds the checkpoint ring; a restart only stamps it.
 * Each checkpoint then stores the time since the previous stamp and stamps again, so consecutive
 * checkpoints time stretches that do not overlap. The last stamp is a double kept in the
 * recorder's startTime and reserved words.
 */
#include "core/profiler.h"

#include <cstring>

#include "core/counter.h"
#include "core/value_recorder.h"

double ProfilerLastTime(const ValueRecorder *recorder) {
    double t = 0;
    // memcpy keeps the double in the two 32-bit words without a cast of the struct's fields.
    if (recorder) std::memcpy(&t, &recorder->startTime, sizeof t);
    return t;
}

void ProfilerSetLastTime(ValueRecorder *recorder, double time) {
    if (recorder) std::memcpy(&recorder->startTime, &time, sizeof time);
}

void ProfilerStart(ValueRecorder *recorder) {
    if (!recorder) return;
    ProfilerSetLastTime(recorder, HighResClock());
    recorder->writeIndex = 0;
}

void ProfilerRestart(ValueRecorder *recorder) {
    if (!recorder) return;
    ProfilerSetLastTime(recorder, HighResClock());
}

int ProfilerCheckpoint(ValueRecorder *recorder, const char *name) {
    if (!recorder) return 0;
    // The checkpoint slots are a ring of 20: writeIndex 19 writes slot 19, and the next checkpoint
    // goes to slot 0.
    uint32_t i = recorder->writeIndex % 20;
    double now = HighResClock();
    double duration = now - ProfilerLastTime(recorder);
    ProfilerSetLastTime(recorder, now);
    // Narrowed to float so that the extremes below compare the value exactly as it is kept.
    float stored = (float)duration;
    recorder->samples[i] = stored;
    recorder->checkpointNames[i] = name;
    if (i > recorder->capacity) recorder->capacity = i;
    if (stored > recorder->maximum) recorder->maximum = stored;
    if (stored < recorder->minimum) recorder->minimum = stored;
    recorder->writeIndex = i + 1 == 20 ? 0 : i + 1;
    return 0xFF;
}
