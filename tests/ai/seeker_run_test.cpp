// Seekers and disruptors fired at a raider that flies straight on: from
// near and far, at raiders flying away, across and head on, each round
// strikes, and the guided round turns its nose to what it chases.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "RES/util.h"
#include "ai/combat/combat.h"
#include "ai/weapons/weapons.h"
#include "ai_fixture.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/damage/msghandler.h"
#include "world/flight/flight.h"
#include "world/flight/step.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/services.h"
#include "world/world_state.h"

namespace {

using ruvotest::AiShip;

// A raider's reach from its centre, about 30 metres.
constexpr float kRaiderRadius = 3000.0f;

class SeekerRun : public testing::Test {
protected:
    void SetUp() override {
        dunai_InstallWorldHooks();
        gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip = nullptr;
        gCoreState.frame.dunFrozen = 0;
        gCoreState.frame.dunFrameStep = 2;
        gCoreState.frame.dunFrameSeconds = 0.02f;
    }
    void TearDown() override { WorldSetAiHooks(nullptr); }

    struct Shot {
        bool struck = false;
        float closest = 1e30f;  // the round's least distance from the raider
        float seconds = 0.0f;   // the flight until it struck or left
    };

    // A seeded try: the firing ship flies ahead at up to 300 m/s; the
    // raider, within 15 degrees of its nose at the range, flies straight
    // at 200 to 650 m/s, at the crossing angle from the line of sight (0
    // flies away, 180 comes head on), tilted out of the plane at random.
    Shot Fly(Weapon *(*creator)(SceneItem *, float, float, float, const char *, uint16_t), float range, float crossing,
             uint32_t seed) {
        // Each try in a world of its own: the pools hold a few hundred ships.
        dunResetWorld();
        dunai_InstallWorldHooks();
        dunSeedRand15(seed);
        auto uniform = [] { return float(dunRand15() % 1001) / 1000.0f; };
        const float pi = 3.14159265f;
        SceneItem *ship = AiShip();
        ship->avatar->flags = AvatarFlag::Ship | 0x80;
        ship->control = nullptr;
        ship->simulator = dunFlyShip;
        ship->sim->velocity = {0.0f, 0.0f, 30000.0f * uniform()};

        const float bearing = (uniform() * 2.0f - 1.0f) * 15.0f * pi / 180.0f;
        const float lift = (uniform() * 2.0f - 1.0f) * 15.0f * pi / 180.0f;
        const Vec3 los = {std::sin(bearing) * std::cos(lift), std::sin(lift), std::cos(bearing) * std::cos(lift)};
        SceneItem *raider = AiShip(los.x * range, los.y * range, los.z * range);
        raider->avatar->flags = AvatarFlag::Ship | 0x200;
        raider->control = nullptr;
        raider->simulator = dunFlyShip;
        // Its hull a sphere: a round that touches it strikes.
        raider->sim->radius = kRaiderRadius;
        TDP *hull = raider->avatar->root ? raider->avatar->root : dunAttachTDP(raider);
        hull->radius = kRaiderRadius;
        hull->flags |= TDPFlag::Collidable | TDPFlag::SpheresOnly;
        dunSetMessageHandler(raider, nullptr);
        // Across the line of sight in a plane turned at random about it.
        const float roll = uniform() * 2.0f * pi;
        Vec3 across = {std::cos(bearing), 0.0f, -std::sin(bearing)};
        const Vec3 up = {los.y * across.z - los.z * across.y, los.z * across.x - los.x * across.z,
                         los.x * across.y - los.y * across.x};
        across = {across.x * std::cos(roll) + up.x * std::sin(roll), across.y * std::cos(roll) + up.y * std::sin(roll),
                  across.z * std::cos(roll) + up.z * std::sin(roll)};
        const float speed = 20000.0f + 45000.0f * uniform();
        const float c = std::cos(crossing * pi / 180.0f), s = std::sin(crossing * pi / 180.0f);
        raider->sim->velocity = {speed * (c * los.x + s * across.x), speed * (c * los.y + s * across.y),
                                 speed * (c * los.z + s * across.z)};

        Weapon *w = creator(ship, 0, 0, 0, "LAUNCHER", 1);
        ship->sim->goal = raider;
        Shot shot;
        if (dunFireWeapon(raider, ship, w) != FireResult::Fired) return shot;
        SceneItem *round = nullptr;
        for (SceneItem *head = dunSceneListHead(), *o = head->next; o && o != head; o = o->next)
            if (o->avatar && (o->avatar->flags & AvatarFlag::MunitionRound)) round = o;
        if (!round) return shot;
        const uint32_t id = round->receiverId;
        for (int frame = 0; frame < 1500; ++frame) {
            if (!(round->flags & SceneFlag::InUse) || round->receiverId != id) break;
            const Vec3d &p = round->sim->position, &q = raider->sim->position;
            const float d =
                float(std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z)));
            if (d < shot.closest) shot.closest = d;
            dunSimulationStep();
            gCoreState.frame.dunGameClock += uint32_t(gCoreState.frame.dunFrameStep);
            shot.seconds += gCoreState.frame.dunFrameSeconds;
            // A seeker's hit, or a disruptor's stun.
            if (dunMsgCountType(raider, MsgHit) > 0 || dunMsgCountType(raider, MsgImpact) > 0 ||
                (raider->sim->flags & SimFlag::AiPaused)) {
                shot.struck = true;
                break;
            }
        }
        dunClearWeapons(ship);
        return shot;
    }
};

// Ten seeded tries for every range and crossing: at least nine strike
// (the raider does not evade; a miss is a round that circled or flew past).
TEST_F(SeekerRun, ASeekerStrikesARaiderThatFliesStraightOn) {
    struct Launcher {
        const char *name;
        Weapon *(*creator)(SceneItem *, float, float, float, const char *, uint16_t);
    } launchers[] = {{"seeker", dunCreateSeeker}, {"disruptor", dunCreateDisruptor}};
    const float ranges[] = {40000.0f, 100000.0f, 300000.0f, 600000.0f};
    const float crossings[] = {0.0f, 45.0f, 90.0f, 135.0f, 180.0f};
    for (const Launcher &l : launchers)
        for (float range : ranges)
            for (float crossing : crossings) {
                int struck = 0;
                std::string misses;
                for (uint32_t seed = 1; seed <= 10; ++seed) {
                    const Shot shot =
                        Fly(l.creator, range, crossing, seed * 7919u + uint32_t(range) + uint32_t(crossing));
                    if (shot.struck) ++struck;
                    else {
                        char line[80];
                        std::snprintf(line, sizeof line, " [seed %u: closest %.0f after %.1f s]", seed,
                                      double(shot.closest), double(shot.seconds));
                        misses += line;
                    }
                }
                EXPECT_GE(struck, 9) << l.name << " at " << range << ", crossing " << crossing << misses;
            }
}

// Chasing a raider that crosses its path, the round looks where it goes:
// from a second and a half on until it strikes, its nose is on the raider, not
// along the raider's heading nor where it pointed at launch.
TEST_F(SeekerRun, TheRoundsNoseFollowsWhatItChases) {
    SceneItem *ship = AiShip();
    ship->avatar->flags = AvatarFlag::Ship | 0x80;
    ship->control = nullptr;
    SceneItem *raider = AiShip(200000.0, 0.0, 120000.0);
    raider->avatar->flags = AvatarFlag::Ship | 0x200;
    raider->control = nullptr;
    raider->simulator = dunFlyShip;
    raider->sim->velocity = {-40000.0f, 0.0f, 0.0f};
    dunSetMessageHandler(raider, nullptr);
    Weapon *w = dunCreateSeeker(ship, 0, 0, 0, "SEEKER", 1);
    ship->sim->goal = raider;
    ASSERT_EQ(dunFireWeapon(raider, ship, w), FireResult::Fired);
    SceneItem *round = nullptr;
    for (SceneItem *head = dunSceneListHead(), *o = head->next; o && o != head; o = o->next)
        if (o->avatar && (o->avatar->flags & AvatarFlag::MunitionRound)) round = o;
    ASSERT_NE(round, nullptr);
    const uint32_t id = round->receiverId;
    int looked = 0;
    float worst = 1.0f;
    for (int frame = 0; frame < 1000 && dunMsgCountType(raider, MsgHit) == 0; ++frame) {
        dunSimulationStep();
        gCoreState.frame.dunGameClock += uint32_t(gCoreState.frame.dunFrameStep);
        if (!(round->flags & SceneFlag::InUse) || round->receiverId != id) break;
        if (frame < 75) continue;
        const Vec3d &p = round->sim->position, &q = raider->sim->position;
        Vec3 to = {float(q.x - p.x), float(q.y - p.y), float(q.z - p.z)};
        if (VecLength(to) < 20000.0) break;
        VecNormalise(to);
        const Mat4 &m = round->sim->matrix;
        worst = std::min(worst, to.x * m.m[8] + to.y * m.m[9] + to.z * m.m[10]);
        ++looked;
    }
    EXPECT_GT(looked, 10);
    EXPECT_GT(worst, std::cos(25.0f * 3.14159265f / 180.0f)) << "the nose strayed off the raider";
}

}  // namespace
