// Remote control of a turret, the cockpit's half: the player takes a turret
// and flies it in the remote view, with its own palette, while the
// captain's ship holds at a waypoint on its autopilot within a leash of
// 1.2e7; the link is given back with the same command. The world keeps
// which routine flies what and tells the cockpit when the link ends.
#include "RES/store/resman.h"
#include "RES/vecmath.h"
#include "ai/brain/brain.h"
#include "ai/steering/steering.h"
#include "ai/weapons/weapons.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/scene.h"
#include "script/mission/mission.h"
#include "world/damage/removal.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace {

// The cockpit texts of the link.
constexpr int kLinkRefusedText = 1;
constexpr int kLinkMadeText = 2;
constexpr int kLinkBackText = 3;
constexpr int kLinkBlockedText = 4;  // also: the turret went beyond the leash
constexpr int kLinkTextTicks = 200;
constexpr double kLeash = 1.2e7;

// The script's "REMPalette"; the resource manager loads it once and keeps it.
PaletteEntries RemotePalette() {
    auto *handle = static_cast<ResourceHandle *>(GetScriptSymbolValue("REMPalette"));
    return handle ? static_cast<PaletteEntries>(resmanLoad(handle)) : nullptr;
}

void ShowRemotePalette() {
    if (PaletteEntries palette = RemotePalette()) DisplaySetPalette(palette);
}

void GiveBack(int text) {
    dunLeaveRemoteControl();
    gWorldFlightState.dunRemoteState = 3;
    guiShowCockpitText(text, kLinkTextTicks);
}

// The captain's ship without a program of its own holds where it is: the
// autopilot flies it to a waypoint left at its place.
void HoldAtAWaypoint(SceneItem *player) {
    Sim *s = player->sim;
    if (s->flags & SimFlag::Autopilot) return;
    dunai_SetNamedOrder(player, 1, "Turret", 0, 0, nullptr);
    s->goal = nullptr;
    s->target = nullptr;
    s->flags |= SimFlag::Autopilot;
    // One holding waypoint at a time: every link taken from the captain's
    // own flying would otherwise leave one more marked object in the world,
    // until its pool ran out and the game stopped.
    if (SceneItem *former = dunItemFromHandle(gGuiCockpitState.holdWaypoint)) dunDeleteSceneItem(former);
    gGuiCockpitState.holdWaypoint = 0;
    if (SceneItem *w =
            CreateScriptWaypoint(s->position.x, s->position.y, s->position.z, nullptr, -1, 0, "Controller")) {
        w->systemNumber = player->systemNumber;
        gGuiCockpitState.holdWaypoint = dunHandleOf(w);
    }
}

}  // namespace

void guiToggleTurretControl(SceneItem *player, SceneItem *turret) {
    if (gWorldFlightState.dunRemoteLinked) {
        GiveBack(kLinkBackText);
        return;
    }
    if (!dunRemoteLinkable(player, turret)) {
        gWorldFlightState.dunRemoteState = 3;
        guiShowCockpitText(kLinkRefusedText, kLinkTextTicks);
        return;
    }
    if (guiRemoteBlocked()) {
        guiShowCockpitText(kLinkBlockedText, kLinkTextTicks);
        return;
    }
    guiSetRemoteView(1);
    dunLinkRemote(player, turret, guiControlWhileRemote);
    P3DSetCameraSubject(turret);
    guiShowCockpitText(kLinkMadeText, kLinkTextTicks);
    gGuiCockpitState.formerPalette = gPlatformState.LastPalette;
    ShowRemotePalette();
    HoldAtAWaypoint(player);
}

void guiControlWhileRemote(SceneItem *player) {
    Sim *s = player->sim;
    SceneItem *turret = gWorldFlightState.dunRemoteLinked;
    if (!s) return;
    if (turret && turret->sim && ObjectDistance(player, turret, nullptr) > kLeash) {
        GiveBack(kLinkBlockedText);
        return;
    }
    if (!(s->flags & SimFlag::Autopilot)) {
        dunai_IdleFlight(player);
        return;
    }
    dunai_ThinkShip(player);
    dunUpdateWeapons(player);
    MatTransformPoint(s->bodyVelocity, s->velocity, s->matrix);
}

void guiRemoteLinkEnded() {
    P3DSetCameraSubject(gWorldObjectsState.dunPlayerShip);
    guiSetRemoteView(0);
    if (gGuiCockpitState.formerPalette) DisplaySetPalette(gGuiCockpitState.formerPalette);
    guiRedrawCockpit();
}

void guiRefreshRemoteView() {
    guiClearScreen();
    ShowRemotePalette();
}
