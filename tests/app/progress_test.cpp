/*
 * Checks that a load-progress step draws only while loading and in a mode that shows it, and what
 * each step draws. SetUp zeroes the progress count and sets ShowLoadProgressStep as the display
 * hook, so every step lands in the recorded calls.
 */
#include <gtest/gtest.h>

#include "app/game.h"
#include "app/progress.h"
#include "call_recorder.h"
#include "core/core_state.h"
#include "core/options.h"
#include "script/script_state.h"

using ruvotest::CallRecorder;
using Calls = std::vector<std::string>;

namespace {

struct Progress : testing::Test {
    CallRecorder calls;
    void SetUp() override {
        gCoreState.loadProgress = 0;
        SetLoadProgressDisplay(ShowLoadProgressStep);
    }
};

TEST_F(Progress, OnlyWhileLoadingAndWhereItShows) {
    const struct {
        bool frontEnd, commandLine, card, loading;
        bool shown;
    } cases[] = {
        {true, false, false, true, true},  {true, false, false, false, false}, {false, true, true, true, true},
        {false, true, false, true, false}, {false, false, false, true, false},
    };
    // A step shows with the front end alone, or with a command-line mission in card mode. It shows
    // nothing without card mode, in neither mode, or when not loading.
    for (const auto &c : cases) {
        gCoreState.options.optFrontEndStart = c.frontEnd ? 0xFF : 0;
        gScriptMissionState.missionFromCommandLine = c.commandLine;
        gCoreState.options.CardMode = c.card;
        gCoreState.loading = c.loading;
        calls.calls.clear();
        LoadProgressStep("Loading\n");
        EXPECT_EQ(!calls.calls.empty(), c.shown);
    }
}

TEST_F(Progress, BarStepsAndConsoleLines) {
    gCoreState.options.optFrontEndStart = 0xFF;
    gCoreState.loading = 1;
    LoadProgressStep("a");
    LoadProgressStep("b");
    // Two steps with the console off each add one: 0 to 2.
    EXPECT_EQ(gCoreState.loadProgress, 2);
    EXPECT_EQ(calls.Without({"PumpMessages"}),
              (Calls{"DisplayBeginFrame", "MissionLoadSize", "guiDrawBarSegmented", "DisplayPresent",
                     "DisplayBeginFrame", "MissionLoadSize", "guiDrawBarSegmented", "DisplayPresent"}));
    // With the console on, a line ending in a newline goes to the text feed first, and the count
    // stays at 2.
    gCoreState.options.optConsole = 0xFF;
    calls.calls.clear();
    LoadProgressStep("c\n");
    EXPECT_EQ(calls.calls[0], "guiPostFeedText");
    EXPECT_EQ(calls.Count("guiDrawTextFeed"), 1u);
    EXPECT_EQ(gCoreState.loadProgress, 2);
}

}  // namespace
