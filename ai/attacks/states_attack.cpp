// The AI states with which a ship attacks: the generic offensive cycle, the
// gun states, the combat states that follow the chosen tactic, the one-shot
// combat orders, the weapons pass, steady fire, target acquisition,
// retaliation and the harpoon hold.
//
// Conventions of this family of states: resume step 0 is step 1; a step
// past the last yields at step 1 with result 0. Objects in the parameters
// are handles. "Fire at an object" chooses the mount for the direction,
// makes it the current weapon and fires when the object lies in its arc.
#include <cmath>

#include "RES/util.h"
#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "ai/states/states.h"
#include "ai/steering/steering.h"
#include "ai/weapons/weapons.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/flight/docking.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/simplace.h"
#include "world/universe/lds.h"
#include "world/universe/stations.h"

namespace {

// Callers test these bits together: a ship with none of them set has no stance of its own, and the
// combat states then give it kCautious; CombatOnce clears all of them before pushing the combat
// state.
constexpr uint32_t kStance = SimFlag::CombatStance;
constexpr uint32_t kCautious = 0x400, kFlee = 0x1000;
// Frame steps the close state adds up before it yields at step 1, where the LDS approach is tested
// again and the count restarts; with a frame step of 2 that is every 63 calls.
constexpr int32_t kCloseCycle = 126;
// The amount of frame time after which tail-biting, face attack and achieve-range ask
// dunChooseAttackTactic again at step 3; the first two start their count at a random value below
// it, so a ship's first check comes sooner.
constexpr int32_t kTailCheck = 150, kFaceCheck = 250, kRangeCheck = 250;

SceneItem *Obj(uint32_t handle) { return dunItemFromHandle(handle); }
// Each state checks a target with this before using its sim; a null object counts as not in use.
bool InUse(const SceneItem *o) { return o && (o->flags & SceneFlag::InUse) && o->sim; }

// The difference is taken in double before narrowing, so the float result stays exact enough even
// when both positions are far from the origin.
Vec3 Delta(const SceneItem *from, const Vec3d &to) {
    const Vec3d &p = from->sim->position;
    return {float(to.x - p.x), float(to.y - p.y), float(to.z - p.z)};
}

// Gun_lead_motion scales this value by range and WeaponsPass halves it before writing it into
// thrust.z.
float TopThrust(const SceneItem *ship) { return dunai_Figures(dunai_ProfileOf(ship)).p1; }

// The ship's last attacker when it is after the ship and not the object
// chosen.
SceneItem *AttackerOverride(const SceneItem *ship, SceneItem *chosen) {
    const Avatar *a = ship->avatar;
    // The attacker replaces the chosen object only when every test passes; a missing avatar or an
    // unused attacker leaves the chosen object, which may itself be null.
    if (a && a->attacker && a->attacker != chosen && a->attackCount > 0 && InUse(a->attacker)) return a->attacker;
    return chosen;
}

// The choice is stored as the ship's current weapon, so a later AimMount or fire in the same step
// uses the same mount; the result can be null, and both helpers then do nothing.
Weapon *ChooseWeapon(SceneItem *ship, const Vec3 &local) {
    Sim *s = ship->sim;
    s->currentWeapon = ship == gWorldObjectsState.dunPlayerShip
                           ? dunChooseAutoMount(local.x, local.y, local.z, s->weapons)
                           : dunChooseMount(local.x, local.y, local.z, s->weapons);
    return s->currentWeapon;
}

// Turns the ship so that the weapon's mount looks along the local vector.
void AimMount(SceneItem *ship, const Weapon *w, const Vec3 &local) {
    if (!w) return;
    Mat4 frame;
    // The mount frame is built for the given direction, and the ship is aligned to that frame
    // rather than to the direction itself.
    dunMountFrame(w->mountCode, &frame, local.x, local.y, local.z);
    dunai_AlignToMatrix(ship, frame);
}

void FireIfInArc(SceneItem *ship, Weapon *w, const Vec3 &local, SceneItem *at) {
    // The arc test decides; a weapon outside its arc is not fired, and the ship is not turned
    // here.
    if (w && dunMountArcTest(ship, local.x, local.y, local.z, w->mountCode, w)) dunFireWeapon(at, ship, w);
}

StateCommand *BadStep(StateCommand *c) { return dunai_Yield(c, 1, 0.0f); }

// The goal of the tail-biting and face-attack states: the second
// parameter (which becomes the goal), else the goal; then the attacker.
SceneItem *CombatGoal(SceneItem *ship, uint32_t p2) {
    Sim *s = ship->sim;
    if (SceneItem *g = Obj(p2)) s->goal = g;
    return AttackerOverride(ship, s->goal);
}

// Step 1 of the combat state: the tactic's state pushed, or idle flight.
StateCommand *PushTactic(StateCommand *c, SceneItem *ship) {
    const int32_t s = dunChooseAttackTactic(ship, nullptr);
    // The state id is pushed with resume step 1, so when the tactic finishes this state starts
    // over and chooses again.
    if (s >= 1) return dunai_Push(c, uint32_t(s), 0, 0, 1, 1);
    dunai_IdleFlight(ship);
    return dunai_Yield(c, 1);
}

}  // namespace

StateCommand *dunai_GenericOffensiveState(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t p1,
                                          uint32_t, uint32_t) {
    // The handle is applied on every call, not only at step 1, so goal and target both follow p1
    // for as long as it names an object in use.
    if (SceneItem *o = Obj(p1); InUse(o)) ship->sim->goal = ship->sim->target = o;
    switch (step) {
    case 0:
    // The cycle: close in, fire at will, then step 3 yields at step 1 to close in again.
    case 1: return dunai_Push(c, kStateOffClose, 0, 0, 0, 2);
    case 2: return dunai_Push(c, kStateOffFireAtWill, 0, 0, 0, 3);
    case 3: return dunai_Yield(c, 1);
    default: return BadStep(c);
    }
}

StateCommand *dunai_off_Close(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *L, uint32_t, uint32_t,
                              uint32_t) {
    SceneItem *t = ship->sim->target;
    if (!InUse(t)) return dunai_Finish(c, 0.0f);
    // The standoff grows with both radii: a ship of radius 1000 and a target of radius 2000 give
    // 2000 + 20000 + 14000 = 36000.
    const float d = 2.0f * ship->sim->radius + 20000.0f + 7.0f * t->sim->radius;
    Vec3 u = t->sim->velocity;
    // A target at rest has a zero velocity, which VecNormalise leaves zero, so the close point is
    // then the target's own position.
    VecNormalise(u);
    const Vec3 at = dunai_FloatPoint(t->sim->position);
    // The close point lies d behind the target along its direction of motion.
    const Vec3 closePoint = {at.x - d * u.x, at.y - d * u.y, at.z - d * u.z};
    switch (step) {
    case 0:
    case 1:
        if (dunLdsApproachStep(ship, t))
            return dunai_Push(c, kStateLdsFlight, dunHandleOf(t), uint32_t(int32_t(t->sim->radius * 10.0f)), 1, 1);
        L[0] = 0;
        [[fallthrough]];
    case 2: {
        // Frame steps are added up, not calls, so the cycle lasts the same game time at any frame
        // rate.
        L[0] += gCoreState.frame.dunFrameStep;
        if (L[0] >= kCloseCycle) return dunai_Yield(c, 1);
        dunai_SteerTowards(ship, closePoint, &t->sim->velocity, nullptr, nullptr);
        const Vec3 local = dunai_ShipFramePoint(ship, Delta(ship, t->sim->position));
        Weapon *w = ChooseWeapon(ship, local);
        // A non-zero standoff turns the ship once so the mount faces the target and is then
        // cleared; after that the ship only fires when the target happens to be in the arc.
        if (ship->avatar->standoff != 0) {
            AimMount(ship, w, local);
            ship->avatar->standoff = 0;
        }
        FireIfInArc(ship, w, local, t);
        return dunai_Yield(c, 2);
    }
    default: return BadStep(c);
    }
}

StateCommand *dunai_off_FireAtWill(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *L, uint32_t,
                                   uint32_t, uint32_t) {
    Sim *s = ship->sim;
    SceneItem *t = s->target;
    if (!InUse(t)) return dunai_Finish(c, 0.0f);
    const Vec3 v = Delta(ship, t->sim->position);
    switch (step) {
    case 0:
    case 1:
        // Beyond this range the state ends: radii of 1000 each give 14000 + 4000 + 400000 =
        // 418000.
        if (VecLength(v) > 14.0f * t->sim->radius + 4.0f * s->radius + 400000.0f) return dunai_Finish(c, 0.0f);
        // The shot counter: five shots are fired before the range is tested again.
        L[0] = 4;
        [[fallthrough]];
    // The best ready weapon is chosen at step 2 only; step 3 keeps aiming with the weapon already
    // chosen.
    case 2: s->currentWeapon = dunBestReadyWeapon(s->weapons); [[fallthrough]];
    case 3: {
        const Vec3 local = dunai_ShipFramePoint(ship, v);
        Weapon *w = s->currentWeapon;
        AimMount(ship, w, local);
        // Without a weapon or out of arc, the state stays at step 3 and keeps turning the mount
        // toward the target.
        if (!w || !dunMountArcTest(ship, local.x, local.y, local.z, w->mountCode, w)) return dunai_Yield(c, 3);
        dunFireWeapon(t, ship, w);
        // The counter is read before the decrement: values 4, 3, 2 and 1 resume at step 2, and the
        // fifth shot, with 0, resumes at step 1, which resets it to 4.
        const int32_t before = L[0]--;
        return dunai_Yield(c, before >= 1 ? 2 : 1);
    }
    default: return BadStep(c);
    }
}

StateCommand *dunai_Gun_lead_motion(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t,
                                    uint32_t, uint32_t) {
    // This state has only step 0 and step 1.
    if (step > 1) return BadStep(c);
    SceneItem *t = ship->sim->target;
    if (!InUse(t)) return dunai_Finish(c, 0.0f);
    const Vec3 v = Delta(ship, t->sim->position);
    const Vec3 local = dunai_ShipFramePoint(ship, v);
    Weapon *w = ChooseWeapon(ship, local);
    AimMount(ship, w, local);
    ship->avatar->standoff = 0;
    FireIfInArc(ship, w, local, t);
    // Forward thrust grows with distance up to full at 100000: a target 50000 away gives half
    // thrust.
    const float share = VecLength(v) / 100000.0f;
    ship->sim->thrust.z = TopThrust(ship) * (share < 1.0f ? share : 1.0f);
    return dunai_Yield(c, 1);
}

StateCommand *dunai_ConstantFire(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *L, uint32_t p1,
                                 uint32_t, uint32_t) {
    switch (step) {
    case 0:
    case 1:
        // The interval counts from the state's start, not from whatever a
        // state before it left in the frame.
        L[0] = 0;
        [[fallthrough]];
    case 2: {
        L[0] += gCoreState.frame.dunFrameStep;
        const int32_t interval = int32_t(p1);
        // Firing needs strictly more than the interval, and the excess is kept: with an interval
        // of 10 and steps of 4 the count runs 4, 8, 12, fires and goes on from 2.
        if (L[0] > interval) {
            L[0] -= interval;
            SceneItem *goal = ship->sim->goal;
            // Every weapon on the ship fires at the goal, not at the target, without the range
            // test.
            for (Weapon *w = ship->sim->weapons; w; w = w->next) dunFireIgnoringRange(goal, ship, w);
        }
        return dunai_Yield(c, 2);
    }
    default: return BadStep(c);
    }
}

StateCommand *dunai_Retaliation(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t, uint32_t,
                                uint32_t) {
    switch (step) {
    case 0:
    case 1: {
        SceneItem *mother = ship->avatar->subject;
        // The attacker comes from the avatar's subject, not from the ship's own record; with no
        // subject in use, or no attacker, the state ends.
        SceneItem *attacker = InUse(mother) && mother->avatar ? mother->avatar->attacker : nullptr;
        if (!attacker) return dunai_Finish(c, 0.0f);
        ship->sim->goal = ship->sim->target = attacker;
        // GoalProtected is set together with the new goal and target.
        ship->sim->flags |= SimFlag::GoalProtected;
        [[fallthrough]];
    }
    case 2: return dunai_Push(c, kStateCombatOnce, 0, 0, 0, 3);
    // Step 3 goes back to step 1, which reads the subject's attacker again and ends the state once
    // there is none.
    case 3: return dunai_Yield(c, 1);
    default: return BadStep(c);
    }
}

StateCommand *dunai_TailBitingState(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *L, uint32_t p1,
                                    uint32_t p2, uint32_t) {
    SceneItem *g = CombatGoal(ship, p2);
    if (!InUse(g)) return dunai_Finish(c, 0.0f);
    // p1 is read as a signed distance; 0 takes the goal's radius plus 150000.
    float d = float(int32_t(p1));
    if (d == 0.0f) d = g->sim->radius + 150000.0f;
    switch (step) {
    case 0:
    case 1: L[0] = dunRand15() % kTailCheck; [[fallthrough]];
    case 2: {
        const Vec3 at = dunai_FloatPoint(g->sim->position);
        const Vec3 f = dunMatRow(g->sim->matrix, 2);
        // The point d behind the goal along row 2 of its matrix, the row MatLookAlong makes the
        // forward direction.
        const Vec3 behind = {at.x - f.x * d, at.y - f.y * d, at.z - f.z * d};
        const Vec3 toGoal = Delta(ship, g->sim->position);
        dunai_SteerTowards(ship, behind, nullptr, &toGoal, nullptr);
        dunAimAndFireAtPoint(ship, at.x, at.y, at.z, g);
        L[0] += gCoreState.frame.dunFrameStep;
        return dunai_Yield(c, L[0] >= kTailCheck ? 3 : 2);
    }
    case 3:
        // With a goal given in p2 the tactic is not asked again, so only a self-chosen goal ends
        // the state when the tactic changes.
        if (p2 == 0 && dunChooseAttackTactic(ship, nullptr) != kStateTailBiting) return dunai_Finish(c, 0.0f);
        L[0] = 0;
        return dunai_Yield(c, 2);
    default: return BadStep(c);
    }
}

StateCommand *dunai_FaceAttackState(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *L, uint32_t p1,
                                    uint32_t p2, uint32_t) {
    SceneItem *g = CombatGoal(ship, p2);
    if (!InUse(g)) return dunai_Finish(c, 0.0f);
    float d = float(int32_t(p1));
    if (d == 0.0f) d = 200000.0f + g->sim->radius + ship->sim->radius;
    // The standoff is written on every call, truncated to an integer; Close and Gun_lead_motion
    // clear it again.
    ship->avatar->standoff = int32_t(d);
    switch (step) {
    case 0:
    case 1: L[0] = dunRand15() % kFaceCheck; [[fallthrough]];
    case 2: {
        const Vec3 v = Delta(ship, g->sim->position);
        const Vec3 at = dunai_FloatPoint(g->sim->position);
        // Outside the distance the ship flies at the goal under the hold-band speed limit; inside
        // it, the ship only turns.
        if (VecLength(v) > d) dunai_SteerTowards(ship, at, nullptr, &v, dunai_HoldBandSpeedLimit);
        else dunai_TurnRates(ship, dunai_ShipFramePoint(ship, v), dunai_ProfileOf(ship));
        dunAimAndFireAtPoint(ship, at.x, at.y, at.z, g);
        L[0] += gCoreState.frame.dunFrameStep;
        return dunai_Yield(c, L[0] >= kFaceCheck ? 3 : 2);
    }
    case 3:
        // Unlike tail-biting, the tactic is asked again whether or not a goal came in p2.
        if (dunChooseAttackTactic(ship, nullptr) != kStateFaceAttack) return dunai_Finish(c, 0.0f);
        L[0] = 0;
        return dunai_Yield(c, 2);
    default: return BadStep(c);
    }
}

StateCommand *dunai_CombatAchieveRange(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *L, uint32_t p1,
                                       uint32_t, uint32_t) {
    Sim *s = ship->sim;
    SceneItem *t = s->target;
    switch (step) {
    case 0:
    case 1:
        // L1, the re-check clock, runs on across these returns to step 1;
        // it starts at 0 with the frame (the stack clears a frame's locals).
        L[0] = 0;
        // A controlled object without the LDS flag skips both the LDSI and the LDS approach.
        if (ship == gWorldObjectsState.dunControlledObject && !(s->flags & SimFlag::Lds)) return dunai_Yield(c, 2);
        // The LDSI is fired only at a target in LDS flight that is not blocked and whose timer
        // reads 0.
        if (InUse(t) && (t->sim->flags & SimFlag::Lds) && !(t->sim->flags & SimFlag::LdsBlocked) && t->sim->timer == 0)
            dunFireLDSI(ship, t);
        if (InUse(t) && dunLdsApproachStep(ship, t)) return dunai_Push(c, kStateLdsFlight, 0, p1, 1, 2);
        [[fallthrough]];
    case 2: {
        // L[0] counts calls since step 1: counts 0 to 10 steer, and the twelfth call yields at
        // step 1 to test the LDS approach again.
        const int32_t count = L[0]++;
        if (count >= 11) return dunai_Yield(c, 1);
        if (!InUse(t)) return dunai_Finish(c, 0.0f);
        const int32_t saved = ship->avatar->standoff;
        // The standoff is raised to 200000 only for the steering call and then restored, so other
        // states see their own value.
        ship->avatar->standoff = 200000;
        dunai_SteerTowards(ship, dunai_FloatPoint(t->avatar->position), &t->sim->velocity, nullptr,
                           dunai_HoldBandSpeedLimit);
        ship->avatar->standoff = saved;
        L[1] += gCoreState.frame.dunFrameStep;
        return dunai_Yield(c, L[1] >= kRangeCheck ? 3 : 2);
    }
    case 3:
        if (dunChooseAttackTactic(ship, nullptr) != kStateCombatAchieveRange) return dunai_Finish(c, 0.0f);
        L[1] = 0;
        return dunai_Yield(c, 2);
    default: return BadStep(c);
    }
}

StateCommand *dunai_CombatState(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t p1, uint32_t,
                                uint32_t) {
    Sim *s = ship->sim;
    // Unlike the other states, this one takes p1 without testing that the object is in use.
    if (SceneItem *o = Obj(p1)) s->goal = s->target = o;
    switch (step) {
    case 0:
    case 1:
        if (!(s->flags & kStance)) s->flags |= kCautious;
        // A ship in LDS flight skips the tactic; step 2 pushes LDS flight toward the goal, and
        // step 3 brings it back to step 1.
        if (s->flags & SimFlag::Lds) return dunai_Yield(c, 2);
        return PushTactic(c, ship);
    case 2:
        if (!s->goal) return dunai_Yield(c, 1);
        return dunai_Push(c, kStateLdsFlight, dunHandleOf(s->goal), 1000000, 0, 3);
    case 3: return dunai_Yield(c, 1);
    default: return BadStep(c);
    }
}

StateCommand *dunai_SelfPreservationState(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t,
                                          uint32_t, uint32_t) {
    Sim *s = ship->sim;
    const Avatar *a = ship->avatar;
    // The goal is tested through its sim's flags; a missing or unused goal is dropped, otherwise
    // an attacker with at least one attack takes its place.
    if (!s->goal || !s->goal->sim || !(s->goal->sim->flags & SimFlag::InUse)) s->goal = nullptr;
    else if (a->attacker && a->attackCount >= 1) s->goal = a->attacker;
    // The goal is set or replaced on every call, before the step is tested.
    if (!s->goal) dunai_PickBestTarget(ship);
    if (step > 1) return BadStep(c);
    // The combat state's first step: a ship with no stance of its own takes
    // the cautious one. Without a stance the tactic would be the state on
    // top, this one, which would push itself until the stack is full.
    if (!(s->flags & kStance)) s->flags |= kCautious;
    return PushTactic(c, ship);
}

StateCommand *dunai_WeaponsPassState(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t p1,
                                     uint32_t p2, uint32_t p3) {
    Sim *s = ship->sim;
    if (SceneItem *o = Obj(p1); InUse(o)) s->goal = s->target = o;
    SceneItem *g = AttackerOverride(ship, s->goal);
    if (!g || !g->avatar || !g->sim) return dunai_Finish(c, 0.0f);
    const Vec3 p = dunai_FloatPoint(g->avatar->position);
    const Vec3 own = dunFloatPosition(s);
    Vec3 aim = {p.x - own.x, p.y - own.y, p.z - own.z};
    // The approximate length is slightly too long: (300, 400, 0) gives 400 + 0.34375 x 300 =
    // 503.125, against the true 500, so p2 is met a little late.
    const bool close = VecLengthApprox(aim) < float(int32_t(p2));
    if (!close) {
        const Vec3 x = dunMatRow(s->matrix, 0);
        const float beside = g->sim->radius * 2.0f;
        // Out of range, the aim point is moved sideways along the ship's own X row by twice the
        // goal's radius, so the run passes beside the goal rather than into it.
        aim = {aim.x + x.x * beside, aim.y + x.y * beside, aim.z + x.z * beside};
    }
    const Vec3 local = dunai_ShipFramePoint(ship, aim);
    // Thrust is zeroed on every call; only the step 1 case sets it again, and braking may set it
    // again.
    s->thrust = {0.0f, 0.0f, 0.0f};
    s->bodyVelocity = dunai_ShipFramePoint(ship, s->velocity);
    switch (step) {
    case 0:
    case 1: {
        if (!InUse(g)) return dunai_Finish(c, 0.0f);
        const float r = dunai_TurnRates(ship, local, dunai_ProfileOf(ship));
        // The ship brakes while the value TurnRates returns is at most 0.9 or while its forward
        // speed in its own frame has reached p3; otherwise it runs at half thrust.
        if (r <= 0.9f || float(int32_t(p3)) <= s->bodyVelocity.z) dunai_BrakeToRest(ship);
        else s->thrust.z = TopThrust(ship) / 2.0f;
        return dunai_Yield(c, close ? 2 : 1);
    }
    case 2: {
        if (!InUse(g)) return dunai_Finish(c, 0.0f);
        s->currentWeapon = dunBestReadyWeapon(s->weapons);
        AimMount(ship, s->currentWeapon, local);
        FireIfInArc(ship, s->currentWeapon, local, g);
        // The state fires at step 2 while close, then brakes at step 3 until the approximate speed
        // is under 2500 and turns in again from step 1.
        return dunai_Yield(c, close ? 2 : 3);
    }
    case 3: dunai_BrakeToRest(ship); return dunai_Yield(c, VecLengthApprox(s->velocity) < 2500.0f ? 1 : 3);
    default: return BadStep(c);
    }
}

namespace {

StateCommand *CombatOnce(StateCommand *c, SceneItem *ship, int16_t step, uint32_t p1, bool wingman) {
    Sim *s = ship->sim;
    // Only the goal is set here, not the target.
    if (SceneItem *o = Obj(p1)) s->goal = o;
    switch (step) {
    case 0:
    case 1:
        // The stance bits are replaced by cautious and flee, and NoOwnChoice is held for as long
        // as the pushed combat state runs.
        s->flags = (s->flags & ~kStance) | kCautious | kFlee | SimFlag::NoOwnChoice;
        return dunai_Push(c, kStateCombat, 0, 0, 0, 2);
    case 2:
        s->flags &= ~SimFlag::NoOwnChoice;
        if (!wingman) return dunai_Finish(c, 1.0f);
        // The follower state is pushed with resume step 2, so each time it returns NoOwnChoice is
        // cleared and it is pushed again; the wingman never finishes here.
        return dunai_Push(c, kStatePlayerFollower, 0, 0, 0, 2);
    default: return BadStep(c);
    }
}

}  // namespace

StateCommand *dunai_CombatOnce(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t p1, uint32_t,
                               uint32_t) {
    return CombatOnce(c, ship, step, p1, false);
}

StateCommand *dunai_WingmanCombatOnce(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t p1,
                                      uint32_t, uint32_t) {
    return CombatOnce(c, ship, step, p1, true);
}

StateCommand *dunai_AcquireTarget(StateCommand *c, SceneItem *ship, int16_t, float, int32_t *, uint32_t p1, uint32_t p2,
                                  uint32_t p3) {
    // The search runs on every call whatever the step, and p3 is read as a signed range; when
    // nothing is found, goal and target are both cleared.
    SceneItem *found = dunNearestShipByFlags(nullptr, p1, p2, ship, float(int32_t(p3)));
    ship->sim->goal = ship->sim->target = found;
    return dunai_Yield(c, 1);
}

StateCommand *dunai_HarpoonTargetedState(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t p1,
                                         uint32_t, uint32_t) {
    // Once the link is made, the state stays at step 2 and does nothing more.
    if (step >= 2) return dunai_Yield(c, 2);
    SceneItem *o = p1 ? Obj(p1) : ship->sim->goal;
    // A ship that is docking is never linked; otherwise an object in use closer than 200000 is
    // linked, and the state tries again at step 1 until one is.
    if (ship->simulator != dunUpdateDocking && InUse(o) && ObjectDistance(ship, o, nullptr) < 200000.0) {
        dunLinkPartnerObject(o, ship);
        return dunai_Yield(c, 2);
    }
    return dunai_Yield(c, 1);
}
