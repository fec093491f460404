// Waypoints of the script's timed courses, carried objects and objects that
// follow another at a distance.
#include <cstdio>
#include <cstring>

#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "platform/sound.h"
#include "world/flight/flight.h"
#include "world/mission_state.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/simplace.h"

namespace {

// True only for an object that exists, is marked in use and still has a Sim, so its sim fields can
// be read.
bool inUse(const SceneItem *item) { return item && (item->flags & SceneFlag::InUse) && item->sim; }

// Cockpit text 90 is data: only its first two integer conversions take the
// minutes and seconds; any other % sign stands for itself.
void formatTime(const char *text, int minutes, int seconds, char *out, size_t size) {
    // Example: text "%02d:%02d" with 3 and 7: each '%' notes the '0' flag as zero fill, skips the
    // flags, reads width 2, sees 'd' and prints through "%0*d", giving "03:07"; a third conversion
    // is copied as text.
    const int values[2] = {minutes, seconds};
    int used = 0;
    size_t n = 0;
    // n + 1 < size keeps one byte for the terminator written after the loop, so long text is cut
    // short rather than written past the buffer.
    for (const char *p = text; *p && n + 1 < size;) {
        if (*p == '%' && p[1] == '%') {
            out[n++] = '%';
            p += 2;
            continue;
        }
        if (*p == '%' && used < 2) {
            const char *q = p + 1;
            bool zero = false;
            if (*q == '0') zero = true;
            while (*q == '0' || *q == '-' || *q == '+' || *q == ' ') ++q;
            int width = 0;
            while (*q >= '0' && *q <= '9' && width < 20) width = width * 10 + (*q++ - '0');
            // Only d, i and u take a value; any other letter after the flags and width leaves the
            // '%' to be copied as plain text.
            if (*q == 'd' || *q == 'i' || *q == 'u') {
                char number[48];
                // A width of 0 prints the number at its own length.
                std::snprintf(number, sizeof number, zero ? "%0*d" : "%*d", width, values[used++]);
                for (const char *c = number; *c && n + 1 < size; ++c) out[n++] = *c;
                p = q + 1;
                continue;
            }
        }
        out[n++] = *p++;
    }
    out[n] = '\0';
}

void passed(SceneItem *waypoint, HUD *marker) {
    // Setting 0x800 stops dunSimAttachToTarget from testing this marker again, so each waypoint is
    // passed once.
    marker->flags |= 0x800;
    marker->edgeCount = 13;
    // With a next waypoint linked, a sound plays and that waypoint is handed to the AI's
    // selectWaypointTarget.
    if (SceneItem *next = waypoint->avatar->waypointForward) {
        SoundPlay(12, 0, 0, 0, 0);
        dunCall(dunAi().selectWaypointTarget, next);
    }
    // The clock restarts when the first of several waypoints is passed (the count still equals the
    // total), so the time covers the course from its first waypoint; a one-waypoint course keeps
    // the running clock.
    if (gWorldSharedState.waypointCount == gWorldSharedState.dunWaypointTotal &&
        gWorldSharedState.dunWaypointTotal != 1)
        gWorldSharedState.missionClock = 0;
    --gWorldSharedState.waypointCount;
    // Only the last waypoint posts the time.
    if (gWorldSharedState.waypointCount != 0) return;
    const char *text = dunCall(dunGui().cockpitText, 90);
    if (!text) return;
    char line[256];
    // The clock is read as hundredths of a second: 12345 gives 12345 / 6000 = 2 minutes and 12345
    // / 100 % 60 = 3 seconds.
    formatTime(text, int16_t(gWorldSharedState.missionClock / 6000),
               int16_t((gWorldSharedState.missionClock / 100) % 60), line, sizeof line);
    dunCall(dunGui().postFeedText, line, 1);
}

}  // namespace

// Puts the waypoint one goal-object radius behind that object, against its matrix row 2, and takes
// that radius; with no goal symbol or a goal not in use the position stays as it was but is still
// synced.
void dunSimStickToGoal(SceneItem *waypoint) {
    Sim *s = waypoint->sim;
    if (!s) return;
    SceneItem *object = s->goalSymbol ? dunCall(dunScript().symbolObject, s->goalSymbol) : nullptr;
    if (inUse(object)) {
        const Vec3 z = dunMatRow(object->sim->matrix, 2);
        const double r = object->sim->radius;
        s->position = {object->sim->position.x - z.x * r, object->sim->position.y - z.y * r,
                       object->sim->position.z - z.z * r};
        s->radius = object->sim->radius;
    }
    dunSyncFloatPosition(s);
}

void dunSimAttachToTarget(SceneItem *waypoint) {
    Sim *s = waypoint->sim;
    if (!s || !waypoint->avatar) return;
    // While the target lives the waypoint rides with it: the root node's offset, turned by the
    // target's matrix, is added to the target's position, and its motion, Lds flag, matrix and 1.1
    // times its radius are copied.
    if (SceneItem *t = s->target) {
        // A target gone or without a Sim is dropped and the waypoint stopped; later steps skip
        // this block and only test for the pass.
        if (!(t->flags & SceneFlag::InUse) || !t->sim) {
            s->target = nullptr;
            s->thrust = {0.0f, 0.0f, 0.0f};
            s->velocity = {0.0f, 0.0f, 0.0f};
            s->flags &= ~SimFlag::Lds;
            return;
        }
        const Vec3 offset = waypoint->avatar->root ? waypoint->avatar->root->offset : Vec3{0.0f, 0.0f, 0.0f};
        Vec3 turned;
        MatTransformPointTransposed(turned, offset, t->sim->matrix);
        s->position = {t->sim->position.x + turned.x, t->sim->position.y + turned.y, t->sim->position.z + turned.z};
        dunSyncFloatPosition(s);
        s->thrust = t->sim->thrust;
        s->velocity = t->sim->velocity;
        s->flags = (s->flags & ~SimFlag::Lds) | (t->sim->flags & SimFlag::Lds);
        s->radius = t->sim->radius * 1.1f;
        s->matrix = t->sim->matrix;
    }
    TDP *root = waypoint->avatar->root;
    auto *marker = root ? static_cast<HUD *>(root->model) : nullptr;
    // The pass test needs a marker model on the root node not yet passed and a player ship with a
    // Sim.
    if (!marker || (marker->flags & 0x800) || !gWorldObjectsState.dunPlayerShip ||
        !gWorldObjectsState.dunPlayerShip->sim)
        return;
    const Vec3 p = dunFloatPosition(gWorldObjectsState.dunPlayerShip->sim), w = dunFloatPosition(s);
    // The player passes the waypoint when the approximate distance is below 40000 units.
    if (VecLengthApprox({w.x - p.x, w.y - p.y, w.z - p.z}) < 40000.0f) passed(waypoint, marker);
}

void dunControlCarrier(SceneItem *carrier) {
    // Expects an avatar; unless objectA and objectB are both in use with Sims, nothing changes.
    Avatar *c = carrier->avatar;
    SceneItem *a = c->objectA, *b = c->objectB;
    if (!inUse(a) || !inUse(b) || !carrier->sim) return;
    const Vec3 d = {float(a->sim->position.x - b->sim->position.x), float(a->sim->position.y - b->sim->position.y),
                    float(a->sim->position.z - b->sim->position.z)};
    Vec3 local;
    MatTransformPoint(local, d, carrier->sim->matrix);
    // The A-minus-B vector taken into the carrier's frame points backwards, so the two swap and
    // objectA is always the one ahead.
    if (local.z < 0.0f) {
        c->objectA = b;
        c->objectB = a;
        a = c->objectA;
    }
    // Positions come from the avatar matrices' row 3; forward points from the carrier toward A,
    // turned about x by a sixth of the frame step, then normalised.
    const Vec3 ap = dunMatRow(a->avatar->matrix, 3), cp = dunMatRow(c->matrix, 3);
    Vec3 f = {ap.x - cp.x, ap.y - cp.y, ap.z - cp.z};
    VecRotateXNegated(f, float(gCoreState.frame.dunFrameStep / 6), f);
    VecNormalise(f);
    Vec3 u = dunMatRow(c->matrix, 1);
    // A degenerate up row falls back to world up so the cross products below cannot collapse.
    if (VecLength(u) < 0.5) u = {0.0f, 1.0f, 0.0f};
    Vec3 x, y;
    // x = f × u and y = x × f give an orthonormal basis with f as row 2, written to the sim
    // matrix.
    VecCross(f, u, x);
    VecNormalise(x);
    VecCross(x, f, y);
    dunSetMatRow(carrier->sim->matrix, 0, x);
    dunSetMatRow(carrier->sim->matrix, 1, y);
    dunSetMatRow(carrier->sim->matrix, 2, f);
}

void dunSimCarried(SceneItem *item) {
    Sim *s = item->sim;
    if (!s) return;
    s->timeStamp = gCoreState.frame.dunGameClock;
    // Channel 0 holds the carrier as a handle; once it stops resolving, the item switches to
    // dunFlyShip and flies on its own from the next step.
    SceneItem *carrier = dunItemFromHandle(DunHandle(item->avatar->channelValues[0]));
    if (!carrier || !carrier->sim) {
        item->simulator = dunFlyShip;
        return;
    }
    s->approxSpeed = VecLengthApprox(s->thrust);
    // Speed below 500 is raised to 500 unless NoSpeedFloor is set.
    if (!(s->flags & SimFlag::NoSpeedFloor) && s->approxSpeed < 500.0f) s->approxSpeed = 500.0f;
    const float maximum = s->flight ? s->flight->p1 : 0.0f;
    // k is 32 at thrust.z equal to flight p1: thrust.z at half of p1 gives 16; no flight or a zero
    // p1 gives 0, and reverse thrust is clamped to 0.
    int32_t k = maximum != 0.0f ? int32_t(32.0f * s->thrust.z / maximum) : 0;
    if (k < 0) k = 0;
    int32_t *channels = item->avatar->channelValues;
    // Channel 2 eases toward k, rising by 2 and falling by 1 per step.
    if (channels[2] > k) channels[2] -= 1;
    else if (channels[2] < k) channels[2] += 2;
    // Channel 1 counts down by the frame step while positive and may end below zero.
    if (channels[1] > 0) channels[1] -= gCoreState.frame.dunFrameStep;

    // The carrier's objectA hangs 40000 units ahead along the carrier's row 2, any other item
    // 40000 behind.
    const double reach = carrier->avatar->objectA == item ? 40000.0 : -40000.0;
    Vec3 x0 = dunMatRow(s->matrix, 0);
    VecNormalise(x0);
    const Vec3 z = dunMatRow(carrier->sim->matrix, 2);
    Vec3 z2, x2;
    // Row 1 becomes the carrier's z; z2 = x0 × z and x2 = z × z2 rebuild rows 2 and 0 around it
    // from the item's old x row.
    VecCross(x0, z, z2);
    VecCross(z, z2, x2);
    dunSetMatRow(s->matrix, 0, x2);
    dunSetMatRow(s->matrix, 1, z);
    dunSetMatRow(s->matrix, 2, z2);
    s->velocity = {float(z2.x * reach), float(z2.y * reach), float(z2.z * reach)};
    const Vec3d &c = carrier->sim->position;
    s->position = {c.x + z.x * reach, c.y + z.y * reach, c.z + z.z * reach};
    dunSyncFloatPosition(s);
}

void dunSimFollowLinked(SceneItem *item) {
    Sim *s = item->sim;
    SceneItem *followed = item->avatar ? item->avatar->objectA : nullptr;
    if (!s || !inUse(followed)) return;
    const Vec3d &f = followed->sim->position;
    // Example: followed at the origin, item at (300, 0, 400), followDistance 100: d has length
    // 500, normalises to (0.6, 0, 0.8), and the item lands at (60, 0, 80).
    Vec3d d = {s->position.x - f.x, s->position.y - f.y, s->position.z - f.z};
    const double length = VecLengthDouble(d);
    if (length > 0.0) {
        d = {d.x / length, d.y / length, d.z / length};
    } else {
        // An item at the followed object's own point is put behind it, against its matrix row 2.
        const Vec3 z = dunMatRow(followed->sim->matrix, 2);
        d = {-z.x, -z.y, -z.z};
    }
    const double distance = item->avatar->followDistance;
    s->position = {f.x + d.x * distance, f.y + d.y * distance, f.z + d.z * distance};
    dunSyncFloatPosition(s);
}
