// The collision pass's own working records: the copy of the list's order it
// walks, the entries' places side by side, the sweep and its candidate
// pairs, the row of seconds that pass the first steps, and the bolts' and
// bodies' figures. They live in the flight room's record
// (world/flight/flight_state.h) so that its reset gives the pass back as a
// fresh process has it.
#pragma once

#include <cmath>
#include <cstdint>

#include "RES/vecmath.h"
#include "world/objects/pools.h"
#include "world/records.h"

// The pass walks a copy of the list's order, each object with all its pair
// tests read of it, so that the pair loop runs down an array instead of
// chasing links into four pools. Only a hit calls out of the loop, and a call
// out may move or change anything: the entries still to be paired are then
// read again, and when the list itself changed the copy is taken again and
// the walk goes on where the list walk would.
struct PassEntry {
    SceneItem *item;
    const Sim *sim;
    Vec3d position;
    float radius;
    uint32_t flags;  // the object's
    TDP *root;       // none (or no Avatar): it never pairs
    const SceneItem *partner;
    Avatar *avatar;
    bool loneRay;   // its root is a ray part without children or siblings
    bool particle;  // its root is always hit
};

// Room for a last four past the entries: the rows run down their lists
// four at a time to the end, the places past it padded with seconds that
// are never listed nor near.
constexpr int kPassLanes = kMaxSceneItems + 1 + 3;

// The entries' places and radii again, side by side: the walk of every pair
// runs its first test down these instead of down the entries.
struct PassPlaces {
    double x[kPassLanes], y[kPassLanes], z[kPassLanes];
    float radius[kPassLanes];
    // Whether the pair test can go on past its first step with the entry as
    // the second: it has physics and a body; and whether it is a bolt that
    // pairs with no other bolt (as the first, and as the second unless it is
    // always hit). Yes is 1 and no 0, as figures: the rows compare them
    // beside the places.
    uint8_t quietBolt[kPassLanes], quietSecond[kPassLanes];
    double pairable[kPassLanes];
    // The same as seconds after a quiet bolt: pairable and no quiet second.
    double pairableAfterQuiet[kPassLanes];
    // Whether the entry records its nearest: a pair where neither does ends
    // unless the two are nearer than their summed radius along every axis.
    double records[kPassLanes];
    double loneRay[kPassLanes];
    // What the entry's avatar holds as its nearest's figure, or more: read
    // with the entries, lowered with the avatar's own by the pass. Nothing
    // else raises an avatar's while the entries stand.
    double proximity[kPassLanes];
    // The bolts' and bodies' figures again, side by side (each entry is one
    // or the other, by loneRay), as they stand while `figuresRead` is the
    // count of readings of the entries: the bolt's place or the body's
    // centre; the bolt's stretch and ray length; the body's reach; either's
    // slack.
    uint64_t figuresRead;
    double at[3][kPassLanes];
    double stretch[kPassLanes], length[kPassLanes], reach[kPassLanes], slack[kPassLanes];
};

// The seconds a quiet bolt can take (those pairable after one), with their
// places and figures packed side by side in the list's order: a quiet
// bolt's row runs down these alone, since it can list none of the others
// (about half of a battle's seconds are other quiet bolts). `rank[k]` is
// where the first of them from entry k on stands. Read with the figures;
// their proximity is not copied, as a quiet bolt never lowers a second's.
struct PassQuietSeconds {
    int count;
    int index[kPassLanes];
    int rank[kMaxSceneItems + 2];
    PassPlaces places;
};

// The objects in the sweep, side by side in the sweep's order: where each
// begins on the sweep's axis (its place less its reach), its place on the
// sweep's axis and the two others, its reach, its entry.
struct PassSweep {
    double low[kMaxSceneItems + 1], at[3][kMaxSceneItems + 1], reach[kMaxSceneItems + 1];
    int index[kMaxSceneItems + 1];
};
struct PassStart {
    double low;
    int entry;
};
// Each first object's candidate seconds, a bit for each.
constexpr int kPassWords = (kMaxSceneItems + 1 + 63) / 64;

// The seconds of one first object whose pair test may have an effect (see
// the rows in world/flight/collision.cpp), from `from` on, listed in one
// sweep without a branch: in a crowd about half the pairs come near, and a
// walk that stopped at each would mispredict as often. The index has room
// for a last store of four at once past the seconds listed.
struct PassRow {
    int first = -1, from = 0, count = 0, at = 0;
    uint64_t read = 0;
    int index[kMaxSceneItems + 1 + 4];
};

// A figure that is not a number stands for "the walk must decide": every
// comparison with it fails.
struct PassBoltFigures {
    uint64_t read = 0;
    double stretch = NAN;  // the most a length can shrink through the bolt's axes, with room for rounding
    double length = 0;
    double slack = 0;  // room for rounding in the distance, by the size of the place's figures
    Vec3d at{};
};
// The stretch a bolt's axes gave (see the bolts in
// world/flight/collision.cpp), kept with the nine axis figures it came from:
// a bolt flies straight, so from one step to the next its axes are the same
// figures, and the same figures give the same stretch. Not a number where
// the axes are no use. Kept a record for each object of the pool.
struct PassAxesMemo {
    bool known = false;
    float axes[9] = {};
    double stretch = NAN;
};
struct PassBodyFigures {
    uint64_t read = 0;
    double reach = NAN;  // the farthest a part can be met from the body's place, less the ray length
    double slack = 0;
    Vec3d centre{};
};
