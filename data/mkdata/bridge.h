// The bridge seen by the captain: a round room with the four stations'
// consoles against its wall (navigation ahead under the great window,
// engineering to starboard, command aft, weapons to port), their chairs,
// and the chart table with its turning globe in the middle. Ray-cast
// into a canvas; the look-around pictures, their films and the films of
// standing up and turning round are all shots of it.
#pragma once

#include "scenes.h"

namespace mkdata {

// Stations 0 command, 1 navigation, 2 weapons, 3 engineering; sides 0
// standing (across the room), 1 turned left, 2 turned right.
struct BridgeShot {
    int station = 0;
    // The turn between two sides (t 0 at `from`, 1 at `to`); from == to
    // for a still view.
    int from = 0, to = 0;
    float t = 0;
    // Standing up: 0 seated at the console, 1 standing, facing `from`.
    float rise = 1;
    // The frame of a looping film of `frames` (lamps, screens and the globe
    // go round once a loop) and its variant (0..2: another pattern).
    int frame = 0, frames = 1, variant = 0;
    // Marks at the screen's edges where the view turns.
    bool marks = false;
    int samples = 1;  // per pixel, along each axis
};

Canvas BridgeView(const BridgeShot &shot, int w, int h);

}  // namespace mkdata
