/*
 * Defines the single HUD state record and its reset to fresh defaults.
 */
#include "hud/hud_state.h"

HudState gHud;

void ResetHudState() { gHud = HudState{}; }
