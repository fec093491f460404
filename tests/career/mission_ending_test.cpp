// Missions launched from the front end as a career launches them, and ended
// as a player ends them: abandoned by the end key, or lost (the mission's
// loss decided, then the end key), each stays open on the timeline to be
// flown again, the convoy escort too, which only the convoy watch's win
// launches. And the mission clock is the flight's: the time spent in the
// front end before a launch does not run it, so that no timed event of the
// mission comes during its briefing.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "app/game.h"
#include "app/shell.h"
#include "common/headless_mission.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/front/timeline.h"
#include "gui/options.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/p3d.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/mission_state.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

constexpr int kShift = 0x2A, kQ = 0x10;

const FrontShellHooks kShell = {.setWindowTitle = [](const char *) {}, .quit = [] { gAppState.quit = 1; }};

class MissionEnding : public testing::Test {
protected:
    ruvotest::SampleRoot root_;
    void SetUp() override {
        ResetOptions();
        ResetGameState();
        ResetOptionTable();
        gCoreState.options.optFrontEndStart = 0xFF;
        gCoreState.options.optSound = 0;
        gAppState.quit = 0;
        ruvotest::UseHeadlessClocks();
        ASSERT_EQ(ruvotest::StartHeadlessGame([] { SetFrontShellHooks(&kShell); }), 1);
        for (int i = 0; i < 30; ++i) ruvotest::HeadlessTurn(10000);
        SetDefaultCaptainName(nullptr);
        std::snprintf(gScriptCareer.captainSlot.name, sizeof gScriptCareer.captainSlot.name, "%s", "Orla Venn");
        gScriptCareer.captainNamed = 1;
    }
    void TearDown() override {
        if (!gPlatformState.inFrontEnd) exitMission();
        gameShutdown();
        P3DShutdown();
    }

    // A career in which the missions named have been won.
    static void CareerWith(std::initializer_list<int> won) {
        CaptainSlot &slot = gScriptCareer.captainSlot;
        for (int16_t &p : slot.played) p = 0;
        slot.historyCount = 0;
        for (int m : won) {
            slot.played[m] = -1;
            slot.history[slot.historyCount++] = int16_t(m);
        }
        dunRebuildAvailableMissions();
    }

    static void EndKey() {
        GetKeyDownTable()[kShift] = 0xFF;
        KeyQueuePut(uint16_t(kQ << 8 | 'Q'));
        ruvotest::HeadlessTurn(10000);
        GetKeyDownTable()[kShift] = 0;
        ruvotest::HeadlessTurn(10000);
    }

    static bool Open(int mission) {
        for (const TimelineNode *n = gGuiFrontState.timelineOpen.first; n; n = n->next)
            if (n->mission && n->mission->index == mission) return true;
        return false;
    }
    static std::string OpenList() {
        std::string s;
        for (const TimelineNode *n = gGuiFrontState.timelineOpen.first; n; n = n->next)
            s += std::to_string(n->mission->index) + " ";
        return s;
    }
};

struct Ending {
    int mission;
    bool lost;  // else abandoned
};

TEST_F(MissionEnding, AMissionAbandonedOrLostStaysOpenWhateverLaunchedIt) {
    // The missions won before each one, in the career's order; the convoy
    // escort is launched by the convoy watch's win.
    const struct {
        int mission;
        std::initializer_list<int> before;
        bool chained;
    } kMissions[] = {{1, {}, false},  {2, {1}, false},   {3, {1, 2}, false},
                     {4, {1}, false}, {5, {1, 2}, true}, {6, {1}, false}};
    for (const auto &m : kMissions) {
        for (bool lost : {false, true}) {
            SCOPED_TRACE("mission " + std::to_string(m.mission) + (lost ? " lost" : " abandoned"));
            CareerWith(m.before);
            gGuiFrontState.frontStartMode = 1;
            if (m.chained) {
                gScriptMissionState.followOnMission = int16_t(m.mission);
            } else {
                ASSERT_TRUE(Open(m.mission)) << OpenList();
                gScriptMissionState.careerMission = int16_t(m.mission);
            }
            gCoreState.frame.launchRequest = 1;
            for (int i = 0; i < 30 && gPlatformState.inFrontEnd; ++i) ruvotest::HeadlessTurn(10000);
            ASSERT_EQ(gPlatformState.inFrontEnd, 0);
            ASSERT_EQ(gScriptMissionState.careerMission, m.mission);
            for (int i = 0; i < 50; ++i) ruvotest::HeadlessTurn(10000);
            if (lost) {
                // The loss as the mission decides it (a vital ship gone):
                // the end comes after its count-down, then the end key.
                RequestMissionEnd();
                for (int i = 0; i < 200 && gScriptMissionState.missionEndState == 0; ++i) ruvotest::HeadlessTurn(10000);
                ASSERT_NE(gScriptMissionState.missionEndState, 0);
                EndKey();
            } else {
                // The end key twice: the flight stops, then the game leaves it.
                EndKey();
                EndKey();
            }
            for (int i = 0; i < 300 && !gPlatformState.inFrontEnd; ++i) ruvotest::HeadlessTurn(10000);
            ASSERT_EQ(gPlatformState.inFrontEnd, 1);
            EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Success], 0);
            EXPECT_EQ(gScriptCareer.captainSlot.played[m.mission], 0);
            EXPECT_TRUE(Open(m.mission)) << OpenList();
            for (int i = 0; i < 10; ++i) ruvotest::HeadlessTurn(10000);
        }
    }
}

TEST_F(MissionEnding, TheClockStartsWithTheFlightNotInTheFrontEnd) {
    CareerWith({1});
    // Half a minute on the timeline, then the convoy watch, whose first
    // wave comes at twenty seconds of flight.
    for (int i = 0; i < 300; ++i) ruvotest::HeadlessTurn(10000);
    EXPECT_EQ(gWorldSharedState.missionClock, 0);
    gGuiFrontState.frontStartMode = 1;
    gScriptMissionState.careerMission = 2;
    gCoreState.frame.launchRequest = 1;
    for (int i = 0; i < 30 && gPlatformState.inFrontEnd; ++i) ruvotest::HeadlessTurn(10000);
    ASSERT_EQ(gPlatformState.inFrontEnd, 0);
    for (int i = 0; i < 100 && !gScriptInterpState.briefingOpen; ++i) ruvotest::HeadlessTurn(10000);
    ASSERT_NE(gScriptInterpState.briefingOpen, 0);
    EXPECT_LT(gWorldSharedState.missionClock, 100);
    // A while in the briefing: the clock stands, and no raider comes.
    for (int i = 0; i < 300 && gScriptInterpState.briefingOpen; ++i) ruvotest::HeadlessTurn(10000);
    EXPECT_LT(gWorldSharedState.missionClock, 100);
    EXPECT_EQ(GetScriptSymbolValue("Raid1"), nullptr);
}

}  // namespace
