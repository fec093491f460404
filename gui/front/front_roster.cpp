// The roster of captain slots with its name entry, and the choice of a new
// career's style.
#include <cstdio>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/fonts/font.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/options.h"
#include "gui/screen.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"

namespace {

// Runs the roster page and the screen for choosing a new career's style. Six captain slots are
// cycled with wraparound. Each step saves the current slot before the next is loaded. The slot
// line draws the name, a blinking cursor while a name is typed, the slot number, and the score
// with its rank title. Keys build the name within a byte limit and a width limit, and the arcade
// or simulation choice then starts the career. Everything shared lives in gScriptCareer (the slot
// index and the captain slot) and gGuiFrontState (name entry and the requested page), which
// frontBuildRoster's and frontBuildNewRosterSlot's bound handlers read and write.
constexpr int kRosterSlots = 6;
constexpr int kNameWidthLimit = 180;
// One byte stays free for the terminator: typing stores at name[length] and zeroes name[length +
// 1], and length is at most kNameLengthLimit - 1, so the zero lands at kCaptainNameBytes - 1 at
// most.
constexpr int kNameLengthLimit = kCaptainNameBytes - 1;
// Measured in game clock ticks; the cursor shows for ticks 0..24 of each 50 and is hidden for
// 25..49.
constexpr uint32_t kCursorPeriod = 50;

int CurrentSlot() { return gScriptCareer.careerState.word[StateWord::Slot]; }
bool SlotInUse() { return gScriptCareer.captainNamed != 0; }

// The font the captain's name is typed in.
const BitmapFont *NameFont() {
    // The slot window's own font comes first, so the width check measures the name as DrawSlot
    // draws it; the "HFont" symbol is the fallback.
    if (GuiWindow *slot = guiLiveWindow(GetScriptSymbolValue("RosSlot")))
        if (const BitmapFont *font = guiFont(slot->font)) return font;
    return guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("HFont")));
}

void StepSlot(int delta, int page) {
    // The slot being left is written before the index moves, so its edits are kept, and the new
    // slot is read after.
    dunWriteCaptainSlot();
    gScriptCareer.careerState.word[StateWord::Slot] =
        int16_t(((CurrentSlot() + delta) % kRosterSlots + kRosterSlots) % kRosterSlots);
    dunReadCaptainSlot();
    gGuiFrontState.frontRequestedPage = int16_t(page);
    guiMarkRedraw();
}

void SlotDown(GuiWindow *) { FrontPreviousSlot(); }
void SlotUp(GuiWindow *) { FrontNextSlot(); }

void DrawSlotNumber(GuiWindow *window) {
    char text[16];
    std::snprintf(text, sizeof text, "%2i", CurrentSlot() + 1);
    FrontDrawLine(window, text);
}

void DrawWarning(GuiWindow *window) {
    // Text slot 278 while the slot holds a named captain, else 279; slot 281 replaces both while a
    // name is typed on the roster page.
    int slot = SlotInUse() ? 278 : 279;
    if (gGuiFrontState.frontNameEntry && gGuiFrontState.frontPage == FrontPage::Roster) slot = 281;
    FrontDrawLine(window, ScriptTextSlot(slot));
    guiReload(window);
}

void DrawSlot(GuiWindow *window) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    guiDrawBackground(window);
    const BitmapFont *font = guiFont(window->font);
    if (!font) return;
    Surface *s = guiScreen();
    const char *name = gScriptCareer.captainSlot.name[0] ? gScriptCareer.captainSlot.name
                                                         : DefaultCaptainName(gCoreState.options.language);
    const int line = font->lineHeight + 4;
    int x = r.left + 4;
    const int y = r.top + line;
    guiDrawFontText(s, x, y, name, font, &r);
    // The details also show while the roster page is only requested, so they are already drawn
    // during the change of page.
    if (gGuiFrontState.frontPage == FrontPage::Roster || gGuiFrontState.frontRequestedPage == FrontPage::Roster) {
        if (gGuiFrontState.frontNameEntry && (gCoreState.frame.dunGameClock % kCursorPeriod) < kCursorPeriod / 2) {
            // The cursor goes right after the typed name's width, measured in the same font as the
            // drawn text.
            x += guiTextWidth(gScriptCareer.captainSlot.name, font);
            guiDrawFontText(s, x, y, "_", font, &r);
        }
        char text[80];
        std::snprintf(text, sizeof text, "%i", CurrentSlot() + 1);
        guiDrawFontText(s, r.right - 4 - guiTextWidth(text, font), y, text, font, &r);
        std::snprintf(text, sizeof text, "%i %s", int(gScriptCareer.captainSlot.totalScore), frontRankTitle());
        guiDrawFontText(s, r.left + 4, y + line, text, font, &r);
    }
    // The cursor blinks and the rating follows the slot.
    guiReload(window);
}

void SlotActivated(GuiWindow *) {
    // While a name is typed, activating the slot does nothing, so it cannot start or open a career
    // halfway through the entry.
    if (!gGuiFrontState.frontNameEntry) FrontActivateSlot();
}

// A new captain on a slot that holds one, career begun or not, replaces it:
// the player is asked first.
void NewActivated(GuiWindow *) {
    if (SlotInUse() || gScriptCareer.captainSlot.historyCount > 0)
        FrontRequestConfirm(97, FrontStartNameEntry, "FrontRoster");
    else FrontStartNameEntry();
}

void ExitActivated(GuiWindow *) {
    // Each page's Exit maps to a requested page; only leaving the roster saves the slot, and any
    // other page leaves the request as it is.
    switch (gGuiFrontState.frontPage) {
    case FrontPage::Roster:
        gGuiFrontState.frontRequestedPage = 6;
        dunWriteCaptainSlot();
        break;
    case FrontPage::Options: gGuiFrontState.frontRequestedPage = 14; break;
    case 16: gGuiFrontState.frontRequestedPage = 17; break;
    case FrontPage::Credits: gGuiFrontState.frontRequestedPage = 20; break;
    case FrontPage::Action: gGuiFrontState.frontRequestedPage = 23; break;
    default: break;
    }
}

void RosterFilm(GuiWindow *window) {
    frontDrawPageFilm(window);
    const uint8_t onRoster = gGuiFrontState.frontPage == FrontPage::Roster ? 1 : 0;
    // A redraw is asked for only when the page flag changes, and that flag is what makes the "New"
    // button visible.
    if (onRoster != gGuiFrontState.frontOnRosterPage) {
        gGuiFrontState.frontOnRosterPage = onRoster;
        guiMarkRedraw();
    }
}

// A new career in one of the two styles.
void NewCareer(bool arcade) {
    // Bit 0 of modeFlags marks arcade (ActionFilm and DrawRating read it), and bit 1 marks a
    // chosen style, which FrontActivateSlot tests to skip this screen. Starting simulation on
    // flags 1 gives (1 | 2) & ~1 = 2; arcade gives 1 | 2 = 3.
    gCoreState.options.optArcade = arcade ? 0xFF : 0;
    dunNewCaptainSlot();
    dunRebuildAvailableMissions();
    gScriptCareer.captainSlot.modeFlags =
        arcade ? (gScriptCareer.captainSlot.modeFlags | 3) : ((gScriptCareer.captainSlot.modeFlags | 2) & ~1);
    // The chosen style and the typed name are kept at once.
    dunWriteCaptainSlot();
    guiSetScreen("FrontRoster");
    gGuiFrontState.frontRequestedPage = 9;
}

void Arcade(GuiWindow *) { NewCareer(true); }
void Simulation(GuiWindow *) { NewCareer(false); }

}  // namespace

void FrontDrawLine(GuiWindow *window, const char *text) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    if (r.right - r.left >= 2 && r.bottom - r.top >= 2)
        FillRect(s, 0, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    const BitmapFont *font = guiFont(window->font);
    // The y is the text's baseline: the window's vertical centre plus half a line height.
    if (font && text) guiDrawFontText(s, r.left + 2, (r.top + r.bottom) / 2 + font->lineHeight / 2, text, font, &r);
}

// Moving to the previous slot requests page 7, and moving to the next requests page 8.
void FrontPreviousSlot() { StepSlot(-1, 7); }
void FrontNextSlot() { StepSlot(1, 8); }

void FrontActivateSlot() {
    // An unnamed slot gets the default name. A slot whose style was chosen (bit 1) goes to the
    // timeline page 9 with fresh missions and selection. A named slot with no style goes to the
    // style choice.
    if (!SlotInUse()) {
        frontDefaultCaptainName();
        guiMarkRedraw();
    } else if (gScriptCareer.captainSlot.modeFlags & 2) {
        gGuiFrontState.frontRequestedPage = 9;
        dunRebuildAvailableMissions();
        FrontRefreshSelection();
    } else {
        guiSetScreen("NewRostSlot");
    }
}

void FrontStartNameEntry() {
    // The whole buffer is zeroed, so strlen starts at 0 and every byte after the typed text stays
    // zero.
    std::memset(gScriptCareer.captainSlot.name, 0, sizeof gScriptCareer.captainSlot.name);
    gGuiFrontState.frontNameEntry = 1;
    guiMarkRedraw();
}

void FrontNameEntryKey(uint16_t key) {
    // The high byte is the scan code and the low byte the character. Scan 14 removes the last
    // character, and scan 28 ends the entry.
    const int scan = key >> 8;
    const auto character = uint8_t(key & 0xFF);
    char *name = gScriptCareer.captainSlot.name;
    const size_t length = std::strlen(name);
    if (scan == 14) {
        if (length) name[length - 1] = 0;
    } else if (scan == 28) {
        gGuiFrontState.frontNameEntry = 0;
        // Only a name other than the default counts as naming the captain; FrontPressPlay refuses
        // to launch until it is set.
        gScriptCareer.captainNamed = !IsDefaultCaptainName(name);
        guiSetScreen("NewRostSlot");
    } else if (character >= 32 && length < size_t(kNameLengthLimit)) {
        // Control characters (Esc, Tab) have no glyph to type.
        // The limit grows with the screen, as the slot's window and font do.
        const BitmapFont *font = NameFont();
        // The width is measured before the new character is added, so the last accepted glyph may
        // pass the limit. Without a font, only the byte limit applies.
        if (!font || guiTextWidth(name, font) < guiScaleToScreen(kNameWidthLimit)) {
            name[length] = char(character);
            name[length + 1] = 0;
        }
    }
    guiMarkRedraw();
}

void frontBuildRoster() {
    guiBindDraw("RosMov", RosterFilm);
    guiBindDraw("RosSlotNo", DrawSlotNumber);
    guiBindActivate("RosSlotDn", SlotDown);
    guiBindActivate("RosSlotUp", SlotUp);
    guiBindDraw("RosWarn", DrawWarning);
    guiBindDraw("RosSlot", DrawSlot);
    guiBindActivate("RosSlot", SlotActivated);
    if (GuiWindow *fresh = guiBindActivate("RosNew", NewActivated)) {
        // The button's visibility follows frontOnRosterPage, which RosterFilm keeps current on
        // every draw.
        fresh->flags |= GuiFlag::Visibility;
        fresh->visible = &gGuiFrontState.frontOnRosterPage;
    }
    guiBindActivate("RosExit", ExitActivated);
}

void frontBuildNewRosterSlot() {
    guiBindActivate("NRSArc", Arcade);
    guiBindActivate("NRSSim", Simulation);
}
