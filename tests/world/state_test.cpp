// The world's state records: the world used for real (the small universe
// loaded, the engineering model built and handed to the player's ship, two
// ships flown into each other) and then reset is the world a fresh process
// has.
#include <cstring>
#include <type_traits>

#include "common/universe_data.h"
#include "flight_fixture.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"
#include "world/flight/flight_state.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/shared_state.h"
#include "world/universe/universe_state.h"
#include "world/world_state.h"

namespace {

// Records of plain fields compare byte for byte: a reset makes them again
// from zero, as a fresh process's start does.
template <class T>
bool SameBytes(const T &a, const T &b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(static_cast<const void *>(&a), static_cast<const void *>(&b), sizeof(T)) == 0;
}

// Fresh records, made as the process made the real ones.
constinit WorldPoolsState freshPools;
constinit WorldObjectsState freshObjects;
constinit WorldFlightState freshFlight;
constinit WorldDamageState freshDamage;
constinit WorldUniverseState freshUniverse;

// The universe's tables and star catalogue (vectors compare by size: a
// fresh one is empty), then its plain fields.
bool UniverseIsFresh() {
    const WorldUniverseState &u = gWorldUniverseState;
    const WorldUniverseState &f = freshUniverse;
    return u.dunBodies.empty() && u.bodyNames.empty() && std::memcmp(u.dunStars, f.dunStars, sizeof u.dunStars) == 0 &&
           u.dunNamedStarCount == f.dunNamedStarCount && u.dunVisibleStarCount == f.dunVisibleStarCount &&
           u.dunUniverseCreated == f.dunUniverseCreated && u.dunStarCatalogueLoaded == f.dunStarCatalogueLoaded &&
           SameBytes(u.starShift, f.starShift) && SameBytes(u.dunStarMap, f.dunStarMap) &&
           SameBytes(u.dunMapIcons, f.dunMapIcons) && u.dunPendingStarSystem == f.dunPendingStarSystem &&
           SameBytes(u.dunSystemVisited, f.dunSystemVisited) && u.dunSunObject == f.dunSunObject &&
           u.starDummy == f.starDummy && u.dunArrivalOrigin == f.dunArrivalOrigin && u.dunBodyScale == f.dunBodyScale &&
           u.dunAutopilotLock == f.dunAutopilotLock && u.dunLpStatus == f.dunLpStatus &&
           u.dunBeltCount == f.dunBeltCount && u.dunBeltObjectCount == f.dunBeltObjectCount &&
           SameBytes(u.dunBelts, f.dunBelts) && SameBytes(u.dunBeltObjects, f.dunBeltObjects) &&
           u.dunNearestBeltDistance == f.dunNearestBeltDistance &&
           SameBytes(u.dunAsteroidClasses, f.dunAsteroidClasses) &&
           u.dunAsteroidClassCount == f.dunAsteroidClassCount && u.modelsLoaded == f.modelsLoaded &&
           u.mineModel == f.mineModel && u.dunLdsLevel == f.dunLdsLevel && u.dunLdsTargetLevel == f.dunLdsTargetLevel &&
           u.dunLdsView == f.dunLdsView && u.dunLdsOff == f.dunLdsOff && u.dunBodyWorldScale == f.dunBodyWorldScale &&
           u.hullModel == f.hullModel && u.sectionModel == f.sectionModel;
}

class WorldStateRecords : public FlightTest {
protected:
    WorldFakes fakes;
    void TearDown() override {
        // The next test starts from the world its fixture makes.
        ResetWorldState();
        gWorldSharedState.dunCurrentSystem = 1;
        FlightTest::TearDown();
    }
};

TEST_F(WorldStateRecords, AfterAFlightTheResetGivesTheFreshWorld) {
    unitest::LoadUniverse();
    gWorldSharedState.missionOver = 0;
    dunBuildShipSystems();
    SceneItem *player = PlayerShip(0, 0, 0);
    gWorldDamageState.dunEngineeringShip = player;
    dunResetEngineering();
    // A second ship straight ahead, flying at the player: they meet within
    // the frames below.
    SceneItem *other = Ship(0, 0, 3000);
    other->sim->speed = -2000.0f;
    gWorldSharedState.dunMissionCountdown = 500;
    for (int i = 0; i < 40; ++i) Frame();

    EXPECT_GT(gWorldFlightState.dunSimulatedCount, 0);
    EXPECT_GT(gWorldFlightState.orderCount, 0);
    EXPECT_FALSE(gWorldUniverseState.dunBodies.empty());
    EXPECT_GT(gWorldDamageState.dunComponentTableCount, 0);
    EXPECT_FALSE(SameBytes(gWorldPoolsState, freshPools));
    EXPECT_FALSE(SameBytes(gWorldObjectsState, freshObjects));
    EXPECT_FALSE(SameBytes(gWorldFlightState, freshFlight));
    EXPECT_FALSE(SameBytes(gWorldDamageState, freshDamage));
    EXPECT_FALSE(UniverseIsFresh());
    EXPECT_FALSE(gWorldSharedState == WorldSharedState{});

    ResetWorldState();
    EXPECT_TRUE(SameBytes(gWorldPoolsState, freshPools));
    EXPECT_TRUE(SameBytes(gWorldObjectsState, freshObjects));
    EXPECT_TRUE(SameBytes(gWorldFlightState, freshFlight));
    EXPECT_TRUE(SameBytes(gWorldDamageState, freshDamage));
    EXPECT_TRUE(UniverseIsFresh());
    EXPECT_TRUE(gWorldSharedState == WorldSharedState{});
    // The names the floors read are the fields: the fresh values show
    // through them.
    EXPECT_EQ(gWorldObjectsState.dunPlayerShip, nullptr);
    EXPECT_EQ(gWorldSharedState.dunWarheadButton, -1);
    EXPECT_EQ(gWorldFlightState.dunProximityWarningOption, 0xFF);
    EXPECT_EQ(gWorldSharedState.dunCurrentSystem, 1);
    EXPECT_EQ(gWorldDamageState.dunHullFraction, 1.0f);
}

}  // namespace
