// A recording double of what the player's control asks of the AI and the
// cockpit: while it is on, each of those calls is written down in the world's
// recorder (tests/world/world_fakes.h) under the name of the world's hook it
// once went through, and answered from it; while it is off the calls go on
// to the AI's and the cockpit's own routines.
#pragma once

void ControlsDoubleOn(bool on);
