#include "world/damage/damage_state.h"

#include <memory>

constinit WorldDamageState gWorldDamageState;

void ResetWorldDamageState() {
    // Made again in place, as the other rooms' records are.
    std::destroy_at(&gWorldDamageState);
    ::new (&gWorldDamageState) WorldDamageState();
}
