// Target choice and attack tactics: a ship's condition from its damage, how
// much it wants a candidate target, and which combat state it takes up
// against its target.
#include <cmath>

#include "RES/util.h"
#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "ai/states/states.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/simplace.h"

namespace {

// One flag mask and its multiplier. Both tables are scanned in full, so every row whose bits match
// multiplies in, and overlapping rows compound.
struct Factor {
    uint32_t bits;
    float factor;
};

// Damage-mask bits that scale a ship's condition down. For example, 40 % damage with mask 0x201
// gives 0.6 × 0.85 × 0.5 = 0.255.
constexpr Factor kConditionFactors[] = {
    {0x1, 0.85f},  {0x2, 0.82f}, {0x4, 0.86f},  {0x8, 0.96f},  {0x10, 0.96f},  {0x20, 0.95f},
    {0x40, 0.95f}, {0x80, 0.7f}, {0x100, 0.7f}, {0x200, 0.5f}, {0x400, 0.75f},
};

// Multipliers keyed on the candidate's Avatar flags in dunScoreTarget. Rows above 1 raise the
// score and rows below 1 lower it.
constexpr Factor kScoreFactors[] = {
    {0x8000, 2.0f},   {0x10000, 0.7f},  {0x20000, 0.5f}, {0x40000, 0.5f}, {0x80000, 2.0f},
    {0x100000, 0.5f}, {0x200000, 0.1f}, {0x8, 0.9f},     {0x1, 0.1f},     {0x2000, 0.4f},
};

struct SideMasks {
    uint32_t own, hostile;
};
// Indexed by the ship's side 0..6. Neighbours with the own bits count as friends and those with
// the hostile bits as enemies. Side 3 has no hostile bits, so its enemy count is always clamped up
// to 1.
constexpr SideMasks kTacticSides[7] = {{0xC0, 0x700},  {0x80, 0x700}, {0x100, 0x680}, {0x300, 0},
                                       {0x400, 0x180}, {0x800, 0x80}, {0x1000, 0x80}};
// Any other side uses the same bits for both, so each matching neighbour counts as a friend and as
// an enemy at once.
constexpr SideMasks kOtherSide = {0x1FC0, 0x1FC0};

// Only ships whose ObjectDistance is below this count as neighbours in the tactic choice.
constexpr double kNeighbourhood = 2.5e7;

const ShipInfo *ShipOf(const SceneItem *o) { return o && o->sim ? o->sim->shipInfo : nullptr; }

float ConditionOf(const ShipInfo *info) {
    return dunTargetCondition(0, info->damage.maximum, info->damage.damage, info->damage.mask);
}

// A stack index outside 0..kStateFrames-1 falls back to frame 0 rather than reading past the
// array.
uint32_t TopState(const ShipInfo *info) {
    const int top = info->stateTop >= 0 && info->stateTop < kStateFrames ? info->stateTop : 0;
    return info->states[top].state;
}

// Both items must have a Sim; callers check this first.
double ApproxDistance(const SceneItem *a, const SceneItem *b) {
    const Vec3d &p = a->sim->position, &q = b->sim->position;
    return VecLengthApproxDouble({q.x - p.x, q.y - p.y, q.z - p.z});
}

}  // namespace

// The 64-bit product keeps damage × 100 from overflowing, and the result truncates. For example,
// 750 of 1000 gives 75.
int32_t dunDamagePercent(const ShipDamage &block) {
    if (block.maximum <= 0) return 0;
    return int32_t(int64_t(block.damage) * 100 / block.maximum);
}

// The first argument is ignored. The result is not clamped, so damage above the maximum gives a
// negative condition before the factors apply.
float dunTargetCondition(int32_t, int32_t maximum, int32_t taken, uint32_t mask) {
    // A launched craft has a ship record with no maximum: it counts as whole.
    float c = maximum > 0 ? 1.0f - float(taken) / float(maximum) : 1.0f;
    for (const Factor &f : kConditionFactors)
        if (mask & f.bits) c *= f.factor;
    return c;
}

double dunScoreTarget(SceneItem *ship, SceneItem *candidate, uint32_t preferred) {
    const ShipInfo *theirs = ShipOf(candidate);
    if (!ship || !ship->sim || !theirs || !candidate->avatar) return 0.0;
    const ShipInfo *mine = ShipOf(ship);
    const double c = ConditionOf(theirs);
    const double k = mine && mine->side == 2 ? -1.0 : 1.0;
    // With k = 1 a candidate at condition 0.3 scores 1.7. For a side-2 ship, k = -1 gives 0.3, and
    // the floor below lifts anything under 0.25.
    double s = (1.0 - c) * k + 1.0;
    if (s < 0.25) s = 0.25;
    const uint32_t f = candidate->avatar->flags;
    for (const Factor &row : kScoreFactors)
        if (f & row.bits) s *= row.factor;
    if (f & preferred) s *= 2.0;
    if (f & (1u << 27)) s *= 0.5;
    const Avatar *own = ship->avatar;
    // A candidate that is this ship's attacker, with attackCount above 0, is tripled. Otherwise,
    // while an attacker exists, the player's ship is wanted a little less.
    if (own && own->attacker) {
        if (own->attacker == candidate && own->attackCount > 0) s *= 3.0;
        else if (candidate == gWorldObjectsState.dunPlayerShip) s *= 0.85;
    }
    if (ship->sim->flags & 0x1400) {
        // A zero own radius takes the ratio 5. The clamp keeps the multiplier between 1 and 5.
        double ratio = ship->sim->radius > 0.0f ? candidate->sim->radius / ship->sim->radius : 5.0;
        ratio = ratio < 1.0 ? 1.0 : ratio > 5.0 ? 5.0 : ratio;
        s *= ratio;
    }
    const double d = ApproxDistance(ship, candidate);
    // Distance only divides beyond 10^6, where L exceeds 1. For example, d = 10^8 gives L = 3 and
    // s / 3. At d = 0, log10 is -infinity and nothing changes.
    const double L = std::log10(d) - 5.0;
    if (L > 1.0) s *= 1.0 / L;
    return s;
}

int32_t dunChooseAttackTactic(SceneItem *ship, SceneItem **holder) {
    if (!ship || !ship->sim || !ship->avatar) return -1;
    Sim *s = ship->sim;
    ShipInfo *mine = s->shipInfo;
    // The flag is cleared first, so only the outmatched branch below leaves the ship marked as
    // fleeing.
    ship->avatar->flags &= ~AvatarFlag::Fleeing;
    SceneItem *t = holder ? *holder : s->goal;
    if (!holder) s->target = s->goal;

    const uint32_t attitude = s->flags & SimFlag::CombatStance;
    // A ship with no combat stance keeps the state on top of its stack.
    if (attitude == 0) return mine ? int32_t(TopState(mine)) : -1;
    if (attitude == 0x1000) return kStateEscFlee;
    const ShipInfo *theirs = ShipOf(t);
    if (!theirs || !mine) return -1;

    const double ratio = t->sim->radius > 0.0f ? s->radius / t->sim->radius : 1.0;
    const float own = ConditionOf(mine), their = ConditionOf(theirs);
    int weapons = 0;
    for (const Weapon *w = s->weapons; w; w = w->next)
        if (!(w->flags & WeaponFlag::Damaged)) ++weapons;
    const FlightParams &perf = mine->current;
    // Only undamaged weapons count. Without any, the ship flees when p1 > 1 or p4 > 1, and
    // otherwise takes no state.
    if (weapons == 0) return (perf.p1 > 1.0f || perf.p4 > 1u) ? kStateEscFlee : -1;

    // The ships about it, counted only for a tactic that weighs them.
    const int side = mine->side;
    const SideMasks masks = side >= 0 && side < 7 ? kTacticSides[side] : kOtherSide;
    int32_t friends = 0, enemies = 0;
    SceneItem *head = dunSceneListHead();
    for (SceneItem *o = head->next; o && o != head; o = o->next) {
        if (!ShipOf(o) || !o->avatar || o == ship || !(o->avatar->flags & (masks.own | masks.hostile))) continue;
        if (ObjectDistance(ship, o, nullptr) >= kNeighbourhood) continue;
        if (o->avatar->flags & masks.own) ++friends;
        if (o->avatar->flags & masks.hostile) ++enemies;
    }
    // Both counts are clamped to 1 so the integer divisions below never divide by zero. Those
    // divisions truncate: 5 enemies against 2 friends gives 2.
    if (friends < 1) friends = 1;
    if (enemies < 1) enemies = 1;

    const bool cautious = attitude == 0x400 || attitude == 0x800 || attitude == 0xC00;
    const float odds = their > 0.0f ? own / their : INFINITY;
    // enemies / friends > 3 needs at least four times as many enemies. For example, 4 against 1
    // gives 4.
    if (cautious && (odds < 0.66f || enemies / friends > 3)) {
        const uint16_t mask = mine->damage.mask;
        if ((!(mask & (DamageBit::SubTargetA | DamageBit::SubTargetB)) && odds >= 0.4f) || (mask & DamageBit::Drive)) {
            const int subTargets = (mine->subTargets[0] != nullptr) + (mine->subTargets[1] != nullptr);
            // With both sub-targets held, the ship takes kStateLDADeffTwo instead of fleeing.
            return subTargets < 2 ? kStateEscFlee : kStateLDADeffTwo;
        }
        ship->avatar->flags |= AvatarFlag::Fleeing;
        return kStateEscFlee;
    }

    // A far target (over 400000 and over ten own radii) or one flagged Lds makes the ship close
    // range. On a random draw, or with target flags 0xC000000, it first re-picks; if the pick
    // yields another goal, it falls through to the tests below.
    if (attitude == 0x400 || attitude == 0x1400) {
        const double d = ApproxDistance(ship, t);
        if ((d > 400000.0 && d > 10.0 * s->radius) || (t->sim->flags & SimFlag::Lds)) {
            SceneItem *chosen = t;
            if ((dunRand15() % 3 == 1 && attitude != 0x1400) || (t->avatar && (t->avatar->flags & 0xC000000))) {
                dunai_PickBestTarget(ship);
                if (!s->goal) s->goal = t;
                else chosen = s->goal;
            }
            if (chosen == t) return kStateCombatAchieveRange;
        }
    }

    // The sum of the absolute turn rates. Slow turners hold position: under 10 always, and under
    // 25 when they have at least five working weapons.
    const float agility = std::fabs(perf.turnRates[1]) + std::fabs(perf.turnRates[0]);
    if (agility < 10.0f) return kStateUnmovingGuard;
    if (agility < 25.0f && weapons >= 5) return kStateUnmovingGuard;
    if (friends / enemies >= 3 && ratio > 0.8) return kStateFaceAttack;
    const float theirThrust = theirs->current.p1;
    // perf.p1 > 0 guards the division. A target with more than 1.5 times this ship's p1, faced by
    // a larger ship, is met head on.
    if (perf.p1 > 0.0f && theirThrust / perf.p1 > 1.5f && ratio > 1.0) return kStateFaceAttack;
    return kStateTailBiting;
}
