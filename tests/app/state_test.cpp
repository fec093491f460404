// The shell's and the game frame's state after a mission, and after their
// reset; the core's and the platform's after the same mission and theirs.
#include <gtest/gtest.h>

#include <memory>

#include "app/app_state.h"
#include "app/game.h"
#include "app/shell.h"
#include "common/headless_mission.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "core/options.h"
#include "platform/platform_state.h"

namespace {

TEST(AppState, AfterAMissionEachFloorsResetGivesBackAFreshProcesssState) {
    ruvotest::SampleRoot root;
    gCoreState.options.optNoBrief = 0xFF;
    ASSERT_TRUE(ruvotest::StartHeadlessMission("vek\\resource\\scripts\\missions\\mission01.scr"));
    for (int i = 0; i < 20; ++i) ruvotest::HeadlessTurn();
    EXPECT_NE(gAppState.RFont, nullptr);
    EXPECT_NE(gAppState.lastCs, 0u);
    ruvotest::StopHeadlessMission();

    const auto app = std::make_unique<AppState>();
    const auto platform = std::make_unique<PlatformState>();
    const auto core = std::make_unique<CoreState>();
    EXPECT_FALSE(gAppState == *app);
    EXPECT_FALSE(gPlatformState == *platform);
    EXPECT_FALSE(gCoreState == *core);
    ResetAppState();
    ResetPlatformState();
    ResetCoreState();
    EXPECT_TRUE(gAppState == *app);
    EXPECT_TRUE(gPlatformState == *platform);
    EXPECT_TRUE(gCoreState == *core);
    EXPECT_EQ(gAppState.missionScriptName[0], 0);
    EXPECT_EQ(gAppState.quit, 0);
}

}  // namespace
