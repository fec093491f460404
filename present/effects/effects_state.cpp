/*
 * Holds the one effects state record; resetting closes any open plasma film, then assigns a fresh
 * record.
 */
#include "present/effects/effects_state.h"

#include "platform/smack.h"

constinit PresentEffectsState gPresentEffectsState;

void ResetPresentEffectsState() {
    if (gPresentEffectsState.plasmaVideo) SmackClose(gPresentEffectsState.plasmaVideo);
    gPresentEffectsState = PresentEffectsState{};
}
