// The missile hits on the player's ship, and the per-mission reset of the
// mission's runtime outside the interpreter (its words are the mission
// room's, script/script_state.h).
#include <cstring>

#include "ai/ai_state.h"
#include "ai/brain/wing.h"
#include "ai/combat/contacts.h"
#include "ai/scores/scores.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "script/career/checkpoints.h"
#include "script/interp/conditions.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "script/story/briefing.h"
#include "script/story/dialogue.h"
#include "world/objroutines.h"
#include "world/shared_state.h"

// Each hit adds one to the count, and only the latest hit's type code is kept; ResetMissionRuntime
// sets both back to 0.
void dunMissileHitPlayer(int typeCode) {
    ++gScriptMissionState.missileHitsOnPlayer;
    gScriptMissionState.missileHitScoreWord = typeCode;
}

void ResetMissionRuntime() {
    gWorldSharedState.dunMissionSuccess = 0;
    // A countdown of 0 keeps UpdateMissionTimers from counting down and calling FinishMission, so
    // a new mission cannot end on the last one's timer.
    gWorldSharedState.dunMissionEndCountdown = gWorldSharedState.dunMissionEndWord = 0;
    gScriptMissionState.missionEnded = gScriptMissionState.missionEndState = gScriptMissionState.failedAfterSuccess =
        gScriptMissionState.vitalLost = gScriptMissionState.endOfFlight = gScriptMissionState.missionEnding = 0;
    gScriptMissionState.missionOutcome = 0;
    // An empty text rather than null, the same as PollVitalObjects leaves it, so the report text
    // can always be read as a string.
    gScriptMissionState.vitalReportText = "";
    gWorldSharedState.dunMissionCounter = gWorldSharedState.dunDestructionTotal = gWorldSharedState.dunAlarmTimer =
        gWorldSharedState.dunMissionCountdown = gWorldSharedState.dunMissionCountdownSeconds = 0;
    gPresentState.exitFilm[0] = 0;
    gScriptBriefingState.briefingDelay = 0;
    std::memset(gScriptBriefingState.briefingDeclared, 0, sizeof gScriptBriefingState.briefingDeclared);
    ResetBriefingSection();
    gScriptBriefingState.briefingVideoShowing = 0;
    dunResetObjectives();
    dunResetObjectivesDisplay();
    ResetDialogueStatements();
    gScriptCheckpointState.chosenCheckpoint = -1;
    ResetScriptEvents();
    // Besides emptying every vital slot, this sets the poll period back to its default and makes
    // the first poll due at once.
    ClearVitalObjects();
    dunResetScores();
    dunResetKillPoints();
    // The AI's score pointer is pointed at this mission's score word again on every reset.
    gAiState.dunScoreSymbol = &gScriptMissionState.missionScore;
    dunai_ResetWing();
    gScriptMissionState.missileHitsOnPlayer = gScriptMissionState.missileHitScoreWord = 0;
    dunResetDialogueQueue();
    dunClearTargetList();
    ResetStockLaunches();
}
