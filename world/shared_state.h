// The world's words that its rooms share and the floors above read and
// write: the mission's counters and switches, the cockpit's station and
// shake, and the object routines' switches. Each field starts as a fresh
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
    uint8_t dunStockDialogueRequest = 0;
    int32_t dunMissionCounter = 0;
    int32_t dunDestructionTotal = 0;
    int32_t dunAlarmTimer = 0;
    int32_t dunMissionCountdown = 0;
    int32_t dunMissionCountdownSeconds = 0;
    int32_t gWaypointCount = -1;
    int32_t gMissionClock = 0;
    uint8_t gSystemArrivalPending = 0;
    int32_t gCurrentMission = 0;
    SceneItem *dunIgnoredObject = nullptr;
    int32_t dunIgnoreCountdown = 0;
    uint32_t dunRepairsSwitch = 0xFFFFFFFFu;
    BodyRecord *dunTargetLpBody = nullptr;
    int32_t dunTargetLpStar = 0;
    uint8_t dunMissionSuccess = 0;
    int32_t dunMissionEndCountdown = 0;
    int32_t dunMissionEndWord = 0;
    uint8_t gMissionOver = 0;
    int16_t dunDebrisCount = 0;
    int16_t dunDebrisCountLarge = 0;
    uint8_t dunDebrisColour = 0;

    // ---- The cockpit's words
    int32_t StationId = 0;
    int16_t gShakeCount = 0;

    // ---- The object routines' switches
    int8_t dunWarheadButton = -1;
    int32_t dunWaypointTotal = -1;
    int32_t dunStockShipLimit = 0;
    uint8_t dunFixedAsteroids = 0;
    uint8_t dunAmbienceEnabled = 0xFF;
    int32_t dunAmbienceCountdown = 0;
    int32_t dunAmbientEventVolume = -2100;

    bool operator==(const WorldSharedState &) const = default;
};

extern WorldSharedState gWorldSharedState;

// The shared words as a fresh process has them.
void ResetWorldSharedState();
