// The objects room's state in two records. The pools of the world's records
// (gWorldPoolsState) start all zero, as a fresh process has them, and stay
// apart from the rest so that they take no room in the program file. The
// rest (gWorldObjectsState): the player's objects and the scene's rings,
// the pools' cursors and generations, the collision models, the message
// buffer, the routine table, the value recorders and the event hooks' last
// launch. Each field starts as a fresh process has it; the fields keep the
// names the words had.
//
// Code reads and writes a field by the record's name (`gWorldPoolsState.field`), and a
// file that does includes this header.
#pragma once

#include <cstdint>

#include "core/value_recorder.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/pools.h"
#include "world/objects/recorders.h"
#include "world/records.h"

// Flight blocks of rounds, kept in a chain so that the world reset can
// return them.
struct RoundFlight {
    FlightParams block;
    RoundFlight *next;
};

// (world/objects/handle.h's, which may reach this header before its own.)
using AnyRoutine = void (*)();
constexpr int kMaxRoutines = 512;

struct WorldPoolsState {
    SceneItem dunSceneItemPool[kMaxSceneItems] = {};
    Avatar dunAvatarPool[kMaxAvatars] = {};
    Action dunActionPool[kMaxActions] = {};
    Sim dunSimPool[kMaxSims] = {};
    Weapon dunWeaponPool[kMaxWeapons] = {};
    TDP dunTDPPool[kMaxTDPs] = {};
    ShipInfo dunShipInfoPool[kMaxShipInfos] = {};
    HUD dunBigHUDPool[kMaxBigHUDs] = {};
    HUD dunHUDPool[kMaxHUDs] = {};
    ParticleSystem dunLargeParticlePool[kMaxLargeParticleSystems] = {};
    ParticleSystem dunSmallParticlePool[kMaxSmallParticleSystems] = {};
    DockingPort dunDockingPortPool[kMaxDockingPorts] = {};
    // Particle record i of a pool always owns array i of that pool.
    Particle largeParticles[kMaxLargeParticleSystems][kLargeParticleCount] = {};
    Particle smallParticles[kMaxSmallParticleSystems][kSmallParticleCount] = {};
};

// Each pool's record handed out last.
struct PoolCursors {
    int sceneItem, avatar, action, sim, weapon, tdp, shipInfo, bigHud, hud, largePs, smallPs, port;
};

struct WorldObjectsState {
    // ---- The object lists
    // Either the sentinel or the first appended object.
    SceneItem *dunCurrentItem = nullptr;
    SceneItem *dunPlayerShip = nullptr;
    SceneItem *dunControlledObject = nullptr;
    // The player camera object ("CamPly", made by the presentation); null
    // while there is none. Sounds are placed from it.
    SceneItem *dunPlayerCamera = nullptr;
    // Set when the player's ship has been destroyed and its wreck took its
    // place.
    uint8_t dunPlayerDestroyed = 0;
    // Counts every change of the lists' links (inserts, removals, resets): a
    // walk that keeps a copy of the list's order knows it from this when to
    // take it again.
    uint32_t dunSceneListChanges = 0;
    // Objects deleted since the mission's reset (the cockpit's body count).
    int32_t dunDeletedObjectCount = 0;
    // The heads of the scene's ring and of the parked objects' ring, and the
    // flight blocks of rounds (heap records in a chain, returned by the
    // world's reset).
    SceneItem sceneHead = {};
    SceneItem parkedHead = {};
    RoundFlight *roundFlights = nullptr;
    // The object the mission script has excluded from target searches; it
    // never becomes a goal by message.
    SceneItem *dunProtectedObject = nullptr;
    // The plasma ball launched last, and the gas shell's model, loaded with
    // the first shell.
    SceneItem *dunLastPlasmaBall = nullptr;
    void *gasShellModel = nullptr;

    // ---- The pools
    // The cockpit's perimeter box round the defended base (null while the
    // cockpit set is not built); the defence network's guards show and hide
    // it.
    HUD *dunPerimeterBox = nullptr;
    PoolCursors cursor = {};
    uint16_t genSceneItem[kMaxSceneItems] = {}, genAvatar[kMaxAvatars] = {}, genSim[kMaxSims] = {},
             genTDP[kMaxTDPs] = {}, genWeapon[kMaxWeapons] = {}, genShipInfo[kMaxShipInfos] = {},
             genAction[kMaxActions] = {};
    // Collision models are heap records in one list.
    CollisionModel *collisionModels = nullptr;

    // ---- Handles: the routines kept in 32-bit words, by id.
    AnyRoutine routines[kMaxRoutines] = {};
    int routineCount = 0;

    // ---- Messages
    // Records lie back to back from the start of the buffer to the write
    // position; each begins with its 24-byte header.
    uint8_t buffer[kMsgBufferSize] = {};
    uint32_t writePos = 0;
    uint8_t receiverInUse[kMaxReceivers] = {};
    uint16_t pending[kMaxReceivers] = {};
    // For each receiver, a due time no later than any of its records' (0 when
    // nothing is known): while the clock is short of it nothing is due, and a
    // handler that asks every frame for a message posted seconds ahead does
    // not walk the buffer for it each time.
    uint32_t earliestDue[kMaxReceivers] = {};
    // For each receiver, a position no later than its first waiting record,
    // while `firstAtCompactions` is `compactions` (the buffer's compactions
    // and resets, which move records): a handler that takes its messages
    // one by one does not walk the records before them again each time.
    uint32_t firstAt[kMaxReceivers] = {};
    uint32_t firstAtCompactions[kMaxReceivers] = {};
    uint32_t compactions = 0;
    uint16_t receiverCount = 0;
    // Every receiver below this one is in use: a new one is looked for from
    // here, not from 0, as each shot fired takes one.
    int32_t receiverFreeFrom = 0;
    uint32_t postedCount = 0;

    // ---- The value recorders, and the one handed out last (the first take
    // starts after it).
    ValueRecorder dunRecorders[kRecorderCount] = {};
    int recorderCursor = kRecorderCount - 1;
};

extern WorldPoolsState gWorldPoolsState;
extern WorldObjectsState gWorldObjectsState;

// The room as a fresh process has it: what the pools' records, the
// collision models and the rounds' flight blocks hold on the heap is freed
// first.
void ResetWorldObjectsState();

// What the room's records hold on the heap, freed (the pools' animation
// channels and particle extras, the collision models; the rounds' flight
// blocks).
void dunFreePoolHeap();
void dunFreeRoundFlights();

// ---- The names the rooms and the floors above read --------------------------------------
