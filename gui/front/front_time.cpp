// The career timeline screen: the captain, the two timeline views, the
// career history with the selected point's records, the play buttons,
// restarting from a point and deleting the career.
#include <cstdio>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/fonts/font.h"
#include "RES/store/slab.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/front/timeline.h"
#include "gui/options.h"
#include "gui/screen.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script_state.h"

namespace {

// Runs the career timeline screen. frontBuildTime binds the draw, update and activate handlers to
// named windows and caches the loading window. FrontRefreshSelection turns the selected node's
// kind into the three play-button flags and probes the selected mission's script; DrawPlay and
// FrontPressPlay read those flags. Pressing play sets the start mode and raises launchRequest.
// Restart and Delete first go through FrontRequestConfirm, with "FrontTime" as the screen to
// return to. This table maps play buttons 0, 1 and 2 to start modes 1, 2 and 4.
constexpr int16_t kStartModes[3] = {1, 2, 4};
constexpr int kBonusMission = 90;

// Guards every missionTable, played and resultShare index, because history entries and
// careerMission are used as rows.
bool InTable(int row) { return row >= 0 && row < kCareerMissions; }

void Exit(GuiWindow *) {
    // The slot is saved before the screen is left, and roster page 11 is requested.
    dunWriteCaptainSlot();
    guiSetScreen("FrontRoster");
    gGuiFrontState.frontRequestedPage = 11;
}

void DrawName(GuiWindow *window) {
    FrontDrawLine(window, gScriptCareer.captainSlot.name[0] ? gScriptCareer.captainSlot.name
                                                            : DefaultCaptainName(gCoreState.options.language));
}

void DrawRating(GuiWindow *window) {
    static const char *const kStyles[2][3] = {{"Simulation", "Simulation", "Simulation"},
                                              {"Arcade", "Arcade", "Arcade"}};
    char text[96];
    // The style comes from bit 0, and any language of 3 or more falls back to column 0: modeFlags
    // 3 with language 5 gives "Arcade".
    std::snprintf(text, sizeof text, "%i %s (%s)", int(gScriptCareer.captainSlot.totalScore), frontRankTitle(),
                  kStyles[(gScriptCareer.captainSlot.modeFlags & 1) ? 1 : 0]
                         [gCoreState.options.language < 3 ? gCoreState.options.language : 0]);
    FrontDrawLine(window, text);
}

// The language's text slots of the selected point's records.
constexpr int kBestScoreText = 216, kBestTimeText = 217;

// A text slot of the language, or the English words while it is empty.
const char *SlotText(int slot, const char *english) {
    const char *text = ScriptTextSlot(slot);
    return text && *text ? text : english;
}

// The career history, newest last, under the selected point's records.
void DrawHistory(GuiWindow *window) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    FillRect(s, 0, r.left, r.top, r.right, r.bottom);
    guiDrawFrame(s, GuiColour::Outline, r.left, r.top, r.right, r.bottom);
    const BitmapFont *font = guiFont(window->font);
    if (!font) return;
    const int line = font->lineHeight + 2;
    int y = r.top + 4 + font->lineHeight;
    char text[128];
    const TimelineNode *node = FrontSelectedNode();
    char lines[kFrontRecordLines][kFrontRecordLineBytes];
    // The records show only for a selected node that has a mission in the table, followed by one
    // blank line.
    if (node && node->mission && FrontRecordLines(node->mission->index, lines)) {
        for (const char *l : lines) {
            guiDrawFontText(s, r.left + 4, y, l, font, &r);
            y += line;
        }
        y += line;
    }
    // Drawing stops once y passes the window's bottom. A skipped out-of-table row still advances
    // y, and numbering follows the history position.
    for (int i = 0; i < gScriptCareer.captainSlot.historyCount && i < kCareerMissions && y <= r.bottom;
         ++i, y += line) {
        const int row = gScriptCareer.captainSlot.history[i];
        if (!InTable(row)) continue;
        std::snprintf(text, sizeof text, "%2i. %s", i + 1, gScriptCareer.missionTable[row].name);
        guiDrawFontText(s, r.left + 4, y, text, font, &r);
    }
    guiReload(window);
}

void DrawOpen(GuiWindow *window) {
    AdvanceTimelineBlinkOnce();
    frontDrawTimeline(window, &gGuiFrontState.timelineOpen);
}
void DrawArchive(GuiWindow *window) {
    AdvanceTimelineBlinkOnce();
    frontDrawTimeline(window, &gGuiFrontState.timelinePlayed);
}
int8_t UpdateOpen(GuiWindow *window) {
    frontScrollTimeline(window, &gGuiFrontState.timelineOpen);
    // The view scrolls first, and the default handler's result is returned.
    return guiDefaultHandler(window);
}
int8_t UpdateArchive(GuiWindow *window) {
    frontScrollTimeline(window, &gGuiFrontState.timelinePlayed);
    return guiDefaultHandler(window);
}
void ClickOpen(GuiWindow *) { frontClickTimeline(&gGuiFrontState.timelineOpen); }
void ClickArchive(GuiWindow *) { frontClickTimeline(&gGuiFrontState.timelinePlayed); }

void PlayNew(GuiWindow *) { FrontPressPlay(0); }
void PlayAgain(GuiWindow *) { FrontPressPlay(1); }
void PlayChosen(GuiWindow *) { FrontPressPlay(2); }

// A play button: lit while it may be pressed and the mission's script is
// there, else only its frame and a dimmed name.
void DrawPlay(GuiWindow *window, int button) {
    // Lit only when both the button's flag and the script probe from FrontRefreshSelection hold.
    if (gGuiFrontState.frontPlayAvailable[button] && gGuiFrontState.frontScriptPresent) {
        guiDrawButton(window);
        return;
    }
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    FillRect(s, 0, r.left, r.top, r.right, r.bottom);
    guiDrawFrame(s, GuiColour::Outline, r.left, r.top, r.right, r.bottom);
    const BitmapFont *font = guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("DimFont")));
    const char *text = static_cast<const char *>(window->text);
    if (font && text)
        guiDrawFontText(s, (r.left + r.right) / 2 - guiTextWidth(text, font) / 2,
                        (r.top + r.bottom) / 2 + font->lineHeight / 2, text, font, &r);
}
void DrawPlayNew(GuiWindow *window) { DrawPlay(window, 0); }
void DrawPlayAgain(GuiWindow *window) { DrawPlay(window, 1); }
void DrawPlayChosen(GuiWindow *window) { DrawPlay(window, 2); }

// Restarting from a point: the history from the point on is taken back.
void RestartConfirmed() {
    CaptainSlot &slot = gScriptCareer.captainSlot;
    const int c = gScriptMissionState.careerMission;
    int from = -1;
    // Finds the first history entry equal to careerMission; everything from there on is undone.
    for (int i = 0; i < slot.historyCount && i < kCareerMissions; ++i)
        if (slot.history[i] == c) {
            from = i;
            break;
        }
    if (from >= 0) {
        // For history [4, 7, 2] with careerMission 7, from is 1. Rows 7 and 2 lose their played
        // mark and result share, the total drops by those shares, and historyCount becomes 1.
        for (int i = from; i < slot.historyCount && i < kCareerMissions; ++i) {
            const int row = slot.history[i];
            slot.history[i] = 0;
            if (!InTable(row)) continue;
            slot.played[row] = 0;
            slot.totalScore -= slot.resultShare[row];
            slot.resultShare[row] = 0;
        }
        slot.historyCount = int16_t(from);
        dunRebuildAvailableMissions();
        // careerMission is set back to the chosen point after the rebuild, so the launch uses that
        // mission.
        gScriptMissionState.careerMission = c;
    }
    // The launch is always a new start, even when the point was not found in the history.
    gGuiFrontState.frontStartMode = 1;
    gCoreState.frame.launchRequest = 1;
}

void Restart(GuiWindow *) {
    // Asks only while a timeline node is selected; otherwise nothing happens.
    if (FrontSelectedNode()) FrontRequestConfirm(98, RestartConfirmed, "FrontTime");
}

void DeleteConfirmed() {
    dunNewCaptainSlot();
    dunRebuildAvailableMissions();
    FrontRefreshSelection();
}

void Delete(GuiWindow *) { FrontRequestConfirm(97, DeleteConfirmed, "FrontTime"); }

}  // namespace

void FrontMissionScriptName(int row, char *out, size_t size) {
    const int number = InTable(row) ? gScriptCareer.missionTable[row].missionNumber : 0;
    // Row numbers outside the table give mission 0; number 7 gives "mission07.scr".
    std::snprintf(out, size, "vek\\resource\\scripts\\missions\\mission%02i.scr", number);
}

bool FrontRecordLines(int row, char (*lines)[kFrontRecordLineBytes]) {
    if (!InTable(row)) return false;
    // The chosen card's mission by name: the records under it are its, as
    // this captain's career keeps them (each captain has his own).
    std::snprintf(lines[0], kFrontRecordLineBytes, "%s", gScriptCareer.missionTable[row].name);
    const int32_t score = gScriptCareer.captainSlot.resultShare[row];
    // The percentage compares the captain's share with the table's resultMax for the row.
    std::snprintf(lines[1], kFrontRecordLineBytes, "%s: %i  %i%%", SlotText(kBestScoreText, "Best score"), int(score),
                  TimelinePercent(score, gScriptCareer.missionTable[row].resultMax));
    // A mission the captain has not won yet has no time to show.
    const int32_t best = CaptainMissionTime(row);
    // Times are in centiseconds: 12345 gives 123 seconds, shown as "2:03". A time of 0 or less, or
    // kNewBestTime or more, shows "-".
    const int seconds = best / 100;
    if (best <= 0 || best >= kNewBestTime)
        std::snprintf(lines[2], kFrontRecordLineBytes, "%s: -", SlotText(kBestTimeText, "Best time"));
    else
        std::snprintf(lines[2], kFrontRecordLineBytes, "%s: %i:%02i", SlotText(kBestTimeText, "Best time"),
                      seconds / 60, seconds % 60);
    return true;
}

void FrontRefreshSelection() {
    const TimelineNode *node = FrontSelectedNode();
    const int kind = node ? node->kind : 0;
    // Kind 1 enables only the second button and kind 2 only the third; any other kind, or no
    // selection, enables only the first.
    gGuiFrontState.frontPlayAvailable[0] = kind != 1 && kind != 2;
    gGuiFrontState.frontPlayAvailable[1] = kind == 1;
    gGuiFrontState.frontPlayAvailable[2] = kind == 2;
    char name[128];
    FrontMissionScriptName(gScriptMissionState.careerMission, name, sizeof name);
    // The script is probed only for an in-table row with a mission number above 0; the file is
    // opened only to test that it exists.
    FILE *f = InTable(gScriptMissionState.careerMission) &&
                      gScriptCareer.missionTable[gScriptMissionState.careerMission].missionNumber > 0
                  ? slabOpen("scripts", name, nullptr)
                  : nullptr;
    gGuiFrontState.frontScriptPresent = f ? 1 : 0;
    slabClose(f);
}

void FrontPressPlay(int button) {
    if (button < 0 || button > 2 || !gGuiFrontState.frontPlayAvailable[button]) return;
    // With an unnamed captain, nothing launches; the first button only gives the default name.
    if (!gScriptCareer.captainNamed) {
        if (button == 0) frontDefaultCaptainName();
        return;
    }
    // Name entry ends before the launch, so no typing carries over.
    gGuiFrontState.frontNameEntry = 0;
    gGuiFrontState.frontStartMode = kStartModes[button];
    gCoreState.frame.launchRequest = 1;
}

void frontBuildTime() {
    guiBindActivate("TimExit", Exit);
    guiBindDraw("TimCarHist", DrawHistory);
    guiBindDraw("TimName", DrawName);
    guiBindDraw("TimRating", DrawRating);
    if (GuiWindow *w = guiBindDraw("TimNew", DrawOpen)) {
        w->update = UpdateOpen;
        w->onActivate = ClickOpen;
    }
    if (GuiWindow *w = guiBindDraw("TimArchive", DrawArchive)) {
        w->update = UpdateArchive;
        w->onActivate = ClickArchive;
    }
    const struct {
        const char *name;
        void (*activate)(GuiWindow *);
        void (*draw)(GuiWindow *);
    } kPlay[3] = {{"TimPlayMN", PlayNew, DrawPlayNew},
                  {"TimPlayMA", PlayAgain, DrawPlayAgain},
                  {"TimPlayMT", PlayChosen, DrawPlayChosen}};
    // Each play button gets its activate and draw handlers from this table.
    for (const auto &p : kPlay) {
        guiBindActivate(p.name, p.activate);
        guiBindDraw(p.name, p.draw);
    }
    guiBindActivate("TimRestart", Restart);
    guiBindActivate("TimDelete", Delete);
    // The window the launch writes "loading" into; null when the symbol names no live window.
    gGuiFrontState.frontLoadingWindow = guiLiveWindow(GetScriptSymbolValue("TimLoading"));
}
