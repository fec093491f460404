// Value recorders: the ring, the extremes, the timed and the automatic
// samples, and the pool.
#include <gtest/gtest.h>

#include "core/core_state.h"
#include "core/frame.h"
#include "core/value_recorder.h"
#include "world/objects/objects_state.h"
#include "world/objects/recorders.h"

namespace {

class Recorders : public testing::Test {
protected:
    float source = 0.0f;
    // Each test starts from an empty pool and game clock 0, so the timed steps below start due and
    // the pool hands out slot 0 first.
    void SetUp() override {
        dunClearRecorders();
        gCoreState.frame.dunGameClock = 0;
    }
    // The recorders read the fixture's source: none may outlive it.
    void TearDown() override { dunClearRecorders(); }
    // Each call takes the next free record and points it at the fixture's source, with initial
    // value 0.5 and range top 10, so repeated calls give distinct records.
    ValueRecorder *Started(int interval = 20) {
        ValueRecorder *r = dunAllocRecorder();
        dunInitRecorder(r, &source, 0.5f, 10.0f, interval);
        return r;
    }
};

TEST_F(Recorders, SetUpFillsTheRingWithTheInitialValue) {
    ValueRecorder *r = Started();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->flags, RECORDER_IN_USE);
    EXPECT_EQ(r->capacity, 100u);
    EXPECT_EQ(r->writeIndex, 0u);
    EXPECT_EQ(r->samples[0], 0.5);
    EXPECT_EQ(r->samples[99], 0.5);
    // The extremes start beyond any real sample, so the first sample sets both of them, as the
    // constant-source test shows.
    EXPECT_EQ(r->maximum, -1e20f);
    EXPECT_EQ(r->minimum, 1e20f);
    EXPECT_EQ(r->rangeTop, 10.0f);
    EXPECT_EQ(r->initialValue, 0.5f);
}

TEST_F(Recorders, TheHundredAndFirstSampleOverwritesTheFirst) {
    ValueRecorder *r = Started();
    // Samples 0 to 100 land at i modulo 100: sample 100 overwrites slot 0, the write index wraps
    // to 1, and slot 1 still holds 1. The minimum stays 0 although that sample has left the ring,
    // so the extremes cover every sample taken.
    for (int i = 0; i < 101; ++i) {
        source = float(i);
        dunSampleRecorder(r);
    }
    EXPECT_EQ(r->samples[0], 100.0);
    EXPECT_EQ(r->samples[1], 1.0);
    EXPECT_EQ(r->writeIndex, 1u);
    EXPECT_EQ(r->maximum, 100.0f);
    EXPECT_EQ(r->minimum, 0.0f);
}

TEST_F(Recorders, AConstantSourceHasEqualExtremesAfterOneSample) {
    ValueRecorder *r = Started();
    source = 3.25f;
    dunSampleRecorder(r);
    EXPECT_EQ(r->maximum, 3.25f);
    EXPECT_EQ(r->minimum, 3.25f);
}

TEST_F(Recorders, TimedSamplesKeepTheirInterval) {
    ValueRecorder *r = Started(20);
    const struct {
        uint32_t clock;
        uint8_t taken;
        uint32_t next;
    } steps[] = {{0, 0xFF, 20}, {10, 0, 20}, {19, 0, 20}, {20, 0xFF, 40}, {45, 0xFF, 65}, {64, 0, 65}};
    for (const auto &s : steps) {
        gCoreState.frame.dunGameClock = s.clock;
        EXPECT_EQ(dunSampleRecorderTimed(r), s.taken) << s.clock;
        EXPECT_EQ(r->nextSample, s.next) << s.clock;
    }
    EXPECT_EQ(r->writeIndex, 3u);
    // The untimed sample ignores the clock and leaves the next time alone.
    dunSampleRecorder(r);
    EXPECT_EQ(r->writeIndex, 4u);
    EXPECT_EQ(r->nextSample, 65u);
}

TEST_F(Recorders, TheAutomaticPassSkipsExcludedRecorders) {
    ValueRecorder *a = Started(), *b = Started(), *c = Started();
    // The flag excludes b while it stays in use, and c counts as free once its flags are 0, so
    // only a is sampled.
    b->flags |= RECORDER_NOT_SAMPLED;
    c->flags = 0;  // free again
    dunSampleAllRecorders();
    EXPECT_EQ(a->writeIndex, 1u);
    EXPECT_EQ(b->writeIndex, 0u);
    EXPECT_EQ(c->writeIndex, 0u);
}

TEST_F(Recorders, ThePoolHandsOutThirtyEightThenNone) {
    ValueRecorder *first = dunAllocRecorder();
    EXPECT_EQ(first, &gWorldObjectsState.dunRecorders[0]);
    for (int i = 1; i < kRecorderCount; ++i) EXPECT_EQ(dunAllocRecorder(), &gWorldObjectsState.dunRecorders[i]);
    EXPECT_EQ(dunAllocRecorder(), nullptr);
    // A freed record is found again from the cursor on, wrapping.
    gWorldObjectsState.dunRecorders[5].flags = 0;
    EXPECT_EQ(dunAllocRecorder(), &gWorldObjectsState.dunRecorders[5]);
    EXPECT_EQ(dunAllocRecorder(), nullptr);
}

}  // namespace
