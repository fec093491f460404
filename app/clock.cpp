#include "app/clock.h"

#include <cmath>

#include "app/app_state.h"
#include "app/shell.h"
#include "core/core_state.h"
#include "platform/platform_state.h"
#include "platform/video.h"

namespace {

void ReadNow() {
    // The whole 64-bit count goes into the division; the results wrap at 32
    // bits like the values they are kept in, so the step is right across the
    // wrap.
    double c = (double)CounterNow();
    double f = (double)CounterFrequency();
    gAppState.nowCs = (uint32_t)(uint64_t)(c / (f / 100.0));
    gAppState.nowMs = (uint32_t)(uint64_t)(c / (f / 1000.0));
}

}  // namespace

bool FrameDue() {
    ReadNow();
    return gAppState.nowCs != gAppState.lastCs;
}

void WaitForFrame() {
    // The time to the next centisecond of the counter, in whole
    // milliseconds, at least one (a shorter sleep would spin).
    const double f = (double)CounterFrequency();
    const double c = (double)CounterNow();
    const double next = (std::floor(c / (f / 100.0)) + 1.0) * (f / 100.0);
    double ms = std::ceil((next - c) * 1000.0 / f);
    if (!(ms >= 1.0)) ms = 1.0;
    if (ms > 10.0) ms = 10.0;
    FrameSleep((uint32_t)ms);
}

void StartFrameClock() {
    ReadNow();
    gAppState.lastCs = gAppState.nowCs;
    gCoreState.frame.dunFrameStep = 0;
    gCoreState.frame.dunGameClock = 0;
}

void UpdateFrameClock() {
    ReadNow();
    gCoreState.frame.dunFrameStep = (int32_t)(gAppState.nowCs - gAppState.lastCs);
    gAppState.lastCs = gAppState.nowCs;
    // A script may set the rate to 0; that reads as the longest step.
    if (gCoreState.frame.fixedStep)
        gCoreState.frame.dunFrameStep =
            gCoreState.frame.fixedRate > 0 ? (int32_t)(100.0 / gCoreState.frame.fixedRate) : 20;
    if (gCoreState.frame.dunFrameStep < 0 || gCoreState.frame.dunFrameStep > 20) gCoreState.frame.dunFrameStep = 20;
    gCoreState.frame.rawStep = gCoreState.frame.dunFrameStep;
    gCoreState.frame.dunFrameStep = (int32_t)((float)gCoreState.frame.dunFrameStep * gCoreState.frame.dunTimeScale);
    if (gPlatformState.VideoPlaying && gAppState.videoLeadIn <= 0) gCoreState.frame.dunFrameStep = 0;
    else gCoreState.frame.dunGameClock += (uint32_t)gCoreState.frame.dunFrameStep;
    gCoreState.frame.dunFrameSeconds = (float)gCoreState.frame.dunFrameStep / 100.0f;
    if (gCoreState.frame.dunFrameStep < 1) gCoreState.frame.dunFrameStep = 1;
    if (gCoreState.frame.dunFrameSeconds < 0.01f) gCoreState.frame.dunFrameSeconds = 0.01f;
}
