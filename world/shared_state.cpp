/*
 * Holds the one shared world state; a reset assigns a fresh default value.
 */
#include "world/shared_state.h"

constinit WorldSharedState gWorldSharedState;

void ResetWorldSharedState() { gWorldSharedState = WorldSharedState{}; }
