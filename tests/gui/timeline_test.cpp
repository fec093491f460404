// The career timeline: node kinds, layout, percentages, the blink, mouse
// scrolling, clicks and the arrow keys.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "RES/store/resman.h"
#include "core/core_state.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/front/timeline.h"
#include "gui_fixture.h"
#include "platform/platform_state.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/script.h"
#include "script/script_state.h"

namespace guitest {
namespace {

// Fixture for the timeline tests. Each test starts from a blank career, mission rows 1 to 8 filled
// in, empty lists, no current career mission and the blink counter at 0.
class Timeline : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The lists are freed before the career is cleared because nodes point at mission records
        // (Rows and Node read n->mission->index), and those records are reset just below.
        ResetLists();
        gScriptCareer.captainSlot = CaptainSlot{};
        gScriptCareer.careerState = CareerState{};
        // Every row is zeroed first, so row 0 and any row past 8 stay blank and only rows 1 to 8
        // carry values.
        for (MissionRecord &r : gScriptCareer.missionTable) r = MissionRecord{};
        for (int row = 1; row <= 8; ++row) {
            MissionRecord &r = gScriptCareer.missionTable[row];
            r.index = int16_t(row);
            // Row 8 is the only row whose mission number differs from its index. In
            // NodesByKindAndTheirValues it is the played row that comes out as kind 2, while row 2
            // comes out as kind 1.
            r.missionNumber = int16_t(row == 8 ? 92 : row);
            std::snprintf(r.name, sizeof r.name, "Mission %d", row);
            // Percentages are taken against this maximum of 40, so a share of 30 shows as 75%.
            r.resultMax = 40;
        }
        gScriptMissionState.careerMission = 0;
        gGuiFrontState.timelineBlink = 0;
    }
    void TearDown() override {
        ResetLists();
        GuiTest::TearDown();
    }
    // The lists as the program starts with them: a screen drawn by an
    // earlier test leaves its window's size and the scroll offsets.
    static void ResetLists() {
        dunFreeTimelines();
        // The open list starts with 1 in its first field and the played list with 0.
        // LayoutDownAndAcross shows that 1 stacks nodes in a column and 0 lays them in a row.
        gGuiFrontState.timelineOpen = TimelineList{1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0};
        gGuiFrontState.timelinePlayed = TimelineList{0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0};
    }
    // Mission indices come out in list order, so comparing against a vector checks both which rows
    // a list holds and their order.
    static std::vector<int> Rows(const TimelineList &list) {
        std::vector<int> rows;
        for (const TimelineNode *n = list.first; n; n = n->next) rows.push_back(n->mission->index);
        return rows;
    }
    static TimelineNode *Node(TimelineList &list, int row) {
        for (TimelineNode *n = list.first; n; n = n->next)
            if (n->mission->index == row) return n;
        return nullptr;
    }
};

// Traced through the cases: 30/40 gives 75; 50/40 is held to 100; -5 is held to 0; a maximum of 0
// gives 0 instead of dividing; 1/3 gives 33, the fraction dropped.
TEST_F(Timeline, Percentages) {
    const struct {
        int32_t score, maximum;
        int percent;
    } cases[] = {{30, 40, 75}, {50, 40, 100}, {-5, 40, 0}, {10, 0, 0}, {40, 40, 100}, {1, 3, 33}};
    for (const auto &c : cases)
        EXPECT_EQ(TimelinePercent(c.score, c.maximum), c.percent) << c.score << "/" << c.maximum;
}

// The unselected colour is always 57. The selected box matches it only during the dim part of the
// blink, which the fixture's starting counter of 0 lets the loop measure from the beginning.
TEST_F(Timeline, SelectedNodeBlinksTwentyOfEveryHundredCentiseconds) {
    int dim = 0, frames = 0;
    for (int step = 0; step < 101 * 4; ++step, ++frames) {
        AdvanceTimelineBlink(1);
        dim += TimelineBoxColour(true) == 57;
        EXPECT_EQ(TimelineBoxColour(false), 57);
    }
    // Over 404 frames the expected share of 0.2 is about 81 dim frames, and the tolerance allows
    // roughly 73 to 89.
    EXPECT_NEAR(double(dim) / frames, 0.2, 0.02);
    gGuiFrontState.timelineBlink = 100;
    // A counter already at 100 advanced by 5 returns to exactly 0. It does not keep a remainder of
    // 5 or reach 105.
    AdvanceTimelineBlink(5);
    EXPECT_EQ(gGuiFrontState.timelineBlink, 0);
}

// A played entry of -1 moves a row into the played list. The result share becomes the node's score
// and the stored mission time becomes its time. Rows 1 and 3, left unplayed, get score 0.
TEST_F(Timeline, NodesByKindAndTheirValues) {
    gScriptCareer.captainSlot.played[2] = -1;
    gScriptCareer.captainSlot.resultShare[2] = 30;
    gScriptCareer.captainSlot.played[8] = -1;
    gScriptCareer.captainSlot.resultShare[8] = 12;
    SetCaptainMissionTime(2, 70000);
    // Rows are added as 1, 2, 3, 8, and each list keeps that order.
    for (int row : {1, 2, 3, 8}) frontAddTimelineNode(&gScriptCareer.missionTable[row]);
    EXPECT_EQ(Rows(gGuiFrontState.timelineOpen), (std::vector<int>{1, 3}));
    EXPECT_EQ(Rows(gGuiFrontState.timelinePlayed), (std::vector<int>{2, 8}));
    const TimelineNode *played = Node(gGuiFrontState.timelinePlayed, 2),
                       *bonus = Node(gGuiFrontState.timelinePlayed, 8);
    const TimelineNode *open = Node(gGuiFrontState.timelineOpen, 1);
    EXPECT_EQ(open->kind, 0);
    EXPECT_EQ(played->kind, 1);
    EXPECT_EQ(bonus->kind, 2);
    EXPECT_EQ(open->score, 0);
    EXPECT_EQ(played->score, 30);
    EXPECT_EQ(played->maxScore, 40);
    EXPECT_EQ(played->time, 70000);
    EXPECT_EQ(played->width, kTimelineNodeWidth);
    EXPECT_GT(played->height, 30);
}

// Traced with node height h: the first box spans 10 to 10+h, and each next one starts h+10 lower.
// The extents add a 10-pixel margin past the widest and lowest box. careerMission 2 selects the
// node of row 2.
TEST_F(Timeline, LayoutDownAndAcross) {
    for (int row : {1, 2, 3}) frontAddTimelineNode(&gScriptCareer.missionTable[row]);
    gScriptMissionState.careerMission = 2;
    frontLayoutTimeline(&gGuiFrontState.timelineOpen);
    const TimelineNode *a = Node(gGuiFrontState.timelineOpen, 1), *b = Node(gGuiFrontState.timelineOpen, 2),
                       *c = Node(gGuiFrontState.timelineOpen, 3);
    const int h = a->height;
    EXPECT_EQ(a->rect[0], 10);
    EXPECT_EQ(a->rect[1], 10);
    EXPECT_EQ(a->rect[2], 10 + kTimelineNodeWidth);
    EXPECT_EQ(a->rect[3], 10 + h);
    EXPECT_EQ(b->rect[1], 10 + h + 10);
    EXPECT_EQ(c->rect[1], 10 + 2 * (h + 10));
    EXPECT_EQ(gGuiFrontState.timelineOpen.extentW, 10 + kTimelineNodeWidth + 10);
    EXPECT_EQ(gGuiFrontState.timelineOpen.extentH, c->rect[3] + 10);
    EXPECT_EQ(gGuiFrontState.timelineOpen.selected, b);
    // Across, and with no node of the current mission: nothing selected and
    // the offset at the last node.
    gGuiFrontState.timelineOpen.vertical = 0;
    gScriptMissionState.careerMission = 7;
    frontLayoutTimeline(&gGuiFrontState.timelineOpen);
    EXPECT_EQ(c->rect[0], 10 + 2 * (kTimelineNodeWidth + 10));
    EXPECT_EQ(c->rect[1], 10);
    EXPECT_EQ(gGuiFrontState.timelineOpen.selected, nullptr);
    EXPECT_EQ(gGuiFrontState.timelineOpen.scrollX, c->rect[0] - 10);
    gGuiFrontState.timelineOpen.vertical = 1;
}

TEST_F(Timeline, MouseScrollsNearTheEdgesOnly) {
    for (int row = 1; row <= 6; ++row) frontAddTimelineNode(&gScriptCareer.missionTable[row]);
    // Moving the nodes into the played list lays them across, which gives the horizontal extent
    // this test scrolls through.
    gGuiFrontState.timelinePlayed.first = gGuiFrontState.timelineOpen.first;  // the archive lies across
    gGuiFrontState.timelineOpen.first = nullptr;
    frontLayoutTimeline(&gGuiFrontState.timelinePlayed);
    MakeRoot();
    GuiWindow *w = Make(0, 100, 300, 80);
    guiWindowRect(w, nullptr, nullptr);
    // range is the largest useful offset: the content width less the window's visible width.
    const int range = gGuiFrontState.timelinePlayed.extentW - (w->rect[2] - w->rect[0] + 1);
    ASSERT_GT(range, 10);
    gCoreState.frame.dunFrameStep = 10;  // counts as 4
    const int view = w->rect[2] - w->rect[0] + 1;
    // The formulas place the scroll zones at the outer thirds (0.33 and 0.67 of the width), scaled
    // by 20. For a view of about 300 pixels, 3 pixels in gives 100-(0.33-0.01)*20 = 93.6, kept as
    // 93. At the right edge it gives 106.
    const struct {
        int start;
        int at;  // mouse place across the window
        int expect;
    } cases[] = {
        {100, view / 2, 100},                                    // the middle third holds
        {100, 3, int(100 - (0.33f - 3.0f / float(view)) * 20)},  // near the left edge it scrolls back
        {100, view - 3, int(100 + (float(view - 3) / float(view) - 0.67f) * 20)},
        {2, 3, 0},                     // never below 0
        {range - 1, view - 3, range},  // never past the end
    };
    for (const auto &c : cases) {
        gGuiFrontState.timelinePlayed.scrollX = int16_t(c.start);
        gPlatformState.mouse.x = w->rect[0] + c.at;
        // A y of 140 puts the pointer within the window's rows; the check further down moves it to
        // 10, above them.
        gPlatformState.mouse.y = 140;
        frontScrollTimeline(w, &gGuiFrontState.timelinePlayed);
        EXPECT_EQ(gGuiFrontState.timelinePlayed.scrollX, c.expect) << c.at;
    }
    EXPECT_LT(cases[1].expect, 100);
    EXPECT_GT(cases[2].expect, 100);
    // The mouse elsewhere leaves it.
    gPlatformState.mouse.y = 10;
    gGuiFrontState.timelinePlayed.scrollX = 50;
    frontScrollTimeline(w, &gGuiFrontState.timelinePlayed);
    EXPECT_EQ(gGuiFrontState.timelinePlayed.scrollX, 50);
    // A list that fits has offset 0.
    GuiWindow *wide = Make(0, 300, 639, 80);
    gGuiFrontState.timelinePlayed.scrollX = 50;
    gGuiFrontState.timelinePlayed.extentW = 300;
    frontScrollTimeline(wide, &gGuiFrontState.timelinePlayed);
    EXPECT_EQ(gGuiFrontState.timelinePlayed.scrollX, 0);
}

TEST_F(Timeline, ClickSelectsTheNodeUnderTheMouse) {
    for (int row : {1, 3}) frontAddTimelineNode(&gScriptCareer.missionTable[row]);
    frontLayoutTimeline(&gGuiFrontState.timelineOpen);
    gGuiFrontState.timelineOpen.originX = 100;
    gGuiFrontState.timelineOpen.originY = 50;
    const TimelineNode *b = Node(gGuiFrontState.timelineOpen, 3);
    // The click lands 5 pixels inside row 3's node, after shifting by the list origin of 100,50.
    gPlatformState.mouse.x = 100 + b->rect[0] + 5;
    gPlatformState.mouse.y = 50 + b->rect[1] + 5;
    frontClickTimeline(&gGuiFrontState.timelineOpen);
    EXPECT_EQ(gGuiFrontState.timelineOpen.selected, b);
    EXPECT_EQ(gScriptMissionState.careerMission, 3);
    EXPECT_EQ(FrontSelectedNode(), b);
    // Between the nodes: nothing changes.
    gPlatformState.mouse.y = 50 + b->rect[1] - 5;
    frontClickTimeline(&gGuiFrontState.timelineOpen);
    EXPECT_EQ(gGuiFrontState.timelineOpen.selected, b);
}

TEST_F(Timeline, ArrowKeysWalkTheTwoLists) {
    // Rows 4 to 6 go to the played list, laid across, and rows 1 to 3 to the open list, laid down.
    // The scan codes are the PC arrow keys: 72 up, 80 down, 75 left, 77 right.
    gScriptCareer.captainSlot.played[4] = gScriptCareer.captainSlot.played[5] = gScriptCareer.captainSlot.played[6] =
        -1;
    for (int row : {1, 2, 3, 4, 5, 6}) frontAddTimelineNode(&gScriptCareer.missionTable[row]);
    gScriptMissionState.careerMission = 0;
    frontLayoutTimeline(&gGuiFrontState.timelineOpen);
    frontLayoutTimeline(&gGuiFrontState.timelinePlayed);
    auto selected = [] { return FrontSelectedNode() ? FrontSelectedNode()->mission->index : -1; };
    const struct {
        int scan;
        int row;
    } steps[] = {
        {80, 3},                             // Down with none selected: the last new mission
        {80, 3},                             // at the last nothing changes
        {72, 2}, {72, 1}, {72, 1},           // Up to the first, which stays
        {77, 4},                             // Right from a new mission: the first archive entry
        {77, 5}, {77, 6}, {77, 6}, {75, 5},  // Left
        {72, 3},                             // Up: the new missions' own selection is gone: the last one
        {75, 6},                             // Left from a new mission: the last archive entry
    };
    for (const auto &s : steps) {
        FrontTimelineKey(s.scan);
        EXPECT_EQ(selected(), s.row) << s.scan;
        // Each step must also make the selected node's row the current career mission.
        EXPECT_EQ(gScriptMissionState.careerMission, s.row);
    }
    // The play buttons follow the point's kind.
    EXPECT_EQ(gGuiFrontState.frontPlayAvailable[0], 0);
    EXPECT_EQ(gGuiFrontState.frontPlayAvailable[1], 1);
    EXPECT_EQ(gGuiFrontState.frontPlayAvailable[2], 0);
}

TEST_F(Timeline, DrawsBoxesAndGridInsideTheWindow) {
    gScriptCareer.captainSlot.played[2] = -1;
    gScriptCareer.captainSlot.resultShare[2] = 30;
    for (int row : {1, 2, 3}) frontAddTimelineNode(&gScriptCareer.missionTable[row]);
    gScriptMissionState.careerMission = 1;
    frontLayoutTimeline(&gGuiFrontState.timelineOpen);
    frontLayoutTimeline(&gGuiFrontState.timelinePlayed);
    MakeRoot();
    GuiWindow *w = Make(100, 100, 200, 200);
    // Filling the canvas with 7 first makes any pixel changed outside the window show up as a
    // stray. Inside the window, colour 51 counts as grid and 57 or 65 as boxes.
    std::fill(canvas.bytes.begin(), canvas.bytes.end(), uint8_t(7));
    frontDrawTimeline(w, &gGuiFrontState.timelineOpen);
    guiWindowRect(w, nullptr, nullptr);
    int grid = 0, box = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t c = canvas.At(x, y);
            const bool inside = x >= w->rect[0] && x <= w->rect[2] && y >= w->rect[1] && y <= w->rect[3];
            if (!inside) outside += c != 7;
            else grid += c == 51, box += c == 57 || c == 65;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(grid, 50);
    EXPECT_GT(box, 100);
}

// A played mission's card ends in a band with its score at the left and
// its percentage of the best result in the middle; a score of four digits
// and "100%" in a wide title font keep apart (the percentage then keeps to
// the right end), and both stay inside the card.
TEST_F(Timeline, TheCardsBandHasRoomForFourDigitsAndTheirRating) {
    // A title font of wide blocks: 12 pixels of ink a character, 14 apart.
    static uint8_t ink[12 * 5];
    // Every glyph pixel is 255. With 12 columns of ink and an advance of 14, each character leaves
    // a 2-pixel gap, so characters drawn over one another would cover fewer columns.
    std::fill(std::begin(ink), std::end(ink), uint8_t(255));
    Surface glyph{};
    glyph.pixels = ink;
    glyph.width = 12;
    glyph.height = 5;
    glyph.hotY = 5;
    glyph.pitch = 12;
    BitmapFont font{};
    for (int c = 0; c < 256; ++c) font.glyph[c] = &glyph, font.advance[c] = 14;
    font.lineHeight = 8;
    ResourceHandle handle{};
    handle.data = &font;
    resmanInit();
    InitializeScriptSystem();
    // Both symbol names are bound to the same handle, so whichever of them the drawing looks up
    // yields this wide font.
    for (const char *name : {"HFont", "FrontB"}) ScriptSetSymbolThing(AddScriptSymbol(name, nullptr, 0), &handle);
    const struct {
        int32_t score, maximum;
        bool centred;  // the percentage in the band's middle
    } kCases[] = {{30, 40, true}, {1100, 1000, false}, {9999, 9999, false}};
    for (const auto &c : kCases) {
        ResetLists();
        gScriptCareer.missionTable[2].resultMax = c.maximum;
        gScriptCareer.captainSlot.played[2] = -1;
        gScriptCareer.captainSlot.resultShare[2] = c.score;
        frontAddTimelineNode(&gScriptCareer.missionTable[2]);
        frontLayoutTimeline(&gGuiFrontState.timelinePlayed);
        MakeRoot();
        GuiWindow *w = Make(0, 0, 640, 200);
        std::fill(canvas.bytes.begin(), canvas.bytes.end(), uint8_t(0));
        frontDrawTimeline(w, &gGuiFrontState.timelinePlayed);
        guiWindowRect(w, nullptr, nullptr);
        const TimelineNode *n = gGuiFrontState.timelinePlayed.first;
        ASSERT_NE(n, nullptr);
        // Node rectangles are in list coordinates. Screen position is the window's corner plus the
        // list origin minus the scroll offset.
        const int ox = w->rect[0] + gGuiFrontState.timelinePlayed.originX - gGuiFrontState.timelinePlayed.scrollX;
        const int oy = w->rect[1] + gGuiFrontState.timelinePlayed.originY - gGuiFrontState.timelinePlayed.scrollY;
        const int left = n->rect[0] + ox, right = n->rect[2] + ox, bottom = n->rect[3] + oy;
        // The band's text: the columns with ink in the rows above the bottom.
        std::vector<int> columns;
        for (int x = left + 1; x < right; ++x) {
            bool inked = false;
            // Only the 15 rows above the card's bottom are scanned, the band where the score and
            // the percentage are drawn.
            for (int y = bottom - 15; y < bottom; ++y) inked = inked || canvas.At(x, y) == 255;
            if (inked) columns.push_back(x);
        }
        char score[16], percent[16];
        std::snprintf(score, sizeof score, "%d", int(c.score));
        std::snprintf(percent, sizeof percent, "%d%%", TimelinePercent(c.score, c.maximum));
        const size_t glyphs = std::strlen(score) + std::strlen(percent);
        // Every character's 12 columns of ink, none drawn over another nor
        // cut by the card's edge.
        EXPECT_EQ(columns.size(), glyphs * 12) << score << " " << percent;
        // A string of n characters centred on mid starts at mid - 14*n/2. For "75%" that is
        // mid-21. Centred means ink at that column and none just left of it.
        const int mid = (left + right) / 2, start = mid - 14 * int(std::strlen(percent)) / 2;
        const bool atCentre = std::find(columns.begin(), columns.end(), start) != columns.end() &&
                              std::find(columns.begin(), columns.end(), start - 1) == columns.end();
        EXPECT_EQ(atCentre, c.centred) << score << " " << percent;
    }
    // The script buffers and the resource manager set up for the font are released once, after all
    // the cases.
    FreeScriptBuffers();
    resmanShutdown();
}

}  // namespace
}  // namespace guitest
