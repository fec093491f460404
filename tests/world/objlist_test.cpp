/*
 * Exercises the world's object bookkeeping through the WorldTest fixture. It covers the circular
 * scene list with its sentinel head and insertion cursor, and the parked list. It also covers part
 * trees, what deletion does to other state, flight-parameter figures, skill scaling and world
 * recentring. Objects come from MakeObject and list order is read straight off the ring with Walk,
 * so each expectation pins down the exact order a list operation must leave. Control routines are
 * captureless lambdas, so their counters are function-local statics reset at the start of each
 * test.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "RES/res_state.h"
#include "RES/util.h"
#include "core/core_state.h"
#include "world/damage/removal.h"
#include "world/flight/flight.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/shared_state.h"
#include "world/world_state.h"
#include "world_fixture.h"

using ruvotest::FatalError;

class ObjListTest : public WorldTest {
protected:
    // Collects the scene list in ring order, starting after the sentinel head and stopping when
    // the links come back to it; the head itself is never included.
    static std::vector<SceneItem *> Walk() {
        std::vector<SceneItem *> out;
        SceneItem *head = dunSceneListHead();
        for (SceneItem *it = head->next; it != head; it = it->next) out.push_back(it);
        return out;
    }
};

TEST_F(ObjListTest, OrdinaryObjectsGoBeforeTheCursorAppendedOnesAtTheEnd) {
    SceneItem *head = dunSceneListHead();
    // With no appended objects the cursor (dunCurrentItem) rests on the sentinel head.
    EXPECT_EQ(gWorldObjectsState.dunCurrentItem, head);
    SceneItem *a = MakeObject();
    SceneItem *bolt = MakeObject(SceneFlag::Appended);
    // The first appended object becomes the cursor.
    EXPECT_EQ(gWorldObjectsState.dunCurrentItem, bolt);
    SceneItem *b = MakeObject();
    SceneItem *bolt2 = MakeObject(SceneFlag::Appended);
    // b is ordinary, so it goes in before the cursor: [a, bolt] becomes [a, b, bolt]; bolt2 is
    // appended at the tail, and the cursor stays on the first appended object.
    EXPECT_EQ(Walk(), (std::vector<SceneItem *>{a, b, bolt, bolt2}));
    EXPECT_EQ(gWorldObjectsState.dunCurrentItem, bolt);

    // Linking again changes nothing, not even the flags.
    dunLinkSceneItem(a, SceneFlag::Tracked);
    // The Tracked flag passed here would only be applied on a fresh link, so its absence shows the
    // call had no effect.
    EXPECT_EQ(a->flags & SceneFlag::Tracked, 0u);
    EXPECT_EQ(Walk().size(), 4u);

    // An ordinary object moves to just after the head, ahead of a.
    dunMoveToFront(b);
    EXPECT_EQ(Walk(), (std::vector<SceneItem *>{b, a, bolt, bolt2}));
    dunMoveToFront(bolt2);  // appended objects stay where they are
    EXPECT_EQ(Walk().back(), bolt2);
    // a is placed straight after the cursor bolt, ahead of bolt2, and from then on counts as an
    // appended object.
    dunMoveNextToCurrent(a);
    EXPECT_EQ(Walk(), (std::vector<SceneItem *>{b, bolt, a, bolt2}));
    EXPECT_TRUE(a->flags & SceneFlag::Appended);
}

TEST_F(ObjListTest, MoveNextToCurrentWithoutAppendedObjectsMakesTheCursor) {
    SceneItem *a = MakeObject();
    SceneItem *b = MakeObject();
    // With the cursor on the head and nothing appended, a goes to the tail and becomes the cursor
    // itself.
    dunMoveNextToCurrent(a);
    EXPECT_EQ(gWorldObjectsState.dunCurrentItem, a);
    EXPECT_EQ(Walk(), (std::vector<SceneItem *>{b, a}));
}

TEST_F(ObjListTest, DeletingTheCursorMovesItOn) {
    MakeObject();
    SceneItem *bolt = MakeObject(SceneFlag::Appended);
    SceneItem *bolt2 = MakeObject(SceneFlag::Appended);
    // Deletion returns the removed item when it was in the scene list.
    EXPECT_EQ(dunDeleteSceneItem(bolt), bolt);
    EXPECT_EQ(gWorldObjectsState.dunCurrentItem, bolt2);
    dunDeleteSceneItem(bolt2);
    // Deleting the last appended object returns the cursor to the sentinel head.
    EXPECT_EQ(gWorldObjectsState.dunCurrentItem, dunSceneListHead());
    // The item is stamped with the frame it was released in, and its item, sim and avatar records
    // all have their lowest flag bit cleared.
    EXPECT_EQ(bolt->releaseFrame, gCoreState.frame.dunFrameCounter);
    EXPECT_EQ(bolt->flags & 1, 0u);
    EXPECT_EQ(bolt->sim->flags & 1, 0u);
    EXPECT_EQ(bolt->avatar->flags16 & 1, 0);
}

TEST_F(ObjListTest, AWalkMayDeleteTheObjectItStandsOn) {
    SceneItem *items[6];
    for (SceneItem *&it : items) it = MakeObject();
    // Items 1 and 4 delete themselves from inside their own control routine, while
    // dunRunControlRoutines is standing on them.
    dunSetControlRoutine(items[1], [](SceneItem *self) { dunDeleteSceneItem(self); });
    dunSetControlRoutine(items[4], [](SceneItem *self) { dunDeleteSceneItem(self); });
    static int visits;
    visits = 0;
    for (SceneItem *it : items)
        if (!it->control) dunSetControlRoutine(it, [](SceneItem *) { ++visits; });
    // Six objects, two self-deleting: the other four each count one visit, so the walk must carry
    // on after each deletion.
    dunRunControlRoutines();
    EXPECT_EQ(visits, 4);
    EXPECT_EQ(Walk(), (std::vector<SceneItem *>{items[0], items[2], items[3], items[5]}));
    // Nothing is handed out again in the same frame.
    for (int i = 0; i < 10; ++i) {
        // Items released in the current frame stay out of the allocator until a later frame, so
        // ten fresh allocations never return them.
        SceneItem *fresh = dunAllocSceneItem();
        EXPECT_NE(fresh, items[1]);
        EXPECT_NE(fresh, items[4]);
    }
}

TEST_F(ObjListTest, DeletingANonCurrentItemIsFatal) {
    SceneItem *a = MakeObject();
    dunDeleteSceneItem(a);
    // A second delete of an item that has already left the list is fatal, not a silent no-op.
    EXPECT_THROW(dunDeleteSceneItem(a), FatalError);
}

TEST_F(ObjListTest, ParkAndTranslateMoveBetweenTheLists) {
    SceneItem *a = MakeObject();
    SceneItem *b = MakeObject();
    a->sim->position = {10.0, 20.0, 30.0};
    TDP *child = dunAddChildTDP(a->avatar->root, nullptr, 1, 2, 3);
    child->flags |= TDPFlag::HasActor;
    // Parking takes a out of the scene list onto the parked list and shifts it by the given
    // offset: position x 10 minus 10 gives 0.
    dunParkSceneItem(a, 10.0, 0.0, 0.0);
    EXPECT_EQ(Walk(), (std::vector<SceneItem *>{b}));
    SceneItem *parked = dunParkedListHead();
    EXPECT_EQ(parked->next, a);
    EXPECT_EQ(a->sim->position.x, 0.0);
    // Translating returns a to the scene tail and moves it by +5 in x, so the matrix reads 5 in x
    // and keeps 20 in y. The child's HasActor flag survives the round trip.
    dunTranslateSceneItem(a, 5.0, 0.0, 0.0);
    EXPECT_EQ(parked->next, parked);
    EXPECT_EQ(Walk(), (std::vector<SceneItem *>{b, a}));
    EXPECT_EQ(a->sim->matrix.m[12], 5.0f);
    EXPECT_EQ(a->sim->matrix.m[13], 20.0f);
    EXPECT_TRUE(child->flags & TDPFlag::HasActor);
    // Only listed objects are deleted: a parked one stays parked, with its
    // records and receiver.
    dunSetMessageHandler(b, nullptr);
    dunParkSceneItem(b, 0, 0, 0);
    // For an item on the parked list, delete returns nullptr and releases nothing.
    EXPECT_EQ(dunDeleteSceneItem(b), nullptr);
    EXPECT_EQ(parked->next, b);
    EXPECT_TRUE(b->flags & SceneFlag::InUse);
    EXPECT_TRUE(b->sim->flags & SimFlag::InUse);
    EXPECT_TRUE(dunMsgIsReceiver(b->receiverId));
    dunTranslateSceneItem(b, 0, 0, 0);
    // Once b is back in the scene list, the same delete succeeds and returns it.
    EXPECT_EQ(dunDeleteSceneItem(b), b);
}

TEST_F(ObjListTest, ABrokenRingIsFatal) {
    SceneItem *a = MakeObject();
    MakeObject();
    SceneItem *saved = a->next;
    // Breaking one forward link makes the integrity check throw with the exact message checked
    // below.
    a->next = nullptr;
    try {
        dunCheckSceneList();
        FAIL();
    } catch (const FatalError &e) {
        EXPECT_STREQ(e.what(), "SceneList has lost its integrity");
    }
    a->next = saved;
    // Restoring the link makes the check pass again, so the fault above came only from the null
    // link.
    EXPECT_TRUE(dunCheckSceneList());
}

TEST_F(ObjListTest, NewNodesAndTreeShape) {
    SceneItem *a = MakeObject();
    TDP *root = a->avatar->root;
    // A fresh root node starts in use and collidable, owned by its object, with its first colour
    // component at 255.
    EXPECT_EQ(root->flags, TDPFlag::InUse | TDPFlag::Collidable);
    EXPECT_EQ(root->colour[0], 255);
    EXPECT_EQ(root->owner, a);
    TDP *c1 = dunAddChildTDP(root, nullptr, 1, 2, 3);
    // A node added with dunAppendTDP lands after c1 in the sibling chain, leaving c1 as the first
    // child.
    TDP *c2 = dunAppendTDP(root, nullptr, 0, 0, 0);
    TDP *g = dunAddChildTDP(c1, nullptr, 0, 0, 0);
    EXPECT_EQ(root->child, c1);
    EXPECT_EQ(c1->sibling, c2);
    EXPECT_EQ(g->owner, a);
    // The offset arguments 1, 2, 3 go both into the translation column of the local matrix and
    // into the offset vector.
    EXPECT_EQ(c1->local.m[12], 1.0f);
    EXPECT_EQ(c1->offset.z, 3.0f);
    EXPECT_EQ(CountNodeInTree(root, g), 1);
    TDP **slot = nullptr;
    // FindNodeById returns the parent of the node and sets slot to the link that holds it, here
    // c1's child pointer.
    EXPECT_EQ(FindNodeById(a, g, &slot), c1);
    EXPECT_EQ(slot, &c1->child);
    // The root has no parent, so both the result and the slot come back null.
    EXPECT_EQ(FindNodeById(a, root, &slot), nullptr);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(ObjListTest, DetachingANodeHandsItsLinkToTheRightReplacement) {
    SceneItem *a = MakeObject();
    TDP *root = a->avatar->root;
    // root -> n1 (children g1) -> sibling n2 (leaf)
    TDP *n1 = dunAddChildTDP(root, nullptr, 0, 0, 0);
    TDP *n2 = dunAddChildTDP(root, nullptr, 0, 0, 0);
    TDP *g1 = dunAddChildTDP(n1, nullptr, 0, 0, 0);
    // n1 has a child and a sibling, so a new non-collidable joint node takes its place in root's
    // child link and inherits both g1 and n2.
    dunDetachNode(n1);  // children and a sibling: a joint takes over both
    TDP *joint = root->child;
    EXPECT_TRUE(joint->flags & TDPFlag::Joint);
    EXPECT_FALSE(joint->flags & TDPFlag::Collidable);
    EXPECT_EQ(joint->child, g1);
    EXPECT_EQ(joint->sibling, n2);
    EXPECT_EQ(n1->flags & 1, 0u);
    dunDetachNode(n2);  // a leaf without a sibling leaves an empty link
    EXPECT_EQ(joint->sibling, nullptr);
    // The joint now has a child but no sibling, so its first child g1 moves straight into root's
    // child link.
    dunDetachNode(joint);  // only children: its first child takes the link
    EXPECT_EQ(root->child, g1);
}

TEST_F(ObjListTest, DestructionTotalWeighsKillsByTypeAndSize) {
    struct Case {
        uint16_t type;
        float radius;
        int expected;
    };
    // Each row gives type code, radius and the score one kill adds: type 0 adds 7 at radius 0 and
    // 5000 but 30 at 10000. Type 13 at 10000 adds 12, and types 3, 19, 20 and 65535 add nothing at
    // any radius.
    const Case cases[] = {{0, 0, 7},     {0, 5000, 7},  {0, 10000, 30}, {13, 10000, 12},
                          {3, 20000, 0}, {19, 1000, 0}, {20, 1000, 0},  {65535, 50000, 0}};
    for (const Case &c : cases) {
        SceneItem *ship = MakeObject();
        ship->sim->shipInfo = dunAllocShipInfo();
        ship->sim->shipInfo->typeCode = c.type;
        ship->sim->radius = c.radius;
        gWorldSharedState.dunDestructionTotal = 0;
        dunDeleteSceneItem(ship);
        EXPECT_EQ(gWorldSharedState.dunDestructionTotal, c.expected) << c.type << " " << c.radius;
        // Deleting a ship also releases its ShipInfo record.
        EXPECT_EQ(ship->sim->shipInfo->flags & 1, 0u);
    }
    // Two giants saturate the total instead of wrapping it negative.
    gWorldSharedState.dunDestructionTotal = 0;
    for (int i = 0; i < 2; ++i) {
        SceneItem *giant = MakeObject();
        giant->sim->shipInfo = dunAllocShipInfo();
        // A radius of 1e9 gives a huge per-kill score; two of them must clamp at INT32_MAX.
        giant->sim->radius = 1e9f;
        dunDeleteSceneItem(giant);
    }
    EXPECT_EQ(gWorldSharedState.dunDestructionTotal, INT32_MAX);
}

TEST_F(ObjListTest, DeletionClearsAttackersAndTheReceiver) {
    SceneItem *victim = MakeObject();
    SceneItem *attacker = MakeObject();
    victim->avatar->attacker = attacker;
    victim->avatar->attackCount = 3;
    // dunSetMessageHandler returns the receiver id it registered for the attacker.
    uint32_t id = dunSetMessageHandler(attacker, nullptr);
    dunDeleteSceneItem(attacker);
    EXPECT_EQ(victim->avatar->attacker, nullptr);
    EXPECT_EQ(victim->avatar->attackCount, 0);
    // The freed id is the next one handed out, which shows deletion returned it to the pool.
    EXPECT_EQ(dunMsgNewReceiver(), id);  // the id is free again
}

TEST_F(ObjListTest, ThePlayersWreckTakesTheDestroyedShipsMotion) {
    SceneItem *ship = MakeObject();
    SceneItem *turret = MakeObject();
    gWorldObjectsState.dunPlayerShip = ship;
    // The controlled object differs from the player ship, yet the wreck must take over control as
    // well.
    gWorldObjectsState.dunControlledObject = turret;  // the player is flying a turret
    ship->sim->position = {1e6, 2.0, 3.0};
    ship->sim->velocity = {100.0f, 0.0f, 0.0f};
    turret->sim->position = {-5.0, -5.0, -5.0};
    gWorldSharedState.dunMissionEndCountdown = 0;
    gWorldSharedState.dunMissionSuccess = 1;

    // Deleting the player ship spawns a wreck that replaces it as both player ship and controlled
    // object. It sits at the ship's position as an ordinary, non-appended scene object.
    dunDeleteSceneItem(ship);
    SceneItem *wreck = gWorldObjectsState.dunPlayerShip;
    ASSERT_NE(wreck, ship);
    EXPECT_EQ(gWorldObjectsState.dunControlledObject, wreck);
    EXPECT_TRUE(dunIsInSceneList(wreck));
    EXPECT_FALSE(wreck->flags & SceneFlag::Appended);
    EXPECT_EQ(wreck->sim->position.x, 1e6);
    // Slower than 2000: the wreck drifts along its forward axis.
    EXPECT_EQ(wreck->sim->velocity.z, 2000.0f);
    EXPECT_EQ(wreck->sim->speed, 50.0f);
    EXPECT_EQ(wreck->simulator, dunSimSpawnedNode);
    EXPECT_EQ(wreck->avatar->modelUpdate, dunCopySimToModel);
    EXPECT_TRUE(wreck->avatar->root->flags & TDPFlag::HasActor);
    EXPECT_FALSE(wreck->avatar->root->flags & TDPFlag::Collidable);
    // No "CorpseMd" model here: the radius falls back to the default.
    EXPECT_EQ(wreck->sim->radius, 13.0f);
    ASSERT_NE(wreck->sim->shipInfo, nullptr);
    EXPECT_EQ(wreck->sim->flight, &wreck->sim->shipInfo->current);
    EXPECT_EQ(wreck->sim->shipInfo->typeCode, 4);
    EXPECT_STREQ(wreck->sim->shipInfo->name, "CNV-301");
    EXPECT_STREQ(wreck->sim->shipInfo->className, "Body");
    // The wreck's yaw spin is random, so only its range of -25 up to but excluding 25 is checked.
    EXPECT_GE(wreck->yawSpin, -25.0f);
    EXPECT_LT(wreck->yawSpin, 25.0f);
    EXPECT_TRUE(dunMsgIsReceiver(wreck->receiverId));
    // Losing the player ship marks the player destroyed, starts a 1000-tick mission-end countdown
    // and clears mission success.
    EXPECT_EQ(gWorldObjectsState.dunPlayerDestroyed, 1);
    EXPECT_EQ(gWorldSharedState.dunMissionEndCountdown, 1000);
    EXPECT_EQ(gWorldSharedState.dunMissionSuccess, 0);
}

TEST_F(ObjListTest, FlightParamsDeriveTheirFigures) {
    FlightParams b;
    dunInitFlightParams(&b, 2.0f, 3.0f, 150, 4000000001u, 60.0f, 30.0f, 10.0f, 7.0f);
    // The LDS growth and maximum are whole numbers, kept to the last unit.
    EXPECT_EQ(b.p3, 150u);
    EXPECT_EQ(b.p4, 4000000001u);
    EXPECT_EQ(b.p300, 300.0f);
    EXPECT_EQ(b.p8x100, 700.0f);
    // Worked numbers: d1 = 480/30 + 240/60 = 16 + 4 = 20; d2 = 20 × 7 + 3.5 × 1.2 + 150 = 294.2;
    // d3 = 2 × 180 / 30 = 12.
    EXPECT_FLOAT_EQ(b.d1, 480.0f / 30 + 240.0f / 60);
    EXPECT_FLOAT_EQ(b.d2, b.d1 * 7 + (7.0f / 2) * 1.2f + 150);
    EXPECT_FLOAT_EQ(b.d3, 2.0f * 180 / 30);
    EXPECT_EQ(b.d4, 150.0f);
    EXPECT_EQ(b.tail[2], 100.0f);
    EXPECT_EQ(b.workRates[1], 30.0f);
    // The wreck's zero rates give infinities by design, and they pass the check.
    dunInitFlightParams(&b, 10.0f, 10.0f, 0, 0, 0, 0, 0, 200000.0f);
    EXPECT_TRUE(std::isinf(b.d1));
    EXPECT_TRUE(dunCheckFloat(b.d1));
    // This bit pattern must be rejected by dunCheckFloat with a fatal error, unlike the infinity
    // above.
    float nan;
    uint32_t bits = 0x7FC00000u;
    std::memcpy(&nan, &bits, 4);
    EXPECT_THROW(dunCheckFloat(nan), FatalError);
}

TEST_F(ObjListTest, SkillScalesEveryShipButThePlayers) {
    struct Case {
        int16_t skill;
        float factor;
    };
    // Sample points of the skill curve: skill 0 gives 0.75, 50 gives 1.0, 80 gives 1.2 and 200
    // gives 2.0. The factor scales thrust, turn rates and work rates alike.
    const Case cases[] = {{0, 0.75f}, {50, 1.0f}, {80, 1.2f}, {200, 2.0f}};
    for (const Case &c : cases) {
        SceneItem *ship = MakeObject();
        ShipInfo *s = ship->sim->shipInfo = dunAllocShipInfo();
        dunInitFlightParams(&s->nominal, 100, 1, 0, 0, 10, 20, 30, 1);
        s->current = s->nominal;
        s->skill = c.skill;
        dunScaleShipPerformance(ship);
        EXPECT_FLOAT_EQ(s->current.p1, 100 * c.factor);
        EXPECT_FLOAT_EQ(s->current.turnRates[2], 30 * c.factor);
        EXPECT_FLOAT_EQ(s->current.workRates[0], 10 * c.factor);
        gWorldObjectsState.dunPlayerShip = ship;
        s->current = s->nominal;
        // The same call on the player's ship leaves the nominal figures unchanged.
        dunScaleShipPerformance(ship);
        EXPECT_EQ(s->current.p1, 100.0f);
        gWorldObjectsState.dunPlayerShip = nullptr;
    }
}

TEST_F(ObjListTest, AWalkGoesOnWhenACallTakesOutTheNextObject) {
    static SceneItem *victim;
    static int visits;
    visits = 0;
    SceneItem *a = MakeObject();
    victim = MakeObject();
    SceneItem *c = MakeObject();
    // a's routine deletes victim, the object the walk would visit next. The walk must skip it and
    // still reach c, so visits ends at 10, not 11.
    a->control = [](SceneItem *) { dunDeleteSceneItem(victim); };
    victim->control = [](SceneItem *) { ++visits; };
    c->control = [](SceneItem *) { visits += 10; };
    dunRunControlRoutines();
    EXPECT_EQ(visits, 10);
    EXPECT_EQ(Walk(), (std::vector<SceneItem *>{a, c}));
}

TEST_F(ObjListTest, ARingThatNeverReturnsIsFatalNotAHang) {
    SceneItem *a = MakeObject();
    SceneItem *b = MakeObject();
    // Pointing b back at a makes a loop that never reaches the head. The check must throw rather
    // than walk forever.
    b->next = a;  // a cycle that skips the head
    EXPECT_THROW(dunCheckSceneList(), FatalError);
    // The ring is restored so the fixture can tear the list down normally.
    b->next = dunSceneListHead();
}

TEST_F(ObjListTest, ObjectsAreFoundByTheirAvatarFlags) {
    SceneItem *rock = MakeObject();
    SceneItem *ship = MakeObject();
    SceneItem *ship2 = MakeObject();
    rock->avatar->flags = AvatarFlag::FreeBody;
    ship->avatar->flags = AvatarFlag::Ship | 0x40;
    ship2->avatar->flags = AvatarFlag::Ship | 0x80;
    // A match needs every bit of the mask: rock carries only FreeBody, and ship lacks 0x80 for the
    // second mask below.
    EXPECT_EQ(dunFirstObjectWithFlags(AvatarFlag::Ship), ship);
    EXPECT_EQ(dunNextObjectWithFlags(ship, AvatarFlag::Ship), ship2);
    EXPECT_EQ(dunNextObjectWithFlags(ship2, AvatarFlag::Ship), nullptr);
    EXPECT_EQ(dunFirstObjectWithFlags(AvatarFlag::Ship | 0x80), ship2);
    // Searching on from a null start returns null.
    EXPECT_EQ(dunNextObjectWithFlags(nullptr, 0), nullptr);
}

TEST_F(ObjListTest, LinkedSymbolLosesItsObjectAndNodesLoseTheirChannels) {
    SceneItem *a = MakeObject();
    void *symbol[2] = {const_cast<char *>("Name"), a};
    // The object's link record holds the name and a back-pointer; deletion must null the pointer.
    a->linkRecord = symbol;
    dunAddNodeChannel(a->avatar->root, 11, 0);
    dunDeleteSceneItem(a);
    EXPECT_EQ(symbol[1], nullptr);
    EXPECT_EQ(a->avatar->root->channels, nullptr);
    EXPECT_EQ(a->avatar->root->flags & 1, 0u);
}

TEST_F(ObjListTest, RecentringShiftsEveryListedObject) {
    SceneItem *ship = MakeObject();
    SceneItem *rock = MakeObject();
    gWorldObjectsState.dunPlayerShip = ship;
    ship->sim->position = {250000000.0, 0.0, 0.0};
    rock->sim->position = {250000100.0, 5.0, 0.0};
    rock->sim->matrix.m[12] = 250000100.0f;
    // Recentring shifts every listed object by the same amount, here 200000000 in x: 250000000
    // becomes 50000000 and 250000100 becomes 50000100.
    WorldRecentre();
    EXPECT_EQ(ship->sim->position.x, 50000000.0);
    EXPECT_EQ(rock->sim->position.x, 50000100.0);
    EXPECT_EQ(rock->sim->position.y, 5.0);
    // Near 2.5e8 a float can only hold multiples of 16, so 250000100 is stored as 250000096. Hence
    // the tolerance on the float matrix.
    EXPECT_NEAR(rock->sim->matrix.m[12], 50000100.0f, 16.0f);
}

// A mission that flew far moved the world's origin; the next world starts
// at the origin again, or its star-system bodies would be placed displaced.
TEST_F(ObjListTest, ANewWorldStartsAtTheOrigin) {
    SceneItem *ship = MakeObject();
    gWorldObjectsState.dunPlayerShip = ship;
    ship->sim->position = {0.0, 0.0, 250000000.0};
    WorldRecentre();
    // The shift is added to the world origin offset, so a later world would inherit it unless it
    // is reset.
    ASSERT_EQ(gRes.WorldOriginOffset.z, 200000000.0);
    gWorldObjectsState.dunPlayerShip = nullptr;
    dunResetWorld();
    EXPECT_EQ(gRes.WorldOriginOffset.x, 0.0);
    EXPECT_EQ(gRes.WorldOriginOffset.y, 0.0);
    EXPECT_EQ(gRes.WorldOriginOffset.z, 0.0);
}

TEST_F(ObjListTest, DeletionReleasesTheWholePartTree) {
    SceneItem *a = MakeObject();
    TDP *root = a->avatar->root;
    TDP *child = dunAddChildTDP(root, nullptr, 0, 0, 0);
    TDP *effect = dunAddChildTDP(child, nullptr, 0, 0, 0);
    ParticleSystem *ps = dunAllocSmallParticleSystem();
    // The particle system owns an extra 16-byte block that deletion must release and null.
    ps->extras = dunAlloc(16);
    effect->flags |= TDPFlag::Particle | TDPFlag::HasActor;
    effect->particleOrMaterial = ps;
    dunDeleteSceneItem(a);
    // Deletion walks the whole tree down to the grandchild, clearing each node's in-use bit and
    // freeing the particle system it carries.
    for (TDP *n : {root, child, effect}) EXPECT_EQ(n->flags & TDPFlag::InUse, 0u);
    EXPECT_EQ(ps->flags & 1, 0u);
    EXPECT_EQ(ps->extras, nullptr);
    EXPECT_FALSE(effect->flags & TDPFlag::HasActor);
}
