/*
 * Each recorder keeps one float's history in a 100-entry ring with running extremes.
 * dunClearRecorders zeroes the pool and places the cursor, dunAllocRecorder hands out records,
 * dunInitRecorder binds a source, and both samplers feed Take.
 */
#include "world/objects/recorders.h"

#include <cstring>

#include "core/core_state.h"
#include "core/frame.h"
#include "core/value_recorder.h"
#include "world/objects/objects_state.h"

namespace {

constexpr uint32_t kRingSize = 100;

void Take(ValueRecorder *r) {
    // A recorder with no source records zeros.
    const float v = r->source ? *r->source : 0.0f;
    r->samples[r->writeIndex % kRingSize] = v;
    if (v > r->maximum) r->maximum = v;
    if (v < r->minimum) r->minimum = v;
    r->writeIndex = r->writeIndex + 1 >= kRingSize ? 0 : r->writeIndex + 1;
}

}  // namespace

void dunClearRecorders() {
    std::memset(gWorldObjectsState.dunRecorders, 0, sizeof gWorldObjectsState.dunRecorders);
    // The cursor sits on the last record, so the first allocation, (37 + 1) % 38, yields record 0.
    gWorldObjectsState.recorderCursor = kRecorderCount - 1;
}

ValueRecorder *dunAllocRecorder() {
    // i runs up to kRecorderCount, so the record under the cursor is checked last.
    for (int i = 1; i <= kRecorderCount; ++i) {
        const int k = (gWorldObjectsState.recorderCursor + i) % kRecorderCount;
        if (gWorldObjectsState.dunRecorders[k].flags & RECORDER_IN_USE) continue;
        gWorldObjectsState.recorderCursor = k;
        gWorldObjectsState.dunRecorders[k].flags = RECORDER_IN_USE;
        return &gWorldObjectsState.dunRecorders[k];
    }
    return nullptr;
}

void dunInitRecorder(ValueRecorder *r, const float *source, float initial, float rangeTop, int interval) {
    if (!r) return;
    r->source = source;
    for (double &s : r->samples) s = initial;
    r->writeIndex = 0;
    r->capacity = kRingSize;
    r->startTime = r->reserved = 0;
    r->interval = uint32_t(interval);
    r->maximum = -1e20f;
    r->minimum = 1e20f;
    r->rangeTop = rangeTop;
    r->initialValue = initial;
}

uint8_t dunSampleRecorderTimed(ValueRecorder *r) {
    if (!r || gCoreState.frame.dunGameClock < r->nextSample) return 0;
    // The next time counts from the clock now, not from the missed due time, so a late sample
    // shifts the schedule.
    r->nextSample = gCoreState.frame.dunGameClock + r->interval;
    Take(r);
    return 0xFF;
}

void dunSampleRecorder(ValueRecorder *r) {
    if (r) Take(r);
}

void dunSampleAllRecorders() {
    for (ValueRecorder &r : gWorldObjectsState.dunRecorders)
        if ((r.flags & RECORDER_IN_USE) && !(r.flags & RECORDER_NOT_SAMPLED)) dunSampleRecorderTimed(&r);
}
