/*
 * Defines the cockpit globals StationId and gShakeCount, both starting at zero.
 */
#include "world/cockpit_state.h"

int32_t StationId;
int16_t gShakeCount;
