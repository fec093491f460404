// The GUI's side of the world's calls.
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/player_control.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/widgets/window.h"
#include "present/cameras.h"
#include "present/present_state.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"

namespace {

void PlayerShipLost() {
    gGuiCockpitState.guiWreckDisplay = 1;
    gGuiCockpitState.guiStationLock = 1;
    if (gGuiCockpitState.guiEndCinematicMode) guiStartEndCinematic();
    else guiSetScreen("NAV");
    gGuiCockpitState.guiPlayerLostView = 1;
}

void FollowWreck(SceneItem *) {
    guiEnterFullScreen();
    gGuiCockpitState.guiFullScreenLock = 1;
}

}  // namespace

void guiInstallWorldHooks() {
    static const WorldGuiHooks hooks = {
        .controlPlayer = guiControlPlayer,
        .dockedCockpit = guiSetDockedFlags,
        .closeComArm = guiCloseComArm,
        .navStartProgram = guiNavStartProgram,
        .postPendingFeedText = guiPostPendingFeedText,
        .displayMessage = guiDisplayMessage,
        .proximityWarningText = guiProximityWarningText,
        .starLogFormat = guiStarLogFormat,
        .setInterference = guiSetInterference,
        .playerShipLost = PlayerShipLost,
        .followWreck = FollowWreck,
        .remoteLinkEnded = guiRemoteLinkEnded,
        .takeRemoteControl = guiToggleTurretControl,
        .popFullScreen = guiPopFullScreen,
        .setHitFlash = guiSetHitFlash,
        .cockpitText = guiCockpitText,
        .postFeedText = guiPostFeedText,
        .setWeaponView = guiSetWeaponView,
        // A component's widget is its node of the engineering schematic.
        .setWidgetColour = [](void *widget,
                              int colour) { static_cast<WireframeNode *>(widget)->colour = uint16_t(colour); },
    };
    WorldSetGuiHooks(&hooks);
    static const CameraViewHooks kCameraView = {
        .enterCinematic = guiEnterCinematic,
        .endCinematic =
            [] {
                // At a mission's end the end sequence owns the full-screen view
                // and counts its debriefing down there: a cut running out then
                // must not take the view away from it, nor end its cinematic.
                if (gScriptMissionState.missionEndState) return false;
                guiRestoreViewMode();
                guiReturnToScreen();
                return true;
            },
        .dropCamera = guiDropCamera,
        .redraw = guiMarkRedraw,
        .fullScreen = [] { return gPresentState.guiFullScreen != 0; },
        .onStation =
            [] { return gWorldSharedState.StationId >= Station::Com && gWorldSharedState.StationId <= Station::Eng; },
    };
    P3DSetCameraViewHooks(&kCameraView);
}
