// Flight control routines: the ship simulator and its turning step, the
// player's control routine with its input reader and flight assist, the
// free and test controls, remote control of a turret, and the small
// simulators of spawned parts, rocks, flares and drifting effects.
#pragma once

#include <cstdint>

struct SceneItem;
struct BodyRecord;
struct Weapon;
struct Mat4;

struct FlightParams;

// A flight block's figures and those derived from them. P3 (LDS growth,
// percent per second) and P4 (maximum LDS speed) are whole numbers; the
// others are floats.
void dunInitFlightParams(FlightParams *block, float p1, float p2, uint32_t p3, uint32_t p4, float p5, float p6,
                         float p7, float p8);
// A block of its own for a round; such blocks are returned at the world reset.
FlightParams *dunNewFlightParams(float p1, float p2, float p5, float p6, float p7, float p8);

// Simulators (SIMULATION phase).
void dunFlyShip(SceneItem *item);
void dunTurnShip(SceneItem *item, Mat4 *matrix);
void dunSimSyncPosition(SceneItem *item);
void dunSimSpawnedNode(SceneItem *item);
void dunSimRock(SceneItem *item);
void dunSimEcmFlare(SceneItem *item);
void dunSimDrift(SceneItem *item);

// Control routines (CONTROL phase). The player's routine is the cockpit's
// (gui/cockpit/player_control.h); this entry hands the step to it.
void dunControlPlayer(SceneItem *item);
void dunControlFree(SceneItem *item);
void dunControlFreeTargeting(SceneItem *item);
void dunControlTest(SceneItem *item);
// Flight assist: set speed, drift damping and the stick forces.
void dunControlProbe(SceneItem *item);
// The approach to a body: 0 clean, else bits 1 in LDS, 2 too slow, 4 too
// fast, 8 off the body's axis, 16 too far off or behind it.
uint32_t dunCheckReentryApproach(SceneItem *item, SceneItem *body);
// The current weapon; when unset, the first of the list becomes current.
Weapon *dunCurrentWeapon(SceneItem *item);
void dunStopObject(SceneItem *item);

// Remote control of a turret (the cockpit makes the link). Whether the
// player's ship may hand its controls to the object: a remote-controllable
// ship, the player's ship not held by the AI.
bool dunRemoteLinkable(const SceneItem *player, const SceneItem *turret);
// The link: the turret flies by the player's controls and becomes the
// controlled object; the player's ship flies by the routine given.
void dunLinkRemote(SceneItem *player, SceneItem *turret, void (*whileRemote)(SceneItem *));
// Leaving remote control hands control back to the player's ship; the
// cockpit is told.
void dunLeaveRemoteControl();

constexpr float kInfModeSpeedLimit = 200000.0f;

// The player's approach to the Lagrange-point destination, as five status
// bits the cockpit shows as icons: the drive is engaged; the ship would be
// there within ten seconds at its speed; it moves slowly enough to enter
// (at most 100000 a second); its nose points within 10 degrees of the
// point; it is within 2,000,000 of it. All clear without a destination in
// the ship's star system.
namespace LpStatus {
constexpr uint8_t Drive = 0x1, Fast = 0x2, Slow = 0x4, Aligned = 0x8, InRange = 0x10;
}  // namespace LpStatus
// The bits for the object's flight (run by the player's control routine).
void dunUpdateLpStatus(const SceneItem *item);

// The flight module's per-mission state back to its start.
void dunResetFlightControl();
