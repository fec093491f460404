// A world test with the recording fakes and the small universe installed.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "common/universe_data.h"
#include "world/objects/objects_state.h"
#include "world/shared_state.h"
#include "world/universe/belts.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"
#include "world/world_state.h"
#include "world_fakes.h"
#include "world_fixture.h"

// A world with the fakes and the small universe, the current system 1 as a
// fresh run has it.
class UniverseTest : public WorldTest {
protected:
    WorldFakes fakes;
    void SetUp() override {
        WorldTest::SetUp();
        unitest::LoadUniverse();
        gWorldSharedState.dunCurrentSystem = 1;
    }
    void TearDown() override {
        dunResetWorld();
        dunForgetUniverse();
        gWorldSharedState.dunCurrentSystem = 1;
    }
    // A player's ship, docked nowhere, at the origin.
    static SceneItem *Player() {
        SceneItem *p = MakeObject();
        p->sim->shipInfo = dunAllocShipInfo();
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = p;
        return p;
    }
};
