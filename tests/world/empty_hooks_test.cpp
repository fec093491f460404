// The world stands without the floors above it: with none of its hook
// tables installed, a battle's worth of flying, bumping, hits, destruction
// and a reset runs on the world alone and only what is the world's own
// happens.
#include <cstring>

#include "flight_fixture.h"
#include "platform/platform_state.h"
#include "world/damage/contact.h"
#include "world/damage/damage_state.h"
#include "world/flight/flight_state.h"
#include "world/objects/handle.h"
#include "world/services.h"
#include "world/world_state.h"

namespace {

class EmptyHooks : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        WorldSetPresentHooks(nullptr);
        WorldSetAiHooks(nullptr);
        WorldSetScriptHooks(nullptr);
        WorldSetGuiHooks(nullptr);
        WorldSetHudHooks(nullptr);
    }
    static void Hit(SceneItem *to, uint16_t type, int32_t damage, SceneItem *attacker) {
        DamageRecord r = {};
        r.damage = damage;
        r.attacker = dunHandleOf(attacker);
        ASSERT_TRUE(dunPostDamageRecord(0x1FFFF, to->receiverId, 0, type, &r));
    }
};

}  // namespace

TEST_F(EmptyHooks, TheWorldRunsOnItsOwn) {
    ASSERT_EQ(dunGui().controlPlayer, nullptr);
    ASSERT_EQ(dunAi().think, nullptr);
    ASSERT_EQ(dunPresent().presentation, nullptr);

    gWorldDamageState.dunCollisionDamage = 0xFF;
    // The player's ship at full thrust with the fire and target buttons
    // held: its control is the cockpit's, which is not there.
    SceneItem *player = PlayerShip();
    player->sim->weapons = dunAllocWeapon();
    player->sim->velocity = {0.0f, 0.0f, 1000.0f};
    gPlatformState.KeyDownTable[gWorldFlightState.dunThrustKeys[0]] = 0xFF;
    gPlatformState.JoystickButtons = 1u << gWorldFlightState.dunFireButton | 1u << gWorldFlightState.dunTargetButton;
    // A ship under the AI's control routine, which is not there either, and
    // one of another side in the player's way that rams it.
    SceneItem *other = Ship(5000, 0, 0);
    other->control = dunAi().think;
    SceneItem *rammer = Ship(0, 0, 3000);
    player->avatar->flags |= 0x40;
    rammer->avatar->flags |= 0x80;
    for (SceneItem *it : {player, rammer}) {
        it->avatar->root->flags |= TDPFlag::SpheresOnly;
        it->avatar->contactHandler = dunCollideShips;
        it->sim->shipInfo->ramMass = 300;
        it->sim->shipInfo->hullStrength = 100;
    }
    for (int i = 0; i < 50; ++i) Frame();
    // No thrust came from above; the ships met and the world pushed them
    // apart.
    EXPECT_FLOAT_EQ(player->sim->thrust.z, 0.0f);
    EXPECT_LT(player->sim->velocity.z, 1000.0f);
    EXPECT_GT(rammer->sim->velocity.z, 0.0f);

    // Hits below the hull and a destruction: the world's part is done, with
    // no presentation, scoring, log or screens to tell.
    other->sim->hull = 5;
    Hit(other, MsgHit, 6, player);
    Hit(player, MsgDestroyed, 9, other);
    for (int i = 0; i < 50; ++i) Frame();
    EXPECT_TRUE(player->sim->flags & SimFlag::Dead);

    dunResetWorld();
    EXPECT_EQ(dunSceneListHead()->next, dunSceneListHead());
}
