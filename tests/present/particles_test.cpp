// Particle systems: the kind each mode draws and the pool each takes, the
// emission counts (sprites refilling every dead point, life-scaled rates),
// the colour ramps, the life counted twice in software mode, the frame a
// system whose points died leaves its tree, a frozen world, the ring burst's
// sweep, and the inputs that must not crash (a zero point life, a full
// swarm, a flat or small owner, fractional cloud exponents).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "core/core_state.h"
#include "p3d_fixture.h"
#include "present/effects.h"
#include "present/effects/particles.h"
#include "present/lwo/lwo.h"
#include "shape_files.h"
#include "world/flight/collision.h"
#include "world/objects/objects_state.h"
#include "world/objects/pools.h"
#include "world/world_state.h"

using namespace presenttest;

namespace {

class Particles : public P3DTest {
protected:
    void SetUp() override {
        Start(8);
        dunSeedRand15(3);
        owner = Object(nullptr, 0, 0, 5000, 1000);
        owner->sim->radius = 1000;
    }
    void TearDown() override {
        gCoreState.options.CardMode = 0;
        gCoreState.frame.dunFrozen = 0;
        P3DTest::TearDown();
    }
    static int Alive(const ParticleSystem *ps) {
        int n = 0;
        for (int i = 0; i < ps->count; ++i) n += ps->points[i].life > 0;
        return n;
    }
    // One frame of the part's node routine with the owner's matrix.
    static void Frame(TDP *tdp) {
        ++gCoreState.frame.dunFrameCounter;
        Mat4 world = tdp->local;
        MatPreMultiply(world, tdp->owner->avatar->matrix);
        tdp->routine(tdp, &world);
    }
    static bool InPool(const ParticleSystem *ps, const ParticleSystem *pool, int n) {
        return ps >= pool && ps < pool + n;
    }
    SceneItem *owner = nullptr;
};

TEST_F(Particles, EachModeDrawsItsOwnKindAndNavLightsTakeTheSmallPool) {
    struct Case {
        uint8_t card;
        int kind;
        uint32_t flags;
        int16_t kindMade;
        bool small;
    };
    const Case cases[] = {
        {0, 6, 0x10, 0, false}, {0, 0, 0x10, 0, false}, {1, 0, 0x10, 6, false},
        {1, 6, 0x10, 6, false}, {0, 2, 0x8, 2, true},   {0, 2, 0x8 | 0x20000, 2, false},
    };
    for (const Case &c : cases) {
        gCoreState.options.CardMode = c.card;
        TDP *tdp = CreateParticleSystem(owner, nullptr, c.kind, c.flags, 100, 40, 100, 1000, 100, 360);
        ParticleSystem *ps = ParticleSystemOf(tdp);
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->kind, c.kindMade) << int(c.card) << " " << c.kind;
        EXPECT_EQ(InPool(ps, gWorldPoolsState.dunSmallParticlePool, kMaxSmallParticleSystems), c.small) << c.flags;
        if (c.small) {
            EXPECT_EQ(ps->count, 0);
        }
        EXPECT_TRUE(tdp->flags & TDPFlag::Particle);
        EXPECT_FALSE(tdp->flags & TDPFlag::Collidable);
        EXPECT_EQ(tdp->owner, owner);
    }
}

TEST_F(Particles, SpriteSystemsRefillEveryDeadPointWhileTimeMoves) {
    ParticleSystem *ps = ParticleSystemOf(CreateParticleSystem(owner, nullptr, 0, 0x10, 100, 40, 100, 1000, 1, 360));
    ASSERT_NE(ps, nullptr);
    gCoreState.frame.dunFrameStep = 0;
    ParticleSystemUpdate(nullptr, ps, nullptr);
    EXPECT_EQ(Alive(ps), 0) << "no time, no points";
    gCoreState.frame.dunFrameStep = 2;
    ParticleSystemUpdate(nullptr, ps, nullptr);
    EXPECT_EQ(Alive(ps), 40) << "a rate of 1 a second, yet every point";
    // A streak system of the same rate emits by its rate.
    ParticleSystem *streaks =
        ParticleSystemOf(CreateParticleSystem(owner, nullptr, 2, 0x10, 100, 40, 100, 1000, 1, 360));
    ParticleSystemUpdate(nullptr, streaks, nullptr);
    EXPECT_EQ(Alive(streaks), 0);
}

TEST_F(Particles, ALifeScaledRateAtHalfItsLifeEmitsHalf) {
    ParticleSystem *ps =
        ParticleSystemOf(CreateParticleSystem(owner, nullptr, 2, 0x810, 100, 250, 500, 1000, 1000, 360));
    ASSERT_NE(ps, nullptr);
    gCoreState.frame.dunFrameStep = 10;
    ps->life = 50;
    ParticleSystemUpdate(nullptr, ps, nullptr);
    EXPECT_EQ(Alive(ps), 50);
    ps->life = 100;
    ParticleSystemUpdate(nullptr, ps, nullptr);
    EXPECT_EQ(Alive(ps), 150);
}

TEST_F(Particles, RampsRunFromTheSecondColourAndStopAStepShortOfTheFirst) {
    // A table that gives back the colour's five bits of red.
    static uint8_t redBits[65536];
    for (unsigned i = 0; i < 65536; ++i) redBits[i] = uint8_t(i >> 11);
    uint8_t ramp[32];
    BuildColourRamp(redBits, ramp, 255, 0, 0, 0, 0, 0);
    EXPECT_EQ(ramp[0], 0);
    EXPECT_EQ(ramp[16], 127 >> 3);
    EXPECT_EQ(ramp[31], 247 >> 3);
    const int five[5][3] = {{0, 0, 0}, {80, 0, 0}, {160, 0, 0}, {240, 0, 0}, {255, 0, 0}};
    BuildColourRamp5(redBits, ramp, five);
    EXPECT_EQ(ramp[0], 0);
    EXPECT_EQ(ramp[8], 80 >> 3);
    EXPECT_EQ(ramp[16], 160 >> 3);
    EXPECT_EQ(ramp[24], 240 >> 3);
    EXPECT_EQ(ramp[31], (240 + 15 * 7 / 8) >> 3);
}

TEST_F(Particles, SoftwareSystemsCountTheirLifeTwiceAFrame) {
    gCoreState.frame.dunFrameStep = 10;
    TDP *tdp = CreateParticleSystem(owner, nullptr, 2, 0x12, 100, 40, 1000, 1000, 100, 360);
    ParticleSystem *ps = ParticleSystemOf(tdp);
    Frame(tdp);
    EXPECT_EQ(ps->life, 80);
    // Once a frame: a second view in the same frame changes nothing.
    Mat4 world = owner->avatar->matrix;
    tdp->routine(tdp, &world);
    EXPECT_EQ(ps->life, 80);
    // An endless one stays endless: it goes with its owner.
    TDP *endless = CreateParticleSystem(owner, nullptr, 2, 0x12, kEndlessLife, 40, 1000, 1000, 100, 360);
    for (int i = 0; i < 5; ++i) Frame(endless);
    EXPECT_EQ(ParticleSystemOf(endless)->life, kEndlessLife);
    EXPECT_EQ(ParticleSystemOf(endless)->active, 1);
}

TEST_F(Particles, ASystemLeavesItsTreeInTheFrameItsMoverFindsNoPointAlive) {
    gCoreState.frame.dunFrameStep = 10;
    TDP *tdp = CreateParticleSystem(owner, nullptr, 2, 0x110, 100, 30, 40, 1000, 100, 360);
    ParticleSystem *ps = ParticleSystemOf(tdp);
    ASSERT_EQ(Alive(ps), 30) << "the one-shot burst at creation";
    EXPECT_EQ(ps->active, 0);
    int frames = 0;
    while (Alive(ps) > 0 && frames++ < 10) Frame(tdp);
    ASSERT_EQ(Alive(ps), 0);
    EXPECT_TRUE(tdp->flags & TDPFlag::InUse) << "the frame the last point died keeps it";
    Frame(tdp);
    EXPECT_FALSE(tdp->flags & TDPFlag::InUse);
    EXPECT_FALSE(ps->flags & ParticleFlag::InUse) << "the pool slot is free again";
    EXPECT_EQ(owner->avatar->root->child, nullptr);
}

TEST_F(Particles, FullPoolsGiveNoSystemAndNoFault) {
    for (int i = 0; i < kMaxLargeParticleSystems; ++i)
        ASSERT_NE(CreateParticleSystem(owner, nullptr, 2, 0x12, 100, 10, 100, 1000, 100, 360), nullptr) << i;
    EXPECT_EQ(CreateParticleSystem(owner, nullptr, 2, 0x12, 100, 10, 100, 1000, 100, 360), nullptr);
    EXPECT_EQ(AllocParticleSystem(2, 0x12, 10, 100, 1000, 100, 360), nullptr);
    EXPECT_NE(AllocParticleSystem(2, 0x8, 10, 100, 1000, 100, 360), nullptr) << "nav lights take the small pool";
    ParticleSystem *lights = AllocParticleSystem(2, 0x8 | 0x20000, 10, 100, 1000, 100, 360);
    EXPECT_EQ(lights, nullptr) << "a ring of lights takes the large pool";
    ParticleSystem *small = AllocParticleSystem(2, 0x100, 300, 100, 1000, 100, 360);
    EXPECT_EQ(small, nullptr);
    dunResetWorld();
    ParticleSystem *big = AllocParticleSystem(2, 0x100, 300, 100, 1000, 100, 360);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->count, 250) << "held to the slot's array";
}

TEST_F(Particles, AFrozenWorldEmitsButNeitherMovesNorAgesThePoints) {
    ParticleSystem *ps =
        ParticleSystemOf(CreateParticleSystem(owner, nullptr, 2, 0x10, 100, 40, 1000, 5000, 1000, 360));
    gCoreState.frame.dunFrameStep = 2;
    gCoreState.frame.dunFrozen = 1;
    ParticleSystemUpdate(nullptr, ps, nullptr);
    const int alive = Alive(ps);
    ASSERT_GT(alive, 0);
    Particle before[40];
    std::memcpy(before, ps->points, sizeof before);
    ps->active = 0;
    ParticleSystemUpdate(nullptr, ps, nullptr);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(ps->points[i].life, before[i].life);
        EXPECT_EQ(ps->points[i].pos.z, before[i].pos.z);
    }
}

TEST_F(Particles, TheRingBurstSweepsTheHullBoxOneWayOrTheOther) {
    CollisionModel box{};
    box.boundsLower = {-100, -50, -200};
    box.boundsUpper = {100, 50, 300};
    owner->avatar->root->collision = &box;
    gCoreState.frame.dunFrameStep = 50;
    // Half way: the front third of the points on the ring at depth 250
    // (from the low corner), of radii 200 x 0.65 and 100 x 0.65.
    for (float speed : {15000.0f, -15000.0f}) {
        TDP *tdp = CreateParticleSystem(owner, nullptr, 0, 0x4000, 100, 30, 700, speed, 600, 360);
        ParticleSystem *ps = ParticleSystemOf(tdp);
        Mat4 identity;
        MatIdentity(identity);
        ASSERT_EQ(ParticleRingBurstUpdate(tdp, ps, &identity), 0);
        const float z = speed > 0 ? 50.0f : -50.0f;
        for (int i = 0; i < 10; ++i) {
            const Particle &p = ps->points[i];
            EXPECT_NEAR(p.pos.z - 5000, z, 0.01f) << speed;
            const float ex = p.pos.x / 130, ey = p.pos.y / 65;
            EXPECT_NEAR(ex * ex + ey * ey, 1.0f, 0.01f);
        }
        for (int i = 10; i < 30; ++i) EXPECT_LE(std::fabs(ps->points[i].pos.z - 5000), 500.0f);
        EXPECT_EQ(ps->points[0].life, 10000);
        EXPECT_NE(ParticleRingBurstUpdate(tdp, ps, &identity), 0) << "over when its life falls below 1";
    }
    // A flat owner, and the first frame of a collapsing burst (a sweep not
    // yet a unit deep): every point on the front, no fault.
    owner->avatar->root->collision = nullptr;
    gCoreState.frame.dunFrameStep = 2;
    for (float speed : {15000.0f, -15000.0f}) {
        TDP *tdp = CreateParticleSystem(owner, nullptr, 0, 0x4000, 75, 250, 700, speed, 600, 360);
        Mat4 identity;
        MatIdentity(identity);
        ASSERT_EQ(ParticleRingBurstUpdate(tdp, ParticleSystemOf(tdp), &identity), 0);
        for (int i = 0; i < 250; ++i) ASSERT_TRUE(std::isfinite(ParticleSystemOf(tdp)->points[i].pos.z));
    }
}

TEST_F(Particles, InputsThatMustNotFault) {
    // A script's point life of 0: nothing is emitted.
    ParticleSystem *none =
        ParticleSystemOf(CreateParticleSystem(owner, nullptr, 2, 0x1000012, 100, 220, 0, 10000, 180, 5));
    gCoreState.frame.dunFrameStep = 10;
    ParticleSystemUpdate(nullptr, none, nullptr);
    EXPECT_EQ(Alive(none), 0);
    // A swarm as large as its slot: its update stays in the slot's array.
    TDP *swarm = CreateParticleSystem(owner, nullptr, 0, 0x200000, 100, 250, 240, 13500, 70, 15);
    ParticleSystem *ps = ParticleSystemOf(swarm);
    ASSERT_LT(ps, gWorldPoolsState.dunLargeParticlePool + kMaxLargeParticleSystems - 1);
    // The next slot's points follow this slot's in memory.
    Particle *next = (ps + 1)->points;
    next[0].pos = {1, 2, 3};
    Mat4 identity;
    MatIdentity(identity);
    ParticleSwarmUpdate(swarm, ps, &identity);
    EXPECT_EQ(next[0].pos.z, 3.0f) << "the next slot's points are not touched";
    EXPECT_NEAR(VecLength(ParticleSystemOf(swarm)->points[0].local), 7000, 1);
    // Cloud exponents between 0 and 1 put the points at the centre; 300
    // points are held to 250.
    ParticleSystem *cloud = SpawnParticleCloud(10, 20, 30, 1000, 1000, 1000, 0.5f, 300, nullptr);
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->count, 250);
    EXPECT_TRUE(cloud->flags & ParticleFlag::StaticCloud);
    EXPECT_EQ(cloud->ramp[17], 227);
    for (int i = 0; i < cloud->count; ++i) {
        const Vec3 &p = cloud->points[i].pos;
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_LE(std::fabs(p.x - 10) + std::fabs(p.y - 20) + std::fabs(p.z - 30), 0.01f);
    }
    // A steep exponent gathers points near the centre; a negative one
    // pushes them out.
    for (float e : {3.0f, -3.0f}) {
        ParticleSystem *c = SpawnParticleCloud(0, 0, 0, 1000, 1000, 1000, e, 200, nullptr);
        double sum = 0;
        for (int i = 0; i < 200; ++i) sum += VecLength(c->points[i].pos);
        if (e > 0) EXPECT_LT(sum / 200, 700) << e;
        else EXPECT_GT(sum / 200, 800) << e;
    }
}

// The speeds the emitters give without the system's speed: smoke sources
// drift at one factor a call (0.5..1.499, twice it for some), swarm leaders
// step one unit a second round their owner, and a reborn puff keeps its
// parent's velocity times 0.5..1.199 in thousandths.
TEST_F(Particles, EachEmitterMovesItsPointsAtItsOwnSpeed) {
    // Sources: every one at the call's factor or twice it, whatever the
    // system's speed.
    for (float speed : {5000.0f, 50.0f}) {
        TDP *tdp = CreateParticleSystem(owner, nullptr, 0, 0x100000 | 0x10000, 100, 250, 50, speed, 10, 360);
        const ParticleSystem *ps = ParticleSystemOf(tdp);
        ASSERT_NE(ps, nullptr);
        float low = 1e9f, high = 0;
        int sources = 0;
        for (int i = 0; i < ps->count; ++i) {
            if (ps->points[i].life != 100) continue;
            ++sources;
            const float v = VecLength(ps->points[i].vel);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        EXPECT_GE(sources, 250 / 16) << speed;
        EXPECT_GE(low, 0.499f) << speed;
        EXPECT_LE(high, 2 * 1.4991f) << speed;
        EXPECT_TRUE(std::fabs(high - low) < 1e-3f || std::fabs(high - 2 * low) < 1e-3f) << low << " " << high;
    }
    // Swarm leaders: half a second moves a leader half a unit round its
    // sphere of 7000, at any speed.
    TDP *swarm = CreateParticleSystem(owner, nullptr, 0, 0x200000, 100, 49, 240, 13500, 70, 15);
    ParticleSystem *bees = ParticleSystemOf(swarm);
    Mat4 identity;
    MatIdentity(identity);
    ParticleSwarmUpdate(swarm, bees, &identity);
    const Vec3 before = bees->points[4].local;
    gCoreState.frame.dunFrameSeconds = 0.5f;
    ParticleSwarmUpdate(swarm, bees, &identity);
    const Vec3 after = bees->points[4].local;
    EXPECT_NEAR(VecLength({after.x - before.x, after.y - before.y, after.z - before.z}), 0.5f, 0.02f);
    EXPECT_NEAR(VecLength(after), 7000, 1);
    // Rebirth: with no jitter (speed 0) the child's velocity is the
    // parent's times the factor, drawn in thousandths up to 1.199.
    ParticleSystem *puffs = AllocParticleSystem(0, 0x100000, 250, 10, 0.0f, 0, 360);
    ASSERT_NE(puffs, nullptr);
    float lowest = 9, highest = 0;
    std::set<int> factors;
    for (int round = 0; round < 12; ++round) {
        for (int i = 0; i < puffs->count; ++i) puffs->points[i].life = 0;
        Particle &parent = puffs->points[puffs->count - 1];
        parent.life = 100;
        parent.vel = {1000, 0, 0};
        ParticleEmitPuffs(nullptr, puffs, 249, nullptr);
        for (int i = 0; i + 1 < puffs->count; ++i) {
            const float k = puffs->points[i].vel.x / 1000;
            ASSERT_GT(puffs->points[i].life, 0) << i;
            lowest = std::min(lowest, k);
            highest = std::max(highest, k);
            factors.insert(int(std::lround(k * 1000)));
        }
    }
    EXPECT_GE(lowest, 0.5f);
    EXPECT_LE(highest, 1.1991f);
    EXPECT_GT(highest, 1.19f) << "the factor reaches past 1.19";
    EXPECT_GT(factors.size(), 300u) << "drawn in thousandths";
}

// A life past the signed field's top (a DISRUPT of more than 327 seconds)
// is the longest life that ends: the effect shows, then runs out; 32767
// stays endless.
TEST_F(Particles, ALongLifeIsTheLongestThatEnds) {
    struct Case {
        uint16_t life;
        int16_t kept;
        bool ends;
    } cases[] = {{40000, 32766, true}, {65535, 32766, true}, {32767, 32767, false}, {32766, 32766, true}};
    for (const Case &c : cases) {
        TDP *tdp = CreateParticleSystem(owner, nullptr, 2, 0x1000012, c.life, 220, 150, 10000, 180, 5);
        ParticleSystem *ps = ParticleSystemOf(tdp);
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->life, c.kept) << c.life;
        EXPECT_EQ(ps->initialLife, c.kept) << c.life;
        gCoreState.frame.dunFrameStep = 2;
        Frame(tdp);
        EXPECT_EQ(ps->active, 1) << c.life << ": it shows";
        gCoreState.frame.dunFrameStep = 20000;
        Frame(tdp);
        EXPECT_EQ(ps->active, c.ends ? 0 : 1) << c.life;
        RemoveParticleSystem(tdp);
    }
    gCoreState.frame.dunFrameStep = 2;
}

TEST_F(Particles, TheSampleShipsHaveTheHullVerticesTheEmittersStartFrom) {
    SampleDataRoot root;
    ASSERT_TRUE(root.ok());
    for (const char *name : {"corvette", "raider", "station", "drone"}) {
        const std::string path = std::string("vek\\resource\\shapes\\") + name + ".lwo";
        auto *model = static_cast<vt_model *>(LwoLoadModel(path.c_str(), nullptr, nullptr));
        ASSERT_NE(model, nullptr) << name;
        EXPECT_GE(model->nvertices, 45) << name;
    }
}

}  // namespace
