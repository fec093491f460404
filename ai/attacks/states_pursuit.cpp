// The AI states that close on an object and keep to a range of it: plain
// pursuit, reaching a range (by the LDS drive when far, inside a gravity
// field when the object is its body), circling a centre, holding a place in
// a formation, and the turret that points at its goal.
//
// The standoff law is the hold-band speed law with the ship's standoff
// distance set to the wanted range for the one call.
#include <algorithm>
#include <cmath>

#include "RES/util.h"
#include "RES/vecmath.h"
#include "ai/brain/brain.h"
#include "ai/states/states.h"
#include "ai/steering/steering.h"
#include "ai/weapons/weapons.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/flight/docking.h"
#include "world/objects/handle.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/universe/lds.h"

namespace {

// Ids of the states these routines push by number: stop at a point relative to the target, reach a
// range, reach a range inside a gravity field, and LDS flight.
constexpr uint32_t kMoveToStopRelative = 11, kAchieveRange = 49, kAchieveFieldRange = 50, kLdsFlight = 74;
// Upper bound on ComputedRange, applied before the float is truncated to a word.
constexpr float kComputedRangeCeiling = 825105408.0f;
// PointAt's default re-pick interval, used when its second parameter is 0.
constexpr int32_t kPointAtInterval = 500;  // centiseconds
constexpr float kLoiterLead = 35000.0f;
// Loiter's circling step gives way to the distance check once its lap clock passes this.
constexpr int32_t kLoiterLap = 600;  // centiseconds between distance checks

StateCommand *UnknownStep(StateCommand *c) { return dunai_Yield(c, 1, 0.0f); }

// Every caller here reads Sim fields of the object, so an object without a Sim counts as gone.
bool Alive(const SceneItem *o) { return o && (o->flags & SceneFlag::InUse) && o->sim; }

SceneItem *Object(uint32_t handle) {
    SceneItem *o = dunItemFromHandle(handle);
    return Alive(o) ? o : nullptr;
}

SceneItem *TargetOf(const SceneItem *ship) { return Alive(ship->sim->target) ? ship->sim->target : nullptr; }

// A parameter naming an object in use makes it the target, on every entry:
// the runner only stands it in for a missing target.
void TakeTarget(SceneItem *ship, uint32_t handle) {
    if (SceneItem *o = Object(handle)) ship->sim->target = o;
}

// An object's place as its Avatar keeps it (the Sim's for one without).
Vec3d PlaceOf(const SceneItem *o) { return o->avatar ? o->avatar->position : o->sim->position; }

// The subtraction is done in double and only the difference is narrowed, so large world
// coordinates lose little precision.
Vec3 FromTo(const Vec3d &a, const Vec3d &b) { return {float(b.x - a.x), float(b.y - a.y), float(b.z - a.z)}; }

float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A float made a state word: truncated, NaN as 0, out of range clamped.
int32_t Truncate(float v) {
    // v == v is false only for NaN.
    if (!(v == v)) return 0;
    // The bounds are the largest floats below 2^31 in size, so the conversion to int32_t is always
    // defined.
    return int32_t(std::clamp(v, -2147483520.0f, 2147483520.0f));
}
// Negative values wrap into the unsigned word; receiving states cast them back to int32_t.
uint32_t Word(float v) { return uint32_t(Truncate(v)); }

bool InLds(const SceneItem *o) { return o->sim->flags & SimFlag::Lds; }

// The ship is inside the gravity field of that body.
bool InFieldOf(const SceneItem *ship, const SceneItem *body) {
    return body && (ship->flags & SceneFlag::InGravityWell) && ship->sim->gravity.body == body;
}

bool GravityBody(const SceneItem *o) { return o->avatar && (o->avatar->flags16 & AvatarState::GravityBody); }

// The wanted range replaces the Avatar's standoff only for this call and is then restored, so the
// ship's own standoff is kept; the steering result is returned, though callers here ignore it.
float Standoff(SceneItem *ship, Vec3 point, const Vec3 *velocity, const Vec3 *facing, int32_t range) {
    Avatar *a = ship->avatar;
    const int32_t saved = a ? a->standoff : 0;
    if (a) a->standoff = range;
    const float c = dunai_SteerTowards(ship, point, velocity, facing, dunai_HoldBandSpeedLimit);
    if (a) a->standoff = saved;
    return c;
}

// The third turn rate of the ship's flight profile; callers add 1 before dividing by it.
float YawRate(const SceneItem *ship) { return dunai_Figures(dunai_ProfileOf(ship)).turnRates[2]; }

// The range a ship keeps from T when none is given: more for a big or
// slow-turning ship, sized by T's own target when T is a navigation marker.
int32_t ComputedRange(const SceneItem *ship, const SceneItem *t) {
    float b = t->sim->radius;
    if (t->avatar && (t->avatar->flags & (AvatarFlag::NavigationBody | AvatarFlag::NoMarker)) && Alive(t->sim->target))
        b = t->sim->target->sim->radius;
    // Example: b 1000, ship radius 500, yaw rate 2 gives 51000 + 2000 * 30 / 3 = 71000.
    const float r = (50000.0f + b) + (2.0f * ship->sim->radius + b) * 30.0f / (YawRate(ship) + 1.0f);
    return Truncate(std::min(r, kComputedRangeCeiling));
}

int32_t ComputedFieldRange(const SceneItem *ship, const SceneItem *t) {
    // The base is truncated before scaling: ship radius 500, target radius 1000 and yaw rate 2
    // give 53000 * 30 / 3 = 530000.
    const float r = float(Truncate(2.0f * (ship->sim->radius + t->sim->radius) + 50000.0f));
    return Truncate(r * 30.0f / (YawRate(ship) + 1.0f));
}

}  // namespace

// p1 is the range to hold. It runs every frame until the target is gone, then finishes with 0.
StateCommand *dunai_SimplePursuit(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t p1,
                                  uint32_t, uint32_t) {
    if (step > 1) return UnknownStep(c);
    SceneItem *t = TargetOf(ship);
    if (!t) return dunai_Finish(c, 0.0f);
    Standoff(ship, dunai_FloatPoint(PlaceOf(t)), &t->sim->velocity, nullptr, int32_t(p1));
    return dunai_Yield(c, 1, 1.0f);
}

// p1 is the range (0 computes one), p2 a target handle and p3 nonzero to finish rather than push
// LDS flight when an LDS approach is due.
StateCommand *dunai_AchieveRange(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *locals, uint32_t p1,
                                 uint32_t p2, uint32_t p3) {
    TakeTarget(ship, p2);
    SceneItem *t = TargetOf(ship);
    // With no target the range is p1 as given, which may be 0.
    const int32_t range = p1 != 0 || !t ? int32_t(p1) : ComputedRange(ship, t);
    switch (step) {
    case 0:
    case 1:
        locals[0] = 0;
        // When an LDS approach is due, the LDS flight state is pushed with the range and resumes
        // at step 2.
        if (t && dunLdsApproachStep(ship, t)) {
            if (p3 == 0) return dunai_Push(c, kLdsFlight, 0, uint32_t(range), 1, 2);
            return dunai_Finish(c, 1.0f);
        }
        // An LDS approach is no longer due, so the ship drops out of LDS and tries again next
        // frame.
        if (InLds(ship)) {
            dunLeaveLDS(ship);
            return dunai_Yield(c, 1);
        }
        if (InFieldOf(ship, t)) return dunai_Yield(c, 4);
        [[fallthrough]];
    case 2: {
        // Bodies are not approached conventionally, unless marked so.
        if (t && GravityBody(t) && !(t->avatar->flags & AvatarFlag::LagrangeTurned)) return dunai_Finish(c, 1.0f);
        // Every eleventh frame the LDS question is asked again.
        if (locals[0]++ > 10) return dunai_Yield(c, 1);
        if (!t) return dunai_Finish(c, 0.0f);
        if (InFieldOf(ship, t)) return dunai_Yield(c, 4);
        const Vec3 rel = FromTo(ship->sim->position, PlaceOf(t));
        const float d = Length(rel);
        // Beyond eight times the range no facing is given; nearer, the ship faces along the line
        // to T. With range 10000 that change comes at 80000.
        Standoff(ship, dunai_FloatPoint(PlaceOf(t)), &t->sim->velocity, d >= 8.0f * float(range) ? nullptr : &rel,
                 range);
        // The ship keeps closing until it lies strictly between half the range and the range, or
        // is on a collision course. With range 10000, a distance of 7000 stops it and 4000 does
        // not.
        if (!(ship->sim->flags & SimFlag::CollisionCourse) && (d >= float(range) || d <= float(range / 2)))
            return dunai_Yield(c, 2);
        // Stop where the ship now stands relative to T.
        Vec3 back;
        // The target-to-ship vector is put into T's frame, so the pushed stop point moves with T.
        MatTransformPoint(back, Vec3{-rel.x, -rel.y, -rel.z}, t->sim->matrix);
        return dunai_Push(c, kMoveToStopRelative, Word(back.x), Word(back.y), Word(back.z), 3);
    }
    case 3:
        // Clearing approach stops dunLdsSteer acting on this ship after the stop.
        if (ship->avatar) ship->avatar->approach = nullptr;
        return dunai_Finish(c, 1.0f);
    // Step 5 sends control back to step 1 once the field state returns, to recheck LDS and the
    // field.
    case 4: return dunai_Push(c, kAchieveFieldRange, uint32_t(range), p2, p3, 5);
    case 5: return dunai_Yield(c, 1);
    default: return UnknownStep(c);
    }
}

StateCommand *dunai_AchieveFieldRangeState(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *locals,
                                           uint32_t p1, uint32_t p2, uint32_t) {
    TakeTarget(ship, p2);
    SceneItem *t = TargetOf(ship);
    const int32_t range = p1 != 0 || !t ? int32_t(p1) : ComputedFieldRange(ship, t);
    switch (step) {
    case 0:
    case 1:
        locals[0] = 0;
        // This state only works inside the target's gravity field; outside it finishes with 0.
        if (!InFieldOf(ship, t)) return dunai_Finish(c, 0.0f);
        [[fallthrough]];
    case 2: {
        // After eleven passes it returns to step 1 to check again that the ship is still in the
        // field.
        if (locals[0]++ >= 11) return dunai_Yield(c, 1);
        if (!t) return dunai_Finish(c, 0.0f);
        // Steers at the Sim position with no velocity lead, unlike AchieveRange.
        const Vec3 at = dunai_FloatPoint(t->sim->position);
        Standoff(ship, at, nullptr, nullptr, range);
        if (Length(FromTo(ship->sim->position, t->sim->position)) >= float(range)) return dunai_Yield(c, 2);
        return dunai_Finish(c, 1.0f);
    }
    default: return UnknownStep(c);
    }
}

// p1 to p3 are a signed offset in the target's frame, rotated into world space each frame.
StateCommand *dunai_tst_HoldFormation(StateCommand *c, SceneItem *ship, int16_t, float, int32_t *, uint32_t p1,
                                      uint32_t p2, uint32_t p3) {
    SceneItem *t = TargetOf(ship);
    if (!t) return dunai_Finish(c, 0.0f);
    Vec3 offset;
    MatRotateVector(t->sim->matrix, Vec3{float(int32_t(p1)), float(int32_t(p2)), float(int32_t(p3))}, offset);
    const Vec3 p = dunai_FloatPoint(PlaceOf(t));
    dunai_SteerTowards(ship, {p.x + offset.x, p.y + offset.y, p.z + offset.z}, &t->sim->velocity, nullptr,
                       dunai_ApproachSpeedLimit);
    // Orientation matching waits until the ship's lifetime counter passes 6.
    if (ship->avatar && ship->avatar->lifetimeCounter > 6)
        dunai_MatchOrientation(ship, t->sim->matrix, dunai_ProfileOf(ship));
    return dunai_Yield(c, 1);
}

StateCommand *dunai_PointAtState(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *locals, uint32_t p1,
                                 uint32_t p2, uint32_t) {
    if (step > 1) return UnknownStep(c);
    Sim *s = ship->sim;
    int32_t &timer = locals[0], &interval = locals[1];
    // Set afresh on every call, so locals[1] always follows the parameter.
    interval = p2 ? int32_t(p2) : kPointAtInterval;
    if (timer < 0) timer = 0;
    // A nonzero p1 that names no live object leaves no aim point; the goal is consulted only when
    // p1 is 0.
    SceneItem *a = p1 ? Object(p1) : (Alive(s->goal) ? s->goal : nullptr);
    const FlightParams *profile = dunai_ProfileOf(ship);
    if (!a) {
        dunai_PickNearestTarget(ship);
    } else {
        Vec3 d;
        MatTransformPoint(d, FromTo(s->position, PlaceOf(a)), s->matrix);
        dunAimAndFireLocal(ship, d.x, d.y, d.z, a);
        // Aiming uses the unnormalised local offset; only the turn control gets the unit
        // direction.
        VecNormalise(d);
        if (ship->simulator == dunUpdateDocking) {
            // A docked turret can only swing about its port.
            dunai_YawControl(ship, -dunai_AxisAngle(d.x, d.z), profile, 1.0f);
            s->flags |= SimFlag::TurnedThisFrame;
        } else {
            dunai_TurnRates(ship, d, profile);
        }
    }
    // With 2-centisecond frames and the default interval of 500, the nearest target is re-picked
    // every 251 frames.
    timer += gCoreState.frame.dunFrameStep;
    if (interval > 0 && timer > interval) {
        dunai_PickNearestTarget(ship);
        timer = 0;
    }
    dunai_IdleFlight(ship);
    return dunai_Yield(c, 1);
}

StateCommand *dunai_Loiter(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *locals, uint32_t p1,
                           uint32_t p2, uint32_t) {
    Sim *s = ship->sim;
    // locals[0] holds the centre's handle, so each step re-resolves it and finishes with 0 once it
    // is gone.
    int32_t &radius = locals[1], &lap = locals[2];
    switch (step) {
    case 0:
    case 1: {
        SceneItem *centre = p1 ? Object(p1) : TargetOf(ship);
        if (!centre) return dunai_Finish(c, 0.0f);
        locals[0] = int32_t(dunHandleOf(centre));
        [[fallthrough]];
    }
    case 2: {
        SceneItem *centre = Object(uint32_t(locals[0]));
        if (!centre) return dunai_Finish(c, 0.0f);
        // Example: centre radius 5000 and ship radius 1000 give 2 * 5000 + 1000 + 100000 = 111000.
        radius = p2 ? int32_t(p2) : Truncate(2.0f * centre->sim->radius + s->radius + 100000.0f);
        return dunai_Yield(c, 3);
    }
    case 3: {
        SceneItem *centre = Object(uint32_t(locals[0]));
        if (!centre) return dunai_Finish(c, 0.0f);
        // In 29 of 30 checks the ship keeps its centre; otherwise it tries a random other object
        // as the new centre.
        if (dunRand15() % 30 != 0) {
            if (Length(FromTo(s->position, PlaceOf(centre))) <= 4.0f * float(radius)) {
                lap = 0;
                return dunai_Yield(c, 4);
            }
            // Too far away: AchieveRange is pushed at twice the radius, with LDS allowed since p3
            // is 0. A radius of 111000 pushes 222000 beyond 444000.
            return dunai_Push(c, kAchieveRange, Word(2.0f * float(radius)), dunHandleOf(centre), 0, 4);
        }
        SceneItem *other = dunPickRandomTarget(ship, centre);
        // A dead pick, or the same centre, is retried next frame.
        if (!Alive(other) || other == centre) return dunai_Yield(c, 3);
        locals[0] = int32_t(dunHandleOf(other));
        // Step 2 recomputes the radius from the new centre's size.
        return dunai_Yield(c, 2);
    }
    case 4: {
        SceneItem *centre = Object(uint32_t(locals[0]));
        if (!centre) return dunai_Finish(c, 0.0f);
        const Vec3 at = dunai_FloatPoint(PlaceOf(centre));
        Vec3 u = FromTo(s->position, PlaceOf(centre));
        VecNormalise(u);
        const Vec3 right = {s->matrix.m[0], s->matrix.m[1], s->matrix.m[2]};
        Vec3 n;
        VecCross(right, u, n);
        const float r = float(radius);
        // The steering point lies on the near side of the centre at the radius, led 35000 along n,
        // the cross of the ship's right axis and the direction to the centre, so the ship keeps
        // moving around it.
        const Vec3 q = {at.x - u.x * r + n.x * kLoiterLead, at.y - u.y * r + n.y * kLoiterLead,
                        at.z - u.z * r + n.z * kLoiterLead};
        const FlightParams *profile = dunai_ProfileOf(ship);
        Vec3 ul, nl;
        // u and n are taken into the ship's frame to roll towards the centre and pitch along the
        // lead direction.
        MatTransformPoint(ul, u, s->matrix);
        MatTransformPoint(nl, n, s->matrix);
        dunai_RollControl(ship, -dunai_AxisAngle(ul.x, ul.y), profile);
        dunai_PitchControl(ship, dunai_AxisAngle(nl.y, nl.z), profile, 1.0f);
        s->flags |= SimFlag::TurnedThisFrame;
        dunai_SteerTowards(ship, q, nullptr, &n, dunai_CruiseSpeedLimit);
        lap += gCoreState.frame.dunFrameStep;
        // Once the lap clock passes kLoiterLap, step 3 checks the distance again and may pick a
        // new centre.
        return dunai_Yield(c, lap > kLoiterLap ? 3 : 4);
    }
    default: return UnknownStep(c);
    }
}
