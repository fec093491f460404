// The autopilot programs' orders in slot 1 of the controlled ship, their
// refusals, and the jump to the star system chosen on the map.
#include <gtest/gtest.h>

#include <cstring>

#include "ai/brain/brain.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "gui/cockpit/autopilot.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/nav.h"
#include "gui/gui.h"
#include "world/flight/docking.h"
#include "world/mission_state.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"
#include "world/world_state.h"

namespace {

// Each test starts from a reset world with two ships built alike. The first is both player ship
// and controlled object and targets the second, and its autopilot flag is already set, so a
// refusal that clears the flag can be seen.
class Autopilot : public testing::Test {
protected:
    SceneItem *ship = nullptr, *target = nullptr;
    void SetUp() override {
        gCoreState.frame.dunFrameCounter = 1;
        // Messages, the world and nav state are reset before any ship is made, so objects and nav
        // choices from earlier tests do not carry into this one.
        dunMsgInit();
        dunResetWorld();
        guiNavReset();
        ship = Ship();
        target = Ship();
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = ship;
        ship->sim->target = target;
        ship->sim->flags |= SimFlag::Autopilot;
        // 80000 is the value the PURSUE, FORMATE and MATCH VEL rows expect back in their first
        // state parameter.
        gGuiCockpitState.guiNavAutopilotDistance = 80000.0f;
    }
    void TearDown() override {
        // The jump test's destination and request live in shared and cockpit state, so they are
        // cleared here by hand before the world reset.
        gWorldSharedState.dunTargetLpBody = nullptr;
        gWorldSharedState.dunTargetLpStar = 0;
        gGuiCockpitState.guiSystemJumpRequest = 0;
        dunResetWorld();
    }
    // Builds a linked scene item with a sim, a TDP, an avatar (allocated only if none is there
    // yet) and ship info on side 1; the autopilot routines read all of these.
    static SceneItem *Ship() {
        SceneItem *o = dunCreateSceneItem();
        dunLinkSceneItem(o, 0);
        dunAttachSim(o, nullptr);
        dunAttachTDP(o);
        if (!o->avatar) o->avatar = dunAllocAvatar();
        o->sim->shipInfo = dunAllocShipInfo();
        // Side 1 is the reference for hostility: the refusal and docking tests set the target's
        // avatar flags to 0x100, noted as side 2, to make it hostile.
        o->sim->shipInfo->side = 1;
        return o;
    }
    // The one order slot every autopilot routine writes, and the one the routines make current.
    const OrderSlot &Slot() const { return ship->sim->shipInfo->orders[kAutopilotSlot]; }
    bool Engaged() const { return ship->sim->flags & SimFlag::Autopilot; }
};

// Runs every routine on the same ship, so each row must overwrite what the previous row left in
// the slot. The common fields (weight, default evaluation, params[0] of 80, the current order and
// the engaged flag) must come out alike for every program.
TEST_F(Autopilot, EachRoutineGivesItsOrder) {
    const uint32_t t = dunHandleOf(target);
    const struct {
        void (*routine)(SceneItem *);
        uint32_t targetAvatarFlags;
        const char *name;
        uint32_t state, p1, p2, p3;
    } rows[] = {
        {guiAutoStop, 0, "STOP", 68, 0, 0, 0},
        {guiAutoPursue, 0, "PURSUE", 48, 80000, 0, 0},
        {guiAutoFormate, 0, "FORMATE", 51, 80000, t, 0},
        {guiAutoEvade, 0, "EVADE", 61, 0, 0, 0},
        {guiAutoDock, 0, "DOCK", 14, t, 0, 0},
        {guiAutoApproach, 0, "APPROACH", 49, 0, t, 0},
        {guiAutoApproach, 0x1000000, "APPROACH", 18, t, 3, 0},
        {guiAutoMatchVelocity, 0, "MATCH VEL", 19, 80000, t, 0},
        {guiAutoLdaDefence, 0, "APPROACH", 29, 260, 0, 0},
        {guiAutoStopRelative, 0, "STOP REL", 69, 0, 0, 0},
        {guiAutoLdsFormate, 0, "LDS On", 73, 1500000, 0, 0},
    };
    for (const auto &r : rows) {
        // Set before each call: the two APPROACH rows differ only in this. Flags 0 give state 49
        // with the target's handle second, while 0x1000000 gives state 18 with the handle first
        // and 3 second.
        target->avatar->flags = r.targetAvatarFlags;
        r.routine(ship);
        const OrderSlot &slot = Slot();
        // Stops the row here, because EXPECT_STREQ on a null name would say nothing useful.
        ASSERT_NE(slot.name, nullptr);
        EXPECT_STREQ(slot.name, r.name);
        EXPECT_EQ(slot.startState, r.state) << r.name;
        EXPECT_EQ(slot.stateParams[0], r.p1) << r.name;
        EXPECT_EQ(slot.stateParams[1], r.p2) << r.name;
        EXPECT_EQ(slot.stateParams[2], r.p3) << r.name;
        EXPECT_EQ(slot.weight, kAutopilotWeight);
        EXPECT_EQ(slot.evaluation, dunai_EvalDefault);
        EXPECT_EQ(slot.params[0], 80u);
        EXPECT_EQ(ship->sim->shipInfo->currentOrder, kAutopilotSlot) << r.name;
        EXPECT_TRUE(Engaged()) << r.name;
    }
}

// The program table: APPROACH uses the one routine in normal and LDS flight,
// FORMATE and PURSUE fly in formation in the drive.
TEST_F(Autopilot, TheProgramTable) {
    EXPECT_EQ(kAutopilotTable[1].normal, guiAutoApproach);
    EXPECT_EQ(kAutopilotTable[1].lds, guiAutoApproach);
    EXPECT_EQ(kAutopilotTable[2].lds, guiAutoLdsFormate);
    EXPECT_EQ(kAutopilotTable[5].lds, guiAutoLdsFormate);
    // Entry 3 has no routine for LDS flight.
    EXPECT_EQ(kAutopilotTable[3].lds, nullptr);
}

// SetUp and TearDown are called by hand around each case, so every case starts from fresh ships.
// The slot's name is cleared first, so a null name after the call shows the routine wrote no
// order.
TEST_F(Autopilot, RefusalsGiveNoOrderAndSwitchTheAutopilotOff) {
    struct Case {
        const char *what;
        void (*routine)(SceneItem *);
        void (*arrange)(SceneItem *ship, SceneItem *target);
    } cases[] = {
        {"dock without a target", guiAutoDock, [](SceneItem *s, SceneItem *) { s->sim->target = nullptr; }},
        {"dock at a live hostile", guiAutoDock,
         [](SceneItem *, SceneItem *t) { t->avatar->flags = 0x100; }},  // side 2, hostile to side 1
        {"formate on a freed target", guiAutoFormate, [](SceneItem *, SceneItem *t) { t->flags &= ~SceneFlag::InUse; }},
        {"match velocity with a target in the drive", guiAutoMatchVelocity,
         [](SceneItem *, SceneItem *t) { t->sim->flags |= SimFlag::Lds; }},
        {"approach without a target", guiAutoApproach, [](SceneItem *s, SceneItem *) { s->sim->target = nullptr; }},
    };
    for (const Case &c : cases) {
        SetUp();
        ship->sim->shipInfo->orders[kAutopilotSlot].name = nullptr;
        c.arrange(ship, target);
        c.routine(ship);
        EXPECT_EQ(Slot().name, nullptr) << c.what;
        EXPECT_FALSE(Engaged()) << c.what;
        TearDown();
    }
}

// A live hostile is refused in general, but types 1, 4 and 11 are docked at while hostile, and so
// is type 2 once its avatar is flagged dead.
TEST_F(Autopilot, DockingAtHostilesOfTheDockableTypesOrDeadOnes) {
    target->avatar->flags = 0x100;
    for (uint16_t type : {1, 4, 11}) {
        target->sim->shipInfo->typeCode = type;
        // Cleared each pass, so the DOCK name must come from this call.
        ship->sim->shipInfo->orders[kAutopilotSlot].name = nullptr;
        guiAutoDock(ship);
        EXPECT_STREQ(Slot().name, "DOCK") << type;
    }
    target->sim->shipInfo->typeCode = 2;
    target->avatar->flags = 0x100 | AvatarFlag::Dead;
    guiAutoDock(ship);
    EXPECT_STREQ(Slot().name, "DOCK");
    EXPECT_TRUE(Engaged());
}

// FORMATE started in the drive gives the formation order of the drive.
TEST_F(Autopilot, FormateInTheDrive) {
    // Drive on, autopilot off and the target given through autopilotTarget: program 2 then picks
    // its LDS routine, whose order matches the LDS On row above (state 73, 1500000).
    ship->sim->flags |= SimFlag::Lds;
    ship->sim->flags &= ~SimFlag::Autopilot;
    ship->sim->autopilotTarget = target;
    ASSERT_TRUE(guiNavSelectProgram(2));
    EXPECT_STREQ(Slot().name, "LDS On");
    EXPECT_EQ(Slot().startState, 73u);
    EXPECT_EQ(Slot().stateParams[0], 1500000u);
}

// The jump waits for a request with a destination, and for a ship that
// is not docking, not in a gravity well and whose capsule drive is whole;
// the map's flights end where they were going.
TEST_F(Autopilot, TheJumpIsGated) {
    static char name[] = "Relay";
    BodyRecord body{};
    body.name = name;
    gWorldSharedState.dunCurrentSystem = 1;
    gWorldUniverseState.dunStarMap.mode = 'T';
    // Resets the map mode to 'T', sets the request and destination, applies one arrangement, calls
    // guiGoToSelectedSystem and returns the mode; 'T' afterwards means the map's flight did not
    // end.
    auto attempt = [&](bool request, bool destination, void (*arrange)(SceneItem *)) {
        gWorldUniverseState.dunStarMap.mode = 'T';
        gGuiCockpitState.guiSystemJumpRequest = request;
        gWorldSharedState.dunTargetLpBody = destination ? &body : nullptr;
        gWorldSharedState.dunTargetLpStar = destination ? 1 : 0;
        arrange(ship);
        guiGoToSelectedSystem();
        return gWorldUniverseState.dunStarMap.mode;
    };
    auto nothing = [](SceneItem *) {};
    EXPECT_EQ(attempt(false, true, nothing), 'T');
    EXPECT_EQ(attempt(true, false, nothing), 'T');
    // Docking is recognised by the ship's simulator being dunUpdateDocking. attempt never undoes
    // an arrangement, so each one is cleared by hand before the next case.
    EXPECT_EQ(attempt(true, true, [](SceneItem *s) { s->simulator = dunUpdateDocking; }), 'T');
    ship->simulator = nullptr;
    EXPECT_EQ(attempt(true, true, [](SceneItem *s) { s->flags |= SceneFlag::InGravityWell; }), 'T');
    ship->flags &= ~SceneFlag::InGravityWell;
    // The damaged case sets bit 0x40 of the ship's damage mask.
    EXPECT_EQ(attempt(true, true, [](SceneItem *s) { s->sim->shipInfo->damage.mask |= 0x40; }), 'T');
    // The refused jump leaves the request standing for a later try; TearDown clears it.
    EXPECT_EQ(gGuiCockpitState.guiSystemJumpRequest, 1);
}

}  // namespace
