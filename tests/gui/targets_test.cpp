// The player's selected target and the controlled ship's goal, as each
// writer leaves them: the weapons station's keys, the auto-cycle after a
// shot, a passed waypoint, the autopilot's end and its stop, a dock, a
// contact lost to the sensors, and an object that leaves the world.
#include <gtest/gtest.h>

#include <cstring>

#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "ai/weapons/weapons.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/cockpit/nav.h"
#include "platform/platform_state.h"
#include "script/interp/interp.h"
#include "script/script_state.h"
#include "world/damage/msghandler.h"
#include "world/damage/removal.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/simplace.h"
#include "world/universe/universe_state.h"
#include "world/world_state.h"

namespace {

constexpr uint8_t kTab = 0x0F, kT = 0x14, kEnter = 0x1C, kZero = 0x0B;

// Who a pointer names: nobody, the player's choice S, another ship L, or
// the waypoint W that comes after a passed one.
enum Who { None, S, L, W };

class PlayerTargets : public testing::Test {
public:
    SceneItem *player = nullptr, *s = nullptr, *l = nullptr, *w = nullptr;
    void SetUp() override {
        gCoreState.frame.dunFrameCounter = 1;
        gCoreState.frame.dunFrameStep = 20;
        gCoreState.frame.dunFrameSeconds = 0.2f;
        gCoreState.frame.dunGameClock = 1000;
        dunMsgInit();
        dunResetWorld();
        ResetBindings();
        guiResetKeyHandler();
        guiNavReset();
        dunai_InitStateRegistry();
        dunai_InstallWorldHooks();
        std::memset(gPlatformState.KeyDownTable, 0, sizeof gPlatformState.KeyDownTable);
        gScriptInterpState.briefingOpen = 0;
        gGuiCockpitState.KeyBindingTable[0][kTab] = R_NEXT_CONTACT;
        gGuiCockpitState.KeyBindingTable[0][kT] = R_TARG_NEAREST;
        gGuiCockpitState.KeyBindingTable[0][kEnter] = R_FIRE;
        gGuiCockpitState.KeyBindingTable[0][kZero] = R_AUTO_CANCEL;
        gWorldSharedState.StationId = Station::Wep;
        player = Ship(0, 0, 0, 1);
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = player;
        // Both hostile, off the sight's line (a pick under the sight finds
        // neither), S the nearer.
        s = Ship(3e4, 0, 1e5, 3);
        l = Ship(-3e4, 0, 2e5, 3);
        w = Ship(0, 0, 5e6, 0);
        w->avatar->flags = AvatarFlag::NavigationBody;
        dunInitContacts();
        gAiState.dunDetectInfinite = 0;
        gAiState.dunContactFilter = 0;
        gAiState.dunContactFilterIndex = 0;
        Refresh();
        Refresh();  // identified
    }
    void TearDown() override {
        WorldSetAiHooks(nullptr);
        ResetBindings();
        gWorldSharedState.StationId = Station::None;
        gAiState.dunAutoCycleTargets = 0;
        gWorldFlightState.dunAutoTargetOff = 0;
        gWorldSharedState.dunWaypointTotal = gWorldSharedState.waypointCount = -1;
        dunResetWorld();
        dunInitContacts();
    }
    static SceneItem *Ship(double x, double y, double z, int side) {
        SceneItem *o = dunCreateSceneItem();
        dunLinkSceneItem(o, 0);
        dunAttachSim(o, nullptr);
        dunAttachTDP(o);
        if (!o->avatar) o->avatar = dunAllocAvatar();
        ShipInfo *info = o->sim->shipInfo = dunAllocShipInfo();
        info->side = int16_t(side);
        dunInitFlightParams(&info->current, 7000.0f, 500.0f, 50, 1000000000u, 90.0f, 90.0f, 90.0f, 700.0f);
        o->sim->flight = &info->current;
        o->avatar->flags = AvatarFlag::Ship | (0x40u << side);
        o->sim->radius = 1000.0f;
        o->sim->signature = 1.0f;
        o->sim->position = {x, y, z};
        dunSyncFloatPosition(o->sim);
        return o;
    }
    void Refresh() {
        gCoreState.frame.dunGameClock += 50;
        dunRefreshContacts();
    }
    static void Press(uint8_t scan) { guiCockpitKeyHandler(uint16_t(scan << 8)); }
    SceneItem *Of(Who who) const { return who == S ? s : who == L ? l : who == W ? w : nullptr; }
    // Beyond the sensors' reach, heard by none.
    void Lose(SceneItem *o) {
        o->sim->position.z = 9e8;
        o->sim->signature = 0.0f;
        Refresh();
    }
    // The autopilot flies at L; the player chose S.
    void FlyingAtL() {
        dunSetWeaponTarget(s);
        Sim *p = player->sim;
        p->flags |= SimFlag::Autopilot;
        p->goal = p->target = p->autopilotTarget = l;
    }
};

TEST_F(PlayerTargets, EachWriterLeavesTheSelectionAndTheGoalAsTheyShouldBe) {
    struct Row {
        const char *what;
        void (*act)(PlayerTargets &);
        Who selected, goal, target, navigation, autopilot;
    } const rows[] = {
        // Tab at the weapons station steps from S to L and makes it the
        // weapon target: the selection and the goal, nothing of navigation.
        {"Tab at WEP", [](PlayerTargets &) { Press(kTab); }, L, L, None, None, None},
        // T: the nearest enemy is the target for weapons and navigation.
        {"the target key", [](PlayerTargets &) { Press(kT); }, S, S, S, S, None},
        // A shot with the auto-cycle on (fired at nothing: the sight's own
        // pick is off) moves on from the current contact, S, to the next
        // hostile.
        {"the auto-cycle",
         [](PlayerTargets &t) {
             gWorldFlightState.dunAutoTargetOff = 1;
             gAiState.dunAutoCycleTargets = 0xFF;
             t.player->sim->currentWeapon = dunCreatePBC(t.player, 0, 0, 0, "PBC", 1);
             Press(kEnter);
         },
         L, L, None, None, None},
        // A passed waypoint selects its successor for navigation; what the
        // weapons aim at stays.
        {"the waypoint routine",
         [](PlayerTargets &t) {
             dunSetWeaponTarget(t.s);
             SceneItem *passed = Ship(0, 0, 1000, 0);
             passed->avatar->root->model = dunAllocHUD();
             passed->avatar->waypointForward = t.w;
             dunSimAttachToTarget(passed);
         },
         W, S, W, W, None},
        // A script's TARGET gave the goal L; the autopilot's program ends:
        // the player's choice is back in the goal and the target.
        {"TARGET, then the program's end",
         [](PlayerTargets &t) {
             dunSetWeaponTarget(t.s);
             t.player->sim->goal = t.l;
             t.player->sim->flags |= SimFlag::Autopilot;
             dunai_ThinkShip(t.player);
         },
         S, S, S, S, None},
        // The NAV station stops the program: both of the ship's targets go
        // back to the player's choice.
        {"NAV stop (0)",
         [](PlayerTargets &t) {
             t.FlyingAtL();
             Press(kZero);
         },
         S, S, S, S, S},
        // An untraceable object the autopilot flies at is lost to the
        // sensors: the program stops and the player's choice is back.
        {"untraceable autopilot target lost",
         [](PlayerTargets &t) {
             t.FlyingAtL();
             t.l->flags |= SceneFlag::Untraceable;
             t.Lose(t.l);
         },
         S, S, S, S, None},
        // The weapon target lost to the sensors while navigation is at S:
        // its entry goes, the goal stays (it is still in the world).
        {"weapon target lost to range",
         [](PlayerTargets &t) {
             dunSetWeaponTarget(t.l);
             t.player->sim->target = gAiState.dunNavTarget = t.s;
             t.Lose(t.l);
         },
         L, L, S, S, None},
        // A dock of the ship under the autopilot puts the player's choice
        // back as well.
        {"a dock",
         [](PlayerTargets &t) {
             t.FlyingAtL();
             SceneItem *host = Ship(0, 0, -2000, 1);
             DockingPort *mine = dunAddDockingPort(t.player, PortFlag::Open, 1, 0, 0, 0, 0, 0, -10, 50);
             DockingPort *its = dunAddDockingPort(host, PortFlag::Open, 1, 0, 0, 0, 0, 0, 10, 100);
             ASSERT_EQ(dunDockShips(t.player, host, mine, its, 0), 0xFF);
         },
         S, S, S, S, L},
        // Destroyed by a hit while it was the selection and the goal:
        // neither is left. The new pick under the sight finds the wreck,
        // which the list no longer shows, and chooses nothing.
        {"destroyed",
         [](PlayerTargets &t) {
             dunSetWeaponTarget(t.l);
             t.l->sim->shipInfo->damage.maximum = t.l->sim->shipInfo->damage.damage = 900;
             dunRecordDestruction(t.l, nullptr);
         },
         None, None, None, None, None},
        // Deleted (a script, a dock taking it in): its record goes back to
        // the pool, and no pointer of the player's is left to it.
        {"deleted",
         [](PlayerTargets &t) {
             Press(kT);
             t.player->sim->autopilotTarget = t.s;
             dunDeleteSceneItem(t.s);
         },
         None, None, None, None, None},
    };
    for (const Row &r : rows) {
        TearDown();
        SetUp();
        r.act(*this);
        EXPECT_EQ(gAiState.dunSelectedTarget, Of(r.selected)) << r.what;
        EXPECT_EQ(player->sim->goal, Of(r.goal)) << r.what;
        EXPECT_EQ(player->sim->target, Of(r.target)) << r.what;
        EXPECT_EQ(gAiState.dunNavTarget, Of(r.navigation)) << r.what;
        EXPECT_EQ(player->sim->autopilotTarget, Of(r.autopilot)) << r.what;
    }
}

// The navigation program the world restarts, through the cockpit's hook.
int gNavRestarts, gNavProgram;

// A removal forgets its object as a destruction does: the controlled
// ship's goal is cleared and a new one picked through the player's filter
// (the ship ahead, under the sight), and a target the ship flies at on its
// drive is cleared with the drive's program started again.
TEST_F(PlayerTargets, ARemovalForgetsItsObjectAsADestructionDoes) {
    struct Row {
        const char *what;
        bool lds;     // S the target of the drive's program, else the goal
        bool remove;  // a removal, else a destroying hit
    } const rows[] = {
        {"the goal destroyed by a hit", false, false},
        {"the goal removed", false, true},
        {"the drive's target destroyed by a hit", true, false},
        {"the drive's target removed", true, true},
    };
    WorldGuiHooks gui{};
    gui.navStartProgram = [](int a, int) {
        ++gNavRestarts;
        gNavProgram = a;
    };
    for (const Row &r : rows) {
        TearDown();
        SetUp();
        WorldSetGuiHooks(&gui);
        gNavRestarts = gNavProgram = 0;
        SceneItem *ahead = Ship(0, 0, 3e5, 3);
        s->sim->shipInfo->damage.maximum = 900;
        dunSetMessageHandler(s, dunHandleMessages);
        dunSetMessageHandler(player, dunHandleMessages);
        Refresh();
        Refresh();
        Sim *p = player->sim;
        if (r.lds) {
            dunSetWeaponTarget(l);
            p->flags |= SimFlag::Lds;
            p->target = s;
        } else {
            dunSetWeaponTarget(s);
        }
        if (r.remove) {
            ASSERT_TRUE(dunMsgPost(s->receiverId, s->receiverId, 0, MsgRemove, 0, nullptr));
        } else {
            DamageRecord hit = {};
            hit.damage = hit.secondTerm = 1000000;
            hit.attacker = dunHandleOf(player);
            ASSERT_TRUE(dunPostDamageRecord(player->receiverId, s->receiverId, 0, MsgHit, &hit));
        }
        dunHandleMessages(s);
        EXPECT_NE(p->target, s) << r.what;
        EXPECT_NE(p->goal, s) << r.what;
        EXPECT_NE(gAiState.dunSelectedTarget, s) << r.what;
        if (r.lds) {
            EXPECT_EQ(gNavRestarts, 1) << r.what;
            EXPECT_EQ(gNavProgram, 4) << r.what;
            EXPECT_EQ(p->goal, l) << r.what;
        } else {
            EXPECT_EQ(gNavRestarts, 0) << r.what;
            EXPECT_EQ(p->goal, ahead) << r.what << ": the new pick";
            EXPECT_EQ(gAiState.dunSelectedTarget, ahead) << r.what;
        }
        WorldSetGuiHooks(nullptr);
    }
}

}  // namespace
