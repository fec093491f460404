/*
 * Checks that a handle finds its scene item, tree node, routine or payload object only while that
 * thing still holds its pool record, and that a record given out again after a delete or a world
 * reset does not answer a handle taken before. The tests make objects through the fixture, take
 * handles, remove the objects and then look the handles up again.
 */
#include "world/objects/handle.h"
#include "core/core_state.h"
#include "world/damage/removal.h"
#include "world/world_state.h"
#include "world_fixture.h"

class HandleTest : public WorldTest {};

TEST_F(HandleTest, AStaleHandleResolvesToNull) {
    SceneItem *a = MakeObject();
    DunHandle h = dunHandleOf(a);
    ASSERT_NE(h, kNoHandle);
    EXPECT_EQ(dunItemFromHandle(h), a);
    EXPECT_EQ(dunNodeFromHandle(h), nullptr);  // another pool's kind
    dunDeleteSceneItem(a);
    EXPECT_EQ(dunItemFromHandle(h), nullptr);  // released
    // The record handed out again is a different object.
    ++gCoreState.frame.dunFrameCounter;
    SceneItem *again = nullptr;
    // Allocation runs until the pool gives back the record just deleted, taking at most one pass
    // over the pool. The old handle must still fail against that record, while a handle taken from
    // it now succeeds.
    for (int i = 0; i < kMaxSceneItems && again != a; ++i) again = dunAllocSceneItem();
    ASSERT_EQ(again, a);
    EXPECT_EQ(dunItemFromHandle(h), nullptr);
    EXPECT_EQ(dunItemFromHandle(dunHandleOf(again)), again);
    EXPECT_EQ(dunItemFromHandle(kNoHandle), nullptr);
}

TEST_F(HandleTest, HandlesDoNotSurviveTheWorldReset) {
    SceneItem *a = MakeObject();
    TDP *root = a->avatar->root;
    DunHandle h = dunHandleOf(root);
    EXPECT_EQ(dunNodeFromHandle(h), root);
    dunResetWorld();
    EXPECT_EQ(dunNodeFromHandle(h), nullptr);
    TDP *node = nullptr;
    // Same reuse check for tree nodes: the handle was taken before the reset and must still fail
    // once the root's record is handed out again.
    for (int i = 0; i < kMaxTDPs && node != root; ++i) node = dunAllocTDP();
    ASSERT_EQ(node, root);
    EXPECT_EQ(dunNodeFromHandle(h), nullptr);
}

TEST_F(HandleTest, RoutinesHaveIdsOfTheirOwn) {
    // Taking a routine's handle twice gives the same id. An id 100 past it names no routine, and a
    // routine id names no scene item.
    DunHandle h = dunRoutineHandle(reinterpret_cast<AnyRoutine>(&dunStampSim));
    EXPECT_EQ(dunRoutineHandle(reinterpret_cast<AnyRoutine>(&dunStampSim)), h);
    EXPECT_EQ(dunRoutineFromHandle(h), reinterpret_cast<AnyRoutine>(&dunStampSim));
    EXPECT_EQ(dunRoutineFromHandle(h + 100), nullptr);
    EXPECT_EQ(dunItemFromHandle(h), nullptr);
}

TEST_F(HandleTest, PayloadObjectsResolveOnlyWhileTheyLive) {
    SceneItem *ship = MakeObject();
    SceneItem *goal = MakeObject();
    dunSetMessageHandler(ship, nullptr);
    uint32_t payload[12] = {};
    payload[11] = dunHandleOf(goal);  // the attacker word at byte 44
    // The same message is posted twice so that one copy can be read while the goal lives and the
    // other after it is deleted.
    dunMsgPost(0, ship->receiverId, 4, 8, sizeof payload, payload);
    dunMsgPost(0, ship->receiverId, 4, 8, sizeof payload, payload);
    gCoreState.frame.dunGameClock += 4;
    MsgRecord m;
    ASSERT_TRUE(dunMsgReceive(ship->receiverId, &m));
    EXPECT_EQ(dunMsgPayloadItem(&m, 44), goal);
    EXPECT_EQ(dunMsgPayloadItem(&m, 46), nullptr);  // past the payload
    dunDeleteSceneItem(goal);
    ASSERT_TRUE(dunMsgReceive(ship->receiverId, &m));
    EXPECT_EQ(dunMsgPayloadItem(&m, 44), nullptr);
}
