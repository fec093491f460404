/*
 * Tests per-object event hooks: hooks kept in order per event, hooks chosen by table index,
 * running out of action records, a hook that removes its own object, a video hook, and the hook
 * actions for hull rupture, docking on contact, colour cycling, and plasma ball and gas shell
 * launches. The fixture gathers the names of the routines that ran in gRan, counts action records
 * in use across the whole pool, and hands out docking ports from a small static ring. Outward
 * calls are checked by name through WorldFakes.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/options.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "world/damage/contact.h"
#include "world/damage/hook_actions.h"
#include "world/damage/msghandler.h"
#include "world/damage/removal.h"
#include "world/objects/eventhooks.h"
#include "world/objects/objects_state.h"
#include "world/objroutines.h"
#include "world_fakes.h"
#include "world_fixture.h"

using ruvotest::FatalError;

namespace {

// The test routines are lambdas with no captures so they can be passed as plain routines; this
// global is where they record that they ran. SetUp clears it before each test.
std::vector<std::string> gRan;

class EventHookTest : public WorldTest {
protected:
    WorldFakes fakes;
    void SetUp() override {
        WorldTest::SetUp();
        gRan.clear();
    }
    // Passes the routine by pointer with PointerGiven and CallRoutine, and returns whether the
    // hook was added.
    static bool AddRoutine(SceneItem *item, uint32_t event, HookAction routine) {
        return dunAddEventHook(item, event, ActionFlag::PointerGiven | ActionFlag::CallRoutine, {.routine = routine});
    }
    static int ActionsInUse() {
        int n = 0;
        for (const Action &a : gWorldPoolsState.dunActionPool) n += (a.flags & ActionFlag::InUse) != 0;
        return n;
    }
    // Reuses four static ports in turn, zeroing each before use, so a fifth call overwrites the
    // first. The ship gets a ship-info record only if it has none, and the new port becomes its
    // ports pointer.
    static DockingPort *AddPort(SceneItem *ship) {
        static DockingPort ports[4];
        static int next = 0;
        DockingPort *p = &ports[next++ % 4];
        *p = {};
        if (!ship->sim->shipInfo) ship->sim->shipInfo = dunAllocShipInfo();
        ship->sim->shipInfo->ports = p;
        return p;
    }
};

}  // namespace

TEST_F(EventHookTest, HooksOfAnEventRunInTheOrderAdded) {
    SceneItem *a = MakeObject();
    AddRoutine(a, HookEvent::Damaged, [](SceneItem *, const HookArgument *) { gRan.push_back("first"); });
    AddRoutine(a, HookEvent::Collision, [](SceneItem *, const HookArgument *) { gRan.push_back("collision"); });
    AddRoutine(a, HookEvent::Damaged, [](SceneItem *, const HookArgument *) { gRan.push_back("second"); });
    AddRoutine(a, 99, [](SceneItem *, const HookArgument *) { gRan.push_back("never"); });
    // Only the two Damaged hooks run, in the order added, and the count returned is the number
    // that ran; the Collision hook and the hook for event 99 are skipped.
    EXPECT_EQ(dunRunEventHooks(a, HookEvent::Damaged, nullptr), 2);
    EXPECT_EQ(gRan, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(dunRunEventHooks(a, HookEvent::Undocked, nullptr), 0);
}

// Indices −1 and 5 and a null index are refused without taking an action record; index 3 picks
// dunHookToggleColour, which moves colour 9 forward to 10.
TEST_F(EventHookTest, TableRowsAreChosenByIndexAndOthersRefused) {
    SceneItem *a = MakeObject();
    const int16_t rows[] = {-1, 5, 3};
    EXPECT_FALSE(dunAddEventHook(a, HookEvent::Collision, ActionFlag::CallRoutine, {.index = &rows[0]}));
    EXPECT_FALSE(dunAddEventHook(a, HookEvent::Collision, ActionFlag::CallRoutine, {.index = &rows[1]}));
    EXPECT_FALSE(dunAddEventHook(a, HookEvent::Collision, ActionFlag::CallRoutine, {.index = nullptr}));
    EXPECT_EQ(ActionsInUse(), 0);
    ASSERT_TRUE(dunAddEventHook(a, HookEvent::Collision, ActionFlag::CallRoutine, {.index = &rows[2]}));
    EXPECT_EQ(a->sim->hooks->routine, &dunHookToggleColour);
    a->avatar->colourIndex = 9;
    dunRunEventHooks(a, HookEvent::Collision, nullptr);
    EXPECT_EQ(a->avatar->colourIndex, 10u);
}

// kMaxActions − 1 hooks are added; one of the next two calls must throw a FatalError with this
// message, and FAIL catches the case where neither does.
TEST_F(EventHookTest, TheActionPoolRunsOutFatally) {
    SceneItem *a = MakeObject();
    for (int i = 0; i < kMaxActions - 1; ++i) ASSERT_TRUE(AddRoutine(a, 0, nullptr));
    try {
        AddRoutine(a, 0, nullptr);
        AddRoutine(a, 0, nullptr);
        FAIL();
    } catch (const FatalError &e) {
        EXPECT_STREQ(e.what(), "Exceeded max Actions");
    }
}

// The first hook deletes its object, so the run stops after one hook, the second never runs, and
// both action records go back to the pool.
TEST_F(EventHookTest, AHookThatRemovesItsObjectEndsTheRunAndFreesTheHooks) {
    SceneItem *a = MakeObject();
    AddRoutine(a, HookEvent::Destroyed, [](SceneItem *self, const HookArgument *) {
        gRan.push_back("remove");
        dunDeleteSceneItem(self);
    });
    AddRoutine(a, HookEvent::Destroyed, [](SceneItem *, const HookArgument *) { gRan.push_back("late"); });
    EXPECT_EQ(ActionsInUse(), 2);
    EXPECT_EQ(dunRunEventHooks(a, HookEvent::Destroyed, nullptr), 1);
    EXPECT_EQ(gRan, (std::vector<std::string>{"remove"}));
    EXPECT_EQ(ActionsInUse(), 0);
}

TEST_F(EventHookTest, AVideoHookClearsTheFlagWhenItsFilmDoesNotStart) {
    SceneItem *a = MakeObject();
    static ResourceHandle film;
    // A film name that does not exist, so the film fails to start.
    std::snprintf(film.name, sizeof film.name, "%s", "nosuchfilm.smk");
    ASSERT_TRUE(dunAddEventHook(a, HookEvent::Destroyed, ActionFlag::PointerGiven, {.video = &film}));
    // Set beforehand so the hook is seen to clear it.
    gPlatformState.VideoPlaying = 1;
    EXPECT_EQ(dunRunEventHooks(a, HookEvent::Destroyed, nullptr), 1);
    EXPECT_EQ(gPlatformState.VideoPlaying, 0);
}

TEST_F(EventHookTest, HullRuptureAtTheEventsPoint) {
    SceneItem *a = MakeObject();
    const HookArgument arg = {{4.0f, 5.0f, 6.0f}, nullptr, nullptr};
    dunHookHullRupture(a, &arg);
    const FakeCall *c = fakes.Find("addHullRupture");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->item, a);
    EXPECT_EQ(c->a, 14);
    EXPECT_EQ(c->b, 1500);
    // The event's point is passed through to the rupture unchanged.
    EXPECT_EQ(c->point.y, 5.0f);
}

// Zz is the dot product of the two Z axes, so its sign does not matter: 0.95 and −0.95 both dock
// while 0.89 does not. A ship that is not the player's, or either side without ports, never docks.
// Docking opens both ports and calls dockedCockpit once.
TEST_F(EventHookTest, DockOnContactOnlyWithThePlayerAlignedAndWithPorts) {
    struct Case {
        const char *name;
        bool player;
        float zz;  // the other's Z axis . the item's (both unit)
        bool ports;
        bool docks;
    };
    const Case cases[] = {
        {"aligned with the player", true, 0.95f, true, true},
        {"facing the player", true, -0.95f, true, true},
        {"askew", true, 0.89f, true, false},
        {"another ship", false, 1.0f, true, false},
        {"no ports", true, 1.0f, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakes.calls.clear();
        SceneItem *station = MakeObject();
        SceneItem *ship = MakeObject();
        DockingPort *p = c.ports ? AddPort(station) : nullptr;
        DockingPort *q = c.ports ? AddPort(ship) : nullptr;
        gWorldObjectsState.dunPlayerShip = c.player ? ship : nullptr;
        // Keeps the ship's Z axis at unit length: for 0.95, s = √(1 − 0.9025) ≈ 0.312.
        const float s = std::sqrt(1.0f - c.zz * c.zz);
        ship->sim->matrix.m[8] = s;
        ship->sim->matrix.m[9] = 0.0f;
        ship->sim->matrix.m[10] = c.zz;
        const HookArgument arg = {{}, ship, nullptr};
        dunHookDockOnContact(station, &arg);
        EXPECT_EQ(fakes.Count("dockedCockpit"), c.docks ? 1 : 0);
        if (c.ports) {
            EXPECT_EQ((p->flags & PortFlag::Open) != 0, c.docks);
            EXPECT_EQ((q->flags & PortFlag::Open) != 0, c.docks);
        }
        if (c.docks) {
            EXPECT_EQ(fakes.Find("eventCamera")->a, 12);
        }
    }
    // Clears the player ship so later tests do not inherit it.
    gWorldObjectsState.dunPlayerShip = nullptr;
}

// Forward runs 9, 10, 12, then back to 9, and any other index (0 here) goes to 9; backward runs 9,
// 12, 10, 9, and 11 goes to 10. Each step writes the new colour to every point of the particle
// array and a shade of 64.
TEST_F(EventHookTest, ColourCycleForwardAndBackOnTheParticles) {
    struct Case {
        uint32_t from;
        bool forward;
        uint32_t to;
    };
    const Case cases[] = {{9, true, 10},  {10, true, 12},  {12, true, 9},  {0, true, 9},
                          {9, false, 12}, {12, false, 10}, {10, false, 9}, {11, false, 10}};
    SceneItem *gate = MakeObject();
    TDP *node = dunAddChildTDP(gate->avatar->root, nullptr, 0, 0, 0);
    node->flags |= TDPFlag::Particle;
    ParticleSystem *ps = dunAllocSmallParticleSystem();
    ps->count = 60;  // more than its array holds: only the array is touched
    ps->flags |= 0x2000000;
    node->particleOrMaterial = ps;
    for (const Case &c : cases) {
        gate->avatar->colourIndex = c.from;
        dunCycleColourIndex(gate, c.forward);
        EXPECT_EQ(gate->avatar->colourIndex, c.to) << c.from << " " << c.forward;
        EXPECT_EQ(ps->points[0].colour, c.to);
        EXPECT_EQ(ps->points[kSmallParticleCount - 1].colour, c.to);
        EXPECT_EQ(ps->points[5].shade, 64);
    }
    // The 0x2000000 bit set above is cleared and 0x10000000 is set.
    EXPECT_EQ(ps->flags & 0x12000000u, 0x10000000u);
    // A first child that is not a particle node only takes the colour.
    SceneItem *plain = MakeObject();
    dunAddChildTDP(plain->avatar->root, nullptr, 0, 0, 0);
    dunHookToggleColour(plain, nullptr);
    // With no particle node the toggle still sets the colour to 9.
    EXPECT_EQ(plain->avatar->colourIndex, 9u);
}

// The launcher sits at x 100 and the clock at 1000, so each ball starts at x 100 and its removal
// message is the one pending. The two launches give the launcher the same second handler and root
// radius, and they differ only in lifetime: 120000 against 1800000.
TEST_F(EventHookTest, PlasmaBallsDifferOnlyInTheirLifetime) {
    SceneItem *launcher = MakeObject();
    launcher->sim->matrix.m[12] = 100.0f;
    gCoreState.frame.dunGameClock = 1000;
    dunLaunchPlasmaBall(launcher, nullptr);
    SceneItem *shortBall = gWorldObjectsState.dunLastPlasmaBall;
    dunHookLongPlasmaBall(launcher, nullptr);
    SceneItem *longBall = gWorldObjectsState.dunLastPlasmaBall;
    ASSERT_NE(shortBall, longBall);
    EXPECT_EQ(launcher->avatar->secondHandler, &dunDestroySelf);
    EXPECT_EQ(launcher->avatar->root->radius, 100000.0f);
    for (SceneItem *ball : {shortBall, longBall}) {
        EXPECT_EQ(ball->simulator, &dunSimPlasmaBall);
        EXPECT_EQ(ball->messageHandler, &dunHandleMessages);
        EXPECT_EQ(ball->avatar->contactHandler, &dunContactPlasmaBall);
        EXPECT_EQ(ball->sim->speed, 1850.0f);
        EXPECT_EQ(ball->sim->radius, 30.0f);
        EXPECT_EQ(ball->sim->hull, 2000000000);
        EXPECT_EQ(ball->sim->timer, 550);
        EXPECT_EQ(ball->sim->matrix.m[12], 100.0f);
        EXPECT_EQ(ball->avatar->position.x, 100.0);
        EXPECT_EQ(ball->avatar->root->flags & 0x8014u, 0x8014u);
        EXPECT_NE(ball->avatar->root->savedModel[2], nullptr);
        EXPECT_EQ(dunMsgPendingCount(ball->receiverId), 1);  // its removal, due at 1550
        EXPECT_FALSE(ball->flags & SceneFlag::Appended);
    }
    EXPECT_EQ(shortBall->avatar->lifetime, 120000u);
    EXPECT_EQ(longBall->avatar->lifetime, 1800000u);
    EXPECT_EQ(fakes.Count("setupPlasmaBall"), 2);
    EXPECT_EQ(fakes.Find("setupPlasmaBall")->text, "plasmaball");
    EXPECT_EQ(fakes.Find("setFlashBrightness")->a, 175);
}

// With the card mode off nothing is set up and the launcher is left unchanged; with it on, a shell
// takes the launcher's speed of 640 and a timer of 400.
TEST_F(EventHookTest, GasShellsOnlyInTheCardMode) {
    SceneItem *launcher = MakeObject();
    launcher->sim->speed = 640.0f;
    gCoreState.options.CardMode = 0;
    SceneItem *before = gWorldObjectsState.dunLastPlasmaBall;
    dunLaunchGasShell(launcher, nullptr);
    EXPECT_EQ(fakes.Count("setupGasShell"), 0);
    EXPECT_EQ(launcher->avatar->secondHandler, nullptr);
    gCoreState.options.CardMode = 1;
    dunLaunchGasShell(launcher, nullptr);
    // Restored at once so no later test runs in the card mode.
    gCoreState.options.CardMode = 0;
    const FakeCall *c = fakes.Find("setupGasShell");
    ASSERT_NE(c, nullptr);
    SceneItem *shell = c->item;
    EXPECT_EQ(c->text, "gas_shell");
    EXPECT_EQ(shell->simulator, &dunSimGasShell);
    EXPECT_EQ(shell->avatar->contactHandler, &dunContactProjectile);
    EXPECT_EQ(shell->avatar->marker, '-');
    EXPECT_EQ(shell->sim->speed, 640.0f);
    EXPECT_EQ(shell->sim->timer, 400);
    // A gas shell leaves the last-plasma-ball record untouched.
    EXPECT_EQ(gWorldObjectsState.dunLastPlasmaBall, before);
}
