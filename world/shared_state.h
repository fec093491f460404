// The world's words that its rooms share and the floors above read and
// write: the mission's counters and switches, the current star system, the
// cockpit's station and shake, and the object routines' switches. Each field starts as a fresh
// process has it, so that `gWorldSharedState = WorldSharedState{}` gives
// them back as the game found them; the fields keep the words' names.
//
// The headers that declare these words (world/mission_state.h,
// world/cockpit_state.h, world/objroutines.h) bind each name to its field.
#pragma once

#include <cstdint>

struct SceneItem;
struct BodyRecord;

struct WorldSharedState {
    // ---- The mission's words
    uint8_t dunStockDialogueRequest = 0;  // the step runs the stock dialogue once and clears it
    int32_t dunMissionCounter = 0;        // lowered when an object with SceneItem flag 0x2000 goes
    int32_t dunDestructionTotal = 0;      // weighted kills of the mission
    int32_t dunAlarmTimer = 0;            // centiseconds, counted down by the step
    int32_t dunMissionCountdown = 0;      // centiseconds, counted down by the step unless frozen
    int32_t dunMissionCountdownSeconds = 0;
    int32_t waypointCount = -1;  // NWAYPTS; -1 when none is set
    int32_t missionClock = 0;    // MISSTIME, clock units
    // Set by a change of star system: the next turn of the main script enters
    // the system's "STARSYSTEM_%i" routine (once per system and mission).
    uint8_t systemArrivalPending = 0;
    // The running mission's number: the script sets it, the message handler's
    // rules for one mission read it.
    int32_t currentMission = 0;
    // The player-ship rules the order statements set: the object the targeting
    // leaves alone and its countdown (centiseconds), the repairs switch (all
    // bits on, 0 off), the chosen Lagrange destination and its star number.
    SceneItem *dunIgnoredObject = nullptr;
    int32_t dunIgnoreCountdown = 0;
    uint32_t dunRepairsSwitch = 0xFFFFFFFFu;
    BodyRecord *dunTargetLpBody = nullptr;
    int32_t dunTargetLpStar = 0;
    // The end of a mission as the loss of the player's ship starts it.
    // 0xFF once the mission counts as succeeded
    uint8_t dunMissionSuccess = 0;
    int32_t dunMissionEndCountdown = 0;  // clock units until FinishMission runs; 0 none
    int32_t dunMissionEndWord = 0;       // cleared with the player's ship; read by nothing yet
    // The mission is over: the cockpit's end routine sets it, the engineering
    // model stops, the game frame ends the mission.
    uint8_t missionOver = 0;
    // DINK: the pieces a damaged object sheds (small and large) and their
    // colour index; read by the damage effects.
    int16_t dunDebrisCount = 0;
    int16_t dunDebrisCountLarge = 0;
    uint8_t dunDebrisColour = 0;

    // ---- The star system the player is in (1 at the start): new objects
    // belong to it, the universe moves it with a jump.
    uint16_t dunCurrentSystem = 1;

    // ---- The cockpit's words
    int32_t StationId = 0;  // Station
    // The view shake's centiseconds still to run. The cockpit feels no new jolt
    // before it has settled.
    int16_t shakeCount = 0;

    // ---- The object routines' switches
    int8_t dunWarheadButton = -1;
    // The total of waypoints "COUNT_WAYPTS" set (-1 none).
    int32_t dunWaypointTotal = -1;
    // The most stock ships the launcher keeps alive (the mission's limit).
    int32_t dunStockShipLimit = 0;
    // "FIXED_AST": replaced belt objects keep still.
    uint8_t dunFixedAsteroids = 0;
    uint8_t dunAmbienceEnabled = 0xFF;
    int32_t dunAmbienceCountdown = 0;
    int32_t dunAmbientEventVolume = -2100;

    bool operator==(const WorldSharedState &) const = default;
};

// The cockpit's stations by StationId: None while the captain stands, and
// Options while the options screen shows.
namespace Station {
constexpr int32_t None = 0, Com = 1, Nav = 2, Wep = 3, Eng = 4, Options = 5;
}  // namespace Station

extern WorldSharedState gWorldSharedState;

// The shared words as a fresh process has them.
void ResetWorldSharedState();
