// The mission's words the simulation counts down and writes: the mission
// script gives them their meaning and resets them per mission, the world's
// step and object routines keep them going.
#pragma once

#include "world/shared_state.h"

#include <cstdint>

struct SceneItem;
struct BodyRecord;

inline auto &dunStockDialogueRequest =
    gWorldSharedState.dunStockDialogueRequest;  // the step runs the stock dialogue once and clears it
inline auto &dunMissionCounter =
    gWorldSharedState.dunMissionCounter;  // lowered when an object with SceneItem flag 0x2000 goes
inline auto &dunDestructionTotal = gWorldSharedState.dunDestructionTotal;  // weighted kills of the mission
inline auto &dunAlarmTimer = gWorldSharedState.dunAlarmTimer;              // centiseconds, counted down by the step
inline auto &dunMissionCountdown =
    gWorldSharedState.dunMissionCountdown;  // centiseconds, counted down by the step unless frozen
inline auto &dunMissionCountdownSeconds = gWorldSharedState.dunMissionCountdownSeconds;
inline auto &gWaypointCount = gWorldSharedState.gWaypointCount;  // NWAYPTS; -1 when none is set
inline auto &gMissionClock = gWorldSharedState.gMissionClock;    // MISSTIME, clock units
// Set by a change of star system: the next turn of the main script enters
// the system's "STARSYSTEM_%i" routine (once per system and mission).
inline auto &gSystemArrivalPending = gWorldSharedState.gSystemArrivalPending;
// The running mission's number: the script sets it, the message handler's
// rules for one mission read it.
inline auto &gCurrentMission = gWorldSharedState.gCurrentMission;

// The player-ship rules the order statements set: the object the targeting
// leaves alone and its countdown (centiseconds), the repairs switch (all
// bits on, 0 off), the chosen Lagrange destination and its star number.
inline auto &dunIgnoredObject = gWorldSharedState.dunIgnoredObject;
inline auto &dunIgnoreCountdown = gWorldSharedState.dunIgnoreCountdown;
inline auto &dunRepairsSwitch = gWorldSharedState.dunRepairsSwitch;
inline auto &dunTargetLpBody = gWorldSharedState.dunTargetLpBody;
inline auto &dunTargetLpStar = gWorldSharedState.dunTargetLpStar;

// The end of a mission as the loss of the player's ship starts it.
inline auto &dunMissionSuccess = gWorldSharedState.dunMissionSuccess;  // 0xFF once the mission counts as succeeded
inline auto &dunMissionEndCountdown =
    gWorldSharedState.dunMissionEndCountdown;  // clock units until FinishMission runs; 0 none
inline auto &dunMissionEndWord =
    gWorldSharedState.dunMissionEndWord;  // cleared with the player's ship; read by nothing yet
// The mission is over: the cockpit's end routine sets it, the engineering
// model stops, the game frame ends the mission.
inline auto &gMissionOver = gWorldSharedState.gMissionOver;
// DINK: the pieces a damaged object sheds (small and large) and their
// colour index; read by the damage effects.
inline auto &dunDebrisCount = gWorldSharedState.dunDebrisCount;
inline auto &dunDebrisCountLarge = gWorldSharedState.dunDebrisCountLarge;
inline auto &dunDebrisColour = gWorldSharedState.dunDebrisColour;
