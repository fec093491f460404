// What the cockpit answers the world: its texts (the numbered texts of the
// text slots), the warnings and fire results on the message line, whether
// a cockpit mode takes the stick or refuses a remote link, the remote
// link's view, the hit flash of a controlled craft and the approach report
// of a touched body.
#include <cstring>

#include "core/core_state.h"
#include "core/frame.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/widgets/docviewer.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "present/cameras.h"
#include "present/effects.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/views.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "world/shared_state.h"

namespace {

// The cockpit's message line is quiet while the screens show the lost
// ship or the mission is leaving, and in help mode, whose texts it shows.
bool MessagesMuted() {
    return gGuiCockpitState.guiPlayerLostView || gScriptMissionState.missionEndState == 2 ||
           gGuiWidgetsState.guiHelpMode;
}

}  // namespace

const char *guiCockpitText(int index) {
    const char *text = ScriptTextSlot(index);
    return text && *text ? text : nullptr;
}

const char *guiProximityWarningText() { return guiCockpitText(kProximityWarningText); }

const char *guiStarLogFormat() { return guiCockpitText(kStarLogText); }

void guiShowCockpitText(int index, int ticks) {
    if (const char *text = guiCockpitText(index)) guiDisplayMessage(text, ticks);
}

void guiShowFireResult(int result) {
    if (result < 1 || result > 4 || MessagesMuted()) return;
    guiShowCockpitText(kFireResultTexts + result, 200);
}

bool guiStickBlocked() {
    if (gWorldSharedState.StationId == Station::Wep && !gGuiCockpitState.wepFlightSwitch) return true;
    return gHud.starMapOpen || gHud.solarMapOpen || gHud.mapOverlayOpen || gGuiWidgetsState.docViewerOpen ||
           gGuiCockpitState.guiPlayerLostView;
}

void guiSetReentryStatus(uint32_t bits) { gGuiCockpitState.guiReentryStatus = bits; }

bool guiRemoteBlocked() {
    return gGuiCockpitState.guiStationLock || gGuiCockpitState.guiPlayerLostView ||
           gWorldSharedState.StationId == Station::Options;
}

void guiSetRemoteView(int on) {
    if (on) {
        gPresentState.viewZoomRequest = 0;
        gPresentState.viewZoomState = 2;
        gPresentState.p3d.zoomFactor = 1.0f;
        gGuiCockpitState.viewModeBeforeRemote = gPresentState.viewWindowMode;
        gPresentState.viewWindowMode = 2;
    } else {
        gPresentState.viewWindowMode = gGuiCockpitState.viewModeBeforeRemote;
    }
    // The remote view's labels (the command station's and the main view's)
    // show while the link is up.
    gGuiWidgetsState.guiRemoteLink = on ? 1 : 0;
    gPresentState.cameraCut[0] = gPresentState.cameraCut[1] = 1;
}

void guiSetHitFlash(int32_t value) {
    gGuiCockpitState.guiHitFlash = value < 0 ? 0 : value > kHitFlashMax ? kHitFlashMax : value;
}

void guiShowHitFlash() {
    if (gGuiCockpitState.guiHitFlash <= 0) return;
    P3DSetFlashBrightness(kP3DClearColour + gGuiCockpitState.guiHitFlash);
    gGuiCockpitState.guiHitFlash -= gCoreState.frame.dunFrameStep;
}
