/*
 * Tests the simulation step: the order of its phases, the cases that skip or limit them, and what
 * each runner does to object records, channels, timers and messages. Recorder objects send every
 * handler, control, simulator and model call into the shared trace, each tagged with its letter.
 * SetUp points the step's mark observer at RecMark, so the phase marks land in the same trace
 * between the calls. Some tests call the phase runners one by one instead of dunSimulationStep;
 * those runs leave no marks. The last test runs 2000 frames of objects being created and deleted,
 * checking the scene list after every frame.
 */
#include <cmath>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "world/cockpit_state.h"
#include "world/damage/removal.h"
#include "world/flight/flight_state.h"
#include "world/flight/step.h"
#include "world/objects/objects_state.h"
#include "world/shared_state.h"
#include "world/world_state.h"
#include "world_fakes.h"
#include "world_fixture.h"

namespace {

// Every recorder function and the mark observer append to this list. SetUp clears it, and the
// frozen-world cases clear it again for each case.
std::vector<std::string> trace;

// The letter comes from controlScratch, so 0 gives "A", 1 gives "B" and 2 gives "C".
std::string Name(const SceneItem *item) { return std::string(1, char('A' + item->controlScratch)); }

void RecHandler(SceneItem *it) { trace.push_back("msg " + Name(it)); }
void RecControl(SceneItem *it) { trace.push_back("ctl " + Name(it)); }
void RecSim(SceneItem *it) { trace.push_back("sim " + Name(it)); }
void RecModel(SceneItem *it) { trace.push_back("mdl " + Name(it)); }
void RecMark(const char *mark) { trace.push_back(mark); }

using Trace = std::vector<std::string>;

}  // namespace

class StepTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        trace.clear();
        gWorldFlightState.dunStepMarkObserver = RecMark;
    }

    // A recording object; its scratch word is its letter.
    static SceneItem *Recorder(int letter, uint32_t flags = 0) {
        SceneItem *it = MakeObject(flags);
        it->controlScratch = uint32_t(letter);
        it->messageHandler = RecHandler;
        it->control = RecControl;
        it->simulator = RecSim;
        it->avatar->modelUpdate = RecModel;
        return it;
    }
};

TEST_F(StepTest, PhasesRunInOrderWithTheirMarks) {
    // Objects run in creation order, so A, B and C appear in that order within each phase.
    Recorder(0);
    Recorder(1, SceneFlag::LateControl);  // its control routine runs after every simulator
    Recorder(2);
    dunSimulationStep();
    const Trace expected = {"COLLISIONS", "msg A", "msg B", "msg C", "ctl A", "ctl C", "CONTROL", "sim A", "sim B",
                            "sim C", "SIMULATION",
                            // model updates (not the late object), then late control and
                            // the second model update of every object
                            "mdl A", "mdl C", "mdl A", "ctl B", "mdl B", "mdl C", "MESSAGES"};
    EXPECT_EQ(trace, expected);
}

TEST_F(StepTest, NoCollisionSkipsHandlersAndControl) {
    Recorder(0);
    // With dunNoCollision set, the trace starts at the simulators: no COLLISIONS mark, no handler,
    // no control and no CONTROL mark.
    gWorldFlightState.dunNoCollision = 1;
    dunSimulationStep();
    EXPECT_EQ(trace, (Trace{"sim A", "SIMULATION", "mdl A", "mdl A", "MESSAGES"}));
}

TEST_F(StepTest, FrozenWorldMovesOnlyTheControlledObjectWhenAsked) {
    struct Case {
        bool keepMoving;
        bool optionsShown;
        bool controlledRuns;
    };
    // Only the first case lets the controlled object run. Without keepMoving nothing runs, and
    // with the Options station shown nothing runs even when keepMoving is set.
    const Case cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    WorldFakes screens;
    for (const Case &c : cases) {
        // Each case resets the world so that objects from the previous case add nothing to the
        // trace.
        dunResetWorld();
        trace.clear();
        Recorder(0);
        gWorldObjectsState.dunControlledObject = Recorder(1);
        gCoreState.frame.dunFrozen = 1;
        gCoreState.frame.dunKeepControlledMoving = c.keepMoving;
        gWorldSharedState.StationId = c.optionsShown ? Station::Options : Station::Com;
        // The runners are called directly rather than through dunSimulationStep, so no marks are
        // expected.
        dunRunMessageHandlers();
        dunRunControlRoutines();
        dunRunSimulators();
        dunRunModelUpdates();
        const Trace expected = c.controlledRuns ? Trace{"ctl B", "sim B", "mdl B"} : Trace{};
        EXPECT_EQ(trace, expected) << c.keepMoving << " " << c.optionsShown;
    }
}

TEST_F(StepTest, HoldsStopEveryObjectRoutine) {
    Recorder(0);
    gWorldFlightState.dunHoldB = 1;
    dunRunControlRoutines();
    dunRunSimulators();
    dunRunModelUpdates();
    EXPECT_TRUE(trace.empty());
}

TEST_F(StepTest, DockedSlowerObjectBorrowsThePartnersFlightForItsCallsOnly) {
    // The variable is static so the captureless lambda below, which must convert to a plain
    // function pointer, can write to it.
    static FlightParams *seen;
    SceneItem *host = MakeObject();
    SceneItem *boat = MakeObject();
    FlightParams own{}, hosts{};
    host->sim->flight = &hosts;
    host->sim->speed = 500.0f;
    boat->sim->flight = &own;
    boat->sim->speed = 100.0f;
    boat->sim->shipInfo = dunAllocShipInfo();
    DockingPort port{};
    port.flags = PortFlag::Docked;
    port.partner = host;
    boat->sim->shipInfo->ports = &port;
    // At speed 100 the docked boat is slower than its partner at 500, so its control routine sees
    // the partner's flight. Afterwards its own pointer must be back in place.
    boat->control = [](SceneItem *it) { seen = it->sim->flight; };
    dunRunControlRoutines();
    EXPECT_EQ(seen, &hosts);
    EXPECT_EQ(boat->sim->flight, &own);
    // At speed 900 the boat is faster than the partner, and its own flight is used.
    boat->sim->speed = 900.0f;
    dunRunControlRoutines();
    EXPECT_EQ(seen, &own);
}

TEST_F(StepTest, SimTimerCountsDownWhilePositive) {
    SceneItem *a = MakeObject();
    a->sim->timer = 25;
    gCoreState.frame.dunFrameStep = 10;
    for (int i = 0; i < 3; ++i) dunRunControlRoutines();
    // Worked: with a step of 10, the timer goes 25, 15, 5, -5. A fourth run leaves it at -5, since
    // it only counts down while positive.
    EXPECT_EQ(a->sim->timer, -5);
    dunRunControlRoutines();
    EXPECT_EQ(a->sim->timer, -5);
}

TEST_F(StepTest, SimulatorsKeepThePreviousMatrixAndCountObjects) {
    SceneItem *a = MakeObject();
    a->sim->matrix.m[12] = 42.0f;
    // The matrix is copied to previous before the simulator overwrites it. The count of 2 includes
    // the second object, which has no recording simulator.
    a->simulator = [](SceneItem *it) { it->sim->matrix.m[12] = 7.0f; };
    MakeObject();
    dunRunSimulators();
    EXPECT_EQ(a->sim->previous.m[12], 42.0f);
    EXPECT_EQ(a->sim->matrix.m[12], 7.0f);
    EXPECT_EQ(gWorldFlightState.dunSimulatedCount, 2);
}

TEST_F(StepTest, FrameStepIsRestoredAfterTheStep) {
    SceneItem *a = MakeObject();
    // The simulator changes both frame values; dunSimulationStep must restore the values it
    // started with.
    a->simulator = [](SceneItem *) {
        gCoreState.frame.dunFrameStep = 999;
        gCoreState.frame.dunFrameSeconds = 9.99f;
    };
    gCoreState.frame.dunFrameStep = 20;
    gCoreState.frame.dunFrameSeconds = 0.2f;
    dunSimulationStep();
    EXPECT_EQ(gCoreState.frame.dunFrameStep, 20);
    EXPECT_EQ(gCoreState.frame.dunFrameSeconds, 0.2f);
}

TEST_F(StepTest, HandlersTakeDelayedMessagesInTheRightFrame) {
    static int arrivedAt;
    arrivedAt = -1;
    SceneItem *a = MakeObject();
    dunSetMessageHandler(a, [](SceneItem *it) {
        MsgRecord m;
        while (dunMsgReceive(it->receiverId, &m))
            if (m.header.type == 17) arrivedAt = int(gCoreState.frame.dunGameClock);
    });
    // Worked: the delay is 85 and the clock reads 0, 20, 40, 60, 80 and 100 in successive steps.
    // The message is first taken in the step where the clock reads 100.
    dunMsgPost(a->receiverId, a->receiverId, 85, 17, 0, nullptr);
    for (int frame = 0; frame < 10; ++frame) {
        dunSimulationStep();
        gCoreState.frame.dunGameClock += 20;
    }
    EXPECT_EQ(arrivedAt, 100);
}

TEST_F(StepTest, ChannelsMoveTurnScaleAndHideNodes) {
    SceneItem *a = MakeObject();
    TDP *n = a->avatar->root;
    gCoreState.frame.dunFrameSeconds = 0.1f;
    a->avatar->channelValues[0] = 10;  // 10 x 15 x 0.1 = 15
    struct Case {
        uint8_t kind;
        float m12, m5, m6;
    };
    // Each case checks only m12, m5 and m6. Kind 3 moves m12 by 15; kinds 4 and 7 leave these
    // three entries at their identity values; kind 12 turns the node 15 degrees, giving cos and
    // sin in m5 and m6.
    const Case cases[] = {{3, 15, 1, 0},
                          {4, 0, 1, 0},
                          {7, 0, 1, 0},
                          {12, 0, std::cos(15 * 3.1415926f / 180), std::sin(15 * 3.1415926f / 180)}};
    for (const Case &c : cases) {
        // Channels are freed after each case and nulled before the next add, so every case
        // animates one channel only.
        n->channels = nullptr;
        dunAddNodeChannel(n, c.kind, 0);
        dunAnimateTree(a->avatar, n);
        EXPECT_NEAR(n->local.m[12], c.m12, 1e-5) << int(c.kind);
        EXPECT_NEAR(n->local.m[5], c.m5, 1e-5) << int(c.kind);
        EXPECT_NEAR(n->local.m[6], c.m6, 1e-5) << int(c.kind);
        free(n->channels);
    }
    n->channels = nullptr;
    dunAddNodeChannel(n, 7, 0);  // scale X by 15 percent
    dunAnimateTree(a->avatar, n);
    // Worked: the value 15 read as a percentage scales X to 0.15.
    EXPECT_NEAR(n->local.m[0], 0.15f, 1e-6);
    free(n->channels);
    n->channels = nullptr;

    // Kind 14 hides the node while its value is nonzero and shows it again when the value returns
    // to 0.
    dunAddNodeChannel(n, 14, 1);
    a->avatar->channelValues[1] = 1;
    dunAnimateTree(a->avatar, n);
    EXPECT_TRUE(n->flags & TDPFlag::Hidden);
    a->avatar->channelValues[1] = 0;
    dunAnimateTree(a->avatar, n);
    EXPECT_FALSE(n->flags & TDPFlag::Hidden);
    free(n->channels);
    n->channels = nullptr;

    // Reversed nodes apply the value negated; a channel index past the
    // value array reads 0.
    n->flags |= TDPFlag::ReversedAnimation;
    dunAddNodeChannel(n, 3, 0);
    dunAddNodeChannel(n, 4, 200);
    dunAnimateTree(a->avatar, n);
    // With the reversed flag, the move of 15 applies as -15. The kind 4 channel's index of 200 is
    // past the value array, reads 0, and leaves m13 at 0.
    EXPECT_NEAR(n->local.m[12], -15.0f, 1e-5);
    EXPECT_EQ(n->local.m[13], 0.0f);
}

TEST_F(StepTest, AimChannelLooksAtTheGoalAndKeepsItsAimWithoutOne) {
    SceneItem *turret = MakeObject();
    SceneItem *goal = MakeObject();
    TDP *n = turret->avatar->root;
    // The aim is taken from objectA, here the turret itself.
    turret->avatar->objectA = turret;
    dunAddNodeChannel(n, 23, 0);
    n->local.m[0] = 3.0f;  // a recognisable saved matrix
    dunAnimateTree(turret->avatar, n);
    EXPECT_EQ(n->local.m[0], 3.0f);  // no goal: saved matrix restored

    turret->sim->goal = goal;
    goal->sim->position = {0.0, 0.0, 0.0};  // on top of the aim object: no direction
    dunAnimateTree(turret->avatar, n);
    EXPECT_EQ(n->local.m[0], 3.0f);
    EXPECT_FALSE(std::isnan(n->local.m[10]));

    goal->sim->position = {100.0, 0.0, 0.0};
    dunAnimateTree(turret->avatar, n);
    // m[8] is the first entry of the Z row, so a goal along +X gives it the value 1.
    EXPECT_NEAR(n->local.m[8], 1.0f, 1e-6);  // the Z row looks along +X
}

TEST_F(StepTest, ThreatBeepFollowsTheNearestThreat) {
    SceneItem *enemy = MakeObject();
    gWorldFlightState.dunNearestThreats[0] = {enemy, 50000.0f};
    gWorldFlightState.dunBeepTimer = 0;
    gCoreState.frame.dunFrameStep = 20;
    dunPostSimulationStep();
    // Both distances here fit a timer of distance / 100: 50000 gives 500 and 10000 gives 100.
    EXPECT_EQ(gWorldFlightState.dunBeepTimer, 500);
    dunPostSimulationStep();
    // The new value of 500 would be longer than the running 500 - 20 = 480, so 480 stays.
    EXPECT_EQ(gWorldFlightState.dunBeepTimer, 480);  // a shorter running timer is kept
    gWorldFlightState.dunNearestThreats[0] = {enemy, 10000.0f};
    dunPostSimulationStep();
    EXPECT_EQ(gWorldFlightState.dunBeepTimer, 100);
    // The threat is cleared so that later tests do not see this object as the nearest threat.
    gWorldFlightState.dunNearestThreats[0] = {nullptr, 1e8f};
}

namespace {
// A short-lived round: removes itself by a message to itself.
void RoundHandler(SceneItem *it) {
    MsgRecord m;
    while (dunMsgReceive(it->receiverId, &m)) {
        // Type 0 is the message the round posted to itself. The handler returns at once because
        // the item it would keep reading from has just been deleted.
        if (m.header.type == 0) {
            dunDeleteSceneItem(it);
            return;
        }
    }
}
void Launcher(SceneItem *it) {
    // Each control call launches one round, linked and given a simulation record, a model and a
    // handler.
    SceneItem *round = dunCreateSceneItem();
    dunLinkSceneItem(round, SceneFlag::Appended);
    dunAttachSim(round, nullptr);
    dunAttachTDP(round);
    dunSetMessageHandler(round, RoundHandler);
    // The delay is 30 plus the frame counter modulo 50, so every round lives between 30 and 79 cs.
    dunMsgPost(it->receiverId, round->receiverId, 30 + gCoreState.frame.dunFrameCounter % 50, 0, 0, nullptr);
}
}  // namespace

TEST_F(StepTest, RoundsComeAndGoForManyFrames) {
    // The observer is switched off so that 2000 frames of marks do not pile up in the trace.
    gWorldFlightState.dunStepMarkObserver = nullptr;
    SceneItem *gun = MakeObject();
    dunSetControlRoutine(gun, Launcher);
    dunSetMessageHandler(gun, nullptr);
    for (int frame = 0; frame < 2000; ++frame) {
        ++gCoreState.frame.dunFrameCounter;
        gCoreState.frame.dunGameClock += 10;
        dunSimulationStep();
        // The scene list must stay consistent after every frame of creations and deletions.
        ASSERT_TRUE(dunCheckSceneList());
    }
    int live = 0;
    // Bit 1 of flags counts each in-use pool entry.
    for (const SceneItem &r : gWorldPoolsState.dunSceneItemPool) live += r.flags & 1;
    // One launch per frame, each living 30..79 cs: a handful of frames' worth.
    EXPECT_GT(live, 3);
    EXPECT_LT(live, 12);
    // The receiver count must equal the live count, so deleted rounds leave no receivers behind.
    EXPECT_EQ(dunMsgReceiverCount(), live);
}
