#include "world/world_state.h"

#include "RES/res_state.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/flight/flight.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/objroutines.h"
#include "world/services.h"
#include "world/universe/belts.h"
#include "world/universe/stations.h"

void ResetWorldState() {
    ResetWorldFlightState();
    ResetWorldObjectsState();
    ResetWorldUniverseState();
    ResetWorldDamageState();
    ResetWorldSharedState();
}

void dunResetObjectLists() {
    dunEmptyObjectLists();
    gWorldDamageState.dunEngineeringShip = nullptr;
    gCoreState.frame.dunTimeScale = 1.0f;
    dunCall(dunScript().resetDialogueQueue);
    dunClearBeltTracking();
    dunResetFlightControl();
    dunResetObjectRoutines();
    dunResetStations();
    dunFreeRoundFlights();
}

void dunResetWorld() {
    dunResetPools();
    dunResetObjectLists();
    dunMsgReset();
    gWorldDamageState.contactHitsDropped = false;
    // A new world starts at the origin: a mission that flew far and moved
    // it must not leave the next one's star-system bodies displaced.
    gRes.WorldOriginOffset = {0.0, 0.0, 0.0};
    dunCall(dunHud().clearList);
    dunCall(dunPresent().resetCameraWords);
}
