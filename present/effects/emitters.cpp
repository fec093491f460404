// The emitters that bring dead points of a particle system back to life:
// the standard cone, the shell, the stream between an owner and its goal,
// clusters, smoke puffs and their trails, and the owner-relative ring.
#include <cmath>

#include "RES/util.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "present/effects/effects_state.h"
#include "present/effects/particles.h"
#include "world/damage/wreck.h"
#include "world/records.h"

namespace {

// Four-place pi used by every angle draw in this file except the ring fill, which writes its own
// longer literal.
constexpr float kPi = 3.1415f;

// The draws below are divided by 32767 to give a fraction from 0 to 1, or by 65536 to give at most
// one half.
float Rand() { return float(dunRand15()); }

// Radius comes from the simulation record when there is one, else from the model root. It is 0
// with neither or with no owner, which shrinks hull bands and shells to their centre.
float OwnerRadius(const SceneItem *owner) {
    if (!owner) return 0;
    if (owner->sim) return owner->sim->radius;
    return owner->avatar && owner->avatar->root ? owner->avatar->root->radius : 0;
}

// The avatar's double position narrowed to float, or the origin when the owner or its avatar is
// missing.
Vec3 OwnerPosition(const SceneItem *owner) {
    if (!owner || !owner->avatar) return {0, 0, 0};
    const Vec3d &p = owner->avatar->position;
    return {float(p.x), float(p.y), float(p.z)};
}

const TDP *OwnerRoot(const SceneItem *owner) { return owner && owner->avatar ? owner->avatar->root : nullptr; }

// MatRotateVector gets the same vector as input and output, so the rotation works on the by-value
// copy.
Vec3 Turned(const Mat4 &m, Vec3 v) {
    MatRotateVector(m, v, v);
    return v;
}

Vec3 Plus(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Times(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }

// The small and large point of the standard emitters, each half by a
// random bit.
void SmallOrLarge(Particle &p, uint16_t oddColour, uint16_t evenColour) {
    p.size = (dunRand15() & 1) ? 0.2f : 0.1f;
    // Size and colour take separate draws, so all four pairings of size and colour occur.
    p.colour = (dunRand15() & 1) ? oddColour : evenColour;
}

// Half the system's point life plus a random share of the other half: a particleLife of 100 gives
// 50 to 99. The modulo needs particleLife above 0, which each caller checks first.
int16_t PointLife(int16_t particleLife) { return int16_t(particleLife / 2 + (dunRand15() % particleLife) / 2); }

// A random direction of components -500..499, normalised.
Vec3 RandomDirection() {
    Vec3 d = {float(dunRand15() % 1000 - 500), float(dunRand15() % 1000 - 500), float(dunRand15() % 1000 - 500)};
    VecNormalise(d);
    return d;
}

// The owner's parts that puffs start from, in turn (particle parts are no
// start of smoke).
const TDP *NextPart(const TDP *root, const TDP *part) {
    // Moves on to the next sibling of part that is not a particle part. Past the last one it
    // starts again at the root's first such child, and falls back to the root when there is none,
    // so the walk never yields null while root is set.
    const TDP *n = part ? part->sibling : nullptr;
    while (n && (n->flags & TDPFlag::Particle)) n = n->sibling;
    if (n) return n;
    n = root ? root->child : nullptr;
    while (n && (n->flags & TDPFlag::Particle)) n = n->sibling;
    return n ? n : root;
}

}  // namespace

void ParticleEmit(TDP *tdp, ParticleSystem *ps, int n, const Mat4 *matrix) {
    // Kind 4 is tested before the flags, so a kind-4 system with Puffs or Shell set still emits
    // clusters. These three emitters make their own life and count checks.
    if (ps->kind == 4) return ParticleEmitClusters(tdp, ps, n, matrix);
    if (ps->flags & ParticleFlag::Puffs) return ParticleEmitPuffs(tdp, ps, n, matrix);
    if (ps->flags & ParticleFlag::Shell) return ParticleEmitShell(tdp, ps, n, matrix);
    // A life of 0 (a script may ask for one) gives points that are dead at
    // birth: nothing is emitted.
    if (ps->particleLife <= 0 || n <= 0) return;
    const SceneItem *owner = tdp ? tdp->owner : nullptr;
    const Vec3 vo = ParticleOwnerVelocity(owner);
    // For example, a Sphere system with spread 400 starts its points 200 units from its position.
    const float r = (ps->flags & ParticleFlag::Sphere) ? ps->spread / 2 : 20.0f;
    // Converts the cone from degrees to radians: 180 gives about pi, so the elevation below spans
    // pi/2 plus or minus pi/2.
    const float c = ps->cone * kPi / 180;
    const float seconds = gCoreState.frame.dunFrameSeconds;
    float bandLow = 0, bandHigh = 0;
    if (ps->flags & ParticleFlag::HullBand) {
        const float R = OwnerRadius(owner);
        if (ps->flags & ParticleFlag::HasLife) {
            // The band's centre slides from +R at full life to -R at life 0. With R 800 and life
            // 75 of 100, the centre is 400 and the band runs from 300 to 500.
            const float centre = ps->initialLife ? 2 * R * (float(ps->life) / float(ps->initialLife) - 0.5f) : 0;
            bandLow = centre - R / 8;
            bandHigh = centre + R / 8;
        } else {
            bandLow = -R;
            bandHigh = R;
            // Without HasLife the first call uses the whole hull. For an owner that is not a
            // planet body it then starts a life of 100 and sets HasLife, so later calls take the
            // sliding band.
            if (!(owner && owner->avatar && (owner->avatar->flags & AvatarFlag::PlanetBody))) {
                ps->life = ps->initialLife = 100;
                ps->flags |= ParticleFlag::HasLife;
            }
        }
    }
    // Built once per call, so the reference below has an object to bind when the owner has no
    // avatar.
    const Mat4 identity = [] {
        Mat4 m;
        return MatIdentity(m);
    }();
    const Mat4 &ownerMatrix = owner && owner->avatar ? owner->avatar->matrix : identity;
    // Walks down from the top slot, reusing dead points (life 0 or below) until n are filled or
    // the slots run out. Live points are left alone.
    for (int i = ps->count - 1; i >= 0 && n > 0; --i) {
        Particle &p = ps->points[i];
        if (p.life > 0) continue;
        --n;
        const float s = ps->speed * (0.75f + Rand() / 65536);
        const float a = Rand() * 2 * kPi / 32767 - kPi;
        // Elevation is centred on pi/2. With cone 0, e is exactly pi/2 and the direction is (0, 0,
        // -1), so emission runs along local -z and widens with the cone. For cones up to 180 the
        // direction's z never turns positive.
        const float e = Rand() * c / 32767 - c / 2 + kPi / 2;
        const float ca = std::cos(a), sa = std::sin(a), ce = std::cos(e), se = std::sin(e);
        p.vel = {ca * ce * s, sa * ce * s, -se * s};
        if (ps->flags & ParticleFlag::Sphere) {
            p.pos = Plus(ps->position, {ca * ce * r, sa * ce * r, -se * r});
        } else if (ps->flags & ParticleFlag::HullVertices) {
            Vec3 v{};
            // The cursor is kept in the shared effects state, so each point, in this call and
            // later ones, takes up the vertex walk where the last one left it.
            gPresentEffectsState.hullVertexCursor =
                dunNextUnusedHullVertex(&v, OwnerRoot(owner), gPresentEffectsState.hullVertexCursor);
            p.pos = Plus(Turned(ownerMatrix, v), ps->position);
        } else if (ps->flags & ParticleFlag::HullBand) {
            Vec3 v{};
            dunRandomHullVertex(&v, OwnerRoot(owner), -1, bandLow, bandHigh);
            // The hull vertex's x and y, in the model's frame, replace the drawn velocity, so
            // speed and cone do not affect HullBand points.
            p.vel = {v.x, v.y, 0};
            p.pos = Plus(Turned(ownerMatrix, v), ps->position);
        } else {
            p.pos = ps->position;
        }
        // Only the velocity is turned by the caller's matrix; positions stay in the system's
        // frame.
        if (matrix) p.vel = Turned(*matrix, p.vel);
        if (!(ps->flags & ParticleFlag::Sphere)) {
            // Each non-sphere point is set back along its path by a random part of one frame's
            // travel. A frame's batch then spreads along the line of flight instead of starting
            // stacked on the source.
            p.pos.x -= p.vel.x * (Rand() / 32767) * seconds;
            p.pos.y -= p.vel.y * (Rand() / 32767) * seconds;
            p.pos.z -= p.vel.z * (Rand() / 32767) * seconds;
        }
        // Added after the set-back, so the owner's motion does not widen that spread.
        if (!(ps->flags & ParticleFlag::NoOwnerVelocity)) p.vel = Plus(p.vel, vo);
        p.life = PointLife(ps->particleLife);
        p.shade = 32;
        SmallOrLarge(p, 78, 75);
        // A new point has no earlier place on the screen to streak from.
        p.local = {0, 0, 0};
    }
}

void ParticleEmitShell(TDP *tdp, ParticleSystem *ps, int n, const Mat4 *matrix) {
    if (ps->particleLife <= 0 || n <= 0) return;
    const SceneItem *owner = tdp ? tdp->owner : nullptr;
    const Vec3 vo = ParticleOwnerVelocity(owner);
    const float R = OwnerRadius(owner);
    const float c = ps->cone * kPi / 180;
    for (int i = ps->count - 1; i >= 0 && n > 0; --i) {
        Particle &p = ps->points[i];
        if (p.life > 0) continue;
        --n;
        (void)Rand();  // the speed draw of the standard emitter, unused
        const float a = Rand() * 2 * kPi / 32767 - kPi;
        const float e = Rand() * c / 32767 - c / 2 + kPi / 2;
        const float ca = std::cos(a), sa = std::sin(a), ce = std::cos(e), se = std::sin(e);
        // The velocity is the horizontal radius turned a quarter turn about z, with length cos(e)
        // times R, so points circle the centre. At the cone's middle a point sits R down the z
        // axis and hardly moves. No set-back is applied here.
        p.vel = {-sa * ce * R, ca * ce * R, 0};
        p.pos = Plus(ps->position, {ca * ce * R, sa * ce * R, -se * R});
        if (matrix) p.vel = Turned(*matrix, p.vel);
        if (!(ps->flags & ParticleFlag::NoOwnerVelocity)) p.vel = Plus(p.vel, vo);
        p.life = PointLife(ps->particleLife);
        p.shade = 32;
        SmallOrLarge(p, 78, 75);
        p.local = {0, 0, 0};
    }
}

void ParticleFillRing(TDP *tdp, ParticleSystem *ps, int, const Mat4 *) {
    const float R = OwnerRadius(tdp ? tdp->owner : nullptr);
    // Writes slots 1 to 200 and sets count to 201, so the array must hold 201 points. Slot 0 is
    // not touched, and n and the matrix are ignored.
    ps->count = 201;
    for (int i = 0; i < 100; ++i) {
        // Both rings share the same 100 angles, 3.6 degrees apart, in the local x-z plane. Only
        // local, life, size and colour are written.
        const float t = float(i) * 2 * 3.14159265359f / 100;
        const float c = std::cos(t), s = std::sin(t);
        Particle &inner = ps->points[1 + i];
        Particle &outer = ps->points[101 + i];
        inner.local = {c * R, 0, s * R};
        outer.local = {c * (R + 3000), 0, s * (R + 3000)};
        inner.life = outer.life = 100;
        SmallOrLarge(inner, 75, 78);
        SmallOrLarge(outer, 75, 78);
    }
}

void ParticleEmitStream(TDP *tdp, ParticleSystem *ps, int n, const Mat4 *) {
    const SceneItem *owner = tdp ? tdp->owner : nullptr;
    // The goal comes from the owner's simulation record. The stream emits nothing when there is no
    // goal or the goal has no avatar.
    const SceneItem *goal = owner && owner->sim ? owner->sim->goal : nullptr;
    if (!goal || !goal->avatar || ps->particleLife <= 0 || n <= 0) return;
    const Vec3 from = OwnerPosition(owner), to = OwnerPosition(goal);
    Vec3 d = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float L = VecNormalise(d);
    // One speed per call, shared by every point it emits: the distance L times 75 to 124, over
    // particleLife. For example, L 10000, life 100 and a draw of 25 give k = 100 × 10000 / 100 =
    // 10000.
    const float k = float(dunRand15() % 50 + 75) * L / float(ps->particleLife);
    const float seconds = gCoreState.frame.dunFrameSeconds;
    for (int i = ps->count - 1; i >= 0 && n > 0; --i) {
        Particle &p = ps->points[i];
        if (p.life > 0) continue;
        --n;
        // A coin flip decides each point: it starts at the owner and heads for the goal, or starts
        // at the goal and heads back.
        const bool atGoal = dunRand15() & 1;
        Vec3 offsets;
        // Each axis is scattered by -3000 to 2940, in steps of 60, around the chosen end.
        offsets.x = float((dunRand15() % 100 - 50) * 60);
        offsets.y = float((dunRand15() % 100 - 50) * 60);
        offsets.z = float((dunRand15() % 100 - 50) * 60);
        p.pos = Plus(atGoal ? to : from, offsets);
        p.vel = Times(d, atGoal ? -k : k);
        // Points are pushed forward by a random part of one frame's travel, not set back as in the
        // standard emitter.
        p.pos.x += p.vel.x * (Rand() / 32767) * seconds;
        p.pos.y += p.vel.y * (Rand() / 32767) * seconds;
        p.pos.z += p.vel.z * (Rand() / 32767) * seconds;
        p.life = PointLife(ps->particleLife);
        p.colour = (dunRand15() & 1) ? 0 : 7;
        p.shade = 7;
        p.local = {0, 0, 0};
    }
}

void ParticleEmitClusters(TDP *tdp, ParticleSystem *ps, int n, const Mat4 *) {
    // Each cluster takes at least three of n, so asking for fewer than three emits nothing.
    if (n < 3) return;
    const SceneItem *owner = tdp ? tdp->owner : nullptr;
    const Vec3 vo = ParticleOwnerVelocity(owner);
    const float r = (ps->flags & ParticleFlag::Sphere) ? ps->spread / 2 : 20.0f;
    int i = ps->count - 1;
    while (i >= 0 && n > 2) {
        // A run of adjacent dead points from the top, up to 7.
        int run[7];
        int length = 0;
        while (i >= 0 && length < 7 && ps->points[i].life <= 0) run[length++] = i--;
        if (length < 7 && i >= 0) --i;  // the live point that ended the run
        // A run shorter than five is passed over, and its slots stay dead.
        if (length < 5) continue;
        // The direction is not normalised: components of -500 to 499 times r put the cluster's
        // start up to about 500 r from the position on each axis.
        const Vec3 dir = {float(dunRand15() % 1000 - 500), float(dunRand15() % 1000 - 500),
                          float(dunRand15() % 1000 - 500)};
        const Vec3 start = Plus(ps->position, Times(dir, r));
        const Vec3 grow = Times(dir, ps->speed / 3 / 100);
        Vec3 v = {0, 0, 0};
        // The first two slots of a run stay untouched, so a run of 7 emits 5 points and a run of 5
        // emits 3. Each point's velocity is the growth summed over the points before it, so the
        // first has none of its own and later ones fan out. Speed 300 makes grow equal to dir.
        for (int k = 2; k < length; ++k) {
            Particle &p = ps->points[run[k]];
            p.pos = start;
            p.vel = (ps->flags & ParticleFlag::NoOwnerVelocity) ? v : Plus(v, vo);
            v.x += float(dunRand15() % 100) * grow.x;
            v.y += float(dunRand15() % 100) * grow.y;
            v.z += float(dunRand15() % 100) * grow.z;
            // Cluster points take the full particleLife, not the spread that PointLife gives.
            p.life = ps->particleLife;
            p.shade = 32;
            p.size = (dunRand15() & 1) ? 0.2f : 0.1f;
            p.colour = 71;
            p.local = {0, 0, 0};
            --n;
        }
    }
}

void ParticleEmitPuffs(TDP *, ParticleSystem *ps, int n, const Mat4 *) {
    // Drag systems emit nothing here.
    if (ps->flags & ParticleFlag::Drag) return;
    const int16_t pl = ps->particleLife;
    if (pl <= 0) return;
    int parent = -1;
    for (int i = ps->count - 1; i >= 0; --i) {
        Particle &p = ps->points[i];
        // Points above twice particleLife are sources. Because the walk runs downward, each dead
        // slot takes the nearest source above it. Reborn puffs live at most 119% of particleLife,
        // so they never count as sources.
        if (p.life > 2 * pl) {
            parent = i;
            continue;
        }
        // In the last quarter of particleLife, a puff's source index in local.y is cleared.
        if (p.life * 4 < pl) p.local.y = 0;
        // Only slots at life 1 or below are reborn, and only once a source has been passed and n
        // remains.
        if (p.life > 1 || parent < 0 || n <= 0) continue;
        --n;
        const Particle &from = ps->points[parent];
        // A reborn puff is one to four times its source's size. Sixteen draws in 100 give colour
        // 8, the rest 14.
        p.size = from.size * float(1 + dunRand15() % 4);
        p.colour = dunRand15() % 100 < 16 ? 8 : 14;
        // The puff keeps 0.5 to 1.199 of the source's velocity, plus a jitter of up to a tenth of
        // the system speed per axis. It starts a quarter of that jitter away from the source.
        const float k = float(500 + dunRand15() % 700) / 1000;
        Vec3 jitter;
        jitter.x = float(dunRand15() % 200 - 100) * ps->speed / 1000;
        jitter.y = float(dunRand15() % 200 - 100) * ps->speed / 1000;
        jitter.z = float(dunRand15() % 200 - 100) * ps->speed / 1000;
        p.vel = Plus(Times(from.vel, k), jitter);
        p.pos = Plus(from.pos, Times(jitter, 0.25f));
        // local.y holds the source's slot index as a float.
        p.local = {0, float(parent), 0};
        // The product is taken in 32 bits: pl 100 gives lives of 50 to 119.
        p.life = int16_t(int32_t(pl) * (50 + dunRand15() % 70) / 100);
        p.shade = 32;
    }
}

void ParticleFillPuffs(TDP *tdp, ParticleSystem *ps, int n, const Mat4 *) {
    if (ps->flags & ParticleFlag::Drag) return ParticleFillPuffTrail(tdp, ps, n, nullptr);
    const SceneItem *owner = tdp ? tdp->owner : nullptr;
    const TDP *root = OwnerRoot(owner);
    const Vec3 vo = ParticleOwnerVelocity(owner);
    Mat4 ownerMatrix;
    if (owner && owner->avatar) ownerMatrix = owner->avatar->matrix;
    else MatIdentity(ownerMatrix);
    // For example, an owner radius of 30000 gives 0.2, and any radius under 15000 gets the 0.1
    // floor.
    float size = OwnerRadius(owner) / 150000;
    if (size < 0.1f) size = 0.1f;
    // Drawn once per call, from 0.5 to 1.499, and doubled for 15 draws in 100.
    const float factor = float(500 + dunRand15() % 1000) / 1000;
    const TDP *part = root;
    int count = n < ps->count ? n : ps->count;
    for (int i = count - 1; i >= 0;) {
        Particle &p = ps->points[i];
        const Vec3 start = part ? part->offset : Vec3{0, 0, 0};
        part = NextPart(root, part);
        // The sources drift at this factor alone (in world units a
        // second): the smoke stays where the owner's motion leaves it.
        const float f = dunRand15() % 100 < 15 ? 2 * factor : factor;
        Vec3 v = Times(RandomDirection(), f);
        v = Turned(ownerMatrix, v);
        if (!(ps->flags & ParticleFlag::NoOwnerVelocity)) v = Plus(v, vo);
        p.vel = v;
        p.pos = Plus(Turned(ownerMatrix, start), ps->position);
        // ParticleEmitPuffs treats these points as sources only while ps->life exceeds twice
        // particleLife.
        p.life = ps->life;
        p.shade = 32;
        p.size = size;
        p.colour = dunRand15() % 100 < 16 ? 8 : 14;
        p.local = {0, 0, 0};
        // Sources sit 10 to 15 slots apart from the top down. The slots between keep what they
        // held, ready to be reborn as puffs of the source above them.
        i -= 10 + dunRand15() % 6;
    }
}

void ParticleFillPuffTrail(TDP *tdp, ParticleSystem *ps, int n, const Mat4 *) {
    const SceneItem *owner = tdp ? tdp->owner : nullptr;
    const Vec3 velocity = owner && owner->sim ? owner->sim->velocity : Vec3{0, 0, 0};
    const float R = OwnerRadius(owner);
    const bool chain = ps->flags & ParticleFlag::Chain;
    const int count = n < ps->count ? n : ps->count;
    int i = 0;
    while (i < count) {
        // A chain is one group over every slot; otherwise each group of 7 to 12 points shares one
        // direction.
        const int m = chain ? count : 7 + dunRand15() % 6;
        // Reach is (R + speed) times 0.5 to 1.76, since the product of the two draws runs from 0
        // to 126.
        const float reach = (R + ps->speed) * float(50 + (dunRand15() % 10) * (dunRand15() % 15)) / 100;
        const Vec3 dir = Times(RandomDirection(), reach);
        for (int j = 0; j < m && i < count; ++j, ++i) {
            Particle &p = ps->points[i];
            // Point j of m leaves at j/m of the reach plus the owner's velocity, all from the same
            // position, so a group spreads into a line. For example, m 8 and j 4 give half the
            // reach.
            p.vel = Plus(Times(dir, float(j) / float(m)), velocity);
            p.pos = ps->position;
            p.colour = 13;
            p.shade = 32;
            p.local = {0, 0, 0};
            if (chain) {
                // Chain lives rise with j from 0, so the chain's first point is dead at once.
                // Other groups run from half of ps->life to nearly all of it: j 4 of 8 gives three
                // quarters.
                p.life = int16_t(int32_t(ps->life) * j / m);
                p.size = 0.3f;
            } else {
                p.life = int16_t(float(ps->life) * (float(j) / float(m) / 2 + 0.5f));
                float size = R / 150000 * float(50 + dunRand15() % 100) / 100;
                // R/150000 times 0.5 to 1.49, with 0.05 as the floor.
                p.size = size < 0.05f ? 0.05f : size;
            }
        }
    }
}
