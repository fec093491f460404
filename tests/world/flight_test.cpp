#include <cmath>
#include <cstring>

#include "RES/vecmath.h"
#include "core/core_state.h"
#include "flight_fixture.h"
#include "platform/platform_state.h"
#include "world/damage/removal.h"
#include "world/flight/docking.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/world_state.h"

namespace {

class FlightControl : public FlightTest {};

}  // namespace

TEST_F(FlightControl, TurnOf90DegreesEndsAt90) {
    // In the drive the rate takes its target at once; outside it a rate
    // within one step's change follows too. Either way the command is cut
    // on the last step so that the turn ends on the angle.
    struct Case {
        bool lds;
        float demand;
        int steps;
    };
    for (const Case c : {Case{true, 100.0f, 20}, Case{false, 10.0f, 120}}) {
        SceneItem *ship = Ship();
        if (c.lds) {
            ship->sim->flags |= SimFlag::Lds;
            ship->sim->thrust.z = 0.0f;
        }
        ship->turnDemand[1] = c.demand;
        ship->turnRemaining[1] = 90.0f;
        for (int i = 0; i < c.steps; ++i) dunTurnShip(ship, &ship->sim->matrix);
        const Vec3 f = Forward(ship);
        EXPECT_NEAR(f.x, 1.0f, 1e-5f) << c.lds;
        EXPECT_NEAR(f.z, 0.0f, 1e-4f) << c.lds;
        EXPECT_NEAR(ship->turnRemaining[1], 0.0f, 1e-3f) << c.lds;
        EXPECT_NEAR(ship->sim->turnRates.y, 0.0f, 1e-2f) << c.lds;
    }
}

TEST_F(FlightControl, TurnRatesChangeByAtMostTheMaximumPerSecond) {
    SceneItem *ship = Ship();
    ship->turnDemand[2] = 100.0f;
    ship->turnRemaining[2] = 1000.0f;
    dunTurnShip(ship, &ship->sim->matrix);
    EXPECT_FLOAT_EQ(ship->sim->turnRates.z, 9.0f);  // 90 degrees per second x 0.1 s
    // Faster about Z shows on the display word, with the bit that is always set.
    EXPECT_EQ(ship->avatar->thrusterFlags, 0x1000u | 0x40u);
    ship->sim->flags |= SimFlag::Lds;
    dunTurnShip(ship, &ship->sim->matrix);
    EXPECT_FLOAT_EQ(ship->sim->turnRates.z, 90.0f);
}

TEST_F(FlightControl, ApproximateSpeedFloor) {
    struct Case {
        uint32_t simFlags;
        uint16_t state;
        float expected;
    };
    for (const Case c :
         {Case{0, 0, 500.0f}, Case{SimFlag::NoSpeedFloor, 0, 0.0f}, Case{0, AvatarState::DoubledSpeed, 1500.0f}}) {
        SceneItem *ship = Ship();
        ship->sim->flags |= c.simFlags;
        ship->avatar->flags16 |= c.state;
        dunFlyShip(ship);
        EXPECT_FLOAT_EQ(ship->sim->approxSpeed, c.expected) << c.simFlags << " " << c.state;
    }
}

TEST_F(FlightControl, TheFlightStepLeavesTheVelocityInTheShipsOwnAxes) {
    // Ships no control routine refreshes (AI ships between the states that
    // do): 241 m/s along the nose, the nose turned to a heading first,
    // then one step with or without a turn about Y.
    struct Case {
        const char *what;
        float heading;  // degrees about Y before the step
        float turn;     // commanded rate about Y, percent
        bool lds;
    } const cases[] = {
        {"straight ahead", 0.0f, 0.0f, false},
        {"heading east", 90.0f, 0.0f, false},
        {"turning", 0.0f, 100.0f, false},
        {"turning after a heading", 30.0f, -100.0f, false},
        {"turning in the drive", 0.0f, 100.0f, true},
    };
    for (const Case &c : cases) {
        SceneItem *ship = Ship();
        Sim *s = ship->sim;
        MatRotateY(c.heading, s->matrix);
        const Vec3 nose = Forward(ship);
        s->velocity = {nose.x * 24100.0f, nose.y * 24100.0f, nose.z * 24100.0f};
        s->bodyVelocity = {};
        if (c.lds) {
            s->flags |= SimFlag::Lds;
            s->thrust.z = 1e6f;
        }
        ship->turnDemand[1] = c.turn;
        ship->turnRemaining[1] = c.turn > 0 ? 90.0f : -90.0f;
        dunFlyShip(ship);
        // The velocity as the ship's new axes see it.
        const float *m = s->matrix.m;
        const Vec3 &v = s->velocity, &b = s->bodyVelocity;
        EXPECT_NEAR(b.x, m[0] * v.x + m[1] * v.y + m[2] * v.z, 0.05f) << c.what;
        EXPECT_NEAR(b.y, m[4] * v.x + m[5] * v.y + m[6] * v.z, 0.05f) << c.what;
        EXPECT_NEAR(b.z, m[8] * v.x + m[9] * v.y + m[10] * v.z, 0.05f) << c.what;
        EXPECT_NEAR(std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z), 24100.0f, 1.0f) << c.what;
        if (c.turn == 0.0f) {
            EXPECT_NEAR(b.z, 24100.0f, 0.5f) << c.what;
            EXPECT_NEAR(b.x, 0.0f, 0.5f) << c.what;
        } else {
            // The nose swung off the line of flight: the ship slips sideways.
            EXPECT_GT(std::fabs(b.x), 10.0f) << c.what;
            EXPECT_LT(b.z, 24100.0f) << c.what;
        }
    }
}

TEST_F(FlightControl, LdsRampBlendsDriveAndVelocity) {
    // k = (100 - T) / 100 going up, -T / 100 dropping out; 0 and +-100 mix
    // nothing. The frame step is 0 so that the ramp stays as it is given.
    struct Case {
        int32_t ramp;
        double drive;  // share of the drive motion
    };
    gCoreState.frame.dunFrameStep = 0;
    for (const Case c : {Case{0, 1.0}, Case{50, 0.5}, Case{25, 0.75}, Case{-50, 0.5}, Case{-25, 0.25}, Case{100, 0.0},
                         Case{-100, 0.0}}) {
        SceneItem *ship = Ship(0, 0, 0, 150, 4000000000u);
        Sim *s = ship->sim;
        s->flags |= SimFlag::Lds;
        s->thrust.z = s->ldsTarget = 200000.0f;
        s->ldsRamp = c.ramp;
        s->velocity = {1000.0f, 0.0f, 0.0f};
        dunFlyShip(ship);
        EXPECT_NEAR(s->position.z, 200000.0 * 0.1 * c.drive, 1e-3) << c.ramp;
        EXPECT_NEAR(s->position.x, 1000.0 * 0.1 * (1.0 - c.drive), 1e-3) << c.ramp;
    }
}

TEST_F(FlightControl, EngineVolumeFollowsTheStrain) {
    SceneItem *ship = PlayerShip();
    dunFlyShip(ship);
    EXPECT_EQ(gWorldFlightState.dunAmbienceVolume, -5000);
    ship->sim->thrust = {0.0f, 0.0f, 7000.0f};
    gWorldFlightState.dunStickX = 327.0f;
    gWorldFlightState.dunStickY = 327.0f;
    gWorldFlightState.dunTwist = 327.0f;
    dunFlyShip(ship);
    EXPECT_EQ(gWorldFlightState.dunAmbienceVolume, 0);
    // A ship without thrust has no strain, not a division by zero.
    ship->sim->flight->p1 = 0.0f;
    gWorldFlightState.dunStickX = gWorldFlightState.dunStickY = gWorldFlightState.dunTwist = 0.0f;
    dunFlyShip(ship);
    EXPECT_EQ(gWorldFlightState.dunAmbienceVolume, -5000);
    // Thrust gone to NaN (a ship placed past the floats' range) is heard as
    // an idle engine, not a conversion of NaN to a whole number.
    ship->sim->flight->p1 = 100.0f;
    ship->sim->thrust = {std::nanf(""), 0.0f, 0.0f};
    dunFlyShip(ship);
    EXPECT_EQ(gWorldFlightState.dunAmbienceVolume, -5000);
}

TEST_F(FlightControl, ReentryApproachBits) {
    struct Case {
        float speed;
        Vec3 velocity;
        Vec3d position;
        bool lds;
        uint32_t bits;
    };
    // The body faces +Z at the origin.
    for (const Case c :
         {Case{20000, {0, 0, 20000}, {0, 0, -5000}, false, 0}, Case{20000, {0, 0, 20000}, {0, 0, -5000}, true, 1},
          Case{5000, {0, 0, 5000}, {0, 0, -5000}, false, 2}, Case{300000, {0, 0, 300000}, {0, 0, -5000}, false, 4},
          Case{20000, {20000, 0, 0}, {0, 0, -5000}, false, 8}, Case{20000, {0, 0, 20000}, {0, 0, -20000}, false, 16},
          Case{20000, {0, 0, 20000}, {30000, 0, 0}, false, 16}}) {
        SceneItem *body = Ship();
        SceneItem *ship = Ship(c.position.x, c.position.y, c.position.z);
        ship->sim->speed = c.speed;
        ship->sim->velocity = c.velocity;
        if (c.lds) ship->sim->flags |= SimFlag::Lds;
        EXPECT_EQ(dunCheckReentryApproach(ship, body), c.bits) << c.bits;
    }
}

TEST_F(FlightControl, TestControlRateIsTakenInFractions) {
    SceneItem *ship = Ship();
    ship->sim->weapons = dunAllocWeapon();
    gPlatformState.JoystickButtons = 1u << gWorldFlightState.dunFireButton;
    gCoreState.frame.dunFrameStep = 5;
    dunControlTest(ship);
    ASSERT_NE(fakes.Find("fireWeapon"), nullptr);
    EXPECT_FLOAT_EQ(fakes.Find("fireWeapon")->point.x, 10.0f);  // 5 / 100 x 200, not 0
    EXPECT_EQ(fakes.Find("fireWeapon")->a, 100000);
}

TEST_F(FlightControl, SpawnedPartsMoveAndSpin) {
    SceneItem *part = Ship();
    part->sim->velocity = {0.0f, 100.0f, 0.0f};
    part->yawSpin = 90.0f;
    part->simulator = dunSimSpawnedNode;
    for (int i = 0; i < 10; ++i) dunSimSpawnedNode(part);
    EXPECT_NEAR(part->sim->position.y, 100.0, 1e-3);
    EXPECT_FLOAT_EQ(part->sim->matrix.m[13], 100.0f);
    EXPECT_NEAR(Forward(part).x, 1.0f, 1e-5f);  // 90 degrees about Y in one second
}

// A part that does not spin keeps its matrix as the turn by no angle leaves
// it, bit for bit: a negative zero turned positive, a figure that is not
// finite spread along its column.
TEST_F(FlightControl, APartThatDoesNotSpinKeepsWhatTheTurnWouldLeave) {
    struct Case {
        const char *what;
        float yawSpin, element;  // element: m[4], the second row's first figure
    };
    const Case cases[] = {
        {"plain figures", 0.0f, 0.25f},
        {"a negative zero", 0.0f, -0.0f},
        {"a figure not finite", 0.0f, NAN},
        {"an endless figure", 0.0f, INFINITY},
        {"a spin of minus nothing", -0.0f, -0.0f},
        {"spinning", 45.0f, -0.0f},
    };
    for (const Case &c : cases) {
        SceneItem *part = Ship();
        part->yawSpin = c.yawSpin;
        MatRotationAxis(part->sim->matrix, 1.0f, 2.0f, 3.0f, 30.0f);
        part->sim->matrix.m[4] = c.element;
        Mat4 want = part->sim->matrix;
        MatRotateY(gCoreState.frame.dunFrameSeconds * c.yawSpin, want);
        MatRotateX(0.0f, want);
        dunSimSpawnedNode(part);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(std::memcmp(&part->sim->matrix.m[i], &want.m[i], 4), 0) << c.what << ", figure " << i;
    }
}

// The world's half of a remote link: the turret flies by the player's
// controls and the player's ship by the cockpit's routine, and giving the
// link back puts both routines back and tells the cockpit. (The cockpit's
// half, its texts, the waypoint and the leash, is the GUI's test.)
TEST_F(FlightControl, RemoteTurretControl) {
    SceneItem *player = PlayerShip();
    SceneItem *turret = Ship(0, 0, 3000);
    // Refused without the remote flag.
    EXPECT_FALSE(dunRemoteLinkable(player, turret));
    EXPECT_FALSE(dunRemoteLinkable(nullptr, turret));
    EXPECT_EQ(gWorldObjectsState.dunControlledObject, player);

    turret->sim->flags |= SimFlag::RemoteControllable;
    EXPECT_TRUE(dunRemoteLinkable(player, turret));
    player->sim->flags |= SimFlag::AiPaused;
    EXPECT_FALSE(dunRemoteLinkable(player, turret)) << "the AI holds the player's ship";
    player->sim->flags &= ~SimFlag::AiPaused;
    const ControlRoutine whileRemote = [](SceneItem *) {};
    dunLinkRemote(player, turret, whileRemote);
    EXPECT_EQ(gWorldFlightState.dunRemoteState, 1);
    EXPECT_EQ(gWorldFlightState.dunRemoteLinked, turret);
    EXPECT_EQ(gWorldObjectsState.dunControlledObject, turret);
    EXPECT_EQ(turret->control, dunControlPlayer);
    EXPECT_EQ(player->control, whileRemote);

    // Giving it back.
    dunLeaveRemoteControl();
    EXPECT_EQ(gWorldFlightState.dunRemoteLinked, nullptr);
    EXPECT_EQ(gWorldObjectsState.dunControlledObject, player);
    EXPECT_EQ(player->control, dunControlPlayer);
    EXPECT_EQ(turret->control, nullptr);
    EXPECT_NE(fakes.Find("remoteLinkEnded"), nullptr);
}

// A turret that leaves the world without being destroyed (taken in by a
// dock, cleared with its star system, or the whole world reset under it)
// ends the link: the player flies his own ship again and the cockpit hears
// of it, rather than steering a record the pool hands to the next object.
TEST_F(FlightControl, ATurretThatGoesEndsTheRemoteLink) {
    const struct {
        const char *how;
        void (*go)(SceneItem *turret);
    } cases[] = {
        {"deleted", [](SceneItem *turret) { dunDeleteSceneItem(turret); }},
        {"world reset", [](SceneItem *) { dunResetWorld(); }},
    };
    for (const auto &c : cases) {
        SceneItem *player = PlayerShip();
        SceneItem *turret = Ship(0, 0, 3000);
        turret->sim->flags |= SimFlag::RemoteControllable;
        dunLinkRemote(player, turret, [](SceneItem *) {});
        fakes.calls.clear();
        c.go(turret);
        EXPECT_EQ(gWorldFlightState.dunRemoteLinked, nullptr) << c.how;
        EXPECT_EQ(gWorldObjectsState.dunControlledObject, gWorldObjectsState.dunPlayerShip) << c.how;
        EXPECT_NE(fakes.Find("remoteLinkEnded"), nullptr) << c.how;
    }
    EXPECT_EQ(gWorldObjectsState.dunPlayerShip, nullptr);
}

TEST_F(FlightControl, ASpinningObjectTurnsToTheLibrarysFiguresBitForBit) {
    // The step's own turn must give the figures MatRotateY then MatRotateX
    // give, down to a negative zero and a figure that is not finite.
    struct Case {
        float yaw, pitch;
        float m[12];
    };
    const float inf = INFINITY;
    const Case cases[] = {
        {37.5f, -12.25f, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
        {0.0f, 90.0f, {-0.0f, 0.6f, -0.8f, 0, 0.8f, -0.0f, 0.6f, 0, 0.6f, 0.8f, -0.0f, -0.0f}},
        {-180.0f, 1e-3f, {0.5f, -0.5f, 0.70710677f, 0, -0.0f, inf, 0, 0, 3e-39f, -1, 2, 0}},
        {720.25f, -0.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    gCoreState.frame.dunFrameSeconds = 0.03f;
    for (const Case &c : cases) {
        SceneItem *it = Ship();
        it->yawSpin = c.yaw;
        it->pitchSpin = c.pitch;
        std::memcpy(it->sim->matrix.m, c.m, sizeof c.m);
        Mat4 want = it->sim->matrix;
        MatRotateY(0.03f * c.yaw, want);
        MatRotateX(0.03f * c.pitch, want);
        dunSimSpawnedNode(it);
        EXPECT_EQ(std::memcmp(it->sim->matrix.m, want.m, sizeof c.m), 0) << c.yaw << " " << c.pitch;
    }
}

TEST_F(FlightControl, AShipTurnsToTheLibrarysFiguresBitForBit) {
    // About Z, then X, then Y, by the rates the step settles on.
    const float cases[][12] = {
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0},
        {-0.0f, 0.6f, -0.8f, -0.0f, 0.8f, -0.0f, 0.6f, 0, 0.6f, 0.8f, -0.0f, -0.0f},
        {0.5f, -0.5f, 0.70710677f, 0, -0.0f, NAN, 0, 0, 3e-39f, -1, 2, 0},
    };
    gCoreState.frame.dunFrameSeconds = 0.04f;
    for (const auto &m : cases) {
        SceneItem *ship = Ship();
        ship->sim->flags |= SimFlag::Lds;
        for (int axis = 0; axis < 3; ++axis) {
            ship->turnDemand[axis] = 40.0f + 25.0f * float(axis);
            ship->turnRemaining[axis] = 90.0f;
        }
        std::memcpy(ship->sim->matrix.m, m, sizeof m);
        Mat4 want = ship->sim->matrix;
        dunTurnShip(ship, &ship->sim->matrix);
        const Vec3 rates = ship->sim->turnRates;
        ASSERT_NE(rates.x * rates.y * rates.z, 0.0f);
        MatRotateZ(rates.z * 0.04f, want);
        MatRotateX(rates.x * 0.04f, want);
        MatRotateY(rates.y * 0.04f, want);
        EXPECT_EQ(std::memcmp(ship->sim->matrix.m, want.m, sizeof m), 0) << m[0];
    }
}
