// Group routines: the leader of a group that takes up an attack, handing
// the leader's flag on, the flare's decoy, counting a side's ships,
// formation places behind a leader, and clear spots near the navigation
// point "L4".
#include <cmath>

#include "RES/util.h"
#include "RES/vecmath.h"
#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "present/effects.h"
#include "world/damage/msghandler.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/shared_state.h"
#include "world/simplace.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

// The same two Sim flag bits that dunai_EvalSelfPreservation tests: a ship carrying either has its
// hull threshold cut to 8/10, so 79 becomes 63.
constexpr uint32_t kAggressive = 0x1400;
// Weight of the "FixedAttack" order that a new group holder gets in slot 1.
constexpr int32_t kFixedAttackWeight = 70;
// Added to the placed object's own radius to give the gap a placement must keep from other ships.
// A protected object is put this far along row 2 of the navigation point's matrix.
constexpr double kClearance = 150000.0;
// An arrival burst is spawned only when the placed object lands closer than this to the player's
// ship, in the player's system.
constexpr double kBurstRange = 2.5e6;
// Distance from the navigation point at which a parked object is brought in, with a single try.
constexpr double kBringInDistance = 85000.0;
// Tries before a placement with retry gives up: every clash pushes the
// spot farther out, so this is far beyond anything a sample system needs.
constexpr int kPlacementTries = 64;

// Null for a missing object or one without a Sim, so callers can test ShipInfo alone.
ShipInfo *ShipOf(const SceneItem *o) { return o && o->sim ? o->sim->shipInfo : nullptr; }

// Walks every object in the scene list with no filter, so each visitor tests in-use, avatar and
// Sim itself. The successor is read before visit runs, so the walk still has its next object if
// visit moves the current one out of the list.
template <class F>
void EachObject(F &&visit) {
    SceneItem *head = dunSceneListHead();
    for (SceneItem *o = head->next, *next; o && o != head; o = next) {
        next = o->next;
        visit(o);
    }
}

// Only ships with a Sim count, and the object being placed never clashes with itself. A spot
// clashes when it is nearer than clearance plus the other ship's radius. For example, with a
// caller clearance of 151000 and another ship of radius 2000, the spot must lie 153000 or more
// from that ship's centre. After the first clash, the remaining visits return at once.
bool SpotClear(const SceneItem *object, const Vec3d &spot, double clearance) {
    bool clear = true;
    EachObject([&](SceneItem *o) {
        if (!clear || o == object || !o->avatar || !o->sim || !(o->avatar->flags & AvatarFlag::Ship)) return;
        const Vec3d &p = o->sim->position;
        const double d = std::sqrt((p.x - spot.x) * (p.x - spot.x) + (p.y - spot.y) * (p.y - spot.y) +
                                   (p.z - spot.z) * (p.z - spot.z));
        if (d < clearance + o->sim->radius) clear = false;
    });
    return clear;
}

// Copies the body's orientation and sets the position. The float copy of the position is
// refreshed, because the float-based distances read it.
void TakePlace(SceneItem *object, const SceneItem *body, const Vec3d &spot) {
    Sim *s = object->sim;
    const Vec3d at = spot;
    s->matrix = body->sim->matrix;
    s->position = at;
    dunSyncFloatPosition(s);
    if (!gWorldObjectsState.dunPlayerShip || !gWorldObjectsState.dunPlayerShip->sim ||
        object->systemNumber != gWorldObjectsState.dunPlayerShip->systemNumber)
        return;
    const Vec3d &p = gWorldObjectsState.dunPlayerShip->sim->position;
    const double d = std::sqrt((p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y) + (p.z - at.z) * (p.z - at.z));
    if (d < kBurstRange) SpawnArrivalBurst(object);
}

}  // namespace

// Does nothing for a ship that already holds its group's flag. Otherwise it finds the first other
// holder of the same group.
void dunAssignFixedAttack(SceneItem *ship) {
    ShipInfo *info = ShipOf(ship);
    if (!info || (info->flags & ShipFlag::GroupHolder)) return;
    SceneItem *holder = nullptr;
    EachObject([&](SceneItem *o) {
        const ShipInfo *other = ShipOf(o);
        if (!holder && o != ship && other && other->group == info->group && (other->flags & ShipFlag::GroupHolder))
            holder = o;
    });
    // Members met before the holder follow it; without one, the ship.
    SceneItem *leader = holder ? holder : ship;
    // Members met in the scene list before the holder are given the leader. When there is no
    // holder, every other member gets the ship as leader.
    bool before = true;
    EachObject([&](SceneItem *o) {
        ShipInfo *other = ShipOf(o);
        // This is cleared before the group test, so the holder itself and every member after it
        // keep their own leader.
        if (o == holder) before = false;
        if (before && o != ship && other && other->group == info->group) other->leader = leader;
    });
    if (!holder) {
        info->flags |= ShipFlag::GroupHolder;
        ship->sim->flags |= kAggressive;
        // The player's ship and the controlled object get the flag and the combat bits, but their
        // order slots are left alone.
        if (ship != gWorldObjectsState.dunPlayerShip && ship != gWorldObjectsState.dunControlledObject) {
            // State 0 makes dunai_SetNamedOrder take the start state (34) and parameters from the
            // order table's "FixedAttack" row.
            dunai_SetNamedOrder(ship, 1, "FixedAttack", kFixedAttackWeight, 0, nullptr);
            dunai_StartOrder(ship, 1);
        }
    }
    // Done on both paths: the Sim target is replaced by the current goal, which may be null.
    ship->sim->target = ship->sim->goal;
}

// The flag is cleared first, even when no heir takes it.
void dunPassGroupFlag(SceneItem *ship) {
    ShipInfo *info = ShipOf(ship);
    if (!info || !(info->flags & ShipFlag::GroupHolder)) return;
    info->flags &= ~ShipFlag::GroupHolder;
    SceneItem *heir = nullptr;
    EachObject([&](SceneItem *o) {
        const ShipInfo *other = ShipOf(o);
        // The heir is the first group member in the scene list, and that may be the ship itself,
        // since it is still in the list.
        if (!heir && other && other->group == info->group) heir = o;
    });
    // The group keeps its flag only through a member that is there to take it.
    if (!heir || heir == ship || (heir->sim->flags & SimFlag::Dead)) return;
    dunMsgPost(ship->receiverId, heir->receiverId, 0, MsgFixedAttack, 0, nullptr);
}

// Let q be the distance divided by (target radius + 10000). When q is 5 or less, the message
// always goes out. Above 5 it goes out only when q - 5 is no more than a random 0..6, and never
// once q exceeds 11. For example, radius 2000 and distance 96000 give q = 8, which passes for
// draws 3..6.
void dunFlareDecoyMessage(SceneItem *source, SceneItem *target) {
    if (!source || !target || !source->sim || !target->sim) return;
    const double q = ObjectDistance(source, target, nullptr) / (double(target->sim->radius) + 10000.0);
    if (q > 5.0 && q - 5.0 > double(dunRand15() % 7)) return;
    // Two 32-bit handles: the source at offset 0 and the target at offset 4. The same payload is
    // posted to every object whose avatar is a munition round.
    uint8_t payload[8];
    dunPayloadPutU32(payload, 0, dunHandleOf(source));
    dunPayloadPutU32(payload, 4, dunHandleOf(target));
    EachObject([&](SceneItem *o) {
        if (o->avatar && (o->avatar->flags & AvatarFlag::MunitionRound))
            dunMsgPost(source->receiverId, o->receiverId, 0, MsgRetarget, sizeof payload, payload);
    });
}

// Counts objects with a ShipInfo and an avatar on that side. Objects with avatar bit 0x8 are left
// out, and so is the mission's protected object.
int dunCountShipsOfSide(int side) {
    int n = 0;
    EachObject([&](SceneItem *o) {
        const ShipInfo *info = ShipOf(o);
        if (info && info->side == side && o->avatar && !(o->avatar->flags & 0x8) &&
            o != gWorldObjectsState.dunProtectedObject)
            ++n;
    });
    return n;
}

// Slot 4 is folded onto 0. The others go in rows of five: row = n / 5, column = 4 - n % 5, and the
// side offset is (column + 1) / 2 spacings, negated for odd n. For example, slot 2 gives column 2
// and half 1, so x = +spacing and z = -spacing / 2 - leader radius. The offset is in the leader's
// frame and is rotated into world space.
void dunFormationPosition(SceneItem *object, SceneItem *leader, float spacing, int slot) {
    if (!object || !leader || !object->sim || !leader->sim) return;
    const int n = slot == 4 ? 0 : slot;
    const int row = n / 5;
    const int column = 4 - n % 5;
    const int half = (column + 1) / 2;
    Vec3 offset;
    offset.x = float(half) * spacing * ((n & 1) ? -1.0f : 1.0f);
    offset.y = row == 0 ? 0.0f : float(row / 5 + 1) * spacing * ((row & 1) ? -1.0f : 1.0f);
    offset.z = -(float(row) * spacing + float(half) * spacing / 2.0f) - leader->sim->radius;
    Vec3 world;
    MatRotateVector(leader->sim->matrix, offset, world);
    Sim *s = object->sim;
    const Sim *l = leader->sim;
    s->matrix = l->matrix;
    s->position = {l->position.x + world.x, l->position.y + world.y, l->position.z + world.z};
    dunSyncFloatPosition(s);
    // The object takes over the leader's motion so that it keeps the place it was just given. The
    // Lds flag is only ever set here, never cleared.
    s->velocity = l->velocity;
    s->bodyVelocity = l->bodyVelocity;
    s->forwardSpeed = l->forwardSpeed;
    if (l->flags & SimFlag::Lds) s->flags |= SimFlag::Lds;
}

bool dunPlaceNearNavPoint(SceneItem *object, double distance, bool retry) {
    if (!object || !object->sim) return false;
    const SceneItem *body = dunFindNamedBody("L4");
    // A system without the navigation point has nowhere to put anything.
    if (!body || !body->sim) return false;
    const double clearance = object->sim->radius + kClearance;
    const Vec3d &centre = body->sim->position;
    // A protected object is put at a fixed point with no clearance check, so it always succeeds.
    if (object->sim->flags & SimFlag::Protected) {
        const Vec3 f = dunMatRow(body->sim->matrix, 2);
        TakePlace(object, body,
                  {centre.x + f.x * kClearance, centre.y + f.y * kClearance, centre.z + f.z * kClearance});
        return true;
    }
    for (int tries = 0; tries < kPlacementTries; ++tries) {
        // Each axis is a random value in -500..499, normalised to a unit direction from the
        // navigation point.
        Vec3 dir = {float(dunRand15() % 1000 - 500), float(dunRand15() % 1000 - 500), float(dunRand15() % 1000 - 500)};
        VecNormalise(dir);
        const Vec3d spot = {centre.x + dir.x * distance, centre.y + dir.y * distance, centre.z + dir.z * distance};
        if (SpotClear(object, spot, clearance)) {
            TakePlace(object, body, spot);
            return true;
        }
        // Each clash pushes the next try half a clearance farther out. For example, an object of
        // radius 1000 has clearance 151000, so the distance grows by 75500 per try. Without retry,
        // only the first try is made.
        distance += clearance / 2.0;
        if (!retry) return false;
    }
    return false;
}

// Takes the first parked object in that system that carries every bit of the mask. The third
// argument is not read.
SceneItem *dunPlaceObjectNearNavPoint(uint32_t mask, int system, SceneItem *) {
    SceneItem *head = dunParkedListHead();
    SceneItem *found = nullptr;
    for (SceneItem *o = head->next; o && o != head && !found; o = o->next)
        if (o->avatar && (o->avatar->flags & mask) == mask && o->systemNumber == system) found = o;
    // Nothing to bring in, or no clear spot for it: the script hears "none".
    if (!found || !dunPlaceNearNavPoint(found, kBringInDistance, false)) return nullptr;
    Sim *s = found->sim;
    dunTranslateSceneItem(found, 0.0, 0.0, 0.0);
    SpawnArrivalBurst(found);
    // Random small turns of -10..9 about Z, X and Y. The avatar then gets the same matrix.
    MatRotateZ(float(dunRand15() % 20 - 10), s->matrix);
    MatRotateX(float(dunRand15() % 20 - 10), s->matrix);
    MatRotateY(float(dunRand15() % 20 - 10), s->matrix);
    found->avatar->matrix = s->matrix;
    const Vec3 f = dunMatRow(s->matrix, 2);
    // Moves off along row 2 of its new matrix. Each axis draws its own factor of 40000..49999, so
    // the velocity's direction can stray a little from that row.
    s->velocity = {f.x * float(40000 + dunRand15() % 10000), f.y * float(40000 + dunRand15() % 10000),
                   f.z * float(40000 + dunRand15() % 10000)};
    // The object joins the player's system, or the current system when there is no player ship.
    found->systemNumber = gWorldObjectsState.dunPlayerShip ? gWorldObjectsState.dunPlayerShip->systemNumber
                                                           : gWorldSharedState.dunCurrentSystem;
    return found;
}
