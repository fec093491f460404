// Placement of objects near others, the tracking list and the stock-ship
// launches it feeds, and the random target pick.
#include <cmath>

#include "RES/util.h"
#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/flight/flight_state.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

Vec3d difference(const Vec3d &a, const Vec3d &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// An item with no Sim record counts as radius 0, so the gap and overlap sums below simply leave it
// out.
float radiusOf(const SceneItem *item) { return item->sim ? item->sim->radius : 0.0f; }

// A point on the line from a to b with an orientation looking along it.
Vec3d pointBetween(Mat4 *out, SceneItem *a, SceneItem *b, float distance) {
    const Vec3d pa = a->sim->position, pb = b->sim->position;
    Vec3d d = difference(pb, pa);
    const double length = VecLengthDouble(d);
    // Two items at one point give length 0; the +z default keeps the division below from running
    // and still gives a usable look direction.
    Vec3 direction = {0.0f, 0.0f, 1.0f};
    if (length > 0.0) direction = {float(d.x / length), float(d.y / length), float(d.z / length)};
    double along = distance;
    // Distance 0 asks for a random spot in the clear gap: along = radius(a) + gap × (rand mod
    // 1000)/1000. With length 1000 and radii 100 and 200 the gap is 700, and a draw of 500 gives
    // along = 100 + 350 = 450.
    if (distance == 0.0f) {
        const double gap = length - radiusOf(a) - radiusOf(b);
        along = radiusOf(a) + gap * ((dunRand15() % 1000) / 1000.0);
    }
    const Vec3d point = {pa.x + direction.x * along, pa.y + direction.y * along, pa.z + direction.z * along};
    // The matrix looks along a→b and carries the point in elements 12 to 14, the slots
    // dunRandomPlacement reads back.
    if (out) {
        MatIdentity(*out);
        MatLookAlong(direction, nullptr, *out);
        out->m[12] = float(point.x);
        out->m[13] = float(point.y);
        out->m[14] = float(point.z);
    }
    return point;
}

// Another ship that the item at this point would overlap.
bool overlapsShip(const SceneItem *item, const Vec3d &at) {
    SceneItem *head = dunSceneListHead();
    // The scene list is a ring through its head, so the walk ends on returning to it; only other
    // ships with a Sim and an avatar are tested, and touching counts as overlap, e.g. radii 50 and
    // 30 with centres exactly 80 apart.
    for (SceneItem *it = head->next; it && it != head; it = it->next) {
        if (it == item || !it->sim || !it->avatar || !(it->avatar->flags & AvatarFlag::Ship)) continue;
        if (VecLengthDouble(difference(it->sim->position, at)) <= double(radiusOf(it)) + radiusOf(item)) return true;
    }
    return false;
}

}  // namespace

Vec3d dunRandomPointBetween(Mat4 *out, SceneItem *a, SceneItem *b, float distance) {
    return pointBetween(out, a, b, distance);
}

// Starts from pointBetween's point and frame, then shifts the point by x and y, each (rand mod
// 1000) − 500, along the frame's first two columns (elements 0–2 and 4–6), so the offset lies
// across the a→b line; out receives that frame with the shifted point as its translation.
Vec3d dunRandomPlacement(Mat4 *out, SceneItem *a, SceneItem *b, float distance) {
    Mat4 frame;
    Vec3d point = pointBetween(&frame, a, b, distance);
    const float x = float(dunRand15() % 1000 - 500), y = float(dunRand15() % 1000 - 500);
    point.x += frame.m[0] * x + frame.m[4] * y;
    point.y += frame.m[1] * x + frame.m[5] * y;
    point.z += frame.m[2] * x + frame.m[6] * y;
    if (out) {
        *out = frame;
        out->m[12] = float(point.x);
        out->m[13] = float(point.y);
        out->m[14] = float(point.z);
    }
    return point;
}

// Does nothing when the item already sits clear of every other ship; otherwise it moves the item
// outward from near along the near→item direction, or along near's matrix column in elements 8–10
// when both stand at one point.
void dunPlaceNearObject(SceneItem *near, SceneItem *item) {
    if (!near || !item || !near->sim || !item->sim) return;
    if (!overlapsShip(item, item->sim->position)) return;
    Vec3d u = difference(item->sim->position, near->sim->position);
    double d = VecLengthDouble(u);
    if (d > 0.0) {
        u = {u.x / d, u.y / d, u.z / d};
    } else {
        u = {near->sim->matrix.m[8], near->sim->matrix.m[9], near->sim->matrix.m[10]};
    }
    // Two objects at one point would never move apart by growing their
    // distance: start clear of both, and give up after a bounded search.
    const double least = double(radiusOf(near)) + radiusOf(item);
    if (d < least) d = least > 0.0 ? least : 1.0;
    Vec3d candidate = item->sim->position;
    // Each try first grows d by 1.5 and adds a random jitter of up to a quarter of d: with radii
    // 100 and 50, d starts at 150 and the first try lands 225 out with up to 56.25 of jitter.
    // After 64 tries the last candidate is taken whether clear or not.
    for (int tries = 0; tries < 64; ++tries) {
        d *= 1.5;
        Vec3 r = {float(dunRand15() % 1000 - 500), float(dunRand15() % 1000 - 500), float(dunRand15() % 1000 - 500)};
        VecNormalise(r);
        candidate = {near->sim->position.x + u.x * d + r.x * d * 0.25, near->sim->position.y + u.y * d + r.y * d * 0.25,
                     near->sim->position.z + u.z * d + r.z * d * 0.25};
        if (!overlapsShip(item, candidate)) break;
    }
    item->sim->position = candidate;
}

TrackNode *dunTrackListHead() { return gWorldFlightState.trackHead; }

// Nodes are appended at the tail, keeping the order items were tracked in; bitCount is the number
// of set bits in mask. No check for an item already tracked is made, so a second call adds a
// second node. If the allocation fails the item stays untracked and unflagged.
void dunTrackObject(SceneItem *item, uint32_t mask) {
    auto *node = static_cast<TrackNode *>(dunAlloc(sizeof(TrackNode)));
    if (!node) return;
    node->mask = mask;
    node->object = item;
    node->bitCount = uint16_t(__builtin_popcount(mask));
    node->system = gWorldSharedState.dunCurrentSystem;
    TrackNode **tail = &gWorldFlightState.trackHead;
    while (*tail) tail = &(*tail)->next;
    *tail = node;
    item->flags |= SceneFlag::Tracked;
}

void dunUntrackObject(SceneItem *item) {
    // Unlinks through the address of each link, so the head needs no special case; only the first
    // node for the item is removed, and the Tracked flag is cleared even when none was found.
    for (TrackNode **link = &gWorldFlightState.trackHead; *link; link = &(*link)->next) {
        TrackNode *node = *link;
        if (node->object != item) continue;
        *link = node->next;
        // A cursor left on a freed node would be followed by dunLaunchStockNearby; clearing it
        // makes the next search start at the head.
        if (gWorldFlightState.trackCursor == node) gWorldFlightState.trackCursor = nullptr;
        dunFree(node);
        break;
    }
    item->flags &= ~SceneFlag::Tracked;
}

// Frees from the tail back, one stack frame per node, so the depth grows with the list length.
void dunFreeTrackChain(TrackNode *node) {
    if (!node) return;
    dunFreeTrackChain(node->next);
    dunFree(node);
}

// The cursor points into the chain being freed, so it is cleared with the head.
void dunClearTargetList() {
    dunFreeTrackChain(gWorldFlightState.trackHead);
    gWorldFlightState.trackHead = nullptr;
    gWorldFlightState.trackCursor = nullptr;
}

void dunLaunchStockNearby() {
    SceneItem *head = dunSceneListHead();
    if (gCoreState.frame.dunFrozen || head->next == head || !gWorldFlightState.trackHead ||
        gWorldSharedState.dunMissionCounter >= gWorldSharedState.dunStockShipLimit)
        return;
    // Passes when (rand mod 2500) ≤ frame step, so a longer step makes a launch likelier: a step
    // of 5 lets 6 of the 2500 remainders through.
    if (dunRand15() % 2500 > gCoreState.frame.dunFrameStep || !gWorldObjectsState.dunPlayerShip ||
        !gWorldObjectsState.dunPlayerShip->sim)
        return;
    // The node after the cursor whose object is near the player, wrapping
    // round the list once.
    TrackNode *start = gWorldFlightState.trackCursor && gWorldFlightState.trackCursor->next
                           ? gWorldFlightState.trackCursor->next
                           : gWorldFlightState.trackHead;
    // Visits each node at most once; the first whose object lies within 12000000 of the player
    // (straight distance, not squared) becomes the cursor, so the next search starts after it and
    // nearby nodes take turns.
    TrackNode *node = start;
    do {
        if (node->object && node->object->sim &&
            VecLengthDouble(difference(node->object->sim->position, gWorldObjectsState.dunPlayerShip->sim->position)) <=
                12000000.0) {
            gWorldFlightState.trackCursor = node;
            dunCall(dunScript().launchStockShips, node);
            return;
        }
        node = node->next ? node->next : gWorldFlightState.trackHead;
    } while (node != start);
}

SceneItem *dunPickRandomTarget(SceneItem *ship, SceneItem *previous) {
    // Two draws in ten (rand mod 10 below 2) take the nearest ship found with flags 0x1000000
    // straight away.
    SceneItem *nearest = dunCall(dunAi().nearestShipByFlags, 0x1000000u, ship);
    if (nearest && dunRand15() % 10 < 2) return nearest;
    // Eligible tracked objects share a bit with the ship's side bits plus 0x40 and are not
    // previous; they are counted, then the pick-th one is found by counting down, e.g. count 3 and
    // pick 1 return the second eligible node.
    const uint32_t sides = ship && ship->avatar ? (ship->avatar->flags & AvatarFlag::SideBits) | 0x40u : 0x40u;
    int count = 0;
    for (TrackNode *n = gWorldFlightState.trackHead; n; n = n->next)
        count += n->object && n->object != previous && n->object->avatar && (n->object->avatar->flags & sides);
    if (count > 0) {
        int pick = dunRand15() % count;
        for (TrackNode *n = gWorldFlightState.trackHead; n; n = n->next) {
            if (!n->object || n->object == previous || !n->object->avatar || !(n->object->avatar->flags & sides))
                continue;
            if (pick-- == 0) return n->object;
        }
    }
    // With no eligible object the result is the nearest ship, else previous, which may be null.
    return nearest ? nearest : previous;
}
