/*
 * Runs the object routines through the flight fixture. Each test builds scene items with Ship or
 * PlayerShip, attaches a simulator or control routine, then either steps whole frames with Frame
 * or calls the routine directly. It then checks the items, the shared world state and the calls
 * logged in fakes. Several tests change globals in gWorldSharedState or gCoreState and set them
 * back at the end, so later tests start from the same values. The random stream is reseeded before
 * each test, so counts that depend on draws repeat from run to run.
 */
#include <cmath>
#include <string>

#include "RES/util.h"
#include "core/core_state.h"
#include "flight_fixture.h"
#include "universe_fixture.h"
#include "world/damage/removal.h"
#include "world/flight/docking.h"
#include "world/flight/flight_state.h"
#include "world/flight/step.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/pools.h"
#include "world/objroutines.h"
#include "world/shared_state.h"
#include "world/universe/lds.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"
#include "world/world_state.h"

namespace {

// Adds a kill counter, a naming helper and a steering hook to the flight fixture for the tests
// below.
class ObjectRoutines : public FlightTest {
protected:
    // The flight fixture is set up first, then the 15-bit random stream is seeded with 1, so draws
    // such as gate key colours and launch timing come out the same in every run.
    void SetUp() override {
        FlightTest::SetUp();
        dunSeedRand15(1);
    }
    // Counts the logged missionLogAdd calls whose argument a is 2. The warhead test uses this
    // count to check that one kill is logged despite three hits.
    int LogKills() const {
        int n = 0;
        for (const FakeCall &c : fakes.calls) n += c.name == "missionLogAdd" && c.a == 2;
        return n;
    }
    // Sets the ship's info name and returns the same pointer, so it can wrap Ship() inline. The
    // kill log text is built from these names, as in "Lantern/Raider".
    static SceneItem *Named(SceneItem *ship, const char *name) {
        ship->sim->shipInfo->name = name;
        return ship;
    }
    // A steering that points the ship at the point under full thrust.
    static void PointAt(SceneItem *ship, const Vec3 *point) {
        Sim *s = ship->sim;
        // Direction from the ship's translation (matrix elements 12 to 14) to the point;
        // MatLookAlong rebuilds the rotation from it.
        const Vec3 d = {point->x - s->matrix.m[12], point->y - s->matrix.m[13], point->z - s->matrix.m[14]};
        MatLookAlong(d, nullptr, s->matrix);
        s->thrust = {0.0f, 0.0f, s->flight->p1};
    }
};

}  // namespace

// The target moves sideways at 3000 per step under dunFlyShip, so the missile has to follow a
// moving point. The loop stops at 500 frames, so a miss fails the test instead of hanging it.
TEST_F(ObjectRoutines, AMissileHomesOnAMovingTargetAndDetonates) {
    SceneItem *launcher = PlayerShip(0, 0, -5000);
    SceneItem *target = Ship(0, 20000, 100000);
    target->simulator = dunFlyShip;
    target->sim->velocity = {3000.0f, 0.0f, 0.0f};
    SceneItem *missile = Ship(0, 0, 0);
    missile->simulator = dunGuideMissile;
    missile->avatar->flags |= AvatarFlag::ProximityFuse | AvatarFlag::MunitionRound;
    missile->avatar->objectA = launcher;
    missile->sim->goal = target;
    missile->sim->fuel = 15000;
    // Clearing the launcher's control keeps it from acting during the frames; steering goes
    // through the onSteer hook to PointAt.
    launcher->control = nullptr;
    fakes.onSteer = PointAt;
    int frames = 0;
    while ((missile->flags & SceneFlag::InUse) && frames < 500) {
        Frame();
        ++frames;
    }
    EXPECT_LT(frames, 500);
    EXPECT_FALSE(missile->flags & SceneFlag::InUse);
    // One impactGeometry call, against the target, shows the fuse detonated once. The steerTowards
    // call received the target's x velocity of 3000, and some fuel was burnt on the way.
    ASSERT_EQ(fakes.Count("impactGeometry"), 1);
    EXPECT_EQ(fakes.Find("impactGeometry")->item, target);
    EXPECT_GT(fakes.Count("listMissile"), 0);
    EXPECT_EQ(fakes.Find("steerTowards")->velocity.x, 3000.0f);
    EXPECT_LT(missile->sim->fuel, 15000);
}

// A live round (fired from a weapon) that comes within its fuse's reach
// strikes through its own contact routine, as if it had touched the target;
// the blast adds no impact of its own.
namespace {
// Filled by RecordStrike during the frame and read back by the test; cleared before use so a
// missing strike shows as null.
SceneItem *gStruckBy;
SceneItem *gStruck;
float gStruckAt[3];
// Contact routine with the handler signature. It records who struck whom and where, marks the
// contact handled, and clears the round's InUse flag.
void RecordStrike(SceneItem *self, TDP *, SceneItem *other, TDP *, int16_t *handled, float *point) {
    gStruckBy = self;
    gStruck = other;
    for (int i = 0; i < 3; ++i) gStruckAt[i] = point[i];
    *handled = 1;
    self->flags &= ~SceneFlag::InUse;
}
}  // namespace

// The zeroed Weapon only matters by its address, which marks the missile as a round fired from a
// weapon. One frame at 9000 units from the goal is enough for the fuse, and the recorded point's z
// matches the missile's own position.
TEST_F(ObjectRoutines, ALiveRoundsFuseStrikesThroughItsContactRoutine) {
    SceneItem *target = Ship(0, 0, 9000);
    SceneItem *missile = Ship(0, 0, 0);
    Weapon weapon = {};
    missile->simulator = dunGuideMissile;
    missile->avatar->flags |= AvatarFlag::ProximityFuse | AvatarFlag::MunitionRound;
    missile->avatar->roundWeapon = &weapon;
    missile->avatar->contactHandler = RecordStrike;
    missile->sim->goal = target;
    missile->sim->fuel = 5000;
    gStruckBy = gStruck = nullptr;
    Frame();
    EXPECT_EQ(gStruckBy, missile);
    EXPECT_EQ(gStruck, target);
    EXPECT_NEAR(gStruckAt[2], missile->sim->position.z, 1.0f);
    EXPECT_EQ(fakes.Count("impactGeometry"), 0);
}

// The test allows two frames before checking that a missile with no goal has dropped its InUse
// flag.
TEST_F(ObjectRoutines, AMissileWithoutGoalRemovesItself) {
    SceneItem *missile = Ship();
    missile->simulator = dunGuideMissile;
    Frame();
    Frame();
    EXPECT_FALSE(missile->flags & SceneFlag::InUse);
}

TEST_F(ObjectRoutines, AWarheadsThreeHitsLogTheKillOnce) {
    // These two fixture switches let the logged hits change the victim's damage, which the kill
    // and Dead checks depend on.
    fakes.postDamage = true;
    fakes.shipHitBooksDamage = true;
    // The player sits far off and takes no part in the blast; its name comes first in the kill
    // text.
    SceneItem *player = Named(PlayerShip(0, 0, -900000), "Lantern");
    player->control = nullptr;
    SceneItem *victim = Named(Ship(10000, 0, 0), "Raider");
    victim->avatar->flags |= AvatarFlag::Ship | 0x100;
    victim->sim->shipInfo->damage.maximum = 1000;
    // With no simulator the victim stays put over the five frames, and the radius is set on both
    // sim and root part.
    victim->simulator = nullptr;
    victim->sim->radius = victim->avatar->root->radius = 3000.0f;
    SceneItem *warhead = Ship();
    warhead->avatar->flags |= 0x80;
    victim->flags |= SceneFlag::RecordsNearest;  // the collision pass makes it the warhead's nearest
    warhead->simulator = dunSimWarhead;
    warhead->sim->fuel = 20000;
    // Five frames give the warhead three hits. Only the first two are needed for the kill, yet all
    // three shipHit calls appear and only one kill is logged.
    for (int i = 0; i < 5; ++i) Frame();
    // 650 x (240000 / 250000)^2 = 599 a hit: the second destroys, the third
    // finds the ship destroyed.
    EXPECT_EQ(fakes.Count("sendRelativePosition"), 3);
    EXPECT_EQ(fakes.Find("sendRelativePosition")->a, 599);
    EXPECT_EQ(fakes.Count("shipHit"), 3);
    EXPECT_EQ(LogKills(), 1);
    EXPECT_EQ(fakes.Find("missionLogAdd")->text, "Lantern/Raider");
    EXPECT_TRUE(victim->sim->flags & SimFlag::Dead);
    EXPECT_TRUE(warhead->sim->flags & SimFlag::Dead);
}

// One unit of fuel against 7000 thrust runs out in the first frame. The warhead then has one
// MsgDestroyed queued and makes no sendRelativePosition calls.
TEST_F(ObjectRoutines, AWarheadOutOfFuelDetonatesWithoutAreaDamage) {
    SceneItem *warhead = Ship();
    warhead->simulator = dunSimWarhead;
    warhead->sim->fuel = 1;
    warhead->sim->thrust = {0.0f, 0.0f, 7000.0f};
    Frame();
    EXPECT_EQ(dunMsgCountType(warhead, MsgDestroyed), 1);
    EXPECT_EQ(fakes.Count("sendRelativePosition"), 0);
}

TEST_F(ObjectRoutines, AnInterdictionPulseDropsShipsOutOfTheDrive) {
    SceneItem *source = Ship();
    // A pulse radius of 3500000 puts the near ship (3000000 away) inside the pulse and the far one
    // (5000000 away) outside it.
    source->avatar->pulseRadius = 3500000;
    source->control = dunInterdictorFade;
    SceneItem *near = Ship(0, 0, 3000000, 150, 4000000000u);
    SceneItem *far = Ship(0, 0, 5000000, 150, 4000000000u);
    // Both ships must enter the drive. Zeroing ldsRamp and setting ldsTarget to the current thrust
    // presets the ramp, so only the pulse changes their state.
    for (SceneItem *s : {near, far}) {
        ASSERT_EQ(dunEnterLDS(s), 0xFF);
        s->sim->ldsRamp = 0;
        s->sim->ldsTarget = s->sim->thrust.z;
    }
    // A pulse every 200 cs; the ship then drops out within a second.
    for (int i = 0; i < 32; ++i) Frame();
    EXPECT_TRUE(near->sim->flags & SimFlag::LdsBlocked);
    EXPECT_FALSE(near->sim->flags & SimFlag::Lds);
    EXPECT_TRUE(far->sim->flags & SimFlag::Lds);
    EXPECT_EQ(source->avatar->pulseClock, 120);
}

TEST_F(ObjectRoutines, AnInterdictorRoundFliesOnOutOfRangeAndFadesWithin) {
    SceneItem *player = PlayerShip(0, 0, -100);
    player->control = nullptr;
    SceneItem *goal = Ship(0, 0, 2000000);
    SceneItem *round = Ship(0, 0, 0, 150, 4000000000u);
    round->avatar->objectA = player;
    round->control = dunControlLdsInterdictor;
    round->sim->goal = goal;
    // With the goal 2000000 away the round keeps its control and makes one steerAlongVector call.
    dunControlLdsInterdictor(round);
    EXPECT_EQ(round->control, dunControlLdsInterdictor);
    EXPECT_EQ(fakes.Count("steerAlongVector"), 1);
    // Moving the goal to 900000 puts it in range, so the next call hands the round to
    // dunInterdictorFade with a 3500000 pulse radius. It also drops the goal out of the drive,
    // queues the round's own destruction and creates an "LDSI Detonation" waypoint.
    Place(goal, 0, 0, 900000);
    dunControlLdsInterdictor(round);
    EXPECT_EQ(round->control, dunInterdictorFade);
    EXPECT_EQ(round->avatar->pulseRadius, 3500000);
    EXPECT_EQ(dunMsgCountType(goal, MsgLdsDropOut), 1);
    EXPECT_EQ(dunMsgCountType(round, MsgDestroyed), 1);
    ASSERT_NE(fakes.Find("createWaypoint"), nullptr);
    EXPECT_EQ(fakes.Find("createWaypoint")->text, "LDSI Detonation");
}

// Two ships at exactly the same point give no direction to move along. dunPlaceNearObject must
// still put the item more than 200 away, and must leave an item that is already clear untouched.
TEST_F(ObjectRoutines, PlacementEndsForCoincidentObjects) {
    SceneItem *near = Ship(500, 500, 500);
    SceneItem *item = Ship(500, 500, 500);
    near->avatar->flags |= AvatarFlag::Ship;
    item->avatar->flags |= AvatarFlag::Ship;
    dunPlaceNearObject(near, item);
    const double d =
        VecLengthDouble({item->sim->position.x - 500.0, item->sim->position.y - 500.0, item->sim->position.z - 500.0});
    EXPECT_GT(d, 200.0);
    // Clear already: it stays.
    SceneItem *clear = Ship(5000, 0, 0);
    dunPlaceNearObject(near, clear);
    EXPECT_EQ(clear->sim->position.x, 5000.0);
}

TEST_F(ObjectRoutines, StargateStates) {
    // The open gate takes the player to a star system of the universe.
    unitest::LoadUniverse();
    // colours are the three key colour indexes, playerAt the player's z, system the current
    // system, gate the expected gate colour and jumps whether the player is sent through.
    struct Case {
        uint32_t colours[3];
        double playerAt;
        uint16_t system;
        uint32_t gate;
        bool jumps;
    };
    // Traced cases: keys 9, 10 and 12 give gate 13 with no jump; all 10 in system 1 give 10 with
    // no jump; all 9 with the player at 1000 give 9 and a jump; all 12 with the player at 6000
    // give 12 with no jump.
    for (const Case c : {Case{{9, 10, 12}, 1000, 0, 13, false}, Case{{10, 10, 10}, 1000, 1, 10, false},
                         Case{{9, 9, 9}, 1000, 0, 9, true}, Case{{12, 12, 12}, 6000, 0, 12, false}}) {
        // Each case starts from a reset world and an empty call log, so Find and Count see only
        // this case's calls.
        dunResetWorld();
        fakes.calls.clear();
        gWorldSharedState.dunCurrentSystem = c.system;
        SceneItem *gate = Ship();
        SceneItem *player = PlayerShip(0, 0, c.playerAt);
        player->control = nullptr;
        for (uint32_t colour : c.colours) {
            SceneItem *key = Ship(0, 0, -100);
            key->avatar->colourIndex = colour;
            // Each key is docked to the gate through a fresh port as that port's partner.
            dunAddDockingPort(gate, 0, 1, 0, 0, 0, 0, 0, 0, 10)->partner = key;
        }
        dunSimStargate(gate);
        EXPECT_EQ(gate->avatar->colourIndex, c.gate) << c.colours[0] << c.colours[1];
        EXPECT_EQ(fakes.Find("setStarGateEdge")->a, int(c.gate));
        // A jump shows as a nonzero dunStopWalk, one departure burst and an eventCamera call with
        // 11.
        EXPECT_EQ(gWorldFlightState.dunStopWalk != 0, c.jumps);
        EXPECT_EQ(fakes.Count("spawnDepartureBurst"), c.jumps ? 1 : 0);
        if (c.jumps) {
            EXPECT_EQ(fakes.Find("eventCamera")->a, 11);
        }
        // Cleared so the next case's jump check starts from 0.
        gWorldFlightState.dunStopWalk = 0;
    }
    // Restores the current system and drops the loaded universe for later tests.
    gWorldSharedState.dunCurrentSystem = 1;
    dunForgetUniverse();
}

// A gate short of its three docked keys stays as it is.
TEST_F(ObjectRoutines, AGateWithoutThreeKeysDoesNothing) {
    SceneItem *gate = Ship();
    gate->avatar->colourIndex = 9;
    // The first call runs with no ports at all, the second with three ports of which one is empty.
    // Neither call changes the colour or sets the gate edge.
    dunSimStargate(gate);
    dunAddDockingPort(gate, 0, 1, 0, 0, 0, 0, 0, 0, 10)->partner = Ship();
    dunAddDockingPort(gate, 0, 1, 0, 0, 0, 0, 0, 0, 10);  // nothing docked
    dunAddDockingPort(gate, 0, 1, 0, 0, 0, 0, 0, 0, 10)->partner = Ship();
    dunSimStargate(gate);
    EXPECT_EQ(gate->avatar->colourIndex, 9u);
    EXPECT_EQ(fakes.Count("setStarGateEdge"), 0);
}

// The drop out of the drive jolts a ship without mass or radius as hard as
// the jolt goes, never with a NaN or infinite tumble.
TEST_F(ObjectRoutines, TheDropJoltStaysFinite) {
    // Zero mass and radius are the divisors that could blow up. The ship is tried both at rest and
    // at a speed of 1e6.
    for (const float speed : {0.0f, 1e6f}) {
        SceneItem *ship = Ship();
        ship->sim->mass = 0.0f;
        ship->sim->radius = 0.0f;
        ship->sim->thrust.z = speed;
        dunDropLds(ship);
        for (const float v : {ship->sim->tumble.x, ship->sim->tumble.y, ship->sim->tumble.z}) {
            EXPECT_TRUE(std::isfinite(v)) << speed;
            EXPECT_LE(std::fabs(v), 500.0f) << speed;
        }
    }
}

// Keys with no colour set draw 9, 10 or 12 when the gate runs. For these fresh keys the test
// expects 12 only when all three drew 12, and 13 otherwise.
TEST_F(ObjectRoutines, FreshGateKeysGetColoursAndAreComparedWith12) {
    SceneItem *gate = Ship();
    SceneItem *keys[3];
    for (SceneItem *&key : keys) {
        key = Ship();
        dunAddDockingPort(gate, 0, 1, 0, 0, 0, 0, 0, 0, 10)->partner = key;
    }
    dunSimStargate(gate);
    for (SceneItem *key : keys) {
        const uint32_t c = key->avatar->colourIndex;
        EXPECT_TRUE(c == 9 || c == 10 || c == 12) << c;
    }
    const bool all12 =
        keys[0]->avatar->colourIndex == 12 && keys[1]->avatar->colourIndex == 12 && keys[2]->avatar->colourIndex == 12;
    EXPECT_EQ(gate->avatar->colourIndex, all12 ? 12u : 13u);
}

TEST_F(ObjectRoutines, StockShipsLaunchNearThePlayerUpToTheLimit) {
    SceneItem *player = PlayerShip();
    player->control = nullptr;
    SceneItem *far = Ship(0, 0, 2e7), *nearA = Ship(0, 0, 1e6), *nearB = Ship(0, 0, -1e6);
    // The list runs in tracking order from far, so the head's next entry is nearA. Its bitCount of
    // 2 matches the two set bits of 3.
    dunTrackObject(far, 1);
    dunTrackObject(nearA, 3);
    dunTrackObject(nearB, 1);
    EXPECT_TRUE(nearA->flags & SceneFlag::Tracked);
    EXPECT_EQ(dunTrackListHead()->next->bitCount, 2);
    gWorldSharedState.dunStockShipLimit = 2;
    gWorldSharedState.dunMissionCounter = 0;
    gCoreState.frame.dunFrameStep = 2500;  // a launch is due on every call
    // Four calls with a limit of 2 launch only twice, from nearA and then nearB; far, at 2e7, is
    // never chosen.
    for (int i = 0; i < 4; ++i) dunLaunchStockNearby();
    ASSERT_EQ(fakes.Count("launchStockShips"), 2);
    EXPECT_EQ(fakes.Find("launchStockShips", 0)->item, nearA);
    EXPECT_EQ(fakes.Find("launchStockShips", 1)->item, nearB);
    // Deleting a tracked object takes it out of the list.
    dunDeleteSceneItem(nearA);
    EXPECT_EQ(dunTrackListHead()->next->object, nearB);
    // Resets the limit and mission counter so later tests see no launches.
    gWorldSharedState.dunStockShipLimit = 0;
    gWorldSharedState.dunMissionCounter = 0;
}

// A launch is due when a 15-bit draw modulo 2500 is at most the frame step:
// one every 25 seconds on average, at any frame rate.
TEST_F(ObjectRoutines, StockShipsLaunchAtTheirRandomInterval) {
    SceneItem *player = PlayerShip();
    player->control = nullptr;
    dunTrackObject(Ship(0, 0, 1e6), 1);
    gWorldSharedState.dunStockShipLimit = 100;
    gWorldSharedState.dunMissionCounter = 0;
    gCoreState.frame.dunFrameStep = 10;
    // The same seed is replayed below to count draws with a remainder of at most 10. The launch
    // count has to match that count exactly, one draw per call.
    dunSeedRand15(1234);
    for (int i = 0; i < 5000; ++i) dunLaunchStockNearby();  // 500 seconds
    dunSeedRand15(1234);
    int due = 0;
    for (int i = 0; i < 5000; ++i) due += dunRand15() % 2500 <= 10;
    EXPECT_EQ(fakes.Count("launchStockShips"), due);
    // Each draw has an 11 in 2500 chance, so 5000 calls expect about 22 launches; 10 to 40 bounds
    // that.
    EXPECT_GE(due, 10);
    EXPECT_LE(due, 40);
    // Frozen, nothing is launched.
    fakes.calls.clear();
    // Frozen frames make no launches and are reset afterwards.
    gCoreState.frame.dunFrozen = 1;
    for (int i = 0; i < 5000; ++i) dunLaunchStockNearby();
    EXPECT_EQ(fakes.Count("launchStockShips"), 0);
    gCoreState.frame.dunFrozen = 0;
    gWorldSharedState.dunStockShipLimit = 0;
}

// With no nearest ship the previous target is returned. Once the fixture offers a nearest ship,
// that ship is returned. The hook is cleared afterwards for later tests.
TEST_F(ObjectRoutines, RandomTargetFallsBackToTheNearestThenThePrevious) {
    SceneItem *ship = Ship(), *previous = Ship(), *nearest = Ship();
    EXPECT_EQ(dunPickRandomTarget(ship, previous), previous);
    fakes.nearestShip = nearest;
    EXPECT_EQ(dunPickRandomTarget(ship, previous), nearest);
    fakes.nearestShip = nullptr;
}

TEST_F(ObjectRoutines, WaypointChainsCountAndTimeTheCourse) {
    // total seeds both dunWaypointTotal and waypointCount; clockAfterFirst is missionClock after
    // the first marker, countAfterAll the count after all three, and posts the number of feed
    // texts.
    struct Case {
        int32_t total;
        int32_t clockAfterFirst;
        int32_t countAfterAll;
        int posts;
    };
    // Each passage lowers the count by one: 3 reaches 0 at the third marker, 1 at the first, and
    // -1 never does, so only the first two cases post. When the first passage does not end the
    // course the clock is zeroed. In both posting cases the clock reads 6500 cs at the final
    // passage, which shows as 1:05.
    for (const Case c : {Case{3, 0, 0, 1}, Case{1, 6500, -2, 1}, Case{-1, 0, -4, 0}}) {
        dunResetWorld();
        fakes.calls.clear();
        fakes.cockpitText = "%s %n %d:%02d 100%%";
        SceneItem *player = PlayerShip(0, 0, 1e7);
        player->control = nullptr;
        SceneItem *points[3];
        for (int i = 0; i < 3; ++i) {
            points[i] = Ship(0, 0, 100000.0 * i);
            // Each marker gets a HUD model so its edge count can be read at the end.
            points[i]->avatar->root->model = dunAllocHUD();
            points[i]->control = dunSimAttachToTarget;
        }
        points[0]->avatar->waypointForward = points[1];
        points[1]->avatar->waypointForward = points[2];
        gWorldSharedState.dunWaypointTotal = c.total;
        gWorldSharedState.waypointCount = c.total;
        gWorldSharedState.missionClock = 6500;
        for (int i = 0; i < 3; ++i) {
            Place(player, 0, 0, 100000.0 * i + 1000.0);
            dunSimAttachToTarget(points[i]);
            dunSimAttachToTarget(points[i]);  // a passed marker is not tested again
            if (i == 0) {
                EXPECT_EQ(gWorldSharedState.missionClock, c.clockAfterFirst) << c.total;
            }
            // Reset before every passage so any posted time is 6500 cs.
            gWorldSharedState.missionClock = 6500;
        }
        EXPECT_EQ(gWorldSharedState.waypointCount, c.countAfterAll) << c.total;
        EXPECT_EQ(fakes.Count("postFeedText"), c.posts) << c.total;
        // Only the first two markers have a forward marker, and two target selections are
        // expected.
        EXPECT_EQ(fakes.Count("selectWaypointTarget"), 2);
        EXPECT_EQ(static_cast<HUD *>(points[2]->avatar->root->model)->edgeCount, 13);
        if (c.posts) {
            // Text 90 is data: only the two integers are put in (the time
            // of the passage that brought the count to 0).
            EXPECT_EQ(fakes.Find("postFeedText")->text, "%s %n 1:05 100%");
        }
    }
    // Restores both counters to -1 for later tests.
    gWorldSharedState.dunWaypointTotal = -1;
    gWorldSharedState.waypointCount = -1;
}

// While attached, the waypoint sits at the target plus its root offset (y 100) and copies the
// target's velocity. After the target is deleted, the next run clears the target and zeroes the
// velocity.
TEST_F(ObjectRoutines, AWaypointLosesADeletedTarget) {
    SceneItem *target = Ship(0, 0, 5000);
    target->sim->velocity = {10.0f, 0.0f, 0.0f};
    SceneItem *waypoint = Ship();
    waypoint->avatar->root->offset = {0.0f, 100.0f, 0.0f};
    waypoint->sim->target = target;
    dunSimAttachToTarget(waypoint);
    EXPECT_DOUBLE_EQ(waypoint->sim->position.y, 100.0);
    EXPECT_EQ(waypoint->sim->velocity.x, 10.0f);
    dunDeleteSceneItem(target);
    dunSimAttachToTarget(waypoint);
    EXPECT_EQ(waypoint->sim->target, nullptr);
    EXPECT_EQ(waypoint->sim->velocity.x, 0.0f);
}

// The player at z 1000 lies between the ship and its goal at 10000. One dunSimChaos call then
// books 50 damage and halves the hull from 100 to 50.
TEST_F(ObjectRoutines, ChaosHurtsAShipThePlayerCutsOff) {
    SceneItem *player = PlayerShip(0, 0, 1000);
    player->control = nullptr;
    SceneItem *ship = Ship();
    ship->sim->shipInfo->damage.maximum = 101;
    ship->sim->hull = 100;
    ship->sim->goal = Ship(0, 0, 10000);
    dunSimChaos(ship);
    EXPECT_EQ(ship->sim->shipInfo->damage.damage, 50);
    EXPECT_EQ(ship->sim->hull, 50);
}

// A hull of 10 gives (30 - 10) x 0.1 x 1.2 = 2.4 on each axis. Each axis takes its sign from one
// bit of receiverId: bit 0 for y, bit 4 for x, bit 8 for z.
TEST_F(ObjectRoutines, DamagedShipsTumbleByTheirReceiverBits) {
    SceneItem *ship = Ship();
    ship->sim->hull = 10;
    const uint32_t id = ship->receiverId;
    dunDamagedShipTick(ship);
    const float change = 20.0f * 0.1f * 1.2f;
    EXPECT_FLOAT_EQ(ship->sim->tumble.y, (id & 0x1) ? -change : change);
    EXPECT_FLOAT_EQ(ship->sim->tumble.x, (id & 0x10) ? -change : change);
    EXPECT_FLOAT_EQ(ship->sim->tumble.z, (id & 0x100) ? -change : change);
    // The player's ship is left alone.
    gWorldObjectsState.dunPlayerShip = ship;
    dunDamagedShipTick(ship);
    EXPECT_FLOAT_EQ(std::fabs(ship->sim->tumble.y), change);
}

// A script may leave any 32-bit hull (the least with SHIP_SYSKILL's 3e9):
// the tumble and the breakdown chance are worked out without overflow.
TEST_F(ObjectRoutines, ADamagedShipOfAnyHullTumblesWithoutOverflow) {
    // The change is worked out in double as 30 minus the hull. For INT32_MIN that is 2147483678,
    // which is more than an int32 can hold.
    for (const int32_t hull : {INT32_MIN, INT32_MIN + 29, -1000000}) {
        SceneItem *ship = Ship();
        ship->sim->hull = hull;
        const uint32_t id = ship->receiverId;
        dunDamagedShipTick(ship);
        const float change = float(30.0 - double(hull)) * 0.1f * 1.2f;
        EXPECT_FLOAT_EQ(ship->sim->tumble.y, (id & 0x1) ? -change : change) << hull;
        EXPECT_TRUE(std::isfinite(ship->sim->tumble.x)) << hull;
    }
}

TEST_F(ObjectRoutines, ADockedMineStrikesTheNearestShip) {
    SceneItem *host = Ship();
    SceneItem *mine = Ship(0, 0, 500);
    SceneItem *prey = Ship(0, 0, 100000);
    prey->avatar->flags |= AvatarFlag::Ship;
    host->avatar->flags |= 0x100;
    DockingPort *p = dunAddDockingPort(mine, PortFlag::Open, 1, 0, 0, 0, 0, 0, 0, 10);
    DockingPort *q = dunAddDockingPort(host, PortFlag::Open, 1, 0, 0, 0, 0, 0, 0, 20);
    ASSERT_EQ(dunDockShips(mine, host, p, q, 0), 0xFF);
    mine->avatar->nearest = prey;
    // Docked to a host, the mine takes the host's side bits and strikes the prey set as its
    // nearest. The test expects six sendRelativePosition calls, the sixth naming the host, and one
    // MsgRemove queued for the mine.
    dunControlTargetPicker(mine);
    EXPECT_EQ(mine->avatar->flags & AvatarFlag::SideMask, 0x100u);
    EXPECT_EQ(fakes.Count("sendRelativePosition"), 6);
    EXPECT_EQ(fakes.Find("sendRelativePosition", 5)->other, host);
    EXPECT_EQ(dunMsgCountType(mine, MsgRemove), 1);
}

TEST_F(ObjectRoutines, BeltObjectsArePlacedAroundTheirAnchor) {
    SceneItem *anchor = Ship();
    anchor->flags |= SceneFlag::InBelt;
    anchor->sim->velocity = {500.0f, 0.0f, 0.0f};  // exactly 500: all round, not ahead
    SceneItem *rock = Ship();
    rock->avatar->beltAnchor = anchor;
    // Over 20 placements, the rock must stay 80000 from the anchor once the 60-unit lead is taken
    // off. It must land behind the anchor at least once, carry RamsShields and get a timer of 700.
    rock->avatar->channelValues[0] = 100000;
    bool behind = false;
    for (int i = 0; i < 20; ++i) {
        dunReplaceBeltObject(rock);
        const double x = rock->sim->position.x - 60.0;  // less the lead of 500 x 0.12
        const double d = VecLengthDouble({x, rock->sim->position.y, rock->sim->position.z});
        EXPECT_NEAR(d, 80000.0, 1.0);
        behind |= x < 0.0;
        EXPECT_TRUE(rock->sim->flags & SimFlag::RamsShields);
        EXPECT_EQ(rock->sim->timer, 700);
    }
    EXPECT_TRUE(behind);
    // An anchor outside the belts scatters the object far out, in doubles.
    anchor->flags &= ~SceneFlag::InBelt;
    for (int i = 0; i < 20; ++i) {
        dunReplaceBeltObject(rock);
        for (double v : {rock->sim->position.x, rock->sim->position.y, rock->sim->position.z})
            EXPECT_LE(std::fabs(v), 7.4925e10);
    }
    // dunControlAsteroid leaves it alone while the anchor is outside.
    const double x = rock->sim->position.x;
    dunControlAsteroid(rock);
    EXPECT_EQ(rock->sim->position.x, x);
}

// From a zero countdown, one call sets a new positive countdown. The next call lowers it by 10
// without going below 0, and while disabled the countdown is left unchanged.
TEST_F(ObjectRoutines, AmbienceChattersAtItsInterval) {
    gWorldSharedState.dunAmbienceEnabled = 0xFF;
    gWorldSharedState.dunAmbienceCountdown = 0;
    dunRandomAmbientEvent();
    const int32_t after = gWorldSharedState.dunAmbienceCountdown;
    EXPECT_GT(after, 0);
    dunRandomAmbientEvent();
    EXPECT_EQ(gWorldSharedState.dunAmbienceCountdown, after > 10 ? after - 10 : 0);
    gWorldSharedState.dunAmbienceEnabled = 0;
    dunRandomAmbientEvent();
    EXPECT_EQ(gWorldSharedState.dunAmbienceCountdown, after > 10 ? after - 10 : 0);
    gWorldSharedState.dunAmbienceEnabled = 0xFF;
}
