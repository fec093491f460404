// The engine words behind the built-in symbols, and the per-mission reset
// of the mission's other state.
#include <cstring>

#include "ai/contacts.h"
#include "ai/scores.h"
#include "ai/wing.h"
#include "present/p3d.h"
#include "script/briefing.h"
#include "script/checkpoints.h"
#include "script/conditions.h"
#include "script/dialogue.h"
#include "script/mission.h"
#include "script/objectives.h"
#include "script/settings.h"
#include "world/objroutines.h"

// These are the engine words the built-in symbols stand for. At namespace scope with no
// initialiser, they start at zero before any script runs.
int32_t gMissionScore, gBeamToggle, gExtraLoad, gWepSetup, gWatchedHits, gStopClock, gTargetTime, gTimeScore, gBestTime,
    gShieldDamageFactor;
int32_t gMissionRowValue, gMissionResultMax;
int32_t gCareerMission;
uint8_t gScriptPause;
uint8_t gMissionOverNextFrame, gMissionFromCommandLine;
int32_t gAutoLaunch, gFollowOnMission;
int32_t gMissileHitsOnPlayer, gMissileHitScoreWord;

// Counts each missile hit on the player and keeps only the latest hit's type code.
void dunMissileHitPlayer(int typeCode) {
    ++gMissileHitsOnPlayer;
    gMissileHitScoreWord = typeCode;
}

// Puts a mission's state back before the next mission: end flags and countdowns, briefing,
// objectives and their display, dialogue, events, vital objects, scores, wing, target list and
// stock launches.
void ResetScriptMissionState() {
    dunMissionSuccess = 0;
    dunMissionEndCountdown = dunMissionEndWord = 0;
    gMissionEnded = gMissionEndState = gFailedAfterSuccess = gVitalLost = gEndOfFlight = gMissionEnding = 0;
    gMissionOutcome = 0;
    gVitalReportText = "";
    dunMissionCounter = dunDestructionTotal = dunAlarmTimer = dunMissionCountdown = dunMissionCountdownSeconds = 0;
    // Clearing the first byte leaves the exit film's name empty.
    gExitFilm[0] = 0;
    gBriefingDelay = 0;
    std::memset(gBriefingDeclared, 0, sizeof gBriefingDeclared);
    ResetBriefingSection();
    gBriefingVideoShowing = 0;
    dunResetObjectives();
    dunResetObjectivesDisplay();
    ResetDialogueStatements();
    gChosenCheckpoint = -1;
    ResetScriptEvents();
    ClearVitalObjects();
    dunResetScores();
    dunResetKillPoints();
    // The score symbol points at gMissionScore again, the word that dunSetObjectiveState adds a
    // completed objective's points to.
    dunScoreSymbol = &gMissionScore;
    dunai_ResetWing();
    gMissileHitsOnPlayer = gMissileHitScoreWord = 0;
    dunResetDialogueQueue();
    dunClearTargetList();
    ResetStockLaunches();
}
