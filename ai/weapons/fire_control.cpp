// Fire control: the weapons' per-step reload and automatic fire at wrecks,
// the choice of a mount for a direction, and the outline of a mount's arc
// that the HUD and the weapon camera draw.
#include <cmath>

#include "ai/weapons/weapons.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "present/views.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/shared_state.h"

namespace {

bool Ready(const Weapon *w) { return w->flags & WeaponFlag::Ready; }

// Counts the reload down; below 1 centisecond the weapon is ready again
// (unless disabled or empty). True while it still reloads.
bool CountDown(Weapon *w) {
    // The negated test also treats a zero, negative or NaN timer as not reloading, so the caller
    // may aim and fire that weapon in this same step.
    if (!(w->reloadTimer > 0.0f)) return false;
    w->reloadTimer -= float(gCoreState.frame.dunFrameStep);
    // For example, a timer of 1.5 with a step of 1 leaves 0.5, which is clamped to 0. The function
    // still returns true, so a weapon never fires in the step that ends its reload.
    if (w->reloadTimer < 1.0f) {
        w->reloadTimer = 0.0f;
        // A damaged or empty weapon finishes reloading but stays not ready.
        if (!(w->flags & (WeaponFlag::Damaged | WeaponFlag::Empty))) w->flags |= WeaponFlag::Ready;
    }
    return true;
}

// Whether the later weapon at distance d beats the candidate at best.
bool Beats(const Weapon *w, int d, const Weapon *best, int bestDistance) {
    if (d < bestDistance) return true;
    // On equal distance a weapon wins only if it both reloads sooner and does more damage than the
    // current best; with no best yet, a tie never wins.
    return d == bestDistance && best && w->reloadTimer < best->reloadTimer && w->damage > best->damage;
}

}  // namespace

// Counts every weapon's reload down and lets at most one ready beam weapon fire per step at the
// nearest free body, and only for ships the player does not control.
void dunUpdateWeapons(SceneItem *ship) {
    if (!ship || !ship->sim) return;
    SceneItem *nearest = ship->avatar ? ship->avatar->nearest : nullptr;
    // Turrets pick off wrecks and loose debris that drift close.
    bool aiming = ship != gWorldObjectsState.dunControlledObject && nearest && nearest->avatar && nearest->sim &&
                  (nearest->avatar->flags & AvatarFlag::FreeBody);
    Vec3 local = {};
    if (aiming) {
        const Vec3d &a = ship->sim->position, &b = nearest->sim->position;
        // The positions are subtracted in double before narrowing to float, then turned into the
        // ship's frame for the arc test.
        MatTransformPoint(local, {float(b.x - a.x), float(b.y - a.y), float(b.z - a.z)}, ship->sim->matrix);
    }
    for (Weapon *w = ship->sim->weapons; w; w = w->next) {
        if (CountDown(w)) continue;
        if (!aiming || !(w->flags & WeaponFlag::Beam)) continue;
        if (dunMountArcTest(ship, local.x, local.y, local.z, w->mountCode, w)) {
            dunFireWeapon(nearest, ship, w);
            // Once one weapon fires, the remaining weapons only count down.
            aiming = false;
        }
    }
}

void dunUpdateWeaponsNoOwner(SceneItem *item) {
    for (Weapon *w = item && item->sim ? item->sim->weapons : nullptr; w; w = w->next) CountDown(w);
}

// Splits the level plane into eight sectors: 1 ahead (+z), 5 behind, 7 toward +x, 3 toward -x, and
// the diagonals in between. y is ignored. For example, x = 1 and z = 1 gives r = 1, which falls
// between the limits, so the result is 8; x = -1 and z = 0 gives 3.
int dunDirectionSector(float x, float, float z) {
    constexpr float kTan68 = 2.47508685f, kTan22 = 0.40402623f;
    // Straight up or down (or no direction at all): the ratio 0 / 0 passes
    // neither limit, which leaves the forward right sector.
    if (x == 0.0f && z == 0.0f) return 8;
    // x = 0 with z nonzero gives an infinite ratio, which lands in sector 1 or 5.
    const float r = x != 0.0f ? std::fabs(z / x) : INFINITY;
    if (z >= 0.0f) {
        if (r > kTan68) return 1;
        if (x >= 0.0f) return r <= kTan22 ? 7 : 8;
        return r <= kTan22 ? 3 : 2;
    }
    if (r > kTan68) return 5;
    if (x >= 0.0f) return r <= kTan22 ? 7 : 6;
    return r <= kTan22 ? 3 : 4;
}

int dunMountSectorDistance(uint16_t code, int sector) {
    // The added 8 keeps v non-negative for sectors up to 8.
    const int v = int(code & 15) + 8 - sector;
    const int w = v % 8;
    // The result is the ring distance, from 0 to 4. A nibble of 7 at sector 1 gives v = 14 and w =
    // 6, so the distance is 2.
    return w < 5 ? w : 8 - w;
}

Weapon *dunChooseMount(float x, float y, float z, Weapon *list) {
    if (!list) return nullptr;
    const int sector = dunDirectionSector(x, y, z);
    Weapon *best = list;
    // The 8 added for an unready first weapon exceeds the largest distance of 4, so any later
    // candidate replaces it.
    int bestDistance = dunMountSectorDistance(list->mountCode, sector) + (Ready(list) ? 0 : 8);
    for (Weapon *w = list->next; w; w = w->next) {
        if (!Ready(w) || w->launchRoutine == dunLaunchLDSI || w->launchRoutine == dunLaunchECMFlare) continue;
        const int d = dunMountSectorDistance(w->mountCode, sector);
        if (Beats(w, d, best, bestDistance)) best = w, bestDistance = d;
    }
    return best;
}

Weapon *dunChooseAutoMount(float x, float y, float z, Weapon *list) {
    if (!list) return nullptr;
    const int sector = dunDirectionSector(x, y, z);
    Weapon *best = list;
    // The first weapon is the fallback. It is taken unfiltered and without penalty, so it may be
    // returned even if it is not ready or not a beam.
    int bestDistance = dunMountSectorDistance(list->mountCode, sector);
    for (Weapon *w = list->next; w; w = w->next) {
        const uint32_t f = w->flags;
        if (!(f & WeaponFlag::Ready) || !(f & WeaponFlag::Beam) || (f & WeaponFlag::NoRapid)) continue;
        const int d = dunMountSectorDistance(w->mountCode, sector);
        if (Beats(w, d, best, bestDistance)) best = w, bestDistance = d;
    }
    return best;
}

Weapon *dunChooseMountTowards(float x, float y, float z, Weapon *list, int typeNumber) {
    // Away from the weapons station every choice is measured against sector 1, straight ahead.
    const int sector = gWorldSharedState.StationId == Station::Wep ? dunDirectionSector(x, y, z) : 1;
    Weapon *best = nullptr;
    // This start value lets the first qualifying weapon win, and leaves nullptr when none
    // qualifies.
    int bestDistance = 32767;
    for (Weapon *w = list; w; w = w->next) {
        if ((w->flags & (WeaponFlag::Empty | WeaponFlag::Damaged)) || w->reloadTimer > 0.0f) continue;
        if (w->typeNumber != typeNumber) continue;
        const int d = dunMountSectorDistance(w->mountCode, sector);
        // Mounts three or four sectors away are excluded unless flagged for any mount.
        if (d >= 3 && !(w->flags & WeaponFlag::AnyMount)) continue;
        if (Beats(w, d, best, bestDistance)) best = w, bestDistance = d;
    }
    return best;
}

// Returns the first weapon unless a later ready one beats the current best on both reload and
// damage, so the result depends on list order. It returns nullptr for an empty list.
Weapon *dunBestReadyWeapon(Weapon *list) {
    Weapon *best = list;
    for (Weapon *w = list ? list->next : nullptr; w; w = w->next)
        if (w->reloadTimer < best->reloadTimer && w->damage > best->damage && Ready(w)) best = w;
    return best;
}

Weapon *dunNthWeapon(SceneItem *ship, int n) {
    Weapon *w = ship && ship->sim ? ship->sim->weapons : nullptr;
    // n counts from 1; n ≤ 1 gives the first weapon, and an n past the end gives the last one
    // rather than nullptr.
    for (int i = 1; w && w->next && i < n; ++i) w = w->next;
    return w;
}

namespace {

// A mount's arc by class: the sines of its limits (for the outline's
// corners) and the limits in degrees, upper then lower.
struct ArcClass {
    uint16_t code;
    float upperSine, lowerSine;
    float upper, lower;
};
constexpr ArcClass kElevations[] = {
    {0x100, 0.98f, 0.0f, 69, 0},
    {0x200, 0.0f, -0.98f, 0, -69},
    {0x300, 0.98f, -0.98f, 69, -69},
    {0x400, 0.259f, -0.259f, 14, -14},
};
constexpr ArcClass kAzimuths[] = {
    {0x20, 0.95f, -0.95f, 69, -69}, {0x30, 0.052f, -0.052f, 3, -3}, {0x40, 0.259f, -0.259f, 14, -14}};
// This is the fallback for any masked code missing from a table, including 0, since neither table
// holds code 0.
constexpr ArcClass kOtherArc = {0, 0.5f, -0.5f, 29, -29};

template <size_t N>
const ArcClass &ArcOf(const ArcClass (&table)[N], uint16_t code) {
    for (const ArcClass &c : table)
        if (c.code == code) return c;
    return kOtherArc;
}

}  // namespace

void dunMountArcOffsets(uint16_t code, float out[8]) {
    const ArcClass &e = ArcOf(kElevations, code & MountCode::Elevation);
    const ArcClass &a = ArcOf(kAzimuths, code & MountCode::Azimuth);
    // Four (x, y) corners taken in turn around the rectangle: lower-left-top, upper-top,
    // upper-bottom, lower-bottom.
    const float corners[8] = {a.lowerSine, e.upperSine, a.upperSine, e.upperSine,
                              a.upperSine, e.lowerSine, a.lowerSine, e.lowerSine};
    for (int i = 0; i < 8; ++i) out[i] = corners[i];
}

void dunPlaceMount(ArcOutline *outline, uint16_t code) {
    if (!outline) return;
    float c[8];
    dunMountArcOffsets(code, c);
    for (int i = 0; i < 4; ++i) {
        const float x = c[2 * i], y = c[2 * i + 1];
        // A corner past the unit circle has no real depth: it lies flat.
        const float depth2 = 1.0f - x * x - y * y;
        outline->points[i] = {x, y, depth2 > 0.0f ? std::sqrt(depth2) : 0.0f};
    }
    // The fifth point is the mount's own axis.
    outline->points[4] = {0.0f, 0.0f, 1.0f};
    const ArcClass &e = ArcOf(kElevations, code & MountCode::Elevation);
    const ArcClass &a = ArcOf(kAzimuths, code & MountCode::Azimuth);
    outline->angles[0] = a.lower;
    outline->angles[1] = a.upper;
    outline->angles[2] = e.lower;
    outline->angles[3] = e.upper;
    // Indexed by the direction code; codes 0, 1 and 9, and any code of 10 or more, get no yaw.
    static const float kYaw[10] = {0, 0, -45, -90, -135, 180, 135, 90, 45, 0};
    const unsigned d = code & MountCode::Direction;
    const float radians = (d < 10 ? kYaw[d] : 0.0f) * 3.142f / 180.0f;
    const float s = std::sin(radians), k = std::cos(radians);
    // All five points, axis included, are turned by the same yaw; y is left unchanged.
    for (Vec3 &p : outline->points) {
        const float x = p.x, z = p.z;
        p.x = z * s + x * k;
        p.z = x * s + z * k;
    }
}
