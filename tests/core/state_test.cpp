// The core floor's state after real work, and after its reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/fatal_hook.h"
#include "common/temp_dir.h"
#include "core/core_state.h"
#include "core/counter.h"
#include "core/files.h"
#include "core/frame.h"
#include "core/game_paths.h"
#include "core/log.h"
#include "core/options.h"
#include "core/profiler.h"
#include "core/progress.h"
#include "core/value_recorder.h"

namespace {

std::vector<std::string> gLines;
uint64_t StillCounter() { return 7; }
void NoSleep(uint32_t) {}
void NoDisplay(const char *) {}
int64_t Noon() { return 43200; }
bool NoPlace(char *, size_t) { return false; }
void NoRoutine() {}
void NoNotice(SaveKind, const char *, int) {}

TEST(CoreState, ResetGivesBackAFreshProcesssState) {
    ruvotest::TempDir dir;
    // What the tests before this one named stays out of its count.
    ResetCoreState();
    // The debugger's lines, kept by the test: the sink and the fatal hook
    // are the process's, and the reset leaves them.
    dunSetDebugSink([](const char *text) { gLines.emplace_back(text); });
    gLines.clear();

    // Options, the frame's words, the test's counter, sleep, load display,
    // log clock, fatal place, exit routine, save notice and profile
    // recorder, a damaged file and a refused path named, a data folder moved.
    gCoreState.options.optDebug = 0xFF;
    gCoreState.options.optArcade = 0xFF;
    gCoreState.options.PixelDepth = 16;
    gCoreState.frame.dunGameClock = 1234;
    gCoreState.frame.dunFrameSeconds = 0.2f;
    gCoreState.frame.dunPrevKeyTable[0x1E] = 0xFF;
    gCoreState.frame.fixedRate = 30;
    SetFrameCounter(StillCounter, 100);
    SetFrameSleeper(NoSleep);
    SetLoadProgressDisplay(NoDisplay);
    gCoreState.loading = 1;
    LoadProgressStep("step");
    ++gCoreState.loadProgress;
    dunSetLogClock(Noon);
    dunSetFatalPlace(NoPlace);
    dunAtExit(NoRoutine);
    SetSaveFailedHook(NoNotice);
    ValueRecorder recorder{};
    gCoreState.profileRecorder = &recorder;
    RefuseGameFile("vek\\broken.dat", "it is cut short");
    char out[kGamePathBytes];
    EXPECT_FALSE(ConfineGamePath("SAVERAST", "..\\x.pcx", out, sizeof out));
    std::snprintf(gCoreState.files.filmFolder, sizeof gCoreState.files.filmFolder, "%s", "films");
    ASSERT_EQ(gLines.size(), 2u);

    const auto fresh = std::make_unique<CoreState>();
    EXPECT_FALSE(gCoreState == *fresh);
    EXPECT_EQ(gCoreState.files.toldFiles.size(), 1u);
    EXPECT_EQ(gCoreState.files.toldPaths.size(), 1u);
    ResetCoreState();
    EXPECT_TRUE(gCoreState == *fresh);
    EXPECT_EQ(gCoreState.options.optEngineering, 0xFF);
    EXPECT_EQ(gCoreState.frame.fixedRate, 15);
    EXPECT_STREQ(gCoreState.files.filmFolder, "vek\\resource\\video");

    // The same file and path are named again, through the sink the process
    // installed; a fatal end still reaches the tests' hook.
    gCoreState.options.optDebug = 0xFF;
    RefuseGameFile("vek\\broken.dat", "it is cut short");
    EXPECT_FALSE(ConfineGamePath("SAVERAST", "..\\x.pcx", out, sizeof out));
    EXPECT_EQ(gLines.size(), 4u);
    EXPECT_THROW(dunFatalError("stop"), ruvotest::FatalError);
    EXPECT_EQ(gLines.size(), 5u);
    dunSetDebugSink(nullptr);
    ResetCoreState();
}

}  // namespace
