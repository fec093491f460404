#include "world/universe/universe_state.h"

constinit WorldUniverseState gWorldUniverseState;

void ResetWorldUniverseState() {
    // Made again in place (the star table is too large for a temporary on
    // the stack); the old tables go with the old record.
    std::destroy_at(&gWorldUniverseState);
    ::new (&gWorldUniverseState) WorldUniverseState();
}
