// The player's control routine, the cockpit's, flying the world's ships:
// keys, stick and joystick into thrust and turns with the flight assist,
// firing and targeting.
#include <cmath>
#include <string>

#include "platform/platform_state.h"
#include "player_control_fixture.h"
#include "world/flight/flight_state.h"
#include "world/world_state.h"

namespace {

// An empty subclass, so these flight tests share PlayerControlTest's setup and teardown.
class FlightControl : public PlayerControlTest {};

}  // namespace

TEST_F(FlightControl, ShipAcceleratesToItsSetSpeedAndHoldsIt) {
    SceneItem *ship = PlayerShip();
    ship->sim->flightMode = 1;
    ship->sim->setSpeed = 70000.0f;  // the top cruising speed
    float fastest = 0.0f;
    // A frame is a tenth of a second here (50 frames give the 5 s marked below), so 250 frames fly
    // for 25 s.
    for (int i = 0; i < 250; ++i) {
        Frame();
        if (ship->sim->speed > fastest) fastest = ship->sim->speed;
        if (i == 49) {
            EXPECT_NEAR(ship->sim->velocity.z, 35000.0f, 1.0f);  // full thrust for 5 s
        }
    }
    EXPECT_NEAR(ship->sim->velocity.z, 70000.0f, 1.0f);
    EXPECT_LE(fastest, 70000.0f + 1.0f);
    // At 7000 per second squared the ship reaches 70000 after 10 s, having covered 70000²/(2·7000)
    // = 350000. The remaining 15 s at 70000 add 1050000, so it ends near 70000·25 − 350000 =
    // 1400000.
    EXPECT_NEAR(ship->sim->position.z, 70000.0 * 25.0 - 70000.0 * 70000.0 / (2 * 7000.0), 3000.0);
}

TEST_F(FlightControl, FlightAssistDampsSidewaysDrift) {
    struct Case {
        uint16_t mode;
        uint32_t flags;
        bool damped;
    };
    // Flight modes 1 and 2 damp the drift and mode 0 does not. In mode 1, NoDriftDamping turns the
    // damping off.
    for (const Case c :
         {Case{1, 0, true}, Case{2, 0, true}, Case{0, 0, false}, Case{1, SimFlag::NoDriftDamping, false}}) {
        // Each case starts from a fresh world, so the last case's flags and velocity do not carry
        // over to the next ship.
        dunResetWorld();
        SceneItem *ship = PlayerShip();
        ship->sim->flightMode = c.mode;
        ship->sim->flags |= c.flags;
        ship->sim->velocity = {3000.0f, -3000.0f, 0.0f};
        // Over 6 s, damping must bring 3000 sideways below 30. Undamped drift must stay exactly
        // 3000, because nothing else pushes on x.
        for (int i = 0; i < 60; ++i) Frame();
        if (c.damped) {
            EXPECT_LT(std::fabs(ship->sim->velocity.x), 30.0f) << c.mode;
            EXPECT_LT(std::fabs(ship->sim->velocity.y), 30.0f) << c.mode;
        } else {
            EXPECT_FLOAT_EQ(ship->sim->velocity.x, 3000.0f) << c.mode;
        }
    }
}

TEST_F(FlightControl, ThrustKeysAndStrafing) {
    SceneItem *ship = PlayerShip();
    gPlatformState.KeyDownTable[gWorldFlightState.dunThrustKeys[0]] = 0xFF;
    Frame();
    EXPECT_FLOAT_EQ(ship->sim->thrust.z, 7000.0f);
    EXPECT_TRUE(ship->avatar->thrusterFlags & 0x400);  // the main engine shows
    gPlatformState.KeyDownTable[gWorldFlightState.dunThrustKeys[0]] = 0;
    gPlatformState.KeyDownTable[gWorldFlightState.dunThrustKeys[1]] = 0xFF;
    Frame();
    EXPECT_FLOAT_EQ(ship->sim->thrust.z, -7000.0f);
    gPlatformState.KeyDownTable[gWorldFlightState.dunThrustKeys[1]] = 0;
    // A strafe key turns the stick into sideways thrust of twice the maximum
    // at full deflection, and the commands stay.
    gPlatformState.KeyDownTable[0x1F] = 0xFF;
    // With the strafe key held, the stick gives sideways thrust. −328 on y gives −14000. 164 on x
    // is half that deflection and gives 7000, with the sign reversed.
    gWorldFlightState.dunStickX = 164.0f;
    gWorldFlightState.dunStickY = -328.0f;
    Frame();
    EXPECT_FLOAT_EQ(ship->sim->thrust.x, -7000.0f);
    EXPECT_FLOAT_EQ(ship->sim->thrust.y, -14000.0f);
    EXPECT_FLOAT_EQ(ship->turnDemand[2], 0.0f);
    gPlatformState.KeyDownTable[0x1F] = 0;
    // Reading input again with the strafe key up, the same stick x becomes a turn of 164/8 = 20.5.
    dunReadPlayerFlightInput(ship);
    EXPECT_FLOAT_EQ(ship->turnDemand[2], 164.0f / 8.0f);
    EXPECT_FLOAT_EQ(ship->turnRemaining[2], 164.0f / 8.0f);
}

TEST_F(FlightControl, SingleShotWeaponsFireOncePerPress) {
    for (const uint32_t flags : {WeaponFlag::SingleShot, 0u}) {
        fakes.calls.clear();
        dunResetWorld();
        SceneItem *ship = PlayerShip();
        Weapon *w = ship->sim->weapons = dunAllocWeapon();
        w->flags |= flags;
        gPlatformState.JoystickButtons = 1u << gWorldFlightState.dunFireButton;
        // The fire button is held for three frames. A single-shot weapon fires on the first frame
        // only; any other weapon fires on every frame.
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(fakes.Count("fireWeapon"), flags ? 1 : 3);
        EXPECT_EQ(ship->sim->currentWeapon, w);
    }
}

TEST_F(FlightControl, FireResultsShowTheirText) {
    SceneItem *ship = PlayerShip();
    ship->sim->weapons = dunAllocWeapon();
    SceneItem *goal = Ship(0, 0, 5000);
    ship->sim->goal = goal;
    // The fake fireWeapon returns 3, and the cockpit must pass that result on to showFireResult.
    fakes.fireResult = 3;
    gPlatformState.KeyDownTable[0x39] = 0xFF;  // space fires too
    Frame();
    ASSERT_NE(fakes.Find("fireWeapon"), nullptr);
    EXPECT_EQ(fakes.Find("fireWeapon")->other, goal);  // the goal became the weapon's target
    ASSERT_NE(fakes.Find("showFireResult"), nullptr);
    EXPECT_EQ(fakes.Find("showFireResult")->a, 3);
}

TEST_F(FlightControl, TargetButtonTapPicksATarget) {
    struct Case {
        int heldFrames;
        int picks;
    };
    // Holds of 1 and 5 frames count as taps and pick a target once. A 7-frame hold picks none.
    for (const Case c : {Case{1, 1}, Case{5, 1}, Case{7, 0}}) {
        fakes.calls.clear();
        dunResetWorld();
        PlayerShip();
        gPlatformState.JoystickButtons = 1u << gWorldFlightState.dunTargetButton;
        for (int i = 0; i < c.heldFrames; ++i) Frame();
        gPlatformState.JoystickButtons = 0;
        Frame();
        // The count is taken after the release frame has run.
        EXPECT_EQ(fakes.Count("pickTargetFiltered"), c.picks) << c.heldFrames;
    }
}

TEST_F(FlightControl, StunnedShipBrakesAndTheCockpitShowsInterference) {
    SceneItem *ship = PlayerShip();
    ship->sim->flags |= SimFlag::AiPaused;
    ship->sim->bodyVelocity = {100.0f, 0.0f, -2000.0f};
    gPlatformState.KeyDownTable[gWorldFlightState.dunThrustKeys[0]] = 0xFF;
    dunControlPlayer(ship);
    // With the AI paused, the ship brakes against its body velocity at a tenth, even with forward
    // thrust held: −2000 gives +200 and 100 gives −10.
    EXPECT_FLOAT_EQ(ship->sim->thrust.z, 200.0f);
    EXPECT_FLOAT_EQ(ship->sim->thrust.x, -10.0f);
    ASSERT_NE(fakes.Find("setInterference"), nullptr);
    EXPECT_EQ(fakes.Find("setInterference")->a, 250);
}

TEST_F(FlightControl, AutopilotThinksAndKeepsTheTarget) {
    SceneItem *ship = PlayerShip();
    SceneItem *target = Ship(0, 0, 1e6);
    ship->sim->flags |= SimFlag::Autopilot;
    ship->sim->target = target;
    // The think callback clears the target, but the autopilot must still end with its target in
    // place.
    fakes.onThink = [](SceneItem *s) { s->sim->target = nullptr; };
    gPlatformState.KeyDownTable[gWorldFlightState.dunThrustKeys[0]] = 0xFF;
    dunControlPlayer(ship);
    EXPECT_EQ(fakes.Count("think"), 1);
    EXPECT_EQ(ship->sim->target, target);
    // The forward key is held yet thrust stays 0: under the autopilot, keys alone do not move the
    // ship.
    EXPECT_FLOAT_EQ(ship->sim->thrust.z, 0.0f);  // no player input unless the AI asks for it
}

TEST_F(FlightControl, PlayerAimsBothMountsWithItsSideMasks) {
    SceneItem *ship = PlayerShip();
    // Avatar flag 0x80 makes the player aim two mounts, so pickTargetPoint is called twice; the
    // second call gets 1.
    ship->avatar->flags |= 0x80;
    fakes.sideTargetMask = 0x300;
    dunControlPlayer(ship);
    ASSERT_EQ(fakes.Count("pickTargetPoint"), 2);
    EXPECT_EQ(fakes.Find("pickTargetPoint", 1)->a, 1);
    // The first call's mask is the fake's side mask 0x300 with 0x10 added.
    EXPECT_EQ(fakes.Find("pickTargetPoint")->b, 0x310);
    EXPECT_EQ(fakes.Find("pickTargetPoint")->text, std::to_string(0xA0));
    EXPECT_EQ(fakes.Count("updateWeapons"), 1);
}

TEST_F(FlightControl, TouchingABodyReportsTheApproachAndJumpsWhenArmed) {
    SceneItem *body = Ship();
    SceneItem *ship = PlayerShip(0, 0, -5000);
    ship->sim->speed = 20000.0f;
    ship->sim->velocity = {0.0f, 0.0f, 20000.0f};
    ship->flags |= SceneFlag::TouchingBody;
    gWorldFlightState.dunLastTouchedBody = body;
    gWorldFlightState.dunCapsuleStarCode = 7;
    // The ship touches the body while closing at 20000. The touch flag must be cleared, the
    // reentry reported once, and a jump made because a capsule star code is armed.
    dunControlPlayer(ship);
    EXPECT_FALSE(ship->flags & SceneFlag::TouchingBody);
    EXPECT_TRUE(ship->sim->flags & SimFlag::ReentryClean);
    EXPECT_EQ(fakes.Count("reentryStatus"), 1);
    EXPECT_EQ(fakes.Count("capsuleJump"), 1);
    // The star code is cleared so that later tests in this world do not jump.
    gWorldFlightState.dunCapsuleStarCode = 0;
}
