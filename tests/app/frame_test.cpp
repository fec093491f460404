// The game frame, start-up and shutdown, driven in-process with the calls
// into other subsystems recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "RES/store/resman.h"
#include "app/app_state.h"
#include "app/clock.h"
#include "app/game.h"
#include "app/shell.h"
#include "call_recorder.h"
#include "common/fatal_hook.h"
#include "common/sample_root.h"
#include "common/temp_dir.h"
#include "core/core_state.h"
#include "core/options.h"
#include "core/profiler.h"
#include "core/value_recorder.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/gui.h"
#include "gui/shared_state.h"
#include "gui/widgets/widgets_state.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "os/files/paths.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script.h"
#include "script/script_state.h"
#include "world/damage/removal.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/shared_state.h"
#include "world/world_state.h"

using ruvotest::CallRecorder;
using Calls = std::vector<std::string>;

namespace {

// The fake counter's value: SetUp declares 100000 units a second, so 1000 is one centisecond, and
// time only moves when a test adds to gTicks.
uint64_t gTicks;
uint64_t FakeCounter() { return gTicks; }

// The sample missions and the ship-class scripts they include (the scripts'
// slab), into a data root.
void CopyMission(const char *, const std::string &to) {
    // The whole scripts slab is copied from the sample data root whichever mission is named, so
    // one copy serves every mission file a test tokenises.
    const std::string root = ruvotest::SampleDataRoot();
    // The target directories are made first because std::filesystem::copy_file throws when the
    // destination's directory does not exist.
    std::filesystem::create_directories(to + "/vek/resource");
    std::filesystem::copy_file(root + "/vek/resource/scripts.slb", to + "/vek/resource/scripts.slb");
    // The objectives and dialogue texts the missions declare, and the star
    // systems a mission moves between.
    for (const std::string extra : {"vek/resource/text", "vek/resource/geog"}) {
        std::filesystem::create_directories(to + "/" + extra);
        // Copied recursively, and with overwrite_existing, so a copy into a root that already
        // holds these files replaces them instead of throwing.
        std::filesystem::copy(
            root + "/" + extra, to + "/" + extra,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
}

// Every key code the frame hands to the key handler, in the order handed; RecordKey is installed
// as the handler in SetUp and the list is cleared there.
std::vector<uint16_t> gHandled;
void RecordKey(uint16_t key) { gHandled.push_back(key); }

struct GameFrame : testing::Test {
    CallRecorder calls;
    ValueRecorder rec;
    void SetUp() override {
        SetFrameCounter(FakeCounter, 100000);
        gTicks = 1;
        StartFrameClock();
        // The recorder is zeroed, then maximum and minimum start at opposite extremes so the first
        // sample replaces both.
        std::memset(&rec, 0, sizeof rec);
        rec.maximum = -1e20f;
        rec.minimum = 1e20f;
        // gameFrame's profiler checkpoints land in rec, which the tests read back.
        gCoreState.profileRecorder = &rec;
        gGuiSharedState.keyHandler = RecordKey;
        gHandled.clear();
        // The key queue works for real; everything else is stood in for.
        calls.run = {"KeyQueueCount", "KeyQueueGet", "GetKeyDownTable", "gKeyHandler"};
    }
    // The key-queue calls happen every frame, so dropping them leaves only the order of the
    // frame's calls into other subsystems.
    Calls FrameCalls() const { return calls.Without({"KeyQueueCount", "KeyQueueGet", "GetKeyDownTable"}); }
};

// Three frames in a row make the same call sequence; writeIndex stays 3 after each, so the three
// checkpoints are written again from slot 0 each frame rather than appended.
TEST_F(GameFrame, OrderOfCallsAndProfilerMarksInFlight) {
    for (int frame = 1; frame <= 3; ++frame) {
        calls.calls.clear();
        gTicks += 1000;
        UpdateFrameClock();
        EXPECT_EQ(gameFrame(), 1);
        EXPECT_EQ(FrameCalls(),
                  (Calls{"guiGoToSelectedSystem", "UpdateMissionTimers", "ScriptProcessor", "dunSimulationStep",
                         "dunRandomAmbientEvent", "DisplayBeginFrame", "guiDrawComArm", "dunUpdateDialogue",
                         "guiUpdate", "WorldRecentreStep", "DisplayPresent"}));
        EXPECT_EQ(gCoreState.frame.dunFrameCounter, (uint32_t)frame);
        EXPECT_STREQ(rec.checkpointNames[0], "OTHER");
        EXPECT_STREQ(rec.checkpointNames[1], "UPDATING");
        EXPECT_STREQ(rec.checkpointNames[2], "TOTAL");
        EXPECT_EQ(rec.writeIndex, 3u);
    }
}

// The two 10-unit costs fall in different checkpoints, 10 in OTHER and 10 in UPDATING, and TOTAL
// is 20, their sum, so it spans both.
TEST_F(GameFrame, TotalSpansTheWholeFrame) {
    // Every call the frame makes costs 10 counter units.
    calls.effects["guiUpdate"] = [] { gTicks += 10; };
    calls.effects["DisplayPresent"] = [] { gTicks += 10; };
    gameFrame();
    EXPECT_DOUBLE_EQ(rec.samples[0], 10.0);  // OTHER: up to the keys
    EXPECT_DOUBLE_EQ(rec.samples[1], 10.0);  // UPDATING: the present
    EXPECT_DOUBLE_EQ(rec.samples[2], 20.0);  // TOTAL
}

TEST_F(GameFrame, HoldingStatesStopTheSimulation) {
    uint8_t *const holds[] = {&gPlatformState.inFrontEnd,
                              &gScriptMissionState.scriptPause,
                              &gGuiWidgetsState.docViewerOpen,
                              &gGuiWidgetsState.objectivesOpen,
                              &gGuiWidgetsState.localSpaceOpen,
                              &gHud.starMapOpen,
                              &gHud.solarMapOpen,
                              &gHud.mapOverlayOpen};
    // Each holding flag is set alone and cleared before the next, so each one is shown to stop the
    // step by itself while the joystick is still polled once and the volume set twice.
    for (uint8_t *h : holds) {
        *h = 1;
        calls.calls.clear();
        gameFrame();
        EXPECT_EQ(calls.Count("dunSimulationStep"), 0u);
        EXPECT_EQ(calls.Count("JoystickPoll"), 1u);
        EXPECT_EQ(calls.Count("SoundSetVolume"), 2u);
        *h = 0;
    }
    // The map overlay and the weapon-loading screen also hold the main
    // script's turn.
    for (uint8_t *h : {&gHud.mapOverlayOpen, &gScriptInterpState.weaponLoading}) {
        *h = 1;
        // Only ScriptProcessor is counted here: these two hold the main script's turn, which the
        // flags above are not asserted to do.
        calls.calls.clear();
        gameFrame();
        EXPECT_EQ(calls.Count("ScriptProcessor"), 0u);
        *h = 0;
    }
}

// The mission is compiled from a temporary data root into an emptied world; its Turns symbol
// counts the main script's turns, one per frame once the briefing is done.
TEST_F(GameFrame, TheSampleMissionRunsOneTurnPerFrame) {
    ruvotest::TempDir dir;
    CopyMission("mission01.scr", dir.path());
    osFlushPathCache();
    // The mission makes its ships in an empty world.
    dunMsgInit();
    dunResetWorld();
    InitializeScriptSystem();
    // As the launch does: compile it and run it to its first wait.
    gScriptInterpState.mainScriptPc = TokeniseScript("mission01.scr");
    ASSERT_NE(gScriptInterpState.mainScriptPc, nullptr);
    ScriptProcessor(&gScriptInterpState.mainScriptPc, 0);
    ScriptSymbol *turns = FindScriptSymbol("Turns");
    ASSERT_NE(turns, nullptr);
    // ScriptProcessor is made real only after the launch run, so from here on the frame's own call
    // advances the mission.
    calls.run.insert("ScriptProcessor");
    // The briefing comes first: without the screens it has nothing to show
    // and ends in its first turn. Then the mission idles, a turn a frame.
    for (int frame = 0; frame < 10 && ScriptSymbolInt(turns) == 0; ++frame) {
        gTicks += 1000;
        UpdateFrameClock();
        gameFrame();
    }
    ASSERT_EQ(ScriptSymbolInt(turns), 1);
    EXPECT_EQ(gScriptInterpState.briefingOpen, 0);
    // Each frame adds exactly one turn: after frame 5 Turns is 6, the value the held frame below
    // must keep.
    for (int frame = 1; frame <= 5; ++frame) {
        gTicks += 1000;
        UpdateFrameClock();
        gameFrame();
        EXPECT_EQ(ScriptSymbolInt(turns), 1 + frame);
    }
    // A frame that holds the main script's turn leaves it where it is.
    gHud.mapOverlayOpen = 1;
    gameFrame();
    EXPECT_EQ(ScriptSymbolInt(turns), 6);
    // The compiled scripts are freed and the world the mission filled is emptied.
    FreeScriptBuffers();
    dunResetWorld();
}

// The sample missions run frame by frame until their end decides itself:
// the mission statements and the timers run for real, the world stands in
// (its step counts the mission timer down). From the tenth frame on every
// black ship the missions make is taken out as it comes.
TEST_F(GameFrame, TheSampleMissionsEnd) {
    // Per mission: the expected success flag, ended flag and outcome, and whether missionClock is
    // still at 0 when it ends.
    const struct {
        const char *file;
        uint8_t success;
        uint8_t ended;
        int16_t outcome;
        bool clockStill;
    } cases[] = {
        {"mission01.scr", 0xFF, 0, 0, false},  // both raiders gone, the wingman two minutes in
        {"mission02.scr", 0xFF, 0, 0, false},  // the third wave gone, the whole convoy through
        {"mission03.scr", 0, 0xFF, 2, false},  // the patrol's five minutes run out
        {"mission04.scr", 0xFF, 0, 0, false},  // both black wings gone, no black ship is left
        {"mission05.scr", 0xFF, 0, 0, false},  // the second attack gone; the wing plays no part
    };
    // Script symbol names of the black ships; a name that does not resolve yet is skipped, so
    // ships made later in the mission are caught on the frame they appear.
    static const char *const kBlack[] = {"Enemy", "Merlin", "Black2", "Black3", "Black4", "Black5", "Black6",
                                         "Raid1", "Raid2",  "Raid3",  "Raid4",  "Raid5",  "Raid6",  "Straggler"};
    // Every case gets a fresh temporary root, world, resource manager and script system, and is
    // torn down at the end of the loop.
    for (const auto &c : cases) {
        ruvotest::TempDir dir;
        CopyMission(c.file, dir.path());
        osFlushPathCache();
        dunMsgInit();
        dunResetWorld();
        // The missions read their objectives through the resource manager.
        resmanInit();
        InitializeScriptSystem();
        gScriptInterpState.mainScriptPc = TokeniseScript(c.file);
        ASSERT_NE(gScriptInterpState.mainScriptPc, nullptr) << c.file;
        ScriptProcessor(&gScriptInterpState.mainScriptPc, 0);
        // run is a set, so inserting the same names again in later cases leaves it unchanged.
        calls.run.insert({"ScriptProcessor", "UpdateMissionTimers"});
        calls.effects["dunSimulationStep"] = [] {
            if (gWorldSharedState.dunMissionCountdown > 0)
                gWorldSharedState.dunMissionCountdown -= gCoreState.frame.dunFrameStep;
        };
        int frames = 0;
        // 4000 frames of 10 centiseconds are 400 seconds of counter, enough for mission03's
        // five-minute patrol (300 s) to run out.
        for (; frames < 4000 && !gScriptMissionState.missionEndState; ++frames) {
            // Only items still flagged InUse are deleted, so a ship already taken out is not
            // deleted again on a later frame.
            if (frames >= 10)
                for (const char *name : kBlack)
                    if (SceneItem *raider = static_cast<SceneItem *>(GetScriptSymbolValue(name));
                        raider && (raider->flags & SceneFlag::InUse))
                        dunDeleteSceneItem(raider);
            // 10000 units, 10 centiseconds a frame.
            gTicks += 10000;
            UpdateFrameClock();
            gameFrame();
        }
        EXPECT_EQ(gScriptMissionState.missionEndState, 1) << c.file;
        EXPECT_EQ(gWorldSharedState.dunMissionSuccess, c.success) << c.file;
        EXPECT_EQ(gScriptMissionState.missionEnded, c.ended) << c.file;
        EXPECT_EQ(gScriptMissionState.missionOutcome, c.outcome) << c.file;
        EXPECT_EQ(gWorldSharedState.missionClock == 0, c.clockStill) << c.file;
        if (std::string(c.file) == "mission02.scr") {
            // Both objectives and the target time bonus: two points a second
            // under five minutes.
            EXPECT_EQ(gScriptMissionState.missionScore,
                      600 + 400 + MissionTimeBonus(30000, gWorldSharedState.missionClock, 2))
                << gWorldSharedState.missionClock;
            // A score above 1000 means the time bonus is positive: the convoy got through inside
            // the five-minute target.
            EXPECT_GT(gScriptMissionState.missionScore, 1000);
        }
        FreeScriptBuffers();
        dunResetWorld();
        resmanShutdown();
        gCoreState.frame.dunFrozen = 0;
        calls.effects.clear();
    }
}

// A film started by the script ends the frame right after ScriptProcessor; one started by the
// world step skips the ambient event and the present.
TEST_F(GameFrame, FilmStartedByTheScriptEndsTheFrameAtOnce) {
    calls.effects["ScriptProcessor"] = [] { gPlatformState.VideoPlaying = 1; };
    EXPECT_EQ(gameFrame(), 1);
    EXPECT_EQ(FrameCalls(), (Calls{"guiGoToSelectedSystem", "UpdateMissionTimers", "ScriptProcessor"}));
    gPlatformState.VideoPlaying = 0;
    calls.effects.clear();
    calls.effects["dunSimulationStep"] = [] { gPlatformState.VideoPlaying = 1; };
    calls.calls.clear();
    EXPECT_EQ(gameFrame(), 1);
    EXPECT_EQ(calls.Count("DisplayPresent"), 0u);
    EXPECT_EQ(calls.Count("dunRandomAmbientEvent"), 0u);
}

// Two queued keys reach the handler in one frame, in order; then each case holds keys off and
// counts the frames whose key is dropped.
TEST_F(GameFrame, KeysGoToTheHandlerUnlessHeldOff) {
    KeyQueuePut(0x1E61);
    KeyQueuePut(0x3B00);
    gameFrame();
    EXPECT_EQ(gHandled, (std::vector<uint16_t>{0x1E61, 0x3B00}));
    // Held off for so many frames and, after them, so many centiseconds:
    // the frames of a fast display count little.
    const struct {
        int32_t frames, centiseconds, step, dropped;
    } cases[] = {{5, 0, 10, 5}, {5, 50, 10, 5}, {5, 50, 20, 5}, {5, 50, 2, 25}, {0, 50, 1, 50}};
    // rawStep is saved here and restored after the cases, since they overwrite it.
    const int32_t step = gCoreState.frame.rawStep;
    for (const auto &c : cases) {
        gHandled.clear();
        gCoreState.frame.keyHoldOff = c.frames;
        gCoreState.frame.keyHoldOffTime = c.centiseconds;
        gCoreState.frame.rawStep = c.step;
        int dropped = 0;
        // Capped at 100 frames so a hold-off that never ends fails instead of looping.
        while (gHandled.empty() && dropped < 100) {
            KeyQueuePut(0x1000);
            gameFrame();
            if (gHandled.empty()) ++dropped;
            // A dropped key is still taken off the queue: held-off keys are discarded, not kept
            // for later.
            EXPECT_EQ(KeyQueueCount(), 0);
        }
        // The dropped count is the larger of the frames and the centiseconds over the step: at
        // step 2, 50 cs take 25 frames, more than 5, so 25; at step 20 they take 3, so the 5
        // frames decide.
        EXPECT_EQ(dropped, c.dropped) << c.frames << " " << c.centiseconds << " " << c.step;
        EXPECT_EQ(gHandled, (std::vector<uint16_t>{0x1000}));
    }
    gCoreState.frame.rawStep = step;
}

// The first frame returns 0 without leaving the mission; the second calls exitMission; neither
// updates the mission timers.
TEST_F(GameFrame, MissionOverNextFrameCostsOneFrame) {
    gScriptMissionState.missionOverNextFrame = 1;
    EXPECT_EQ(gameFrame(), 0);
    EXPECT_EQ(calls.Count("exitMission"), 0u);
    EXPECT_EQ(gameFrame(), 0);
    EXPECT_EQ(calls.Count("exitMission"), 1u);
    EXPECT_EQ(calls.Count("UpdateMissionTimers"), 0u);
}

TEST_F(GameFrame, LaunchRequestAndIntroMode) {
    gCoreState.frame.launchRequest = 1;
    gameFrame();
    // Guarded so an empty call list compares against an empty string instead of indexing past the
    // end.
    EXPECT_EQ(calls.calls.size() > 1 ? calls.Without({"GetKeyDownTable"})[0] : "", "frontLaunchMission");
    EXPECT_EQ(gCoreState.frame.launchRequest, 0);
    // In intro mode the frame returns 0 and makes no recorded call at all.
    gCoreState.options.optIntro = 0xFF;
    calls.calls.clear();
    EXPECT_EQ(gameFrame(), 0);
    EXPECT_TRUE(calls.calls.empty());
}

TEST_F(GameFrame, ScreenshotRunsBeginFrameTwice) {
    gCoreState.frame.screenshotRequest = 1;
    gameFrame();
    // A screenshot frame calls DisplayBeginFrame three times where a normal frame calls it once,
    // and the request is cleared.
    EXPECT_EQ(calls.Count("DisplayBeginFrame"), 3u);
    EXPECT_EQ(gCoreState.frame.screenshotRequest, 0);
    // skipPresent drops one frame's DisplayPresent and is cleared by that frame.
    gAppState.skipPresent = 1;
    calls.calls.clear();
    gameFrame();
    EXPECT_EQ(calls.Count("DisplayPresent"), 0u);
    EXPECT_EQ(gAppState.skipPresent, 0);
}

// autoLaunch 50 against 20 cs frames: two frames give 40 cs and no launch, the third reaches 60
// and sets launchRequest.
TEST_F(GameFrame, LoadTestLaunchesAndEndsOnTheCountDown) {
    gCoreState.options.optLoadTest = 0xFF;
    gPlatformState.inFrontEnd = 1;
    gScriptMissionState.autoLaunch = 50;
    auto frame = [] {
        gTicks += 20000;  // 20 cs
        UpdateFrameClock();
        gameFrame();
    };
    frame();
    frame();
    EXPECT_EQ(gCoreState.frame.launchRequest, 0);
    frame();
    EXPECT_EQ(gCoreState.frame.launchRequest, 1);
}

// The key-down table is copied into dunPrevKeyTable at the end of the frame; the key is released
// again so later tests do not see it held.
TEST_F(GameFrame, KeyTableCopiedAtTheEnd) {
    GetKeyDownTable()[0x2A] = 0xFF;
    gameFrame();
    EXPECT_EQ(gCoreState.frame.dunPrevKeyTable[0x2A], 0xFF);
    GetKeyDownTable()[0x2A] = 0;
}

// Each start-up test also gets its own temporary directory for as long as it runs.
struct GameStart : GameFrame {
    ruvotest::TempDir dir;
};

TEST_F(GameStart, InitOrderToTheFrontEnd) {
    gCoreState.options.optFrontEndStart = 0xFF;
    Surface *screen = gPlatformState.TheDisplayMode.screen;
    // The screen points at ScreenSurface during gameInit and is put back at the end of the test.
    gPlatformState.TheDisplayMode.screen = &gPlatformState.ScreenSurface;
    calls.results["TokeniseScript"] = 1;
    EXPECT_EQ(gameInit(), 1);
    Calls expected = {"JoystickInit", "resmanInit", "SoundInit", "dunMsgInit", "dunResetPools", "InitSineTable",
                      "GetKeyDownTable", "InitializeScriptSystem", "FindCdDrives", "frontLoadInitTable",
                      "ReadInstallPaths",
                      // settings, init and key-binding scripts
                      "TokeniseScript", "ScriptProcessor", "pcxLoadPalette", "TokeniseScript", "ScriptProcessor",
                      "TokeniseScript", "ScriptProcessor"};
    // After the three scripts gameInit reads 12 script symbol values, then the display and
    // front-end set-up follows.
    for (int i = 0; i < 12; ++i) expected.push_back("GetScriptSymbolValue");
    for (const char *c : {"ClearSurface",
                          "DisplayPresent",
                          "DisplayBeginFrame",
                          "DrawLoadPicture",
                          "DisplayLoadPalette",
                          "DisplayPresent",
                          "BuildRowOffsetTable",
                          "dunai_InitStateRegistry",
                          "dunResetObjectLists",
                          "guiResetWindows",
                          "guiInit",
                          "dunBuildShipSystems",
                          "dunInitContacts",
                          "SoundLoadAll",
                          "guiEngSelectReactor",
                          "dunReadStateFile",
                          "dunReadCaptainSlot",
                          "TokeniseScript",
                          "ScriptProcessor",
                          "MarkScriptBaseline",
                          "ResetScriptForMission",
                          "resmanMark",
                          "resmanRelease",
                          "dunSaveComponentTable",
                          "frontSetPalette",
                          "dunReadCaptainSlot",
                          "ClearSurface",
                          "DisplayPresent",
                          "guiResetTextFeed"})
        expected.push_back(c);
    EXPECT_EQ(calls.calls, expected);
    EXPECT_EQ(gPlatformState.inFrontEnd, 1);
    gPlatformState.TheDisplayMode.screen = screen;
}

int gTokenised, gMissing;
// Fails only the gMissing-th tokenise call: gMissing 2 fails the init script, 3 the key-binding
// script.
long TokeniseCounted() { return ++gTokenised == gMissing ? 0 : 1; }

TEST_F(GameStart, MissingInitOrKeyBindingScriptFails) {
    // Tokenised in order: settings (may be missing), init, key bindings.
    for (int missing : {1, 2, 3}) {
        // State is reset for each pass, so earlier passes leave nothing behind.
        ResetGameState();
        gCoreState.options.optFrontEndStart = 0xFF;
        gTokenised = 0;
        gMissing = missing;
        calls.dynamic["TokeniseScript"] = TokeniseCounted;
        // Only a missing settings script (call 1) still lets gameInit succeed.
        EXPECT_EQ(gameInit(), missing == 1 ? 1 : 0) << missing;
    }
}

TEST_F(GameStart, CommandLineMissionNumber) {
    const struct {
        const char *name;
        int number;
        const char *row0;  // the name row 0 of the mission table gets
    } cases[] = {{"vek\\resource\\scripts\\missions\\mission15.scr", 15, ""}, {"x.scr", 0, "x"}, {"ab", 0, "ab"}};
    for (const auto &c : cases) {
        ResetGameState();
        std::snprintf(gAppState.missionScriptName, sizeof gAppState.missionScriptName, "%s", c.name);
        gCoreState.options.optFrontEndStart = 0;
        gWorldSharedState.currentMission = -1;
        gScriptCareer.missionTable[0].name[0] = 0;
        calls.results["TokeniseScript"] = 1;
        calls.results["slabOpen"] = 1;
        calls.calls.clear();
        EXPECT_EQ(gameInit(), 1);
        EXPECT_EQ(gWorldSharedState.currentMission, c.number) << c.name;
        EXPECT_EQ(gScriptMissionState.missionFromCommandLine, 1);
        EXPECT_EQ(calls.Count("startMission"), 1u);
        EXPECT_STREQ(gScriptCareer.missionTable[0].name, c.row0) << c.name;
    }
}

// A command-line mission that is not found falls back to the front end and starts no mission, and
// gameInit still returns 1.
TEST_F(GameStart, CommandLineMissionNotFoundStartsTheFrontEnd) {
    std::snprintf(gAppState.missionScriptName, sizeof gAppState.missionScriptName, "%s", "nothere.scr");
    calls.results["TokeniseScript"] = 1;
    EXPECT_EQ(gameInit(), 1);
    EXPECT_TRUE(gCoreState.options.optFrontEndStart);
    EXPECT_EQ(gPlatformState.inFrontEnd, 1);
    EXPECT_EQ(calls.Count("startMission"), 0u);
}

// Outside loading every tokenise succeeds; while loading, the second call, the mission's own
// script, fails.
long TokeniseFailsForTheMission() {
    // While loading, "stock.scr" comes first, then the mission's own.
    if (!gCoreState.loading) return 1;
    return ++gTokenised == 2 ? 0 : 1;
}

TEST_F(GameStart, UnreadableCommandLineMissionIsAFailure) {
    std::snprintf(gAppState.missionScriptName, sizeof gAppState.missionScriptName, "%s", "broken.scr");
    gTokenised = 0;
    calls.results["slabOpen"] = 1;
    calls.dynamic["TokeniseScript"] = TokeniseFailsForTheMission;
    // dunReportFailure runs for real, so its message reaches debug.txt.
    calls.run.insert("dunReportFailure");
    // The fatal path surfaces here as ruvotest::FatalError, so reaching the FAIL line means
    // gameInit returned.
    try {
        gameInit();
        FAIL() << "went on without its mission";
    } catch (const ruvotest::FatalError &e) {
        EXPECT_EQ(e.exitCode, 1);
    }
    // Reads at most 511 bytes into a zeroed buffer and looks for the message the failure wrote.
    FILE *f = std::fopen("debug.txt", "rb");
    ASSERT_TRUE(f);
    char buf[512] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_NE(std::string(buf, n).find("Can't find your command-line script"), std::string::npos);
}

}  // namespace
