#include "present/present_state.h"

constinit PresentState gPresentState;

void ResetPresentTopState() { gPresentState = PresentState{}; }

void ResetPresentState() {
    ResetPresentTopState();
    ResetPresentEffectsState();
    ResetPresentSkyState();
    ResetPresentLwoState();
}
