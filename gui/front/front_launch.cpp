// Launching a mission from the front end, and the career's bookkeeping when
// it has ended.
#include <cstdio>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "RES/res_state.h"
#include "RES/store/slab.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "core/progress.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/screen.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "present/p3d.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script.h"
#include "script/script_state.h"
#include "world/shared_state.h"

namespace {

constexpr int kActionMission = 99;
constexpr char kStockScript[] = "vek\\resource\\scripts\\init\\stock.scr";

bool InTable(int row) { return row >= 0 && row < kCareerMissions; }

// The load test takes the next row that has a script, from its cursor on.
void NextLoadTestMission() {
    for (int step = 0; step < kCareerMissions; ++step) {
        const int row = gGuiFrontState.frontLoadTestCursor;
        gGuiFrontState.frontLoadTestCursor = (gGuiFrontState.frontLoadTestCursor + 1) % kCareerMissions;
        if (gScriptCareer.missionTable[row].missionNumber >= 1) {
            gScriptMissionState.careerMission = row;
            return;
        }
    }
}

bool ScriptExists(const char *name) {
    FILE *f = slabOpen("scripts", name, nullptr);
    slabClose(f);
    return f != nullptr;
}

void ShowLoading() {
    GuiWindow *w = guiLiveWindow(gGuiFrontState.frontLoadingWindow);
    ClipRect r;
    if (!w || !guiGadgetRect(w, &r)) return;
    Surface *s = guiScreen();
    const BitmapFont *font = guiFont(w->font);
    r.left = int16_t(r.left - 4 > 0 ? r.left - 4 : 0);
    auto draw = [&] {
        FillRect(s, 0, r.left, r.top, r.right, r.bottom);
        if (font) dunDrawTextCentred(s, ScriptTextSlot(99), font, &r);
    };
    draw();
    if (gGuiWidgetsState.guiRedrawReload == 2) {
        DisplayPresent(&gPlatformState.TheDisplayMode);
        DisplayBeginFrame(&gPlatformState.TheDisplayMode);
        draw();
    }
    DisplayPresent(&gPlatformState.TheDisplayMode);
}

// The game's best score and time of a mission, with the slot that made
// them (the state file's, one for all the captains); the action mission's
// best time is its longest.
void KeepRecords(int c, int32_t score, int32_t time) {
    const int16_t holder = gScriptCareer.careerState.word[StateWord::Slot];
    if (score > gScriptCareer.careerState.bestResult[c]) {
        gScriptCareer.careerState.bestResult[c] = score;
        gScriptCareer.bestResultSlot[c] = holder;
    }
    if (MissionTimeBeatsBest(c, time, gScriptCareer.careerState.bestTime[c])) {
        gScriptCareer.careerState.bestTime[c] = time;
        gScriptCareer.bestTimeSlot[c] = holder;
    }
}

}  // namespace

void frontLaunchMission(int) {
    // The mission is chosen first, so that what is checked and recorded
    // below is the mission that flies.
    gGuiFrontState.frontFollowOnLaunch = 0;
    if (gCoreState.options.optLoadTest) NextLoadTestMission();
    if (gScriptMissionState.followOnMission) {
        gScriptMissionState.careerMission = gScriptMissionState.followOnMission;
        gGuiFrontState.frontFollowOnLaunch = 1;
        gScriptMissionState.followOnMission = 0;
    }
    const int row = gScriptMissionState.careerMission;
    char script[128];
    FrontMissionScriptName(row, script, sizeof script);
    gGuiFrontState.frontScriptPresent =
        InTable(row) && gScriptCareer.missionTable[row].missionNumber > 0 && ScriptExists(script);
    if (!gGuiFrontState.frontScriptPresent) return;
    const MissionRecord &mission = gScriptCareer.missionTable[row];

    ShowLoading();
    if (gGuiFrontState.flightPalette) {
        gRes.CurrentPalette = gGuiFrontState.flightPalette;
        DisplaySetPalette(gGuiFrontState.flightPalette);
    }
    gScriptCareer.careerState.word[StateWord::Mission] = int16_t(row);
    gScriptCareer.careerState.word[StateWord::Launch2] = 0;
    gScriptCareer.careerState.word[StateWord::Launch8] = 0;
    gScriptCareer.careerState.word[StateWord::FullScreen] = gCoreState.options.FullScreenMode ? 1 : 0;
    gScriptMissionState.missionRowValue = mission.value12;
    gScriptMissionState.missionResultMax = mission.resultMax;
    // The captain's own time: another captain's record is not this one's.
    const int32_t own = CaptainMissionTime(row);
    gScriptMissionState.bestTime = own > 0 ? own : kNewBestTime;
    gScriptMissionState.careerKeepsFlight =
        gGuiFrontState.frontStartMode == 1 || gGuiFrontState.frontStartMode == 4 ? 1 : 0;
    dunWriteStateFile();

    FrontClosePageFilm();
    P3DInitialise();
    gScriptInterpState.mainScriptPc = TokeniseScript(kStockScript);
    if (gScriptInterpState.mainScriptPc) ScriptProcessor(&gScriptInterpState.mainScriptPc, 0);
    guiSetScreen("COM");
    gWorldSharedState.StationId = Station::Com;
    gWorldSharedState.currentMission = mission.missionNumber;
    char title[160];
    std::snprintf(title, sizeof title, "Kelv - Mission %i - %s", int(mission.missionNumber), mission.name);
    if (gGuiFrontState.frontShellHooks.setWindowTitle) gGuiFrontState.frontShellHooks.setWindowTitle(title);

    gCoreState.loading = 1;
    gCoreState.loadProgress = 0;
    gScriptInterpState.mainScriptPc = TokeniseScript(script);
    if (gScriptInterpState.mainScriptPc) ScriptProcessor(&gScriptInterpState.mainScriptPc, 0);
    else dunDebugPrintf("Cannot read the mission script %s", script);
    FreeTextureReplacements();
    startMission();
    gCoreState.loading = 0;
    if (mission.followOn) gScriptMissionState.followOnMission = mission.followOn;
    if (!gCoreState.options.optLoadTest && !gGuiFrontState.frontFollowOnLaunch && PlayVideo("entry.smk"))
        gPlatformState.VideoPlaying = 1;
    // A follow-on mission comes straight after the debriefing, without a
    // film: a key pressed to leave the debriefing as it went by itself is not
    // the new flight's (an end key would abandon it at once).
    if (gGuiFrontState.frontFollowOnLaunch) frontHoldKeysAfterMission();
}

void frontMissionExit() {
    const int c = gScriptMissionState.careerMission;
    if (!InTable(c)) return;
    CaptainSlot &slot = gScriptCareer.captainSlot;
    const bool success = gScriptCareer.careerState.word[StateWord::Success] != 0;
    const int32_t score = gScriptCareer.careerState.word[StateWord::Score];
    const int mode = gGuiFrontState.frontStartMode;
    if (success && mode == 1) {
        slot.played[c] = -1;
        if (slot.historyCount >= 0 && slot.historyCount < kCareerMissions)
            slot.history[slot.historyCount++] = int16_t(c);
    }
    if ((mode != 1 && mode != 4) || (!success && c != kActionMission)) {
        // A replay won keeps nothing of the career, but a record it beats
        // is the game's record all the same.
        if (success && mode == 2) {
            KeepRecords(c, score, gWorldSharedState.missionClock);
            dunWriteStateFile();
        }
        dunWriteCaptainSlot();
        dunRebuildAvailableMissions();
        return;
    }
    if (c != kActionMission) {
        slot.totalScore += score;
        if (mode == 4) slot.totalScore -= slot.resultShare[c];
    }
    slot.resultShare[c] = score;
    slot.resultValue[c] = gScriptCareer.careerState.word[StateWord::Outcome];
    const int32_t time = gWorldSharedState.missionClock;
    SetCaptainMissionTime(c, time);
    KeepRecords(c, score, time);
    dunWriteCaptainSlot();
    // The best score and time live in the state file: kept at once too.
    dunWriteStateFile();
    dunRebuildAvailableMissions();
}
