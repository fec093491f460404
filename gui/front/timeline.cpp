// The career timeline's two lists: their nodes, layout, drawing over a grid,
// scrolling by the mouse, selection by click and by key.
#include "gui/front/timeline.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "RES/store/resman.h"
#include "RES/util.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/mission/mission.h"
#include "script/script_state.h"

namespace {

// Missions numbered at or above this become kind 2 when played, and their band shows a time.
constexpr int kBonusMission = 90;
constexpr int kGap = 10;
constexpr int kBandHeight = 20;
constexpr int kNodeRoom = 30;  // the band and the margins below the name
// The least room between the score and the percentage in a node's band.
constexpr int kBandGap = 4;
// The two box colours: unselected boxes always use the first, and the selected box blinks between
// both.
constexpr int kNormalColour = 64 - 7, kSelectedColour = 64 + 1;
// Node height comes from this sample's wrapped line count, not from each mission's own name, so
// all nodes in a list share one height.
constexpr char kSampleTitle[] = "WITH EXTREME PREJUDICE";

// The cards grow with the screen, as its windows and text do.
int Scaled(int v) { return guiScaleToScreen(v); }
int Gap() { return Scaled(kGap); }
int BandHeight() { return Scaled(kBandHeight); }

// The selected node uses "FrontB", with "HFont" as the fallback when that lookup fails; the result
// can still be null.
const BitmapFont *TitleFont(bool selected) {
    const char *name = selected ? "FrontB" : "HFont";
    const BitmapFont *font = guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue(name)));
    return font ? font : guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("HFont")));
}

// Walks to the tail link, so an empty list just has first set. Each append costs a walk of the
// whole list.
void Append(TimelineList *list, TimelineNode *node) {
    TimelineNode **link = &list->first;
    while (*link) link = &(*link)->next;
    *link = node;
}

// Null for an empty list.
TimelineNode *Last(TimelineList *list) {
    TimelineNode *n = list->first;
    while (n && n->next) n = n->next;
    return n;
}

// Null when the node is first in the list or not in it.
TimelineNode *Previous(TimelineList *list, TimelineNode *node) {
    for (TimelineNode *n = list->first; n; n = n->next)
        if (n->next == node) return n;
    return nullptr;
}

bool Holds(TimelineList *list, TimelineNode *node) {
    for (TimelineNode *n = list->first; n; n = n->next)
        if (n == node) return true;
    return false;
}

// Clamps in int, then narrows. If hi is below lo the result is lo; ScrollRange never returns a
// negative hi.
int16_t Clamp16(int v, int lo, int hi) { return int16_t(std::max(lo, std::min(v, hi))); }

// The scroll range of a list in its window (0 when it fits).
int ScrollRange(const TimelineList *list, bool across) {
    // For an extent of 900 and a view of 640 the range is 260.
    const int extent = across ? list->extentW : list->extentH;
    const int view = across ? list->viewW : list->viewH;
    return std::max(0, extent - view);
}

void ClampScroll(TimelineList *list) {
    list->scrollX = Clamp16(list->scrollX, 0, ScrollRange(list, true));
    list->scrollY = Clamp16(list->scrollY, 0, ScrollRange(list, false));
}

// The scroll offset that puts the node in the middle of the list's view.
void CentreOn(TimelineList *list, const TimelineNode *node) {
    if (!node) return;
    // For a node spanning y 100..180 and a view 200 tall, scrollY = 140 - 100 = 40, then clamped
    // to the range.
    if (list->vertical) list->scrollY = int16_t((node->rect[1] + node->rect[3]) / 2 - list->viewH / 2);
    else list->scrollX = int16_t((node->rect[0] + node->rect[2]) / 2 - list->viewW / 2);
    ClampScroll(list);
}

void DrawFrame(Surface *s, int left, int top, int right, int bottom, int colour, const ClipRect *clip) {
    DrawLineClipped(s, left, top, right, top, colour, clip);
    DrawLineClipped(s, right, top, right, bottom, colour, clip);
    DrawLineClipped(s, right, bottom, left, bottom, colour, clip);
    DrawLineClipped(s, left, bottom, left, top, colour, clip);
}

// The selected box has a second frame inside the first: one line of a
// brighter red alone did not tell it from the others.
void DrawBox(Surface *s, const int16_t *r, int colour, bool selected, const ClipRect *clip) {
    DrawFrame(s, r[0], r[1], r[2], r[3], colour, clip);
    if (selected) DrawFrame(s, r[0] + 1, r[1] + 1, r[2] - 1, r[3] - 1, colour, clip);
    // This line, BandHeight above the bottom, separates the name from the score band.
    DrawLineClipped(s, r[0], r[3] - BandHeight(), r[2], r[3] - BandHeight(), colour, clip);
}

// A mark at an edge of the view where more of the list lies beyond it: a
// small solid triangle pointing out of the window.
void DrawScrollMark(Surface *s, const ClipRect &r, int edge, int colour) {
    // Edge 0 is the top, 1 the bottom, 2 the left, and anything else the right. Six lines, each 2
    // pixels wider than the last, form a triangle whose tip sits 2 pixels in from the edge.
    constexpr int kSize = 6;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < kSize; ++i) {
        switch (edge) {
        case 0: DrawLineClipped(s, cx - i, r.top + 2 + i, cx + i, r.top + 2 + i, colour, &r); break;
        case 1: DrawLineClipped(s, cx - i, r.bottom - 2 - i, cx + i, r.bottom - 2 - i, colour, &r); break;
        case 2: DrawLineClipped(s, r.left + 2 + i, cy - i, r.left + 2 + i, cy + i, colour, &r); break;
        default: DrawLineClipped(s, r.right - 2 - i, cy - i, r.right - 2 - i, cy + i, colour, &r); break;
        }
    }
}

// A node drawn at the list's origin.
void DrawNode(Surface *s, const TimelineNode *node, int ox, int oy, bool selected, bool across, const ClipRect *clip) {
    // Works on a copy, so the stored rect stays in list coordinates for layout and hit-testing.
    // Odd indices are y values and take oy.
    TimelineNode moved = *node;
    TimelineNode *n = &moved;
    for (int i = 0; i < 4; ++i) n->rect[i] = int16_t(node->rect[i] + (i % 2 ? oy : ox));
    const int colour = TimelineBoxColour(selected);
    DrawBox(s, n->rect, colour, selected, clip);
    // Horizontal lists join each box to the next at mid-height, with the next node's rect moved by
    // the same origin.
    if (across && node->next) {
        const int y = (n->rect[1] + n->rect[3]) / 2;
        DrawLineClipped(s, n->rect[2], y, node->next->rect[0] + ox, y, colour, clip);
    }
    const BitmapFont *font = TitleFont(selected);
    if (!font) return;
    // The name, wrapped inside the box above the band.
    ClipRect inner = {int16_t(n->rect[0] + 2), int16_t(n->rect[1] + 2), int16_t(n->rect[2] - 2),
                      int16_t(n->rect[3] - BandHeight() - 1)};
    // The name area is cut down to the window clip, and nothing is drawn when nothing is left of
    // it.
    inner.left = std::max(inner.left, clip->left);
    inner.top = std::max(inner.top, clip->top);
    inner.right = std::min(inner.right, clip->right);
    inner.bottom = std::min(inner.bottom, clip->bottom);
    if (n->mission && inner.right >= inner.left && inner.bottom >= inner.top) {
        int x = n->rect[0] + 4, y = n->rect[1] + font->lineHeight + 2;
        dunDrawTextWrapWidth(s, &x, &y, n->mission->name, font, &inner, n->width - 8);
        // Only played nodes with a mission index inside the career table show the outcome text.
        if (n->kind != 0 && FrontDebugTexts() && n->mission->index >= 0 && n->mission->index < kCareerMissions) {
            char text[32];
            std::snprintf(text, sizeof text, "Outcome %i",
                          int(gScriptCareer.captainSlot.resultValue[n->mission->index]));
            guiDrawFontText(s, n->rect[0] + 4, n->rect[3] - BandHeight() - 4, text, font, &inner);
        }
    }
    ClipRect band = {int16_t(n->rect[0] + 1), int16_t(n->rect[3] - BandHeight() + 1), int16_t(n->rect[2] - 1),
                     int16_t(n->rect[3] - 1)};
    band.left = std::max(band.left, clip->left);
    band.top = std::max(band.top, clip->top);
    band.right = std::min(band.right, clip->right);
    band.bottom = std::min(band.bottom, clip->bottom);
    if (band.right < band.left || band.bottom < band.top) return;
    const int baseline = n->rect[3] - BandHeight() / 2 + font->lineHeight / 2;
    char text[32];
    // An unplayed node (kind 0) shows the mission's maximum score, a played one its own score.
    std::snprintf(text, sizeof text, "%i", int(n->kind == 0 ? n->maxScore : n->score));
    guiDrawFontText(s, n->rect[0] + 4, baseline, text, font, &band);
    const int scoreEnd = n->rect[0] + 4 + guiTextWidth(text, font);
    const bool timed = n->mission && n->mission->missionNumber >= kBonusMission && n->mission->index >= 0 &&
                       n->mission->index < kCareerMissions;
    if (n->kind != 0 && n->maxScore > 0) {
        std::snprintf(text, sizeof text, "%i%%", TimelinePercent(n->score, n->maxScore));
        const int width = guiTextWidth(text, font);
        int x = (n->rect[0] + n->rect[2]) / 2 - width / 2;
        // A score of four digits reaches the middle: the percentage keeps to
        // the band's right end instead, where no best time stands.
        if (x < scoreEnd + kBandGap && !timed) x = n->rect[2] - 4 - width;
        guiDrawFontText(s, x, baseline, text, font, &band);
    }
    if (timed) {
        // The career's time for the mission: this captain's, not the game's
        // record.
        const int seconds = n->time / 100;
        // The time is in centiseconds: 12345 gives 123 seconds and shows "2:03".
        std::snprintf(text, sizeof text, "%i:%02i", seconds / 60, seconds % 60);
        guiDrawFontText(s, n->rect[2] - 4 - guiTextWidth(text, font), baseline, text, font, &band);
    }
}

}  // namespace

// Multiplies in 64 bits so that score * 100 cannot overflow, then clamps: 750 of 1000 gives 75,
// and a maximum of 0 or less gives 0.
int TimelinePercent(int32_t score, int32_t maximum) {
    if (maximum <= 0) return 0;
    const int64_t p = int64_t(score) * 100 / maximum;
    return int(std::clamp<int64_t>(p, 0, 100));
}

// The counter is in centiseconds and resets to 0 once past 100, a cycle of about a second; the box
// colour depends on it.
void AdvanceTimelineBlink(int32_t centiseconds) {
    gGuiFrontState.timelineBlink += centiseconds;
    if (gGuiFrontState.timelineBlink > 100) gGuiFrontState.timelineBlink = 0;
}

void AdvanceTimelineBlinkOnce() {
    // Both views draw each frame; the counter moves once.
    uint32_t &frame = gGuiFrontState.timelineBlinkFrame;
    // Both lists draw each frame, so the frame counter guards against advancing twice.
    if (frame == gCoreState.frame.dunFrameCounter) return;
    frame = gCoreState.frame.dunFrameCounter;
    AdvanceTimelineBlink(gCoreState.frame.dunFrameStep);
}

int TimelineBoxColour(bool selected) {
    if (!selected) return kNormalColour;
    // The selected box shows the normal colour for the first 20 centiseconds of each cycle, which
    // makes it blink.
    return gGuiFrontState.timelineBlink < 20 ? kNormalColour : kSelectedColour;
}

void frontAddTimelineNode(const MissionRecord *mission) {
    if (!mission) return;
    auto *n = static_cast<TimelineNode *>(dunAlloc(sizeof(TimelineNode)));
    // A failed allocation drops the mission from both lists without any notice.
    if (!n) return;
    const int row = mission->index;
    const bool inTable = row >= 0 && row < kCareerMissions;
    const bool played = inTable && gScriptCareer.captainSlot.played[row] != 0;
    n->mission = mission;
    // Kind 0 is unplayed, 2 is a played mission at or above kBonusMission, and 1 is any other
    // played mission.
    n->kind = int16_t(!played ? 0 : mission->missionNumber >= kBonusMission ? 2 : 1);
    if (played) {
        n->score = gScriptCareer.captainSlot.resultShare[row];
        n->debrief = frontLoadDebrief(mission, gScriptCareer.captainSlot.resultValue[row]);
    }
    n->maxScore = mission->resultMax;
    n->time = CaptainMissionTime(row);
    n->width = int16_t(Scaled(kTimelineNodeWidth));
    const BitmapFont *font = TitleFont(false);
    n->height = int16_t((font ? CountWrappedLines(kSampleTitle, font, n->width) : 16) + Scaled(kNodeRoom));
    // Played nodes go to the played list and the rest to the open list, each kept in the order of
    // the calls.
    Append(played ? &gGuiFrontState.timelinePlayed : &gGuiFrontState.timelineOpen, n);
}

// Each node's debrief is freed along with the node. Selection is cleared too, and extents keep
// their old values until the next layout.
void frontFreeTimelines() {
    for (TimelineList *list : {&gGuiFrontState.timelineOpen, &gGuiFrontState.timelinePlayed}) {
        for (TimelineNode *node = list->first; node;) {
            TimelineNode *next = node->next;
            dunFree(node->debrief);
            dunFree(node);
            node = next;
        }
        list->first = list->selected = nullptr;
    }
}

// For a horizontal list of 100-wide nodes with a gap of 10: x = 10, 120, 230; w = 330; extentW =
// 340. The first node whose mission is the current career mission becomes selected. The scroll
// puts that node, or else the last node, one gap from the start.
void frontLayoutTimeline(TimelineList *list) {
    int x = Gap(), y = Gap(), w = 0, h = 0;
    list->selected = nullptr;
    for (TimelineNode *n = list->first; n; n = n->next) {
        n->rect[0] = int16_t(x);
        n->rect[1] = int16_t(y);
        n->rect[2] = int16_t(x + n->width);
        n->rect[3] = int16_t(y + n->height);
        w = std::max(w, int(n->rect[2]));
        h = std::max(h, int(n->rect[3]));
        if (list->vertical) y += n->height + Gap();
        else x += n->width + Gap();
        if (n->mission && n->mission->index == gScriptMissionState.careerMission && !list->selected) list->selected = n;
    }
    list->extentW = int16_t(w + Gap());
    list->extentH = int16_t(h + Gap());
    const TimelineNode *to = list->selected ? list->selected : Last(list);
    list->scrollX = list->scrollY = 0;
    if (to) {
        if (list->vertical) list->scrollY = int16_t(to->rect[1] - Gap());
        else list->scrollX = int16_t(to->rect[0] - Gap());
    }
    // The view size is only set by the first draw, so before that the scroll stays unclamped.
    if (list->viewW || list->viewH) ClampScroll(list);
    // The play buttons follow the selected point, also after a rebuild (a
    // new career, the return from a mission) that nobody clicked.
    FrontRefreshSelection();
}

void frontDrawGrid(GuiWindow *window, int offsetX, int offsetY) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    // In card mode the interior is not cleared, so the backdrop shows through under the grid.
    if (!gCoreState.options.CardMode && r.right - r.left >= 2 && r.bottom - r.top >= 2)
        FillRect(s, 0, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    constexpr int kCell = 32, kColour = 51;
    // The double modulo keeps the start inside the rect for negative offsets too. For left 5 and
    // offset 40: 45 % 32 = 13, so lines start at x 18, every 32 pixels.
    const int startX = r.left + (((r.left + offsetX) % kCell) + kCell) % kCell;
    const int startY = r.top + (((r.top + offsetY) % kCell) + kCell) % kCell;
    for (int x = startX; x <= r.right; x += kCell) DrawLineClipped(s, x, r.top, x, r.bottom, kColour, &r);
    for (int y = startY; y <= r.bottom; y += kCell) DrawLineClipped(s, r.left, y, r.right, y, kColour, &r);
}

// In card mode window->value and window->max serve as the grid offsets, each growing 10 pixels per
// second; otherwise the grid stands still.
void frontDrawMovingGrid(GuiWindow *window) {
    if (gCoreState.options.CardMode) {
        window->value += 10.0f * gCoreState.frame.dunFrameSeconds;
        window->max += 10.0f * gCoreState.frame.dunFrameSeconds;
    }
    frontDrawGrid(window, int(window->value), int(window->max));
    guiReload(window);
}

void frontDrawTimeline(GuiWindow *window, TimelineList *list) {
    ClipRect r;
    if (!list || !guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    // The view size is taken from the gadget on every draw; ScrollRange, CentreOn and the
    // scrolling use this last drawn size.
    list->viewW = int16_t(r.right - r.left + 1);
    list->viewH = int16_t(r.bottom - r.top + 1);
    ClampScroll(list);
    FillRect(s, 0, r.left, r.top, r.right, r.bottom);
    frontDrawGrid(window, list->scrollX, list->scrollY);
    // A list smaller than its window is centred in it.
    const int dx = list->extentW < list->viewW ? (list->viewW - list->extentW) / 2 : -list->scrollX;
    const int dy = list->extentH < list->viewH ? (list->viewH - list->extentH) / 2 : -list->scrollY;
    // The origin is kept for frontClickTimeline's hit test.
    list->originX = int16_t(r.left + dx);
    list->originY = int16_t(r.top + dy);
    for (const TimelineNode *n = list->first; n; n = n->next)
        DrawNode(s, n, list->originX, list->originY, n == list->selected, !list->vertical, &r);
    // Where the list runs on past the view, a mark says so.
    constexpr int kMarkColour = 47;
    // A centred list has a positive offset and fits, so it gets no marks.
    if (list->vertical) {
        if (dy < 0) DrawScrollMark(s, r, 0, kMarkColour);
        if (dy + list->extentH > list->viewH) DrawScrollMark(s, r, 1, kMarkColour);
    } else {
        if (dx < 0) DrawScrollMark(s, r, 2, kMarkColour);
        if (dx + list->extentW > list->viewW) DrawScrollMark(s, r, 3, kMarkColour);
    }
    guiReload(window);
}

void frontScrollTimeline(GuiWindow *window, TimelineList *list) {
    ClipRect r;
    if (!list || !guiGadgetRect(window, &r)) return;
    const bool across = !list->vertical;
    const int view = across ? r.right - r.left + 1 : r.bottom - r.top + 1;
    const int extent = across ? list->extentW : list->extentH;
    int16_t &offset = across ? list->scrollX : list->scrollY;
    // A list within one gap of fitting snaps back to 0 and does not scroll.
    if (extent - view <= Gap()) {
        offset = 0;
        return;
    }
    if (!guiPointInWindow(window, gPlatformState.mouse.x, gPlatformState.mouse.y)) return;
    const float f = across ? float(gPlatformState.mouse.x - r.left) / float(view)
                           : float(gPlatformState.mouse.y - r.top) / float(view);
    // The frame step is capped at 4, so a long frame does not jump the list.
    const float step = float(std::min<int32_t>(gCoreState.frame.dunFrameStep, 4)) * 5.0f;
    float next = float(offset);
    // The outer thirds scroll, faster the nearer the pointer is to the end. With f = 0.13 and step
    // 20, the list moves back 0.2 * 20 = 4 pixels.
    if (f < 0.33f) next -= (0.33f - f) * step;
    else if (f > 0.67f) next += (f - 0.67f) * step;
    offset = Clamp16(int(next), 0, extent - view);
}

void frontClickTimeline(TimelineList *list) {
    if (!list) return;
    for (TimelineNode *n = list->first; n; n = n->next) {
        // Uses the origin from the last draw; the first node that contains the pointer wins.
        const int x0 = n->rect[0] + list->originX, y0 = n->rect[1] + list->originY;
        const int x1 = n->rect[2] + list->originX, y1 = n->rect[3] + list->originY;
        if (gPlatformState.mouse.x >= x0 && gPlatformState.mouse.x <= x1 && gPlatformState.mouse.y >= y0 &&
            gPlatformState.mouse.y <= y1) {
            FrontSelectNode(list, n);
            return;
        }
    }
}

TimelineNode *FrontSelectedNode() {
    // The played list's selection comes first; FrontSelectNode keeps at most one of the two set.
    return gGuiFrontState.timelinePlayed.selected ? gGuiFrontState.timelinePlayed.selected
                                                  : gGuiFrontState.timelineOpen.selected;
}

// Selecting in one list clears the other, so at most one list has a selection. A null node clears
// both and leaves careerMission unchanged.
void FrontSelectNode(TimelineList *list, TimelineNode *node) {
    TimelineList *other =
        list == &gGuiFrontState.timelineOpen ? &gGuiFrontState.timelinePlayed : &gGuiFrontState.timelineOpen;
    other->selected = nullptr;
    list->selected = node;
    if (node && node->mission) gScriptMissionState.careerMission = node->mission->index;
    CentreOn(list, node);
    FrontRefreshSelection();
    guiMarkRedraw();
}

void FrontTimelineKey(int scan) {
    TimelineList *open = &gGuiFrontState.timelineOpen, *archive = &gGuiFrontState.timelinePlayed;
    switch (scan) {
    case 72:  // Up: the previous new mission
        if (!open->first) return;
        // With nothing selected, the last node is chosen. At the first node the view only
        // re-centres.
        if (!open->selected) FrontSelectNode(open, Last(open));
        else if (TimelineNode *p = Previous(open, open->selected)) FrontSelectNode(open, p);
        else CentreOn(open, open->selected);
        break;
    case 80:  // Down: the next new mission
        if (!open->first) return;
        if (!open->selected) FrontSelectNode(open, Last(open));
        else if (open->selected->next) FrontSelectNode(open, open->selected->next);
        break;
    case 75: {  // Left: the previous archive entry
        if (!archive->first) return;
        TimelineNode *at = FrontSelectedNode();
        // When the selection is in the open list, Left jumps to the archive's last entry and Right
        // to its first.
        if (!at || !Holds(archive, at)) FrontSelectNode(archive, Last(archive));
        else if (TimelineNode *p = Previous(archive, at)) FrontSelectNode(archive, p);
        break;
    }
    case 77: {  // Right: the next archive entry
        if (!archive->first) return;
        TimelineNode *at = FrontSelectedNode();
        if (!at || !Holds(archive, at)) FrontSelectNode(archive, archive->first);
        else if (at->next) FrontSelectNode(archive, at->next);
        break;
    }
    default: break;
    }
}
