// The mission runtime: clocks, vital objects, the SUCCESS and FAILURE roads
// with the time bonus, start and exit, the load screen and the display mode.
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/progress.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/nav.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/mission/settings.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "script_fixture.h"
#include "world/damage/removal.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/services.h"
#include "world/shared_state.h"

namespace {

using scripttest::ScriptTest;

// Fixture for the mission tests. SetUp starts each test with the game clock at 1000, a time scale
// of 1 and an empty vital-object table. TearDown removes any shell hooks a test installed and
// zeroes the clock.
class Mission : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        gCoreState.frame.dunGameClock = 1000;
        gCoreState.frame.dunTimeScale = 1.0f;
        ClearVitalObjects();
    }
    void TearDown() override {
        SetMissionShellHooks(nullptr);
        gCoreState.frame.dunGameClock = 0;
        ScriptTest::TearDown();
    }
    // Frames of the mission: the clock moves by the frame step, then the
    // timers run.
    static void Frames(int n) {
        // Each frame adds the frame step to the game clock first and only then runs the mission
        // timers, so the timers see the advanced clock. In these tests ten frames move the mission
        // clock by 100 units, as MissionClockHolds checks.
        for (int i = 0; i < n; ++i) {
            gCoreState.frame.dunGameClock += uint32_t(gCoreState.frame.dunFrameStep);
            UpdateMissionTimers();
        }
    }
    // Makes an object named Player with its own avatar and installs it as the player's ship.
    // SuccessIgnored sets a flag bit on this avatar.
    static SceneItem *Player() {
        SceneItem *ship = MakeObject("Player");
        ship->avatar = dunAllocAvatar();
        gWorldObjectsState.dunPlayerShip = ship;
        return ship;
    }
};

// The bonus is the whole hundreds by which the time beats the target, times the score, capped at
// 500. So 6000 - 4500 = 1500 gives 15 x 7 = 105, and 6000 - 5950 = 50 gives no whole hundred and
// so 0. 1000000 - 0 would give 70000 but is capped at 500. A time past the target gives 0, and the
// last case, whose difference exceeds the int32 range, still gives the cap.
TEST_F(Mission, TimeBonus) {
    const struct {
        int32_t target, time, score, bonus;
    } cases[] = {
        {6000, 4500, 7, 105},
        {6000, 6001, 7, 0},
        {6000, 6100, 7, 0},
        {1000000, 0, 7, 500},
        {0, 0, 7, 0},
        {6000, 5950, 7, 0},
        {2147483647, -2147483647, 1, 500},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MissionTimeBonus(c.target, c.time, c.score), c.bonus) << c.target << " " << c.time;
}

// The 500-unit countdown runs at ten units a frame, so the mission ends on the 50th frame with the
// mission clock at 4000 + 500 = 4500. The bonus is then (6000 - 4500) / 100 x 7 = 105, added to
// the 40 of the one done objective.
TEST_F(Mission, SuccessEndsAfterItsCountdown) {
    Player();
    gScriptMissionState.targetTime = 6000;
    gWorldSharedState.missionClock = 4500 - 10 * 50;  // the clock runs on while the countdown does
    gScriptMissionState.timeScore = 7;
    // An objective done is worth 40.
    ParseObjectives("a\r\n", 3);
    gScriptMissionState.objectives[0].score = 40;
    dunSetObjectiveState(0, ObjectiveState::Done);
    Start("SUCCESS\n");
    EXPECT_EQ(gWorldSharedState.dunMissionSuccess, 0xFF);
    EXPECT_EQ(gWorldSharedState.dunMissionEndCountdown, 500);
    // 49 frames are 490 units, ten short of the countdown; the next frame reaches it and ends,
    // freezes and scores the mission.
    Frames(49);
    EXPECT_EQ(gScriptMissionState.missionEndState, 0);
    EXPECT_EQ(gCoreState.frame.dunFrozen, 0);
    Frames(1);
    EXPECT_EQ(gScriptMissionState.missionEndState, 1);
    EXPECT_NE(gCoreState.frame.dunFrozen, 0);
    EXPECT_NE(gScriptMissionState.endOfFlight, 0);
    EXPECT_EQ(gScriptMissionState.missionScore, 40 + 105);
    EXPECT_EQ(gScriptMissionState.missionEnded, 0) << "the cockpit's end routine decides the exit";
    Frames(100);
    EXPECT_EQ(gScriptMissionState.missionScore, 40 + 105) << "the bonus comes once";
}

// FAILURE on its own, with or without an operand, ends the mission at once as failed, with no
// countdown. After a SUCCESS, switched off or not, it leaves the success flag at 0xFF and
// missionEnded clear, and marks failedAfterSuccess instead. In every case the end state is 1 and
// the game is frozen.
TEST_F(Mission, FailureRoads) {
    const struct {
        const char *script;
        uint8_t success, ended, failedAfter;
    } cases[] = {
        {"FAILURE\n", 0, 0xFF, 0},
        {"FAILURE 1\n", 0, 0xFF, 0},
        {"SUCCESS OFF\nFAILURE\n", 0xFF, 0, 0xFF},
        {"SUCCESS\nFAILURE\n", 0xFF, 0, 0xFF},
    };
    for (const auto &c : cases) {
        // Each case starts from a reset script state, an unfrozen game and a fresh player ship,
        // since the previous case's FAILURE froze the game and set the end state.
        ResetScriptForMission();
        gCoreState.frame.dunFrozen = 0;
        Player();
        Start(c.script);
        EXPECT_EQ(gWorldSharedState.dunMissionSuccess, c.success) << c.script;
        EXPECT_EQ(gScriptMissionState.missionEnded, c.ended) << c.script;
        EXPECT_EQ(gScriptMissionState.failedAfterSuccess, c.failedAfter) << c.script;
        EXPECT_EQ(gScriptMissionState.missionEndState, 1) << c.script;
        EXPECT_NE(gCoreState.frame.dunFrozen, 0) << c.script;
        EXPECT_EQ(gWorldSharedState.dunMissionEndCountdown, 0) << c.script;
    }
}

// SUCCESS is ignored when the player is destroyed, when the mission has already ended or when the
// player's avatar carries the bit set below. In each case the success flag and countdown stay 0,
// yet the OUTCOME line after it still runs.
TEST_F(Mission, SuccessIgnored) {
    for (int why = 0; why < 3; ++why) {
        ResetScriptForMission();
        SceneItem *ship = Player();
        gWorldObjectsState.dunPlayerDestroyed = why == 0;
        if (why == 1) gScriptMissionState.missionEnded = 0xFF;
        if (why == 2) ship->avatar->flags |= 0x40000000u;
        Start("SUCCESS Player ON\nOUTCOME 3\n");
        EXPECT_EQ(gWorldSharedState.dunMissionSuccess, 0) << why;
        EXPECT_EQ(gWorldSharedState.dunMissionEndCountdown, 0) << why;
        EXPECT_EQ(gScriptMissionState.missionOutcome, 3) << "the operands are read all the same";
    }
    gWorldObjectsState.dunPlayerDestroyed = 0;
}

// OUTCOME keeps the low 16 bits: 65538 is 65536 + 2, so the stored outcome is 2.
TEST_F(Mission, OutcomeKeepsSixteenBits) {
    Start("OUTCOME 65538\n");
    EXPECT_EQ(gScriptMissionState.missionOutcome, 2);
}

// Over ten frames the mission clock advances by 100 only while nothing holds it. Any one of the
// stop-clock flag, a nonzero end state, the frozen game or the host flags objectives, docViewer
// and checkpointPicker keeps it at 0.
TEST_F(Mission, MissionClockHolds) {
    const struct {
        const char *what;
        int32_t advance;
    } cases[] = {{"runs", 100}, {"stopclock", 0}, {"ending", 0}, {"objectives", 0},
                 {"viewer", 0}, {"frozen", 0},    {"picker", 0}};
    for (const auto &c : cases) {
        uint8_t objectives = 0, viewer = 0, picker = 0;
        ScriptHostFlags host{};
        host.objectives = &objectives;
        host.docViewer = &viewer;
        host.checkpointPicker = &picker;
        // The host flags are pointers to these locals, so the values written below are the ones
        // the timers read during Frames.
        ScriptSetHostFlags(&host);
        std::string w = c.what;
        gWorldSharedState.missionClock = 0;
        gScriptMissionState.stopClock = w == "stopclock";
        gScriptMissionState.missionEndState = w == "ending";
        objectives = w == "objectives";
        viewer = w == "viewer";
        picker = w == "picker";
        gCoreState.frame.dunFrozen = w == "frozen";
        Frames(10);
        EXPECT_EQ(gWorldSharedState.missionClock, c.advance) << c.what;
    }
    gScriptMissionState.stopClock = 0;
    gScriptMissionState.missionEndState = 0;
    gCoreState.frame.dunFrozen = 0;
}

TEST_F(Mission, VitalObjectLost) {
    // Lost with or without a record in the kill registry: the mission ends
    // about nine seconds later, failed.
    SceneItem *ship = MakeObject("Convoy");
    // Success is set first, so the test shows that losing a vital object clears an earlier
    // success.
    gWorldSharedState.dunMissionSuccess = 0xFF;
    // No test routine and a parameter of 0: here the object's loss is what ends the mission.
    EXPECT_TRUE(AddVitalObject(Sym("Convoy"), nullptr, 0));
    Frames(20);
    EXPECT_EQ(gScriptMissionState.missionEnded, 0);
    dunDeleteSceneItem(ship);
    Frames(10);  // the next poll, at most 100 units on
    EXPECT_NE(gScriptMissionState.vitalLost, 0);
    EXPECT_NE(gScriptMissionState.missionEnded, 0);
    EXPECT_EQ(gWorldSharedState.dunMissionSuccess, 0);
    EXPECT_GT(gWorldSharedState.dunMissionEndCountdown, 800);
    EXPECT_STREQ(gScriptMissionState.vitalReportText, "");
    EXPECT_EQ(gScriptMissionState.vitalObjects[0].symbol, nullptr) << "the entry is freed";
    // 90 more frames are 900 units, enough for the countdown checked above 800 to run out, so the
    // end state becomes 1.
    Frames(90);
    EXPECT_EQ(gScriptMissionState.missionEndState, 1);
}

// The table holds ten vital objects and refuses an eleventh. Adding a symbol already in it
// overwrites that entry's parameter in place. Removal succeeds once and fails for an absent or
// null symbol, and the next add takes the freed slot 2.
TEST_F(Mission, VitalTable) {
    std::vector<ScriptSymbol *> symbols;
    for (int i = 0; i < 11; ++i) {
        std::string name = "V" + std::to_string(i);
        MakeObject(name.c_str());
        symbols.push_back(Sym(name.c_str()));
    }
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(AddVitalObject(symbols[size_t(i)], nullptr, float(i)));
    EXPECT_FALSE(AddVitalObject(symbols[10], nullptr, 0));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(gScriptMissionState.vitalObjects[i].symbol, symbols[size_t(i)]);
    // Watching a symbol again refills its own entry.
    EXPECT_TRUE(AddVitalObject(symbols[4], nullptr, 42));
    EXPECT_EQ(gScriptMissionState.vitalObjects[4].parameter, 42);
    EXPECT_TRUE(RemoveVitalObject(symbols[2]));
    EXPECT_FALSE(RemoveVitalObject(symbols[2]));
    EXPECT_FALSE(RemoveVitalObject(nullptr));
    EXPECT_TRUE(AddVitalObject(symbols[10], nullptr, 0));
    EXPECT_EQ(gScriptMissionState.vitalObjects[2].symbol, symbols[10]);
    // Hits on watched objects and on the player's ship are counted.
    gScriptMissionState.watchedHits = 0;
    CountScriptHit(ScriptSymbolObject(symbols[3]));
    // An object that is neither watched nor the player's ship adds nothing, so three calls count
    // 2.
    CountScriptHit(MakeObject(nullptr));
    CountScriptHit(Player());
    EXPECT_EQ(gScriptMissionState.watchedHits, 2);
}

// The routine's result is set from the test through gTestResult, and the parameter it receives is
// kept in gTestParameter for checking.
bool gTestResult;
float gTestParameter;
bool VitalTestRoutine(SceneItem *, float parameter) {
    gTestParameter = parameter;
    return gTestResult;
}

// While the routine returns false the mission runs and the routine receives the 0.5 given to
// AddVitalObject. Once it returns true, the mission ends within ten frames. Unlike a lost object,
// an entry whose test reports stays in the table.
TEST_F(Mission, VitalTestRoutine) {
    MakeObject("Target");
    AddVitalObject(Sym("Target"), VitalTestRoutine, 0.5f);
    gTestResult = false;
    Frames(20);
    EXPECT_EQ(gScriptMissionState.missionEnded, 0);
    EXPECT_EQ(gTestParameter, 0.5f);
    gTestResult = true;
    Frames(10);
    EXPECT_NE(gScriptMissionState.missionEnded, 0);
    EXPECT_EQ(gScriptMissionState.vitalObjects[0].symbol, Sym("Target")) << "a test that reports keeps its entry";
}

int gQuits;

// exitMission writes the result into the career words: Success as -1 or 0, the outcome, and the
// score clamped to int16, so 99999 stores 32767 and -50000 stores -32768. In these cases the
// follow-on mission survives a success alone, and quit runs just for a command-line mission. The
// mission's flags, program counter, names and values are reset and the front end is entered.
TEST_F(Mission, ExitStoresTheResult) {
    const struct {
        uint8_t success;
        int32_t score;
        bool commandLine;
        int16_t storedScore;
    } cases[] = {{0xFF, 1234, false, 1234}, {0, 99999, true, 32767}, {0, -50000, false, -32768}};
    for (const auto &c : cases) {
        static const MissionShellHooks kHooks = {
            .quit = [] { ++gQuits; }, .filmLeadIn = nullptr, .setWorkingFolder = nullptr, .waitForKey = nullptr};
        SetMissionShellHooks(&kHooks);
        gQuits = 0;
        gScriptMissionState.missionFromCommandLine = c.commandLine;
        gScriptMissionState.followOnMission = 7;
        gWorldSharedState.missionOver = gScriptMissionState.missionOverNextFrame = 1;
        Start("VAR Mine\nSET Mine 3\nOUTCOME 2\n");
        // The main program counter is pointed into the compiled tokens so the test can see
        // exitMission clear it.
        gScriptInterpState.mainScriptPc = gScriptCompilerState.scriptTokens + 1;
        gWorldSharedState.dunMissionSuccess = c.success;
        // The stored score is the mission's score: here one objective's.
        ParseObjectives("a\r\n", 3);
        gScriptMissionState.objectives[0].score = c.score;
        dunSetObjectiveState(0, ObjectiveState::Done);
        // The cockpit's locks and lost ship of this mission.
        gGuiCockpitState.guiStationLock = gGuiCockpitState.guiPlayerLostView = gGuiCockpitState.guiNavUndockLock = 1;
        // The GUI script hooks are installed just around exitMission so its cockpit side runs,
        // then removed so later tests run without them.
        guiInstallScriptHooks();
        exitMission();
        ScriptSetGuiHooks(nullptr);
        EXPECT_EQ(gGuiCockpitState.guiStationLock, 0);
        EXPECT_EQ(gGuiCockpitState.guiPlayerLostView, 0);
        EXPECT_EQ(gGuiCockpitState.guiNavUndockLock, 0);
        EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Success], c.success ? -1 : 0);
        EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Outcome], 2);
        EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Score], c.storedScore);
        EXPECT_EQ(gScriptMissionState.followOnMission, c.success ? 7 : 0);
        EXPECT_EQ(gQuits, c.commandLine ? 1 : 0);
        EXPECT_EQ(gWorldSharedState.missionOver, 0);
        EXPECT_EQ(gScriptMissionState.missionOverNextFrame, 0);
        EXPECT_EQ(gScriptInterpState.mainScriptPc, nullptr);
        EXPECT_EQ(Sym("Mine"), nullptr) << "the mission's names are gone";
        EXPECT_EQ(gScriptMissionState.missionOutcome, 0) << "the mission's values are reset";
        EXPECT_NE(gPlatformState.inFrontEnd, 0);
    }
    gScriptMissionState.missionFromCommandLine = 0;
}

// A missile that reaches the player's ship counts, and leaves its type
// code in the score word; neither outlives the mission.
TEST_F(Mission, MissileHitsOnThePlayerAreCountedForTheMission) {
    dunScriptInstallWorldHooks();
    // Two hits with codes 5 and 11 count 2, and the score word holds the later code, 11.
    dunCall(dunScript().missileHitPlayer, 5);
    dunCall(dunScript().missileHitPlayer, 11);
    EXPECT_EQ(gScriptMissionState.missileHitsOnPlayer, 2);
    EXPECT_EQ(gScriptMissionState.missileHitScoreWord, 11);
    ResetScriptForMission();
    EXPECT_EQ(gScriptMissionState.missileHitsOnPlayer, 0);
    EXPECT_EQ(gScriptMissionState.missileHitScoreWord, 0);
}

// startMission clears the frozen, end-state, end-of-flight and front-end flags, restarts the frame
// counter at 1 and sets the Flight word to -1. It takes the objects named CamPly and CamWep as the
// player and weapon cameras, giving the weapon camera CameraWeapon control and the CameraIdle
// simulator.
TEST_F(Mission, StartFindsTheCameras) {
    SceneItem *weapon = MakeObject("CamWep");
    SceneItem *player = MakeObject("CamPly");
    gCoreState.frame.dunFrozen = 1;
    gScriptMissionState.missionEndState = 2;
    gScriptMissionState.endOfFlight = 1;
    gPlatformState.inFrontEnd = 1;
    gCoreState.frame.dunFrameCounter = 55;
    gScriptCareer.careerState.word[StateWord::Flight] = 0;
    startMission();
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Flight], -1);
    EXPECT_EQ(gCoreState.frame.dunFrameCounter, 1u);
    EXPECT_EQ(gCoreState.frame.dunFrozen, 0);
    EXPECT_EQ(gScriptMissionState.missionEndState, 0);
    EXPECT_EQ(gScriptMissionState.endOfFlight, 0);
    EXPECT_EQ(gPlatformState.inFrontEnd, 0);
    EXPECT_EQ(gWorldObjectsState.dunPlayerCamera, player);
    EXPECT_EQ(gPresentState.dunWeaponCamera, weapon);
    EXPECT_EQ(weapon->control, CameraWeapon);
    EXPECT_EQ(weapon->simulator, CameraIdle);
    gWorldObjectsState.dunPlayerCamera = gPresentState.dunWeaponCamera = nullptr;
}

// A display driver that records the order of its calls.
std::vector<std::string> gDriverCalls;
bool gDriverOpens;
// Only two entries record: the first logs the requested size and returns gDriverOpens, and the
// eighth logs the palette. The rest do nothing.
const DisplayDriver kRecordingDriver = {
    [](DisplayMode *mode) {
        gDriverCalls.push_back("open " + std::to_string(mode->width) + "x" + std::to_string(mode->height));
        return gDriverOpens;
    },
    [] {},
    [](DisplayMode *) {},
    [](DisplayMode *) {},
    [](DisplayMode *) {},
    [] {},
    [](PaletteEntries) {},
    [](PaletteEntries) { gDriverCalls.push_back("palette"); },
    [](PaletteEntries) {},
};

// In a window the palette reaches the driver before the open, whatever the open returns. In
// full-screen mode the open comes first and the palette follows even a failed open. In card mode
// the palette follows only a successful open. The call returns the open's result and leaves 8 bits
// a pixel.
TEST_F(Mission, VideoModeOrder) {
    const struct {
        uint8_t fullScreen, card;
        bool opens;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 0, true, {"palette", "open 800x600"}}, {0, 0, false, {"palette", "open 800x600"}},
        {1, 0, true, {"open 800x600", "palette"}}, {1, 0, false, {"open 800x600", "palette"}},
        {0, 1, true, {"open 800x600", "palette"}}, {0, 1, false, {"open 800x600"}},
    };
    const DisplayDriver *saved = gPlatformState.CurrentDisplayDriver;
    uint8_t palette[1024] = {};
    for (const auto &c : cases) {
        gPlatformState.CurrentDisplayDriver = &kRecordingDriver;
        gCoreState.options.FullScreenMode = c.fullScreen;
        gCoreState.options.CardMode = c.card;
        gDriverOpens = c.opens;
        gDriverCalls.clear();
        EXPECT_EQ(SetScriptVideoMode(palette, 800, 600), c.opens);
        EXPECT_EQ(gDriverCalls, c.calls) << int(c.fullScreen) << int(c.card) << c.opens;
        EXPECT_EQ(gPlatformState.TheDisplayMode.pixelBits, 8);
    }
    // The driver, display, options and mode size are all global, so they are restored for later
    // tests.
    gPlatformState.CurrentDisplayDriver = saved;
    DisplayClose();
    gCoreState.options.FullScreenMode = gCoreState.options.CardMode = 0;
    gPlatformState.TheDisplayMode.width = 640;
    gPlatformState.TheDisplayMode.height = 480;
}

uint32_t gWaited;
uint8_t gLoadingWhileWaiting;

// showLoadScreen waits 3000 units through the hook while the loading flag is set, and the flag is
// clear once it returns.
TEST_F(Mission, LoadScreenWaits) {
    static const MissionShellHooks kHooks = {
        .quit = nullptr, .filmLeadIn = nullptr, .setWorkingFolder = nullptr, .waitForKey = [](uint32_t units) {
            gWaited = units;
            gLoadingWhileWaiting = gCoreState.loading;
        }};
    SetMissionShellHooks(&kHooks);
    gWaited = 0;
    showLoadScreen();
    EXPECT_EQ(gWaited, 3000u);
    EXPECT_NE(gLoadingWhileWaiting, 0);
    EXPECT_EQ(gCoreState.loading, 0);
}

}  // namespace
