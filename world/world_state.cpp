#include "world/world_state.h"

void ResetWorldState() {
    ResetWorldFlightState();
    ResetWorldObjectsState();
    ResetWorldUniverseState();
    ResetWorldDamageState();
    ResetWorldSharedState();
}
