// The full-screen view, the view camera modes, the saved view of
// cinematics, the mission end started from the cockpit and the pause.
#include <cmath>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "RES/pictures/picture.h"
#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "RES/util.h"
#include "RES/vecmath.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/station.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "present/cameras.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

// The window whose camera a window names: a label's view, or itself.
const GuiWindow *ViewOf(const GuiWindow *window) { return window->relTarget ? window->relTarget : window; }

// The remembered camera window while it is one (a view, or a label on one).
GuiWindow *CameraWindow() {
    GuiWindow *window = guiLiveWindow(gGuiCockpitState.currentCamera);
    return window && guiViewCamera(ViewOf(window)) ? window : nullptr;
}

// The camera window's label names the kind the camera key stepped to; any
// other change of the view's camera leaves it without one.
void ForgetCameraLabel() {
    if (GuiWindow *window = CameraWindow()) window->text = nullptr;
}

// The resets every change of the full-screen view makes.
void ViewResets() {
    gPresentState.cameraCut[0] = gPresentState.cameraCut[1] = 1;
    gPresentState.contactCamera = 0;
    LookReset();
    ForgetCameraLabel();
}

void ReleaseTurret() {
    if (gWorldFlightState.dunRemoteLinked) dunLeaveRemoteControl();
}

void SetPlayerCamera(ControlRoutine routine) {
    if (gWorldObjectsState.dunPlayerCamera) gWorldObjectsState.dunPlayerCamera->control = routine;
}

// Runs the chase routine at once with a follow count for the frame, so the
// camera is in place this frame.
void ChaseNow(SceneItem *camera) {
    if (!camera) return;
    camera->control = CameraChase;
    if (!camera->avatar) return;
    const int32_t saved = camera->avatar->lifetimeCounter;
    const float seconds = gCoreState.frame.dunFrameSeconds > 0.0f ? gCoreState.frame.dunFrameSeconds : 0.01f;
    camera->avatar->lifetimeCounter = int32_t(1000.0f / seconds);
    CameraChase(camera);
    camera->avatar->lifetimeCounter = saved;
}

// Standing up there is no view: the navigation station's is taken, without
// the film of sitting down.
void SeatAtNav() {
    guiLeaveStation();
    guiSetScreen("NAV");
    gWorldSharedState.StationId = Station::Nav;
}

void LeftFullScreen() {
    guiMarkRedraw();
    SetPlayerCamera(CameraPlayer);
    ReleaseTurret();
}

}  // namespace

void guiEnterFullScreen() {
    if (gWorldSharedState.StationId == Station::None) SeatAtNav();
    gPresentState.guiFullScreen = 1;
    ViewResets();
}

void guiLeaveFullScreen() {
    gPresentState.guiFullScreen = 0;
    ViewResets();
    LeftFullScreen();
}

void guiToggleFullScreen() {
    gPresentState.guiFullScreen = gPresentState.guiFullScreen ? 0 : 1;
    ViewResets();
    if (!gPresentState.guiFullScreen) LeftFullScreen();
    else guiLeaveStation();
}

void guiEnterCinematic() {
    // The weapons station's full-screen view is its weapon camera's: the cut
    // would not be seen there. The switch leaves any full-screen view first,
    // so the view saved (and given back when the cut ends) is the
    // navigation station's panels.
    if (gWorldSharedState.StationId == Station::Wep) guiSwitchToNavKey();
    else if (gWorldSharedState.StationId == Station::None) SeatAtNav();
    guiSaveViewState();
    guiRememberScreen();
    guiEnterFullScreen();
}

void guiSaveViewState() {
    if (gPresentState.cinematicView) return;
    gGuiCockpitState.savedFullScreen = gPresentState.guiFullScreen;
    gGuiCockpitState.savedCameraRoutine =
        gWorldObjectsState.dunPlayerCamera ? gWorldObjectsState.dunPlayerCamera->control : nullptr;
}

void guiRestoreViewMode() {
    if (gGuiCockpitState.savedFullScreen) guiEnterFullScreen();
    else guiLeaveFullScreen();
    if (gWorldObjectsState.dunPlayerCamera && gGuiCockpitState.savedCameraRoutine)
        gWorldObjectsState.dunPlayerCamera->control = gGuiCockpitState.savedCameraRoutine;
}

void guiPushFullScreen() {
    guiSaveViewState();
    guiRememberScreen();
    // The cinematic is shown in the full-screen view (the end of a mission
    // draws its message and its debriefing there): without it the station
    // stays up with its view frozen, and nothing of the end is seen. The
    // station stays as it is, and so does the freeze the finish set.
    gPresentState.guiFullScreen = 1;
    ViewResets();
    gPresentState.cinematicView = 1;
    gPresentState.cinematicHold = 0;
}

void guiPopFullScreen() {
    if (guiDirectorMode()) return;
    guiRestoreViewMode();
    guiReturnToScreen();
    guiLeaveFullScreen();
    gPresentState.cinematicView = 0;
    gGuiCockpitState.cinematicCompanion = 0;
    gPresentState.cinematicHold = 0;
}

void guiRedrawCockpit() {
    SoundResumeAll();
    if (!gPresentState.guiFullScreen && gGuiWidgetsState.guiRoot && gGuiWidgetsState.guiRoot->draw) {
        guiReload(gGuiWidgetsState.guiRoot);
        gGuiWidgetsState.guiRoot->draw(gGuiWidgetsState.guiRoot);
    }
    guiMarkRedraw();
}

void guiSetViewMode(int mode) {
    // The camera is the player camera's at every station; the weapons
    // station's full-screen view still looks through its weapon camera at
    // the mounts while its hardpoint view is on (the screen switch owns it).
    ForgetCameraLabel();
    gPresentState.contactCamera = mode == kViewContact ? 1 : 0;
    switch (mode) {
    case kViewNormal: SetPlayerCamera(CameraPlayer); break;
    case kViewExternal:
        SetPlayerCamera(CameraTrack);
        guiDropCamera();
        break;
    case kViewChase: ChaseNow(gWorldObjectsState.dunPlayerCamera); break;
    case kViewMissile: SetPlayerCamera(CameraExternalSmooth); break;
    case kViewContact: SetPlayerCamera(CameraContact); break;
    case kViewDocking: SetPlayerCamera(CameraTargetFromShip); break;
    default: break;
    }
}

void guiViewClick(GuiWindow *) { dunSelectTarget(dunCurrentContactObject()); }

void guiCycleCamera(GuiWindow *window) {
    gPresentState.cameraCut[0] = gPresentState.cameraCut[1] = 1;
    // A label hung on a view steps the view's camera; a window that is no
    // view (nor hangs on one) has no camera to step.
    SceneItem *camera = window ? guiViewCamera(ViewOf(window)) : gWorldObjectsState.dunPlayerCamera;
    if (!camera) return;
    if (camera == gWorldObjectsState.dunPlayerCamera) gPresentState.contactCamera = 0;
    const char *label = "NULLI";
    const ControlRoutine routine = camera->control;
    if (routine == CameraContact) {
        ChaseNow(camera);
        label = "P";
    } else if (routine == CameraChase) {
        camera->control = CameraExternalSmooth;
        label = "M";
    } else if (routine == CameraExternalSmooth) {
        camera->control = CameraTrack;
        label = "T";
    } else if (routine == CameraTrack) {
        camera->control = CameraPlayer;
        label = "O";
    } else if (routine == CameraPlayer) {
        ChaseNow(camera);
        label = "C";
    }
    if (window) window->text = label;
}

void guiDrawCameraLabel(const GuiWindow *view) {
    const GuiWindow *window = CameraWindow();
    if (!window || !window->text || !view || gPresentState.cinematicView) return;
    // Only over a view that looks through the labelled camera.
    if (guiViewCamera(ViewOf(window)) != guiViewCamera(view)) return;
    const BitmapFont *font = guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("GFont")));
    Surface *s = guiScreen();
    if (!font || !s) return;
    const ClipRect r = {view->rect[0], view->rect[1], view->rect[2], view->rect[3]};
    guiDrawFontText(s, r.left + 8, r.top + 15, static_cast<const char *>(window->text), font, &r);
}

void guiDropCamera() {
    gPresentState.cameraCut[0] = gPresentState.cameraCut[1] = 1;
    SceneItem *camera = gWorldObjectsState.dunPlayerCamera;
    SceneItem *subject = gWorldObjectsState.dunControlledObject;
    if (gPresentState.contactCamera)
        if (SceneItem *contact = dunCurrentContactObject(); contact && contact->sim) subject = contact;
    if (gPresentState.cinematicView && gPresentState.cinematicSubject) subject = gPresentState.cinematicSubject;
    if (!subject) subject = gWorldObjectsState.dunPlayerShip;
    if (!camera || !camera->sim || !subject || !subject->sim) return;
    const float radius = subject->sim->radius;
    float distance = radius < 1100.0f ? radius * 2.0f : radius + 1100.0f;
    if (gPresentState.cinematicView) distance *= gPresentState.cinematicDistance;
    const float yaw = float(dunRand15()) / 32767.0f * 360.0f - 180.0f;
    const float pitch = float(dunRand15()) / 32767.0f * 180.0f - 90.0f;
    const float roll = float(dunRand15()) / 32767.0f * 45.0f - 22.0f;
    Mat4 m;
    MatIdentity(m);
    MatRotateY(yaw, m);
    MatRotateX(pitch, m);
    MatRotateZ(roll, m);
    // The camera stands back along its own forward axis from the subject.
    const Vec3d &at = subject->sim->position;
    camera->sim->matrix = m;
    camera->sim->position = {at.x - double(m.m[8]) * distance, at.y - double(m.m[9]) * distance,
                             at.z - double(m.m[10]) * distance};
    camera->sim->matrix.m[12] = float(camera->sim->position.x);
    camera->sim->matrix.m[13] = float(camera->sim->position.y);
    camera->sim->matrix.m[14] = float(camera->sim->position.z);
    if (camera->avatar && camera->avatar->modelUpdate) camera->avatar->modelUpdate(camera);
}

// ---- Mission end ----------------------------------------------------------------------------

void guiStartEndCinematic() {
    if (gWorldSharedState.StationId == Station::None) guiSwitchToNavKey();
    guiResetTextFeed();
    gScriptMissionState.missionEndState = gScriptMissionState.missionEnding ? 2 : 1;
    if (gWorldObjectsState.dunControlledObject && gWorldObjectsState.dunControlledObject->avatar &&
        (gWorldObjectsState.dunControlledObject->avatar->flags & 0x40000000u))
        gScriptMissionState.missionEnding = 1;
    gCoreState.frame.dunFrozen = 1;
    guiPushFullScreen();
    gGuiCockpitState.guiStationLock = 1;
    gWorldSharedState.dunMissionEndCountdown = 0;
    gCoreState.frame.dunTimeScale = 1.0f;
}

// ---- Pause ------------------------------------------------------------------------------------

void guiPauseScreen() {
    if (gWorldSharedState.StationId == Station::None) guiSwitchToNavKey();
    SoundPauseAll();
    DisplayBeginFrame(&gPlatformState.TheDisplayMode);
    Surface *s = guiScreen();
    if (!s) return;
    if (gRes.CurrentPalette) RemapToShadeRamp(s, gRes.CurrentPalette, 16, 32);
    if (gCoreState.options.CardMode && gCoreState.options.language == 0) {
        ClearSurface(s, 0);
        Raster raster = {};
        raster.pitch = uint16_t(s->pitch);
        pcxDecode("vek\\resource\\art\\pause.pcx", &raster, nullptr, s->pixels, size_t(s->pitch) * s->height);
        return;  // the card's driver shows it
    }
    const char *text = ScriptTextSlot(95);
    const BitmapFont *font = guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("HFont")));
    if (text && text[0] && font) {
        ClipRect all = {0, 0, int16_t(s->width - 1), int16_t(s->height - 1)};
        dunDrawTextCentred(s, text, font, &all);
    }
    DisplayPresent(&gPlatformState.TheDisplayMode);
}
