// The objectives on the screens: the list's rows, its display time and the
// blink of the current objective; the status panel's total, which is the
// mission's score, and its place under the debriefing at a mission's end.
#include <algorithm>
#include <cstring>
#include <string>

#include "RES/store/resman.h"
#include "ai/ai_state.h"
#include "ai/scores/scores.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/gui.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "gui_fixture.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/mission/settings.h"
#include "script/script.h"
#include "script/script_state.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/shared_state.h"

namespace guitest {
namespace {

class ObjectivesPanel : public GuiTest {
protected:
    BlockFont font;
    void SetUp() override {
        GuiTest::SetUp();
        MakeRoot()->draw = nullptr;
        gAiState.dunWeaponTallies = WeaponTallies{};
        ParseObjectives("Destroy the raider\r\nProtect the station\r\nStay alive\r\n", 56);
    }
    void TearDown() override {
        dunResetObjectives();
        dunResetObjectivesDisplay();
        gAiState.dunWeaponTallies = WeaponTallies{};
        gScriptMissionState.targetTime = gScriptMissionState.timeScore = gWorldSharedState.missionClock = 0;
        gScriptMissionState.maxKillBonus = 0;
        gGuiWidgetsState.objectivesOpen = 0;
        gWorldSharedState.dunMissionSuccess = 0;
        GuiTest::TearDown();
    }
    GuiWindow *Panel() {
        GuiWindow *win = Make(0, 0, 640, 336);
        win->font = &font.handle;
        return win;
    }
    // The status panel drawn afresh, and the last glyph of one of its first
    // lines (10 pixels apart, the second 20 pixels down, its glyphs below
    // that), from the panel's left + 20.
    int LineEnd(GuiWindow *panel, int line) {
        UseCanvas(640, 480, 8);
        guiDrawMissionStatus(panel, &font.font, &font.font, &font.font, true);
        int right = -1;
        for (int y = 11 + 10 * line; y <= 20 + 10 * line; ++y)
            for (int x = 20; x < 640; ++x)
                if (canvas.At(x, y) != 0) right = std::max(right, x);
        return right;
    }
};

TEST_F(ObjectivesPanel, RowsShareTheWindowWithinTwoLines) {
    const struct {
        int height, rows, line, pitch;
    } kCases[] = {
        {336, 1, 8, 1},   // a single row
        {336, 2, 8, 16},  // room for far more: two lines at most
        {120, 3, 8, 10},  // (120 - 75 - 24) / 2
        {90, 15, 8, 1},   // crowded: a pixel apart, never overlapping
    };
    for (const auto &c : kCases)
        EXPECT_EQ(guiListRowPitch(c.height, c.rows, c.line), c.pitch) << c.height << " " << c.rows;
}

TEST_F(ObjectivesPanel, TheListDrawsItsObjectivesAndClosesWhenItsTimeRunsOut) {
    GuiWindow *panel = Panel();
    dunSetObjectiveState(1, ObjectiveState::Done);
    gGuiWidgetsState.objectivesOpen = 1;
    gScriptMissionState.objectivesPanelCountdown = 25;
    guiDrawObjectiveList(panel);
    // The first open objective is the current one; its marker is in the
    // open colour, the done one's in 88.
    EXPECT_EQ(gScriptMissionState.currentObjective, 0);
    const int base = 8 + 65, pitch = 16, boxX = 2 * 8 + 15;
    EXPECT_EQ(canvas.At(boxX + 2, base - 2), 159u);
    EXPECT_EQ(canvas.At(boxX + 2, base + pitch + 8 - 2), 88u);
    EXPECT_EQ(gGuiWidgetsState.objectivesOpen, 1);
    guiDrawObjectiveList(panel);
    guiDrawObjectiveList(panel);
    EXPECT_EQ(gGuiWidgetsState.objectivesOpen, 0);
    EXPECT_EQ(gScriptMissionState.objectivesPanelCountdown, 0);
}

// Each row is written in the font of its objective's state: the open one
// in the window's, the done one in the bold face, the failed one in the
// middle one. Three block fonts of different advances tell them apart by
// the width of their rows.
TEST_F(ObjectivesPanel, EachRowIsWrittenInTheFontOfItsState) {
    resmanInit();
    InitializeScriptSystem();
    BlockFont bold, middle;
    for (int c = 0; c < 256; ++c) bold.font.advance[c] = 10, middle.font.advance[c] = 14;
    ScriptSetSymbolThing(AddScriptSymbol("BFont", nullptr, 0), &bold.handle);
    ScriptSetSymbolThing(AddScriptSymbol("MidFont", nullptr, 0), &middle.handle);
    // (The script system's start resets the mission's objectives.)
    ParseObjectives("Destroy the raider\r\nProtect the station\r\nStay alive\r\n", 56);
    GuiWindow *panel = Panel();
    dunSetObjectiveState(1, ObjectiveState::Done);
    dunSetObjectiveState(2, ObjectiveState::Failed);
    guiDrawObjectiveList(panel);
    FreeScriptBuffers();
    resmanShutdown();
    // The rows' text starts past the marker; each row's last glyph ends
    // (length - 1) advances and a glyph's width further on.
    const int textX = 2 * 8 + 15 + 6 + 6, pitch = 16;
    const struct { int length, advance; } rows[] = {{18, 6}, {19, 10}, {10, 14}};
    for (int i = 0; i < 3; ++i) {
        const int base = 8 + 65 + i * (8 + pitch);
        int right = -1;
        for (int y = base - 10; y < base + 4; ++y)
            for (int x = textX; x < 640; ++x)
                if (canvas.At(x, y) != 0) right = std::max(right, x);
        EXPECT_EQ(right, textX + (rows[i].length - 1) * rows[i].advance + 2) << "row " << i;
    }
}

// The second header is drawn when its flag is set: a mission flown against a
// target time (its script sets TGTTIME) shows under its name the best time
// the captain has flown it in, or none yet. An untimed mission has no such
// line: its state line comes second.
TEST_F(ObjectivesPanel, OnlyATimedMissionHasTheBestTimeHeader) {
    GuiWindow *panel = Panel();
    const char *saved = gScriptMissionState.textSlots[217], *savedState = gScriptMissionState.textSlots[218];
    gScriptMissionState.textSlots[217] = "Best time";
    gScriptMissionState.textSlots[218] = "Under way";
    const struct {
        int32_t target, best;
        const char *text;
    } cases[] = {
        {60000, 13300, "Best time 2:13"},
        {60000, 360000, "Best time --:--"},
        {60000, 0, "Best time --:--"},
        {0, 13300, "Under way"},
        {0, 0, "Under way"},
    };
    gScriptMissionState.targetTime = 0;
    const int untimed = guiDrawMissionStatus(panel, &font.font, &font.font, &font.font, false);
    for (const auto &c : cases) {
        gScriptMissionState.targetTime = c.target;
        gScriptMissionState.bestTime = c.best;
        EXPECT_EQ(LineEnd(panel, 1), 20 + (int(std::strlen(c.text)) - 1) * 6 + 2) << c.text << " " << c.target;
        // The best time's and the time bonus's lines, or neither.
        EXPECT_EQ(guiDrawMissionStatus(panel, &font.font, &font.font, &font.font, false),
                  untimed + (c.target ? 2 * (8 + 2) : 0))
            << c.text << " " << c.target;
    }
    gScriptMissionState.targetTime = 0;
    gScriptMissionState.bestTime = 0;
    gScriptMissionState.textSlots[217] = saved;
    gScriptMissionState.textSlots[218] = savedState;
}

// At the end of a flight won that the captain's career keeps (his first
// flight of the mission, or one flown for time), the best time is this
// flight's, as the timeline will show it. A flight lost, one still flying,
// a replay (which his career does not keep) and one named on the command
// line (which no career keeps) show the captain's time before it.
TEST_F(ObjectivesPanel, AWonFlightsEndShowsTheTimeTheCareerKeeps) {
    GuiWindow *panel = Panel();
    const char *saved = gScriptMissionState.textSlots[217];
    gScriptMissionState.textSlots[217] = "Best time";
    gScriptMissionState.careerMission = 1;
    gScriptMissionState.targetTime = 60000;
    gWorldSharedState.missionClock = 15000;  // 2:30
    const struct {
        uint8_t won, endState, kept, commandLine;
        int32_t before;
        const char *text;
    } cases[] = {
        {0xFF, 1, 1, 0, 360000, "Best time 2:30"},   // the first win
        {0xFF, 2, 1, 0, 13300, "Best time 2:30"},    // flown for time: the new time stands
        {0xFF, 1, 0, 0, 20000, "Best time 3:20"},    // a replay, faster: not kept
        {0, 1, 1, 0, 360000, "Best time --:--"},     // lost
        {0xFF, 0, 1, 0, 360000, "Best time --:--"},  // won but flying on (SUCCESS OFF)
        {0xFF, 1, 1, 1, 0, "Best time --:--"},       // from the command line
    };
    for (const auto &c : cases) {
        gWorldSharedState.dunMissionSuccess = c.won;
        gScriptMissionState.missionEndState = c.endState;
        gScriptMissionState.careerKeepsFlight = c.kept;
        gScriptMissionState.missionFromCommandLine = c.commandLine;
        gScriptMissionState.bestTime = c.before;
        EXPECT_EQ(LineEnd(panel, 1), 20 + (int(std::strlen(c.text)) - 1) * 6 + 2) << c.text << " " << int(c.endState);
    }
    gWorldSharedState.dunMissionSuccess = 0;
    gScriptMissionState.missionEndState = 0;
    gScriptMissionState.careerKeepsFlight = 0;
    gScriptMissionState.missionFromCommandLine = 0;
    gScriptMissionState.bestTime = 0;
    gScriptMissionState.careerMission = 0;
    gScriptMissionState.textSlots[217] = saved;
}

// The first header names the mission whole, however long the career
// table's name (up to 79 characters).
TEST_F(ObjectivesPanel, TheFirstHeaderNamesTheMissionWhole) {
    GuiWindow *panel = Panel();
    const char *saved = gScriptMissionState.textSlots[200];
    gScriptMissionState.textSlots[200] = "Mission";
    const MissionRecord was = gScriptCareer.missionTable[1];
    const std::string name(kMissionNameBytes - 1, 'n');
    std::memcpy(gScriptCareer.missionTable[1].name, name.c_str(), name.size() + 1);
    gScriptMissionState.careerMission = 1;
    EXPECT_EQ(LineEnd(panel, 0), 20 + int(std::strlen("Mission ") + name.size() - 1) * 6 + 2);
    gScriptMissionState.careerMission = 0;
    gScriptCareer.missionTable[1] = was;
    gScriptMissionState.textSlots[200] = saved;
}

// The panel's total is the mission's score, from the same formula the
// mission's end stores.
TEST_F(ObjectivesPanel, TheStatusTotalIsTheMissionScore) {
    GuiWindow *panel = Panel();
    gWorldSharedState.dunMissionSuccess = 0xFF;  // won: the time bonus counts
    gScriptMissionState.objectives[0].score = 500;
    dunSetObjectiveState(0, ObjectiveState::Done);
    dunSetObjectiveState(2, ObjectiveState::Failed);
    gScriptMissionState.targetTime = 60000;
    gScriptMissionState.timeScore = 2;
    gWorldSharedState.missionClock = 45000;
    gAiState.dunWeaponTallies.tally[Tally::EnemyKills][0] = 1;
    gAiState.dunWeaponTallies.tally[Tally::EnemyPoints][0] = 400;
    gScriptMissionState.maxKillBonus = 250;
    gScriptMissionState.missionScore = 0;
    const int measured = guiDrawMissionStatus(panel, &font.font, &font.font, &font.font, false);
    EXPECT_EQ(gScriptMissionState.missionScore, ComputeMissionScore());
    EXPECT_EQ(gScriptMissionState.missionScore, 500 + 300 + 250);
    const int drawn = guiDrawMissionStatus(panel, &font.font, &font.font, &font.font, true);
    EXPECT_EQ(measured, drawn);
    EXPECT_GT(drawn, 10 * 8);
    // Nothing drawn while measuring: only the drawing puts ink on the panel.
    int ink = 0;
    for (int y = 0; y < drawn; ++y)
        for (int x = 20; x < 600; ++x) ink += canvas.At(x, y) != 0;
    EXPECT_GT(ink, 0);
}

// An objective's text wider than its column wraps at its spaces (a word
// wider than the column is cut) and never runs into the state column; each
// further line takes a line of the panel.
TEST_F(ObjectivesPanel, LongObjectivesWrapShortOfTheStateColumn) {
    GuiWindow *panel = Panel();
    const int base = guiDrawMissionStatus(panel, &font.font, &font.font, &font.font, false);
    // 6 pixels a letter: the first column holds 64 letters before the gutter.
    const std::string words = "Hold Bastion Base against the black wing until the navy wing is back from Thule";
    const std::string word(90, 'x');
    const struct {
        std::string text;
        int lines;
    } kCases[] = {{"Hold Bastion Base", 1}, {words, 2}, {word, 2}, {words + " " + words, 3}};
    for (const auto &c : kCases) {
        const std::string file = c.text + "\r\nProtect the station\r\nStay alive\r\n";
        ParseObjectives(file.data(), file.size());
        dunSetObjectiveState(0, ObjectiveState::Done);
        std::fill(canvas.bytes.begin(), canvas.bytes.end(), uint8_t(0));
        const int drawn = guiDrawMissionStatus(panel, &font.font, &font.font, &font.font, true);
        EXPECT_EQ(drawn, base + (c.lines - 1) * (8 + 2)) << c.text;
        // The gutter before the state column stays clear (the rules across
        // the panel aside).
        int gutter = 0, text = 0;
        for (int y = 0; y < drawn; ++y) {
            if (canvas.At(615, y) != 0) continue;
            for (int x = 20 + 400 - 12; x < 20 + 400; ++x) gutter += canvas.At(x, y) != 0;
            for (int x = 20; x < 60; ++x) text += canvas.At(x, y) != 0;
        }
        EXPECT_EQ(gutter, 0) << c.text;
        EXPECT_GT(text, 0) << c.text;
    }
}

// The kill tallies count by the victim's ship type: their lines name the
// class in the language (the raider is a corvette, the practice drone a
// drone), not a weapon.
TEST_F(ObjectivesPanel, TheTallyLinesNameShipClasses) {
    const struct {
        int type, language;
        const char *name;
    } kCases[] = {{0, 0, "Corvette"}, {0, 2, "Korvette"}, {12, 0, "Drone"},
                  {12, 2, "Drohne"},  {13, 1, "Station"}, {17, 1, "Base d'artillerie"},
                  {18, 0, "Ring"},    {19, 0, ""},        {-1, 0, ""}};
    for (const auto &c : kCases) {
        gCoreState.options.language = uint16_t(c.language);
        EXPECT_STREQ(guiShipClassName(c.type), c.name) << c.type << " in language " << c.language;
    }
    gCoreState.options.language = 0;
}

// The state line of the panel and the end message over the view: won,
// lost (decided, counting down to the end, or the ship lost), or left by
// the player before its end.
TEST_F(ObjectivesPanel, TheMissionsStateIsWonLostOrLeft) {
    const struct {
        uint8_t success, ended;
        int32_t countdown;
        uint8_t destroyed;
        int slot;
    } kCases[] = {{0xFF, 0, 0, 0, 208}, {0xFF, 0, 500, 0, 208}, {0, 0xFF, 0, 0, 209},
                  {0, 0, 900, 0, 209},  {0, 0, 0, 0xFF, 209},   {0, 0, 0, 0, 218}};
    for (const auto &c : kCases) {
        gWorldSharedState.dunMissionSuccess = c.success;
        gScriptMissionState.missionEnded = c.ended;
        gWorldSharedState.dunMissionEndCountdown = c.countdown;
        gWorldObjectsState.dunPlayerDestroyed = c.destroyed;
        EXPECT_EQ(guiMissionStateSlot(), c.slot) << int(c.success) << " " << int(c.ended) << " " << c.countdown;
    }
    gWorldSharedState.dunMissionSuccess = gScriptMissionState.missionEnded = gWorldObjectsState.dunPlayerDestroyed = 0;
    gWorldSharedState.dunMissionEndCountdown = 0;
}

// At a mission's end the debriefing types into its box near the top of the
// main view while the status panel stands over the view: the panel keeps
// below the box, so that neither writes over the other.
TEST_F(ObjectivesPanel, AtTheMissionsEndThePanelKeepsBelowTheDebriefing) {
    resmanInit();
    InitializeScriptSystem();
    for (const char *name : {"GFont", "HFont", "MidFont"})
        ScriptSetSymbolThing(AddScriptSymbol(name, nullptr, 0), &font.handle);
    GuiWindow *view = Panel();
    guiWindowRect(view, nullptr, nullptr);
    GuiWindow *before = gGuiWidgetsState.guiMainView;
    gGuiWidgetsState.guiMainView = view;
    dunSetObjectiveState(0, ObjectiveState::Done);
    dunDrawObjectivesPanel();
    gGuiWidgetsState.guiMainView = before;
    FreeScriptBuffers();
    resmanShutdown();
    const auto inkInRows = [&](int from, int to) {
        int ink = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 640; ++x) ink += canvas.At(x, y) != 0;
        return ink;
    };
    EXPECT_EQ(inkInRows(kDebriefTop, kDebriefTop + kDebriefHeight), 0);
    EXPECT_GT(inkInRows(kDebriefTop + kDebriefHeight, 336), 10 * 15);
}

}  // namespace
}  // namespace guitest
