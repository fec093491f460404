// The contact list: what the controlled ship's sensors show, rebuilt from the
// scene twice a second, the sorted display of one class with its seven-row
// window, the four nearest threats, and selection and cycling.
#include "ai/combat/contacts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ai/ai_state.h"
#include "ai/combat/combat.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/damage/msghandler.h"
#include "world/flight/flight_state.h"
#include "world/flight/step.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/shared_state.h"
#include "world/simplace.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

constexpr uint32_t kFilterMasks[] = {0xffffffffu, 0x40, 0x80, 0x100, 0x600, 0};
constexpr int kFilterMaskCount = int(sizeof kFilterMasks / sizeof kFilterMasks[0]);
constexpr float kIdentifyFactor[7] = {0.15f, 0.5f, 0.15f, 0.1f, 0.1f, 0.5f, 0.5f};
// Side 6 has no weight of its own and counts as the lowest.
constexpr int kStrengthWeight[7] = {1, 2, 6, 5, 4, 3, 1};
constexpr float kSignalConstant = 1.429e12f;
constexpr float kNavigationBodyRange = 9e12f;
constexpr float kMinimumSensorRange = 1e7f;
constexpr float kLargeBodyRadius = 6.5e9f;
constexpr int kRows = 7;
constexpr uint32_t kUnidentified = 1024;  // an entry's side until the sensors identify it

bool ObjectInUse(const SceneItem *o) { return o && (o->flags & SceneFlag::InUse); }

// A ship a hit has destroyed stays in the scene until its destroyed message
// comes, a moment later; the kill took it off the list, and it is not listed
// again meanwhile.
bool Destroyed(const SceneItem *o) { return (o->sim->flags & SimFlag::Dead) || dunDestroyedByHit(o); }

int SideIndex(const SceneItem *o) {
    const int side = o->sim && o->sim->shipInfo ? o->sim->shipInfo->side : 0;
    return side < 0 ? 0 : side > 6 ? 6 : side;
}

float ApproxDistance(const SceneItem *from, const SceneItem *to) {
    const Vec3d &p = from->sim->position, &q = to->sim->position;
    return VecLengthApprox({float(q.x - p.x), float(q.y - p.y), float(q.z - p.z)});
}

uint32_t CurrentSystemFlags() {
    for (int i = 0; i < gWorldUniverseState.dunNamedStarCount; ++i)
        if (gWorldUniverseState.dunStars[i].system &&
            gWorldUniverseState.dunStars[i].system == gWorldSharedState.dunCurrentSystem)
            return gWorldUniverseState.dunStars[i].flags;
    return 0;
}

// The object's entries are freed (the removal the sensors make: a contact
// lost, filtered out, or the controlled object itself).
void DropEntries(SceneItem *item) {
    bool removed = false;
    for (Contact &c : gAiState.dunContacts) {
        if (!(c.flags & ContactFlag::InUse) || c.object != item) continue;
        if (&c == gAiState.dunCurrentContact) gAiState.dunCurrentContact = nullptr;
        if (&c == gAiState.dunLastCurrentContact) gAiState.dunLastCurrentContact = nullptr;
        dunClearContactEntry(&c);
        removed = true;
    }
    if (removed && (item->flags & SceneFlag::SelfDeleting))
        dunMsgPost(item->receiverId, item->receiverId, 100, MsgRemove, 0, nullptr);
    gAiState.dunNextContactRefresh = gCoreState.frame.dunGameClock;
}

void Remove(SceneItem *o) { DropEntries(o); }

void TakeStamps() {
    gAiState.dunSelectionStamps[0] = gCoreState.frame.dunGameClock;
    gAiState.dunSelectionStamps[1] = gCoreState.frame.dunFrameCounter;
    gAiState.dunTargetSelected = 255;
}

void KeepInWindow(int index) {
    if (index < gAiState.dunContactWindowTop) gAiState.dunContactWindowTop = int16_t(index);
    if (index >= gAiState.dunContactWindowTop + kRows) gAiState.dunContactWindowTop = int16_t(index - (kRows - 1));
}

double Finite(double v) { return std::isnan(v) ? -INFINITY : v; }

// A share of a sum, 0 where both parts are 0 (two ships of no strength, two
// bodies of no size tie on it).
double Share(double part, double other) {
    const double sum = part + other;
    return sum > 0 ? part / sum : 0.0;
}

// Each of a pair's ratio in the strength order: two ships by their share of
// the pair's strength (whole, so it counts only against a ship of none) plus
// their side's weight; anything else by its share of the pair's radius, plus
// one.
void Ratios(const Contact *a, const Contact *b, double *ra, double *rb) {
    const Sim *s = a->object->sim, *t = b->object->sim;
    if (s && s->shipInfo && t && t->shipInfo) {
        const int64_t x = std::max<int64_t>(0, s->shipInfo->hullStrength),
                      y = std::max<int64_t>(0, t->shipInfo->hullStrength);
        *ra = double(x + y > 0 ? x / (x + y) : 0) + kStrengthWeight[SideIndex(a->object)];
        *rb = double(x + y > 0 ? y / (x + y) : 0) + kStrengthWeight[SideIndex(b->object)];
        return;
    }
    const double x = Finite(s ? s->radius : 0.0f), y = Finite(t ? t->radius : 0.0f);
    *ra = Finite(Share(std::max(0.0, x), std::max(0.0, y))) + 1;
    *rb = Finite(Share(std::max(0.0, y), std::max(0.0, x))) + 1;
}

bool Before(const Contact *a, const Contact *b, bool byDistance) {
    if (byDistance) {
        const double da = Finite(a->range), db = Finite(b->range);
        return da != db ? da < db : a < b;
    }
    double ra, rb;
    Ratios(a, b, &ra, &rb);
    if (ra != rb) return ra > rb;
    const double va = Finite(a->sortValue), vb = Finite(b->sortValue);
    if (va != vb) return va > vb;
    return a < b;
}

// An insertion sort of at most 100 pointers: in place, and stable.
void SortDisplay(int n) {
    const bool byDistance = gAiState.dunTargetingMode == 7 || gAiState.dunContactSortMode == 1;
    for (int i = 1; i < n; ++i) {
        Contact *c = gAiState.dunContactDisplay[i];
        int j = i;
        for (; j > 0 && Before(c, gAiState.dunContactDisplay[j - 1], byDistance); --j)
            gAiState.dunContactDisplay[j] = gAiState.dunContactDisplay[j - 1];
        gAiState.dunContactDisplay[j] = c;
    }
}

void BuildDisplay() {
    int top = gAiState.dunContactWindowTop;
    if (top > gAiState.dunContactsInMode - kRows) top = gAiState.dunContactsInMode - kRows;
    gAiState.dunContactWindowTop = int16_t(top < 0 ? 0 : top);
    gAiState.dunContactRowsVisible = 0;
    int n = 0;
    for (Contact &c : gAiState.dunContacts) {
        c.flags &= ~ContactFlag::Listed;
        if (!(c.flags & ContactFlag::InUse) || c.kind != gAiState.dunTargetingMode) continue;
        c.flags |= ContactFlag::Listed;
        gAiState.dunContactDisplay[n++] = &c;
        if (gAiState.dunContactRowsVisible < kRows) ++gAiState.dunContactRowsVisible;
    }
    if (gAiState.dunContactSortMode && n >= 2) SortDisplay(n);
    gAiState.dunContactCurrentIndex = -1;
    for (int i = 0; i < n; ++i) {
        gAiState.dunContactDisplay[i]->displayIndex = int16_t(i);
        if (gAiState.dunContactDisplay[i] == gAiState.dunCurrentContact) gAiState.dunContactCurrentIndex = int16_t(i);
    }
    for (int i = n; i < kMaxContacts; ++i) gAiState.dunContactDisplay[i] = nullptr;
    if (gAiState.dunContactCurrentIndex >= 0) KeepInWindow(gAiState.dunContactCurrentIndex);
    // A list without a current entry (a new list, the current one gone)
    // takes its first, whatever its side.
    if (!gAiState.dunCurrentContact && n > 0) {
        gAiState.dunCurrentContact = gAiState.dunContactDisplay[0];
        gAiState.dunContactCurrentIndex = 0;
        gAiState.dunContactWindowTop = 0;
    }
    if (gAiState.dunContactRowHooks && gAiState.dunContactRowHooks->point)
        for (int row = 0; row < kRows; ++row) {
            const int k = gAiState.dunContactWindowTop + row;
            gAiState.dunContactRowHooks->point(row, k < n ? gAiState.dunContactDisplay[k] : nullptr);
        }
}

// The object is lost to the sensors: its entry goes. The controlled object
// lets it go only as its target, unless the autopilot flies at it and may
// keep it; a goal that is lost stays (it is still in the world, and the
// sight and the lead marker still follow it).
bool Lost(SceneItem *o) {
    Sim *own = gWorldObjectsState.dunControlledObject->sim;
    if (own->target != o) {
        Remove(o);
        return true;
    }
    if (!(own->flags & SimFlag::Autopilot)) {
        own->target = own->goal = nullptr;
        Remove(o);
        return true;
    }
    if (!(o->flags & SceneFlag::Untraceable)) return false;
    own->target = own->goal = nullptr;
    Remove(o);
    own->flags &= ~SimFlag::Autopilot;
    dunSetShipTarget();
    own->autopilotTarget = nullptr;
    own->thrust = {0, 0, 0};
    return true;
}

void UpdateSide(Contact *e) {
    const uint32_t side = e->object->avatar->flags & AvatarFlag::SideMask;
    if (side != e->side) {
        e->side = side;
        e->sideTimer = 150;
    }
}

void UpdateObject(SceneItem *o, int k) {
    if (o == gWorldObjectsState.dunControlledObject) {
        Remove(o);
        return;
    }
    const float range = std::max(o->sim->radius * 1000.0f, kMinimumSensorRange);
    const float d = ApproxDistance(gWorldObjectsState.dunControlledObject, o);
    const float identify = range * (o->sim->shipInfo ? kIdentifyFactor[SideIndex(o)] : 0.5f);
    const uint32_t flags = o->avatar->flags;
    float signal = 0.0f;
    if (k != 7 && k != 4) {
        const uint32_t index =
            gAiState.dunContactFilterIndex < uint32_t(kFilterMaskCount) ? gAiState.dunContactFilterIndex : 0;
        if (!(flags & kFilterMasks[index])) {
            Remove(o);
            return;
        }
        const float ratio = d > 0.0f ? o->sim->signature * kSignalConstant / (d * d) : INFINITY;
        // Most contacts are too far to be heard at all: their signal is the
        // logarithm of 1, 0, without the call.
        const float heard = std::max(1.0f, std::isnan(ratio) ? 1.0f : std::min(ratio, 3.4e38f));
        signal = heard == 1.0f ? 0.0f : std::log10(heard);
        if (!gAiState.dunDetectInfinite && d > range && signal == 0.0f && Lost(o)) return;
    }
    if (k == 7 && !gAiState.dunDetectInfinite) {
        if (d > kNavigationBodyRange || (flags & 0x2000000)) return;
        if (!(CurrentSystemFlags() & 0x4) && !(flags & 0x2000000) && o->sim->radius >= kLargeBodyRadius) return;
    }
    ++gAiState.dunContactClassCounts[k];
    Contact *e = dunAddContact(k, o);
    if (!e) return;
    if (e->kind == gAiState.dunTargetingMode) ++gAiState.dunContactsInMode;
    if (gAiState.dunContactAutoSelect) {
        const Sim *own = gWorldObjectsState.dunControlledObject->sim;
        if (own->goal == o || (!gAiState.dunCurrentContact && own->target == o)) gAiState.dunCurrentContact = e;
    }
    if (d < identify || gAiState.dunDetectInfinite) UpdateSide(e);
    e->range = d;
    e->sortValue = o->sim->speed;
    e->signal = signal;
    ++gAiState.dunContactTotal;
    if ((flags & AvatarFlag::MunitionRound) && !(o->flags & SceneFlag::BeltTracked) &&
        o->sim->goal == gWorldObjectsState.dunControlledObject)
        dunAddThreat(o, d);
}

// The entry the object's Sim points back to, when it is one of the table's
// and holds the object: then it is the only one that does, as an object is
// entered only where none holds it. Null when the link says nothing (the
// table is searched).
Contact *HeldByBackLink(const SceneItem *object) {
    if (!object->sim) return nullptr;
    const uintptr_t at = reinterpret_cast<uintptr_t>(object->sim->contactBack),
                    first = reinterpret_cast<uintptr_t>(&gAiState.dunContacts[0]);
    if (at < first || at >= first + sizeof gAiState.dunContacts || (at - first) % sizeof(Contact)) return nullptr;
    Contact *e = &gAiState.dunContacts[(at - first) / sizeof(Contact)];
    return (e->flags & ContactFlag::InUse) && e->object == object ? e : nullptr;
}

template <class F>
void EachObject(F &&visit) {
    SceneItem *head = dunSceneListHead();
    for (SceneItem *o = head->next; o && o != head; o = o->next) visit(o);
}

int DisplayPosition(const Contact *c) {
    if (!c) return -1;
    for (int i = 0; i < kMaxContacts && gAiState.dunContactDisplay[i]; ++i)
        if (gAiState.dunContactDisplay[i] == c) return i;
    return -1;
}

void MakeCurrent(int index) {
    gAiState.dunCurrentContact = gAiState.dunContactDisplay[index];
    gAiState.dunContactCurrentIndex = int16_t(index);
    TakeStamps();
    KeepInWindow(index);
    gAiState.dunNextContactRefresh = gCoreState.frame.dunGameClock;
}

}  // namespace

int dunContactClass(const SceneItem *o) {
    const uint32_t f = o && o->avatar ? o->avatar->flags : 0;
    if (f & 0x4) return 0;
    if (f & 0x10) return 1;
    if (f & 0x8) return 0;
    if (f & 0x1) return 2;
    if (f & AvatarFlag::NavigationBody) return 7;
    if (f & AvatarFlag::LagrangeTurned) return 4;
    return -1;
}

void dunSetContactRowHooks(const ContactRowHooks *hooks) { gAiState.dunContactRowHooks = hooks; }

void dunInitContacts() {
    for (Contact &c : gAiState.dunContacts) c = Contact{};
    for (int i = 0; i < kRows; ++i) gAiState.dunContactDisplay[i] = nullptr;
    gAiState.dunTargetingMode = 0;
    gAiState.dunContactSortMode = 1;
    gAiState.dunContactInterval = 50;
    gAiState.dunNextContactRefresh = gCoreState.frame.dunGameClock;
    gAiState.dunContactsRefreshed = 0;
    gAiState.dunCurrentContact = gAiState.dunLastCurrentContact = nullptr;
    // The player's targets were the mission's objects.
    gAiState.dunSelectedTarget = gAiState.dunNavTarget = nullptr;
    gAiState.dunContactWindowTop = gAiState.dunContactCurrentIndex = 0;
    gAiState.dunContactsInMode = gAiState.dunContactTotal = gAiState.dunThreatCount = 0;
    dunClearSubTarget();
}

void dunRefreshContacts() {
    for (Contact &c : gAiState.dunContacts)
        if ((c.flags & ContactFlag::InUse) && c.sideTimer >= 0)
            c.sideTimer = int16_t(c.sideTimer - gCoreState.frame.dunFrameStep);
    gAiState.dunContactsRefreshed = 0;
    if (int32_t(gCoreState.frame.dunGameClock - gAiState.dunNextContactRefresh) < 0) return;
    gAiState.dunNextContactRefresh = gCoreState.frame.dunGameClock + uint32_t(gAiState.dunContactInterval);
    gAiState.dunContactsRefreshed = 255;
    for (ThreatEntry &t : gWorldFlightState.dunNearestThreats) t = {nullptr, 1e8f};
    gAiState.dunThreatCount = 0;
    gAiState.dunContactTotal = gAiState.dunContactsInMode = 0;
    if (gAiState.dunCurrentContact && !ObjectInUse(gAiState.dunCurrentContact->object))
        gAiState.dunCurrentContact = nullptr;
    for (uint16_t &n : gAiState.dunContactClassCounts) n = 0;
    // Entries whose objects left the scene are dropped with them.
    for (Contact &c : gAiState.dunContacts)
        if ((c.flags & ContactFlag::InUse) && !ObjectInUse(c.object)) dunClearContactEntry(&c);
    if (gWorldObjectsState.dunControlledObject && gWorldObjectsState.dunControlledObject->sim)
        EachObject([](SceneItem *o) {
            if (!o->avatar || !o->sim || !(o->flags & SceneFlag::InUse) || Destroyed(o)) return;
            const int k = dunContactClass(o);
            if (k >= 0) UpdateObject(o, k);
        });
    BuildDisplay();
    if (gAiState.dunCurrentContact != gAiState.dunLastCurrentContact) {
        gAiState.dunLastCurrentContact = gAiState.dunCurrentContact;
        if (gAiState.dunCurrentContact && gAiState.dunContactRowHooks && gAiState.dunContactRowHooks->dropLink)
            gAiState.dunContactRowHooks->dropLink(gAiState.dunCurrentContact);
        if (gAiState.dunCurrentContact) gAiState.dunCurrentContact->hudLink = nullptr;
    }
    gAiState.dunContactAutoSelect = 0;
}

bool dunIsContact(const SceneItem *item) {
    if (!item) return false;
    for (const Contact &c : gAiState.dunContacts)
        if ((c.flags & ContactFlag::InUse) && c.object == item) return true;
    return false;
}

Contact *dunAddContact(int k, SceneItem *object) {
    if (!object || object == gWorldObjectsState.dunControlledObject) return nullptr;
    if (object->avatar && (object->avatar->flags16 & AvatarState::NoContact)) return nullptr;
    Contact *free = nullptr, *held = HeldByBackLink(object);
    if (!held)
        for (Contact &c : gAiState.dunContacts) {
            if ((c.flags & ContactFlag::InUse) && c.object == object) {
                held = &c;
                break;
            }
            if (!free && !(c.flags & ContactFlag::InUse)) free = &c;
        }
    Contact *e = held ? held : free;
    if (!e) return nullptr;
    e->kind = uint16_t(k);
    if (e->object != object || !held) {
        e->sideTimer = 0;
        e->side = kUnidentified;
        e->flags = ContactFlag::InUse;
        e->object = object;
        if (object->sim) object->sim->contactBack = e;
    }
    return e;
}

void dunRemoveContact(SceneItem *item) {
    if (!item) return;
    // The object leaves the world (destroyed, deleted, gone to another
    // system): its record may be given to the next object made, so the
    // player's choices let it go. The controlled object's goal and target
    // are the world's to let go.
    if (gAiState.dunSelectedTarget == item) gAiState.dunSelectedTarget = nullptr;
    if (gAiState.dunNavTarget == item) gAiState.dunNavTarget = nullptr;
    DropEntries(item);
}

void dunUpdateContactSide(SceneItem *item) {
    if (item && item->avatar)
        if (Contact *e = HeldByBackLink(item)) UpdateSide(e);
}

void dunClearContactEntry(Contact *entry) {
    if (entry->object && entry->object->sim && entry->object->sim->contactBack == entry)
        entry->object->sim->contactBack = nullptr;
    entry->flags = 0;
    entry->object = nullptr;
}

void dunResetContactClock() { gAiState.dunNextContactRefresh = gCoreState.frame.dunGameClock; }

void dunAddThreat(SceneItem *object, float distance) {
    if (gAiState.dunThreatCount < 4) {
        gWorldFlightState.dunNearestThreats[gAiState.dunThreatCount++] = {object, distance};
        return;
    }
    for (ThreatEntry &t : gWorldFlightState.dunNearestThreats)
        if (t.distance > distance) {
            t = {object, distance};
            return;
        }
}

void dunSelectTarget(SceneItem *item) {
    if (item && item->avatar) {
        const uint32_t f = item->avatar->flags;
        uint32_t mode = gAiState.dunTargetingMode;
        if (f & AvatarFlag::NavigationBody) mode = 7;
        if (f & (AvatarFlag::MunitionRound | AvatarFlag::BeamRound)) mode = 1;
        if (f & AvatarFlag::Ship) mode = 0;
        gAiState.dunTargetingMode = mode;
        gAiState.dunContactFilter = int32_t(mode);
    }
    gAiState.dunNextContactRefresh = gCoreState.frame.dunGameClock;
    dunRefreshContacts();
    for (int i = 0; i < kMaxContacts && gAiState.dunContactDisplay[i]; ++i)
        if (gAiState.dunContactDisplay[i]->object == item) {
            gAiState.dunCurrentContact = gAiState.dunContactDisplay[i];
            gAiState.dunContactCurrentIndex = int16_t(i);
            TakeStamps();
            KeepInWindow(i);
            break;
        }
}

// Cycling steps from the current contact; without one, or with one the list
// does not show, it changes nothing.
void dunNextTarget() {
    const int p = DisplayPosition(gAiState.dunCurrentContact);
    if (p < 0) return;
    const int next = p + 1 >= gAiState.dunContactsInMode || !gAiState.dunContactDisplay[p + 1] ? 0 : p + 1;
    MakeCurrent(next);
}

void dunPrevTarget() {
    const int p = DisplayPosition(gAiState.dunCurrentContact);
    if (p < 0) return;
    int prev = p - 1;
    if (prev < 0 || !gAiState.dunContactDisplay[prev]) prev = std::max(0, gAiState.dunContactsInMode - 1);
    while (prev > 0 && !gAiState.dunContactDisplay[prev]) --prev;
    MakeCurrent(prev);
}

void dunNextHostileTarget() {
    SceneItem *own = gWorldObjectsState.dunControlledObject;
    if (!own || !own->avatar || !own->sim) return;
    const uint32_t mine = own->avatar->flags & AvatarFlag::SideMask;
    const Contact *start = gAiState.dunCurrentContact;
    for (int i = 0; i < 101; ++i) {
        dunNextTarget();
        if (gAiState.dunCurrentContact == start) break;
        const uint32_t side =
            gAiState.dunCurrentContact ? gAiState.dunCurrentContact->side & AvatarFlag::SideMask : mine;
        if (side != mine && !(side & AvatarFlag::Mine)) break;
    }
    SceneItem *selected = nullptr;
    if (gAiState.dunCurrentContact && (gAiState.dunCurrentContact->side & AvatarFlag::SideMask) != mine)
        selected = gAiState.dunCurrentContact->object;
    dunSetWeaponTarget(selected);
    gAiState.dunNextContactRefresh = gCoreState.frame.dunGameClock;
}

SceneItem *dunCurrentContactObject() {
    return gAiState.dunCurrentContact ? gAiState.dunCurrentContact->object : nullptr;
}

void dunContactFilterChanged() {
    // The cockpit's filter steps through the classes the list shows.
    const int32_t f = gAiState.dunContactFilter;
    gAiState.dunTargetingMode = f == 1 || f == 2 || f == 7 ? uint32_t(f) : 0;
    gAiState.dunCurrentContact = nullptr;
    gAiState.dunContactWindowTop = 0;
    gAiState.dunContactAutoSelect = 255;
    gAiState.dunNextContactRefresh = gCoreState.frame.dunGameClock;
}

void dunSelectWaypointTarget(SceneItem *item) {
    dunSelectTarget(item);
    gAiState.dunSelectedTarget = gAiState.dunNavTarget = item;
    // The approach flies the chain: it follows the controlled object's
    // target from one waypoint to the next.
    if (gWorldObjectsState.dunControlledObject && gWorldObjectsState.dunControlledObject->sim)
        gWorldObjectsState.dunControlledObject->sim->target = item;
}
