/*
 * Turns each queued cockpit key into a command. guiCockpitKeyHandler offers the key to whichever
 * modal state is open, in a fixed order: the director-mode wait at a mission's end, the star or
 * solar map, the document viewer, a gate for briefings and the no-station state, then the
 * checkpoint list. A key that gets past all of them is looked up in the key-binding table by
 * modifier and scan code. The command's row from the common or a station's table then runs, or
 * else the developer key's. The common commands here are small routines over the shared cockpit,
 * present, mission and frame state, and guiResetKeyHandler puts that state back to its start
 * values.
 */
#include "gui/cockpit/keys.h"
#include "gui/widgets/window.h"
#include "hud/hud.h"
#include "hud/maps/maps.h"
#include "present/scene.h"
#include "present/views.h"

#include <cstdio>
#include <initializer_list>

#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/nav.h"
#include "gui/gui.h"
#include "gui/options.h"
#include "gui/shared_state.h"
#include "gui/widgets/docviewer.h"
#include "gui/widgets/widgets_state.h"
#include "hud/hud_state.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/effects/effects_state.h"
#include "present/lspace.h"
#include "present/present_state.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/shared_state.h"

// selectedWingman goes to -1, the same value Escape sets when it closes the wing menu; every other
// field goes to zero.
void guiResetKeyHandler() {
    gGuiSharedState.lastEscapeFrame = 0;
    gGuiCockpitState.wingMenuOpen = gGuiCockpitState.wingSingleSelect = 0;
    gGuiCockpitState.selectedWingman = -1;
    gGuiCockpitState.orbitViewMode = gGuiCockpitState.debugReadout = 0;
    gGuiCockpitState.hudMarks = 0;
    gHud.HudDebugLevel = 0;
    gGuiCockpitState.profilerDisplay = 0;
    gGuiCockpitState.zoomValue = 0.0f;
    gGuiCockpitState.zoomReturn = 0;
    gGuiCockpitState.selectedProgramText = 0;
    gGuiCockpitState.hatPrevious = gGuiCockpitState.hatHold = 0;
    gGuiCockpitState.wingStatusTimer = 0;
    gPresentEffectsState.guiViewModeToggle = 0;
    // The locks and the lost ship of the mission before do not carry over.
    gGuiCockpitState.guiStationLock = 0;
    gGuiCockpitState.guiPlayerLostView = 0;
    gGuiCockpitState.guiWreckDisplay = 0;
}

namespace {

// True while the platform's key table marks the scan code as down this frame.
bool Held(uint8_t scan) { return gPlatformState.KeyDownTable[scan] != 0; }
bool Debug() { return gCoreState.frame.developerKeys != 0; }
bool BriefingHold() { return gScriptInterpState.briefingOpen != 0; }
// False when nothing is controlled, so Escape's chain then skips the program stop.
bool UnderAutopilot() {
    const Sim *s = guiKeyControlledSim();
    return s && (s->flags & SimFlag::Autopilot);
}

// A press on the frame right after the last recorded Escape only moves the record forward and acts
// no further, so a held Esc acts once however many frames it stays down. Otherwise exactly one
// branch of the chain below runs per press: the first open state in the listed order is the one
// closed.
void Escape() {
    if (gGuiSharedState.lastEscapeFrame == gCoreState.frame.dunFrameCounter - 1) {
        gGuiSharedState.lastEscapeFrame = gCoreState.frame.dunFrameCounter;
        return;
    }
    // With the lost-ship view up, Escape does nothing, not even record its frame.
    if (guiKeyPlayerLost()) return;
    gGuiSharedState.lastEscapeFrame = gCoreState.frame.dunFrameCounter;
    // Outside every station, Escape brings back the navigation station.
    if (gWorldSharedState.StationId == Station::None) {
        guiSwitchToNavKey();
        return;
    }
    if (gScriptMissionState.missionEndState == 1) {
        // Only a mission that was neither lost nor ended by the player goes
        // back to its flight.
        if (gScriptMissionState.missionEnding || MissionFailed()) return;
        // Going back to the flight takes back the time bonus the ended mission had added to the
        // score.
        gScriptMissionState.missionScore -= MissionEarnedTimeBonus();
        gScriptMissionState.missionEndState = 0;
        guiPopFullScreen();
        // With the checkpoint list open the player goes back to the comms station, otherwise to
        // navigation.
        if (gGuiWidgetsState.guiSaveListOpen) guiSwitchToComKey();
        else guiSwitchToNavKey();
        gGuiCockpitState.guiStationLock = 0;
        gCoreState.frame.dunFrozen = 0;
        // A remote link that was live at the mission's end is linked again, and its full-screen
        // view is restored.
        if (gScriptMissionState.remoteAtEnd) {
            guiToggleTurretControl(gWorldObjectsState.dunPlayerShip, gScriptMissionState.remoteAtEnd);
            gPresentState.guiFullScreen = 1;
            gScriptMissionState.remoteAtEnd = nullptr;
        }
        return;
    }
    // Any end state other than 0 and 1 ignores Escape.
    if (gScriptMissionState.missionEndState != 0) return;
    gGuiCockpitState.wingMenuOpen = gGuiCockpitState.wingSingleSelect = 0;
    gGuiCockpitState.selectedWingman = -1;
    // Only the first open state in this chain closes on a press.
    if (gScriptInterpState.briefingOpen) {
        ResetMissionFlags();
    } else if (gPlatformState.VideoPlaying) {
        VideoStop();
    } else if (UnderAutopilot()) {
        guiNavStopProgram(nullptr);
    } else if (gHud.starMapOpen) {
        NavMapOpenClose(0);
    } else if (gHud.mapOverlayOpen) {
        NavMapCloseOverlay(0);
        gGuiWidgetsState.guiSaveListOpen = 0;
        guiMarkRedraw();
    } else if (gGuiWidgetsState.objectivesOpen || gGuiWidgetsState.localSpaceOpen) {
        guiComToggleObjectives(0);
    } else if (gGuiWidgetsState.docViewerOpen) {
        guiComToggleDocs(0);
    } else if (gWorldFlightState.dunRemoteLinked) {
        guiToggleTurretControl(gWorldObjectsState.dunPlayerShip, nullptr);
    } else if (gPresentState.cinematicView) {
        guiRestoreViewMode();
        guiReturnToScreen();
        gPresentState.cinematicView = 0;
        gPresentState.cinematicHold = 0;
    } else if (gGuiCockpitState.rememberedScreen) {
        guiReturnToScreen();
    } else if (gPresentState.guiFullScreen) {
        guiLeaveFullScreen();
    }
}

// Ends the mission unless the comms arm is shown during a mission that has not ended; mission
// number 90 ends whatever the arm.
void Quit() {
    if (!gGuiCockpitState.comArmShown || gScriptMissionState.missionEndState != 0 ||
        gWorldSharedState.currentMission == 90)
        guiEndMission();
}

// With the stations locked, the cinematic view turns off without the view mode being restored. A
// view may only be entered with the developer keys on: the game first moves to navigation, then
// saves the view, remembers the screen to return to and goes full screen.
void DirectorMode() {
    if (guiKeyPlayerLost()) return;
    if (gGuiCockpitState.guiStationLock && gPresentState.cinematicView) {
        gPresentState.cinematicView = 0;
    } else if (gPresentState.cinematicView) {
        guiRestoreViewMode();
        gPresentState.cinematicView = 0;
    } else if (Debug()) {
        if (gWorldSharedState.StationId != Station::Nav) guiSwitchToNavKey();
        guiSaveViewState();
        guiRememberScreen();
        guiEnterFullScreen();
        gPresentState.cinematicView = 1;
        gPresentState.cinematicHold = 0;
    }
}

// The first press (zoom value 0) records in zoomReturn whether the full-screen view was off
// before, and enters it. A second press finds the value 1 and toggles it back, playing sound 65
// instead of 64. If the full-screen view could not start, the press does nothing more.
void Zoom() {
    if (gWorldSharedState.StationId == Station::Eng) return;
    if (gGuiCockpitState.zoomValue == 0.0f) {
        gGuiCockpitState.zoomReturn = gPresentState.guiFullScreen ? 0 : 1;
        guiEnterFullScreen();
    }
    if (!gPresentState.guiFullScreen) return;
    gGuiCockpitState.zoomValue = gGuiCockpitState.zoomValue == 0.0f ? 1.0f : 0.0f;
    SoundPlay(gGuiCockpitState.zoomValue == 1.0f ? 64 : 65, 0, 0, 0, 0);
    // The view's zoom follows: it closes in while the value is set and
    // opens out after; a zoom that brought the full-screen view ends it
    // when it has opened out.
    gPresentState.viewZoomRequest = gGuiCockpitState.zoomValue != 0.0f ? 1 : 0;
    // The view state is only set when closing in: it becomes 1 when this zoom brought the full
    // screen and 2 when the full screen was already up; opening out leaves it as it was.
    if (gPresentState.viewZoomRequest) gPresentState.viewZoomState = gGuiCockpitState.zoomReturn ? 1 : 2;
}

// The camera key turns the full-screen view's camera only.
void CycleCamera() {
    if (gPresentState.guiFullScreen && gWorldSharedState.StationId != Station::Wep && !gGuiCockpitState.guiStationLock)
        guiCycleCamera(guiLiveWindow(gGuiCockpitState.currentCamera));
}

// One routine serves the four station rows, and any command other than CMD, NAV or WEP selects
// engineering, so only those four rows may name it. While the stations are locked, nothing
// switches.
void SelectStation(uint16_t command, uint8_t) {
    if (gGuiCockpitState.guiStationLock) return;
    if (command == R_SEL_CMD) guiSwitchToComKey();
    else if (command == R_SEL_NAV) guiSwitchToNavKey();
    else if (command == R_SEL_WEP) guiSwitchToWepKey();
    else guiSwitchToEngKey();
}

// During a briefing or under the station lock, the full screen does not toggle, but the cinematic
// view and its companion are still cleared.
void ToggleFullScreen(uint16_t, uint8_t) {
    if (gWorldSharedState.StationId == Station::None) return;
    if (!BriefingHold() && !gGuiCockpitState.guiStationLock) guiToggleFullScreen();
    gPresentState.cinematicView = 0;
    gGuiCockpitState.cinematicCompanion = 0;
}

// The six full-screen views, each with its camera, in the order of the
// commands: not while the view is zoomed, nor while the stations are locked.
void FullScreenView(uint16_t command, uint8_t) {
    // The view mode is the command's offset from R_FULLSCREEN_NORMAL: R_FULLSCREEN_CHASE (92)
    // gives mode 2, and R_FULLSCREEN_DOCKING gives 5.
    if (gGuiCockpitState.zoomValue != 0.0f || gGuiCockpitState.guiStationLock) return;
    guiEnterFullScreen();
    guiSetViewMode(command - R_FULLSCREEN_NORMAL);
}

// The same key saves the settings when pressed at the options station, and opens that station from
// anywhere else.
void Options(uint16_t, uint8_t) {
    if (gWorldSharedState.StationId == Station::Options) guiSaveSettings();
    else guiSwitchToOptions();
}

// Developer keys only. The scale doubles 1, 2, 4, 8, 16, and the next press (32) wraps to 1.
void AccelerateTime(uint16_t, uint8_t) {
    if (!Debug()) return;
    gCoreState.frame.dunTimeScale *= 2.0f;
    if (gCoreState.frame.dunTimeScale > 16.0f) gCoreState.frame.dunTimeScale = 1.0f;
}

// The HUD's hidden marks one kind at a time: the weapon mounts, their arcs,
// the sub-system boxes, then none again.
void HudMarks(uint16_t, uint8_t) {
    // The mark level cycles 0 to 3, and hudSetMode receives the new level.
    gGuiCockpitState.hudMarks = (gGuiCockpitState.hudMarks + 1) % 4;
    hudSetMode(gGuiCockpitState.hudMarks);
}

// Pausing is not possible once the mission has ended; the pause screen shows only when the pause
// turns on.
void Pause(uint16_t, uint8_t) {
    if (gScriptMissionState.missionEndState != 0) return;
    gCoreState.frame.paused = gCoreState.frame.paused ? 0 : 1;
    if (gCoreState.frame.paused) guiPauseScreen();
}

// The command: the common and the stations' rows, else a developer key's.
void Run(uint16_t command, uint8_t scan) {
    // The common and station tables are searched first, so a developer row for a command that one
    // of them also has never runs.
    if (const GuiKeyRow *row = guiFindKeyRow(command)) row->run(command, scan);
    else guiRunDeveloperKey(command, scan);
}

// The keys that still pass when no flight is running (see the gate in the handler): F1 to F4, Esc,
// Q and P.
bool IsGateKey(uint8_t scan) {
    return scan == Scan::F1 || scan == Scan::F2 || scan == Scan::F3 || scan == Scan::F4 || scan == Scan::Esc ||
           scan == Scan::Q || scan == Scan::P;
}

bool IsFunctionKey(uint8_t scan) {
    return scan == Scan::F1 || scan == Scan::F2 || scan == Scan::F3 || scan == Scan::F4;
}

}  // namespace

// clang-format off
const GuiKeyRow kCommonKeys[] = {
    {R_CYCLE_VIEW,         GUI_KEY(guiCycleViewMode())},
    {R_SEL_CMD,            SelectStation},
    {R_SEL_NAV,            SelectStation},
    {R_SEL_WEP,            SelectStation},
    {R_SEL_ENG,            SelectStation},
    {R_TOGGLE_HUD,         GUI_KEY(if (gWorldSharedState.StationId != Station::Eng) hudToggleOpen())},
    {R_HUD_DECLUTTER,      HudMarks},
    {R_CYCLE_ORBMODE,      GUI_KEY(gGuiCockpitState.orbitViewMode = (gGuiCockpitState.orbitViewMode + 1) % 3)},
    {R_FULLSCREEN_NORMAL,  FullScreenView},
    {R_FULLSCREEN_EXTERNAL, FullScreenView},
    {R_FULLSCREEN_CHASE,   FullScreenView},
    {R_FULLSCREEN_MISSILE, FullScreenView},
    {R_FULLSCREEN_CONTACT, FullScreenView},
    {R_FULLSCREEN_DOCKING, FullScreenView},
    {R_TOGGLE_FULLSCREEN,  ToggleFullScreen},
    {R_CYCLE_CAMERA,       GUI_KEY(CycleCamera())},
    {R_DROP_CAMERA,        GUI_KEY(guiDropCamera())},
    {R_DIRECTOR_MODE,      GUI_KEY(DirectorMode())},
    {R_OPTIONS,            Options},
    {R_QUIT,               GUI_KEY(Quit())},
    {R_ESCAPE,             GUI_KEY(Escape())},
    {R_ACCEL_TIME,         AccelerateTime},
    {R_CANCEL_ACCEL_TIME,  GUI_KEY(gCoreState.frame.dunTimeScale = 1.0f)},
    {R_PAUSE,              Pause},
    {R_SAVE_SCREEN,        GUI_KEY(gCoreState.frame.screenshotRequest = 1)},
    {R_DEBUG_THING_UP,     GUI_KEY(P3DDimSkySphere())},
    {R_DEBUG_THING_DN,     GUI_KEY(P3DBrightenSkySphere())},
    {R_ZOOM_IN,            GUI_KEY(Zoom())},
    {0, nullptr},
};
// clang-format on

const GuiKeyRow *guiFindKeyRow(uint16_t command) {
    // Tables are searched in the order common, comms, navigation, weapons, engineering, each up to
    // its row with a null routine; the first row with the command wins.
    for (const GuiKeyRow *rows : {kCommonKeys, kComKeys, kNavKeys, kWepKeys, kEngKeys})
        for (const GuiKeyRow *r = rows; r->run; ++r)
            if (r->command == command) return r;
    return nullptr;
}

Sim *guiKeyControlledSim() {
    // Null when no object is under control, so callers must test for null before using the sim.
    return gWorldObjectsState.dunControlledObject ? gWorldObjectsState.dunControlledObject->sim : nullptr;
}

bool guiKeyPlayerLost() { return gGuiCockpitState.guiPlayerLostView != 0; }

// The weapon target is set even with no controlled sim. The navigation and sim targets are left
// alone under the autopilot, so a running program keeps flying at its own target.
void guiKeySetTarget(SceneItem *object) {
    dunSetWeaponTarget(object);
    Sim *s = guiKeyControlledSim();
    if (!s || (s->flags & SimFlag::Autopilot)) return;
    gAiState.dunNavTarget = object;
    s->target = object;
}

void guiKeyStepContact(bool previous) {
    if (previous) dunPrevTarget();
    else dunNextTarget();
    // After the step, an empty contact list leaves no current contact, and nothing further is
    // targeted.
    SceneItem *contact = dunCurrentContactObject();
    if (!contact) return;
    LSpaceSetTarget(contact);
    if (gWorldSharedState.StationId == Station::Wep) dunSetWeaponTarget(contact);
}

void guiCockpitKeyHandler(uint16_t key) {
    // A click on a panel's window is the window's: the button fires only
    // over the view of space.
    if (guiClickTaken(key)) return;
    // The scan code is the key's high byte; the low byte is not read here.
    const uint8_t scan = uint8_t(key >> 8);
    // Only the left shift counts as shift, here and in the binding's modifier.
    const bool shift = Held(Scan::LeftShift);
    // 1. The wait at a mission's end in director mode.
    if (guiDirectorMode() && (guiKeyPlayerLost() || gScriptMissionState.missionEnding || MissionFailed())) {
        // Any key ends that wait: inside a briefing it resets the mission flags, otherwise it sets
        // end state 2 and ends the mission.
        if (gScriptInterpState.briefingOpen) {
            ResetMissionFlags();
        } else {
            gScriptMissionState.missionEndState = 2;
            guiEndMission();
        }
        return;
    }
    // 2. The star map takes its keys first.
    if (gHud.starMapOpen || gHud.solarMapOpen) {
        // Unshifted keys go to the map handler first. Of the keys it does not take, only gate keys
        // other than P get past the map; shifted keys skip the map handler and face the same test.
        if (!shift && NavMapKeyHandler(key)) return;
        if (!IsGateKey(scan) || scan == Scan::P) return;
    }
    // 3. The document viewer.
    if (gGuiWidgetsState.docViewerOpen) {
        // Shift+Q closes the viewer and ends the mission under Quit's test, without Quit's
        // exception for mission 90.
        if (shift && scan == Scan::Q) {
            guiComToggleDocs(0);
            if (!(gGuiCockpitState.comArmShown && gScriptMissionState.missionEndState == 0)) guiEndMission();
            return;
        }
        if (scan == Scan::Esc) {
            guiComToggleDocs(0);
            // Recording the frame makes an Esc still held on the next frame count as a repeat in
            // Escape.
            gGuiSharedState.lastEscapeFrame = gCoreState.frame.dunFrameCounter;
        } else if (IsFunctionKey(scan)) {
            guiComToggleDocs(0);
        } else if (scan == Scan::Up) {
            // The arrows scroll four steps, and only when the viewer shows that arrow.
            if (gGuiWidgetsState.docViewer.upArrow) docScrollBy(-4);
        } else if (scan == Scan::Down) {
            if (gGuiWidgetsState.docViewer.downArrow) docScrollBy(4);
        }
        // Esc and F1 to F4 shut the viewer and so go on to the gate and their bindings; every
        // other key is used up by the open viewer.
        if (gGuiWidgetsState.docViewerOpen) return;
    }
    // 4. The gate.
    const bool flying = !BriefingHold() && gWorldSharedState.StationId != Station::None;
    // With no flight running (a briefing, or no station), only gate keys pass, and of those only Q
    // also passes with shift held: Shift+F1 in a briefing stops here.
    if (!flying && !((!shift || scan == Scan::Q) && IsGateKey(scan))) return;
    // 5. The checkpoint list.
    if (gGuiWidgetsState.guiSaveListOpen) {
        if (scan == Scan::Enter || scan == Scan::Esc) {
            gGuiWidgetsState.guiChosenCheckpoint = -1;
            gGuiWidgetsState.guiSaveListOpen = 0;
            gGuiCockpitState.guiStationLock = 0;
            // Without a checkpoint the mission goes on from its start.
            gScriptInterpState.restorePending = 0;
        }
        return;
    }
    // 6. The binding.
    if (scan == Scan::LeftShift || scan == Scan::LeftCtrl) return;
    // Ctrl wins over shift: row 2 for Ctrl, 1 for shift, 0 for neither.
    const int modifier = Held(Scan::LeftCtrl) ? 2 : shift ? 1 : 0;
    const uint16_t command = gGuiCockpitState.KeyBindingTable[modifier][scan];
    // After the mission's end or the loss of the ship, only quit, escape and the screenshot still
    // run.
    if ((gScriptMissionState.missionEndState != 0 || guiKeyPlayerLost()) && command != R_QUIT && command != R_ESCAPE &&
        command != R_SAVE_SCREEN)
        return;
    // 7. The command; 8. a wing menu open as the key came is closed after it.
    const bool menuWasOpen = gGuiCockpitState.wingMenuOpen;
    Run(command, scan);
    if (menuWasOpen) gGuiCockpitState.wingMenuOpen = 0;
}

void guiCycleContactFilter() {
    if (gGuiWidgetsState.objectivesOpen || gGuiWidgetsState.localSpaceOpen) return;
    // From 2 the step gives 3, which is raised to 7; from 7 it gives 8, which wraps to 0; a stored
    // value from 3 to 6 also goes to 7. Nothing changes while the objectives or local-space panel
    // is open.
    int32_t f = gAiState.dunContactFilter + 1;
    if (f > 7) f = 0;
    if (f >= 3) f = 7;
    gAiState.dunContactFilter = f;
    dunContactFilterChanged();
}

void guiWingCommand(int code) { dunai_CommandWing(gWorldObjectsState.dunPlayerShip, code); }

void guiCycleViewMode() { gPresentEffectsState.guiViewModeToggle = gPresentEffectsState.guiViewModeToggle ? 0 : 1; }

void guiHatAction() {
    // The hold time grows by each frame's step while the hat bits stay the same, and any change of
    // bits resets it to 0.
    const uint16_t code = gWorldFlightState.dunHatBits;
    if (code == gGuiCockpitState.hatPrevious)
        gGuiCockpitState.hatHold = uint16_t(gGuiCockpitState.hatHold + gCoreState.frame.dunFrameStep);
    else gGuiCockpitState.hatHold = 0;
    gGuiCockpitState.hatPrevious = code;
    // A hat position acts on its first frame (hold 0), then waits, and repeats every frame once it
    // has been held for 31 or more.
    if (gGuiCockpitState.hatHold != 0 && gGuiCockpitState.hatHold < 31) return;
    switch (code) {
    case 1: guiKeyStepContact(true); return;
    case 4: guiKeyStepContact(false); return;
    case 2:
        if (SceneItem *contact = dunCurrentContactObject()) guiKeySetTarget(contact);
        return;
    case 8: guiCycleContactFilter(); return;
    default: return;
    }
}
