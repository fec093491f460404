/*
 * Holds the single sky-room record and resets it to a fresh one.
 */
#include "present/sky/sky_state.h"

constinit PresentSkyState gPresentSkyState;

void ResetPresentSkyState() { gPresentSkyState = PresentSkyState{}; }
