// The mission's clocks, its vital objects, the decision of its end and the
// time bonus, and the statements SUCCESS, FAILURE and OUTCOME.
#include <cstring>

#include "ai/scores/scores.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "platform/platform_state.h"
#include "present/p3d.h"
#include "present/scene.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/mission/settings.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "script/statements/statements.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"

namespace {

constexpr int32_t kSuccessCountdown = 500;
constexpr int32_t kVitalLossCountdown = 900;
constexpr int32_t kMaxTimeBonus = 500;
constexpr int kEndCameraEvent = 5;
constexpr int kFeedColourAlert = 1;
constexpr uint32_t kAvatarNoEnd = 0x40000000u;  // the player's ship cannot end the mission now

int32_t Now() { return int32_t(gCoreState.frame.dunGameClock); }

void PostMissionOverText() { dunCall(dunGui().postFeedText, ScriptTextSlot(kMissionOverTextSlot), kFeedColourAlert); }

void LeaveRemoteControl() {
    if (!gWorldFlightState.dunRemoteLinked) return;
    gScriptMissionState.remoteAtEnd = gWorldFlightState.dunRemoteLinked;
    dunLeaveRemoteControl();
}

// The flight stops: the player leaves a remote turret, the game freezes
// and the full-screen view shows the player's ship.
void StopFlight() {
    LeaveRemoteControl();
    gCoreState.frame.dunFrozen = 1;
    gScriptMissionState.missionEndState = 1;
    dunCall(ScriptGui().pushFullScreen);
    EventCameraTrigger(gWorldObjectsState.dunPlayerShip, nullptr, kEndCameraEvent);
    gScriptMissionState.endOfFlight = 0xFF;
    gCoreState.frame.dunTimeScale = 1.0f;
}

bool InUse(const SceneItem *item) { return item && (item->flags & 1); }

void StSuccess(ScriptRun &run) {
    OptionalSymbolRecord(run);
    int32_t off = OptionalKeywordInRange(run, Sc::On, Sc::Off);
    bool noEnd = gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->avatar &&
                 (gWorldObjectsState.dunPlayerShip->avatar->flags & kAvatarNoEnd);
    if (gWorldObjectsState.dunPlayerDestroyed || gScriptMissionState.missionEnded || noEnd) return;
    gWorldSharedState.dunMissionSuccess = 0xFF;
    if (off != 1) gWorldSharedState.dunMissionEndCountdown = kSuccessCountdown;
}

void StFailure(ScriptRun &run) {
    if (ScriptTrunc(OptionalNumberOperand(run)) == 0) PostMissionOverText();
    if (gWorldSharedState.dunMissionSuccess) gScriptMissionState.failedAfterSuccess = 0xFF;
    else gScriptMissionState.missionEnded = 0xFF;
    gWorldSharedState.dunMissionEndCountdown = 0;
    StopFlight();
}

void StOutcome(ScriptRun &run) { gScriptMissionState.missionOutcome = int16_t(ScriptTrunc(DecodeNumberOperand(run))); }

}  // namespace

const ScriptStatementRow kMissionStatements[] = {SCRIPT_STATEMENT_ROWS(Mission){0, nullptr}};

void ClearVitalObjects() {
    std::memset(gScriptMissionState.vitalObjects, 0, sizeof gScriptMissionState.vitalObjects);
    gScriptMissionState.vitalPeriod = kVitalPollPeriod;
    gScriptMissionState.vitalNextPoll = Now();
}

bool AddVitalObject(ScriptSymbol *symbol, VitalTest test, float parameter) {
    VitalObjectEntry *slot = nullptr;
    for (VitalObjectEntry &e : gScriptMissionState.vitalObjects)
        if (e.symbol == symbol) slot = &e;
    for (VitalObjectEntry &e : gScriptMissionState.vitalObjects)
        if (!slot && !e.symbol) slot = &e;
    if (!slot) return false;
    *slot = {symbol, test, parameter};
    return true;
}

bool RemoveVitalObject(ScriptSymbol *symbol) {
    if (!symbol) return false;
    for (VitalObjectEntry &e : gScriptMissionState.vitalObjects) {
        if (e.symbol != symbol) continue;
        e = VitalObjectEntry{};
        return true;
    }
    return false;
}

ScriptSymbol *PollVitalObjects() {
    if (Now() < gScriptMissionState.vitalNextPoll) return nullptr;
    gScriptMissionState.vitalNextPoll = Now() + gScriptMissionState.vitalPeriod;
    ScriptSymbol *reported = nullptr;
    uint32_t reportedKey = 0;
    for (VitalObjectEntry &e : gScriptMissionState.vitalObjects) {
        if (!e.symbol) continue;
        // The registry knows the object by its handle, which the symbol
        // forgets once it finds the object gone.
        uint32_t key = e.symbol->object;
        SceneItem *item = ScriptSymbolObject(e.symbol);
        if (!item || (!e.test && !InUse(item))) {
            reported = e.symbol;
            reportedKey = key;
            e = VitalObjectEntry{};
        } else if (e.test && e.test(item, e.parameter)) {
            reported = e.symbol;
            reportedKey = key;
        }
    }
    if (!reported) return nullptr;
    gScriptMissionState.vitalLost = 0xFF;
    // An object the kill registry never knew (a ship without a class) still
    // ends the mission when it is lost; its report has no text.
    const ScoreRecord *record = dunFindScoreRecordByKey(reportedKey);
    gScriptMissionState.vitalReportText = record ? dunScoreRecordText(record) : "";
    if (!gScriptMissionState.vitalReportText) gScriptMissionState.vitalReportText = "";
    return reported;
}

void CountScriptHit(SceneItem *item) {
    if (!item) return;
    bool watched = item == gWorldObjectsState.dunPlayerShip;
    for (VitalObjectEntry &e : gScriptMissionState.vitalObjects)
        if (e.symbol && ScriptSymbolObject(e.symbol) == item) watched = true;
    if (watched) ++gScriptMissionState.watchedHits;
}

void RequestMissionEnd() {
    PostMissionOverText();
    gScriptMissionState.missionEnded = 0xFF;
    gWorldSharedState.dunMissionSuccess = 0;
    gWorldSharedState.dunMissionEndCountdown = kVitalLossCountdown;
}

int32_t MissionTimeBonus(int32_t targetTime, int32_t missionTime, int32_t timeScore) {
    if (!targetTime) return 0;
    int64_t bonus = (int64_t(targetTime) - missionTime) / 100 * timeScore;
    return bonus < 0 ? 0 : bonus > kMaxTimeBonus ? kMaxTimeBonus : int32_t(bonus);
}

// The bonus rewards a win in good time: a mission lost or left early would
// otherwise earn the most of it, and a failure could rate full marks.
int32_t MissionEarnedTimeBonus() {
    if (!gWorldSharedState.dunMissionSuccess) return 0;
    return MissionTimeBonus(gScriptMissionState.targetTime, gWorldSharedState.missionClock,
                            gScriptMissionState.timeScore);
}

bool MissionFailed() { return gScriptMissionState.missionEnded || gScriptMissionState.failedAfterSuccess; }

void FinishMission() {
    StopFlight();
    if (dunCall(ScriptGui().closeComArmFilms)) dunClearDialogue();
    // The time bonus is a part of the score's one formula, counted once.
    gScriptMissionState.missionScore = ComputeMissionScore();
    if (gScriptBriefingState.briefingVideoShowing) {
        gScriptMissionState.missionEndState = 2;
        dunCall(ScriptGui().endMission);
    }
}

void UpdateMissionTimers() {
    if (!gCoreState.frame.dunFrozen) {
        // The clock is the flight's: the front end's time before a launch
        // does not run it, so its timed events count from the flight's start.
        bool held = gPlatformState.inFrontEnd || gScriptMissionState.stopClock || gScriptMissionState.missionEndState ||
                    ScriptHostFlag(&ScriptHostFlags::objectives) || ScriptHostFlag(&ScriptHostFlags::docViewer) ||
                    ScriptHostFlag(&ScriptHostFlags::checkpointPicker);
        if (!held) gWorldSharedState.missionClock += gCoreState.frame.dunFrameStep;
    }
    if (gWorldSharedState.dunMissionEndCountdown > 0) {
        gWorldSharedState.dunMissionEndCountdown -= gCoreState.frame.dunFrameStep;
        if (gWorldSharedState.dunMissionEndCountdown < 1) FinishMission();
    }
    if (PollVitalObjects()) RequestMissionEnd();
}
