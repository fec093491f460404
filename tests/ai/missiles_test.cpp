// The missile, drone and escape states and the brake to rest.
#include "ai/ai_state.h"
#include "ai/combat/combat.h"
#include "ai/states/states.h"
#include "ai_fixture.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/damage/msghandler.h"
#include "world/flight/docking.h"
#include "world/mission_state.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/shared_state.h"

namespace {

using ruvotest::AiShip;

// Fixture: frames step by 20 at 0.2 s, and one ship has a damage maximum of 100, no message
// handler, no player or controlled object, and a mission countdown high enough that the big bomb
// does not destroy itself.
class Missiles : public testing::Test {
protected:
    SceneItem *ship = nullptr;
    // The handlers' locals are shared by every Call and keep their values between calls, so a test
    // that changes ship must clear them itself.
    int32_t L[5] = {};
    void SetUp() override {
        dunai_InitStateRegistry();
        gCoreState.frame.dunFrameStep = 20;
        gCoreState.frame.dunFrameSeconds = 0.2f;
        ship = AiShip();
        ship->sim->shipInfo->damage.maximum = 100;
        // With no handler set, the ship's messages stay queued, so Destroyed can count them.
        dunSetMessageHandler(ship, nullptr);
        gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip = nullptr;
        gWorldSharedState.dunMissionCountdown = 100000;
    }
    // Runs one step of a state on whatever ship currently points to, with a frame time of 0 and
    // the shared locals.
    StateCommand Call(uint32_t state, int16_t step, uint32_t p1 = 0, uint32_t p2 = 0, uint32_t p3 = 0) {
        StateCommand c{};
        gAiState.AiStateHandlers[state](&c, ship, step, 0.0f, L, p1, p2, p3);
        return c;
    }
    int Destroyed() { return dunMsgCountType(ship, MsgDestroyed); }
};

// Thrust is 500 per docked port once two or more ports are docked, and lateral thrust is 15% of
// that: 3 docked gives 1500 and 225, while 0 or 1 docked gives nothing.
TEST_F(Missiles, TheBigBombMovesByItsDockedPorts) {
    struct Case {
        int docked, open;
        float thrust, lateral;
    } cases[] = {{0, 3, 0, 0}, {1, 2, 0, 0}, {2, 0, 1000, 150}, {3, 1, 1500, 225}};
    for (const Case &k : cases) {
        SceneItem *bomb = AiShip();
        // Call acts on the member ship, so it is pointed at each new bomb.
        ship = bomb;
        for (int i = 0; i < k.docked + k.open; ++i) {
            DockingPort *p = dunAddDockingPort(bomb, PortFlag::InUse, 1, 0, 0, 0, 0, 0, float(i), 1);
            if (i < k.docked) p->flags |= PortFlag::Docked;
        }
        EXPECT_EQ(Call(37, 1).step, 1);
        EXPECT_FLOAT_EQ(bomb->sim->flight->p1, k.thrust) << k.docked;
        EXPECT_FLOAT_EQ(bomb->sim->flight->p2, k.lateral) << k.docked;
    }
    EXPECT_EQ(Destroyed(), 0);
}

TEST_F(Missiles, TheBigBombAndTheDumbMissileDestroyThemselvesOnce) {
    // A countdown of 0 makes the bomb destroy itself; calling it twice proves that only one
    // message is sent.
    gWorldSharedState.dunMissionCountdown = 0;
    Call(37, 1);
    Call(37, 1);
    EXPECT_EQ(Destroyed(), 1);

    SceneItem *missile = ship = AiShip();
    dunSetMessageHandler(missile, nullptr);
    // The missile must not inherit the bomb's locals.
    for (int32_t &l : L) l = 0;
    Call(66, 1);
    EXPECT_EQ(missile->sim->timer, 15000);
    missile->sim->timer = 0;
    // With its timer run out, the missile stays at step 3, and two calls still send one
    // destruction message.
    EXPECT_EQ(Call(66, 3).step, 3);
    EXPECT_EQ(Call(66, 3).step, 3);
    EXPECT_EQ(Destroyed(), 1);
    gCoreState.frame.dunGameClock += 1;
    MsgRecord m{};
    bool found = false;
    while (!found && dunMsgReceive(missile->receiverId, &m)) found = m.header.type == MsgDestroyed;
    ASSERT_TRUE(found);
    DamageRecord r{};
    dunReadDamageRecord(&m, &r);
    EXPECT_EQ(r.attacker, dunHandleOf(missile));  // its own attacker
}

TEST_F(Missiles, TheDroneThrustsUntilItsSpeedReachesTheThreshold) {
    // p1 = 1000 is the threshold: 999 gives full thrust (6000), while 1000 and above give none.
    // Thrust starts at 5,5,5 so that the zeros show a write.
    for (auto [speed, thrust] : {std::pair{999.0f, 6000.0f}, {1000.0f, 0.0f}, {1500.0f, 0.0f}}) {
        ship->sim->speed = speed;
        ship->sim->thrust = {5, 5, 5};
        EXPECT_EQ(Call(38, 1, 1000).step, 1);
        EXPECT_FLOAT_EQ(ship->sim->thrust.z, thrust) << speed;
        EXPECT_FLOAT_EQ(ship->sim->thrust.x, 0.0f);
    }
}

TEST_F(Missiles, TheGuidedMissileAsksForANewPlanAboutEveryThreeSeconds) {
    int calls = 0;
    StateCommand c = Call(65, 1);
    while (c.step == 2 && calls < 100) {
        ++calls;
        c = Call(65, 2);
    }
    // 301 centiseconds in steps of 20: the 16th frame reaches 320.
    EXPECT_EQ(calls, 15);
    EXPECT_EQ(c.step, 3);
    // The locals are left cleared after the countdown.
    EXPECT_EQ(Call(65, 3).command, StateCmd::Finish);  // no guard tactic: done
    EXPECT_EQ(L[0], 0);
}

TEST_F(Missiles, FleeingGoesOnWhileTheDamageIsAtLeastFortyPercent) {
    ShipDamage &d = ship->sim->shipInfo->damage;
    struct Case {
        int32_t maximum, damage;
        int16_t command;
    } cases[] = {{100, 40, StateCmd::Yield},
                 {100, 39, StateCmd::Finish},
                 {1000, 400, StateCmd::Yield},
                 {0, 50, StateCmd::Finish}};  // a launched craft's record: whole, and no division by 0
    // Flight goes on while damage divided by maximum is at least 0.4: 40/100 and 400/1000 yield,
    // and 39/100 finishes.
    for (const Case &k : cases) {
        d.maximum = k.maximum;
        d.damage = k.damage;
        EXPECT_EQ(Call(61, 3).command, k.command) << k.damage << "/" << k.maximum;
    }
}

TEST_F(Missiles, AShipThatMayLeaveByItsDriveEndsTheFleeAtOnce) {
    // Mode 2 (p3) with p4 set ends the flee on entry. A blocked drive or mode 0 keeps the ship
    // fleeing.
    ship->sim->flight->p4 = 100000;
    EXPECT_EQ(Call(61, 1, 0, 0, 2).command, StateCmd::Finish);
    ship->sim->flags |= SimFlag::LdsBlocked;
    EXPECT_EQ(Call(61, 1, 0, 0, 2).command, StateCmd::Yield);
    ship->sim->flags &= ~SimFlag::LdsBlocked;
    EXPECT_EQ(Call(61, 1, 0, 0, 0).command, StateCmd::Yield);
    // The escape state hands its mode on.
    StateCommand c = Call(60, 1, 0, 0, 2);
    EXPECT_EQ(c.command, StateCmd::Push);
    EXPECT_EQ(c.state, kStateEscFlee);
    EXPECT_EQ(c.params[2], 2u);
}

TEST_F(Missiles, TheChasingDroneWaitsOnlyWhenGivenADistance) {
    // The player is 500,000 away. p2 is the waiting distance: 1,000,000 covers it and 100,000 does
    // not.
    SceneItem *player = AiShip(0, 0, 500000);
    player->avatar->position = player->sim->position;
    gWorldObjectsState.dunPlayerShip = player;
    EXPECT_EQ(Call(40, 1, 0, 0).step, 2);  // no waiting distance: it chases at once
    EXPECT_GT(ship->sim->thrust.z, 0.0f);
    EXPECT_EQ(Call(40, 1, 0, 1000000).step, 2);  // within the distance
    EXPECT_EQ(Call(40, 1, 0, 100000).step, 1);   // farther: waits
    EXPECT_EQ(ship->avatar->approach, player);
}

TEST_F(Missiles, BrakingToRestClampsEachAxis) {
    // Thrust opposes velocity per axis, clamped to 4000 on x and y and 6000 on z. For example, z =
    // -20000 gives +6000, while small values such as 100, 200 and -300 are simply negated.
    struct Case {
        Vec3 velocity, thrust;
    } cases[] = {{{10000, -10000, 10000}, {-4000, 4000, -6000}},
                 {{100, 200, -300}, {-100, -200, 300}},
                 {{0, 0, -20000}, {0, 0, 6000}}};
    for (const Case &k : cases) {
        ship->sim->velocity = k.velocity;
        dunai_BrakeToRest(ship);
        EXPECT_FLOAT_EQ(ship->sim->thrust.x, k.thrust.x);
        EXPECT_FLOAT_EQ(ship->sim->thrust.y, k.thrust.y);
        EXPECT_FLOAT_EQ(ship->sim->thrust.z, k.thrust.z);
    }
}

}  // namespace
