#include "gui/cockpit/keys.h"
#include "gui/widgets/window.h"
#include "hud/hud.h"
#include "hud/maps.h"
#include "present/scene.h"
#include "present/views.h"

#include <cstdio>
#include <initializer_list>

#include "ai/brain.h"
#include "ai/contacts.h"
#include "core/frame.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/nav.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/widgets/docviewer.h"
#include "gui/widgets/widgets_state.h"
#include "hud/hud_state.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/lspace.h"
#include "script/interp.h"
#include "script/mission.h"
#include "script/settings.h"
#include "world/flight/flight.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"

void guiResetKeyHandler() {
    gLastEscapeFrame = 0;
    gWingMenuOpen = gWingSingleSelect = 0;
    gSelectedWingman = -1;
    gOrbitViewMode = gDebugReadout = 0;
    gHud.HudDebugLevel = 0;
    gProfilerDisplay = 0;
    gZoomValue = 0.0f;
    gZoomReturn = 0;
    gSelectedProgramText = 0;
    gHatPrevious = gHatHold = 0;
    gWingStatusTimer = 0;
    gGuiViewModeToggle = 0;
    // The locks and the lost ship of the mission before do not carry over.
    guiStationLock = 0;
    guiPlayerLostView = 0;
    guiWreckDisplay = 0;
    guiResetKeyHelp();
}

namespace {

bool Held(uint8_t scan) { return KeyDownTable[scan] != 0; }
bool Debug() { return gDeveloperKeys != 0; }
bool BriefingHold() { return gBriefingOpen != 0; }
bool UnderAutopilot() {
    const Sim *s = guiKeyControlledSim();
    return s && (s->flags & SimFlag::Autopilot);
}

void Escape() {
    if (gLastEscapeFrame == dunFrameCounter - 1) {
        gLastEscapeFrame = dunFrameCounter;
        return;
    }
    if (guiKeyPlayerLost()) return;
    gLastEscapeFrame = dunFrameCounter;
    if (StationId == 0) {
        guiSwitchToNavKey();
        return;
    }
    if (gMissionEndState == 1) {
        if (gMissionEnding || gFailedAfterSuccess) return;
        if (gTargetTime) gMissionScore -= MissionTimeBonus(gTargetTime, gMissionClock, gTimeScore);
        gMissionEndState = 0;
        guiPopFullScreen();
        if (gGuiSaveListOpen) guiSwitchToComKey();
        else guiSwitchToNavKey();
        guiStationLock = 0;
        dunFrozen = 0;
        if (gRemoteAtEnd) {
            dunToggleTurretControl(dunPlayerShip, gRemoteAtEnd);
            gGuiFullScreen = 1;
            gRemoteAtEnd = nullptr;
        }
        return;
    }
    if (gMissionEndState != 0) return;
    gWingMenuOpen = gWingSingleSelect = 0;
    gSelectedWingman = -1;
    if (gBriefingOpen) {
        ResetMissionFlags();
    } else if (VideoPlaying) {
        VideoStop();
    } else if (UnderAutopilot()) {
        guiNavStopProgram(nullptr);
    } else if (gHud.starMapOpen) {
        NavMapOpenClose(0);
    } else if (gHud.mapOverlayOpen) {
        NavMapCloseOverlay(0);
        gGuiSaveListOpen = 0;
        guiMarkRedraw();
    } else if (gObjectivesOpen || gLocalSpaceOpen) {
        guiComToggleObjectives(0);
    } else if (gDocViewerOpen) {
        guiComToggleDocs(0);
    } else if (dunRemoteLinked) {
        dunToggleTurretControl(dunPlayerShip, nullptr);
    } else if (gCinematicView) {
        guiRestoreViewMode();
        guiReturnToScreen();
        gCinematicView = 0;
        gCinematicHold = 0;
    } else if (gRememberedScreen) {
        guiReturnToScreen();
    } else if (gGuiFullScreen) {
        guiLeaveFullScreen();
    }
}

void Quit() {
    if (!gComArmShown || gMissionEndState != 0 || gCurrentMission == 90) guiEndMission();
}

void DirectorMode() {
    if (guiKeyPlayerLost()) return;
    if (guiStationLock && gCinematicView) {
        gCinematicView = 0;
    } else if (gCinematicView) {
        guiRestoreViewMode();
        gCinematicView = 0;
    } else if (Debug()) {
        if (StationId != Station::Nav) guiSwitchToNavKey();
        guiSaveViewState();
        guiRememberScreen();
        guiEnterFullScreen();
        gCinematicView = 1;
        gCinematicHold = 0;
    }
}

void Zoom() {
    if (StationId == Station::Eng) return;
    if (gZoomValue == 0.0f) {
        gZoomReturn = gGuiFullScreen ? 0 : 1;
        guiEnterFullScreen();
    }
    if (!gGuiFullScreen) return;
    gZoomValue = gZoomValue == 0.0f ? 1.0f : 0.0f;
    SoundPlay(gZoomValue == 1.0f ? 64 : 65, 0, 0, 0, 0);
    // The view's zoom follows: it closes in while the value is set and
    // opens out after; a zoom that brought the full-screen view ends it
    // when it has opened out.
    gViewZoomRequest = gZoomValue != 0.0f ? 1 : 0;
    if (gViewZoomRequest) gViewZoomState = gZoomReturn ? 1 : 2;
}

// The text slot of the camera key's answer.
constexpr int kCameraHintText = 260;

// The camera key turns the full-screen view's camera; elsewhere it says so,
// with the key of that view.
void CycleCamera() {
    if (gGuiFullScreen && StationId != Station::Wep && !guiStationLock) {
        guiCycleCamera(gCurrentCamera);
        return;
    }
    if (gGuiFullScreen || guiStationLock) return;
    char key[32] = "";
    guiKeyText(R_TOGGLE_FULLSCREEN, key, sizeof key);
    char text[128];
    FormatTextSlot(kCameraHintText, key, text, sizeof text);
    guiDisplayMessage(text, 200);
}

void SelectStation(uint16_t command, uint8_t) {
    if (guiStationLock) return;
    if (command == R_SEL_CMD) guiSwitchToComKey();
    else if (command == R_SEL_NAV) guiSwitchToNavKey();
    else if (command == R_SEL_WEP) guiSwitchToWepKey();
    else guiSwitchToEngKey();
}

void ToggleFullScreen(uint16_t, uint8_t) {
    if (StationId == 0) return;
    if (!BriefingHold() && !guiStationLock) guiToggleFullScreen();
    gCinematicView = 0;
    gCinematicCompanion = 0;
}

void Options(uint16_t, uint8_t) {
    if (StationId == Station::Options) guiSaveSettings();
    else guiSwitchToOptions();
}

void AccelerateTime(uint16_t, uint8_t) {
    if (!Debug()) return;
    dunTimeScale *= 2.0f;
    if (dunTimeScale > 16.0f) dunTimeScale = 1.0f;
}

void Pause(uint16_t, uint8_t) {
    if (gMissionEndState != 0) return;
    gPaused = gPaused ? 0 : 1;
    if (gPaused) guiPauseScreen();
}

// The command: the common and the stations' rows, else a developer key's.
void Run(uint16_t command, uint8_t scan) {
    if (const GuiKeyRow *row = guiFindKeyRow(command)) row->run(command, scan);
    else guiRunDeveloperKey(command, scan);
}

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
    {R_CYCLE_VIEW,         GUI_KEY(dunCycleViewMode())},
    {R_SEL_CMD,            SelectStation},
    {R_SEL_NAV,            SelectStation},
    {R_SEL_WEP,            SelectStation},
    {R_SEL_ENG,            SelectStation},
    {R_TOGGLE_HUD,         GUI_KEY(if (StationId != Station::Eng) hudToggleOpen())},
    {R_CYCLE_ORBMODE,      GUI_KEY(gOrbitViewMode = (gOrbitViewMode + 1) % 3)},
    {R_TOGGLE_FULLSCREEN,  ToggleFullScreen},
    {R_CYCLE_CAMERA,       GUI_KEY(CycleCamera())},
    {R_DROP_CAMERA,        GUI_KEY(guiDropCamera())},
    {R_DIRECTOR_MODE,      GUI_KEY(DirectorMode())},
    {R_HELP,               GUI_KEY(guiShowKeyHelp())},
    {R_OPTIONS,            Options},
    {R_QUIT,               GUI_KEY(Quit())},
    {R_ESCAPE,             GUI_KEY(Escape())},
    {R_ACCEL_TIME,         AccelerateTime},
    {R_CANCEL_ACCEL_TIME,  GUI_KEY(dunTimeScale = 1.0f)},
    {R_PAUSE,              Pause},
    {R_SAVE_SCREEN,        GUI_KEY(gScreenshotRequest = 1)},
    {R_DEBUG_THING_UP,     GUI_KEY(P3DDimSkySphere())},
    {R_DEBUG_THING_DN,     GUI_KEY(P3DBrightenSkySphere())},
    {R_ZOOM_IN,            GUI_KEY(Zoom())},
    {0, nullptr},
};
// clang-format on

const GuiKeyRow *guiFindKeyRow(uint16_t command) {
    for (const GuiKeyRow *rows : {kCommonKeys, kComKeys, kNavKeys, kWepKeys, kEngKeys})
        for (const GuiKeyRow *r = rows; r->run; ++r)
            if (r->command == command) return r;
    return nullptr;
}

Sim *guiKeyControlledSim() { return dunControlledObject ? dunControlledObject->sim : nullptr; }

bool guiKeyPlayerLost() { return guiPlayerLostView != 0; }

void guiKeySetTarget(SceneItem *object) {
    dunWeaponTarget = object;
    Sim *s = guiKeyControlledSim();
    if (!s) return;
    s->goal = object;
    if (s->flags & SimFlag::Autopilot) return;
    dunNavigationTarget = object;
    s->target = object;
}

void guiKeyTargetContact(SceneItem *object) {
    dunWeaponTarget = object;
    Sim *s = guiKeyControlledSim();
    if (!s) return;
    if (!(s->flags & SimFlag::Autopilot)) {
        dunNavigationTarget = object;
        s->target = object;
    }
    if (s->goal != object) {
        s->flags &= ~SimFlag::ShieldStruck;
        s->goal = object;
    }
}

void guiKeyStepContact(bool previous) {
    if (previous) dunPrevTarget();
    else dunNextTarget();
    SceneItem *contact = dunCurrentContactObject();
    if (!contact) return;
    LSpaceSetTarget(contact);
    if (StationId == Station::Wep) {
        dunWeaponTarget = contact;
        if (Sim *s = guiKeyControlledSim()) s->goal = contact;
    }
}

void guiCockpitKeyHandler(uint16_t key) {
    // A click on a panel's window is the window's: the button fires only
    // over the view of space.
    if (guiClickTaken(key)) return;
    const uint8_t scan = uint8_t(key >> 8);
    const bool shift = Held(Scan::LeftShift);
    // 1. The wait at a mission's end in director mode.
    if (guiDirectorMode() && (guiKeyPlayerLost() || gMissionEnding || gFailedAfterSuccess)) {
        if (gBriefingOpen) {
            ResetMissionFlags();
        } else {
            gMissionEndState = 2;
            guiEndMission();
        }
        return;
    }
    // 2. The star map takes its keys first.
    if (gHud.starMapOpen || gHud.solarMapOpen) {
        if (!shift && NavMapKeyHandler(key)) return;
        if (!IsGateKey(scan) || scan == Scan::P) return;
    }
    // 3. The document viewer.
    if (gDocViewerOpen) {
        if (shift && scan == Scan::Q) {
            guiComToggleDocs(0);
            if (!(gComArmShown && gMissionEndState == 0)) guiEndMission();
            return;
        }
        if (scan == Scan::Esc) {
            guiComToggleDocs(0);
            gLastEscapeFrame = dunFrameCounter;
        } else if (IsFunctionKey(scan)) {
            guiComToggleDocs(0);
        } else if (scan == Scan::Up) {
            if (gDocViewer.upArrow) docScrollBy(-4);
        } else if (scan == Scan::Down) {
            if (gDocViewer.downArrow) docScrollBy(4);
        }
        if (gDocViewerOpen) return;
    }
    // 4. The gate.
    const bool flying = !BriefingHold() && StationId != 0;
    if (!flying && !((!shift || scan == Scan::Q) && IsGateKey(scan))) return;
    // 5. The checkpoint list.
    if (gGuiSaveListOpen) {
        if (scan == Scan::Enter || scan == Scan::Esc) {
            gGuiChosenCheckpoint = -1;
            gGuiSaveListOpen = 0;
            guiStationLock = 0;
            // Without a checkpoint the mission goes on from its start.
            gRestorePending = 0;
        }
        return;
    }
    // 6. The binding.
    if (scan == Scan::LeftShift || scan == Scan::LeftCtrl) return;
    const int modifier = Held(Scan::LeftCtrl) ? 2 : shift ? 1 : 0;
    const uint16_t command = KeyBindingTable[modifier][scan];
    if ((gMissionEndState != 0 || guiKeyPlayerLost()) && command != R_QUIT && command != R_ESCAPE &&
        command != R_SAVE_SCREEN)
        return;
    // 7. The command; 8. a wing menu open as the key came is closed after it.
    const bool menuWasOpen = gWingMenuOpen;
    Run(command, scan);
    if (menuWasOpen) gWingMenuOpen = 0;
}

void guiCycleContactFilter() {
    if (gObjectivesOpen || gLocalSpaceOpen) return;
    int32_t f = dunContactFilter + 1;
    if (f > 7) f = 0;
    if (f >= 3) f = 7;
    dunContactFilter = f;
    dunContactFilterChanged();
}

void guiWingCommand(int code) { dunai_CommandWing(dunPlayerShip, code); }

void guiCycleViewMode() { gGuiViewModeToggle = gGuiViewModeToggle ? 0 : 1; }

void guiHatAction() {
    const uint16_t code = dunHatBits;
    if (code == gHatPrevious) gHatHold = uint16_t(gHatHold + dunFrameStep);
    else gHatHold = 0;
    gHatPrevious = code;
    if (gHatHold != 0 && gHatHold < 31) return;
    switch (code) {
    case 1: guiKeyStepContact(true); return;
    case 4: guiKeyStepContact(false); return;
    case 2:
        if (SceneItem *contact = dunCurrentContactObject()) guiKeyTargetContact(contact);
        return;
    case 8: guiCycleContactFilter(); return;
    default: return;
    }
}
