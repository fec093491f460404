/*
 * Checks zero-filled allocation, the two random generators against fixed sequences, the tree
 * search helpers on a hand-built tree, and world recentring. Recentring runs against a FakeWorld
 * through a hook table installed with WorldSetRecentreHooks. The hooks are captureless lambdas, so
 * they reach the world through the global gWorld, which each test points at its own FakeWorld. The
 * recentring tests put the hooks back to null and the origin offset back to zero, since both
 * outlast the test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RES/res_state.h"
#include "RES/util.h"

namespace {

TEST(Util, AllocIsZeroFilled) {
    auto *p = static_cast<unsigned char *>(dunAlloc(64));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
    dunFree(p);
    // Freeing null must be accepted.
    dunFree(nullptr);
}

TEST(Util, Random32FromPoolSeed) {
    gRes.dunRandomState = 1253567;
    EXPECT_EQ(dunRandom32(), 202579970u);
    EXPECT_EQ(dunRandom32(), 3204268272u);
    EXPECT_EQ(dunRandom32(), 1336189304u);
    // For this seed bit 0 of every further output is 0.
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(dunRandom32() & 1, 0u);
}

TEST(Util, Rand15IsTheClassicGenerator) {
    dunSeedRand15(1);
    EXPECT_EQ(dunRand15(), 41);
    EXPECT_EQ(dunRand15(), 18467);
    EXPECT_EQ(dunRand15(), 6334);
    for (int i = 0; i < 1000; ++i) {
        int r = dunRand15();
        EXPECT_GE(r, 0);
        EXPECT_LE(r, kRand15Max);
    }
    // Reseeding with 1 leaves later tests the same starting sequence.
    dunSeedRand15(1);
}

TEST(Util, TreeSearch) {
    // root links a (first) and b (second); a links c and d.
    TreeNode c{nullptr, nullptr}, d{nullptr, nullptr}, a{&c, &d}, b{nullptr, nullptr}, root{&a, &b};
    TreeNode stray{nullptr, nullptr};
    TreeNode **link = nullptr;
    // TreeFindLinkSlot returns the node holding the link to the target and stores that field's
    // address: b hangs off root.second.
    EXPECT_EQ(TreeFindLinkSlot(nullptr, &root, &b, &link), &root);
    EXPECT_EQ(link, &root.second);
    EXPECT_EQ(TreeFindLinkSlot(nullptr, &root, &d, &link), &a);
    EXPECT_EQ(link, &a.second);
    EXPECT_EQ(TreeFindLinkSlot(nullptr, &root, &c, &link), &a);
    EXPECT_EQ(link, &a.first);

    link = nullptr;
    // A node outside the tree gives null, and link reads null afterwards.
    EXPECT_EQ(TreeFindLinkSlot(nullptr, &root, &stray, &link), nullptr);
    EXPECT_EQ(link, nullptr);

    // A match at the start node stores nothing; deeper ones do.
    EXPECT_EQ(TreeFindLinkingNode(nullptr, &root, &a, &link), &root);
    EXPECT_EQ(link, nullptr);
    EXPECT_EQ(TreeFindLinkingNode(nullptr, &root, &d, &link), &a);
    EXPECT_EQ(link, &a.second);
    // A null out-pointer is accepted.
    EXPECT_EQ(TreeFindLinkingNode(nullptr, &root, &c, nullptr), &a);
}

// A small stand-in world: positions in list order and the HUD's shift.
struct FakeWorld {
    bool hasPlayer = true;
    bool fastDrive = false;
    std::vector<Vec3d> pos;
    std::vector<Vec3> posFloat;
    std::vector<Vec3> hudShifts;
    std::vector<int> visitOrder;
};
FakeWorld *gWorld;

const WorldRecentreHooks kFakeHooks = {
    .playerPosition =
        [](Vec3d *p, bool *fast) {
            if (!gWorld->hasPlayer) return false;
            *p = gWorld->pos[0];  // the player ship is the first object
            *fast = gWorld->fastDrive;
            return true;
        },
    .forEachObject =
        [](void (*visit)(WorldPositionRef, void *), void *context) {
            for (size_t i = 0; i < gWorld->pos.size(); ++i) {
                gWorld->visitOrder.push_back(static_cast<int>(i));
                // Each object is handed over as pointers to both its double and float positions,
                // so the step must update both.
                visit(WorldPositionRef{&gWorld->pos[i], &gWorld->posFloat[i]}, context);
            }
        },
    .shiftHud =
        [](float dx, float dy, float dz) {
            gWorld->hudShifts.push_back(Vec3{dx, dy, dz});
        },
};

TEST(Util, WorldRecentreShiftsEveryObjectByWholeMultiples) {
    // Each delta is the player's coordinate cut toward zero to a whole multiple of 1e8, or of 1e9
    // with fast drive, and negated: 250e6 gives −200e6, 99e6 gives 0, and with fast drive 1.5e9
    // gives −1e9 while 250e6 gives 0.
    struct Case {
        Vec3d player;
        bool fastDrive;
        Vec3d delta;
    } cases[] = {
        {{250e6, 0, 0}, false, {-200e6, 0, 0}},
        {{-250e6, 0, 0}, false, {200e6, 0, 0}},
        {{99e6, -99e6, 5}, false, {0, 0, 0}},
        {{250e6, 1.5e9, -3.7e9}, true, {0, -1e9, 3e9}},
        {{250e6, 1e8, -3e8}, false, {-200e6, -1e8, 3e8}},
    };
    for (const Case &c : cases) {
        FakeWorld world;
        gWorld = &world;
        world.fastDrive = c.fastDrive;
        world.pos = {c.player, {1, 2, 3}, {-5e7, 4e8, 0}};
        for (const Vec3d &p : world.pos)
            world.posFloat.push_back(Vec3{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
        const std::vector<Vec3d> before = world.pos;
        const std::vector<Vec3> beforeFloat = world.posFloat;
        WorldSetRecentreHooks(&kFakeHooks);
        // A non-zero starting offset shows it moving by minus the delta.
        gRes.WorldOriginOffset = Vec3d{10, 20, 30};

        WorldRecentreStep();

        bool moves = c.delta.x != 0 || c.delta.y != 0 || c.delta.z != 0;
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(world.pos[i].x, before[i].x + c.delta.x) << i;
            EXPECT_EQ(world.pos[i].y, before[i].y + c.delta.y) << i;
            EXPECT_EQ(world.pos[i].z, before[i].z + c.delta.z) << i;
            EXPECT_EQ(world.posFloat[i].x, beforeFloat[i].x + static_cast<float>(c.delta.x)) << i;
            EXPECT_EQ(world.posFloat[i].z, beforeFloat[i].z + static_cast<float>(c.delta.z)) << i;
        }
        // Objects are visited in list order only when something moves; a zero delta skips both the
        // walk and the HUD shift.
        EXPECT_EQ(world.visitOrder, moves ? std::vector<int>({0, 1, 2}) : std::vector<int>());
        ASSERT_EQ(world.hudShifts.size(), moves ? 1u : 0u);
        if (moves) {
            EXPECT_EQ(world.hudShifts[0].x, static_cast<float>(c.delta.x));
        }
        EXPECT_EQ(gRes.WorldOriginOffset.x, 10 - c.delta.x);
        EXPECT_EQ(gRes.WorldOriginOffset.y, 20 - c.delta.y);
        EXPECT_EQ(gRes.WorldOriginOffset.z, 30 - c.delta.z);
    }
    WorldSetRecentreHooks(nullptr);
    gRes.WorldOriginOffset = Vec3d{};
}

TEST(Util, WorldRecentreWithoutPlayerOrWorldDoesNothing) {
    FakeWorld world;
    gWorld = &world;
    world.hasPlayer = false;
    world.pos = {{5e8, 0, 0}};
    world.posFloat = {{5e8f, 0, 0}};
    WorldSetRecentreHooks(&kFakeHooks);
    // playerPosition reports no player, so the object at 5e8 is not moved.
    WorldRecentre();
    EXPECT_EQ(world.pos[0].x, 5e8);
    WorldSetRecentreHooks(nullptr);
    // With no hooks the call changes nothing, not even the origin offset.
    WorldRecentre();
    EXPECT_EQ(gRes.WorldOriginOffset.x, 0.0);
}

}  // namespace
