/*
 * These tests drive the frame clock from a fake counter running at 1 GHz, so one centisecond is
 * 10,000,000 ticks. Each test moves the counter and then calls UpdateFrameClock. It then checks
 * the frame step, the game clock's gain and the frame's seconds, which the table shows as step /
 * 100. SetUp installs the counter before StartFrameClock, so each update measures from the
 * counter's start value.
 */
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/clock.h"
#include "app/shell.h"
#include "core/core_state.h"
#include "platform/platform_state.h"
#include "platform/video.h"

namespace {

uint64_t gTicks;
uint64_t FakeCounter() { return gTicks; }
constexpr uint64_t kFreq = 1000000000ull;  // ticks per second
constexpr uint64_t kCs = kFreq / 100;

struct FrameClock : testing::Test {
    void SetUp() override {
        SetFrameCounter(FakeCounter, kFreq);
        // Starting at 50 seconds keeps the backward step of -5 cs from going below zero.
        gTicks = 5000 * kCs;
        StartFrameClock();
    }
    // Advances the counter by `cs` centiseconds (negative: backwards) and
    // updates the clock.
    void Elapse(int64_t cs) {
        // The arithmetic is signed, so -5 cs takes 50,000,000 ticks off the counter.
        gTicks = uint64_t(int64_t(gTicks) + cs * int64_t(kCs));
        UpdateFrameClock();
    }
};

// Each step is clamped to the range 1..20 cs. A backward move reads as the full 20, and a zero
// move reads as step 1 while the game clock gains nothing.
TEST_F(FrameClock, StepTable) {
    const struct {
        int64_t elapsed;
        int32_t step;
        int32_t clockGain;
        float seconds;
    } cases[] = {{-5, 20, 20, 0.20f}, {0, 1, 0, 0.01f},    {7, 7, 7, 0.07f},
                 {20, 20, 20, 0.20f}, {21, 20, 20, 0.20f}, {1000000, 20, 20, 0.20f}};
    for (const auto &c : cases) {
        int32_t before = gCoreState.frame.dunGameClock;
        Elapse(c.elapsed);
        EXPECT_EQ(gCoreState.frame.dunFrameStep, c.step) << c.elapsed;
        EXPECT_EQ(gCoreState.frame.dunGameClock - before, c.clockGain) << c.elapsed;
        EXPECT_FLOAT_EQ(gCoreState.frame.dunFrameSeconds, c.seconds) << c.elapsed;
    }
}

TEST_F(FrameClock, FixedStepIsSixWhateverTheTime) {
    gCoreState.frame.fixedStep = 1;
    for (int64_t e : {0, 3, 50, -2}) {
        Elapse(e);
        EXPECT_EQ(gCoreState.frame.dunFrameStep, 6);
        EXPECT_EQ(gCoreState.frame.rawStep, 6);
    }
}

// At a time scale of 0.5, one centisecond adds nothing to the game clock, but the step still
// reports 1.
TEST_F(FrameClock, SmallTimeScaleStandsStillButStepReadsOne) {
    gCoreState.frame.dunTimeScale = 0.5f;
    int32_t before = gCoreState.frame.dunGameClock;
    Elapse(1);
    EXPECT_EQ(gCoreState.frame.dunGameClock, before);
    EXPECT_EQ(gCoreState.frame.rawStep, 1);
    EXPECT_EQ(gCoreState.frame.dunFrameStep, 1);
    EXPECT_FLOAT_EQ(gCoreState.frame.dunFrameSeconds, 0.01f);
}

// While a video plays, the game clock still advances during the lead-in (5 of 10). Once the
// lead-in reaches 0, the clock stops and the step reads 1.
TEST_F(FrameClock, FrozenWhileFilmPlaysAfterLeadIn) {
    gPlatformState.VideoPlaying = 1;
    gAppState.videoLeadIn = 10;
    int32_t before = gCoreState.frame.dunGameClock;
    Elapse(5);
    EXPECT_EQ(gCoreState.frame.dunGameClock, before + 5);  // the lead-in still counts
    gAppState.videoLeadIn = 0;
    Elapse(9);
    EXPECT_EQ(gCoreState.frame.dunGameClock, before + 5);
    EXPECT_EQ(gCoreState.frame.dunFrameStep, 1);
    EXPECT_FLOAT_EQ(gCoreState.frame.dunFrameSeconds, 0.01f);
}

TEST_F(FrameClock, CounterPastThirtyTwoBitsKeepsItsStep) {
    // The nanosecond counter leaves 32 bits every 4.3 seconds; the step
    // across that point is the real one, not a clamp.
    gTicks = (1ull << 32) - 3 * kCs;
    StartFrameClock();
    Elapse(7);
    EXPECT_EQ(gCoreState.frame.dunFrameStep, 7);
}

// At 1 GHz, 1,230,000 ticks is 1.23 ms, which is 123 units of 10 microseconds.
TEST_F(FrameClock, HighResClockInTenMicroseconds) {
    gTicks = 123 * 10000ull;  // 123 units of 10 us at 1 GHz
    EXPECT_DOUBLE_EQ(HighResClock(), 123.0);
}

}  // namespace
