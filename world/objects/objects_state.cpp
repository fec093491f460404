#include "world/objects/objects_state.h"

#include <memory>

constinit WorldPoolsState gWorldPoolsState;
constinit WorldObjectsState gWorldObjectsState;

void ResetWorldObjectsState() {
    dunFreePoolHeap();
    dunFreeRoundFlights();
    // Made again in place: the pools are megabytes, too large for a
    // temporary on the stack.
    std::destroy_at(&gWorldPoolsState);
    ::new (&gWorldPoolsState) WorldPoolsState();
    std::destroy_at(&gWorldObjectsState);
    ::new (&gWorldObjectsState) WorldObjectsState();
}
