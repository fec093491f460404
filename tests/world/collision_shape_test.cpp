#include <cmath>
#include <cstring>

#include "collision_fixture.h"
#include "world/damage/removal.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"

using ruvotest::FatalError;

namespace {
class ShapeTest : public CollisionTest {};
}  // namespace

TEST_F(ShapeTest, PerStepResetClearsTheMarksAndCounts) {
    SceneItem *a = Body(0, 0, 0, 1.0f);
    SceneItem *docking = Body(0, 0, 0, 1.0f);
    docking->simulator = dunUpdateDocking;
    for (SceneItem *it : {a, docking}) {
        it->flags |= SceneFlag::TouchingBody | SceneFlag::InGravityWell | SceneFlag::InAtmosphere | SceneFlag::Tracked;
        it->avatar->flags16 |= AvatarState::PerStep;
        it->sim->flags |= SimFlag::Carried;
        it->sim->shipInfo = dunAllocShipInfo();
        it->sim->shipInfo->nominal.p8x100 = 500.0f;
        it->sim->shipInfo->current.p8x100 = 2000.0f;
    }
    dunResetFrameFlags();
    EXPECT_EQ(gWorldFlightState.dunObjectCount, 2);
    for (SceneItem *it : {a, docking}) {
        EXPECT_EQ(it->flags & (SceneFlag::TouchingBody | SceneFlag::InGravityWell | SceneFlag::InAtmosphere), 0u);
        EXPECT_TRUE(it->flags & SceneFlag::Tracked);
        EXPECT_FALSE(it->avatar->flags16 & AvatarState::PerStep);
        EXPECT_EQ(it->sim->shipInfo->current.p8x100, 500.0f);
    }
    EXPECT_FALSE(a->sim->flags & SimFlag::Carried);
    EXPECT_TRUE(docking->sim->flags & SimFlag::Carried);  // a docking object stays carried
}

TEST_F(ShapeTest, NodeTransformsAndTreeRadii) {
    SceneItem *a = Body(100, 0, 0, 0.0f);
    // Turned a quarter about Y: its X axis is the world's -Z.
    Mat4 &m = a->sim->matrix;
    m.m[0] = 0, m.m[2] = -1;
    m.m[8] = 1, m.m[10] = 0;
    TDP *root = a->avatar->root;
    root->radius = 5.0f;
    TDP *arm = dunAddChildTDP(root, nullptr, 10, 0, 0);
    arm->radius = 3.0f;
    dunUpdateNodeTransforms(a);
    EXPECT_FLOAT_EQ(root->worldPosition.x, 100.0f);
    EXPECT_FLOAT_EQ(arm->worldPosition.x, 100.0f);
    EXPECT_FLOAT_EQ(arm->worldPosition.z, -10.0f);
    // The farthest reach: the arm's 10 + 3; a missing part counts 13.
    EXPECT_FLOAT_EQ(dunNodeTreeRadius(root, 100, 0, 0), 13.0f);
    arm->radius = 4.0f;
    dunComputeObjectRadius(a);
    EXPECT_FLOAT_EQ(a->sim->radius, 14.0f);
    arm->radius = 40.0f;
    dunComputeObjectRadius(a);
    EXPECT_FLOAT_EQ(a->sim->radius, 14.0f);  // a radius once set stays
}

TEST_F(ShapeTest, APartUnderATranslatedPartIsWhereItsActorIsDrawn) {
    SceneItem *ship = Body(100, 0, 0, 0.0f);
    TDP *root = ship->avatar->root;
    TDP *wing = dunAddChildTDP(root, nullptr, 10, 0, 0);
    // The wing is turned a quarter about Z as well as moved.
    wing->local.m[0] = 0, wing->local.m[1] = 1;
    wing->local.m[4] = -1, wing->local.m[5] = 0;
    TDP *pod = dunAddChildTDP(wing, nullptr, 0, 5, 0);
    dunUpdateNodeTransforms(ship);
    // The actor tree draws a part at its local matrix composed with its
    // parents', its own first, under the object's orientation and position.
    Mat4 drawn = pod->local;
    MatPreMultiply(drawn, wing->local);
    MatPreMultiply(drawn, root->local);
    const Vec3 at = {100.0f + drawn.m[12], drawn.m[13], drawn.m[14]};
    EXPECT_FLOAT_EQ(pod->worldPosition.x, at.x);
    EXPECT_FLOAT_EQ(pod->worldPosition.y, at.y);
    EXPECT_FLOAT_EQ(pod->worldPosition.z, at.z);
    EXPECT_FLOAT_EQ(at.x, 105.0f);  // 10 out along the wing, then 5 along its turned Y
    // The parent frame's translation row is the wing's offset once more:
    // adding it as well would put the pod 10 further out than it is drawn.
    Mat4 frame = wing->local;
    MatPreMultiply(frame, root->local);
    EXPECT_FLOAT_EQ(frame.m[12], 10.0f);
    EXPECT_FLOAT_EQ(wing->worldPosition.x, 110.0f);
}

TEST_F(ShapeTest, ADroppedModelBringsItsCollisionShapeAndNewRadii) {
    static int model;
    SceneItem *ship = Body(0, 0, 0, 900.0f);
    CollisionModel *shape = dunAllocCollisionModel();
    shape->id = &model;
    shape->size = 250.0f;
    dunRefreshModelCollision(ship, &model);
    EXPECT_EQ(ship->avatar->root->collision, shape);
    EXPECT_EQ(ship->avatar->root->radius, 250.0f);
    EXPECT_EQ(ship->sim->radius, 250.0f);
    // A model without a shape: the part radius from the model, 13 without one.
    dunRefreshModelCollision(ship, nullptr);
    EXPECT_EQ(ship->avatar->root->collision, nullptr);
    EXPECT_EQ(ship->avatar->root->radius, 13.0f);
}

TEST_F(ShapeTest, HullPointsAndScaledBoxes) {
    SceneItem *a = Body(0, 0, 0, 1.0f);
    CollisionModel *m = Shape(a->avatar->root, {});
    for (int i = 0; i < 20; ++i) dunAddHullPoint(a->avatar->root, float(i), 0, 0);
    EXPECT_EQ(m->pointCount, 16);
    m->pointCount = 2;
    dunAddHullPoint(a->avatar->root, 1, 0, 0);  // already there
    EXPECT_EQ(m->pointCount, 2);
    m->size = 100.0f;
    HitBox *b = AddBox(m, {-10, -20, -30}, {10, 20, 30});
    dunScaleCollisionVolumes(m, 50.0f);
    EXPECT_EQ(m->size, 50.0f);
    EXPECT_EQ(b->lower.z, -15.0f);
    EXPECT_EQ(b->upper.y, 10.0f);
    m->size = 0.0f;  // nothing to scale from: the boxes stay
    dunScaleCollisionVolumes(m, 80.0f);
    EXPECT_EQ(b->upper.y, 10.0f);
    EXPECT_EQ(m->size, 80.0f);
}

TEST_F(ShapeTest, SpawningAPartMakesItAnObjectOfItsOwn) {
    SceneItem *ship = Body(500, 0, 0, 100.0f);
    TDP *root = ship->avatar->root;
    TDP *wing = dunAddChildTDP(root, nullptr, 10, 0, 0);
    TDP *tail = dunAddChildTDP(root, nullptr, -10, 0, 0);  // the wing's sibling
    TDP *pod = dunAddChildTDP(wing, nullptr, 0, 5, 0);     // under a part with a sibling
    TDP *podLight = dunAddChildTDP(pod, nullptr, 0, 1, 0);
    dunUpdateNodeTransforms(ship);
    SceneItem *spawned = dunSpawnScene(ship, pod);
    ASSERT_NE(spawned, ship);
    EXPECT_EQ(spawned->avatar->root, pod);
    EXPECT_EQ(pod->sibling, nullptr);
    EXPECT_EQ(pod->owner, spawned);
    EXPECT_EQ(podLight->owner, spawned);  // deleting it releases the whole part
    EXPECT_TRUE(wing->child->flags & TDPFlag::Joint);
    EXPECT_FALSE(wing->child->flags & TDPFlag::Collidable);
    EXPECT_DOUBLE_EQ(spawned->sim->position.x, 510.0);
    EXPECT_DOUBLE_EQ(spawned->sim->position.y, 5.0);
    EXPECT_FLOAT_EQ(spawned->sim->matrix.m[12], 510.0f);
    EXPECT_TRUE(dunMsgIsReceiver(spawned->receiverId));
    // A placeholder is never spawned again; a part of no tree takes nothing.
    EXPECT_EQ(dunSpawnScene(ship, wing->child), ship);
    int free = 0;
    for (const TDP &n : gWorldPoolsState.dunTDPPool) free += !(n.flags & TDPFlag::InUse);
    TDP *stray = dunNewTDP();
    EXPECT_EQ(dunSpawnScene(ship, stray), ship);
    int freeAfter = 0;
    for (const TDP &n : gWorldPoolsState.dunTDPPool) freeAfter += !(n.flags & TDPFlag::InUse);
    EXPECT_EQ(freeAfter, free - 1);  // only the stray itself
    dunDeleteSceneItem(spawned);
    EXPECT_FALSE(podLight->flags & TDPFlag::InUse);
    EXPECT_THROW(dunSpawnScene(ship, nullptr), FatalError);
    (void)tail;
}

// The box reach along a direction in the object's frame: the model's box
// diagonal taken axis by axis; a body with no collision shape reaches 0.
TEST_F(ShapeTest, BoxExtentAlongADirection) {
    SceneItem *ship = Body(0, 0, 0, 10.0f);
    EXPECT_EQ(dunBoxExtentAlong(0, 0, 1, ship), 0.0f);
    CollisionModel *m = Shape(ship->avatar->root, {});
    m->boundsLower = {-1.0f, -2.0f, -3.0f};
    m->boundsUpper = {1.0f, 2.0f, 3.0f};
    EXPECT_FLOAT_EQ(dunBoxExtentAlong(0, 0, 5, ship), 6.0f);
    EXPECT_FLOAT_EQ(dunBoxExtentAlong(3, 0, 0, ship), 2.0f);
}

// A part's frame is its own turn times its parent's, each figure a sum in
// double rounded once: the frame the walk makes is MatPreMultiply's to the
// bit, negative zeros, figures that are not finite and the smallest ones
// among them.
TEST_F(ShapeTest, APartsFrameIsTheProductToTheBit) {
    const float specials[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-40f, -3e38f, INFINITY, -INFINITY, NAN, 0.7071068f};
    uint32_t seed = 88;
    const auto figure = [&](int k) {
        seed = seed * 1664525u + 1013904223u;
        // Every fourth figure a special one, the rest spread over many sizes.
        if (k % 4 == 0) return specials[(seed >> 8) % (sizeof specials / sizeof specials[0])];
        return (float(seed >> 8) / float(1u << 24) - 0.5f) * float(1 << ((seed >> 3) % 24));
    };
    for (int round = 0; round < 200; ++round) {
        Mat4 local, frame;
        for (int k = 0; k < 16; ++k) local.m[k] = figure(k + round), frame.m[k] = figure(k + 2 * round + 1);
        Mat4 want = local, got;
        MatPreMultiply(want, frame);
        dunPartFrame(local, frame, got);
        // Which of two not-a-numbers a sum keeps is the compiler's choice of
        // operand order, and differs between optimised and debug builds of
        // the product: any one stands for another.
        for (int k = 0; k < 16; ++k) {
            if (std::isnan(want.m[k]) && std::isnan(got.m[k])) continue;
            EXPECT_EQ(0, std::memcmp(&want.m[k], &got.m[k], sizeof want.m[k])) << "round " << round << " figure " << k;
        }
    }
}

// An object of one part is placed by its turn's figures alone: the part
// stands where the walk down a tree would put it, to the bit, whatever the
// matrix's translation and last column hold.
TEST_F(ShapeTest, AOnePartObjectStandsWhereTheTreeWalkPutsIt) {
    struct Case {
        Vec3 offset;
        float turn[3], at[3], last;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, -0.0f}, {100, -0.0f, 0}, 1},
        {{3, -4, 5}, {0.6f, -0.8f, 0}, {-0.0f, 0, 7}, 0},
        {{-0.0f, 2, 0}, {INFINITY, 1, 0}, {1e30f, 2, -3}, NAN},
        {{1e-40f, 1, -1}, {0.7071068f, 0.7071068f, -0.0f}, {5, 6, 7}, -2},
    };
    for (const Case &c : cases) {
        SceneItem *a = Body(0, 0, 0, 0.0f);
        Mat4 &m = a->sim->matrix;
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < 3; ++k) m.m[4 * row + k] = c.turn[(k + row) % 3] * (row == 1 ? -1.0f : 1.0f);
        m.m[3] = m.m[7] = m.m[11] = c.last;
        m.m[12] = c.at[0], m.m[13] = c.at[1], m.m[14] = c.at[2];
        TDP *root = a->avatar->root;
        root->offset = c.offset;
        dunUpdateNodeTransforms(a);
        const Vec3 placed = root->worldPosition;
        Mat4 frame = m;
        frame.m[12] = frame.m[13] = frame.m[14] = 0.0f;
        const Vec3 position = {m.m[12], m.m[13], m.m[14]};
        dunPropagateNodeTransform(root, &frame, &position);
        EXPECT_EQ(0, std::memcmp(&placed, &root->worldPosition, sizeof placed)) << c.offset.x << " " << c.at[0];
    }
}
