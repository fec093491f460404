// The career's state in one record: the mission table read from
// "precedence.csv", the captain's slot and "vek\state.inf" as read or made,
// and what the game holds of them between saves. Each field starts as a
// fresh process has it.
#pragma once

#include <cstdint>

#include "script/career/career.h"

// A slot whose save failed: the game goes on with what it holds, and a read
// of that slot (the roster stepping away and back) takes these bytes, not
// the older file, until a save of it gets through.
struct UnsavedSlot {
    bool held = false;
    uint8_t bytes[kSlotFileBytes] = {};
    bool operator==(const UnsavedSlot &) const = default;
};

struct ScriptCareerState {
    CaptainSlot captainSlot = {};
    CareerState careerState = {};
    MissionRecord missionTable[kCareerMissions] = {};
    // Rows named in some row's branch-mission column.
    uint8_t branchTargets[kCareerMissions] = {};
    // Per mission, not saved: the slot that set the best result and the slot
    // that set the best time.
    int16_t bestResultSlot[kCareerMissions] = {};
    int16_t bestTimeSlot[kCareerMissions] = {};
    // "vek\size.inf": the expected sizes of each mission's loading steps.
    int32_t loadSizes[kCareerMissions] = {};
    // The missions playable next, in table order.
    int16_t availableMissions[kCareerMissions] = {};
    int16_t availableCount = 0;
    // The captain's name is not the language's default one.
    uint8_t captainNamed = 0;
    // The captain's slot has been read from its file (or made new): until
    // then the slot in memory is nobody's career.
    uint8_t captainSlotRead = 0;
    char defaultNameOverride[kCaptainNameBytes] = {};
    UnsavedSlot unsavedSlots[10] = {};

    bool operator==(const ScriptCareerState &) const = default;
};

extern ScriptCareerState gScriptCareer;

// The career as a fresh process has it: the slots whose saves failed and
// the checkpoints held with them forgotten, the mission table to be read
// again.
void ResetScriptCareerState();
