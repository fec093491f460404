// The flight room's state in one record: the player's inputs and controls,
// the step's words, docking, remote control, the tracking list and the
// collision pass. Each field starts as a fresh process has it, so that a
// reset gives the room back as the game found it; the fields keep the names
// the words had.
//
// Code reads and writes a field by the record's name (`gWorldFlightState.field`), and a
// file that does includes this header.
#pragma once

#include <cstdint>

#include "world/flight/collision_pass.h"
#include "world/flight/step.h"
#include "world/objroutines.h"
#include "world/records.h"

struct BodyRecord;
struct SoundSlot;

struct WorldFlightState {
    // ---- The player's inputs. The look update of the presentation sets the
    // three steering axes (full scale 328) before the CONTROL phase, and the
    // hat bits (1 down, 2 right, 4 up, 8 left).
    float dunStickX = 0.0f;
    float dunStickY = 0.0f;
    float dunTwist = 0.0f;
    uint8_t dunHatBits = 0;
    // Joystick axis-array entries of lateral, vertical and forward thrust; -1
    // for none.
    int8_t dunThrustAxes[3] = {-1, -1, -1};
    // Joystick button numbers (bit of the button word; -1 none) of fire,
    // target, the two weapon selections, the axis swap and the two throttle
    // steps.
    int8_t dunFireButton = 0;
    int8_t dunTargetButton = 1;
    int8_t dunWeaponButtons[2] = {2, 3};
    int8_t dunSwapButton = -1;
    int8_t dunThrottleButtons[2] = {-1, -1};
    // The forward and reverse thrust keys (scan codes; space and right
    // shift).
    uint8_t dunThrustKeys[2] = {0x39, 0x36};
    uint8_t dunAxisSwap = 0;
    // 2: the hat gives thrust.
    int32_t dunControlMethod = 0;
    // The "inf_mode" switch of the options screen (kInfModeSpeedLimit is the
    // speed within which the thrust keys still act while it is on).
    uint8_t dunInfMode = 0;
    // The joystick throttle (percent) last turned into a set speed.
    int16_t dunJoyThrottleLast = 0;
    // Set while the player strafes with the stick.
    uint8_t dunStrafing = 0;
    // The target pick along the aim is off.
    uint8_t dunAutoTargetOff = 0;
    // The object under the cross-hair of the free targeting control.
    SceneItem *dunCrossHairObject = nullptr;
    // The capsule jump of the player's ship: the switch that allows it, the
    // star code of the current system, the armed destination (its star code,
    // 0 when none, and its body) and the body the player's ship touched last.
    uint8_t dunCapsuleJumpSwitch = 0;
    int32_t dunCurrentStarCode = 0;
    int32_t dunCapsuleStarCode = 0;
    BodyRecord *dunCapsuleBody = nullptr;
    SceneItem *dunLastTouchedBody = nullptr;
    // The player's control's own words: the target button's hold in
    // centiseconds (-1 while released), and the game clock of the last
    // throttle step.
    int32_t dunTargetHold = -1;
    uint32_t dunThrottleClock = 0;
    bool dunThrottleStepped = false;

    // ---- Remote control
    // The remote-controlled object the player has linked to, or null.
    SceneItem *dunRemoteLinked = nullptr;
    // 1 while a turret is controlled, 3 after control came back or was
    // refused.
    int32_t dunRemoteState = 0;
    // The game clock when the turret was taken over.
    uint32_t dunRemoteTime = 0;
    // The control routines the link set aside, and the one it gave the
    // player's ship.
    ControlRoutine savedPlayerControl = nullptr;
    ControlRoutine savedTurretControl = nullptr;
    ControlRoutine whileRemoteControl = nullptr;

    // ---- The step's words (set by the mission script, the cockpit and the
    // frame); while any hold is set no object routine runs.
    uint8_t dunHoldA = 0;
    uint8_t dunHoldB = 0;
    int32_t dunHoldC = 0;                 // 2 also keeps the sounds quiet
    uint8_t dunLookOnly = 0;              // only the cockpit look-around runs
    uint8_t dunStopStep = 0;              // the step does nothing
    uint8_t dunNoCollision = 0;           // no COLLISIONS, no CONTROL, no message handlers
    uint8_t dunStopWalk = 0;              // a routine that resets the world stops the simulator walk
    float dunTimedStateCountdown = 0.0f;  // seconds, set to 2.0 when the timed state starts
    int32_t dunSimulatedCount = 0;        // objects counted by the last simulator walk
    int32_t dunAmbienceVolume = 0;
    SoundSlot *dunAmbienceSlots[2] = {};  // null: the table's slots 2 and 0
    int32_t dunBeepTimer = 0;             // centiseconds to the next threat beep
    // The four nearest threats of the player, refreshed every step by the
    // contact list; the nearest sets the beep's interval.
    ThreatEntry dunNearestThreats[4] = {{nullptr, 1e8f}, {nullptr, 1e8f}, {nullptr, 1e8f}, {nullptr, 1e8f}};
    StepMarkObserver dunStepMarkObserver = nullptr;

    // ---- Docking: the alignment shown to the player (0..1, reset by every
    // contact test), the object the controlled ship is docked to, and the
    // object that carries the player's ShipInfo when hulls are swapped.
    float dunDockAlignmentShown = 0.0f;
    SceneItem *dunCurrentHost = nullptr;
    SceneItem *dunPlayerHullObject = nullptr;

    // ---- The tracking list of the stock-ship launches (heap nodes), and the
    // node the next pick starts from.
    TrackNode *trackHead = nullptr;
    TrackNode *trackCursor = nullptr;

    // ---- Collision
    // Objects counted by the last per-step reset.
    int32_t dunObjectCount = 0;
    // Set (0xFF) on every step the player's ship is about to run into its
    // nearest neighbour; the HUD clears it.
    uint8_t dunProximityWarning = 0;
    // Centiseconds before the warning's text and sound may come again
    // (0..500).
    int32_t dunProximityHoldOff = 0;
    // The "prox_warning" switch of the options screen.
    uint8_t dunProximityWarningOption = 0xFF;
    // Hits of the narrow phase. Only a hit calls out of the collision code (a
    // docking, events, contact handlers); a pair that ends without one has
    // moved nothing and changed no list.
    uint32_t hitsFound = 0;
    // The pass's copy of the list's order, how many entries it holds, the
    // index of the list's cursor in it (orderCount: the sentinel), and the
    // list's change count and cursor it was taken at.
    PassEntry order[kMaxSceneItems + 1] = {};
    int orderCount = 0;
    int cursorAt = 0;
    uint32_t changesSeen = 0;
    SceneItem *cursorSeen = nullptr;
    bool candidatesStale = true;
    PassPlaces places = {};
    PassQuietSeconds quietSeconds = {};
    // Counts every reading of the entries and every hit: figures worked out
    // from the entries, or from the parts, hold while it stands.
    uint64_t entriesRead = 0;
    PassSweep sweep = {};
    PassStart starts[kMaxSceneItems + 1] = {};
    int everywhere[kMaxSceneItems + 1] = {};  // objects whose radius reaches everything
    uint64_t candidates[kMaxSceneItems + 1][kPassWords] = {};
    bool walkEveryPair = false;           // this pass walks every pair
    int64_t nearPairs = 0;                // pairs of this pass found that near, whether they can act or not
    int64_t lastNear = 0, lastPairs = 0;  // the last pass's, and all its pairs
    PassRow row = {};
    // How the rows are listed: -1 four seconds at a time where the
    // processor can (AVX2), 0 two at a time; the same rows either way.
    int8_t rowsFourWide = -1;
    PassBoltFigures bolts[kMaxSceneItems + 1] = {};
    PassBodyFigures bodies[kMaxSceneItems + 1] = {};
    PassAxesMemo boltAxes[kMaxSceneItems] = {};
};

extern WorldFlightState gWorldFlightState;

// The room as a fresh process has it: the tracking list's nodes are freed
// first.
void ResetWorldFlightState();

// ---- The names the rooms and the floors above read --------------------------------------
