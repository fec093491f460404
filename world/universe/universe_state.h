// The universe room's state in one record: the body and star tables, the
// star map, the current star system, the belts and their asteroids, the
// drive's levels, the Lagrange-point approach and the models kept for the
// stations and the star. Each field starts as a fresh process has it, so
// that a reset gives the room back as the game found it; the fields keep
// the names the words had.
//
// Code reads and writes a field by the record's name (`gWorldUniverseState.field`), and a
// file that does includes this header.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "RES/vecmath.h"
#include "world/universe/belts.h"
#include "world/universe/universe.h"

struct SceneItem;

struct WorldUniverseState {
    // ---- The universe
    // The body table in file order, and the names its records point into.
    std::vector<BodyRecord> dunBodies;
    std::vector<std::unique_ptr<char[]>> bodyNames;
    StarRecord dunStars[kStarCount] = {};
    // Named stars come first: every search and origin shift walks these
    // only.
    uint16_t dunNamedStarCount = 0;
    uint16_t dunVisibleStarCount = 0;
    uint8_t dunUniverseCreated = 0;
    // The star table holds the star file's records (the star field then
    // takes its stars from them).
    uint8_t dunStarCatalogueLoaded = 0;
    // The shift of the star positions the last origin shift made.
    Vec3d starShift = {};
    StarMapState dunStarMap = {};
    // The six map icons ("gsv_*.bbm"), loaded with the universe.
    void *dunMapIcons[6] = {};

    // ---- The solar system (the current one is gWorldSharedState's)
    // The star system a jump of the player's ship goes to.
    int32_t dunPendingStarSystem = 0;
    uint8_t dunSystemVisited[kBuiltSystems] = {};
    // The first star of the current system (the light of the presentation),
    // and the presentation's dummy model its star parts share.
    SceneItem *dunSunObject = nullptr;
    void *starDummy = nullptr;
    // The map position the player arrived at; bodies are placed relative to
    // it.
    const Vec3d *dunArrivalOrigin = nullptr;
    // Planet sizes are multiplied by it (2.0).
    float dunBodyScale = 2.0f;
    // The autopilot's lock (LOCK_AUTOPILOT): a system change then leaves the
    // autopilot program running.
    uint8_t dunAutopilotLock = 0;
    // The player's approach to the Lagrange-point destination
    // (LpStatus bits, world/flight/flight.h).
    uint8_t dunLpStatus = 0;

    // ---- Belts and asteroids
    // Belts registered, and objects the belt check follows.
    int32_t dunBeltCount = 0;
    int32_t dunBeltObjectCount = 0;
    Belt dunBelts[kMaxBelts] = {};
    // The objects the belt check follows; a null entry stands for the
    // player's ship.
    SceneItem *dunBeltObjects[kMaxTrackedBeltObjects] = {};
    // The tracked object's distance to the nearest belt's ring (1e30 before
    // the first check).
    float dunNearestBeltDistance = 1e30f;
    AsteroidClass dunAsteroidClasses[kAsteroidClasses] = {};
    int dunAsteroidClassCount = 0;
    // The asteroid and mine models, loaded once.
    bool modelsLoaded = false;
    void *mineModel = nullptr;

    // ---- The drive: the player's displayed drive level and target level
    // (base-10 logarithms of the speeds, at least 5), the drive view flag,
    // the switch that stops the AI using the drive, and the world scale of
    // bodies.
    float dunLdsLevel = 5.0f;
    float dunLdsTargetLevel = 5.0f;
    uint8_t dunLdsView = 0;
    uint8_t dunLdsOff = 0;
    float dunBodyWorldScale = 2.0f;

    // ---- Stations: the two models loaded once and kept for every later
    // build.
    void *hullModel = nullptr;
    void *sectionModel = nullptr;
};

extern WorldUniverseState gWorldUniverseState;

// The room as a fresh process has it: the tables it holds are freed.
void ResetWorldUniverseState();

// ---- The names the rooms and the floors above read --------------------------------------
