// Remote control of a turret: the player flies the turret while the ship
// idles or follows its autopilot, within a leash of 1.2e7.
#include "RES/store/resman.h"
#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/services.h"

namespace {

// The script's "REMPalette"; the resource manager loads it once and keeps it.
PaletteEntries remotePalette() {
    // The symbol is looked up on every call; a missing handle gives a null palette, which
    // showRemotePalette then leaves unapplied.
    auto *handle = static_cast<ResourceHandle *>(dunCall(dunScript().symbolValue, "REMPalette"));
    return handle ? static_cast<PaletteEntries>(resmanLoad(handle)) : nullptr;
}

void showRemotePalette() {
    if (PaletteEntries palette = remotePalette()) DisplaySetPalette(palette);
}

// Marks the attempt refused (state 3) and shows the given cockpit text.
void refused(int text) {
    gWorldFlightState.dunRemoteState = 3;
    dunCall(dunGui().showCockpitText, text, 200);
}

}  // namespace

void dunToggleTurretControl(SceneItem *player, SceneItem *turret) {
    // Calling again while linked undoes the link, so one call both enters and leaves.
    if (gWorldFlightState.dunRemoteLinked) {
        dunLeaveRemoteControl();
        gWorldFlightState.dunRemoteState = 3;
        dunCall(dunGui().showCockpitText, 3, 200);
        return;
    }
    if (!player || !player->sim || !turret || !turret->sim || !turret->sim->shipInfo ||
        !(turret->sim->flags & SimFlag::RemoteControllable) || (player->sim->flags & SimFlag::AiPaused)) {
        refused(1);
        return;
    }
    // A blocked attempt shows text 4 and leaves the remote state as it was.
    if (dunCall(dunGui().remoteBlocked)) {
        dunCall(dunGui().showCockpitText, 4, 200);
        return;
    }
    dunCall(dunGui().remoteView, 1);
    // Both routines are saved in single slots before the swap so dunLeaveRemoteControl can put
    // them back; the linked check above keeps a second link from overwriting them.
    gWorldFlightState.savedPlayerControl = player->control;
    gWorldFlightState.savedTurretControl = turret->control;
    gWorldFlightState.dunRemoteLinked = turret;
    dunCall(dunPresent().setCameraSubject, turret);
    gWorldObjectsState.dunControlledObject = turret;
    player->control = dunControlWhileRemote;
    turret->control = dunControlPlayer;
    turret->sim->flightMode = 1;
    gWorldFlightState.dunRemoteState = 1;
    dunCall(dunGui().showCockpitText, 2, 200);
    gWorldFlightState.dunRemoteTime = gCoreState.frame.dunGameClock;
    // The palette in use is kept before the remote palette replaces it, so leaving can restore it.
    gWorldFlightState.formerPalette = gPlatformState.LastPalette;
    showRemotePalette();
    // A player ship not already on autopilot gets a "Turret" order, loses goal and target, is put
    // on autopilot and gets a "Controller" waypoint at its position, so dunControlWhileRemote runs
    // its AI; leaving never clears the autopilot flag.
    if (!(player->sim->flags & SimFlag::Autopilot)) {
        dunCall(dunAi().setOrder, player, 1, "Turret", 0, 0, nullptr);
        player->sim->goal = nullptr;
        player->sim->target = nullptr;
        player->sim->flags |= SimFlag::Autopilot;
        dunCall(dunScript().createWaypoint, player->sim->position.x, player->sim->position.y, player->sim->position.z,
                int(player->systemNumber), "Controller");
    }
}

void dunLeaveRemoteControl() {
    SceneItem *turret = gWorldFlightState.dunRemoteLinked;
    if (!turret) return;
    // The link is cleared first, so a repeated call returns at once.
    gWorldFlightState.dunRemoteLinked = nullptr;
    // A player's ship lost meanwhile left remains that were never ours.
    if (gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->control == dunControlWhileRemote)
        gWorldObjectsState.dunPlayerShip->control = gWorldFlightState.savedPlayerControl;
    // A turret deleted meanwhile keeps no routine of ours.
    if (turret->flags & SceneFlag::InUse) turret->control = gWorldFlightState.savedTurretControl;
    gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip;
    dunCall(dunPresent().setCameraSubject, gWorldObjectsState.dunPlayerShip);
    dunCall(dunGui().remoteView, 0);
    if (gWorldFlightState.formerPalette) DisplaySetPalette(gWorldFlightState.formerPalette);
    dunCall(dunGui().redrawCockpit);
}

void dunControlWhileRemote(SceneItem *player) {
    Sim *s = player->sim;
    SceneItem *turret = gWorldFlightState.dunRemoteLinked;
    if (!s) return;
    // The leash is checked every frame; beyond 1.2e7 by ObjectDistance the link is dropped with
    // text 4.
    if (turret && turret->sim && ObjectDistance(player, turret, nullptr) > 1.2e7) {
        dunLeaveRemoteControl();
        gWorldFlightState.dunRemoteState = 3;
        dunCall(dunGui().showCockpitText, 4, 200);
        return;
    }
    if (!(s->flags & SimFlag::Autopilot)) {
        dunCall(dunAi().idleFlight, player);
        return;
    }
    dunCall(dunAi().think, player);
    dunCall(dunAi().updateWeapons, player);
    // bodyVelocity is the world velocity taken into the ship's own axes after the AI has run.
    MatTransformPoint(s->bodyVelocity, s->velocity, s->matrix);
}

void dunRefreshRemoteView() {
    dunCall(dunGui().clearScreen);
    // The screen is cleared and the remote palette put back, so a redraw keeps the remote look.
    showRemotePalette();
}
