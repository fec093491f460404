/*
 * Tests the LDS drive: entering it, growing the speed towards a target within the top speed, the
 * time scale the player gets on autopilot, leaving at an arrival radius, interdiction, the
 * approach decision, the gravity well search and avoidance steering. Ship's p3 and p4 figures
 * carry the drive's growth and top speed. DriveShip gives 150 and 4e9, and Cruising enters the
 * drive with those figures and then sets a speed and target by hand. LogKinds reads the fakes'
 * recorded calls in order.
 */
#include <cmath>
#include <vector>

#include "core/core_state.h"
#include "flight_fixture.h"
#include "world/damage/contact.h"
#include "world/objects/objects_state.h"
#include "world/universe/lds.h"
#include "world/universe/universe_state.h"
#include "world/world_state.h"

namespace {

class LdsDrive : public FlightTest {
protected:
    // A ship with a drive: growth 150 % per second, top drive speed 4e9.
    static SceneItem *DriveShip(double z = 0) { return Ship(0, 0, z, 150, 4000000000u); }
    // A ship cruising in the drive at a speed towards a target speed.
    static SceneItem *Cruising(float speed, float target) {
        SceneItem *ship = DriveShip();
        EXPECT_EQ(dunEnterLDS(ship), 0xFF);
        // A ramp of 0 gives the drive's motion its whole share, as the ramp blending test shows,
        // so dunLdsUpdate works on the given speed and target from the first call.
        ship->sim->ldsRamp = 0;
        ship->sim->thrust.z = speed;
        ship->sim->ldsTarget = target;
        return ship;
    }
    std::vector<int> LogKinds() const {
        std::vector<int> out;
        // Kinds come out in the order the calls were recorded, so the expected vectors check order
        // as well as count.
        for (const FakeCall &c : fakes.calls)
            if (c.name == "missionLogAdd") out.push_back(c.a);
        return out;
    }
};

}  // namespace

TEST_F(LdsDrive, EnteringIsRefusedWithoutAUsableDrive) {
    struct Case {
        uint32_t growth, top, flags;
        uint8_t result;
    };
    // Growth 100 % would divide by ln 1 and 0 % take the log of 0: such a
    // drive is refused when the ship's figures are set.
    for (const Case c :
         {Case{150, 4000000000u, 0, 0xFF}, Case{150, 0, 0, 0}, Case{100, 4000000000u, 0, 0}, Case{0, 4000000000u, 0, 0},
          Case{150, 4000000000u, SimFlag::LdsBlocked, 0}, Case{150, 4000000000u, SimFlag::Lds, 0xFF}}) {
        // A ship already in the drive is accepted again. A blocked drive or a top speed of 0 is
        // refused.
        SceneItem *ship = Ship(0, 0, 0, c.growth, c.top);
        ship->sim->flags |= c.flags;
        EXPECT_EQ(dunEnterLDS(ship), c.result) << c.growth << " " << c.top << " " << c.flags;
        if (c.growth == 100 || c.growth == 0) {
            // A refused growth figure also leaves the top drive speed p4 at 0.
            EXPECT_EQ(ship->sim->flight->p4, 0u);
        }
    }
}

TEST_F(LdsDrive, EnteringSpinsUpFromTheDriveFloor) {
    SceneItem *ship = DriveShip();
    ship->sim->thrust = {100.0f, 200.0f, 300.0f};
    ASSERT_EQ(dunEnterLDS(ship), 0xFF);
    // Entering starts a ramp of 300 and clears the sideways thrust. It sets the forward speed to
    // the 100000 floor and the target to 1e10, and makes one log entry of kind 9 and one event
    // camera call with 8.
    EXPECT_EQ(ship->sim->ldsRamp, 300);
    EXPECT_EQ(ship->sim->thrust.x, 0.0f);
    EXPECT_EQ(ship->sim->thrust.y, 0.0f);
    EXPECT_EQ(ship->sim->thrust.z, 100000.0f);
    EXPECT_EQ(ship->sim->ldsTarget, 1e10f);
    EXPECT_EQ(LogKinds(), std::vector<int>{9});
    EXPECT_EQ(fakes.Find("eventCamera")->a, 8);
}

TEST_F(LdsDrive, SpeedGrowsAtMostByItsRateAndFallsAtOnce) {
    const float ln15 = std::log(1.5f);
    struct Case {
        float speed, target, expected;
    };
    // Growth is speed × ln 1.5 × 0.1 s: 1e6 becomes about 1040547. A lower target of 5e5 is taken
    // at once. Target 10 and speed -5 both end on the 100000 floor, and 3.9e9 stops at the 4e9 top
    // speed.
    for (const Case c : {Case{1e6f, 1e9f, 1e6f + 1e6f * ln15 * 0.1f}, Case{1e6f, 5e5f, 5e5f},
                         Case{1e6f, 10.0f, 100000.0f}, Case{3.9e9f, 1e10f, 4e9f}, Case{-5.0f, 1e9f, 100000.0f}}) {
        SceneItem *ship = Cruising(c.speed, c.target);
        dunLdsUpdate(ship);
        EXPECT_NEAR(ship->sim->thrust.z, c.expected, c.expected * 1e-5) << c.speed << " -> " << c.target;
    }
}

TEST_F(LdsDrive, SpeedLaws) {
    FlightParams f = {};
    f.p3 = 150;
    // Gear is the power of 1.5 that the speed stands at over the 100000 floor: 225000 / 100000 =
    // 2.25 = 1.5², so gear 2.
    EXPECT_FLOAT_EQ(dunLdsGear(225000.0f, &f), 2.0f);
    EXPECT_FLOAT_EQ(dunLdsRate(200000.0f, &f), 200000.0f * std::log(1.5f));
    EXPECT_FLOAT_EQ(dunLdsSpeedFactor(50000.0f, &f), 100000.0f);
    EXPECT_FLOAT_EQ(dunLdsClampSpeed(1e6f, &f), 500000.0f);
    EXPECT_FLOAT_EQ(dunLdsClampSpeed(1000.0f, &f), 100000.0f);  // at least the floor
    f.p3 = 100;
    // Growth 100 gives a rate and factor of 0 rather than a division by ln 1.
    EXPECT_EQ(dunLdsRate(200000.0f, &f), 0.0f);
    EXPECT_EQ(dunLdsSpeedFactor(200000.0f, &f), 0.0f);
}

TEST_F(LdsDrive, TimeScaleOfThePlayerOnAutopilot) {
    struct Case {
        float speed, target;
        bool autopilot;
        float scale;
    };
    for (const Case c :
         {Case{1e6f, 1e8f, true, 2.0f}, Case{1e6f, 1e8f, false, 1.0f}, Case{250000.0f, 1e8f, true, 1.0f},
          Case{1e6f, 1e11f, true, 3.0f}, Case{1e6f, 2e6f, true, 1.5f}, Case{50000.0f, 1e8f, true, 1.0f}}) {
        // The world is reset each case because the player and controlled-ship globals are set to
        // the new ship.
        dunResetWorld();
        SceneItem *ship = Cruising(c.speed, c.target);
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = ship;
        if (c.autopilot) ship->sim->flags |= SimFlag::Autopilot;
        // The scale starts at 7 so that every expected figure, 1 included, shows that the update
        // wrote it.
        gCoreState.frame.dunTimeScale = 7.0f;
        dunLdsUpdate(ship);
        EXPECT_NEAR(gCoreState.frame.dunTimeScale, c.scale, 1e-5f) << c.speed << " " << c.target;
        EXPECT_GE(gWorldUniverseState.dunLdsLevel, 5.0f);
        EXPECT_EQ(gWorldUniverseState.dunLdsView, 0xFF);
    }
}

TEST_F(LdsDrive, FlownTowardsAPointAndLeftAtTheArrivalRadius) {
    const double point = 5e7, arrival = 5e6;
    SceneItem *ship = DriveShip();
    ASSERT_EQ(dunEnterLDS(ship), 0xFF);
    int frames = 0;
    // The loop stops once the ship is within the arrival radius of the point, or after 1000
    // frames.
    while (point - ship->sim->position.z > arrival && frames < 1000) {
        const float before = ship->sim->thrust.z;
        Frame();
        ++frames;
        if (ship->sim->ldsRamp == 0) {
            // After the spin-up ends, no frame may add more than the growth law allows, with 1 of
            // slack for rounding.
            EXPECT_LE(ship->sim->thrust.z - before, before * std::log(1.5f) * 0.1f + 1.0f);
        }
    }
    ASSERT_LT(frames, 1000);
    EXPECT_EQ(ship->sim->ldsRamp, 0);
    dunLeaveLDS(ship);
    EXPECT_GT(ship->sim->position.z, point - arrival);
    EXPECT_LT(ship->sim->position.z, point);
    EXPECT_NEAR(ship->sim->position.x, 0.0, 1e-6);
    EXPECT_FALSE(ship->sim->flags & SimFlag::Lds);
    EXPECT_EQ(ship->sim->velocity.z, 0.0f);
    EXPECT_EQ(ship->sim->thrust.z, 0.0f);
    EXPECT_EQ(LogKinds(), (std::vector<int>{9, 10}));
    // Leaving inside a gravity well keeps the velocity.
    ASSERT_EQ(dunEnterLDS(ship), 0xFF);
    ship->sim->velocity = {0.0f, 0.0f, 3000.0f};
    ship->flags |= SceneFlag::InGravityWell;
    dunLeaveLDS(ship);
    EXPECT_EQ(ship->sim->velocity.z, 3000.0f);
}

TEST_F(LdsDrive, InterdictionDropsTheShipOutOfTheDrive) {
    SceneItem *ship = Cruising(1e6f, 1e9f);
    SceneItem *target = Ship(0, 0, 1e8);
    target->sim->velocity = {500.0f, 0.0f, 0.0f};
    ship->sim->target = target;
    // Message 19 from the target interdicts. The ship's target is set so the drop-out can take on
    // its velocity, as the check of velocity.x shows.
    dunMsgPost(target->receiverId, ship->receiverId, 0, 19, 0, nullptr);
    Frame();
    // The jolt shakes the ship, the drive is blocked and a one-second drop-out runs.
    EXPECT_TRUE(ship->sim->flags & SimFlag::LdsBlocked);
    EXPECT_GT(VecLength(ship->sim->tumble), 0.0);
    EXPECT_EQ(ship->sim->ldsRamp, -100);
    // Nine more frames keep the drive, and the tenth ends it: ten steps make up the one-second
    // drop-out.
    for (int i = 0; i < 9; ++i) Frame();
    EXPECT_TRUE(ship->sim->flags & SimFlag::Lds);
    Frame();
    EXPECT_FALSE(ship->sim->flags & SimFlag::Lds);
    EXPECT_EQ(ship->sim->thrust.z, 0.0f);
    EXPECT_EQ(ship->sim->velocity.x, 500.0f);
    EXPECT_EQ(fakes.Count("spawnLdsTrail"), 1);
    // While blocked, entering is refused even though the drive itself is usable.
    EXPECT_EQ(dunEnterLDS(ship), 0);
    // The block ends 250 cs after the message.
    while (gCoreState.frame.dunGameClock < 260) Frame();
    EXPECT_FALSE(ship->sim->flags & SimFlag::LdsBlocked);
    EXPECT_EQ(dunEnterLDS(ship), 0xFF);
}

TEST_F(LdsDrive, ApproachStepDecisions) {
    struct Case {
        const char *what;
        double distance;
        float ownSpeed;
        bool targetLdsAway, gravityBody, off, noTurn;
        uint8_t result;
    };
    for (const Case c :
         {Case{"far", 1e7, 0, false, false, false, false, 0xFF}, Case{"near", 1e6, 0, false, false, false, false, 0},
          Case{"opening", 1e6, -200000.0f, false, false, false, false, 0xFF},
          Case{"target away", 1e6, 0, true, false, false, false, 0xFF},
          Case{"inside a body", 1e6, 0, false, true, false, false, 0},
          Case{"switched off", 1e7, 0, false, false, true, false, 0},
          Case{"cannot turn", 1e7, 0, false, false, false, true, 0}}) {
        // Each case resets the world so earlier ships are not counted as targets or bodies.
        dunResetWorld();
        SceneItem *ship = DriveShip();
        SceneItem *target = DriveShip(c.distance);
        ship->sim->velocity = {0.0f, 0.0f, c.ownSpeed};
        if (c.targetLdsAway) {
            target->sim->flags |= SimFlag::Lds;
            target->sim->thrust.z = 1e6f;
        }
        if (c.gravityBody) {
            target->avatar->flags16 |= AvatarState::GravityBody;
            target->sim->radius = 2e6f;
        }
        // With no turn rate about X or Z the approach step answers 0.
        if (c.noTurn) ship->sim->flight->turnRates[0] = ship->sim->flight->turnRates[2] = 0.0f;
        gWorldUniverseState.dunLdsOff = c.off;
        EXPECT_EQ(dunLdsApproachStep(ship, target), c.result) << c.what;
    }
    // dunLdsOff is a global, so it is cleared here, or later tests would run with the drive
    // switched off.
    gWorldUniverseState.dunLdsOff = 0;
}

TEST_F(LdsDrive, GravityWellOfTheFirstBodyWithinHalfItsRadius) {
    SceneItem *body = Ship(0, 0, 10000);
    body->avatar->flags16 |= AvatarState::GravityBody;
    body->avatar->contactHandler = dunContactGravityBody;
    body->sim->radius = 10000.0f;
    SceneItem *out = Ship(0, 0, 3000);
    SceneItem *in = Ship(0, 0, 6000);
    // The body's radius is 10000, so half of it is 5000. The ship at 3000 is 7000 away and stays
    // out. The ship at 6000 is 4000 away and is in, with depth 4000 - 5000 = -1000 and its
    // direction along +Z towards the body.
    dunFindGravityWell(out);
    dunFindGravityWell(in);
    EXPECT_FALSE(out->flags & SceneFlag::InGravityWell);
    EXPECT_TRUE(in->flags & SceneFlag::InGravityWell);
    EXPECT_EQ(in->sim->gravity.body, body);
    EXPECT_FLOAT_EQ(in->sim->gravity.depth, -1000.0f);
    EXPECT_FLOAT_EQ(in->sim->gravity.direction.z, 1.0f);
}

TEST_F(LdsDrive, AvoidanceThrustsAwayFromTheNearestObject) {
    SceneItem *ship = Ship();
    SceneItem *near = Ship(0, 0, 300);
    ship->avatar->nearest = near;
    // The ship closes on the object 300 ahead at 1000, so the thrust turns backwards. Its size
    // stays within the 7000 thrust figure.
    ship->sim->velocity = {0.0f, 0.0f, 1000.0f};
    dunLdsSteer(ship);
    EXPECT_LT(ship->sim->thrust.z, 0.0f);
    EXPECT_LE(std::fabs(ship->sim->thrust.z), 7000.0f + 1.0f);
    // In the drive the ship is pushed out of the other's reach instead.
    ship->sim->thrust = {0.0f, 0.0f, 1e6f};
    ship->sim->flags |= SimFlag::Lds;
    // In the drive the position is moved back instead, and the drive speed is left as it was.
    dunLdsSteer(ship);
    EXPECT_LT(ship->sim->position.z, 0.0);
    EXPECT_EQ(ship->sim->thrust.z, 1e6f);
}
