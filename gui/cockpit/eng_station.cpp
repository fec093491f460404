// The engineering station's screen: walks through the component list, the
// repair teams sent by button or key and their priority, the filter of the
// ship view, picks in the view and in the list, and the essential gauges.
#include "gui/cockpit/eng_station.h"
#include "ai/combat/contacts.h"
#include "gui/cockpit/keys.h"
#include "world/flight/flight.h"

#include <algorithm>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/nav.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/station.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/lwo/lwo.h"
#include "present/present_state.h"
#include "present/views.h"
#include "present/wireframe.h"
#include "render/vantor.h"
#include "script/mission/mission.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

// The table's count clamped to 0..kEngTableSize, so every walk below stays inside the table even
// when the damage state holds a negative or larger count. Each loop calls it again on every
// iteration.
int Count() { return std::clamp(gWorldDamageState.dunComponentTableCount, 0, kEngTableSize); }

// Linear search of the table by pointer. It returns -1 when no entry holds that pointer, and the
// walks then start over from the first entry. Example: with the table [A, B, C], B gives 1.
int IndexOf(const EngComponent *c) {
    for (int i = 0; i < Count(); ++i)
        if (gWorldDamageState.dunComponentTable[i] == c) return i;
    return -1;
}

// A component's bit of the view filter: slot k stands for kind k + 1.
uint16_t KindBit(const EngComponent *c) { return c->kind >= 1 && c->kind <= 16 ? uint16_t(1u << (c->kind - 1)) : 0; }

// Sets the focus, sets guiEngFollow and centres the schematic on the new component. A null
// component returns at once, so a null table entry reached by a walk leaves the focus and the view
// as they were.
void Focus(EngComponent *c) {
    if (!c) return;
    gGuiWidgetsState.guiEngFocus = c;
    gGuiCockpitState.guiEngFollow = 0xFF;
    guiEngCentreOnFocus();
}

// A walk from no focus starts at the first component, the view centred on it.
void WalkFromNothing() {
    // guiEngDefaultFocus does nothing on an empty table or a null first entry, so the centring
    // then acts on the focus as it stood.
    guiEngDefaultFocus();
    guiEngCentreOnFocus();
}

// The table indexes of the first and last component of a group; false when
// the group has none.
bool GroupSpan(int group, int *first, int *last) {
    *first = *last = -1;
    // A group's members need not sit side by side. first and last bound all of them, and any
    // entries of other groups between them fall inside the span the walks use. Example: the groups
    // [2, 3, 2] give first 0 and last 2 for group 2.
    for (int i = 0; i < Count(); ++i)
        if (gWorldDamageState.dunComponentTable[i] && gWorldDamageState.dunComponentTable[i]->group == group) {
            if (*first < 0) *first = i;
            *last = i;
        }
    return *first >= 0;
}

// Steps the focus one table index inside its group's span, wrapping at either end. In a span 4..6,
// a step of +1 from 6 lands on 4, and a step of -1 from 4 lands on 6.
void WithinGroup(int step) {
    const int at = IndexOf(gGuiWidgetsState.guiEngFocus);
    if (at < 0) {
        WalkFromNothing();
        return;
    }
    int first, last;
    if (!GroupSpan(gGuiWidgetsState.guiEngFocus->group, &first, &last)) return;
    int i = at + step;
    if (i < first) i = last;
    if (i > last) i = first;
    // A null entry inside the span leaves the focus unchanged, because Focus ignores null.
    Focus(gWorldDamageState.dunComponentTable[i]);
}

// Moves the focus to the next or previous group that has members, keeping its offset from its
// group's first index. From position 2 it lands on the new group's first + 2, or on that group's
// last entry when the group is shorter.
void AcrossGroups(int step) {
    const int at = IndexOf(gGuiWidgetsState.guiEngFocus);
    if (at < 0) {
        WalkFromNothing();
        return;
    }
    int first, last;
    GroupSpan(gGuiWidgetsState.guiEngFocus->group, &first, &last);
    const int position = at - first;
    // The groups of the list wrap from the last to the first; an empty one
    // is passed over.
    int low = gGuiWidgetsState.guiEngFocus->group, high = low;
    // low and high bound every group number in the table, starting from the focus's own group.
    for (int i = 0; i < Count(); ++i)
        if (gWorldDamageState.dunComponentTable[i]) {
            low = std::min<int>(low, gWorldDamageState.dunComponentTable[i]->group);
            high = std::max<int>(high, gWorldDamageState.dunComponentTable[i]->group);
        }
    // span counts every group number from low to high, including numbers no component uses.
    const int span = high - low + 1;
    int group = gGuiWidgetsState.guiEngFocus->group;
    // At most span tries. With only one group, the last try comes back to the focus's own group
    // and refocuses the same entry.
    for (int tries = 0; tries < span; ++tries) {
        // Adding span keeps the left side non-negative when step is -1. Example: with low 1 and
        // span 4, a step of +1 from group 4 gives (3+1+4)%4+1 = 1, and a step of -1 from group 1
        // gives (0-1+4)%4+1 = 4.
        group = (group - low + step + span) % span + low;
        if (GroupSpan(group, &first, &last)) {
            Focus(gWorldDamageState.dunComponentTable[std::min(first + position, last)]);
            return;
        }
    }
}

// Moves repair team `team` from its old component to c. The old row's number is cleared, c's row
// gets team + 1 (rows hold 1-based team numbers, 0 for none), and the team is marked as changed
// and busy.
void AssignTeam(int team, EngComponent *c) {
    if (team < 0 || team >= kRepairTeamCount || !c) return;
    RepairTeam &t = gWorldDamageState.dunRepairTeams[team];
    gGuiCockpitState.guiEngTeamChanged[team] = 0xFF;
    // Clears the old component's back-pointer only while it still names this team, so a team that
    // has since taken that component keeps it.
    if (t.component && t.component->repairTeam == &t) t.component->repairTeam = nullptr;
    const int old = IndexOf(t.component);
    if (old >= 0) gGuiCockpitState.guiEngListTeam[old] = 0;
    t.component = c;
    c->repairTeam = &t;
    gWorldDamageState.dunRepairTeamBusy[team] = 0xFF;
    const int at = IndexOf(c);
    // Example: team index 2 sent to table entry 5 writes 3 into guiEngListTeam[5].
    if (at >= 0) gGuiCockpitState.guiEngListTeam[at] = int16_t(team + 1);
}

EngComponent *Named(const char *name) { return dunFindComponentByName(gWorldObjectsState.dunPlayerShip, name); }

// Gives the node's shape as a model when the component has a screen widget whose node is not
// flagged Anchor. A null component, a null widget or an anchor gives null, and picking then skips
// that component.
const WireframeModel *Plan(const EngComponent *c) {
    const auto *node = c ? static_cast<const WireframeNode *>(c->screenWidget) : nullptr;
    return node && !(node->flags & WireframeFlag::Anchor) ? static_cast<const WireframeModel *>(node->shape) : nullptr;
}

// ---- Window routines ----------------------------------------------------------------

void LeaveToStand(GuiWindow *) {
    // Acts only when the script declares the ENGStand side view; otherwise the quit button does
    // nothing.
    if (!guiSideViewDeclared("ENGStand")) return;
    guiLeaveStation();
    guiMarkRedraw();
    guiComArmStandUp();
    guiPlayCockpitFilm("vek\\resource\\video\\engstd.smk");
    // Clearing the station id stops MoveSelectionKey from walking the list after the player
    // leaves.
    gWorldSharedState.StationId = Station::None;
    SoundPlay(13, 0, 0, 0, 0);
    guiSetScreen("ENGStand");
}

void NextSystem(GuiWindow *) { guiEngNextSystem(); }

// The button's value holds its team index 0-3, which guiBuildEngScreen sets.
void AssignTeamButton(GuiWindow *w) { AssignTeam(int(w->value), gGuiWidgetsState.guiEngFocus); }

// Slot k's button stores k and starts pressed when bit k of the view filter is set, so the buttons
// match the filter as it stands when the screen is built.
void InitSlot(GuiWindow *w, int slot) {
    w->value = float(slot);
    w->state = (gGuiWidgetsState.guiEngViewMask & (1u << slot)) ? 1 : 0;
}

// Keeps at most one floating name label. The old label is closed first, and the new one is placed
// 4 pixels up and left of the mouse, 12 pixels high and 4 pixels wider than the text.
void ShowLabel(const EngComponent *c) {
    if (gGuiCockpitState.guiEngLabel) guiCloseWindowAfter(gGuiCockpitState.guiEngLabel, 0);
    gGuiCockpitState.guiEngLabel = nullptr;
    if (!c) return;
    // Languages 0-2 pick their own name and any other language uses slot 0. A null name then falls
    // back to slot 0, and to "Inert" when slot 0 is null too.
    const char *name = c->names[gCoreState.options.language < 3 ? gCoreState.options.language : 0];
    if (!name) name = c->names[0] ? c->names[0] : "Inert";
    ResourceHandle *fontHandle = static_cast<ResourceHandle *>(GetScriptSymbolValue("BFont"));
    const BitmapFont *font = guiFont(fontHandle);
    // Without a font the width is estimated at 6 pixels a character: "PUMP" gives 4*6+4 = 28.
    const int width = (font ? guiTextWidth(name, font) : int(std::strlen(name)) * 6) + 4;
    GuiWindow *w = guiCreateWindow(GUI_TOP_L, nullptr, nullptr, guiDefaultHandler, guiDrawString,
                                   int16_t(gPlatformState.mouse.x - 4), int16_t(gPlatformState.mouse.y - 4),
                                   int16_t(width), 12, 0);
    if (!w) return;
    w->font = fontHandle;
    w->text = name;
    w->onActivate = [](GuiWindow *self) {
        guiCloseWindowAfter(self, 0);
        // Clicking the label closes it, and clears the shared pointer only if a later ShowLabel
        // has not already replaced this label.
        if (gGuiCockpitState.guiEngLabel == self) gGuiCockpitState.guiEngLabel = nullptr;
    };
    gGuiCockpitState.guiEngLabel = w;
}

// The column's value is its slot, and the mouse y is made relative to the column's top before rows
// are matched. The picked component's table index is kept in the column's state.
void PickListRow(GuiWindow *w) {
    EngComponent *c = guiEngListRowAt(int(w->value), gPlatformState.mouse.y - w->rect[1]);
    if (!c) return;
    Focus(c);
    w->state = uint8_t(IndexOf(c));
    ShowLabel(c);
}

// Maps the mouse from screen pixels to model units: the pane's width covers zoom units around the
// view centre (v.x, v.y). Example: a 200-pixel pane at zoom 300 gives scale 2/3, so a mouse 20
// pixels right of centre lands 30 units right of v.x. A zoom of 0 uses scale 1.
void PickComponent(GuiWindow *w) {
    const HudRect r{w->rect[0], w->rect[1], w->rect[2], w->rect[3]};
    const WireframeView &v = gPresentState.wireframeView;
    const float scale = v.zoom != 0 ? float(r.right - r.left) / v.zoom : 1;
    const float x = (gPlatformState.mouse.x - (r.left + r.right) / 2.0f) / scale + v.x;
    const float y = (gPlatformState.mouse.y - (r.top + r.bottom) / 2.0f) / scale + v.y;
    guiEngPickAt(x, y);
}

// Points the colour buffer at the screen surface and clears it, aims the HUD target at the pane
// for the drawing, and restores the target before the pane's buffers are selected back.
void DrawViewPane(P3DPane *pane) {
    P3DAllocViewBuffers(pane);
    auto *colour = static_cast<vt_pixelmap *>(pane->image);
    if (colour) {
        colour->pixels = gPlatformState.ScreenSurface.pixels;
        VtPixelmapFill(colour, 0);
    }
    const HudTarget hud = HudAimAtPane(pane, colour);
    WireframeView &v = gPresentState.wireframeView;
    // The view filter's slots choose the kinds the schematic shows.
    v.filter = gGuiWidgetsState.guiEngViewMask;
    WireframeDrawGrid(v.x, v.y, v.zoom);
    // The focus component's screen widget is highlighted; a null focus highlights nothing.
    v.highlighted = gGuiWidgetsState.guiEngFocus
                        ? static_cast<WireframeNode *>(gGuiWidgetsState.guiEngFocus->screenWidget)
                        : nullptr;
    // The model is drawn only with both a colour buffer and a root node, while the grid and the
    // offset smoothing run in either case.
    if (colour && v.root) WireframeDraw(v.root, v.x, v.y, v.zoom, 0, 0);
    WireframeSmoothOffsets();
    HudRestoreTarget(hud);
    P3DSelectViewBuffers(pane);
}

// A column of the order list: the components of its slot, a row every 11
// pixels, the focus framed, each in the colour of its health.
void DrawListColumn(GuiWindow *w) {
    ClipRect r;
    if (!guiGadgetRect(w, &r)) return;
    Surface *s = guiScreen();
    FillRect(s, 0, r.left, r.top, r.right, r.bottom);
    guiDrawFrame(s, GuiColour::Outline, r.left, r.top, r.right, r.bottom);
    // The columns are plain rectangles in the script: without a font of
    // their own they write in the GUI's.
    const BitmapFont *font = guiFont(w->font);
    if (!font) font = guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("GFont")));
    int row = 0;
    for (int i = 0; i < Count(); ++i) {
        const EngComponent *c = gWorldDamageState.dunComponentTable[i];
        // A column lists the components of kind slot + 1 in table order, the same rows
        // guiEngListRowAt reads back.
        if (!c || c->kind != int(w->value) + 1) continue;
        // Row k's baseline lies 12 + 11k below the top, so rows 0, 1 and 2 sit at 12, 23 and 34.
        // Drawing stops at the first row past the bottom.
        const int line = r.top + 12 + 11 * row++;
        if (line > r.bottom) break;
        // Full health takes one colour, above a quarter takes a second, and a quarter or less the
        // third; 0.25 itself falls in the third.
        const int colour = c->health >= 1.0f   ? GuiColour::Band97
                           : c->health > 0.25f ? GuiColour::Band64
                                               : GuiColour::Band133;
        const char *name = c->names[gCoreState.options.language < 3 ? gCoreState.options.language : 0];
        if (font) {
            // The name is clipped to the 10-pixel band above its baseline.
            const ClipRect band{r.left, int16_t(line - 10), r.right, int16_t(line)};
            int tx = r.left + 3, ty = line - 1;
            dunDrawText(s, &tx, &ty, name ? name : c->names[0], font, colour, &band);
        }
        if (gGuiCockpitState.guiEngListTeam[i] > 0) {
            // The 1-based team number is written as the single character '0' + n.
            char team[4] = {char('0' + gGuiCockpitState.guiEngListTeam[i]), 0};
            int tx = r.right - 8, ty = line - 1;
            if (font) dunDrawText(s, &tx, &ty, team, font, GuiColour::Band64, &r);
        }
        if (c == gGuiWidgetsState.guiEngFocus)
            guiDrawFrame(s, GuiColour::Highlight, r.left + 1, line - 10, r.right - 1, line + 1);
    }
}

// Reloads the gadget only when the value or the max changed, so a steady gauge is not rebuilt on
// every update.
void SetValue(GuiWindow *w, float value, float max) {
    if (w->value == value && w->max == max) return;
    w->value = value;
    w->max = max;
    guiReload(w);
}

// One update handler per gauge number, fixed at compile time so each Ess gadget binds a plain
// function. When the gauge has no source, the gadget keeps its last value.
template <int Gauge>
int8_t GaugeUpdate(GuiWindow *w) {
    float value, max;
    if (guiEngGaugeValue(Gauge, &value, &max)) SetValue(w, value, max);
    return guiDefaultHandler(w);
}

}  // namespace

// ---- Operations ---------------------------------------------------------------------

void guiEngSelectReactor() {
    // Focuses the player ship's REACTOR component (null when the ship has none) and clears follow,
    // without centring the view.
    gGuiWidgetsState.guiEngFocus = Named("REACTOR");
    gGuiCockpitState.guiEngFollow = 0;
}

void guiEngClearFollow() { gGuiCockpitState.guiEngFollow = 0; }
void guiEngLeaveStation() { guiEngClearFollow(); }

// An empty table or a null first entry leaves the focus as it was.
void guiEngDefaultFocus() {
    if (Count() == 0 || !gWorldDamageState.dunComponentTable[0]) return;
    gGuiWidgetsState.guiEngFocus = gWorldDamageState.dunComponentTable[0];
    gGuiCockpitState.guiEngFollow = 0xFF;
}

// Calls WireframeSetOffsets with zero offsets, whereas guiEngPickAt passes the pick point's offset
// inside the node.
void guiEngCentreOnFocus() {
    if (gGuiWidgetsState.guiEngFocus && gGuiWidgetsState.guiEngFocus->screenWidget)
        WireframeSetOffsets(static_cast<WireframeNode *>(gGuiWidgetsState.guiEngFocus->screenWidget), 0, 0);
}

// Steps one table index forward and wraps from the last entry to the first. With no focus, or a
// focus not in the table, the walk starts at the first entry.
void guiEngNextSystem() {
    const int at = IndexOf(gGuiWidgetsState.guiEngFocus);
    if (at < 0) return WalkFromNothing();
    Focus(gWorldDamageState.dunComponentTable[at + 1 < Count() ? at + 1 : 0]);
}

void guiEngPrevSystem() {
    const int at = IndexOf(gGuiWidgetsState.guiEngFocus);
    if (at < 0) return WalkFromNothing();
    // Going backwards, entry 0 wraps to Count() - 1.
    Focus(gWorldDamageState.dunComponentTable[at > 0 ? at - 1 : Count() - 1]);
}

void guiEngPrevWithinGroup() { WithinGroup(-1); }
void guiEngNextWithinGroup() { WithinGroup(1); }
void guiEngPrevGroup() { AcrossGroups(-1); }
void guiEngNextGroup() { AcrossGroups(1); }

// Directions 0-3 come from the arrow commands: up and down walk within the group, left and right
// walk across groups, and any other value is ignored.
void guiEngMoveSelection(int direction) {
    switch (direction) {
    case 0: guiEngPrevWithinGroup(); break;
    case 1: guiEngNextWithinGroup(); break;
    case 2: guiEngPrevGroup(); break;
    case 3: guiEngNextGroup(); break;
    default: break;
    }
}

// A step of zero counts as forward.
void guiEngStepSelection(int step) {
    if (step < 0) guiEngPrevSystem();
    else guiEngNextSystem();
}

// AssignTeam checks the range 0-3; an out-of-range team or no focus does nothing.
void guiEngAssignTeamKey(int team) { AssignTeam(team, gGuiWidgetsState.guiEngFocus); }
void guiEngAssignCrew(int crew) { guiEngAssignTeamKey(crew); }

// Moves the selected team t (1-based) one place up the priority. The list numbers t and t - 1
// trade places, as do the two teams' order and word entries, and the selection follows to t - 1.
// Example: with t = 3, rows showing 3 go to -1, rows showing 2 become 3, and rows at -1 become 2.
// Team 1 cannot move higher.
void guiEngPromoteTeam(GuiWindow *) {
    const int t = gGuiWidgetsState.guiEngTeam;
    if (t <= 1 || t > kRepairTeamCount) return;
    // Entries of the two teams trade numbers, through -1 so that neither is lost.
    for (int16_t &n : gGuiCockpitState.guiEngListTeam)
        if (n == t) n = -1;
    for (int16_t &n : gGuiCockpitState.guiEngListTeam)
        if (n == t - 1) n = int16_t(t);
    for (int16_t &n : gGuiCockpitState.guiEngListTeam)
        if (n == -1) n = int16_t(t - 1);
    // The indexes t - 1 and t - 2 are the 0-based places of teams t and t - 1.
    std::swap(gGuiCockpitState.guiEngTeamOrder[t - 1], gGuiCockpitState.guiEngTeamOrder[t - 2]);
    std::swap(gGuiCockpitState.guiEngTeamWord[t - 1], gGuiCockpitState.guiEngTeamWord[t - 2]);
    gGuiWidgetsState.guiEngTeam = int16_t(t - 1);
    guiMarkRedraw();
}

// Flips filter bit `slot` (0-15) and the button's pressed state together. Bit k lets components of
// kind k + 1 through, as KindBit shows.
void guiEngToggleSlot(GuiWindow *w) {
    const int slot = int(w->value);
    if (slot < 0 || slot > 15) return;
    gGuiWidgetsState.guiEngViewMask ^= uint16_t(1u << slot);
    w->state = w->state ? 0 : 1;
    guiReload(w);
}

// Counts rows exactly as DrawListColumn does (the same kind test and table order); otherwise a
// click would land on a different name than the one drawn. Example: y = 15 falls in row 1's band,
// above 13 and at most 23.
EngComponent *guiEngListRowAt(int column, int y) {
    int row = 0;
    for (int i = 0; i < Count(); ++i) {
        EngComponent *c = gWorldDamageState.dunComponentTable[i];
        if (!c || c->kind != column + 1) continue;
        // Row k's line lies 12 + 11 k below the top; its band the 10 pixels above.
        const int line = 12 + 11 * row;
        if (y > line - 10 && y <= line) return c;
        ++row;
    }
    return nullptr;
}

// Only components whose plan exists and whose kind passes the filter are tested; the point is in
// model units relative to the nodes. The component whose hit rectangle has the smallest area wins,
// so a small part over a large hull is picked first. Ties keep the earlier table entry.
EngComponent *guiEngPickAt(float x, float y) {
    EngComponent *best = nullptr;
    float bestArea = 0, bestX = 0, bestY = 0;
    for (int i = 0; i < Count(); ++i) {
        EngComponent *c = gWorldDamageState.dunComponentTable[i];
        const WireframeModel *plan = Plan(c);
        if (!plan || !(KindBit(c) & gGuiWidgetsState.guiEngViewMask)) continue;
        const auto *node = static_cast<const WireframeNode *>(c->screenWidget);
        for (int k = 0; k < plan->partCount; ++k) {
            const float *p = plan->parts[k];
            const float x0 = p[0] + node->x, y0 = p[1] + node->y;
            // A part's p[0], p[1] are its corner relative to the node and p[2], p[3] its width and
            // height; the edges count as inside.
            if (x < x0 || x > x0 + p[2] || y < y0 || y > y0 + p[3]) continue;
            const float area = p[2] * p[3];
            if (!best || area < bestArea) {
                best = c;
                bestArea = area;
                bestX = x - node->x;
                bestY = y - node->y;
            }
            // Only a component's first part that holds the point is weighed, even when a smaller
            // part of the same component also holds it.
            break;
        }
    }
    // A miss clears the pick and sends the zoom target back to the station distance.
    if (!best) {
        guiEngViewLeave();
        return nullptr;
    }
    gGuiWidgetsState.guiEngFocus = best;
    gGuiCockpitState.guiEngFollow = 0xFF;
    gGuiCockpitState.guiEngPick[0] = x;
    gGuiCockpitState.guiEngPick[1] = y;
    gGuiCockpitState.guiEngPicked = 1;
    // The point's offset inside the winning node goes to the wireframe, unlike the zero offsets of
    // guiEngCentreOnFocus.
    WireframeSetOffsets(static_cast<WireframeNode *>(best->screenWidget), bestX, bestY);
    return best;
}

void guiEngDrawView(GuiWindow *w) {
    ClipRect r;
    if (!guiGadgetRect(w, &r)) return;
    // A zoom target of 0 resets both the zoom and the target to kGuiEngWireDistance.
    if (gPresentState.wireframeView.zoomTarget == 0)
        gPresentState.wireframeView.zoomTarget = gPresentState.wireframeView.zoom = kGuiEngWireDistance;
    if (!gGuiWidgetsState.guiEngFocus) guiEngDefaultFocus();
    const bool inView = gPlatformState.mouse.x >= r.left && gPlatformState.mouse.x <= r.right &&
                        gPlatformState.mouse.y >= r.top && gPlatformState.mouse.y <= r.bottom;
    // The pick is cleared once, on the frame the mouse leaves the pane's rectangle, tracked
    // through engMouseInView.
    if (gGuiCockpitState.engMouseInView && !inView) guiEngViewLeave();
    gGuiCockpitState.engMouseInView = inView;
    guiRunViewPane(w, DrawViewPane);
    guiDrawFrame(guiScreen(), GuiColour::Highlight, r.left, r.top, r.right, r.bottom);
    // While the cockpit's disruption counts down the ship view shakes as
    // the panels around it do.
    guiInterfere(w);
    guiMarkOverlapping(w);
    // The view's rectangle is copied on each draw, so engViewRect follows the gadget.
    std::memcpy(gGuiCockpitState.engViewRect, w->rect, sizeof gGuiCockpitState.engViewRect);
}

void guiEngViewLeave() {
    gGuiCockpitState.guiEngPicked = 0;
    gGuiCockpitState.guiEngPick[0] = gGuiCockpitState.guiEngPick[1] = 0;
    gPresentState.wireframeView.zoomTarget = kGuiEngWireDistance;
}

// Gauge 1 is the reactor's value out of 2500, and gauge 2 is its level times 1000 out of 1000 (a
// level of 0.4 shows 400). Gauge 3 is the fuel tanks' value out of 95000, and gauge 4 is the
// controlled object's hull out of 100. Any other number, or a missing source, returns false and
// leaves *value and *max untouched.
bool guiEngGaugeValue(int gauge, float *value, float *max) {
    switch (gauge) {
    case 1:
    case 2: {
        const EngComponent *c = Named("REACTOR");
        if (!c) return false;
        *value = gauge == 1 ? c->value : c->level * 1000;
        *max = gauge == 1 ? 2500.0f : 1000.0f;
        return true;
    }
    case 3: {
        const EngComponent *c = Named("FUEL TANKS");
        if (!c) return false;
        *value = c->value;
        *max = 95000.0f;
        return true;
    }
    case 4:
        if (!gWorldObjectsState.dunControlledObject || !gWorldObjectsState.dunControlledObject->sim) return false;
        *value = float(gWorldObjectsState.dunControlledObject->sim->hull);
        *max = 100.0f;
        return true;
    default: return false;
    }
}

void guiBuildEngScreen() {
    // The schematic opens at the station's own distance (the view's start
    // value of 1 would show the hull thousands of pixels wide).
    gPresentState.wireframeView.zoomTarget = gPresentState.wireframeView.zoom = kGuiEngWireDistance;
    guiBindActivate("ENGQuit", LeaveToStand);
    guiBindUpdate("EMseX", guiNavMouseXUpdate);
    guiBindUpdate("EMseY", guiNavMouseYUpdate);
    // Clicks on the ship view go to PickComponent, which turns the mouse into model units for
    // guiEngPickAt.
    if (GuiWindow *w = guiBindDraw("ENGRealV", guiEngDrawView)) w->onPress = PickComponent;
    guiBindActivate("ENGSys", NextSystem);
    static const char *const kTeams[4] = {"Team1", "Team2", "Team3", "Team4"};
    // Each team button stores its index 0-3 in value for AssignTeamButton and draws as a repair
    // team.
    for (int i = 0; i < 4; ++i)
        if (GuiWindow *w = guiBindActivate(kTeams[i], AssignTeamButton)) {
            w->draw = guiDrawRepairTeam;
            w->value = float(i);
        }
    static const char *const kSlots[5] = {"SysS0", "SysS1", "SysS2", "SysS3", "SysS4"};
    static const char *const kColumns[5] = {"SysSX0", "SysSX1", "SysSX2", "SysSX3", "SysSX4"};
    // Slot button k and list column k share index k: the button toggles filter bit k and the
    // column lists kind k + 1. Only five kinds get buttons and columns, although the filter has 16
    // bits.
    for (int i = 0; i < 5; ++i) {
        if (GuiWindow *w = guiBindActivate(kSlots[i], guiEngToggleSlot)) {
            w->draw = guiDrawSystemButton;
            InitSlot(w, i);
        }
        if (GuiWindow *w = guiBindPress(kColumns[i], PickListRow)) {
            w->draw = DrawListColumn;
            w->value = float(i);
        }
    }
    if (GuiWindow *w = guiBindActivate("Promote", guiEngPromoteTeam)) w->draw = guiDrawTeamButton;
    // Each Ess gadget's update reads its gauge number through GaugeUpdate and reloads only on
    // change.
    guiBindUpdate("Ess1", GaugeUpdate<1>);
    guiBindUpdate("Ess2", GaugeUpdate<2>);
    guiBindUpdate("Ess3", GaugeUpdate<3>);
    guiBindUpdate("Ess4", GaugeUpdate<4>);
    if (GuiWindow *w = guiBindDraw("EOrb", [](GuiWindow *orb) { guiDrawRadarSphere(orb, 2); }))
        w->update = guiNavOrbUpdate;
    guiBindComArmSet("Eg");
}

// ---- The station's keys -------------------------------------------------------------

namespace {

// The arrows walk the component list on this station only (0 up, 1 down,
// 2 left, 3 right).
void MoveSelectionKey(uint16_t command, uint8_t) {
    // Outside this station the arrows do nothing here. command - R_ENG_SYS_U gives 0-3 in the
    // order of the rows below.
    if (gWorldSharedState.StationId == Station::Eng) guiEngMoveSelection(command - R_ENG_SYS_U);
}

}  // namespace

// clang-format off
const GuiKeyRow kEngKeys[] = {
    {R_ENG_SYS_U,    MoveSelectionKey},
    {R_ENG_SYS_D,    MoveSelectionKey},
    {R_ENG_SYS_L,    MoveSelectionKey},
    {R_ENG_SYS_R,    MoveSelectionKey},
    {R_CENTRE_TRI,   GUI_KEY(if (!gWorldFlightState.dunRemoteLinked) dunResetPowerShares())},
    {0, nullptr},
};
// clang-format on
