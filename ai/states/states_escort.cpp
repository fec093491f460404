// The AI states that keep company with a leader: the escort that holds a
// band round it (and follows it into the LDS drive), and the close escort
// that sits on its tail.
#include <cmath>

#include "RES/vecmath.h"
#include "ai/states/states.h"
#include "ai/steering/steering.h"
#include "world/objects/handle.h"
#include "world/objects/objlist.h"
#include "world/universe/lds.h"

namespace {

// The state number of the LDS flight pushed at step 3.
constexpr uint32_t kLdsFlight = 74;

bool Alive(const SceneItem *o) { return o && (o->flags & SceneFlag::InUse) && o->sim; }

}  // namespace

StateCommand *dunai_EscortState(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t w1,
                                uint32_t w2, uint32_t w3) {
    SceneItem *leader = dunItemFromHandle(w2);
    if (!Alive(leader)) leader = ship->sim->target;
    // The leader needs an avatar, because its position is read from there.
    if (!Alive(leader) || !leader->avatar) return dunai_Finish(c, 0.0f);
    const Vec3d &p = leader->avatar->position, &at = ship->sim->position;
    const double r = std::sqrt((at.x - p.x) * (at.x - p.x) + (at.y - p.y) * (at.y - p.y) + (at.z - p.z) * (at.z - p.z));
    const int32_t band = int32_t(w1);
    // w1 sets the band: r must lie strictly between half of it (integer division) and all of it.
    // With band 5001, that is 2500 < r < 5001.
    const bool inBand = double(band / 2) < r && r < double(band);
    switch (step) {
    case 0:
    case 1: {
        Avatar *a = ship->avatar;
        // The standoff is set to the band only for this steering call, then put back.
        const int32_t saved = a ? a->standoff : 0;
        if (a) a->standoff = band;
        const Vec3 &lead = leader->sim->velocity;
        // Beyond four bands no facing vector is passed, so the ship steers only by position.
        dunai_SteerTowards(ship, dunai_FloatPoint(p), &lead, r >= 4.0 * double(band) ? nullptr : &lead,
                           dunai_HoldBandSpeedLimit);
        if (a) a->standoff = saved;
        // When neither the LDS approach step nor the ship's own LDS flag says the ship is in the
        // drive, it keeps station; otherwise the leader becomes the target and step 3 enters the
        // drive.
        if (!dunLdsApproachStep(ship, leader) && !(ship->sim->flags & SimFlag::Lds))
            return dunai_Yield(c, inBand ? 2 : 1);
        ship->sim->target = leader;
        return dunai_Yield(c, 3);
    }
    case 2:
        dunai_MatchVelocity(ship, leader->sim->velocity, dunai_ProfileOf(ship));
        if (leader->sim->flags & SimFlag::Lds) return dunai_Yield(c, 3);
        return dunai_Yield(c, inBand ? 2 : 1);
    case 3:
        // A w3 of 1 ends the state with success instead of following the leader into the drive.
        if (w3 == 1) return dunai_Finish(c, 1.0f);
        if (!dunEnterLDS(ship)) return dunai_Yield(c, 1);
        // The LDS flight keeps five bands from the leader and returns at step 4, which falls to
        // the default and starts again.
        return dunai_Push(c, kLdsFlight, 0, uint32_t(5 * band), 1, 4, 0);
    default: return dunai_Yield(c, 1);
    }
}

StateCommand *dunai_AggroEscortState(StateCommand *c, SceneItem *ship, int16_t, float, int32_t *, uint32_t w1,
                                     uint32_t w2, uint32_t) {
    if (SceneItem *o = dunItemFromHandle(w2); Alive(o)) ship->sim->goal = o;
    SceneItem *leader = ship->sim->goal;
    if (!Alive(leader)) return dunai_Yield(c, 1);
    // The distance comes from w1, or is the leader's radius plus 100000 when w1 is 0.
    const float d = w1 ? float(int32_t(w1)) : leader->sim->radius + 100000.0f;
    const Mat4 &m = leader->sim->matrix;
    const Vec3d &p = leader->sim->position, &at = ship->sim->position;
    // Elements 8..10 are row 2 of the leader's matrix, so the aim point lies d back along it.
    const Vec3 aim = {float(p.x - double(m.m[8]) * d), float(p.y - double(m.m[9]) * d),
                      float(p.z - double(m.m[10]) * d)};
    const Vec3 towards = {float(p.x - at.x), float(p.y - at.y), float(p.z - at.z)};
    // Once the ship is near the aim point, it turns to face the leader.
    if (dunai_SteerTowards(ship, aim, nullptr, &towards, dunai_HoldBandSpeedLimit) > 0.9f) {
        Vec3 local;
        MatTransformPoint(local, towards, ship->sim->matrix);
        dunai_TurnRates(ship, local, dunai_ProfileOf(ship));
    }
    return dunai_Yield(c, 1);
}
