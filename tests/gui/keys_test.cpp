// The cockpit key handler: the modifier, the gates and modal states before
// the binding, the Escape cascade, the wing menu, the throttle's zero rule,
// debug commands, the contact filter and the joystick hat.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ai/ai_state.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "ai/weapons/weapons.h"
#include "common/fatal_hook.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/cockpit/nav.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/docviewer.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "hud/overlay/missionlog.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/cameras.h"
#include "present/effects/effects_state.h"
#include "present/present_state.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/world_state.h"

namespace {

class CockpitKeys : public testing::Test {
protected:
    SceneItem *ship = nullptr;
    void SetUp() override {
        gCoreState.frame.dunFrameCounter = 100;
        dunMsgInit();
        dunResetWorld();
        ResetBindings();
        guiResetKeyHandler();
        guiNavReset();
        std::memset(gPlatformState.KeyDownTable, 0, sizeof gPlatformState.KeyDownTable);
        std::memset(gCoreState.frame.dunPrevKeyTable, 0, sizeof gCoreState.frame.dunPrevKeyTable);
        gWorldSharedState.StationId = Station::Nav;
        gScriptMissionState.missionEndState = 0;
        gScriptMissionState.missionEnding = gScriptMissionState.failedAfterSuccess = 0;
        gGuiCockpitState.guiPlayerLostView = gGuiCockpitState.guiStationLock = 0;
        gScriptInterpState.briefingOpen = 0;
        gGuiWidgetsState.docViewerOpen = gGuiWidgetsState.objectivesOpen = gGuiWidgetsState.localSpaceOpen = 0;
        gHud.starMapOpen = gHud.solarMapOpen = gHud.mapOverlayOpen = 0;
        gGuiWidgetsState.guiSaveListOpen = 0;
        gCoreState.frame.developerKeys = 0;
        gCoreState.frame.screenshotRequest = 0;
        gCoreState.frame.dunTimeScale = 1.0f;
        gAiState.dunContactFilter = 0;
        ship = Ship();
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = ship;
    }
    void TearDown() override {
        std::memset(gPlatformState.KeyDownTable, 0, sizeof gPlatformState.KeyDownTable);
        ResetBindings();
        // The end of a mission and a lost ship hold every key after them.
        gScriptMissionState.missionEndState = 0;
        gScriptMissionState.missionEnding = gScriptMissionState.failedAfterSuccess = 0;
        gGuiCockpitState.guiPlayerLostView = gGuiCockpitState.guiStationLock = 0;
        gWorldSharedState.StationId = Station::None;
        gCoreState.frame.developerKeys = 0;
        gCoreState.frame.screenshotRequest = 0;
        gCoreState.frame.dunTimeScale = 1.0f;
        dunResetWorld();
    }
    static SceneItem *Ship() {
        SceneItem *o = dunCreateSceneItem();
        dunLinkSceneItem(o, 0);
        dunAttachSim(o, nullptr);
        ShipInfo *info = o->sim->shipInfo = dunAllocShipInfo();
        dunInitFlightParams(&info->current, 7000.0f, 500.0f, 50, 1000000000u, 90.0f, 90.0f, 90.0f, 700.0f);
        o->sim->flight = &info->current;
        return o;
    }
    static void Press(uint8_t scan) { guiCockpitKeyHandler(uint16_t(scan << 8)); }
    // Keys bound to the orbit-view command count the commands that ran.
    static void BindOrbit(uint8_t scan, int modifier = 0) {
        gGuiCockpitState.KeyBindingTable[modifier][scan] = R_CYCLE_ORBMODE;
    }
};

TEST_F(CockpitKeys, TheModifierPicksTheRow) {
    const uint8_t key = 0x20;
    gGuiCockpitState.KeyBindingTable[0][key] = R_CYCLE_ORBMODE;
    gGuiCockpitState.KeyBindingTable[1][key] = R_SAVE_SCREEN;
    gGuiCockpitState.KeyBindingTable[2][key] = R_CANCEL_ACCEL_TIME;
    const struct {
        bool shift, ctrl;
        int orbit;
        uint8_t screenshot;
    } cases[] = {{false, false, 1, 0}, {true, false, 0, 1}, {false, true, 0, 0}, {true, true, 0, 0}};
    for (const auto &c : cases) {
        guiResetKeyHandler();
        gCoreState.frame.screenshotRequest = 0;
        gCoreState.frame.dunTimeScale = 4.0f;
        gPlatformState.KeyDownTable[Scan::LeftShift] = c.shift ? 0x80 : 0;
        gPlatformState.KeyDownTable[Scan::LeftCtrl] = c.ctrl ? 0x80 : 0;
        Press(key);
        EXPECT_EQ(gGuiCockpitState.orbitViewMode, c.orbit) << c.shift << c.ctrl;
        EXPECT_EQ(gCoreState.frame.screenshotRequest, c.screenshot) << c.shift << c.ctrl;
        EXPECT_EQ(gCoreState.frame.dunTimeScale == 1.0f, c.ctrl) << c.shift << c.ctrl;
    }
    // Left Shift and left Ctrl alone never run a command, bound or not.
    gPlatformState.KeyDownTable[Scan::LeftShift] = gPlatformState.KeyDownTable[Scan::LeftCtrl] = 0;
    guiResetKeyHandler();
    BindOrbit(Scan::LeftShift);
    BindOrbit(Scan::LeftCtrl);
    Press(Scan::LeftShift);
    Press(Scan::LeftCtrl);
    EXPECT_EQ(gGuiCockpitState.orbitViewMode, 0);
}

TEST_F(CockpitKeys, TheGateWithoutAStationOrDuringABriefing) {
    for (uint8_t scan : {Scan::F1, Scan::Esc, Scan::Q, Scan::P, uint8_t(0x20)}) BindOrbit(scan), BindOrbit(scan, 1);
    const struct {
        int station;
        uint8_t briefing;
        uint8_t scan;
        bool shift;
        bool passes;
    } cases[] = {
        {2, 0, 0x20, false, true},     {0, 0, 0x20, false, false},   {2, 1, 0x20, false, false},
        {0, 0, Scan::F1, false, true}, {0, 0, Scan::P, false, true}, {0, 1, Scan::Esc, false, true},
        {0, 0, Scan::F1, true, false}, {0, 0, Scan::Q, true, true},  {2, 0, 0x20, true, true},
    };
    for (const auto &c : cases) {
        guiResetKeyHandler();
        gWorldSharedState.StationId = c.station;
        gScriptInterpState.briefingOpen = c.briefing;
        gPlatformState.KeyDownTable[Scan::LeftShift] = c.shift ? 0x80 : 0;
        Press(c.scan);
        EXPECT_EQ(gGuiCockpitState.orbitViewMode, c.passes ? 1 : 0)
            << "station " << c.station << " briefing " << int(c.briefing) << " scan " << int(c.scan);
    }
}

TEST_F(CockpitKeys, AfterTheEndOnlyQuitEscapeAndTheScreenshot) {
    BindOrbit(0x20);
    gGuiCockpitState.KeyBindingTable[0][0x21] = R_SAVE_SCREEN;
    gGuiCockpitState.KeyBindingTable[0][0x22] = R_ACCEL_TIME;
    gCoreState.frame.developerKeys = 1;
    for (int state : {1, 2}) {
        gScriptMissionState.missionEndState = uint8_t(state);
        Press(0x20);
        Press(0x22);
        EXPECT_EQ(gGuiCockpitState.orbitViewMode, 0);
        EXPECT_EQ(gCoreState.frame.dunTimeScale, 1.0f);
        Press(0x21);
        EXPECT_EQ(gCoreState.frame.screenshotRequest, 1);
        gCoreState.frame.screenshotRequest = 0;
    }
    gScriptMissionState.missionEndState = 0;
    gGuiCockpitState.guiPlayerLostView = 1;
    Press(0x20);
    EXPECT_EQ(gGuiCockpitState.orbitViewMode, 0);
}

// In director mode, which a docking by contact also starts, a mission that
// is ending waits for any key, and the key ends it. The lost ship, the
// locks and a docking's director mode go with the mission.
TEST_F(CockpitKeys, DirectorModeEndsOnAnyKeyAndTheMissionsLocksGoWithIt) {
    BindOrbit(0x20);
    guiSetDockedFlags();
    Press(0x20);  // not ending: an ordinary key
    EXPECT_EQ(gGuiCockpitState.orbitViewMode, 1);
    gScriptMissionState.missionEnding = 1;
    gWorldSharedState.missionOver = 0;
    Press(0x21);  // unbound, still it ends the mission
    EXPECT_EQ(gScriptMissionState.missionEndState, 2);
    EXPECT_EQ(gWorldSharedState.missionOver, 1);
    EXPECT_EQ(gGuiCockpitState.orbitViewMode, 1);
    gWorldSharedState.missionOver = 0;
    gScriptMissionState.missionEnding = 0;
    gScriptMissionState.missionEndState = 0;
    gGuiCockpitState.guiPlayerLostView = 1;
    guiResetKeyHandler();
    guiNavReset();
    EXPECT_EQ(gGuiCockpitState.guiPlayerLostView, 0);
    EXPECT_EQ(gGuiCockpitState.guiStationLock, 0);
    EXPECT_EQ(gGuiCockpitState.guiNavUndockLock, 0);
    EXPECT_FALSE(guiDirectorMode());
}

// The unnamed view command steps the world's two-state view mode, which
// the cockpit keeps.
TEST_F(CockpitKeys, TheViewCommandTogglesTheViewMode) {
    guiInstallWorldHooks();
    gGuiCockpitState.KeyBindingTable[0][0x23] = R_CYCLE_VIEW;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        Press(0x23);
        seen.push_back(gPresentEffectsState.guiViewModeToggle);
    }
    WorldSetGuiHooks(nullptr);
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
}

// Each full-screen view key enters the full-screen view with its camera;
// while the view is zoomed, or the stations are locked, none acts.
TEST_F(CockpitKeys, TheFullScreenViewKeysEnterTheViewWithTheirCameras) {
    SceneItem *camera = Ship();
    gWorldObjectsState.dunPlayerCamera = camera;
    const struct {
        uint16_t command;
        ControlRoutine routine;
    } views[] = {{R_FULLSCREEN_NORMAL, CameraPlayer},   {R_FULLSCREEN_EXTERNAL, CameraTrack},
                 {R_FULLSCREEN_CHASE, CameraChase},     {R_FULLSCREEN_MISSILE, CameraExternalSmooth},
                 {R_FULLSCREEN_CONTACT, CameraContact}, {R_FULLSCREEN_DOCKING, CameraTargetFromShip}};
    const uint8_t key = 0x3F;
    for (const auto &v : views) {
        gGuiCockpitState.KeyBindingTable[0][key] = v.command;
        for (int blocked = 0; blocked < 3; ++blocked) {
            gPresentState.guiFullScreen = 0;
            camera->control = CameraDriftTrack;
            gGuiCockpitState.zoomValue = blocked == 1 ? 1.0f : 0.0f;
            gGuiCockpitState.guiStationLock = blocked == 2;
            Press(key);
            EXPECT_EQ(gPresentState.guiFullScreen, blocked ? 0 : 1) << v.command << " " << blocked;
            EXPECT_EQ(camera->control, blocked ? CameraDriftTrack : v.routine) << v.command << " " << blocked;
        }
    }
    gGuiCockpitState.zoomValue = 0.0f;
    gPresentState.guiFullScreen = 0;
    gWorldObjectsState.dunPlayerCamera = nullptr;
}

TEST_F(CockpitKeys, EscapeRepeatedOnTheNextFrameDoesNothing) {
    gGuiCockpitState.KeyBindingTable[0][Scan::Esc] = R_ESCAPE;
    ship->sim->flags |= SimFlag::Autopilot;
    Press(Scan::Esc);  // disengages the autopilot
    EXPECT_FALSE(ship->sim->flags & SimFlag::Autopilot);
    EXPECT_EQ(gGuiSharedState.lastEscapeFrame, 100u);
    ship->sim->flags |= SimFlag::Autopilot;
    gCoreState.frame.dunFrameCounter = 101;
    Press(Scan::Esc);  // the next frame: nothing
    EXPECT_TRUE(ship->sim->flags & SimFlag::Autopilot);
    gCoreState.frame.dunFrameCounter = 103;
    Press(Scan::Esc);
    EXPECT_FALSE(ship->sim->flags & SimFlag::Autopilot);
}

TEST_F(CockpitKeys, TheEscapeCascadeTakesTheFirstThatApplies) {
    gGuiCockpitState.KeyBindingTable[0][Scan::Esc] = R_ESCAPE;
    // A briefing comes before the autopilot, the autopilot before the
    // objectives panel.
    gScriptInterpState.briefingOpen = 1;
    ship->sim->flags |= SimFlag::Autopilot;
    gGuiWidgetsState.objectivesOpen = 1;
    // A briefing holds the gate: only the gate keys pass, Esc among them.
    Press(Scan::Esc);
    EXPECT_EQ(gScriptInterpState.briefingOpen, 0);
    EXPECT_TRUE(ship->sim->flags & SimFlag::Autopilot);
    gCoreState.frame.dunFrameCounter += 2;
    Press(Scan::Esc);
    EXPECT_FALSE(ship->sim->flags & SimFlag::Autopilot);
    EXPECT_EQ(gGuiWidgetsState.objectivesOpen, 1);
    gCoreState.frame.dunFrameCounter += 2;
    Press(Scan::Esc);
    EXPECT_EQ(gGuiWidgetsState.objectivesOpen, 0);
    // Without a station Escape goes to the navigation station.
    gCoreState.frame.dunFrameCounter += 2;
    gWorldSharedState.StationId = Station::None;
    Press(Scan::Esc);
    EXPECT_EQ(gWorldSharedState.StationId, Station::Nav);
}

// Escape at a mission's end panel (end state 1) takes the mission back to
// its flight, its time bonus taken off again, only when neither the
// mission-ending flag (the end key ended it) nor a failure is set; a lost
// ship keeps every Escape, and a mission leaving (end state 2) stays.
TEST_F(CockpitKeys, EscapeAtTheEndPanelTakesOnlyAWonMissionBackToItsFlight) {
    gGuiCockpitState.KeyBindingTable[0][Scan::Esc] = R_ESCAPE;
    constexpr int32_t kScore = 1000;
    const struct {
        const char *name;
        void (*end)();
        bool back;
    } cases[] = {
        {"won: the script's SUCCESS ended it", [] { gWorldSharedState.dunMissionSuccess = 0xFF; }, true},
        {"won, then ended by the end key",
         [] {
             gWorldSharedState.dunMissionSuccess = 0xFF;
             gScriptMissionState.missionEndState = 0;
             guiEndMission();
         },
         false},
        {"abandoned by the end key",
         [] {
             gScriptMissionState.missionEndState = 0;
             guiEndMission();
         },
         false},
        {"lost: FAILURE", [] { gScriptMissionState.missionEnded = 0xFF; }, false},
        {"lost: a vital object gone", [] { RequestMissionEnd(); }, false},
        {"lost: FAILURE after SUCCESS",
         [] {
             gWorldSharedState.dunMissionSuccess = 0xFF;
             gScriptMissionState.failedAfterSuccess = 0xFF;
         },
         false},
        {"lost: the ship destroyed", [] { gGuiCockpitState.guiPlayerLostView = 1; }, false},
        {"won and leaving",
         [] {
             gWorldSharedState.dunMissionSuccess = 0xFF;
             gScriptMissionState.missionEndState = 2;
         },
         false},
    };
    for (const auto &c : cases) {
        guiResetKeyHandler();
        gWorldSharedState.dunMissionSuccess = 0;
        gScriptMissionState.missionEnded = gScriptMissionState.failedAfterSuccess = 0;
        gScriptMissionState.missionEnding = 0;
        gScriptMissionState.missionEndState = 1;
        gScriptMissionState.targetTime = 36000;
        gScriptMissionState.timeScore = 5;
        gWorldSharedState.missionClock = 30000;
        gWorldSharedState.dunMissionEndCountdown = 0;
        c.end();
        gWorldSharedState.dunMissionEndCountdown = 0;
        const int32_t bonus = MissionEarnedTimeBonus();
        gScriptMissionState.missionScore = kScore + bonus;
        const uint8_t endState = gScriptMissionState.missionEndState;
        gCoreState.frame.dunFrozen = 1;
        gGuiCockpitState.guiStationLock = 1;
        Press(Scan::Esc);
        if (c.back) {
            EXPECT_EQ(bonus, 300) << c.name;
            EXPECT_EQ(gScriptMissionState.missionEndState, 0) << c.name;
            EXPECT_EQ(gScriptMissionState.missionScore, kScore) << c.name;
            EXPECT_EQ(gCoreState.frame.dunFrozen, 0) << c.name;
            EXPECT_EQ(gGuiCockpitState.guiStationLock, 0) << c.name;
        } else {
            EXPECT_NE(endState, 0) << c.name;
            EXPECT_EQ(gScriptMissionState.missionEndState, endState) << c.name;
            EXPECT_EQ(gScriptMissionState.missionScore, kScore + bonus) << c.name;
            EXPECT_EQ(gCoreState.frame.dunFrozen, 1) << c.name;
        }
    }
    gWorldSharedState.dunMissionSuccess = 0;
    gScriptMissionState.missionEnded = 0;
    gScriptMissionState.targetTime = gScriptMissionState.timeScore = gWorldSharedState.missionClock = 0;
    gCoreState.frame.dunFrozen = 0;
}

TEST_F(CockpitKeys, EscapeClosesTheDocumentViewerAndRunsItsCascade) {
    gGuiCockpitState.KeyBindingTable[0][Scan::Esc] = R_ESCAPE;
    gGuiWidgetsState.docViewerOpen = 1;
    ship->sim->flags |= SimFlag::Autopilot;
    Press(Scan::Esc);
    EXPECT_EQ(gGuiWidgetsState.docViewerOpen, 0);
    EXPECT_FALSE(ship->sim->flags & SimFlag::Autopilot);
    // Another key is kept by the open viewer.
    gGuiWidgetsState.docViewerOpen = 1;
    BindOrbit(0x20);
    Press(0x20);
    EXPECT_EQ(gGuiCockpitState.orbitViewMode, 0);
    EXPECT_EQ(gGuiWidgetsState.docViewerOpen, 1);
    // Up and Down move the page by 4 while it allows.
    BindOrbit(Scan::Up);
    const struct {
        uint8_t scan, up, down;
        int16_t from, to;
    } scrolls[] = {
        {Scan::Up, 1, 0, 20, 16}, {Scan::Up, 0, 1, 20, 20}, {Scan::Down, 0, 1, 20, 24}, {Scan::Down, 1, 0, 20, 20}};
    for (const auto &c : scrolls) {
        gGuiWidgetsState.docViewer.scroll = c.from;
        gGuiWidgetsState.docViewer.upArrow = c.up;
        gGuiWidgetsState.docViewer.downArrow = c.down;
        Press(c.scan);
        EXPECT_EQ(gGuiWidgetsState.docViewer.scroll, c.to) << int(c.scan) << " " << int(c.up) << int(c.down);
    }
    EXPECT_EQ(gGuiCockpitState.orbitViewMode, 0);
    docResetViewer();
}

TEST_F(CockpitKeys, TheStarMapTakesKeysFirst) {
    gHud.starMapOpen = 1;
    BindOrbit(0x20);
    BindOrbit(Scan::F1);
    BindOrbit(Scan::F1, 1);
    Press(0x20);
    EXPECT_EQ(gGuiCockpitState.orbitViewMode, 0);
    Press(Scan::F1);
    EXPECT_EQ(gGuiCockpitState.orbitViewMode, 1);
    // With left Shift the map's own handler is passed over, but other keys
    // are still dropped.
    gPlatformState.KeyDownTable[Scan::LeftShift] = 0x80;
    BindOrbit(0x20, 1);
    Press(0x20);
    EXPECT_EQ(gGuiCockpitState.orbitViewMode, 1);
    gHud.starMapOpen = 0;
}

TEST_F(CockpitKeys, TheWingMenuTurnsAutopilotKeysIntoWingCommands) {
    gGuiCockpitState.KeyBindingTable[0][0x20] = R_WINGMAN_SINGLE;
    gGuiCockpitState.KeyBindingTable[0][0x21] = R_WINGMAN_ATTACK;
    gGuiCockpitState.KeyBindingTable[0][0x22] = R_AUTO_STOP;
    gGuiCockpitState.KeyBindingTable[0][0x23] = R_CYCLE_ORBMODE;
    Press(0x20);
    EXPECT_EQ(gGuiCockpitState.wingSingleSelect, 1);
    Press(0x21);  // selects wingman 2 and opens the menu
    EXPECT_EQ(gGuiCockpitState.selectedWingman, 2);
    EXPECT_EQ(gGuiCockpitState.wingMenuOpen, 1);
    EXPECT_EQ(gGuiCockpitState.wingSingleSelect, 0);
    // The next autopilot key only closes the menu: no program starts.
    Press(0x22);
    EXPECT_EQ(gGuiCockpitState.wingMenuOpen, 0);
    EXPECT_FALSE(ship->sim->flags & SimFlag::Autopilot);
    // Any other command closes it as well, after acting.
    gGuiCockpitState.KeyBindingTable[0][0x24] = R_WINGMAN_MENU;
    Press(0x24);
    EXPECT_EQ(gGuiCockpitState.wingMenuOpen, 1);
    Press(0x23);
    EXPECT_EQ(gGuiCockpitState.orbitViewMode, 1);
    EXPECT_EQ(gGuiCockpitState.wingMenuOpen, 0);
    // With the menu closed the key starts the program.
    Press(0x22);
    EXPECT_TRUE(ship->sim->flags & SimFlag::Autopilot);
    EXPECT_EQ(gGuiCockpitState.selectedProgramText, 56);
}

// The navigation station's status line says what the autopilot runs, the
// same whether the program was started by its key or by its button, and
// whatever ran before it.
TEST_F(CockpitKeys, TheStatusLineShowsTheProgramStartedByKeyOrButton) {
    const char *const saved[6] = {gScriptMissionState.textSlots[56], gScriptMissionState.textSlots[57],
                                  gScriptMissionState.textSlots[58], gScriptMissionState.textSlots[59],
                                  gScriptMissionState.textSlots[60], gScriptMissionState.textSlots[61]};
    const char *const texts[6] = {"STOPPING", "APPROACHING", "FORMATING", "DOCKING", "DISENGAGED", "MATCHING"};
    for (int i = 0; i < 6; ++i) gScriptMissionState.textSlots[56 + i] = texts[i];
    SceneItem *other = Ship();
    ship->sim->flightMode = 1;
    const struct {
        uint16_t key;
        int program;
        const char *shown;
    } starts[] = {{R_AUTO_STOP, 0, "STOPPING"},
                  {R_AUTO_APPROACH, 1, "APPROACHING"},
                  {R_AUTO_FORMATE, 2, "FORMATING"},
                  {R_AUTO_DOCK, 3, "DOCKING"},
                  {R_AUTO_MATCHV, 8, "MATCHING"}};
    // Each program started after another one ran (the line showed that one).
    for (const bool byKey : {true, false})
        for (const auto &start : starts) {
            for (const int before : {0, 1}) {
                ship->sim->flags &= ~SimFlag::Autopilot;
                ship->sim->autopilotTarget = other;
                guiNavRecordProgramHelp(before == 0 ? 8 : 0);
                if (byKey) {
                    gGuiCockpitState.KeyBindingTable[0][0x22] = start.key;
                    Press(0x22);
                } else {
                    GuiWindow button{};
                    button.helpIndex = -1;
                    button.value = float(start.program);
                    guiNavProgramButton(&button);
                }
                ASSERT_TRUE(ship->sim->flags & SimFlag::Autopilot) << start.program;
                EXPECT_STREQ(guiNavStatusText(), start.shown)
                    << (byKey ? "key " : "button ") << start.program << " after " << before;
            }
        }
    // Letting go shows the disengage text for a while.
    guiNavStopProgram(nullptr);
    EXPECT_STREQ(guiNavStatusText(), "DISENGAGED");
    for (int i = 0; i < 6; ++i) gScriptMissionState.textSlots[56 + i] = saved[i];
}

TEST_F(CockpitKeys, ThrottleFromZeroOnlyOnAFreshPress) {
    gGuiCockpitState.KeyBindingTable[0][0x0D] = R_THR_INC;
    ship->sim->flightMode = 1;
    gCoreState.frame.dunPrevKeyTable[0x0D] = 0x80;  // held since the last frame
    Press(0x0D);
    EXPECT_EQ(ship->sim->setSpeed, 0.0f);
    gCoreState.frame.dunPrevKeyTable[0x0D] = 0;
    Press(0x0D);
    EXPECT_EQ(ship->sim->setSpeed, 5000.0f);
    gCoreState.frame.dunPrevKeyTable[0x0D] = 0x80;  // moving already: repeats step on
    Press(0x0D);
    EXPECT_EQ(ship->sim->setSpeed, 10000.0f);
}

// The HUD marks key shows the cockpit set's hidden marks one kind at a
// time: the weapon mounts, their arcs, the sub-system boxes, then none.
TEST_F(CockpitKeys, TheHudMarksKeyShowsEachKindInTurn) {
    HUD marks[3] = {};
    for (int k = 0; k < 3; ++k) {
        marks[k].flags = HudFlag::Hidden;
        gHud.hudModeElements[k] = &marks[k];
    }
    gGuiCockpitState.KeyBindingTable[1][0x20] = R_HUD_DECLUTTER;
    gPlatformState.KeyDownTable[Scan::LeftShift] = 0xFF;
    std::vector<std::string> shown;
    for (int press = 0; press < 4; ++press) {
        Press(0x20);
        std::string s;
        for (const HUD &h : marks) s += h.flags & HudFlag::Hidden ? '-' : 'x';
        shown.push_back(s);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"x--", "-x-", "--x", "---"}));
    for (HUD *&h : gHud.hudModeElements) h = nullptr;
}

TEST_F(CockpitKeys, DebugCommandsNeedTheirEnable) {
    gGuiCockpitState.KeyBindingTable[0][0x20] = R_ACCEL_TIME;
    gGuiCockpitState.KeyBindingTable[0][0x21] = R_PLAYER_INDESTRUCT;
    Press(0x20);
    Press(0x21);
    EXPECT_EQ(gCoreState.frame.dunTimeScale, 1.0f);
    EXPECT_FALSE(ship->sim->flags & SimFlag::Protected);
    gCoreState.frame.developerKeys = 1;
    std::vector<float> scales;
    for (int i = 0; i < 5; ++i) {
        Press(0x20);
        scales.push_back(gCoreState.frame.dunTimeScale);
    }
    EXPECT_EQ(scales, (std::vector<float>{2, 4, 8, 16, 1}));
    Press(0x21);
    EXPECT_TRUE(ship->sim->flags & SimFlag::Protected);
}

TEST_F(CockpitKeys, TheCheckpointListTakesOnlyEnterAndEscape) {
    gGuiWidgetsState.guiSaveListOpen = 1;
    gGuiCockpitState.guiStationLock = 1;
    BindOrbit(0x20);
    Press(0x20);
    EXPECT_EQ(gGuiCockpitState.orbitViewMode, 0);
    EXPECT_EQ(gGuiWidgetsState.guiSaveListOpen, 1);
    Press(Scan::Enter);
    EXPECT_EQ(gGuiWidgetsState.guiSaveListOpen, 0);
    EXPECT_EQ(gGuiCockpitState.guiStationLock, 0);
    EXPECT_EQ(gGuiWidgetsState.guiChosenCheckpoint, -1);
}

TEST_F(CockpitKeys, TheContactFilterCycle) {
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        guiCycleContactFilter();
        seen.push_back(gAiState.dunContactFilter);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 7, 0, 1}));
    gGuiWidgetsState.objectivesOpen = 1;
    guiCycleContactFilter();
    EXPECT_EQ(gAiState.dunContactFilter, 1);
}

TEST_F(CockpitKeys, TheHatActsOnceThenRepeatsAfterAHold) {
    // Left cycles the filter: first frame, then only once held 31 cs.
    gCoreState.frame.dunFrameStep = 10;
    gWorldFlightState.dunHatBits = 8;
    std::vector<int> filters;
    for (int frame = 0; frame < 6; ++frame) {
        guiHatAction();
        filters.push_back(gAiState.dunContactFilter);
    }
    // Hold times 0, 10, 20, 30, 40, 50.
    EXPECT_EQ(filters, (std::vector<int>{1, 1, 1, 1, 2, 7}));
    // Diagonals and the centre do nothing.
    for (uint8_t code : {3, 9, 0}) {
        gWorldFlightState.dunHatBits = code;
        guiHatAction();
        EXPECT_EQ(gAiState.dunContactFilter, 7);
    }
    gWorldFlightState.dunHatBits = 0;
}

}  // namespace

// The fire key: the controlled ship's current weapon fires through the
// player's fire routine; nothing without a weapon, nor while a briefing
// holds the keys.
namespace {

int Rounds() {
    int n = 0;
    SceneItem *head = dunSceneListHead();
    for (SceneItem *o = head->next; o && o != head; o = o->next)
        n += (o->flags & SceneFlag::InUse) && o->avatar && (o->avatar->flags & AvatarFlag::LaunchedRound);
    return n;
}

TEST_F(CockpitKeys, TheFireKeyFiresTheCurrentWeapon) {
    dunai_InstallWorldHooks();
    gGuiCockpitState.KeyBindingTable[0][0x39] = R_FIRE;
    // No weapon: nothing happens.
    Press(0x39);
    EXPECT_EQ(Rounds(), 0);
    ship->avatar->flags = AvatarFlag::Ship | 0x80;
    ship->sim->currentWeapon = dunCreatePBC(ship, 0, 0, 0, "PBC", 1);
    Press(0x39);
    EXPECT_EQ(Rounds(), 1);
    // Still reloading: no second round, and no refusal shown.
    Press(0x39);
    EXPECT_EQ(Rounds(), 1);
    // A briefing takes the key.
    ship->sim->currentWeapon->reloadTimer = 0;
    gScriptInterpState.briefingOpen = 1;
    Press(0x39);
    EXPECT_EQ(Rounds(), 1);
    gScriptInterpState.briefingOpen = 0;
    Press(0x39);
    EXPECT_EQ(Rounds(), 2);
    WorldSetAiHooks(nullptr);
}

// The rows with a name and no action (the drive's two steps, the help) and
// the camera key outside the full-screen view are taken and ignored: the
// message line, the view, its camera and the cockpit's state stay as they
// were. The last-message key with nothing before says so.
TEST_F(CockpitKeys, RowsWithoutAnActionAreTakenAndIgnored) {
    const char *const saved = gScriptMissionState.textSlots[261];
    gScriptMissionState.textSlots[261] = "No earlier message";
    SceneItem camera{};
    gWorldObjectsState.dunPlayerCamera = &camera;
    camera.control = CameraPlayer;
    gPresentState.guiFullScreen = 0;
    const struct {
        uint8_t scan;
        uint16_t command;
    } rows[] = {{0x1A, R_LDS_INC}, {0x1B, R_LDS_DEC}, {0x23, R_HELP}, {0x2E, R_CYCLE_CAMERA}};
    for (const auto &r : rows) {
        gGuiCockpitState.KeyBindingTable[0][r.scan] = r.command;
        std::strcpy(gGuiSharedState.messageText, "before");
        std::vector<uint8_t> before(sizeof gGuiCockpitState);
        std::memcpy(before.data(), &gGuiCockpitState, before.size());
        Press(r.scan);
        EXPECT_STREQ(gGuiSharedState.messageText, "before") << r.command;
        EXPECT_EQ(gPresentState.guiFullScreen, 0) << r.command;
        EXPECT_EQ(camera.control, CameraPlayer) << r.command;
        EXPECT_EQ(std::memcmp(before.data(), &gGuiCockpitState, before.size()), 0) << r.command;
    }
    // M with nothing in the log and no line being spoken (an earlier test's
    // mission may have left either).
    gGuiCockpitState.KeyBindingTable[0][0x32] = R_LAST_MESSAGE;
    MissionLogReset();
    dunClearDialogue();
    Press(0x32);
    EXPECT_STREQ(gGuiSharedState.messageText, "No earlier message");
    gWorldObjectsState.dunPlayerCamera = nullptr;
    gScriptMissionState.textSlots[261] = saved;
}

// The common keys' and the four stations' tables share no command, so that
// none shadows another; the developer table adds its own, and the three
// developer keys the wing menu borrows are its only overlap.
TEST(CockpitKeyTables, EachCommandHasOneRow) {
    std::vector<int> rows(256, 0), developerRows(256, 0);
    for (const GuiKeyRow *table : {kCommonKeys, kComKeys, kNavKeys, kWepKeys, kEngKeys})
        for (const GuiKeyRow *r = table; r->run; ++r) {
            ASSERT_LT(r->command, 256);
            ++rows[r->command];
            EXPECT_EQ(guiFindKeyRow(r->command), r) << r->command;
        }
    for (const GuiKeyRow *r = kDeveloperKeys; r->run; ++r) ++developerRows[r->command];
    int commands = 0;
    for (int c = 0; c < 256; ++c) {
        EXPECT_LE(rows[c], 1) << c;
        EXPECT_LE(developerRows[c], 1) << c;
        if (rows[c] && developerRows[c]) {
            EXPECT_TRUE(c == R_JUMP_TO_CONTACT || c == R_DEBUG_SCRIPT || c == R_PROFILE) << c;
        }
        if (rows[c] || developerRows[c]) ++commands;
    }
    EXPECT_EQ(commands, 99);
    EXPECT_EQ(guiFindKeyRow(0), nullptr);
    EXPECT_EQ(guiFindKeyRow(R_BODY_COUNT), nullptr);
}

}  // namespace
