#include "world/flight/flight_state.h"

#include <memory>

constinit WorldFlightState gWorldFlightState;

void ResetWorldFlightState() {
    dunFreeTrackChain(gWorldFlightState.trackHead);
    // Made again in place: the collision pass's records are too large for a
    // temporary on the stack.
    std::destroy_at(&gWorldFlightState);
    ::new (&gWorldFlightState) WorldFlightState();
}
