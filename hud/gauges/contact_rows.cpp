// The seven contact rows of the flight view: the window of the contact list
// the sensors keep, one row per entry in the list's order, the current
// contact marked, each in the colour of the side it was identified as.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RES/fonts/font.h"
#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "gui/cockpit/cockpit.h"
#include "gui/widgets/gadgets.h"
#include "hud/drawing/draw.h"
#include "hud/drawing/view.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "present/present_state.h"
#include "world/records.h"

namespace {

// Wide enough for a long name beside its range.
constexpr int kRowWidth = 216;
// The rows end above the overlay's bottom lines (the message line, the
// status lines a row above it and the ammunition count), clear of the
// throttle gauge above them.
constexpr int kRowsAboveBottom = 60;

void Point(int row, Contact *entry) {
    if (row < 0 || row >= kHudContactRows) return;
    gHud.hudContactRows[row].row = int16_t(row);
    gHud.hudContactRows[row].link = entry;
}

// The current contact's row is drawn from the list, not from an element of
// its own: the entry's element link is simply forgotten.
void DropLink(Contact *entry) {
    if (entry) entry->hudLink = nullptr;
}

const ContactRowHooks kRowHooks = {.point = Point, .dropLink = DropLink};

bool Shown(const Contact *c) {
    return c && (c->flags & ContactFlag::InUse) && c->object && c->object->sim && (c->object->flags & SceneFlag::InUse);
}

}  // namespace

void hudInstallContactRows() {
    for (int i = 0; i < kHudContactRows; ++i) gHud.hudContactRows[i] = {int16_t(i), nullptr};
    dunSetContactRowHooks(&kRowHooks);
}

void hudDrawContactRows() {
    if (!gHud.HudFont || gHud.HudFlatView) return;
    int cx, cy;
    hudViewCentre(&cx, &cy);
    const int line = std::max<int>(9, gHud.HudFont->lineHeight + 2);
    // The rows stand in the view's lower left part, the first at the top.
    const int left = gPresentState.HudViewRect.left + 6 - cx;
    const int top = gPresentState.HudViewRect.bottom - kRowsAboveBottom - kHudContactRows * line - cy;
    // Each row's name lies at the end of a chain of records met cold (the
    // contact, its object, the object's sim, the ship record, the names):
    // the chains are asked for a link at a time across all the rows, so
    // that the rows wait for their links together rather than in turn.
    for (const HudContactRow &r : gHud.hudContactRows)
        if (r.link) __builtin_prefetch(r.link);
    for (const HudContactRow &r : gHud.hudContactRows)
        if (r.link && (r.link->flags & ContactFlag::InUse) && r.link->object) {
            __builtin_prefetch(r.link->object);
            __builtin_prefetch(&r.link->object->flags);
        }
    for (const HudContactRow &r : gHud.hudContactRows)
        if (Shown(r.link)) __builtin_prefetch(&r.link->object->sim->shipInfo);
    for (const HudContactRow &r : gHud.hudContactRows)
        if (Shown(r.link))
            if (const ShipInfo *info = r.link->object->sim->shipInfo) {
                if (info->className) __builtin_prefetch(info->className);
                if (info->name) __builtin_prefetch(info->name);
            }
    for (const HudContactRow &r : gHud.hudContactRows) {
        const Contact *c = r.link;
        if (!Shown(c)) continue;
        int colour = guiSideColour(c->side, false);
        if (c->kind == 2) colour = 97;
        // A side just identified blinks for its 150 centiseconds.
        if (c->sideTimer > 0 && c->sideTimer % 20 <= 10) colour = hudBandDarker(colour, 7);
        const int y0 = top + r.row * line, y1 = y0 + line - 1;
        char name[96];
        guiFormatShipName(name, sizeof name, c->object);
        if (!name[0] && c->object->avatar && c->object->avatar->waypointName)
            std::snprintf(name, sizeof name, "%s", c->object->avatar->waypointName);
        char range[32];
        hudPrintFixed(range, sizeof range, std::max(0.0f, c->range) / 100000, 1);
        // The name gives way to the range at the row's right end.
        const int room = kRowWidth - 12 - hudTextWidth(range);
        for (size_t n = std::strlen(name); n > 0 && hudTextWidth(name) > room; --n) name[n - 1] = 0;
        const bool current = c == gAiState.dunCurrentContact;
        if (current) {
            hudLine(left, y0, left + kRowWidth, y0, colour);
            hudLine(left + kRowWidth, y0, left + kRowWidth, y1, colour);
            hudLine(left + kRowWidth, y1, left, y1, colour);
            hudLine(left, y1, left, y0, colour);
        }
        hudText(left + 3, y1 - 1, name, colour);
        hudText(left + kRowWidth - 3 - hudTextWidth(range), y1 - 1, range, colour);
    }
}
