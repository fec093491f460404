// Belt objects moving between the points of their particle system, and
// their replacement around an anchor.
#include <cmath>

#include "RES/util.h"
#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/damage/msghandler.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/simplace.h"

namespace {

int32_t limitOf(const SceneItem *item) { return item->avatar->channelValues[0]; }

// Writes the point into both the matrix's translation and the double position, so the two agree.
void setFloatPosition(Sim *s, const Vec3 &p) {
    s->matrix.m[12] = p.x;
    s->matrix.m[13] = p.y;
    s->matrix.m[14] = p.z;
    s->position = {p.x, p.y, p.z};
}

// An anchor counts only when it exists and carries the InBelt flag, which dunUpdateBelts sets each
// pass.
bool inBelt(const SceneItem *anchor) { return anchor && (anchor->flags & SceneFlag::InBelt); }

}  // namespace

// Scans the first count points, capped by the system's capacity, for the free one (life 1) nearest
// the item. It claims the winner by setting its life to 0. It returns null when an input is
// missing, when no point is free, or when every free point is 1e11 or further away.
Particle *dunTakeNearestPoint(ParticleSystem *points, SceneItem *item) {
    if (!points || !points->points || !item || !item->sim) return nullptr;
    const Vec3 at = dunFloatPosition(item->sim);
    const int count = points->count < dunParticleCapacity(points) ? points->count : dunParticleCapacity(points);
    Particle *best = nullptr;
    double nearest = 1e11;
    for (int i = 0; i < count; ++i) {
        Particle &p = points->points[i];
        if (p.life != 1) continue;
        const double d = VecLength({p.pos.x - at.x, p.pos.y - at.y, p.pos.z - at.z});
        if (d < nearest) {
            nearest = d;
            best = &p;
        }
    }
    if (best) best->life = 0;
    return best;
}

// Moves the item onto the free point nearest its anchor, or nearest itself when it has no anchor.
// With no point left, it posts itself a remove message and clears its gravity flag.
void dunMoveToNextPoint(SceneItem *item) {
    Sim *s = item->sim;
    Avatar *a = item->avatar;
    if (!s || !a) return;
    SceneItem *anchor = a->beltAnchor ? a->beltAnchor : item;
    Particle *point = dunTakeNearestPoint(a->beltPoints, anchor);
    if (!point) {
        dunMsgPost(item->receiverId, item->receiverId, 0, MsgRemove, 0, nullptr);
        a->flags16 &= uint16_t(~AvatarState::GravityBody);
        return;
    }
    setFloatPosition(s, point->pos);
    // Landing on a point other than the one already held resets the object. A ship gets armour 35
    // of 70, loses its goal and starts a new order. Any other object gets a hull of 4000. Both
    // stop dead.
    if (point != a->heldPoint) {
        if (ShipInfo *info = s->shipInfo) {
            info->damage.armour = 35;
            info->damage.maximum = 70;
            info->damage.damage = 0;
            s->goal = nullptr;
            dunCall(dunAi().startOrder, item, 1);
        } else {
            s->hull = 4000;
        }
        s->thrust = {0.0f, 0.0f, 0.0f};
        s->velocity = {0.0f, 0.0f, 0.0f};
    }
    // The held point stays claimed until dunReleasePoint gives it back.
    a->heldPoint = point;
    point->life = 0;
}

// Returns the held point to the pool at the item's current position, so a later search can choose
// the place it left.
void dunReleasePoint(SceneItem *item) {
    Particle *point = item->avatar ? item->avatar->heldPoint : nullptr;
    if (!point || !item->sim) return;
    point->pos = dunFloatPosition(item->sim);
    point->life = 1;
    item->avatar->heldPoint = nullptr;
}

// This is the rocks' control routine. Past its leash from the anchor, a rock frees its point and
// moves to the free point nearest the anchor, which may be the one it just freed.
void dunAimAtGoal(SceneItem *item) {
    SceneItem *anchor = item->avatar ? item->avatar->beltAnchor : nullptr;
    if (!anchor || !anchor->sim || !item->sim) return;
    const Vec3 p = dunFloatPosition(item->sim), q = dunFloatPosition(anchor->sim);
    if (VecLength({p.x - q.x, p.y - q.y, p.z - q.z}) > limitOf(item)) {
        dunReleasePoint(item);
        dunMoveToNextPoint(item);
    }
}

// This is the asteroids' control routine, and it does nothing unless the anchor is live and in a
// belt. It counts down the timer that dunReplaceBeltObject set to 700, dropping RamsShields when
// the timer runs out. It replaces the asteroid once it strays past its leash.
void dunControlAsteroid(SceneItem *item) {
    Sim *s = item->sim;
    SceneItem *anchor = item->avatar ? item->avatar->beltAnchor : nullptr;
    if (!s || !inBelt(anchor) || !anchor->sim) return;
    if (s->timer > 0) {
        s->timer = int16_t(s->timer - gCoreState.frame.dunFrameStep);
        if (s->timer < 1) {
            s->timer = 0;
            s->flags &= ~SimFlag::RamsShields;
        }
    }
    const Vec3 p = dunFloatPosition(s), q = dunFloatPosition(anchor->sim);
    if (VecLength({p.x - q.x, p.y - q.y, p.z - q.z}) > limitOf(item)) dunReplaceBeltObject(item);
}

void dunReplaceBeltObject(SceneItem *item) {
    Sim *s = item->sim;
    if (!s || !item->avatar) return;
    // New places lie at 0.8 of the leash from the anchor: a leash of 10000 puts them 8000 away.
    const float r = 0.8f * float(limitOf(item));
    SceneItem *anchor = item->avatar->beltAnchor ? item->avatar->beltAnchor : gWorldObjectsState.dunPlayerShip;
    // When the anchor is outside a belt, the object is scattered far away instead of placed near
    // it.
    if (!inBelt(anchor) || !anchor->sim) {
        // Scattered far out in double precision: -750 x 999 x 100000 does
        // not fit in 32 bits.
        double *axes[3] = {&s->position.x, &s->position.y, &s->position.z};
        for (double *axis : axes) {
            const int a = dunRand15() % 1500 - 750;
            const int b = dunRand15() % 1000;
            *axis = double(a) * b * 100000.0;
        }
    } else {
        const Sim *as = anchor->sim;
        const bool lds = as->flags & SimFlag::Lds;
        Vec3 point;
        // An anchor moving faster than 500, or one with Lds, gets a point ahead of it. Z is drawn
        // from 0..3999 against x and y from -1500..1499, then turned into the anchor's frame. That
        // frame looks along its velocity, unless it has Lds, when its own matrix is used.
        if (VecLength(as->velocity) > 500.0 || lds) {
            Vec3 direction = {float(dunRand15() % 3000 - 1500), float(dunRand15() % 3000 - 1500),
                              float(dunRand15() % 4000)};
            VecNormalise(direction);
            direction = {direction.x * r, direction.y * r, direction.z * r};
            Mat4 frame = as->matrix;
            if (!lds) MatLookAlong(as->velocity, nullptr, frame);
            MatTransformPointTransposed(point, direction, frame);
        } else {
            // A slow anchor gets a point in any random direction, scaled to r.
            point = {float(dunRand15() % 3000 - 1500), float(dunRand15() % 3000 - 1500),
                     float(dunRand15() % 3000 - 1500)};
            VecNormalise(point);
            point = {point.x * r, point.y * r, point.z * r};
        }
        // Leads the point by where the anchor will be 1.2 frames later. An Lds anchor leads along
        // elements 8 to 10 of its matrix times its forward thrust.
        const float t = gCoreState.frame.dunFrameSeconds * 1.2f;
        Vec3 lead = {as->velocity.x * t, as->velocity.y * t, as->velocity.z * t};
        if (lds)
            lead = {as->matrix.m[8] * as->thrust.z * t, as->matrix.m[9] * as->thrust.z * t,
                    as->matrix.m[10] * as->thrust.z * t};
        s->position = {as->position.x + point.x + lead.x, as->position.y + point.y + lead.y,
                       as->position.z + point.z + lead.z};
    }
    s->hull = 100;
    s->thrust = {0.0f, 0.0f, 0.0f};
    if (gWorldSharedState.dunFixedAsteroids) {
        s->velocity = {0.0f, 0.0f, 0.0f};
    } else {
        // Each axis gets a speed from -3000 to 2996 in steps of 2.
        s->velocity.x = float((dunRand15() % 3000) * 2 - 3000);
        s->velocity.y = float((dunRand15() % 3000) * 2 - 3000);
        s->velocity.z = float((dunRand15() % 3000) * 2 - 3000);
    }
    // Spin shrinks with size. A radius of 3000 gives k = 2, so a draw of 180 (80 after the offset)
    // spins at 40.
    const float k = s->radius / 3000.0f + 1.0f;
    item->yawSpin = float(dunRand15() % 200 - 100) / k;
    item->pitchSpin = float(dunRand15() % 200 - 100) / k;
    MatRotateZ(float(dunRand15() % 360), s->matrix);
    MatRotateX(float(dunRand15() % 360), s->matrix);
    // Runs after the rotations so the float and double positions agree again.
    dunSyncFloatPosition(s);
    // The object rams shields for 700 until dunControlAsteroid counts the timer down to 0.
    s->flags |= SimFlag::RamsShields;
    s->timer = 700;
}
