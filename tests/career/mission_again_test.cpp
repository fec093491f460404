// A mission flown twice in one run of the game: the presentation frees its
// models at each mission's end, so nothing of the first flight may keep
// them. The deep patrol's two systems hang the star model on their suns and
// the asteroid models on their belts; the second flight used to draw and
// measure them after they were freed.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/game.h"
#include "app/shell.h"
#include "common/headless_mission.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/autopilot.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/front/front.h"
#include "gui/options.h"
#include "platform/platform_state.h"
#include "present/p3d.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/mission_state.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

const FrontShellHooks kShell = {.setWindowTitle = [](const char *) {}, .quit = [] { gAppState.quit = 1; }};

TEST(MissionAgain, TheDeepPatrolFlownTwiceInOneRun) {
    ruvotest::SampleRoot root;
    ResetOptions();
    ResetGameState();
    ResetOptionTable();
    gCoreState.options.optFrontEndStart = 0xFF;
    gCoreState.options.optSound = 0;
    gAppState.quit = 0;
    ruvotest::UseHeadlessClocks();
    ASSERT_EQ(ruvotest::StartHeadlessGame([] { SetFrontShellHooks(&kShell); }), 1);
    for (int i = 0; i < 30; ++i) ruvotest::HeadlessTurn(10000);
    for (int flight = 0; flight < 2; ++flight) {
        SCOPED_TRACE(flight);
        gScriptMissionState.careerMission = 3;
        gCoreState.frame.launchRequest = 1;
        for (int i = 0; i < 30 && gPlatformState.inFrontEnd; ++i) ruvotest::HeadlessTurn(10000);
        ASSERT_EQ(gPlatformState.inFrontEnd, 0);
        // On to the second system, as the star map's JUMP takes the ship to
        // the destination the patrol sets, and a while there.
        gWorldSharedState.dunTargetLpStar = 5;
        gWorldSharedState.dunTargetLpBody = dunFindBody(5, "Vessar L5");
        ASSERT_NE(gWorldSharedState.dunTargetLpBody, nullptr);
        gGuiCockpitState.guiSystemJumpRequest = 1;
        for (int i = 0; i < 300 && gWorldSharedState.dunCurrentSystem != 5; ++i) ruvotest::HeadlessTurn(2000);
        EXPECT_EQ(gWorldSharedState.dunCurrentSystem, 5);
        for (int i = 0; i < 100; ++i) ruvotest::HeadlessTurn(2000);
        gWorldSharedState.missionOver = 1;
        for (int i = 0; i < 200 && !gPlatformState.inFrontEnd; ++i) ruvotest::HeadlessTurn(10000);
        ASSERT_EQ(gPlatformState.inFrontEnd, 1);
    }
    gameShutdown();
    P3DShutdown();
}

}  // namespace
