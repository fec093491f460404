// The damage room's state in one record: the contact switches and counts,
// and the engineering model of the player's ship (the component network and
// its template, the state saved before the mission, the repair teams, the
// power shares, the hull and the shields). Each field starts as a fresh
// process has it, so that a reset gives the room back as the game found it;
// the fields keep the names the words had.
//
// Code reads and writes a field by the record's name (`gWorldDamageState.field`), and a
// file that does includes this header.
#pragma once

#include <cstdint>

#include "world/damage/engineering.h"
#include "world/records.h"

struct WorldDamageState {
    // ---- Contact
    // The collision-damage switch (0xFF while the "collisions" option is 0,
    // the default); ship contacts do damage only while it is set.
    uint8_t dunCollisionDamage = 0xFF;
    // The impact jolt level the renderer shakes the view by.
    uint8_t dunImpactJolt = 0;
    // Crashes into bodies this mission (counted by the gravity bodies'
    // contact handler).
    int32_t dunGravityImpacts = 0;
    // Contact hits have been left out for want of room in the message
    // buffer this mission (said once).
    bool contactHitsDropped = false;

    // ---- Engineering
    RepairTeam dunRepairTeams[kRepairTeamCount] = {};
    uint8_t dunRepairTeamBusy[kRepairTeamCount] = {};
    // The component pointer table (build order, sorted by kind x 100 + index
    // once the sort flag is seen) and its count.
    EngComponent *dunComponentTable[kEngTableSize] = {};
    int dunComponentTableCount = 0;
    // The power available: the mean of the six power grids.
    EngComponent dunEngDummy = {};
    // The ship whose network the engineering screen shows (the player's).
    SceneItem *dunEngineeringShip = nullptr;
    // The three power shares in percent (100 after the reset).
    float dunLdaShare = 100.0f, dunThrusterShare = 100.0f, dunWeaponShare = 100.0f;
    uint8_t dunRepairEnabled = 0xFF;
    uint8_t dunEngSortPending = 0;
    uint8_t dunEmergencyInUse = 0;
    // The hull fraction the damage books hits against (1.0 at the mission's
    // reset).
    float dunHullFraction = 1.0f;
    // The network's components by table row, on the template object and its
    // Sim.
    EngComponent components[kEngComponentCount] = {};
    SceneItem templateItem = {};
    Sim templateSim = {};
    // The state before the mission: the table's pointers and each component.
    EngComponent *backupTable[kEngTableSize] = {};
    EngComponent backup[kEngTableSize] = {};
    int backupCount = 0;
    // The nominal flight figures the network scales, and the ship they are
    // of.
    FlightParams nominal = {};
    const SceneItem *nominalOf = nullptr;
    // Whether the ship was lost to the coolant's heat this mission.
    bool coolantLost = false;
    // The two shield levels of the player's ship (1.0 when intact) and their
    // timers.
    float shieldLevels[2] = {1.0f, 1.0f};
    uint16_t shieldTimers[2] = {};
};

extern WorldDamageState gWorldDamageState;

// The room as a fresh process has it.
void ResetWorldDamageState();

// ---- The names the rooms and the floors above read --------------------------------------
