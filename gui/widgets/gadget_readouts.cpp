// The station read-outs the station build routines attach by window name:
// contact rows and slots, the repair read-out, the engineering list, level
// bars and buttons, the scroll bar, the checkpoint chooser, the weapon
// mounts, the cell row and the station sub-views. They draw every frame.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/numbers.h"
#include "core/options.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/views.h"
#include "present/wireframe.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/career/checkpoints.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace {

// Picks the entry for the current language setting; values of 3 and above use the first entry.
const char *ByLanguage(const char *const texts[3]) {
    return texts[gCoreState.options.language < 3 ? gCoreState.options.language : 0];
}

// The window's own font, else the script's GFont symbol. The result can still be null, and Text
// then draws nothing.
const BitmapFont *WindowFont(const GuiWindow *window) {
    if (const BitmapFont *f = guiFont(window->font)) return f;
    return guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("GFont")));
}

// A ship's name or class; a beacon, a Lagrange point or a body has no ship
// record and goes by its label.
const char *ItemName(const SceneItem *item) {
    // Never returns null, so callers can print the result directly.
    if (!item) return "";
    const ShipInfo *info = item->sim ? item->sim->shipInfo : nullptr;
    if (info && info->name) return info->name;
    if (info && info->className) return info->className;
    const char *label = item->avatar ? item->avatar->waypointName : nullptr;
    return label ? label : "";
}

// A read-out starts like a meter: it draws every frame, and nothing when
// its rectangle is empty.
bool ReadoutStart(GuiWindow *window, ClipRect *r) {
    guiReload(window);
    return guiGadgetRect(window, r);
}

// The screen, with the read-out's rectangle cleared to colour 0 for a
// fresh draw.
Surface *ReadoutCleared(const ClipRect &r) {
    Surface *s = guiScreen();
    FillRect(s, 0, r.left, r.top, r.right, r.bottom);
    return s;
}

void Text(Surface *s, int x, int y, const char *text, const BitmapFont *font, int colour, const ClipRect &r) {
    // x and y are copies, so the caller's position stays unchanged. A null font or text draws
    // nothing.
    if (font && text) dunDrawText(s, &x, &y, text, font, colour, &r);
}

// The health band of a component: 97 intact, 160 damaged, 64 below half,
// 58 below a fifth.
int HealthColour(float health) {
    // NaN fails the less-than test, so it shows as intact. For example, 0.3 gives Band64 and 0.1
    // gives Band58.
    if (!(health < 1.0f)) return GuiColour::Band97;
    if (health < 0.2f) return GuiColour::Band58;
    if (health < 0.5f) return GuiColour::Band64;
    return GuiColour::Band160;
}

const Contact *WindowContact(const GuiWindow *window) {
    const Contact *c = static_cast<const Contact *>(window->userPtr);
    // Null unless the contact is marked in use and points to an object, so callers may dereference
    // contact->object.
    return c && (c->flags & ContactFlag::InUse) && c->object ? c : nullptr;
}

// The side colour of a contact's side word and the fill of its row.
int RowFill(int colour) { return colour == 253 ? 245 : colour - 11; }

}  // namespace

// Writes prefix, sign, digits and suffix, keeping at most size - 1 characters and always
// terminating when size is positive. For example, "DMG " with -42 gives "DMG -42". With a size of
// 4, 12345 gives "123". Ten digit places hold any 32-bit magnitude.
void guiIntText(char *out, int size, const char *prefix, int value, const char *suffix) {
    if (size <= 0) return;
    char digits[10];
    int n = 0;
    // The magnitude in unsigned arithmetic, which holds the lowest int's.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    int at = 0;
    auto put = [&](char c) {
        // Characters past the room left for the terminator are dropped silently.
        if (at + 1 < size) out[at++] = c;
    };
    for (const char *p = prefix; *p; ++p) put(*p);
    if (value < 0) put('-');
    while (n) put(digits[--n]);
    for (const char *p = suffix; *p; ++p) put(*p);
    out[at] = 0;
}

// A contact row shows the name, a separator at 65 pixels, the speed, and then either the damage
// percentage or, for a missile, its mass.
void guiDrawContactRow(GuiWindow *window) {
    ClipRect r;
    const bool shown = guiGadgetRect(window, &r);
    Surface *s = guiScreen();
    const Contact *contact = WindowContact(window);
    // What the row shows, worked out before any pixel: it draws again only
    // when this changed.
    GuiLook look;
    look.Put(shown);
    look.Put(r);
    look.Put(s);
    look.Put(contact != nullptr);
    // item is only dereferenced inside the branch below, where WindowContact has guaranteed it is
    // non-null.
    const SceneItem *item = contact ? contact->object : nullptr;
    int colour = 0, fill = 0;
    bool filled = false, missile = false;
    const BitmapFont *font = nullptr;
    int v = 0, second = 0;
    const int language = gCoreState.options.language < 3 ? gCoreState.options.language : 0;
    const char *label = "";
    if (shown && contact) {
        colour = guiSideColour(contact->side, false);
        fill = RowFill(colour);
        // Kind 2 gives the frame and the fill the same colour.
        if (contact->kind == 2) colour = fill = GuiColour::Band97;
        // While the side count-down runs the row blinks.
        filled = contact->sideTimer <= 0 || contact->sideTimer % 20 > 10;
        font = WindowFont(window);
        const Sim *sim = item->sim;
        missile = sim && sim->kind == 1;
        v = sim ? ClampToInt(sim->approxSpeed / 100) : 0;
        // A script may set any hull percentage, down to the least 32-bit
        // number: the damage is worked out wide and saturated.
        second = missile ? (sim ? ClampToInt(sim->mass) : 0) : (sim ? ClampToInt(100.0 - double(sim->hull)) : 0);
        label = missile ? "MISSILE" : ItemName(item);
        look.Put(colour);
        look.Put(fill);
        look.Put(filled);
        look.Put(font);
        look.Put(missile);
        look.Put(v);
        look.Put(second);
        look.Put(language);
        look.PutText(label);
    }
    // An unchanged look skips all drawing. A row without a contact is cleared to colour 0.
    if (!guiDrawsAgain(window, look) || !shown) return;
    if (!contact) {
        FillRect(s, 0, r.left, r.top, r.right, r.bottom);
        return;
    }
    if (filled && r.right - r.left >= 2 && r.bottom - r.top >= 2) {
        // The fill covers all but the edge, and the frame drawn next all the
        // edge but its corners: only the corners are cleared.
        PutPixel(s, 0, r.left, r.top);
        PutPixel(s, 0, r.right, r.top);
        PutPixel(s, 0, r.left, r.bottom);
        PutPixel(s, 0, r.right, r.bottom);
        FillRect(s, fill, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    } else {
        FillRect(s, 0, r.left, r.top, r.right, r.bottom);
        if (filled && r.right - r.left >= 2) FillRect(s, fill, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    }
    guiDrawFrame(s, colour, r.left, r.top, r.right, r.bottom);
    if (r.left + 65 < r.right) DrawLine(s, r.left + 65, r.top + 1, r.left + 65, r.bottom - 1, colour);
    if (!font) return;
    const int base = (r.top + r.bottom) / 2 + font->lineHeight / 2;
    char speed[32], damage[32];
    // Missiles show lower-case units and their mass in place of damage.
    if (missile) {
        guiIntText(speed, sizeof speed, "", v, " m/s");
        guiIntText(damage, sizeof damage, "", second, " kg");
    } else {
        guiIntText(speed, sizeof speed, "", v, " M/S");
        // The damage word short enough for the row in every language.
        static const char *const kDamage[3] = {"DMG ", "D\xC9G ", "SCH "};
        guiIntText(damage, sizeof damage, kDamage[language], second, "");
    }
    // The name is clipped to the first 64 pixels, left of the separator.
    const ClipRect name = {r.left, r.top, int16_t(std::min<int>(r.right, r.left + 64)), r.bottom};
    Text(s, r.left + 3, base, label, font, 255, name);
    // The damage stands in its column, or right-aligned where a wide speed
    // needs the room; the speed is cut before it, never written under it.
    const int third = (r.right - r.left - 66) / 2;
    // For example, with left 0 and right 200, third is 67. A speed 40 wide ends at 109, and damage
    // 30 wide gives min(115, 167) = 115, so damageX = max(136, 115) = 136. The speed is then
    // clipped at 132.
    const int speedEnd = r.left + 69 + guiTextWidth(speed, font);
    const int damageX =
        std::max(r.left + 69 + third, std::min<int>(speedEnd + 6, r.right - 3 - guiTextWidth(damage, font)));
    const ClipRect speedClip = {r.left, r.top, int16_t(std::min<int>(r.right, damageX - 4)), r.bottom};
    Text(s, r.left + 69, base, speed, font, 255, speedClip);
    Text(s, damageX, base, damage, font, 255, r);
    guiInterfere(window);
}

// An empty slot is the row's cleared place.
void guiDrawContactSlot(GuiWindow *window) { guiDrawContactRow(window); }

// Shows one repair team: its number, then either a ready line or the component under repair with
// its damage and time.
void guiDrawRepairTeam(GuiWindow *window) {
    static const char *const kTeam[3] = {"REPAIR TEAM %i", "REPARATEURS %i", "REPAR.-TEAM %i"};
    static const char *const kDamage[3] = {"DAMAGE %i", "D\xC9GATS %i", "SCHADEN %i"};
    static const char *const kTime[3] = {"TIME %i", "TEMPS %i", "ZEIT %i"};
    static const char *const kReady[3] = {"READY", "PRET", "BEREIT"};
    ClipRect r;
    if (!ReadoutStart(window, &r)) return;
    Surface *s = ReadoutCleared(r);
    const BitmapFont *font = WindowFont(window);
    // window->value picks the team, clamped into the team table.
    const int index = std::clamp(int(window->value), 0, kRepairTeamCount - 1);
    const RepairTeam &team = gWorldDamageState.dunRepairTeams[index];
    char line[64];
    // The read-out's team, numbered from 1 as the player counts them.
    std::snprintf(line, sizeof line, ByLanguage(kTeam), index + 1);
    // Without a font the baseline assumes 8, although Text then draws nothing.
    int y = r.top + (font ? font->lineHeight : 8) + 1;
    const int x = r.left + 2;
    Text(s, x, y, line, font, GuiColour::Band64, r);
    y += 10;
    const EngComponent *c = team.component;
    if (!c) {
        Text(s, x, y, ByLanguage(kReady), font, GuiColour::Band64, r);
    } else {
        // A missing localised name falls back to the first entry.
        const char *name = c->names[gCoreState.options.language < 3 ? gCoreState.options.language : 0];
        Text(s, x, y, name ? name : c->names[0], font, GuiColour::Band64, r);
        // Damage is truncated to a whole percentage: health 0.25 shows 75, and health above 1
        // shows a negative number.
        std::snprintf(line, sizeof line, ByLanguage(kDamage), int((1.0f - c->health) * 100.0f));
        Text(s, x, y + 10, line, font, GuiColour::Band64, r);
        // The repair estimate is truncated to an int.
        std::snprintf(line, sizeof line, ByLanguage(kTime), int(c->repairEstimate));
        Text(s, x, y + 20, line, font, GuiColour::Band64, r);
    }
    guiInterfere(window);
}

// Lists the engineering table, one numbered row per component in its health colour, with the
// focused component framed.
void guiDrawComponentList(GuiWindow *window) {
    ClipRect r;
    if (!ReadoutStart(window, &r)) return;
    Surface *s = ReadoutCleared(r);
    // While the feed types, it takes the list's place.
    if (gGuiSharedState.feedShowing) {
        guiDrawTextFeed(r.left + 4, r.top + 10, 360, 80);
        return;
    }
    const BitmapFont *font = WindowFont(window);
    if (!font) return;
    const int row = font->lineHeight + 2;
    const int count = std::min(gWorldDamageState.dunComponentTableCount, kEngTableSize);
    for (int i = 0; i < count; ++i) {
        const EngComponent *c = gWorldDamageState.dunComponentTable[i];
        const int top = r.top + 2 + i * row;
        // Stops at the first empty entry or at the first row that would pass the bottom.
        if (!c || top + row > r.bottom) break;
        const ClipRect line = {r.left, int16_t(top), r.right, int16_t(top + row - 1)};
        char number[16];
        // Rows are numbered from 1.
        std::snprintf(number, sizeof number, "%i", i + 1);
        const int colour = HealthColour(c->health);
        Text(s, r.left + 3, top + font->lineHeight, number, font, colour, line);
        const char *name = c->names[gCoreState.options.language < 3 ? gCoreState.options.language : 0];
        Text(s, r.left + 24, top + font->lineHeight, name ? name : c->names[0], font, colour, line);
        if (c == gGuiWidgetsState.guiEngFocus)
            guiDrawFrame(s, GuiColour::Highlight, r.left + 1, top, r.right - 1, top + row - 1);
    }
    guiInterfere(window);
}

namespace {

// A component's health as its level bar shows it, 0..1.
float BarHealth(const EngComponent *component) {
    // NaN reads as empty; values outside 0..1 are clamped, so 1.5 shows as full.
    return std::isnan(component->health) ? 0.0f : std::clamp(component->health, 0.0f, 1.0f);
}

}  // namespace

// Draws one bar filled from its bottom to the component's health and clears the rest. It returns
// at once without a screen or component, or when the rect is inverted.
void guiDrawLevelBar(const EngComponent *component, int x0, int y0, int x1, int y1) {
    Surface *s = guiScreen();
    if (!s || !component || x1 < x0 || y1 < y0) return;
    const float health = BarHealth(component);
    const int colour = HealthColour(health);
    // For example, y0 10, y1 50 and health 0.5 give top 30: rows 30..50 take the colour and rows
    // 10..29 are cleared.
    const int top = y1 - int(std::lround((y1 - y0) * health));
    if (!(health > 0)) {
        FillRect(s, 0, x0, y0, x1, y1);
        return;
    }
    // The level covers the bar from its top down: only the rest is cleared.
    if (top > y0) FillRect(s, 0, x0, y0, x1, top - 1);
    FillRect(s, colour, x0, top, x1, y1);
}

// Draws a range of components as side-by-side level bars, but only for the engineering ship when
// it is the player's ship.
void guiDrawLevelBars(GuiWindow *window) {
    ClipRect r;
    const bool shown = guiGadgetRect(window, &r);
    // The player ship's network only.
    const bool own = gWorldDamageState.dunEngineeringShip &&
                     gWorldDamageState.dunEngineeringShip == gWorldObjectsState.dunPlayerShip;
    const int count = std::min(gWorldDamageState.dunComponentTableCount, kEngTableSize);
    int first = int(window->value), last = int(window->max);
    // value and max pick the first and last table indices; both 0 mean the whole table. With 12
    // components, value 3 and max 20 give indices 3..11.
    if (first == 0 && last == 0) last = count - 1;
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    const int bars = last - first + 1;
    // The bars' healths (a missing component's as -1): they draw again only
    // when one changed.
    GuiLook look;
    look.Put(shown);
    look.Put(r);
    look.Put(guiScreen());
    look.Put(own);
    // The healths enter the look only when guiMayKeep allows it.
    if (shown && own && guiMayKeep(window)) {
        look.Put(first);
        look.Put(bars);
        for (int i = 0; i < bars; ++i) {
            const EngComponent *c = gWorldDamageState.dunComponentTable[first + i];
            look.Put(c ? BarHealth(c) : -1.0f);
        }
    }
    if (!guiDrawsAgain(window, look) || !shown || !own || bars <= 0) return;
    const int width = r.right - r.left - 1;
    for (int i = 0; i < bars; ++i) {
        // For example, a width of 99 and 3 bars give x ranges left+1..left+32, left+34..left+65
        // and left+67..left+98. The max below keeps very narrow bars from inverting.
        const int x0 = r.left + 1 + i * width / bars, x1 = r.left + (i + 1) * width / bars - 1;
        guiDrawLevelBar(gWorldDamageState.dunComponentTable[first + i], x0, r.top + 1, std::max(x0, x1), r.bottom - 1);
    }
    guiInterfere(window);
}

void guiDrawSystemButton(GuiWindow *window) {
    ClipRect r;
    if (!ReadoutStart(window, &r)) return;
    const int index = int(window->value);
    // The button is on when its index's bit is set in the view mask; for example, index 3 with
    // mask 0x8 is on. Indices outside 0..15 are always off.
    window->state = index >= 0 && index < 16 && (gGuiWidgetsState.guiEngViewMask & (1u << index)) ? 1 : 0;
    guiDrawButton(window);
    if (window->state) guiDrawFrame(guiScreen(), GuiColour::Band64, r.left, r.top, r.right, r.bottom);
}

void guiDrawTeamButton(GuiWindow *window) {
    // The button moves 98 pixels per team number: team 1 sits at x 50 and team 2 at 148.
    window->x = int16_t((gGuiWidgetsState.guiEngTeam - 1) * 98 + 50);
    guiReload(window);
    guiDrawButton(window);
}

// Draws a scroll track and a thumb sized and placed by the window's value, max and state. It
// redraws only when one of these, the rect or the track picture changed.
void guiDrawScrollBar(GuiWindow *window) {
    ClipRect r;
    const bool placed = guiGadgetRect(window, &r);
    Surface *s = guiScreen();
    const Raster *track = placed ? guiRaster(window->font) : nullptr;
    GuiLook look;
    look.Put(placed);
    look.Put(r);
    look.Put(s);
    look.Put(track);
    look.Put(window->value);
    look.Put(window->max);
    look.Put(window->state);
    if (!guiDrawsAgain(window, look) || !placed) return;
    if (track) BlitSpriteClipped(s, AsSurface(track), &r, r.left, r.top);
    else FillRect(s, 0, r.left, r.top, r.right, r.bottom);
    // value: the first line shown; max: the list's length; state: the lines
    // the list shows at once.
    const int length = std::max(0, int(window->max)), shown = std::max(1, int(window->state));
    const int height = r.bottom - r.top - 2;
    if (height < 1) return;
    // For example, height 100, length 50 and 10 lines shown give a thumb of 20 and room of 80. The
    // first line clamps to 0..40, so 20 puts the thumb's top at 41 below the track's top.
    int thumb = length > shown ? height * shown / length : height;
    // The thumb is never shorter than 3 pixels. A list that fits fills the whole track.
    thumb = std::clamp(thumb, 3, height);
    const int room = height - thumb;
    const int first = std::clamp(int(window->value), 0, std::max(0, length - shown));
    const int top = r.top + 1 + (length > shown ? room * first / (length - shown) : 0);
    FillRect(s, GuiColour::HotOutline, r.left + 1, top, r.right - 1, top + thumb - 1);
    guiDrawFrame(s, GuiColour::Highlight, r.left, top - 1, r.right, top + thumb);
    guiInterfere(window);
}

int guiRefreshSaveList() {
    int32_t ids[kGuiSaveListMax];
    char titles[kGuiSaveListMax][kSaveTitleBytes] = {};
    // Asks for the saves of the career mission in the career state's slot, at most kGuiSaveListMax
    // of them.
    const int n = dunListSaveGames(gScriptMissionState.careerMission, gScriptCareer.careerState.word[StateWord::Slot],
                                   ids, titles, kGuiSaveListMax);
    // A negative result counts as no saves.
    gGuiWidgetsState.guiSaveCount = std::clamp(n, 0, kGuiSaveListMax);
    for (int i = 0; i < gGuiWidgetsState.guiSaveCount; ++i) {
        gGuiWidgetsState.guiSaveIds[i] = ids[i];
        // Names are copied, cut to fit kGuiSaveNameBytes.
        std::snprintf(gGuiWidgetsState.guiSaveNames[i], kGuiSaveNameBytes, "%s", titles[i]);
    }
    // Any earlier choice is dropped; drawing the list chooses again.
    gGuiWidgetsState.guiSaveChosen = -1;
    return gGuiWidgetsState.guiSaveCount;
}

// Draws the save chooser: a title, a strip, and one box and name per save. The row under the mouse
// becomes the chosen one.
void guiDrawSaveList(GuiWindow *window) {
    static const char *const kTitle[3] = {"Choose Starting Point", "Choix du Point de Depart", "Startpunkt"};
    ClipRect r;
    if (!ReadoutStart(window, &r)) return;
    Surface *s = guiScreen();
    // Only the interior is cleared, leaving the edge as it was.
    if (r.right - r.left >= 2 && r.bottom - r.top >= 2)
        FillRect(s, 0, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    // An empty list clears both the open and the shown flags and draws nothing more.
    if (gGuiWidgetsState.guiSaveCount <= 0) {
        gGuiWidgetsState.guiSaveListOpen = 0;
        gGuiWidgetsState.guiSaveListShown = 0;
        return;
    }
    gGuiWidgetsState.guiSaveListShown = 1;
    const BitmapFont *font = WindowFont(window);
    // Titles and the chosen name use the script's HFont symbol, falling back to the window font.
    const BitmapFont *highlight = guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("HFont")));
    if (!highlight) highlight = font;
    if (!font) return;
    const int lh = font->lineHeight;
    Text(s, r.left + 2 * lh + 12, r.top + lh + 20, ByLanguage(kTitle), highlight, 255, r);
    FillRect(s, GuiColour::Strip, r.left + 10, r.top + 50, r.right - 10, r.top + 51);
    const int count = std::min(gGuiWidgetsState.guiSaveCount, kGuiSaveListMax);
    // The box follows the line height, with 5 below 8. For example, a line height of 10 gives an
    // 8-pixel box at left + 35, and the first row's baseline at top + 75.
    const int box = lh < 8 ? 5 : lh - 2;
    const int boxX = r.left + 2 * lh + 15;
    const int spacing = guiListRowPitch(window->h, count, lh);
    for (int i = 0; i < count; ++i) {
        const int base = r.top + lh + 65 + i * (lh + spacing);
        const char *name = gGuiWidgetsState.guiSaveNames[i];
        const int nameX = boxX + box + 4;
        const int end = nameX + guiTextWidth(name, font);
        // Hovering from the box to the end of the name, within the row's line height, makes that
        // row the chosen one. The choice stays after the mouse leaves.
        if (gPlatformState.mouse.x >= boxX && gPlatformState.mouse.x <= end && gPlatformState.mouse.y > base - lh &&
            gPlatformState.mouse.y <= base)
            gGuiWidgetsState.guiSaveChosen = int16_t(i);
        const bool chosen = gGuiWidgetsState.guiSaveChosen == i;
        guiDrawFrame(s, 62, boxX, base - box, boxX + box, base);
        if (box > 2) FillRect(s, chosen ? GuiColour::Selected : 55, boxX + 1, base - box + 1, boxX + box - 1, base - 1);
        Text(s, nameX, base, name, chosen ? highlight : font, 255, r);
    }
    guiInterfere(window);
}

// Draws the player ship's weapons in equal slots, each with a mount icon and its name underneath.
void guiDrawWeaponMounts(GuiWindow *window) {
    ClipRect r;
    if (!ReadoutStart(window, &r)) return;
    Surface *s = ReadoutCleared(r);
    const Sim *sim = gWorldObjectsState.dunPlayerShip ? gWorldObjectsState.dunPlayerShip->sim : nullptr;
    if (!sim) return;
    int count = 0;
    // The weapon list is counted up to 64 entries, and the drawing loop below stops at the same
    // count.
    for (const Weapon *w = sim->weapons; w && count < 64; w = w->next) ++count;
    if (count == 0) return;
    const BitmapFont *font = WindowFont(window);
    auto *icon = static_cast<ResourceHandle *>(GetScriptSymbolValue("GunIcon1"));
    void *model = guiWireframePlan(icon);
    // For example, a width of 300 and 3 weapons give 100-pixel slots, the first spanning
    // left+2..left+98.
    const int slot = (r.right - r.left) / count;
    const int iconBottom = r.bottom - (font ? font->lineHeight + 3 : 3);
    int i = 0;
    for (const Weapon *w = sim->weapons; w && i < count; w = w->next, ++i) {
        const int x0 = r.left + i * slot + 2, x1 = r.left + (i + 1) * slot - 2;
        const int kind = w->mountCode & 0xF;
        // Mount kinds 4..6, taken from the low four bits of the mount code, draw turned 180
        // degrees.
        const float turn = kind >= 4 && kind <= 6 ? 180.0f : 0.0f;
        if (!model || !WireframeDrawInRect(model, x0, r.top + 2, x1, iconBottom, GuiColour::MountLines, turn)) {
            // A triangle pointing the way the mount faces.
            const int cx = (x0 + x1) / 2, top = r.top + 4, bottom = iconBottom - 2, half = std::max(2, (x1 - x0) / 4);
            const int tip = turn ? bottom : top, base = turn ? top : bottom;
            DrawLine(s, cx, tip, cx - half, base, GuiColour::MountLines);
            DrawLine(s, cx - half, base, cx + half, base, GuiColour::MountLines);
            DrawLine(s, cx + half, base, cx, tip, GuiColour::MountLines);
        }
        const ClipRect cell = {int16_t(x0), r.top, int16_t(x1), r.bottom};
        Text(s, x0, r.bottom - 2, w->name, font, 255, cell);
    }
    guiInterfere(window);
}

// Draws a row of cells, the first value of them filled, with the filled count written after the
// last cell drawn.
void guiDrawCellRow(GuiWindow *window) {
    ClipRect r;
    if (!ReadoutStart(window, &r)) return;
    Surface *s = ReadoutCleared(r);
    // max: the cells; value: how many are filled; state: the first entry's
    // kind (kind 15 packs the cells a pixel closer).
    const int width = window->state == 15 ? 14 : 15;
    // For example, the cells are clamped to 0..64 and the filled count to the cells, so value 9
    // with max 5 shows 5.
    const int cells = std::clamp(int(window->max), 0, 64), filled = std::clamp(int(window->value), 0, cells);
    void *model = guiWireframePlan(window->font);
    const BitmapFont *font = guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("GFont")));
    int x = r.left + 1;
    // Cells stop before passing the right edge. With left 0, right 100 and width 15, cells start
    // at 1, 16, 31, 46, 61 and 76, so at most 6 fit, and the count then sits at 93.
    for (int i = 0; i < cells && x + width - 2 < r.right; ++i, x += width) {
        const int colour = i < filled ? GuiColour::Band97 : 87;
        // The wireframe is turned 90 degrees. Without it, or when the draw fails, a filled square
        // stands in.
        if (!model || !WireframeDrawInRect(model, x, r.top + 1, x + width - 2, r.bottom - 1, colour, 90.0f))
            FillRect(s, colour, x + 1, r.top + 2, x + width - 3, r.bottom - 2);
    }
    char count[16];
    std::snprintf(count, sizeof count, "%i", filled);
    if (font) Text(s, x + 2, (r.top + r.bottom) / 2 + font->lineHeight / 2, count, font, 255, r);
    guiInterfere(window);
}

namespace {

// A camera view drawn into the window by the presentation, framed in the
// side colour of what it shows, with its name.
void SubView(GuiWindow *window, const SceneItem *item, uint32_t side) {
    ClipRect r;
    if (!ReadoutStart(window, &r)) return;
    Surface *s = ReadoutCleared(r);
    // Without an item, only the cleared rect shows.
    if (!item) return;
    guiRunViewPane(window, P3DDrawViewWindow);
    guiDrawFrame(s, guiSideColour(side, false), r.left, r.top, r.right, r.bottom);
    if (const BitmapFont *font = WindowFont(window))
        Text(s, r.left + 3, r.top + font->lineHeight + 2, ItemName(item), font, guiSideColour(side, false), r);
    // The windows above the view are marked to draw again over the moving scene.
    guiMarkOverlapping(window);
}

}  // namespace

void guiDrawStationView(GuiWindow *window) {
    const SceneItem *target = gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim
                                  ? gWorldObjectsState.dunPlayerShip->sim->goal
                                  : nullptr;
    // The player ship's goal; with no avatar the flags are 0, which gives the default colour 160.
    SubView(window, target, target && target->avatar ? target->avatar->flags : 0);
}

void guiDrawContactView(GuiWindow *window) {
    // Only a current contact still marked in use counts.
    const Contact *contact = gAiState.dunCurrentContact && (gAiState.dunCurrentContact->flags & ContactFlag::InUse)
                                 ? gAiState.dunCurrentContact
                                 : nullptr;
    SubView(window, contact ? contact->object : nullptr, contact ? contact->side : 0);
}
