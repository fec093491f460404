// Remote control of a turret, the world's half: which routine flies the
// turret and the player's ship while the link holds, and giving them back.
// The cockpit makes the link and owns its view; whatever ends the link (the
// cockpit, the turret going, the ships undocking, the mission's end) comes
// through here, and the cockpit is told.
#include "core/core_state.h"
#include "core/frame.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/records.h"
#include "world/services.h"

bool dunRemoteLinkable(const SceneItem *player, const SceneItem *turret) {
    return player && player->sim && turret && turret->sim && turret->sim->shipInfo &&
           (turret->sim->flags & SimFlag::RemoteControllable) && !(player->sim->flags & SimFlag::AiPaused);
}

void dunLinkRemote(SceneItem *player, SceneItem *turret, void (*whileRemote)(SceneItem *)) {
    gWorldFlightState.savedPlayerControl = player->control;
    gWorldFlightState.savedTurretControl = turret->control;
    gWorldFlightState.dunRemoteLinked = turret;
    gWorldFlightState.whileRemoteControl = whileRemote;
    gWorldObjectsState.dunControlledObject = turret;
    player->control = whileRemote;
    turret->control = dunControlPlayer;
    turret->sim->flightMode = 1;
    gWorldFlightState.dunRemoteState = 1;
    gWorldFlightState.dunRemoteTime = gCoreState.frame.dunGameClock;
}

void dunLeaveRemoteControl() {
    SceneItem *turret = gWorldFlightState.dunRemoteLinked;
    if (!turret) return;
    gWorldFlightState.dunRemoteLinked = nullptr;
    // A player's ship lost meanwhile left remains that were never ours.
    if (gWorldObjectsState.dunPlayerShip &&
        gWorldObjectsState.dunPlayerShip->control == gWorldFlightState.whileRemoteControl)
        gWorldObjectsState.dunPlayerShip->control = gWorldFlightState.savedPlayerControl;
    // A turret deleted meanwhile keeps no routine of ours.
    if (turret->flags & SceneFlag::InUse) turret->control = gWorldFlightState.savedTurretControl;
    gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip;
    dunCall(dunGui().remoteLinkEnded);
}
