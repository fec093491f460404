/*
 * Runs a ship's LDS drive. dunEnterLDS sets the Lds flag, puts forward thrust at the 100000 floor
 * and sets a huge target. dunLdsUpdate then raises thrust.z each step at the growth-law rate, up
 * to the block's maximum. ldsRamp is the shared timer: positive after entry it delays growth,
 * negative it counts down to a drop-out, while dunLeaveLDS drops out at once. For the player the
 * update also sets the shown levels and the frame time scale. The speed laws derive from the
 * block's p3 / 100; the AI helpers decide when to engage and push ships apart.
 */
#include "world/universe/lds.h"

#include <cmath>

#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "platform/sound.h"
#include "world/damage/contact.h"
#include "world/flight/docking.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/services.h"
#include "world/simplace.h"
#include "world/universe/universe_state.h"

namespace {

// The lowest drive speed; shown levels never fall below its log, 5, and the gear counts from it.
constexpr float kLdsFloor = 100000.0f;

const char *shipName(const SceneItem *item) {
    return item->sim && item->sim->shipInfo ? item->sim->shipInfo->name : nullptr;
}

// The growth factor b of a block, or 0 when the laws cannot use it.
double growth(const FlightParams *f) {
    // Percent 0 would give ln 0 and 100 a factor of 1, whose ln and b - 1 are zero divisors; both
    // give 0 here, and the laws then return 0. For p3 = 150, b = 1.5.
    if (!f || !dunLdsGrowthUsable(f->p3)) return 0.0;
    return f->p3 / 100.0;
}

Vec3 forwardAxis(const Sim *s) { return {s->matrix.m[8], s->matrix.m[9], s->matrix.m[10]}; }

void playForControlled(const SceneItem *item, int sound) {
    if (item == gWorldObjectsState.dunControlledObject) SoundPlay(sound, 0, 0, 0, 0);
}

// The level shown for a speed: its base-10 logarithm, at least 5.
float level(float speed) { return float(std::log10(speed > kLdsFloor ? double(speed) : double(kLdsFloor))); }

}  // namespace

bool dunLdsGrowthUsable(uint32_t percent) { return percent != 0 && percent != 100; }

uint8_t dunEnterLDS(SceneItem *o) {
    Sim *s = o->sim;
    // The block check comes before the engaged check, so a blocked ship reports 0 even when
    // already in the drive; a block with p4 of 0 cannot enter.
    if (!s || (s->flags & SimFlag::LdsBlocked)) return 0;
    if (s->flags & SimFlag::Lds) return 0xFF;
    if (!s->flight || s->flight->p4 == 0) return 0;
    // dunLdsUpdate counts a positive ramp down before any growth starts.
    s->ldsRamp = int32_t(s->flight->p300);
    s->flags |= SimFlag::Lds;
    s->thrust.x = s->thrust.y = 0.0f;
    s->thrust.z = kLdsFloor;
    // The huge target keeps growth going until the p4 maximum caps it.
    s->ldsTarget = 1e10f;
    dunCall(dunHud().missionLogAdd, o, nullptr, 9, shipName(o), nullptr);
    dunCall(dunPresent().eventCamera, o, nullptr, 8);
    playForControlled(o, 31);
    return 0xFF;
}

uint8_t dunLeaveLDS(SceneItem *o) {
    Sim *s = o->sim;
    // Leaving when not in the drive still reports 0xFF, with no log, camera or sound.
    if (!s || !(s->flags & SimFlag::Lds)) return 0xFF;
    s->thrust = {0.0f, 0.0f, 0.0f};
    s->ldsTarget = 0.0f;
    s->flags &= ~SimFlag::Lds;
    s->ldsRamp = 0;
    // A ship inside a gravity well keeps its velocity; others stop.
    if (!(o->flags & SceneFlag::InGravityWell)) s->velocity = {0.0f, 0.0f, 0.0f};
    dunCall(dunHud().missionLogAdd, o, nullptr, 10, shipName(o), nullptr);
    dunCall(dunPresent().eventCamera, o, nullptr, 9);
    playForControlled(o, 33);
    // The player's time scale is reset here because the update changes it only while the drive is
    // on.
    if (o == gWorldObjectsState.dunPlayerShip) gCoreState.frame.dunTimeScale = 1.0f;
    return 0xFF;
}

void dunLdsUpdate(SceneItem *o) {
    Sim *s = o->sim;
    if (!s || !(s->flags & SimFlag::Lds)) return;
    const bool player = o == gWorldObjectsState.dunPlayerShip;
    if (player) {
        gWorldUniverseState.dunLdsLevel = level(s->thrust.z);
        gWorldUniverseState.dunLdsTargetLevel = level(s->ldsTarget);
        const bool autopilot = gWorldObjectsState.dunControlledObject && gWorldObjectsState.dunControlledObject->sim &&
                               (gWorldObjectsState.dunControlledObject->sim->flags & SimFlag::Autopilot);
        // Time runs faster only under autopilot above level 5.5: the scale is (level - 5.5) x k +
        // 1, with k the gap to the target level clamped to 1..4. Level 7 with target 10 gives k =
        // 3 and a scale of 5.5. The autopilot flag is read from the controlled object.
        if (gWorldUniverseState.dunLdsLevel <= 5.5f || !autopilot) {
            gCoreState.frame.dunTimeScale = 1.0f;
        } else {
            float k = gWorldUniverseState.dunLdsTargetLevel - gWorldUniverseState.dunLdsLevel;
            if (k <= 1.0f) k = 1.0f;
            if (k >= 4.0f) k = 4.0f;
            gCoreState.frame.dunTimeScale = (gWorldUniverseState.dunLdsLevel - 5.5f) * k + 1.0f;
        }
        gWorldUniverseState.dunLdsView = 0xFF;
    }
    // Cases in order: a positive ramp delays growth, a negative one counts to the drop-out, a
    // block starts that count, and only otherwise does speed grow.
    if (s->ldsRamp > 0) {
        s->ldsRamp -= gCoreState.frame.dunFrameStep;
        if (s->ldsRamp < 0) s->ldsRamp = 0;
    } else if (s->ldsRamp < 0) {
        s->ldsRamp += gCoreState.frame.dunFrameStep;
        if (s->ldsRamp >= 0) {
            s->ldsRamp = 0;
            // Reaching zero ends the drive: thrust and target are cleared, a trail is spawned, and
            // the ship takes its target's velocity when it has one.
            s->thrust.z = 0.0f;
            s->flags &= ~SimFlag::Lds;
            s->ldsTarget = 0.0f;
            dunCall(dunPresent().spawnLdsTrail, o);
            if (s->target && s->target->sim) s->velocity = s->target->sim->velocity;
        }
        if (player) gCoreState.frame.dunTimeScale = 1.0f;
    } else if (s->flags & SimFlag::LdsBlocked) {
        // A block starts a countdown of 100 frame-step units instead of stopping at once.
        s->ldsRamp = -100;
        if (player) {
            SoundPlay(33, 0, 0, 0, 0);
            gCoreState.frame.dunTimeScale = 1.0f;
        }
    } else {
        float speed = s->thrust.z < 0.0f ? 0.0f : s->thrust.z;
        float delta = s->ldsTarget - speed;
        // Growth is limited; a lower target is taken at once.
        const float most = dunLdsRate(speed, s->flight) * gCoreState.frame.dunFrameSeconds;
        if (delta > most) delta = most;
        speed += delta;
        // The cap comes before the floor, so a block without flight data still holds 100000.
        const float maximum = s->flight ? float(s->flight->p4) : 0.0f;
        if (speed > maximum) speed = maximum;
        if (speed < kLdsFloor) speed = kLdsFloor;
        s->thrust.z = speed;
    }
}

// The gear counts growth steps above the floor: 800000 with b = 2 gives ln 8 / ln 2 = 3.
float dunLdsGear(float speed, const FlightParams *f) {
    const double b = growth(f);
    if (b == 0.0) return 0.0f;
    return float(std::log(speed / 100000.0) / std::log(b));
}

float dunLdsRate(float speed, const FlightParams *f) {
    const double b = growth(f);
    if (b == 0.0) return 0.0f;
    // The rate is the slope of 100000 x b^t at this speed.
    return float(speed * std::log(b));
}

float dunLdsSpeedFactor(float speed, const FlightParams *f) {
    const double b = growth(f);
    if (b == 0.0) return 0.0f;
    return float(speed / (b - 1.0));
}

float dunLdsClampSpeed(float distance, const FlightParams *f) {
    // Unlike the other laws this skips the usability check: b = 1 gives 0 and a null block a
    // negative speed, both raised to the 100000 floor.
    const double b = f ? f->p3 / 100.0 : 0.0;
    const double speed = (b - 1.0) * distance;
    return speed > kLdsFloor ? float(speed) : kLdsFloor;
}

uint8_t dunLdsApproachStep(SceneItem *o, SceneItem *t) {
    Sim *s = o->sim;
    // Returns 0 (do not engage) when the drive is switched off, blocked or absent; 0xFF means
    // engage.
    if (!s || !t || !t->sim || gWorldUniverseState.dunLdsOff || (s->flags & SimFlag::LdsBlocked) || !s->flight ||
        s->flight->p4 == 0)
        return 0;
    // The offset is taken from the avatars' positions, not the sims'.
    const Vec3 d = {float(t->avatar->position.x - o->avatar->position.x),
                    float(t->avatar->position.y - o->avatar->position.y),
                    float(t->avatar->position.z - o->avatar->position.z)};
    const Sim *ts = t->sim;
    if (ts->flags & SimFlag::Lds) {
        const Vec3 f = forwardAxis(ts);
        const Vec3 motion = {f.x * ts->thrust.z, f.y * ts->thrust.z, f.z * ts->thrust.z};
        // A target in the drive moving away from the ship is always chased in the drive.
        if (VecDot(d, motion) > 0.0) return 0xFF;
    }
    // A ship that cannot turn never finishes its turn: no drive.
    const double turnRates = double(s->flight->turnRates[2]) + s->flight->turnRates[0];
    if (!(turnRates > 0.0)) return 0;
    // Turning time is 360 over the summed turn rates, and the distance flown while turning,
    // turnTime x 120000, is set aside: rates 30 and 30 give 6 and 720000, so 3000000 away leaves
    // 2280000.
    const double turnTime = 360.0 / turnRates;
    double remaining = VecLength(d) - turnTime * 120000.0;
    if (remaining < 0.0) remaining = 0.0;
    // Within a gravity body's radius the drive is refused.
    if (t->avatar && (t->avatar->flags16 & AvatarState::GravityBody) && remaining <= ts->radius) return 0;
    // A far target engages: remaining over 130 times p8x100, or more than 5000000 past the
    // target's radius.
    if (remaining / s->flight->p8x100 > 130.0 || remaining - ts->radius > 5e6) return 0xFF;
    if (!(o->flags & SceneFlag::InGravityWell)) {
        const Vec3 w = {s->velocity.x - ts->velocity.x, s->velocity.y - ts->velocity.y, s->velocity.z - ts->velocity.z};
        // Outside a well, a relative speed over 120000 that opens the gap, with over 200000 left,
        // also engages.
        if (VecLength(w) > 120000.0 && remaining > 200000.0 && VecDot(w, d) < 0.0) return 0xFF;
    }
    return 0;
}

void dunLdsSteer(SceneItem *o) {
    Sim *s = o->sim;
    SceneItem *n = o->avatar ? o->avatar->nearest : nullptr;
    if (!s || !n || !n->sim || !(n->flags & SceneFlag::InUse)) return;
    Sim *ns = n->sim;
    SceneItem *second = o->avatar->sidePartner;
    // A side partner or a docking object is never steered from, and a ship over 3 times the
    // other's mass ignores it (a NaN ratio too).
    if (n == second || n->simulator == dunUpdateDocking) return;
    const double massRatio = double(s->mass) / ns->mass;
    if (!(massRatio <= 3.0)) return;
    // With both 0x1400 bits set, the goal as nearest is ignored unless the item is vital or at
    // most twice the goal's mass.
    if ((s->flags & 0x1400u) == 0x1400u && n == s->goal && !((o->flags & SceneFlag::Vital) || massRatio <= 2.0)) return;

    const Vec3 op = dunFloatPosition(s), np = dunFloatPosition(ns);
    Vec3 d = {np.x - op.x, np.y - op.y, np.z - op.z};
    const float distance = VecNormalise(d);
    // In the drive the ship is pushed straight away within 10 x the summed radii: overlap x 0.2,
    // capped at 100000, times 0.2 x frame seconds. Radii 1000 at distance 6000 give 4000, then
    // 800, and a move of 8 at 0.05 s.
    if (s->flags & SimFlag::Lds) {
        float overlap = (s->radius + ns->radius) * 10.0f - distance;
        if (overlap <= 0.0f) return;
        overlap *= 0.2f;
        if (overlap > 100000.0f) overlap = 100000.0f;
        const double move = double(gCoreState.frame.dunFrameSeconds) * 0.2 * overlap;
        s->position.x -= d.x * move;
        s->position.y -= d.y * move;
        s->position.z -= d.z * move;
        dunSyncFloatPosition(s);
        return;
    }
    Vec3 w = {s->velocity.x - ns->velocity.x, s->velocity.y - ns->velocity.y, s->velocity.z - ns->velocity.z};
    const float closing = VecNormalise(w);
    const float radii = s->radius + ns->radius;
    const float c = float(VecDot(d, w));
    // The guard distance grows with the closing part c of the relative motion: (2c + 2) x radii,
    // so 4 x radii head-on (c = 1) and 2 x radii when opening. q is distance over the guard; above
    // 1, or with no relative motion, nothing is done.
    const float limit = c >= 0.0f ? (2.0f * c + 2.0f) * radii : 2.0f * radii;
    float q = distance / limit;
    if (closing == 0.0f || q > 1.0f) return;
    if (second && second->sim && (second->flags & SceneFlag::InUse)) {
        const Vec3 sp = dunFloatPosition(second->sim);
        Vec3 toSecond = {sp.x - op.x, sp.y - op.y, sp.z - op.z};
        const float secondDistance = VecNormalise(toSecond);
        const float cosine = float(VecDot(d, toSecond));
        // A side partner that is closer and ahead raises q to the cosine of its bearing when that
        // is larger.
        if (secondDistance < distance && cosine > 0.0f && cosine > q) q = cosine;
    }
    // A q up to 0.5 asks for 2 x maximum, later capped to maximum; from 0.5 to 1 it falls to 0,
    // with q = 0.75 giving exactly maximum.
    const float q2 = q >= 0.5f ? (q - 0.5f) * 2.0f : 0.0f;
    const float maximum = s->flight ? s->flight->p1 : 0.0f;
    float thrust = (1.0f - q2) * maximum * 2.0f;
    SceneItem *target = s->target;
    const bool aimedAt = n == target || (target && target->avatar && target->sim &&
                                         (target->avatar->flags & 0xC00000) && n == target->sim->target);
    // The collision-course flag is set for an aimed-at nearest object that records nearest, when
    // the ship's speed is at most c x thrust.
    if ((n->flags & SceneFlag::RecordsNearest) && aimedAt && VecLength(s->velocity) <= c * thrust)
        s->flags |= SimFlag::CollisionCourse;
    Vec3 away = {w.x - d.x, w.y - d.y, w.z - d.z};
    // away combines the relative motion with the push from n; when they cancel below 0.05 it
    // becomes straight away from n.
    if (VecLength(away) < 0.05) away = {-d.x, -d.y, -d.z};
    Vec3 local;
    // The world direction is turned into the ship's frame before it becomes thrust.
    MatTransformPoint(local, away, s->matrix);
    if (thrust > maximum) thrust = maximum;
    Vec3 previous = s->thrust;
    s->thrust = {local.x * thrust, local.y * thrust, local.z * thrust};
    // Spare thrust up to the maximum keeps part of the previous direction, at most its old length.
    if (thrust < maximum) {
        const float previousLength = VecNormalise(previous);
        const float keep = previousLength < maximum - thrust ? previousLength : maximum - thrust;
        s->thrust.x += previous.x * keep;
        s->thrust.y += previous.y * keep;
        s->thrust.z += previous.z * keep;
    }
}

// Records the first gravity body with the gravity contact handler whose radius / dunBodyWorldScale
// exceeds the distance; depth is negative inside. With none, nothing changes, not even the flag.
void dunFindGravityWell(SceneItem *o) {
    if (!o || !o->sim) return;
    SceneItem *head = dunSceneListHead();
    for (SceneItem *b = head->next; b && b != head; b = b->next) {
        if (!b->avatar || !b->sim || !(b->avatar->flags16 & AvatarState::GravityBody) ||
            b->avatar->contactHandler != dunContactGravityBody)
            continue;
        Vec3 toBody = {float(b->sim->position.x - o->sim->position.x), float(b->sim->position.y - o->sim->position.y),
                       float(b->sim->position.z - o->sim->position.z)};
        const float distance = float(VecLength(toBody));
        const float half = b->sim->radius / gWorldUniverseState.dunBodyWorldScale;
        if (!(half > distance)) continue;
        VecNormalise(toBody);
        o->sim->gravity.body = b;
        o->sim->gravity.direction = toBody;
        o->sim->gravity.depth = distance - half;
        o->flags |= SceneFlag::InGravityWell;
        return;
    }
}

// Both routines do nothing with what they are given.
void dunLdsStub(SceneItem *, Vec3 *, int) {}

void dunEmptyRoutine(SceneItem *) {}
