// The GUI's mouse pointer image.
#pragma once

#include <cstdint>

// How far the pointer image reaches from its hotspot, which the relative
// mouse keeps the position inside the screen by (guiPointerMarginX,
// guiPointerMarginY), is the shared record's (gui/shared_state.h).
