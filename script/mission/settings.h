#include "present/p3d.h"
// The game-wide settings that the start-up scripts write: text slots, data
// folders, look of the display, the exit film and the briefing gate's state.
// The language index is language (core/options.h); the folders are in
// core/files.h; key and joystick bindings are in gui/bindings.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RES/res_state.h"

// Text slots, filled by STRING from the language's text files and read by
// window help, the HUD, objectives and the front end.
constexpr int kTextSlots = 512;
// The text of a slot; "" for an empty slot or an index outside the table.
const char *ScriptTextSlot(int index);
// The text of a slot with `value` in place of its first "%s", "%i" or "%d"
// (a slot is data: it is never used as a format).
void FormatTextSlot(int index, const char *value, char *out, size_t size);
// The slot the mission-over text is posted from.
constexpr int kMissionOverTextSlot = 209;

// PANEL_COL is panelColour and the exit film exitFilm (the presentation's
// record, present/present_state.h): the 3D view reads them.
