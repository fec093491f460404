// The weapons station: the weapon groups and cycling, the four slots,
// automatic and forward tracking, rapid and ripple fire, and its read-outs.
#pragma once

#include <cstdint>

#include "ai/ai_state.h"

struct GuiWindow;
struct Weapon;

// The rapid and ripple switches are the fire routine's own modes (rapid
// beam fire, and the move to the next hostile after each shot).
// The groups, slots and tracking switches are the cockpit's record's
// (gui/cockpit/cockpit_state.h).

// Back to the start: beam group, auto and forward tracking on, the rest off.
void guiWepReset();
void guiWepShowSelection(const Weapon *weapon);
void guiWepFillSlots();
void guiWepSelectSlot(GuiWindow *window);
void guiWepToggleAuto(GuiWindow *window);
// The arc code of a mount with automatic tracking on or off.
uint16_t guiWepTrackingArc(uint16_t code, bool tracking);
// The words of the labels in the current language.
const char *guiWepFireModeWord();
const char *guiWepTrackWord();
// The racks and rounds read-outs of a weapon (never below 0).
float guiWepRacks(const Weapon *weapon);
float guiWepRounds(const Weapon *weapon);
