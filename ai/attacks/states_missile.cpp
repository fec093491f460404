// The AI states of guided and unguided missiles, the big bomb, practice
// drones and orbital attackers, and the two escape states.
//
// Conventions as for the attack states: resume step 0 is step 1; a step past
// the last yields at step 1. Objects in the parameters are handles.
#include <algorithm>

#include "RES/util.h"
#include "ai/combat/combat.h"
#include "ai/states/states.h"
#include "ai/steering/steering.h"
#include "ai/weapons/weapons.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/damage/msghandler.h"
#include "world/mission_state.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/shared_state.h"
#include "world/simplace.h"

namespace {

constexpr int16_t kDumbMissileFuel = 15000;
// The missile steers itself until its frame steps add up to more than 300, then step 3 asks the
// tactic chooser again and resets the count.
constexpr int32_t kReplanPeriod = 301;
// The flee state checks its damage and tactic again once this count is passed; the count starts at
// a random value below it, so fleeing ships do not all check on the same frame.
constexpr int32_t kFleeCheck = 250;
// A fleeing ship farther than this from its target marks itself as turned and matches a zero
// velocity that frame.
constexpr double kFleeHoldDistance = 1050000.0;
// A ship at or above this damage percentage keeps fleeing whatever the tactic chooser says.
constexpr int32_t kFleeDamagePercent = 40;
// The value of the third parameter that lets a ship with a fast drive end the flee state on its
// first step.
constexpr uint32_t kFleeMayEndAtOnce = 2;
// Within this distance the chase's forward thrust factor falls linearly from 1.0 to 0.1; for
// example, at 50000 it is 50000 / 100000 * 0.9 + 0.1 = 0.55.
constexpr float kChaseSlowDistance = 100000.0f;
// The local that remembers a self-destruction already made: the world drops
// a second destroyed message, but its bookkeeping would run again.
constexpr int kDoneLocal = 4;

SceneItem *Obj(uint32_t handle) { return dunItemFromHandle(handle); }
// Callers read o->sim straight after this test, so it also requires the sim to exist, not only the
// in-use flag.
bool InUse(const SceneItem *o) { return o && (o->flags & SceneFlag::InUse) && o->sim; }
// Figure p1 of the ship's flight profile serves as its full forward thrust throughout this file.
float TopThrust(const SceneItem *ship) { return dunai_Figures(dunai_ProfileOf(ship)).p1; }

// The offset is taken in double precision and only then narrowed to float, so large world
// coordinates cancel before rounding.
Vec3 Towards(const SceneItem *ship, const Vec3d &to) {
    const Vec3d &p = ship->sim->position;
    return {float(to.x - p.x), float(to.y - p.y), float(to.z - p.z)};
}

// The object destroys itself: the record names it as its own attacker.
void SelfDestruct(SceneItem *ship, int32_t *L) {
    // The done local makes any later call a no-op, so the destruction bookkeeping runs only once
    // per state.
    if (L[kDoneLocal]) return;
    L[kDoneLocal] = 1;
    DamageRecord r = {};
    r.attacker = dunHandleOf(ship);
    // The ship is destroyed and the message is then posted from its receiver to itself, with the
    // ship named as attacker.
    dunRecordDestruction(ship, &r);
    dunPostDamageRecord(ship->receiverId, ship->receiverId, 0, MsgDestroyed, &r);
}

// Any munition already homing on the player's ship.
int CountMunitionsAtPlayer() {
    int n = 0;
    SceneItem *head = dunSceneListHead();
    // The scene list is circular: the walk starts after the head and stops when it comes back to
    // the head. With no player ship the count is 0.
    for (SceneItem *o = head->next; o && o != head; o = o->next)
        if (o->avatar && (o->avatar->flags & AvatarFlag::MunitionRound) && o->sim && gWorldObjectsState.dunPlayerShip &&
            o->sim->goal == gWorldObjectsState.dunPlayerShip)
            ++n;
    return n;
}

void FireAt(SceneItem *ship, Weapon *w, const Vec3 &local, SceneItem *at) {
    // A null weapon is skipped, and a weapon fires only when the target's ship-frame point lies
    // inside its mount's arc.
    if (w && dunMountArcTest(ship, local.x, local.y, local.z, w->mountCode, w)) dunFireWeapon(at, ship, w);
}

// The ship's last attacker when it is after the ship and not the object
// chosen.
SceneItem *AttackerOverride(const SceneItem *ship, SceneItem *chosen) {
    const Avatar *a = ship->avatar;
    // The attacker replaces the chosen object only when it has attacked at least once, is still in
    // use and is a different object.
    if (a && a->attacker && a->attacker != chosen && a->attackCount > 0 && InUse(a->attacker)) return a->attacker;
    return chosen;
}

// The drone and orbital run: a point beside the goal, full thrust.
StateCommand *BesideRun(StateCommand *c, SceneItem *ship, int16_t step, uint32_t p1, bool orbital) {
    Sim *s = ship->sim;
    // A live handle replaces both goal and target. Otherwise the goal from earlier frames is kept.
    if (SceneItem *o = Obj(p1); InUse(o)) s->goal = s->target = o;
    SceneItem *g = orbital ? AttackerOverride(ship, s->goal) : s->goal;
    if (!g) return dunai_Finish(c, 0.0f);
    // Every frame after the first runs as step 1, so the whole run repeats each frame.
    if (step > 1) return dunai_Yield(c, 1);
    if (!InUse(g) || !g->avatar) return dunai_Finish(c, 0.0f);
    const Vec3 x = dunMatRow(s->matrix, 0);
    const float beside = g->sim->radius * 2.0f;
    Vec3 aim = Towards(ship, g->avatar->position);
    // The aim point is moved from the goal's position, against the first row of the ship's matrix,
    // by twice the goal's radius. With a radius of 500, it lies 1000 units off the goal.
    aim = {aim.x - x.x * beside, aim.y - x.y * beside, aim.z - x.z * beside};
    const Vec3 local = dunai_ShipFramePoint(ship, aim);
    if (orbital) dunai_RollYawToward(ship, local, dunai_ProfileOf(ship));
    else dunai_TurnRates(ship, local, dunai_ProfileOf(ship));
    s->thrust.z = TopThrust(ship);
    if (orbital) {
        // The best ready weapon is picked again every frame before the orbital attacker tries to
        // fire.
        s->currentWeapon = dunBestReadyWeapon(s->weapons);
        FireAt(ship, s->currentWeapon, local, g);
    }
    return dunai_Yield(c, 1);
}

}  // namespace

void dunai_BrakeToRest(SceneItem *ship) {
    Sim *s = ship ? ship->sim : nullptr;
    if (!s) return;
    const float top = TopThrust(ship), lim = top * 2.0f / 3.0f;
    // The world velocity is turned into the body frame, so each thrust axis opposes the ship's own
    // drift along it.
    MatTransformPoint(s->bodyVelocity, s->velocity, s->matrix);
    const Vec3 &v = s->bodyVelocity;
    // Side and vertical thrust are capped at two-thirds of top thrust, forward at top thrust. With
    // top 300 and body velocity (500, -50, 100), the thrust is (-200, 50, -100).
    s->thrust = {-std::clamp(v.x, -lim, lim), -std::clamp(v.y, -lim, lim), std::clamp(-v.z, -top, top)};
}

StateCommand *dunai_MissileState(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *L, uint32_t, uint32_t,
                                 uint32_t) {
    switch (step) {
    case 0:
    case 1: L[0] = 0; [[fallthrough]];
    case 2:
        dunGuideMissile(ship);
        // The count restarts only at step 1 or after a replan, so guidance runs for one replan
        // period between tactic checks.
        L[0] += gCoreState.frame.dunFrameStep;
        return dunai_Yield(c, L[0] < kReplanPeriod ? 2 : 3);
    case 3:
        L[0] = 0;
        if (dunChooseAttackTactic(ship, nullptr) == int32_t(kStateUnmovingGuard)) return dunai_Yield(c, 2);
        return dunai_Finish(c, 0.0f);
    default: return dunai_Yield(c, 1);
    }
}

StateCommand *dunai_DumbMissileState(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *L, uint32_t p1,
                                     uint32_t, uint32_t) {
    Sim *s = ship->sim;
    switch (step) {
    case 0:
    case 1: s->timer = kDumbMissileFuel; [[fallthrough]];
    case 2: {
        SceneItem *o = nullptr;
        // A target is searched for only while no munition is homing on the player; a found ship
        // without weapons is dropped.
        if (CountMunitionsAtPlayer() < 1) {
            o = dunNearestShipByFlags(nullptr, 0x8004, 0x4000050, ship, 5e6f);
            if (o && (!o->sim || !o->sim->weapons)) o = nullptr;
        }
        // A nonzero handle parameter overrides the search. If it resolves to nothing, the missile
        // idles.
        if (p1) o = Obj(p1);
        if (!o) {
            dunai_IdleFlight(ship);
            // With no target the missile flies idle and tries step 2 again on the next frame.
            return dunai_Yield(c, 2);
        }
        s->goal = s->target = o;
        return dunai_Yield(c, 3);
    }
    case 3:
        dunGuideMissile(ship);
        // Once the fuel timer runs below 1 the missile destroys itself but keeps yielding at step
        // 3.
        if (s->timer < 1) SelfDestruct(ship, L);
        return dunai_Yield(c, 3);
    default: return dunai_Yield(c, 1);
    }
}

StateCommand *dunai_BigBombState(StateCommand *c, SceneItem *ship, int16_t, float, int32_t *L, uint32_t, uint32_t,
                                 uint32_t) {
    // When the mission countdown has run out, the bomb destroys itself; the thrust update below
    // still runs.
    if (gWorldSharedState.dunMissionCountdown < 1) SelfDestruct(ship, L);
    // The bomb is pushed by what is docked to it: at least two docked
    // ports before it moves at all.
    int count = 0;
    const ShipInfo *info = ship->sim->shipInfo;
    for (const DockingPort *p = info ? info->ports : nullptr; p; p = p->next)
        if (p->flags & PortFlag::Docked) ++count;
    // A single docked port counts as none.
    if (count < 2) count = 0;
    if (FlightParams *f = ship->sim->flight) {
        // Thrust scales with the docked ports in integer arithmetic. Three ports give p1 = 6000 /
        // 4 = 1500 and p2 = 900 / 4 = 225; four give 2000 and 300.
        f->p1 = float(count * 2000 / 4);
        f->p2 = float(count * 300 / 4);
    }
    return dunai_Yield(c, 1);
}

StateCommand *dunai_DroneTarget(StateCommand *c, SceneItem *ship, int16_t, float, int32_t *, uint32_t p1, uint32_t,
                                uint32_t) {
    Sim *s = ship->sim;
    s->thrust = {0.0f, 0.0f, 0.0f};
    // The parameter is read as a signed speed. With 400, a drone at speed 350 gets full thrust,
    // while one at 450 coasts with zero thrust.
    if (float(int32_t(p1)) > s->speed) s->thrust.z = TopThrust(ship);
    return dunai_Yield(c, 1);
}

StateCommand *dunai_DroneMovingTarget(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t p1,
                                      uint32_t, uint32_t) {
    return BesideRun(c, ship, step, p1, false);
}

StateCommand *dunai_OrbitalAttack(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t p1,
                                  uint32_t, uint32_t) {
    return BesideRun(c, ship, step, p1, true);
}

StateCommand *dunai_DroneChasingTarget(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *, uint32_t,
                                       uint32_t p2, uint32_t) {
    Sim *s = ship->sim;
    // The chase always targets the player's ship and finishes when it has no avatar or sim.
    s->goal = gWorldObjectsState.dunPlayerShip;
    SceneItem *g = s->goal;
    if (!g || !g->avatar || !g->sim) return dunai_Finish(c, 0.0f);
    ship->avatar->approach = g;
    const float d = VecLengthApprox(Towards(ship, g->avatar->position));
    switch (step) {
    case 0:
    case 1:
        // A nonzero second parameter holds the drone still until the player comes within that
        // distance.
        if (p2 != 0) {
            dunai_MatchVelocity(ship, {0.0f, 0.0f, 0.0f}, dunai_ProfileOf(ship));
            if (d > float(int32_t(p2))) return dunai_Yield(c, 1);
        }
        [[fallthrough]];
    case 2: {
        if (!InUse(g)) return dunai_Finish(c, 0.0f);
        const float r =
            dunai_TurnRates(ship, dunai_ShipFramePoint(ship, Towards(ship, g->sim->position)), dunai_ProfileOf(ship));
        const float top = TopThrust(ship), lim = top * 2.0f / 3.0f;
        const Vec3 rel = {s->velocity.x - g->sim->velocity.x, s->velocity.y - g->sim->velocity.y,
                          s->velocity.z - g->sim->velocity.z};
        // The velocity relative to the player is put into the body frame, so side thrust cancels
        // relative drift, capped at two-thirds of top thrust.
        s->bodyVelocity = dunai_ShipFramePoint(ship, rel);
        const Vec3 &v = s->bodyVelocity;
        s->thrust.x = -std::clamp(v.x, -lim, lim);
        s->thrust.y = -std::clamp(v.y, -lim, lim);
        const float k = d <= kChaseSlowDistance ? d / kChaseSlowDistance * 0.9f + 0.1f : 1.0f;
        // Forward thrust aims for k * 125000 * r * r, where r is the value the turn-rate call
        // returns, minus the current forward relative speed, clamped to top thrust.
        s->thrust.z = std::clamp(k * 125000.0f * r * r - v.z, -top, top);
        // The detonation check gets the distance measured to the player's avatar this frame.
        dunProximityDetonate(ship, g, d);
        return dunai_Yield(c, 2);
    }
    default: return dunai_Yield(c, 1);
    }
}

StateCommand *dunai_EscapeState(StateCommand *c, SceneItem *ship, int16_t, float, int32_t *, uint32_t p1, uint32_t,
                                uint32_t p3) {
    if (SceneItem *o = Obj(p1); InUse(o)) ship->sim->target = o;
    // The flee state is pushed with the escape's third parameter, and control returns here at step
    // 1.
    return dunai_Push(c, kStateEscFlee, 0, 0, p3, 1);
}

StateCommand *dunai_esc_Flee(StateCommand *c, SceneItem *ship, int16_t step, float, int32_t *L, uint32_t, uint32_t,
                             uint32_t p3) {
    Sim *s = ship->sim;
    SceneItem *t = s->target;
    const FlightParams &perf = dunai_Figures(dunai_ProfileOf(ship));
    switch (step) {
    case 0:
    case 1:
        // A ship with a fast drive that nothing holds back may leave by it.
        if (p3 == kFleeMayEndAtOnce && perf.p4 > 0 && !(s->flags & SimFlag::LdsBlocked)) return dunai_Finish(c, 0.0f);
        L[0] = dunRand15() % kFleeCheck;
        L[1] = 0;
        [[fallthrough]];
    case 2: {
        // Full thrust is used only while speed is below the profile's p8x100 figure; above it the
        // ship coasts.
        s->thrust.z = s->speed < perf.p8x100 ? perf.p1 : 0.0f;
        if (InUse(t)) {
            const Vec3 v = Towards(ship, t->sim->position);
            if (VecLengthApproxDouble({double(v.x), double(v.y), double(v.z)}) > kFleeHoldDistance) {
                s->flags |= SimFlag::TurnedThisFrame;
                dunai_MatchVelocity(ship, {0.0f, 0.0f, 0.0f}, dunai_ProfileOf(ship));
            }
            const Vec3 local = dunai_ShipFramePoint(ship, v);
            // The player's ship picks its mount with the automatic chooser; other ships use the
            // plain one.
            s->currentWeapon = ship == gWorldObjectsState.dunPlayerShip
                                   ? dunChooseAutoMount(local.x, local.y, local.z, s->weapons)
                                   : dunChooseMount(local.x, local.y, local.z, s->weapons);
            FireAt(ship, s->currentWeapon, local, t);
        }
        L[0] += gCoreState.frame.dunFrameStep;
        return dunai_Yield(c, L[0] > kFleeCheck ? 3 : 2);
    }
    case 3: {
        L[1] += L[0];
        L[0] = 0;
        // A launched craft's record has no maximum hull: it counts as whole.
        const ShipInfo *info = s->shipInfo;
        // Damage at or above the threshold keeps the ship fleeing without asking the tactic
        // chooser.
        const bool hurt = info && dunDamagePercent(info->damage) >= kFleeDamagePercent;
        if (hurt || dunChooseAttackTactic(ship, nullptr) == int32_t(kStateEscFlee)) return dunai_Yield(c, 2);
        return dunai_Finish(c, 0.0f);
    }
    default: return dunai_Yield(c, 1);
    }
}
