// The objectives on the screens: the list the objectives panel shows over
// the main view (its display time, the blink of the current objective),
// and the mission status panel over the view at a mission's end: the
// mission's state, the objectives and their points, the time bonus, the
// shooting tallies, the kill points and the total, which is the score.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "ai/ai_state.h"
#include "ai/scores/scores.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/gui.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "present/present_state.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/shared_state.h"

namespace {

constexpr int kListTitle = 213;
constexpr int kMissionLine = 200, kBestTimeLine = 217, kSucceededLine = 208, kFailedLine = 209, kFlyingLine = 218;
// A best time this long is the career's mark for none yet (an hour).
constexpr int32_t kNoBestTime = 360000;
constexpr int kColourOpen = 159, kColourBlink = 151, kColourFailed = 57, kColourDone = 88;
constexpr int kColourNormal = 255;
constexpr int32_t kBlinkPeriod = 35;
// The status panel's columns, from the window's left edge + 20.
constexpr int kColumnMargin = 20, kColumn2 = 300, kColumn3 = 400, kColumnRight = 550;
// The room kept clear between a wrapped text and the next column.
constexpr int kColumnGutter = 12;

const BitmapFont *NamedFont(const char *name) {
    return guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue(name)));
}

const BitmapFont *WindowFont(const GuiWindow *window) {
    if (const BitmapFont *f = guiFont(window->font)) return f;
    return NamedFont("GFont");
}

const char *ObjectiveText(const Objective &o) { return o.text ? o.text : ""; }

int StateColour(const Objective &o) {
    return o.state == ObjectiveState::Done     ? kColourDone
           : o.state == ObjectiveState::Failed ? kColourFailed
                                               : kColourOpen;
}

// An objective's row is written in the font of its state; a font that is
// not there leaves the normal one.
const BitmapFont *StateFont(const Objective &o, const BitmapFont *normal, const BitmapFont *done,
                            const BitmapFont *failed) {
    const BitmapFont *f = o.state == ObjectiveState::Done ? done : o.state == ObjectiveState::Failed ? failed : normal;
    return f ? f : normal;
}

// The first line of a text that fits a width, into `piece`: up to its last
// space that fits, or as many letters as fit where the first word alone is
// wider (at least one, so that the text always moves on). Returns the rest,
// its leading spaces skipped.
const char *FitToWidth(const char *text, const BitmapFont *font, int width, char (&piece)[kObjectiveLineBytes]) {
    const size_t length = std::min(std::strlen(text), sizeof piece - 1);
    size_t fits = 0, lastSpace = 0;
    for (size_t n = 1; n <= length; ++n) {
        std::memcpy(piece, text, n);
        piece[n] = 0;
        int w = 0, h = 0;
        dunMeasureText(piece, font, &w, &h);
        if (w > width) break;
        fits = n;
        if (n < length && text[n] == ' ') lastSpace = n;
    }
    size_t cut = fits == length ? length : lastSpace ? lastSpace : std::max<size_t>(fits, 1);
    std::memcpy(piece, text, cut);
    piece[cut] = 0;
    text += cut;
    while (*text == ' ') ++text;
    return text;
}

// The lines of the status panel, drawn or only measured.
class Panel {
public:
    Panel(Surface *surface, const ClipRect &clip, int left, int top, bool draw)
        : surface_(surface), clip_(clip), left_(left + guiScaleToScreen(kColumnMargin)), y_(top), draw_(draw) {}
    // A line of up to four columns (null: empty), in a font and colour.
    void Line(const BitmapFont *font, int colour, const char *label, const char *second = nullptr,
              const char *third = nullptr, const char *right = nullptr) {
        if (!font) return;
        y_ += font->lineHeight + 2;
        if (!draw_) return;
        const char *texts[4] = {label, second, third, right};
        const int columns[4] = {0, kColumn2, kColumn3, kColumnRight};
        for (int i = 0; i < 4; ++i) {
            if (!texts[i] || !*texts[i]) continue;
            int x = left_ + guiScaleToScreen(columns[i]), y = y_;
            dunDrawText(surface_, &x, &y, texts[i], font, colour, &clip_);
        }
    }
    // A text in the first column that may be wider than the column: it
    // wraps at its spaces (a word wider than the column is cut), and the
    // other columns stand on its first line.
    void WrappedLine(const BitmapFont *font, int colour, const char *text, const char *third, const char *right) {
        if (!font) return;
        const int width = kColumn3 - kColumnGutter;
        do {
            char piece[kObjectiveLineBytes];
            text = FitToWidth(text, font, width, piece);
            Line(font, colour, piece, nullptr, third, right);
            third = right = nullptr;
        } while (*text);
    }
    void Gap(int pixels) { y_ += pixels; }
    void Rule(int right) {
        y_ += 4;
        if (draw_) FillRect(surface_, GuiColour::Strip, left_, y_, right - guiScaleToScreen(kColumnMargin), y_ + 1);
        y_ += 2;
    }
    int Bottom() const { return y_; }

private:
    Surface *surface_;
    ClipRect clip_;
    int left_;
    int y_;
    bool draw_;
};

template <size_t N, class... T>
const char *Format(char (&buffer)[N], const char *format, T... values) {
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// The tallies count kills by the victim's ship type (its class keyword's
// place, CORVETTE first): the lines name the class in the language.
const char *const kShipClassNames[kTallyTypes][3] = {
    {"Corvette", "Corvette", "Korvette"},
    {"Freighter", "Cargo", "Frachter"},
    {"Command ship", "Vaisseau de commandement", "Kommandoschiff"},
    {"Heavy corvette", "Corvette lourde", "Schwere Korvette"},
    {"Transport", "Transport", "Transporter"},
    {"Cruiser", "Croiseur", "Kreuzer"},
    {"Patrol combatant", "Patrouilleur", "Patrouillenboot"},
    {"C-Fighter", "Chasseur C", "C-J\xE4ger"},
    {"S-Fighter", "Chasseur S", "S-J\xE4ger"},
    {"Tug", "Remorqueur", "Schlepper"},
    {"Missile", "Missile", "Rakete"},
    {"Mine", "Mine", "Mine"},
    {"Drone", "Drone", "Drohne"},
    {"Station", "Station", "Station"},
    {"Destroyer", "Destroyer", "Zerst\xF6rer"},
    {"Carrier", "Porte-vaisseaux", "Tr\xE4ger"},
    {"Comm relay", "Relais de communication", "Funkrelais"},
    {"Gun base", "Base d'artillerie", "Gesch\xFCtzbasis"},
    {"Ring", "Anneau", "Ring"},
};

// The tally of a ship type with its points, for each type that has any.
void TallyLines(Panel &panel, const BitmapFont *font, int kills, int points, const char *heading) {
    bool any = false;
    for (int t = 0; t < kTallyTypes; ++t) any = any || gAiState.dunWeaponTallies.tally[kills][t] != 0;
    if (!any) return;
    panel.Line(font, kColourNormal, heading);
    for (int t = 0; t < kTallyTypes; ++t) {
        if (gAiState.dunWeaponTallies.tally[kills][t] == 0) continue;
        char name[64], count[64], value[64];
        panel.Line(font, kColourNormal, Format(name, "%s:", guiShipClassName(t)),
                   Format(count, "%i", gAiState.dunWeaponTallies.tally[kills][t]), nullptr,
                   Format(value, "%i", gAiState.dunWeaponTallies.tally[points][t]));
    }
}

// The best time under the mission's name: the captain's before this flight,
// and once a flight that his career keeps has been won, this flight's time,
// as the timeline will show it (a replay, and a mission named on the
// command line, keep none).
int32_t ShownBestTime() {
    const bool kept = gScriptMissionState.missionEndState != 0 && gWorldSharedState.dunMissionSuccess &&
                      gScriptMissionState.careerKeepsFlight && !gScriptMissionState.missionFromCommandLine;
    return kept ? gWorldSharedState.missionClock : gScriptMissionState.bestTime;
}

}  // namespace

int guiMissionStateSlot() {
    if (gWorldSharedState.dunMissionSuccess) return kSucceededLine;
    if (gScriptMissionState.missionEnded || gWorldSharedState.dunMissionEndCountdown > 0 ||
        gWorldObjectsState.dunPlayerDestroyed)
        return kFailedLine;
    // Neither won nor lost: a mission left by the player before its end.
    return kFlyingLine;
}

const char *guiShipClassName(int typeCode) {
    if (typeCode < 0 || typeCode >= kTallyTypes) return "";
    return kShipClassNames[typeCode][gCoreState.options.language < 3 ? gCoreState.options.language : 0];
}

int guiListRowPitch(int windowHeight, int rows, int lineHeight) {
    if (rows < 2) return 1;
    const int pitch = (windowHeight - 75 - rows * lineHeight) / (rows - 1);
    // Many rows in a short window would overlap: at least a pixel apart.
    return std::clamp(pitch, 1, std::max(1, 2 * lineHeight));
}

void guiDrawObjectiveList(GuiWindow *window) {
    if (gScriptMissionState.objectivesPanelCountdown > 0) {
        gScriptMissionState.objectivesPanelCountdown -= gCoreState.frame.dunFrameStep;
        if (gScriptMissionState.objectivesPanelCountdown < 1) {
            gScriptMissionState.objectivesPanelCountdown = 0;
            gGuiWidgetsState.objectivesOpen = 0;
        }
    }
    gScriptMissionState.objectiveBlinkTimer += gCoreState.frame.dunFrameStep;
    if (gScriptMissionState.objectiveBlinkTimer > kBlinkPeriod) {
        gScriptMissionState.objectiveBlink = gScriptMissionState.objectiveBlink ? 0 : 1;
        gScriptMissionState.objectiveBlinkTimer = 0;
    }
    ClipRect r;
    guiReload(window);
    if (!guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    FillRect(s, 0, r.left, r.top, r.right, r.bottom);
    const BitmapFont *font = WindowFont(window);
    const BitmapFont *title = NamedFont("HFont");
    if (!title) title = font;
    if (!font) return;
    // Done rows in the bold face, failed ones in the middle one: the list
    // tells the states apart without its colours too.
    const BitmapFont *doneFont = NamedFont("BFont"), *failedFont = NamedFont("MidFont");
    const int lh = font->lineHeight;
    int shown = 0;
    for (int i = 0; i < gScriptMissionState.objectiveCount; ++i)
        shown += gScriptMissionState.objectives[i].shown ? 1 : 0;
    FillRect(s, GuiColour::Strip, r.left + 10, r.top + 50, r.right - 10, r.top + 51);
    int tx = r.left + 2 * lh + 12, ty = r.top + lh + 20;
    dunDrawText(s, &tx, &ty, ScriptTextSlot(kListTitle), title, kColourNormal, &r);
    const int pitch = guiListRowPitch(r.bottom - r.top + 1, shown, lh);
    const int box = lh < 8 ? 5 : lh - 2;
    const int boxX = r.left + 2 * lh + 15;
    int row = 0;
    bool currentFound = false;
    for (int i = 0; i < gScriptMissionState.objectiveCount; ++i) {
        const Objective &o = gScriptMissionState.objectives[i];
        if (!o.shown) continue;
        const int base = r.top + lh + 65 + row++ * (lh + pitch);
        int colour = StateColour(o);
        // The first open objective is the current one, and blinks.
        if (o.state == ObjectiveState::Open && !currentFound) {
            currentFound = true;
            gScriptMissionState.currentObjective = int16_t(i);
            if (gScriptMissionState.objectiveBlink) colour = kColourBlink;
        }
        guiDrawFrame(s, colour, boxX, base - box, boxX + box, base);
        if (box > 2) FillRect(s, colour, boxX + 1, base - box + 1, boxX + box - 1, base - 1);
        int x = boxX + box + 6, y = base;
        dunDrawText(s, &x, &y, ObjectiveText(o), StateFont(o, font, doneFont, failedFont), colour, &r);
    }
}

int guiDrawMissionStatus(GuiWindow *window, const BitmapFont *normal, const BitmapFont *done, const BitmapFont *failed,
                         bool draw, int top) {
    static const char *const kStateLabels[3][3] = {{"NOT DONE", "NON ACCOMPLI", "NICHT AUSGEF\xDCHRT"},
                                                   {"FAILED", "NON ATTEINT", "GESCHEITERT"},
                                                   {"COMPLETED", "ATTEINT", "BEENDET"}};
    static const char *const kTimeBonus[3] = {"Time bonus", "Bonus de temps", "Zeitbonus"};
    static const char *const kKills[3] = {"Enemy ships destroyed", "Vaisseaux ennemis d\xE9truits",
                                          "Feindliche Schiffe zerst\xF6rt"};
    static const char *const kFriendly[3] = {"Friendly ships destroyed", "Vaisseaux alli\xE9s d\xE9truits",
                                             "Eigene Schiffe zerst\xF6rt"};
    static const char *const kKillPoints[3] = {"Kill points", "Points de combat", "Abschusspunkte"};
    static const char *const kKillLimit[3] = {"Kill points at most", "Points de combat maximum",
                                              "H\xF6"
                                              "chstens Abschusspunkte"};
    static const char *const kAccuracy[2][3] = {{"Beam accuracy",
                                                 "Pr\xE9"
                                                 "cision des rayons",
                                                 "Strahltreffer"},
                                                {"Missile accuracy",
                                                 "Pr\xE9"
                                                 "cision des missiles",
                                                 "Raketentreffer"}};
    static const char *const kTotal[3] = {"Total", "Total", "Gesamt"};
    static const char *const kRating[3] = {"Rating", "Note", "Bewertung"};
    if (!done) done = normal;
    if (!failed) failed = normal;
    ClipRect r;
    if (!window || !normal || !guiGadgetRect(window, &r)) return 0;
    const int language = gCoreState.options.language < 3 ? gCoreState.options.language : 0;
    Panel panel(guiScreen(), r, r.left, r.top + top, draw);
    // The first line holds the mission's whole name after its caption.
    char a[kMissionNameBytes + 64], b[16];

    // 1. The mission and how it stands.
    const char *name = gScriptMissionState.careerMission >= 0 && gScriptMissionState.careerMission < kCareerMissions
                           ? gScriptCareer.missionTable[gScriptMissionState.careerMission].name
                           : "";
    std::snprintf(a, sizeof a, "%s %s", ScriptTextSlot(kMissionLine), name);
    panel.Line(normal, kColourNormal, a);
    // A mission flown against a target time (its script sets TGTTIME) has a
    // second header: the best time the captain has flown it in (BESTTIME).
    if (gScriptMissionState.targetTime > 0) {
        const int32_t best = ShownBestTime();
        if (best > 0 && best < kNoBestTime) std::snprintf(b, sizeof b, "%i:%02i", best / 6000, best / 100 % 60);
        else std::snprintf(b, sizeof b, "--:--");
        std::snprintf(a, sizeof a, "%s %s", ScriptTextSlot(kBestTimeLine), b);
        panel.Line(normal, kColourNormal, a);
    }
    if (gWorldSharedState.currentMission != 99) {
        const int state = guiMissionStateSlot();
        if (state == kSucceededLine) panel.Line(done, kColourDone, ScriptTextSlot(state));
        else if (state == kFailedLine) panel.Line(failed, kColourFailed, ScriptTextSlot(state));
        else panel.Line(normal, kColourNormal, ScriptTextSlot(state));
    }
    MissionScore score{};
    ComputeMissionScore(&score);

    // 2. The objectives that are shown, with the points they earned.
    if (gScriptMissionState.objectiveCount > 0) {
        panel.Gap(4);
        panel.Line(normal, kColourNormal, ScriptTextSlot(kListTitle));
        for (int i = 0; i < gScriptMissionState.objectiveCount; ++i) {
            const Objective &o = gScriptMissionState.objectives[i];
            if (!o.shown) continue;
            const int state = std::clamp<int>(o.state, 0, 2);
            panel.WrappedLine(StateFont(o, normal, done, failed), StateColour(o), ObjectiveText(o),
                              kStateLabels[state][language],
                              Format(a, "%i", state == ObjectiveState::Done ? o.score : 0));
        }
    }
    // 3. The time bonus.
    if (gScriptMissionState.targetTime)
        panel.Line(normal, kColourNormal, kTimeBonus[language], nullptr, nullptr, Format(a, "%i", score.timeBonus));
    // 4. The shooting tallies.
    TallyLines(panel, normal, Tally::EnemyKills, Tally::EnemyPoints, kKills[language]);
    TallyLines(panel, normal, Tally::FriendlyKills, Tally::FriendlyPoints, kFriendly[language]);
    // 5. The kill points, and the limit they are held to.
    panel.Line(normal, kColourNormal, kKillPoints[language], nullptr, nullptr, Format(a, "%i", score.killPoints));
    if (gScriptMissionState.maxKillBonus > 0)
        panel.Line(normal, kColourNormal, kKillLimit[language], nullptr, nullptr,
                   Format(a, "%i", gScriptMissionState.maxKillBonus));
    // 6. Accuracy.
    for (int i = 0; i < 2; ++i)
        if (gAiState.dunWeaponTallies.shots[i] != 0)
            panel.Line(
                normal, kColourNormal, kAccuracy[i][language], nullptr, nullptr,
                Format(a, "%.0f%%", 100.0 * gAiState.dunWeaponTallies.hits[i] / gAiState.dunWeaponTallies.shots[i]));
    // 7. The total is the score.
    gScriptMissionState.missionScore = score.total;
    panel.Rule(r.right);
    panel.Line(done, kColourNormal, kTotal[language], nullptr, nullptr, Format(a, "%i", score.total));
    // 8. The rating against the mission's best result.
    const int32_t best = gScriptMissionState.careerMission >= 0 && gScriptMissionState.careerMission < kCareerMissions
                             ? gScriptCareer.missionTable[gScriptMissionState.careerMission].resultMax
                             : 0;
    if (best != 0) {
        const int64_t rating = std::clamp<int64_t>(int64_t(score.total) * 100 / best, 0, 100);
        panel.Line(normal, kColourNormal, kRating[language], nullptr, nullptr, Format(b, "%2i%%", int(rating)));
    }
    // 9. The counter of the open-ended mission.
    if (gWorldSharedState.currentMission == 99 && gWorldSharedState.dunMissionCounter >= 1)
        panel.Line(normal, kColourNormal, Format(a, "%i", gWorldSharedState.dunMissionCounter));
    // 10. The closing line.
    panel.Rule(r.right);
    return panel.Bottom() - r.top;
}

void dunDrawObjectivesPanel() {
    GuiWindow *view = gPresentState.guiFullScreen ? guiFullScreenView() : gGuiWidgetsState.guiMainView;
    if (!view) return;
    const BitmapFont *normal = NamedFont("GFont");
    const BitmapFont *done = NamedFont("HFont");
    const BitmapFont *failed = NamedFont("MidFont");
    ClipRect r;
    if (!guiGadgetRect(view, &r)) return;
    // The end message blinks and the debriefing types above the panel.
    const int top = guiScaleToScreen(kDebriefTop + kDebriefHeight + 6);
    const int height = guiDrawMissionStatus(view, normal, done, failed, false, top);
    if (height <= 0) return;
    // A dark ground under the lines, so that they read over the scene.
    FillRect(guiScreen(), 0, r.left + 10, r.top + top - 6, r.right - 10, std::min<int>(r.bottom, r.top + height + 8));
    guiDrawMissionStatus(view, normal, done, failed, true, top);
}
