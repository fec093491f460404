// The small target services around the contact list: the sub-targets of the
// target's hit model, the pick under the aiming ray with the class filter,
// the nearest-enemy pickers of the cockpit keys, the copy of the selected
// target into the controlled object, and the mounts' aim points.
#include <cmath>

#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "ai/weapons/weapons.h"
#include "world/flight/rays.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"

namespace {

constexpr uint32_t kShipTargetMaskBit = 0x4;
constexpr int kSubTargetWalkLimit = 4096;

bool InUse(const SceneItem *o) { return o && (o->flags & SceneFlag::InUse) && o->sim && o->avatar; }

uint32_t Flags(const SceneItem *o) { return o && o->avatar ? o->avatar->flags : 0; }

unsigned SubTargetId(const HitBox *b) { return (b->flags & 0x1FF00u) >> 8; }

HitBox *VolumesOf(const SceneItem *o) {
    const TDP *root = o && o->avatar ? o->avatar->root : nullptr;
    return root && root->collision ? root->collision->boxes : nullptr;
}

// The used contact with the least distance / 100 (below 1e9) whose object
// passes the test.
template <class F>
SceneItem *NearestContact(F &&passes) {
    float best = 1e9f;
    SceneItem *found = nullptr;
    for (const Contact &c : gAiState.dunContacts) {
        if (!(c.flags & ContactFlag::InUse) || !InUse(c.object) || !passes(Flags(c.object))) continue;
        const float d = c.range / 100.0f;
        if (d < best) {
            best = d;
            found = c.object;
        }
    }
    return found;
}

uint32_t EnemyMask(SceneItem *ship) { return dunai_SideTargetMask(ship) & ~kShipTargetMaskBit; }

}  // namespace

int16_t dunNextSubTarget(SceneItem *object) {
    HitBox *head = VolumesOf(object);
    if (!head) return 0;
    // The cursor belongs to one object: on another one the walk starts at
    // the head of the new object's list.
    HitBox *current = gAiState.dunSubTargetOwner == object ? gAiState.dunCurrentSubTarget : nullptr;
    // A pool slot reused by a later mission can hold the old owner's address
    // while its volumes were freed: a cursor not found in the list is gone.
    if (current) {
        const HitBox *v = head;
        for (int n = 0; v && v != current && n < kSubTargetWalkLimit; ++n) v = v->next;
        if (v != current) current = nullptr;
    }
    HitBox *b = current ? current->next : head;
    for (int n = 0; n < kSubTargetWalkLimit; ++n) {
        if (!b) b = head;
        if (b == current) return 0;
        if (SubTargetId(b)) {
            gAiState.dunCurrentSubTarget = b;
            gAiState.dunSubTargetOwner = object;
            gAiState.dunSubTargetCentrePoint = {(b->upper.x + b->lower.x) / 2, (b->upper.y + b->lower.y) / 2,
                                                (b->upper.z + b->lower.z) / 2};
            return int16_t(SubTargetId(b));
        }
        b = b->next;
        if (!b && !current) return 0;  // a whole pass from the head found none
    }
    return 0;
}

bool dunAimsAtSubTarget() { return gAiState.dunCurrentSubTarget && gAiState.dunSubTargetOwner; }

bool dunSubTargetCentre(SceneItem *goal, Vec3 *centre) {
    if (!goal || goal != gAiState.dunSubTargetOwner || !gAiState.dunCurrentSubTarget) return false;
    if (centre) *centre = gAiState.dunSubTargetCentrePoint;
    return true;
}

void dunClearSubTarget() {
    gAiState.dunCurrentSubTarget = nullptr;
    gAiState.dunSubTargetOwner = nullptr;
}

void dunPickTargetAndSubTarget() {
    dunPickTargetFiltered(nullptr, 0);
    const SceneItem *c = gWorldObjectsState.dunControlledObject;
    if (c && c->sim && InUse(c->sim->goal)) dunNextSubTarget(c->sim->goal);
}

SceneItem *dunPlayerWeaponTarget() {
    const SceneItem *own = gWorldObjectsState.dunControlledObject;
    return own && own->sim ? own->sim->goal : nullptr;
}

void dunSetWeaponTarget(SceneItem *object) {
    gAiState.dunSelectedTarget = object;
    SceneItem *own = gWorldObjectsState.dunControlledObject;
    if (!own || !own->sim) return;
    Sim *s = own->sim;
    if (s->goal != object) s->flags &= ~SimFlag::ShieldStruck;
    s->goal = object;
}

void dunSetShipTarget() {
    SceneItem *own = gWorldObjectsState.dunControlledObject;
    if (!own || !own->sim) return;
    gAiState.dunNavTarget = gAiState.dunSelectedTarget;
    own->sim->goal = gAiState.dunSelectedTarget;
    own->sim->target = gAiState.dunNavTarget;
}

uint32_t dunPickClassMask(uint32_t mode, bool any) {
    uint32_t mask = mode == 0 ? 0x0e : mode == 1 ? 0x12 : mode == 2 ? 0x03 : 0x02;
    if (!any && mode == 0) mask &= ~0x10u;
    if (!any && mode == 1) mask &= ~0x0cu;
    return mask;
}

void dunPickTargetFiltered(void *, int any) {
    SceneItem *own = gWorldObjectsState.dunControlledObject;
    if (!own || !own->sim || !own->avatar) return;
    SceneItem *const previous = gAiState.dunSelectedTarget;
    const uint32_t mode = gAiState.dunTargetingMode;
    const uint32_t classMask = dunPickClassMask(mode, any != 0);
    const uint32_t exclude = any ? AvatarFlag::NavigationBody : (Flags(own) & AvatarFlag::SideBits) | 0x400040;
    float distance = 1e30f;
    SceneItem *pick = dunRayHitsObject(own, nullptr, classMask, exclude, &distance, nullptr);
    if (!pick && any) {
        distance = 1e30f;
        pick = dunRayHitsObject(own, nullptr, classMask, 0, &distance, nullptr);
    }
    if (!pick) return;
    if (!any) {
        if (Flags(pick) & Flags(own) & AvatarFlag::SideBits) {
            pick = dunNearestTargetBySide(own);
            if (!pick) return;
        }
        const uint32_t need = mode == 0   ? AvatarFlag::Ship
                              : mode == 1 ? AvatarFlag::MunitionRound
                              : mode == 2 ? AvatarFlag::FreeBody
                                          : 0;
        if (need && !(Flags(pick) & need)) {
            gAiState.dunSelectedTarget = nullptr;
            return;
        }
    }
    Sim *s = own->sim;
    dunSetWeaponTarget(pick);
    dunSelectTarget(pick);
    // The list could not make it its current entry: the choice goes back to
    // the one before, the goal with it.
    if (gAiState.dunCurrentContact && gAiState.dunCurrentContact->object != pick) dunSetWeaponTarget(previous);
    if (!(s->flags & SimFlag::Autopilot)) s->target = gAiState.dunSelectedTarget;
}

SceneItem *dunNearestTargetBySide(SceneItem *ship) {
    if (!ship || !ship->avatar) return nullptr;
    const uint32_t faction = ship->avatar->flags & AvatarFlag::FactionBits;
    const uint32_t mask =
        EnemyMask(ship) | (faction == 0 ? AvatarFlag::FactionBits : AvatarFlag::FactionBits & ~faction);
    return NearestContact([mask](uint32_t f) {
        if (!(f & mask)) return false;
        return !((f & 0x70) && !(f & AvatarFlag::FactionBits));
    });
}

SceneItem *dunNearestEnemyContact(SceneItem *ship) {
    if (!ship || !ship->avatar) return nullptr;
    const uint32_t mask = EnemyMask(ship);
    return NearestContact([mask](uint32_t f) { return ((f & mask) || (f & AvatarFlag::Mine)) && !(f & 0x24); });
}

SceneItem *dunNextEnemyContact(SceneItem *ship) {
    if (!ship || !ship->avatar) return nullptr;
    const uint32_t mask = EnemyMask(ship);
    auto matches = [mask](const Contact &c) {
        return (c.flags & ContactFlag::InUse) && InUse(c.object) && (Flags(c.object) & mask) &&
               !(Flags(c.object) & 0x70);
    };
    int at = -1;
    for (int i = 0; i < kMaxContacts; ++i)
        if (&gAiState.dunContacts[i] == gAiState.dunCurrentContact && matches(gAiState.dunContacts[i])) at = i;
    if (at < 0) return nullptr;
    for (int n = 1; n < kMaxContacts; ++n) {
        const Contact &c = gAiState.dunContacts[(at + n) % kMaxContacts];
        if (matches(c)) return c.object;
    }
    return nullptr;
}

// Mount 0 (and 2) looks above the ship's plane, mount 1 (and 3) below: the
// goal when it lies on that side and passes the masks, else the nearest
// object there that does; mounts 0 and 1 keep it as their fire target,
// 2 and 3 as the sub-target aim object.
void dunPickTargetPoint(SceneItem *item, int mount, uint32_t targetMask, uint32_t sideBits) {
    if (!item || !item->sim || !item->sim->shipInfo || mount < 0 || mount > 3) return;
    ShipInfo *info = item->sim->shipInfo;
    const bool upper = (mount & 1) == 0;
    // An object that passes the masks, its distance, and its offset from
    // the ship; which side of the plane it lies on is worked out only for
    // one that could be chosen.
    auto candidate = [&](const SceneItem *o, Vec3 *rel, float *d) {
        if (!InUse(o) || o == item) return false;
        const uint32_t f = Flags(o);
        if (!(f & targetMask) || (f & sideBits)) return false;
        const Vec3d &p = item->sim->position, &q = o->sim->position;
        *rel = {float(q.x - p.x), float(q.y - p.y), float(q.z - p.z)};
        *d = VecLengthApprox(*rel);
        return true;
    };
    auto onSide = [&](Vec3 rel) {
        MatTransformPoint(rel, rel, item->sim->matrix);
        return upper ? rel.y >= 0 : rel.y < 0;
    };
    Vec3 rel{};
    float d = 0;
    SceneItem *chosen = nullptr;
    if (candidate(item->sim->goal, &rel, &d) && onSide(rel)) {
        chosen = item->sim->goal;
    } else {
        // The plane is not asked about an object no nearer than the best so
        // far: it could not be taken whichever side it is on.
        float best = 1e30f;
        SceneItem *head = dunSceneListHead();
        for (SceneItem *o = head->next; o && o != head; o = o->next)
            if (candidate(o, &rel, &d) && d < best && onSide(rel)) {
                best = d;
                chosen = o;
            }
    }
    (mount < 2 ? info->fireTargets : info->subTargets)[mount & 1] = chosen;
}
