// The navigation map's model: its rings and lanes, the orbit camera and its
// flights, zoom, picking, the Lagrange destination, and the universe's
// calls into it.
#include <cmath>
#include <cstring>
#include <vector>

#include "RES/util.h"
#include "core/frame.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "script/mission/mission.h"
#include "world/mission_state.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
// Flight lengths in centiseconds, the unit of NavMapCamera::timeLeft and its rates;
// NavMapCameraStep takes dt off timeLeft.
constexpr int kFlightTime = 500;
constexpr int kEnterTime = 600;
// The radius of the globe built round an entered star in rings 24..47, which NavMapEnterSystem
// builds in place of nothing else.
constexpr double kStarGlobeRadius = 8e14;
// NavMapColourOrbits gives the first colour to a ring whose body passes bodyFilter and the second
// to every other orbit ring.
constexpr uint32_t kOrbitInFilter = 0x50FF50, kOrbitOutOfFilter = 0xA0A0A0;

Vec3d Sub(const Vec3d &a, const Vec3d &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3d Add(const Vec3d &a, const Vec3d &b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3d Scale(const Vec3d &a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Length(const Vec3d &a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// A zero vector comes back unchanged instead of being divided by zero, so coincident points give a
// zero axis rather than NaNs.
Vec3d Normalised(const Vec3d &a) {
    const double l = Length(a);
    return l > 0.0 ? Scale(a, 1.0 / l) : a;
}
Vec3d Cross(const Vec3d &a, const Vec3d &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3d StarPos(const StarRecord *s) { return {s->x, s->y, s->z}; }

void Identity(double m[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = r == c ? 1.0 : 0.0;
}
// m := m turned by degrees about X (rows are the axes).
void TurnX(double m[3][3], double degrees) {
    const double c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
    for (int r = 0; r < 3; ++r) {
        const double y = m[r][1], z = m[r][2];
        m[r][1] = y * c - z * s;
        m[r][2] = y * s + z * c;
    }
}
// The same in X and Z: at 90 degrees a row (1,0,0) becomes (0,0,-1).
void TurnY(double m[3][3], double degrees) {
    const double c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
    for (int r = 0; r < 3; ++r) {
        const double x = m[r][0], z = m[r][2];
        m[r][0] = x * c + z * s;
        m[r][2] = z * c - x * s;
    }
}
// The transposed matrix applied: v.x row 0 + v.y row 1 + v.z row 2.
Vec3d Transposed(const double m[3][3], const Vec3d &v) {
    // Takes a vector given in the matrix's axes into world space; for the rotations built here,
    // Applied undoes it.
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}
// Each component is v dotted with one row, i.e. a world vector expressed in the matrix's axes.
Vec3d Applied(const double m[3][3], const Vec3d &v) {
    return {v.x * m[0][0] + v.y * m[0][1] + v.z * m[0][2], v.x * m[1][0] + v.y * m[1][1] + v.z * m[1][2],
            v.x * m[2][0] + v.y * m[2][1] + v.z * m[2][2]};
}

// The star filter lives in dunStarMap and the body filter in the map state; no shared flag bit, or
// a null body, hides the item from picking.
bool StarPasses(const StarRecord &s) { return (s.flags & gWorldUniverseState.dunStarMap.starFilter) != 0; }
bool BodyPasses(const BodyRecord *b) { return b && (b->flags & gHud.navMap.bodyFilter) != 0; }
NavMapCamera &Cam() { return gHud.navMap.camera; }

// Yaw, distance and height that put the eye at a point relative to the
// centre, in the camera's base orientation.
void AnglesOf(const Vec3d &eye, double *distance, double *yaw, double *height) {
    const NavMapCamera &c = Cam();
    // Works relative to centre, so callers must set centre before asking for angles. Example: rel
    // = (0,0,-5) gives r = 5, acos(0) = 90, and because z <= 0 the yaw becomes 270;
    // NavMapCameraStep then rebuilds z as sin(270°)·5 = -5.
    const Vec3d rel = Applied(c.base, Sub(eye, c.centre));
    const double r = std::sqrt(rel.x * rel.x + rel.z * rel.z);
    // The clamp keeps rounding from pushing the ratio past ±1, which would make acos return NaN;
    // acos only covers 0..180, hence the mirror on the next line.
    double a = r > 0.0 ? std::acos(std::fmax(-1.0, std::fmin(1.0, rel.x / r))) / kDeg : 0.0;
    if (rel.z <= 0.0) a = 360.0 - a;
    *yaw = a;
    *height = rel.y;
    *distance = std::sqrt(r * r + rel.y * rel.y);
}

}  // namespace

// ---- Rings -----------------------------------------------------------------------------------

void NavMapBuildRing(int ring, const Vec3d &centre, double radius, float yaw, const double matrix[3][3]) {
    // An out-of-range ring index is ignored, leaving the ring untouched.
    if (ring < 0 || ring >= kNavMapRings) return;
    NavMapRing &r = gHud.navMap.rings[ring];
    for (int k = 0; k < kNavMapRingPoints; ++k) {
        const double a = k * 2.0 * kPi / kNavMapRingPoints;
        // A circle of the radius in the local XY plane, sampled every 2π/32; it is turned by yaw
        // about Y, carried into world space through the matrix, then offset by the centre.
        Vec3 p = {float(std::cos(a) * radius), float(std::sin(a) * radius), 0.0f};
        Vec3 turned;
        VecRotateY(turned, yaw, p);
        const Vec3d w = Transposed(matrix, {turned.x, turned.y, turned.z});
        r.points[k] = {float(w.x + centre.x), float(w.y + centre.y), float(w.z + centre.z)};
    }
    r.built = 1;
}

void NavMapBuildGlobe(const Vec3d &centre, double radius, int firstRing, uint32_t colour) {
    double m[3][3];
    Identity(m);
    // Only a globe past ring 0 (the entered star's) is tilted, by 0..89 degrees about X and then
    // Y, so the galaxy globe stays upright.
    if (firstRing > 0) {
        TurnX(m, double(dunRandom32() % 90));
        TurnY(m, double(dunRandom32() % 90));
    }
    // Twelve great circles through the centre, one every 15 degrees of yaw from 0 to 165.
    for (int k = 0; k < 12; ++k) NavMapBuildRing(firstRing + k, centre, radius, float(k * 180.0 / 12.0), m);
    TurnX(m, 90.0);
    // Twelve circles of latitude along the turned frame's row 1: circle k sits radius·cos(a) from
    // the centre with radius·sin(a); k = 0 is a point at the pole, k = 6 the equator.
    for (int k = 0; k < 12; ++k) {
        const double a = k * 180.0 / 12.0 * kDeg;
        const Vec3d up = {m[1][0], m[1][1], m[1][2]};
        const Vec3d c = Add(centre, Scale(up, radius * std::cos(a)));
        NavMapBuildRing(firstRing + 12 + k, c, radius * std::sin(a), 0.0f, m);
    }
    // Globe rings have no body entry, which keeps them apart from the orbit rings that
    // NavMapColourOrbits colours.
    for (int k = 0; k < kNavMapGlobeRings; ++k) {
        NavMapRing &r = gHud.navMap.rings[firstRing + k];
        r.colour = colour;
        r.entry = nullptr;
    }
}

void NavMapColourOrbits() {
    // Only orbit rings, from ring 48 up to ringCount and never past the array.
    for (int i = kNavMapOrbitRing; i < gHud.navMap.ringCount && i < kNavMapRings; ++i) {
        NavMapRing &r = gHud.navMap.rings[i];
        r.colour = r.entry && BodyPasses(r.entry->body) ? kOrbitInFilter : kOrbitOutOfFilter;
    }
}

int NavMapBuildOrbits(int system, int firstRing) {
    // The body table is rebuilt only when another system is being shown.
    if (gWorldUniverseState.dunStarMap.shownSystem != system) dunBuildSystemBodyTable(system);
    const int count = gWorldUniverseState.dunStarMap.entryCount;
    // Entries past the ring array get no ring.
    for (int i = 0; i < count && firstRing + i < kNavMapRings; ++i) {
        NavMapBodyEntry &e = gWorldUniverseState.dunStarMap.entries[i];
        NavMapRing &r = gHud.navMap.rings[firstRing + i];
        const BodyRecord *b = e.body;
        for (int k = 0; k < kNavMapRingPoints; ++k) {
            Vec3d p;
            // 32 samples spread evenly over one orbital period trace the orbit as a closed loop.
            dunOrbitPosition(&p, b, b->period / kNavMapRingPoints * float(k), 10.0f);
            r.points[k] = {float(p.x), float(p.y), float(p.z)};
        }
        // The entry's position at time zero is the point NavMapFlyToBody aims at.
        dunOrbitPosition(&e.position, b, 0.0f, 10.0f);
        r.entry = &e;
        // Lagrange bodies get their points but are left unbuilt.
        r.built = (b->flags & BodyFlag::Lagrange) ? 0 : 1;
    }
    gHud.navMap.ringCount = firstRing + count;
    NavMapColourOrbits();
    // The recording is done once per request: the flag is cleared after writing, so later builds
    // write nothing.
    if (gWorldUniverseState.dunStarMap.recordSystem && count > 0) {
        std::vector<Vec3> packed(size_t(count) * 33);
        for (int i = 0; i < count && firstRing + i < kNavMapRings; ++i)
            for (int k = 0; k < kNavMapRingPoints; ++k)
                packed[size_t(i) * 33 + k] = gHud.navMap.rings[firstRing + i].points[k];
        char path[256];
        dunAscMeshPath(gWorldUniverseState.dunStarMap.entries[0].body->name, path, sizeof path);
        dunWriteAscMesh(packed.data(), count, path);
        gWorldUniverseState.dunStarMap.recordSystem = 0;
    }
    return count;
}

// ---- Lanes and names ---------------------------------------------------------------------------

namespace {
// Each pair indexes bySystem; a lane is made only when both ends exist and are reachable.
const uint8_t kLanePairs[kNavMapLanes][2] = {
    {13, 16}, {16, 9},  {9, 6},  {6, 1},   {1, 5},   {5, 11}, {12, 19}, {19, 5}, {5, 4},   {4, 18},  {18, 8},
    {8, 17},  {17, 14}, {14, 8}, {6, 3},   {3, 4},   {4, 20}, {20, 2},  {2, 10}, {10, 22}, {22, 20}, {2, 22},
    {4, 5},   {1, 4},   {5, 23}, {23, 25}, {25, 18}, {18, 7}, {7, 25},  {4, 24}, {15, 11},
};
// Flag bits of StarRecord::flags: kReachable is rebuilt by NavMapBuildLanes, kRouteMark cleared by
// NavMapClearHighlights.
constexpr uint32_t kReachable = 0x10;
constexpr uint32_t kRouteMark = 0x2;
}  // namespace

int NavMapBuildLanes(int missionNumber) {
    // The first named star of each system number below 26 stands for that system; only these stars
    // end up reachable.
    StarRecord *bySystem[26] = {};
    for (int i = 0; i < gWorldUniverseState.dunNamedStarCount; ++i) {
        StarRecord &s = gWorldUniverseState.dunStars[i];
        s.flags &= ~kReachable;
        if (s.system < 26 && !bySystem[s.system]) bySystem[s.system] = &s;
    }
    for (StarRecord *s : bySystem)
        if (s) s->flags |= kReachable;
    // Star index and mission number: the star is made unreachable while missionNumber is below the
    // number, e.g. star 116 at mission 13 but not at 14.
    const struct { int star, mission; } late[] = {{116, 14}, {9, 33}, {84, 20}};
    for (const auto &l : late)
        if (missionNumber < l.mission && l.star < kStarCount) gWorldUniverseState.dunStars[l.star].flags &= ~kReachable;
    // The list is rebuilt from empty on each call, so calling again does not duplicate lanes; the
    // pool has one slot per pair, so it cannot overflow.
    NavMapLane &head = gHud.navMap.lanes;
    head.next = head.prev = &head;
    gHud.navMap.laneCount = 0;
    for (const auto &pair : kLanePairs) {
        StarRecord *a = bySystem[pair[0]], *b = bySystem[pair[1]];
        if (!a || !b || !(a->flags & kReachable) || !(b->flags & kReachable)) continue;
        NavMapLane &lane = gHud.navMap.lanePool[gHud.navMap.laneCount++];
        // Appended at the tail: next is the sentinel, prev the old tail, then the old tail and the
        // sentinel are relinked to it.
        lane = {a, b, 0, &head, head.prev};
        head.prev->next = &lane;
        head.prev = &lane;
    }
    // NavMapLayoutBodies and NavMapEnsureBuilt read this flag to tell a first build from later
    // ones.
    gHud.lanesBuilt = true;
    return gHud.navMap.laneCount;
}

void NavMapClearHighlights() {
    // A null next means the state was zeroed and never reset, so there is no list to walk.
    if (!gHud.navMap.lanes.next) return;
    for (NavMapLane *l = gHud.navMap.lanes.next; l && l != &gHud.navMap.lanes; l = l->next) {
        l->a->flags &= ~kRouteMark;
        l->b->flags &= ~kRouteMark;
    }
}

void NavMapSplitBodyNames() {
    for (BodyRecord &b : gWorldUniverseState.dunBodies) {
        // Only bodies whose id is a multiple of 100 carry a name to split; id 300 belongs to the
        // first named star of system 4.
        if (b.id % 100 != 0 || !b.name) continue;
        StarRecord *star = nullptr;
        for (int i = 0; i < gWorldUniverseState.dunNamedStarCount && !star; ++i)
            if (gWorldUniverseState.dunStars[i].system == b.id / 100 + 1) star = &gWorldUniverseState.dunStars[i];
        if (!star) continue;
        // Each bar ends a name; the star shows the alias behind the last one.
        for (char *bar = std::strchr(b.name, '|'); bar; bar = std::strchr(bar + 1, '|')) {
            *bar = '\0';
            // Each bar is overwritten, so for "A|B|C" the body's name becomes "A" and the star's
            // alias points at "C".
            star->namePointer = bar + 1;
        }
    }
}

// ---- The camera -------------------------------------------------------------------------------

void NavMapLookAt() {
    NavMapCamera &c = Cam();
    // Forward points from eye to lookAt; right comes from world up crossed with forward, and up
    // completes the frame, so a forward parallel to world Y would give a zero right axis.
    c.forward = Normalised(Sub(c.lookAt, c.eye));
    c.right = Normalised(Cross({0.0, 1.0, 0.0}, c.forward));
    c.up = Normalised(Cross(c.forward, c.right));
}

void NavMapStartFlight(const Vec3d &targetEye, int duration) {
    NavMapCamera &c = Cam();
    double distance, yaw, height;
    AnglesOf(targetEye, &distance, &yaw, &height);
    // A duration below 1 becomes 1 so the rates never divide by zero.
    if (duration < 1) duration = 1;
    c.targetEye = targetEye;
    // Rates are per centisecond from the current angles, so callers sync the camera first.
    // Example: distance 1.2e17 to 6e16 over 500 gives -1.2e14 per step unit; yaw moves by the
    // plain difference, so 350 to 10 turns back through 340 degrees.
    c.distanceRate = (distance - c.distance) / duration;
    c.yawRate = (yaw - c.yaw) / duration;
    c.heightRate = (height - c.height) / duration;
    // lookAt drifts toward flightCentre over the same time, while centre has already been moved by
    // the caller.
    c.lookAtRate = Scale(Sub(c.flightCentre, c.lookAt), 1.0 / duration);
    c.timeLeft = duration;
    c.flying = 1;
}

void NavMapSyncCamera() {
    NavMapCamera &c = Cam();
    double distance, yaw, height;
    // Reads the present eye back into angles about the present centre, so changing centre does not
    // make the eye jump on the next step.
    AnglesOf(c.eye, &distance, &yaw, &height);
    c.distance = distance;
    c.yaw = float(yaw);
    c.height = height;
}

void NavMapCameraStep(int dt) {
    NavMapCamera &c = Cam();
    // A finished flight ends the mode NavMapEnterSystem ('T') or NavMapLeaveSystem ('I') set.
    if (c.flying && c.timeLeft <= 0) {
        c.flying = 0;
        if (gWorldUniverseState.dunStarMap.mode == 'T') {
            gWorldUniverseState.dunStarMap.mode = 'S';
            // On arriving in a system that holds the Lagrange target, a second flight starts
            // toward its entry, which sets flying again and skips the snap below.
            if (gWorldSharedState.dunTargetLpBody &&
                gWorldSharedState.dunTargetLpStar == gWorldUniverseState.dunStarMap.shownSystem)
                for (int i = 0; i < gWorldUniverseState.dunStarMap.entryCount; ++i)
                    if (gWorldUniverseState.dunStarMap.entries[i].body == gWorldSharedState.dunTargetLpBody)
                        NavMapFlyToBody(&gWorldUniverseState.dunStarMap.entries[i]);
        } else if (gWorldUniverseState.dunStarMap.mode == 'I') {
            gWorldUniverseState.dunStarMap.mode = 'G';
            // Back in the galaxy only the galaxy globe is drawn, and the star origin shifted on
            // entry is restored.
            gHud.navMap.ringCount = kNavMapGlobeRings;
            dunRestoreStarOrigin();
        }
        if (!c.flying) {
            c.centre = c.lookAt = c.flightCentre;
            NavMapSyncCamera();
        }
    }
    if (!c.flying) {
        GuiWindow *w = gHud.navMap.mapWindow;
        extern bool NavMapMouseHeld(float *mx, float *my);
        float mx, my;
        if (w && NavMapMouseHeld(&mx, &my)) {
            // Dragging turns yaw by 70·mx degrees per 100 centiseconds and eases height toward
            // plus or minus the distance.
            c.yaw -= float(mx * 70.0 * dt * 0.01);
            if (my > 0 && c.height > -c.distance) c.height -= (my * c.distance - c.height * 0.2) * 0.005 * dt;
            if (my < 0 && c.height < c.distance) c.height -= (c.height * 0.2 + my * c.distance) * 0.005 * dt;
        }
    } else {
        // The step is capped at timeLeft so the last step lands exactly on the targets.
        const int step = dt < c.timeLeft ? dt : c.timeLeft;
        c.distance += c.distanceRate * step;
        c.yaw += float(c.yawRate * step);
        c.height += c.heightRate * step;
        c.lookAt = Add(c.lookAt, Scale(c.lookAtRate, step));
        c.timeLeft -= step;
        if (c.timeLeft <= 0) c.timeLeft = 0;
    }
    // Keeps elevation below asin(0.9), about 64 degrees, so the horizontal radius stays positive
    // and the eye never lines up with the vertical through the centre.
    if (c.height > 0.9 * c.distance) c.height = 0.9 * c.distance;
    if (c.height < -0.9 * c.distance) c.height = -0.9 * c.distance;
    // fmax guards the square root against a slightly negative value from rounding.
    const double r = std::sqrt(std::fmax(0.0, c.distance * c.distance - c.height * c.height));
    const double yaw = double(c.yaw) * kDeg;
    // The inverse of AnglesOf: the offset is built in the base frame, carried to world space and
    // added to centre.
    c.eye = Add(c.centre, Transposed(c.base, {std::cos(yaw) * r, c.height, std::sin(yaw) * r}));
    NavMapLookAt();
}

void NavMapFlyToStar(StarRecord *star) {
    if (!star) return;
    NavMapCamera &c = Cam();
    const Vec3d s = StarPos(star);
    c.centre = s;
    c.flightCentre = s;
    const Vec3d d = Sub(s, c.eye);
    Vec3d v;
    // The offset toward the star is skewed in X and Z before its length is clamped into the range
    // below.
    v.x = d.x - 0.5 * d.z;
    v.y = d.y;
    v.z = 0.5 * v.x + d.z;
    double l = Length(v);
    // A zero offset becomes (7e16,0,0); a short one is stretched to 7e16 and its height then
    // capped at 0.18·2e16 = 3.6e15.
    if (l < 7e16) {
        v = l > 0.0 ? Scale(v, 7e16 / l) : Vec3d{7e16, 0.0, 0.0};
        l = 2e16;
    }
    if (l > 3e17) {
        v = Scale(v, 3e17 / Length(v));
        l = 3e17;
    }
    if (std::fabs(v.y) > 0.18 * l) v.y = std::copysign(0.18 * l, v.y);
    NavMapSyncCamera();
    // The eye lands halfway along the clamped offset beyond the star.
    NavMapStartFlight(Add(s, Scale(v, 0.5)), kFlightTime);
}

void NavMapFlyToBody(NavMapBodyEntry *entry) {
    if (!entry || !entry->body) return;
    NavMapCamera &c = Cam();
    const BodyRecord *b = entry->body;
    // Stand-off distance: radius·90, seven times that for planets, never under 1e10; a planet of
    // radius 1e6 gives 6.3e8 and so 1e10.
    double k = double(b->radius) * 90.0 * ((b->flags & BodyFlag::Planet) ? 7.0 : 1.0);
    if (k < 1e10) k = 1e10;
    Vec3d d = Sub(entry->position, c.eye);
    const double l = Length(d);
    if (d.y == 0.0) d.y = l / 3.0;
    // The vertical part grows by half each pass until it reaches a third of the length, at most 64
    // passes, so the camera looks down on the body.
    for (int guard = 0; std::fabs(d.y) < l / 3.0 && guard < 64; ++guard) d.y *= 1.5;
    d = Normalised(d);
    c.centre = entry->position;
    c.flightCentre = entry->position;
    NavMapSyncCamera();
    // The normalised direction gets the same X/Z skew as NavMapFlyToStar and is scaled by the
    // stand-off distance.
    NavMapStartFlight(Add(entry->position, Scale({d.x - 0.5 * d.z, d.y, 0.5 * d.x + d.z}, k)), kFlightTime);
}

// ---- Zoom, picks, entering and leaving ------------------------------------------------------------

namespace {
void Zoom(double factor, double limit, bool out) {
    NavMapCamera &c = Cam();
    if (c.flying) return;
    // No zoom while flying or once at the limit. Distance and height scale together, keeping the
    // elevation angle; only distance is clamped, e.g. 1e17·1.8 = 1.8e17 becomes 1.2e17.
    if (out ? c.distance >= limit : c.distance <= limit) return;
    c.distance *= factor;
    c.height *= factor;
    if (out ? c.distance > limit : c.distance < limit) c.distance = limit;
}
bool Galaxy() { return gWorldUniverseState.dunStarMap.mode == 'G'; }
}  // namespace

// Galaxy distances run from 1.8e15 to 1.2e17, system distances from 4e8 to 4e14.
void NavMapZoomOut(GuiWindow *) { Zoom(1.8, Galaxy() ? 1.2e17 : 4e14, true); }
void NavMapZoomIn(GuiWindow *) { Zoom(1.0 / 1.8, Galaxy() ? 1.8e15 : 4e8, false); }

StarRecord *NavMapPickStar(float x, float y) {
    StarRecord *best = nullptr;
    float bestD = 1000.0f;
    for (int i = 0; i < gWorldUniverseState.dunNamedStarCount; ++i) {
        StarRecord &s = gWorldUniverseState.dunStars[i];
        if (!StarPasses(s)) continue;
        // Distance is |dx| + |dy| against the star's mapScratch pair; only strictly closer stars
        // replace the best, so the first of equals wins.
        const float d = std::fabs(s.mapScratch[0] - x) + std::fabs(s.mapScratch[1] - y);
        if (d < bestD) {
            bestD = d;
            best = &s;
        }
    }
    return best;
}

int NavMapPickBody(float x, float y) {
    int best = -1;
    float bestD = 1000.0f;
    for (int i = 0; i < gWorldUniverseState.dunStarMap.entryCount; ++i) {
        const NavMapBodyEntry &e = gWorldUniverseState.dunStarMap.entries[i];
        if (!BodyPasses(e.body)) continue;
        float d = std::fabs(e.screenX - x) + std::fabs(e.screenY - y);
        // Lagrange points score a quarter of their distance: one 3000 away scores 750 and beats a
        // body 800 away.
        if (e.body->flags & BodyFlag::Lagrange) d *= 0.25f;
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

void NavMapEnterSystem(GuiWindow *) {
    if (!Galaxy()) return;
    StarRecord *star = gHud.navMap.focusStar;
    // Without a focus star that has a system, focus falls to the first named star and nothing is
    // entered.
    if (!star || !star->system) {
        gHud.navMap.focusStar = gWorldUniverseState.dunNamedStarCount ? &gWorldUniverseState.dunStars[0] : nullptr;
        return;
    }
    gHud.galaxyMapOpen = 0;
    gHud.solarMapOpen = 1;
    gWorldUniverseState.dunStarMap.mode = 'T';
    dunShiftStarOrigin(star->x, star->y, star->z);
    const int entries = NavMapBuildOrbits(star->system, kNavMapOrbitRing);
    // The orbit rings follow the 48 reserved ones; the star's globe fills rings 24..47 behind
    // them.
    gHud.navMap.ringCount = kNavMapOrbitRing + entries;
    const Vec3d s = StarPos(star);
    NavMapBuildGlobe(s, kStarGlobeRadius, kNavMapGlobeRings, 0x0000FF);
    gHud.navMap.focusStar = nullptr;
    gHud.navMap.focusEntry = -1;
    NavMapCamera &c = Cam();
    Identity(c.base);
    c.centre = c.flightCentre = s;
    const Vec3d u = Normalised(Sub(s, c.eye));
    // The eye flies out along the current view direction to 27 times the first entry's radius, 0.6
    // times that up, over 600 centiseconds.
    const double f = 27.0 * (entries > 0 ? double(gWorldUniverseState.dunStarMap.entries[0].body->radius) : 1e9);
    NavMapSyncCamera();
    NavMapStartFlight(Add(s, {u.x * f, 0.6 * f, u.z * f}), kEnterTime);
}

void NavMapLeaveSystem(GuiWindow *) {
    // Only from inside a system; the mode becomes 'I' after the flight starts, and
    // NavMapCameraStep turns it into 'G' when the flight ends.
    if (gWorldUniverseState.dunStarMap.mode != 'S') return;
    gHud.solarMapOpen = 0;
    gHud.galaxyMapOpen = 1;
    gHud.navMap.focusStar = gWorldUniverseState.dunStarMap.selectedStar;
    NavMapFlyToStar(gWorldUniverseState.dunStarMap.selectedStar);
    gWorldUniverseState.dunStarMap.mode = 'I';
}

void NavMapSelectDestination(GuiWindow *) {
    StarRecord *star = gWorldUniverseState.dunStarMap.selectedStar;
    if (gWorldUniverseState.dunStarMap.mode == 'S') {
        gHud.navMap.routeStar = star;
        // Inside a system only a focused Lagrange entry becomes the target; any other focus leaves
        // the target alone.
        const int f = gHud.navMap.focusEntry;
        if (f < 0 || f >= gWorldUniverseState.dunStarMap.entryCount) return;
        BodyRecord *b = gWorldUniverseState.dunStarMap.entries[f].body;
        if (!(b->flags & BodyFlag::Lagrange)) return;
        gWorldSharedState.dunTargetLpBody = b;
        // The body's own system (an index of 99 stays in it).
        gWorldSharedState.dunTargetLpStar = b->id / 100 + 1;
        gHud.navMap.lpStarName = star ? star->namePointer : dunStarNameByCode(gWorldSharedState.dunTargetLpStar);
        return;
    }
    if (!Galaxy() || !star || !star->system) return;
    gHud.navMap.routeStar = star;
    // Candidates have ids strictly between the system's bounds, so system 3 takes ids 201..299;
    // mission stars look for mission bodies, others for Lagrange points.
    const int low = (star->system - 1) * 100, high = low + 100;
    const uint32_t want = (star->flags & StarFlag::MissionStar) ? BodyFlag::MissionBody : BodyFlag::Lagrange;
    std::vector<BodyRecord *> candidates;
    for (BodyRecord &b : gWorldUniverseState.dunBodies)
        if (b.id > low && b.id < high && (b.flags & want)) candidates.push_back(&b);
    if (candidates.empty()) return;
    // Each call moves to the body after the current target, wrapping to the first; a target not
    // among the candidates also gives the first.
    size_t next = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i] == gWorldSharedState.dunTargetLpBody) next = (i + 1) % candidates.size();
    gWorldSharedState.dunTargetLpBody = candidates[next];
    gWorldSharedState.dunTargetLpStar = star->system;
    gHud.navMap.lpStarName = star->namePointer;
}

// ---- The universe's calls ---------------------------------------------------------------------------

void NavMapBuildOrbitRing(float x, float y, float z, float radius) {
    NavMapBuildGlobe({x, y, z}, radius, 0, 0x00A0A0);
    // Raises ringCount to cover the globe but never lowers it, so orbit rings already counted
    // stay.
    if (gHud.navMap.ringCount < kNavMapGlobeRings) gHud.navMap.ringCount = kNavMapGlobeRings;
}

void NavMapLayoutBodies() {
    // Lanes are rebuilt for the current mission each call; names are split only on the first
    // build.
    const bool first = !gHud.lanesBuilt;
    NavMapBuildLanes(gWorldSharedState.currentMission);
    if (first) NavMapSplitBodyNames();
}

void NavMapBuildBodyMesh(int) {}

void NavMapZoomToBody(StarRecord *star) {
    gHud.navMap.focusStar = star;
    NavMapFlyToStar(star);
}

void NavMapCentreOnBody(int entry) {
    // An entry outside the table is ignored.
    if (entry >= 0 && entry < gWorldUniverseState.dunStarMap.entryCount)
        NavMapFlyToBody(&gWorldUniverseState.dunStarMap.entries[entry]);
}

void NavMapReset() {
    const NavMapLane head = {};
    // The state is zeroed, then the sentinel links to itself, so the lane list is empty but its
    // next is not null.
    gHud.navMap = NavMapState{};
    gHud.navMap.lanes = head;
    gHud.navMap.lanes.next = gHud.navMap.lanes.prev = &gHud.navMap.lanes;
    gHud.navMap.bodyFilter = 0x42;
    gHud.navMap.focusEntry = -1;
    Identity(gHud.navMap.camera.base);
    // The eye starts on -Z at 1.2e17, the galaxy's zoom-out limit.
    gHud.navMap.camera.distance = 1.2e17;
    gHud.navMap.camera.eye = {0.0, 0.0, -1.2e17};
    gHud.navMap.ringCount = kNavMapGlobeRings;
    gHud.lanesBuilt = false;
}

// Built once with the universe: the lanes by the mission number and the
// aliases of the stars' names.
void NavMapEnsureBuilt() {
    // A null next marks state that was never reset; building happens once, and the galaxy globe of
    // radius 1e17 is centred on the origin.
    if (!gHud.navMap.lanes.next) NavMapReset();
    if (gHud.lanesBuilt) return;
    NavMapLayoutBodies();
    NavMapBuildOrbitRing(0.0f, 0.0f, 0.0f, 1e17f);
}
