// Impact and hits: what a round does when it touches something (damage,
// deflection by the victim's defence slots, flash, messages), what a ship
// does with the hit when it arrives, and the spin kick of an impact.
#include <bit>
#include <cmath>

#include "RES/util.h"
#include "RES/vecmath.h"
#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "ai/scores/scores.h"
#include "ai/weapons/weapons.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/options.h"
#include "platform/joystick.h"
#include "platform/sound.h"
#include "present/effects.h"
#include "present/p3d.h"
#include "present/scene.h"
#include "world/damage/damage.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"
#include "world/damage/hook_actions.h"
#include "world/damage/msghandler.h"
#include "world/mission_state.h"
#include "world/objects/eventhooks.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/simplace.h"
#include "world/universe/sound_place.h"

namespace {

// Outside mission 1, a mine striking as a ship round does four times its maximum damage, with
// three times its armour as penetration. A round with neither a weapon nor ship info falls back to
// 40 and 60.
constexpr uint16_t kMineType = 11;
constexpr int32_t kNoWeaponDamage = 40, kNoWeaponPenetration = 60;
// These are the impulses written into the impact message, four times larger when the defence
// deflects the round than when it passes.
constexpr float kPassImpulse = 500.0f, kDeflectImpulse = 2000.0f;
// |y / z| below this: the shot comes in level with the ship.
constexpr float kLevel = 0.268f;

ShipInfo *ShipOf(const SceneItem *o) { return o && o->sim ? o->sim->shipInfo : nullptr; }

// Removal is a message the item posts to itself with no delay; the callers below still read the
// round afterwards, as PostImpact takes its velocity.
void RemoveSelf(SceneItem *item) { dunMsgPost(item->receiverId, item->receiverId, 0, MsgRemove, 0, nullptr); }

// Gives the vector from one object to the other in world axes, narrowed from double to float.
Vec3 Between(const SceneItem *from, const SceneItem *to) {
    const Vec3d &a = from->sim->position, &b = to->sim->position;
    return {float(b.x - a.x), float(b.y - a.y), float(b.z - a.z)};
}

// The 36 bytes hold the contact offset at 0, 4 and 8, the round's velocity (zero without a sim) at
// 12, 16 and 20, and the impulse at 24; the rest stays zero.
void PostImpact(SceneItem *round, SceneItem *victim, const Vec3 &c, float impulse) {
    uint8_t payload[36] = {};
    dunPayloadPutF32(payload, 0, c.x);
    dunPayloadPutF32(payload, 4, c.y);
    dunPayloadPutF32(payload, 8, c.z);
    const Vec3 v = round->sim ? round->sim->velocity : Vec3{};
    dunPayloadPutF32(payload, 12, v.x);
    dunPayloadPutF32(payload, 16, v.y);
    dunPayloadPutF32(payload, 20, v.z);
    dunPayloadPutF32(payload, 24, impulse);
    dunMsgPost(round->receiverId, victim->receiverId, 0, MsgImpact, sizeof payload, payload);
}

// The defence slots that can deflect the round; which halves were marked.
struct Deflection {
    bool deflected = false;
    bool upper = false, lower = false;
};

// The attacker's direction is taken into the victim's frame. Relative speed raises every slot's
// chance: a speed of 50000 gives 50000 × 20 / 100000 = 10, so a slot set to 40 rolls against 50,
// capped at 100.
Deflection RollDefence(SceneItem *victim, SceneItem *attacker, bool everySlot) {
    Deflection out;
    ShipInfo *info = ShipOf(victim);
    Vec3 a;
    MatTransformPoint(a, Between(victim, attacker), victim->sim->matrix);
    const Vec3 &av = attacker->sim->velocity, &vv = victim->sim->velocity;
    const float s = VecLengthApprox({av.x - vv.x, av.y - vv.y, av.z - vv.z}) * 20.0f / 100000.0f;
    const float yz = std::fabs(a.y / a.z), xz = a.x / a.z;
    const int count = info->defenceCount < kDefenceSlots ? info->defenceCount : kDefenceSlots;
    for (int k = 0; k < count; ++k) {
        float chance = float(info->defenceChance[k]) + s;
        if (chance > 100.0f) chance = 100.0f;
        // Without everySlot, a slot only counts when it is aimed at this attacker and a roll of
        // 0..99 is at most its chance.
        const bool counts = everySlot || (info->defenceTarget[k] == attacker && float(dunRand15() % 100) <= chance);
        if (!counts) continue;
        if (a.z <= 0.0f && yz <= kLevel && xz <= 1.0f) continue;
        // Any counting slot deflects a level shot and marks both halves. Otherwise odd slots guard
        // the upper half (a.y above 0) and even slots the lower.
        if (yz < kLevel) {
            out.deflected = out.upper = out.lower = true;
        } else if (a.y > 0.0f && (k & 1)) {
            out.deflected = out.upper = true;
        } else if (a.y <= 0.0f && !(k & 1)) {
            out.deflected = out.lower = true;
        }
    }
    return out;
}

// The victim remembers who hurt it, by how much of its hull.
void RememberThreat(SceneItem *victim, SceneItem *firer, int32_t damage) {
    Avatar *a = victim->avatar;
    if (!a || !firer) return;
    const ShipInfo *info = ShipOf(victim);
    // Threat scales with the damage percent, floored at 10, or 100 without ship info. For example,
    // 200 damage at 35 gives 70 and at 4 gives 20, so a more damaged ship weighs each hit more.
    int32_t h = info ? dunDamagePercent(info->damage) : 100;
    if (h < 10) h = 10;
    const int32_t threat = int32_t(int64_t(damage) * h / 100);
    // The same attacker keeps adding to its count. A different firer takes over, and restarts the
    // count, only when its side bits differ or its goal is the victim, so a stray same-side hit
    // keeps the old attacker.
    if (a->attacker == firer) {
        a->attackCount += threat;
        return;
    }
    const uint32_t mine = victim->avatar->flags & AvatarFlag::SideMask;
    const uint32_t theirs = firer->avatar ? firer->avatar->flags & AvatarFlag::SideMask : 0;
    if (mine != theirs || (firer->sim && firer->sim->goal == victim)) {
        a->attacker = firer;
        a->attackCount = threat;
    }
}

}  // namespace

// Weapon beams keep f = 1 until effectCounter passes a third of the range, then f doubles per
// further third. For example, range 300 and counter 200 give f = 2, a quarter of the weapon's
// damage and 5/6 of its penetration. Non-beam rounds use f = 0.5, giving the weapon's full damage
// and about 1.11 times its penetration, and they report the round itself as attacker.
void dunRoundDamage(SceneItem *round, int32_t *damage, int32_t *penetration, SceneItem **attacker) {
    const Avatar *a = round->avatar;
    const Weapon *w = a ? a->roundWeapon : nullptr;
    *attacker = a ? a->roundAttacker : nullptr;
    if (w) {
        float f = 1.0f;
        if (w->flags & WeaponFlag::Beam) {
            const float third = w->range / 3.0f;
            const float c = float(a->effectCounter);
            if (third > 0.0f && c > third) f = std::exp2(c / third - 1.0f);
        } else {
            f = 0.5f;
            *attacker = round;
        }
        *damage = int32_t(float(w->damage) / (2.0f * f));
        *penetration = int32_t(float(w->penetration) * 5.0f / (4.0f + f));
        return;
    }
    // A round with ship info strikes with its maximum damage and 1.2 times its armour as
    // penetration, except for the mine case.
    if (const ShipInfo *info = ShipOf(round)) {
        const bool mine = info->typeCode == kMineType && gWorldSharedState.currentMission != 1;
        *damage = mine ? 4 * info->damage.maximum : info->damage.maximum;
        *penetration = mine ? 3 * info->damage.armour : int32_t(1.2 * info->damage.armour);
        return;
    }
    *damage = kNoWeaponDamage;
    *penetration = kNoWeaponPenetration;
}

void dunProjectileImpact(SceneItem *round, TDP *, SceneItem *victim, TDP *victimPart, int16_t *handled, float *point) {
    // handled keeps one collision from being processed twice: when the caller's flag is already 1,
    // the call ends here.
    if (handled) {
        if (*handled == 1) return;
        *handled = 1;
    }
    if (!round || !victim || !round->avatar || !victim->avatar || !victim->sim) return;
    if (round->flags & SceneFlag::LaunchesPlasmaBall) dunLaunchPlasmaBall(round, nullptr);

    int32_t damage = 0, penetration = 0;
    SceneItem *attacker = nullptr;
    dunRoundDamage(round, &damage, &penetration, &attacker);
    const Weapon *w = round->avatar->roundWeapon;
    SceneItem *firer = round->avatar->roundAttacker;
    if (w && firer && firer == gWorldObjectsState.dunPlayerShip) dunScoreHit(victim, !(w->flags & WeaponFlag::Beam));
    // When a non-beam round hits the player ship, every defence slot counts without a roll.
    const bool everySlot = w && !(w->flags & WeaponFlag::Beam) && victim == gWorldObjectsState.dunPlayerShip;

    ShipInfo *info = ShipOf(victim);
    // Every slot is retargeted before the roll. A non-player victim excludes its own side, and
    // objects flagged BeamRound are never picked.
    if (info) {
        const uint32_t include = dunai_SideTargetMask(victim);
        const uint32_t exclude = victim == gWorldObjectsState.dunPlayerShip
                                     ? AvatarFlag::BeamRound
                                     : (victim->avatar->flags & AvatarFlag::SideBits) | AvatarFlag::BeamRound;
        for (int k = 0; k < kDefenceSlots; ++k) dunAssignDefenceTargets(victim, k, include, exclude);
    }
    Deflection d;
    // There is no roll without ship info or an attacker with a sim, for undeflectable weapons, or
    // while the victim's AI is paused.
    if (info && attacker && attacker->sim && !(w && (w->flags & WeaponFlag::Undeflectable)) &&
        !(victim->sim->flags & SimFlag::AiPaused))
        d = RollDefence(victim, attacker, everySlot);
    // The dice are rolled all the same: a same-seed run draws the same
    // numbers whatever the victim's surroundings.
    if (victim->flags & SceneFlag::InAtmosphere) d = Deflection{};

    // The protected player ship just absorbs the round, and this happens after the defence roll.
    if (victim == gWorldObjectsState.dunPlayerShip && (victim->sim->flags & SimFlag::Protected)) {
        RemoveSelf(round);
        return;
    }
    const Vec3 contact = point ? Vec3{point[0], point[1], point[2]} : dunFloatPosition(round->sim);
    const Vec3 at = dunFloatPosition(victim->sim);
    // c is in world axes: the flash takes a world direction as it is, the
    // shield flare and the nav light want it in the victim's frame.
    const Vec3 c = {contact.x - at.x, contact.y - at.y, contact.z - at.z};
    Vec3 local;
    MatTransformPoint(local, c, victim->sim->matrix);
    // jolt stays zero without an attacker; otherwise it points at the attacker in the victim's
    // frame, for the force-feedback calls.
    Vec3 jolt = {0.0f, 0.0f, 0.0f};
    if (attacker && attacker->sim) MatTransformPoint(jolt, Between(victim, attacker), victim->sim->matrix);
    const bool controlled = victim == gWorldObjectsState.dunControlledObject;
    // A round whose sim carries Protected survives its impacts instead of being removed.
    const bool heavy = round->sim && (round->sim->flags & SimFlag::Protected);

    // A deflection sends no damage record. It only shows the flash and the optional flare, plays
    // sound 8, flashes the nav light and posts an impact message with the larger impulse.
    if (d.deflected) {
        AddFlashAtObject(victim, &c, 80, 0xBF20FF);
        if (gCoreState.options.CardMode)
            P3DSpawnFlareShell(victim, local.x, local.y, local.z, 0, 0.0f, 60, 0, 140, 140, 140);
        int32_t volume = -10000, pan = 0;
        SoundPositionFromCamera(victim, &volume, &pan);
        SoundPlay(8, volume, 0, pan, 0);
        if (controlled) {
            ffHitJolt(2000, jolt.x, jolt.y, jolt.z);
            gAiState.dunDeflectDisplayLevel = 0x7F;
            // Forcing upper makes every deflection of the controlled player ship count in the
            // second counter.
            d.upper = true;
        }
        if (victim == gWorldObjectsState.dunPlayerShip) {
            if (d.lower) ++gAiState.dunPlayerDeflections[0];
            if (d.upper) ++gAiState.dunPlayerDeflections[1];
        }
        // The nav light strength is 1.25 × damage, truncated: 80 damage gives 100.
        FlashNavLight(victim, 9, int(float(damage) * 1.25f), &local);
        if (!heavy) RemoveSelf(round);
        PostImpact(round, victim, c, kDeflectImpulse);
        return;
    }

    AddFlashAtObject(victim, &c, 60, 0xFFFF80);
    RememberThreat(victim, firer, damage);
    if (!heavy) {
        RemoveSelf(round);
        if (round->avatar->root) round->avatar->root->flags &= ~TDPFlag::Collidable;
    }
    PostImpact(round, victim, c, kPassImpulse);
    // Unlike a deflection, a pass posts the full damage record with a delay of 4, tagged with the
    // struck part's handle in word0.
    DamageRecord record = {};
    record.word0 = dunHandleOf(victimPart);
    record.point = c;
    record.velocity = round->sim ? round->sim->velocity : Vec3{};
    record.damage = damage;
    record.secondTerm = penetration;
    record.mass = round->sim ? round->sim->mass : 0.0f;
    // The hit is the firing ship's, a munition's too: the side rule, the
    // damage hooks and the kill name the launcher, not its round.
    record.attacker = dunHandleOf(firer);
    dunPostDamageRecord(round->receiverId, victim->receiverId, 4, MsgHit, &record);
    // The jolt strength is damage × 200: 50 damage gives 10000.
    if (controlled) ffHitJoltAlt(damage * 200, jolt.x, jolt.y, jolt.z);
}

int32_t dunArmourDamage(int32_t damage, int32_t penetration, int32_t armour) {
    // Only penetration strictly above armour passes the damage whole; equal values already go to
    // dunHalvePerMultiple.
    if (penetration > armour) return damage;
    return dunHalvePerMultiple(damage, armour, penetration);
}

void dunShipHit(SceneItem *ship, const DamageRecord *message) {
    if (!ship || !ship->sim || !message) return;
    ShipInfo *info = ship->sim->shipInfo;
    if (!info) return;
    if (ship == gWorldObjectsState.dunControlledObject && ship != gWorldObjectsState.dunPlayerShip)
        P3DSetViewShake(7, 7);
    DamageRecord r = *message;
    SceneItem *attacker = dunItemFromHandle(r.attacker);
    const ShipInfo *theirs = ShipOf(attacker);
    // Side 5's lighter craft only tickle: the mission counts the hit.
    if (theirs && theirs->side == 5 && attacker->sim->mass < ship->sim->mass) {
        dunCall(dunScript().countScriptHit, ship);
        return;
    }
    const HookArgument argument = {r.point, attacker, &r};
    // Hooks get the local copy r by pointer, before the random scaling below.
    dunRunEventHooks(ship, 1, &argument);
    // Each term scales by a random 80..119 percent, truncated: 100 at 95 gives 95. Penetration is
    // scaled first, then checked against the ship's armour.
    r.secondTerm = r.secondTerm * (dunRand15() % 40 + 80) / 100;
    r.damage = r.damage * (dunRand15() % 40 + 80) / 100;
    r.damage = dunArmourDamage(r.damage, r.secondTerm, info->damage.armour);
    Vec3 local;
    MatTransformPoint(local, r.point, ship->sim->matrix);
    // The point goes into the ship's frame for the subsystem damage; a return of -1 means the ship
    // is destroyed.
    const bool destroyed = dunDamageSubsystems(ship, &info->damage, r.damage, &local) == -1;
    const uint32_t include = dunai_SideTargetMask(ship);
    // Every slot is retargeted after each hit, this time with nothing excluded.
    for (int k = 0; k < kDefenceSlots; ++k) dunAssignDefenceTargets(ship, k, include, 0);
    if (destroyed) {
        dunRecordDestruction(ship, &r);
        // The player sees the death from outside, by the event camera's cut,
        // not from the cockpit.
        if (ship == gWorldObjectsState.dunPlayerShip) EventCameraEnterCinematic();
        EventCameraTrigger(ship, nullptr, 5);
        // The destruction message goes to the ship itself, with a longer delay for the player (50)
        // than for others (25).
        dunPostDamageRecord(ship->receiverId, ship->receiverId, ship == gWorldObjectsState.dunPlayerShip ? 50 : 25,
                            MsgDestroyed, &r);
    }
    // The engineering ship's hull value is left alone; other ships get 100 minus the damage
    // percent, not below 0.
    if (ship != gWorldDamageState.dunEngineeringShip) {
        const int32_t hull = 100 - dunDamagePercent(info->damage);
        ship->sim->hull = hull < 0 ? 0 : hull;
    }
}

// Each eligible object is scored by its weighted approximate distance, and the lowest score under
// 1e8 wins; with no winner the slot is set to null.
void dunAssignDefenceTargets(SceneItem *ship, int slot, uint32_t include, uint32_t exclude) {
    ShipInfo *info = ShipOf(ship);
    if (!info || slot < 0 || slot >= kDefenceSlots || slot >= info->defenceCount) return;
    float best = 1e8f;
    SceneItem *chosen = nullptr;
    const Avatar *own = ship->avatar;
    SceneItem *head = dunSceneListHead();
    // The scene list is a ring, so the walk starts after the head and stops on returning to it.
    for (SceneItem *o = head->next; o && o != head; o = o->next) {
        if (o == ship || !o->sim || !o->avatar) continue;
        // The ship's current attacker is eligible whatever the masks say.
        const bool isAttacker = own && own->attacker == o;
        if (!isAttacker) {
            const uint32_t f = o->avatar->flags;
            if (!(f & include) || (f & exclude)) continue;
        }
        // The player ship's slots only aim at objects with ship info.
        if (ship == gWorldObjectsState.dunPlayerShip && !o->sim->shipInfo) continue;
        const Vec3 between = Between(ship, o);
        float score = VecLengthApprox(between);
        // An object whose raw distance is already not below the best score is skipped before
        // weighting, so the attacker's bonus cannot bring back a farther object.
        if (!(score < best)) continue;
        Vec3 local;
        MatTransformPoint(local, between, ship->sim->matrix);
        // Odd slots favour objects above (positive y) and even slots those below. Being in the
        // wrong half multiplies the score by 2.6, a mine by 4, and each lower slot already holding
        // the object by 2.6, while the attacker divides it by 2.6. For example, an object 1000
        // away and below, scored for slot 1 while already in slot 0, scores 6760.
        if ((local.y < 0.0f && (slot & 1)) || (local.y > 0.0f && !(slot & 1))) score *= 2.6f;
        if (isAttacker) score /= 2.6f;
        if (o->avatar->flags & AvatarFlag::Mine) score *= 4.0f;
        for (int k = 0; k < slot; ++k)
            if (info->defenceTarget[k] == o) score *= 2.6f;
        if (score < best) {
            best = score;
            chosen = o;
        }
    }
    info->defenceTarget[slot] = chosen;
}

// With no ship info the call reports success; an out-of-range slot fails.
bool dunSetSubTargetSlot(SceneItem *ship, int chance, int n) {
    ShipInfo *info = ShipOf(ship);
    if (!info) return true;
    // The script's slot number is checked: there are four slots.
    if (n < 0 || n >= kDefenceSlots) {
        dunDebugPrintf("Script error: defence slot %d is out of range (0..%d)\n", n, kDefenceSlots - 1);
        return false;
    }
    // chance is clamped to 0..255, though the roll caps it at 100. defenceCount grows to cover
    // slot n and never shrinks here.
    info->defenceChance[n] = uint8_t(chance < 0 ? 0 : chance > 255 ? 255 : chance);
    if (info->defenceCount < n + 1) info->defenceCount = int8_t(n + 1);
    return true;
}

void dunImpactGeometry(SceneItem *object, const Vec3 *position, const Vec3 *velocity, uint32_t impulseBits) {
    if (!object || !object->sim || !position || !velocity) return;
    const Sim *s = object->sim;
    // The impulse arrives as the bits of a float.
    const float impulse = std::bit_cast<float>(impulseBits);
    Vec3 p, v;
    MatTransformPoint(p, *position, s->matrix);
    MatTransformPoint(v, *velocity, s->matrix);
    VecNormalise(p);
    const float speed = VecNormalise(v);
    // limit is the spin cap in degrees: speed over radius, converted from radians, at most 30, and
    // 30 when the radius is not positive.
    float limit = s->radius > 0.0f ? speed / s->radius * 180.0f / 3.14159265359f : 30.0f;
    if (limit > 30.0f) limit = 30.0f;
    const float term = speed >= 600000.0f ? 60.0f : speed / 10000.0f;
    float push = s->mass > 0.0f ? impulse / s->mass : 5.0f;
    if (push > 5.0f) push = 5.0f;
    // For example, speed 20000, mass 1000 and impulse 500 give term 2 and push 0.5, so k = 1
    // before the cap at limit.
    float k = push * term;
    if (k > limit) k = limit;
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    // Spin changes only while it is under the limit in that direction, so one kick may overshoot
    // the limit by up to amount.
    auto kick = [&](float &spin, float amount, bool rise) {
        if (rise) {
            if (spin < limit) spin += amount;
        } else if (spin > -limit) {
            spin -= amount;
        }
    };
    // Each axis takes the two velocity components across it, with the direction set by the sign of
    // one component of p × v.
    kick(object->yawSpin, (ax + az) * k, p.x * v.z < p.z * v.x);
    kick(object->rollSpin, (ax + ay) * k, p.y * v.x > p.x * v.y);
    kick(object->pitchSpin, (ay + az) * k, p.z * v.y < p.y * v.z);
}

void dunImpactFromCollision(SceneItem *ship, SceneItem *other, const Vec3 *position) {
    if (!ship || !other || !ship->sim || !other->sim || !position) return;
    const Vec3 &a = other->sim->velocity, &b = ship->sim->velocity;
    const Vec3 v = {a.x - b.x, a.y - b.y, a.z - b.z};
    // The other object's mass is passed as the impulse, so push becomes the mass ratio, capped at
    // 5.
    dunImpactGeometry(ship, position, &v, std::bit_cast<uint32_t>(other->sim->mass));
    ship->sim->flags |= SimFlag::TurnedThisFrame;
}
