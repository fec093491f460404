#include "present/present_state.h"

#include <cstdlib>

constinit PresentState gPresentState;

void ResetPresentTopState() {
    // The effects' alpha buffer is the floor's own heap block, not the
    // library's: it goes with the record.
    std::free(gPresentState.p3d.effectAlpha);
    gPresentState = PresentState{};
}

void ResetPresentState() {
    ResetPresentTopState();
    ResetPresentEffectsState();
    ResetPresentSkyState();
    ResetPresentLwoState();
}
