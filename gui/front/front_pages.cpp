// The front end's pages and their films, the home menu, entering the front
// end and the key handler every front-end screen shares.
#include <cstring>
#include <initializer_list>

#include "RES/draw/gfx2d.h"
#include "RES/fonts/font.h"
#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/front/timeline.h"
#include "gui/options.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "world/shared_state.h"

namespace {

// One row per page, indexed by page number: the film played while on it, the page it becomes when
// that film ends (or at once when there is no film), and the screen built for a stable page. A
// null screen marks a transition, which keeps the screen already shown.
struct PageRow {
    const char *film;  // in "vek\resource\video\"
    int16_t next;
    const char *screen;
};

// Page 0 leads to 1 and 1 to 2, neither with a film, so a fresh home build reaches the home loop
// two draws later. The loops 2, 5 and 19 name themselves as next: when their film ends, the
// request equals the page, and the draw routine reopens the film, so it repeats.
const PageRow kPages[kFrontPages] = {
    {nullptr, 1, nullptr},                 // 0: before the first build of the home page
    {nullptr, 2, nullptr},                 // 1
    {"Fspn.smk", 2, "FrontHome"},          // 2: home loop
    {nullptr, 5, nullptr},                 // 3
    {"Fros.smk", 5, nullptr},              // 4: home to roster
    {"Frosstat.smk", 5, "FrontRoster"},    // 5: roster loop
    {"Fcr.smk", 2, nullptr},               // 6: roster to home
    {"Frup.smk", 5, nullptr},              // 7: previous slot
    {"Frdwn.smk", 5, nullptr},             // 8: next slot
    {"Fhop.smk", 10, nullptr},             // 9: roster to timeline
    {nullptr, 10, "FrontTime"},            // 10
    {"Fhcl.smk", 5, nullptr},              // 11: timeline to roster
    {"Fochp.smk", 13, nullptr},            // 12: home to options
    {nullptr, 13, "OptionScreen"},         // 13
    {"Fcchp.smk", 2, nullptr},             // 14: options to home
    {nullptr, 16, nullptr},                // 15
    {nullptr, 16, nullptr},                // 16
    {nullptr, 2, nullptr},                 // 17
    {"Foflm.smk", 19, nullptr},            // 18: home to credits
    {"Fcredits.smk", 19, "FrontCredits"},  // 19: credits loop
    {"Fcflm.smk", 2, nullptr},             // 20: credits to home
    {"Faop.smk", 22, nullptr},             // 21: home to action
    {nullptr, 22, "FrontAction"},          // 22
    {"Facl.smk", 2, nullptr},              // 23: action to home
};

bool ValidPage(int page) { return page >= 0 && page < kFrontPages; }

// True when any row has a positive mission number, which is how frontBuildHome tells whether the
// mission table still has to be loaded.
bool MissionTableLoaded() {
    for (const MissionRecord &r : gScriptCareer.missionTable)
        if (r.missionNumber > 0) return true;
    return false;
}

// A page without a film returns false and leaves the film state untouched. Otherwise the result is
// recorded in pageFilmOf and pageFilmMissing, so the draw routine does not try again every frame
// to open a film that failed.
bool OpenPageFilm(int page) {
    const char *film = FrontPageFilm(page);
    if (!film) return false;
    gGuiFrontState.pageFilm = nullptr;
    bool opened;
    if (page == FrontPage::Credits) {
        // The credits film opens by its full path.
        char path[128] = "vek\\resource\\video\\";
        // The bound is the room left after the folder, less the terminator, so a long name is cut
        // rather than overrunning the 128 bytes.
        std::strncat(path, film, sizeof path - std::strlen(path) - 1);
        opened = VideoOpenInWindowRaw(&gGuiFrontState.pageFilm, path, 0, 0, 0, 0);
    } else {
        opened = VideoOpenInWindow(&gGuiFrontState.pageFilm, film, 0, 0, 0, 0);
    }
    if (!opened) gGuiFrontState.pageFilm = nullptr;
    gGuiFrontState.pageFilmOf = page;
    gGuiFrontState.pageFilmMissing = !opened;
    return opened;
}

// One frame of the page film into the rectangle; false when it has ended
// (the film layer has then closed it).
bool StepPageFilm(const int16_t rect[4]) {
    // Fitting is switched on only around this one frame call and then switched back off.
    if (!gGuiFrontState.pageFilm) return false;
    // The window grows with the display (800x600, 1024x768): so does the film.
    VideoFitToRect(true);
    const bool shown = VideoFrameToRect(gGuiFrontState.pageFilm, rect);
    VideoFitToRect(false);
    if (shown) return true;
    // The handle is only dropped, not closed, because an ended film has already been closed by the
    // film layer.
    gGuiFrontState.pageFilm = nullptr;
    return false;
}

// ---- Titles of the home page's film window ----------------------------------------

const char *PageTitle(int page) {
    struct Title {
        const char *screen;
        const char *text[3];
    };
    // Titles are indexed by language 0 to 2, and any higher language falls back to English.
    // "Cr\xE9" is split from "dits" because a hex escape takes every hex digit that follows it,
    // and 'd' is one.
    static const Title kTitles[] = {
        {"FrontHome", {"Main Menu", "Menu principal", "Hauptmen\xFC"}},
        {"FrontRoster", {"Roster", "Equipage", "Mannschaft"}},
        {"FrontTime", {"Career", "Carri\xE8re", "Laufbahn"}},
        {"OptionScreen", {"Options", "Options", "Optionen"}},
        {"FrontCredits",
         {"Credits",
          "Cr\xE9"
          "dits",
          "Mitwirkende"}},
        {"FrontAction", {"Action", "Action", "Aktion"}},
    };
    // A transition takes the title of the page it leads to.
    const char *screen = FrontPageScreen(page);
    // For example, page 4 (home to roster) has no screen, and its next page 5 gives "FrontRoster",
    // so the title is "Roster". Page 15 leads to 16, which has no screen either, so no title is
    // drawn.
    if (!screen) screen = FrontPageScreen(FrontPageNext(page));
    if (!screen) return nullptr;
    for (const Title &t : kTitles)
        if (!std::strcmp(t.screen, screen))
            return t.text[gCoreState.options.language < 3 ? gCoreState.options.language : 0];
    return nullptr;
}

// The title is drawn after the film frame, so it lies over it, 6 pixels in and one line height
// lower, clipped to the window.
void DrawHomeFilm(GuiWindow *window) {
    frontDrawPageFilm(window);
    ClipRect r;
    const BitmapFont *font = guiFont(window->font);
    const char *title = PageTitle(gGuiFrontState.frontPage);
    if (font && title && guiGadgetRect(window, &r))
        guiDrawFontText(guiScreen(), r.left + 6, r.top + 6 + font->lineHeight, title, font, &r);
}

// ---- Home menu ---------------------------------------------------------------------

const int16_t kNodePages[4] = {4, 21, 18, 12};  // roster, action, credits, options

// This only records the wish. The page itself changes at the next frontDrawPageFilm.
void RequestPage(int page) { gGuiFrontState.frontRequestedPage = int16_t(page); }
// The targets are the transition pages of kPages: 12 home to options, 4 home to roster, 21 home to
// action, 18 home to credits.
void ToOptions(GuiWindow *) { RequestPage(12); }
void ToRoster(GuiWindow *) { RequestPage(4); }
void ToAction(GuiWindow *) { RequestPage(21); }
void ToCredits(GuiWindow *) { RequestPage(18); }
void Quit(GuiWindow *);

// A redraw is marked only when the node actually changes.
void SelectNode(int node) {
    if (node == gGuiFrontState.frontHomeNode) return;
    gGuiFrontState.frontHomeNode = node;
    guiMarkRedraw();
}

// Hovering a square on the home page selects its node (the number that frontBuildHome stored in
// the window's value). The default handling then runs as usual.
int8_t UpdateSquare(GuiWindow *window) {
    if (gGuiFrontState.frontPage == FrontPage::Home && (window->flags & GuiFlag::Hot)) SelectNode(int(window->value));
    return guiDefaultHandler(window);
}

// The selected node's square: corner brackets 10 pixels inside it.
void DrawSquare(GuiWindow *window) {
    ClipRect r;
    if (int(window->value) != gGuiFrontState.frontHomeNode || !guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    const int x0 = r.left + 10, y0 = r.top + 10, x1 = r.right - 10, y1 = r.bottom - 10;
    constexpr int kArm = 16, kColour = 64;
    const struct {
        int x, y, dx, dy;
    } corners[4] = {{x0, y0, 1, 1}, {x1, y0, -1, 1}, {x0, y1, 1, -1}, {x1, y1, -1, -1}};
    for (const auto &c : corners) {
        DrawLineClipped(s, c.x, c.y, c.x + c.dx * (kArm - 1), c.y, kColour, &r);
        DrawLineClipped(s, c.x, c.y, c.x, c.y + c.dy * (kArm - 1), kColour, &r);
    }
}

void Quit(GuiWindow *) {
    if (gGuiFrontState.frontShellHooks.quit) gGuiFrontState.frontShellHooks.quit();
}

// ---- The hidden key sequence -----------------------------------------------------------

// The ten scan codes, stored scrambled.
constexpr uint8_t kSecretMask = 0x5A;
const uint8_t kSecret[10] = {47 ^ kSecretMask, 18 ^ kSecretMask, 38 ^ kSecretMask, 20 ^ kSecretMask, 19 ^ kSecretMask,
                             30 ^ kSecretMask, 45 ^ kSecretMask, 23 ^ kSecretMask, 31 ^ kSecretMask, 2 ^ kSecretMask};

// Each expected scan code advances the position, and any other code sends it back to 0. After the
// tenth match the developer keys flip on or off and the sequence starts over.
void SecretKey(int scan) {
    if (scan == (kSecret[gGuiFrontState.frontSecretPosition] ^ kSecretMask)) {
        if (++gGuiFrontState.frontSecretPosition == 10) {
            gGuiFrontState.frontSecretPosition = 0;
            gCoreState.frame.developerKeys = gCoreState.frame.developerKeys ? 0 : 1;
        }
        return;
    }
    gGuiFrontState.frontSecretPosition = 0;
}

// True when the options screen is shown while the world's station is Options, rather than on the
// front end's options page.
bool OnCockpitOptions() {
    return gGuiSharedState.guiScreen == guiFindScreen("OptionScreen") &&
           gWorldSharedState.StationId == Station::Options;
}

// This leaves a stable page through page+1, and only when that transition leads to some page other
// than the current one. For example, from Time (10), page 11 leads to 5, so Fhcl.smk plays and the
// roster follows. From Home (2), page 3 leads to 5. The captain slot is written on every such
// step.
void Escape() {
    if (OnCockpitOptions()) {
        guiSaveSettings();
        return;
    }
    const int page = gGuiFrontState.frontPage;
    if (!FrontPageScreen(page) || !ValidPage(page + 1) || FrontPageNext(page + 1) == page) return;
    guiSetScreen("FrontRoster");
    RequestPage(page + 1);
    dunWriteCaptainSlot();
}

void Enter() {
    switch (gGuiFrontState.frontPage) {
    // The mask keeps the node within the four entries of kNodePages.
    case FrontPage::Home: RequestPage(kNodePages[gGuiFrontState.frontHomeNode & 3]); break;
    case FrontPage::Roster: FrontActivateSlot(); break;
    case FrontPage::Time:
        // Enter presses the first available play button, counting from 0.
        for (int b = 0; b < 3; ++b)
            if (gGuiFrontState.frontPlayAvailable[b]) {
                FrontPressPlay(b);
                break;
            }
        break;
    default: break;
    }
}

// 72 and 80 are up and down; 75 and 77 are left and right. The home nodes form a 2x2 grid: XOR 2
// moves between rows and XOR 1 between columns, so from node 1 (action), up or down gives 3
// (options). On the roster, left and right do nothing.
void Arrow(int scan) {
    if (gGuiFrontState.frontPage == FrontPage::Home) {
        SelectNode(scan == 72 || scan == 80 ? gGuiFrontState.frontHomeNode ^ 2 : gGuiFrontState.frontHomeNode ^ 1);
    } else if (gGuiFrontState.frontPage == FrontPage::Roster) {
        if (scan == 72) FrontPreviousSlot();
        else if (scan == 80) FrontNextSlot();
    } else if (gGuiFrontState.frontPage == FrontPage::Time) {
        FrontTimelineKey(scan);
    }
}

// This is reached only with Shift held, and does nothing unless the developer keys are on. '='
// sets played to 2 when it was 1 and to 1 from any other value, so 0 becomes 1, 1 becomes 2 and 2
// becomes 1.
void DebugCommand(int scan) {
    if (!gCoreState.frame.developerKeys) return;
    const int c = gScriptMissionState.careerMission;
    switch (scan) {
    case 11:  // 0
        dunCompleteAllMissions();
        break;
    case 13:  // =
        if (c >= 0 && c < kCareerMissions)
            gScriptCareer.captainSlot.played[c] = gScriptCareer.captainSlot.played[c] == 1 ? 2 : 1;
        break;
    case 14:  // Backspace
        dunRecordMissionResult();
        dunRebuildAvailableMissions();
        break;
    case 25:  // P
        gCoreState.frame.screenshotRequest = 1;
        break;
    default: break;
    }
}

}  // namespace

const char *FrontPageScreen(int page) { return ValidPage(page) ? kPages[page].screen : nullptr; }
const char *FrontPageFilm(int page) { return ValidPage(page) ? kPages[page].film : nullptr; }
// An out-of-range page is its own next page, so it stays where it is rather than jumping.
int FrontPageNext(int page) { return ValidPage(page) ? kPages[page].next : page; }

void SetFrontShellHooks(const FrontShellHooks *hooks) {
    // The hooks are copied, and null clears both, so each call becomes a no-op.
    gGuiFrontState.frontShellHooks = hooks ? *hooks : FrontShellHooks{};
}

void ResetFrontEnd() {
    FrontClosePageFilm();
    gGuiFrontState.frontPage = gGuiFrontState.frontRequestedPage = 0;
    gGuiFrontState.frontHomeNode = gGuiFrontState.frontSecretPosition = 0;
    gGuiFrontState.frontStartMode = 1;
    std::memset(gGuiFrontState.frontPlayAvailable, 0, sizeof gGuiFrontState.frontPlayAvailable);
    gGuiFrontState.frontScriptPresent = gGuiFrontState.frontNameEntry = gGuiFrontState.frontFollowOnLaunch =
        gGuiFrontState.frontActionMode = gGuiFrontState.frontOnRosterPage = 0;
    gGuiFrontState.frontLoadTestCursor = 0;
    gGuiFrontState.frontLoadingWindow = nullptr;
    gGuiFrontState.flightPalette = nullptr;
    gGuiFrontState.frontConfirmCode = 0;
    gGuiFrontState.debriefHoldTime = 0;
    gGuiFrontState.defaultCaptainCalls = 0;
    gGuiFrontState.defaultCaptainReplaced = 0;
    SetDefaultCaptainName(nullptr);
}

// Setting pageFilmOf to -1 matches no page, so the next draw reopens the film whatever the page
// is.
void FrontClosePageFilm() {
    if (gGuiFrontState.pageFilm) VideoClose(gGuiFrontState.pageFilm);
    gGuiFrontState.pageFilm = nullptr;
    gGuiFrontState.pageFilmOf = -1;
    gGuiFrontState.pageFilmMissing = false;
}

// This is the page machine, run each time a page film window is drawn. On a page change it adopts
// the requested page, sets that page's screen when it is stable, swaps films and shows the first
// frame at once. A page with no film, or a film that ends on its first frame, requests its next
// page straight away. While the window has no rectangle, the film is not stepped.
void frontDrawPageFilm(GuiWindow *window) {
    ClipRect r;
    const bool shown = guiGadgetRect(window, &r);
    const int16_t rect[4] = {r.left, r.top, r.right, r.bottom};
    if (gGuiFrontState.frontRequestedPage != gGuiFrontState.frontPage) {
        gGuiFrontState.frontPage = gGuiFrontState.frontRequestedPage;
        if (const char *screen = FrontPageScreen(gGuiFrontState.frontPage)) guiSetScreen(screen);
        FrontClosePageFilm();
        if (OpenPageFilm(gGuiFrontState.frontPage)) {
            if (shown && !StepPageFilm(rect)) RequestPage(FrontPageNext(gGuiFrontState.frontPage));
        } else {
            RequestPage(FrontPageNext(gGuiFrontState.frontPage));
        }
    } else if (FrontPageFilm(gGuiFrontState.frontPage)) {
        // The film is reopened when it belongs to another page, or when it has ended without
        // having failed to open, which is how a loop page repeats its film.
        if (gGuiFrontState.pageFilmOf != gGuiFrontState.frontPage ||
            (!gGuiFrontState.pageFilm && !gGuiFrontState.pageFilmMissing))
            OpenPageFilm(gGuiFrontState.frontPage);
        // A film that could not open moves on at once, so a missing transition film never strands
        // the page.
        if (gGuiFrontState.pageFilmMissing || (shown && !StepPageFilm(rect)))
            RequestPage(FrontPageNext(gGuiFrontState.frontPage));
    }
    // The border is two nested frames, the inner one inset by a pixel.
    if (shown) {
        Surface *s = guiScreen();
        guiDrawFrame(s, 0, r.left, r.top, r.right, r.bottom);
        guiDrawFrame(s, 0, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    }
    guiReload(window);
}

// If "FRNPalette" cannot be found or loaded, the launch request is cleared and the screen is
// blanked, but the palette is left as it was.
void frontSetPalette() {
    gCoreState.frame.launchRequest = 0;
    guiClearScreen();
    auto *palette = static_cast<ResourceHandle *>(GetScriptSymbolValue("FRNPalette"));
    const uint8_t *entries = palette ? static_cast<const uint8_t *>(resmanLoad(palette)) : nullptr;
    if (!entries) return;
    // The outgoing palette is kept only when it differs, so entering twice does not overwrite the
    // flight palette with the front end's own; frontLaunchMission restores it.
    if (gRes.CurrentPalette != entries) gGuiFrontState.flightPalette = gRes.CurrentPalette;
    gRes.CurrentPalette = entries;
    DisplaySetPalette(entries);
    DisplayLoadPalette(entries);
}

namespace {

// The switch by the home menu turns the sound off and on again: the
// options page's sound level goes to 0 and back to what it was, so that
// both show the same and the settings file keeps it.
constexpr char kSoundLevel[] = "sound_level";

// The level is remembered before the switch turns sound off. Switching on restores the remembered
// level, or the maximum when none was kept. For example, 0.6 goes to 0 and back to 0.6. A level
// already at 0 on the first press comes back at the maximum. apply is called so the change takes
// effect.
void ToggleSound(GuiWindow *) {
    OptionRecord *level = FindOption(kSoundLevel);
    if (!level) return;
    float &before = gGuiFrontState.soundLevelBeforeOff;
    if (level->value > 0.0f) before = level->value;
    level->value = level->value > 0.0f ? 0.0f : before > 0.0f ? before : level->maximum;
    if (level->apply) level->apply(level);
}

void DrawSoundSwitch(GuiWindow *window) {
    const OptionRecord *level = FindOption(kSoundLevel);
    gGuiFrontState.soundSwitchDown = level && level->value <= 0.0f ? 1 : 0;
    // The window keeps a pointer to the flag, which lives in the global front state rather than on
    // the stack.
    window->text = &gGuiFrontState.soundSwitchDown;
    guiDrawImageButton(window);
}

}  // namespace

// This binds the home page's items and ends by requesting page 1 from page 0, so the page machine
// builds the home loop on its next draws.
void frontBuildHome() {
    // The precedence is loaded only while the table is empty, and the missions are rebuilt only
    // when that load succeeds.
    if (!MissionTableLoaded() && dunLoadPrecedence()) dunRebuildAvailableMissions();
    gGuiSharedState.keyHandler = frontKeyHandler;
    if (GuiScreen *s = guiFindScreen("FrontHome")) s->keyHandler = frontKeyHandler;
    for (const char *item : {"FrRos", "FrAct", "FrCrd", "FrSys"}) guiBindDraw(item, guiDrawMenuItem);
    const struct {
        const char *name;
        void (*activate)(GuiWindow *);
    } kItems[] = {{"FrSys", ToOptions},  {"FrSysSq", ToOptions}, {"FrRos", ToRoster},   {"FrRosSq", ToRoster},
                  {"FrActSq", ToAction}, {"FrCrd", ToCredits},   {"FrCrdSq", ToCredits}};
    for (const auto &item : kItems) guiBindActivate(item.name, item.activate);
    const char *const kSquares[4] = {"FrRosSq", "FrActSq", "FrCrdSq", "FrSysSq"};
    // Each square stores its node number in its value, which UpdateSquare and DrawSquare read
    // back.
    for (int node = 0; node < 4; ++node)
        if (GuiWindow *square = guiBindDraw(kSquares[node], DrawSquare)) {
            square->value = float(node);
            square->update = UpdateSquare;
        }
    if (GuiWindow *film = guiBindDraw("HomeMov", DrawHomeFilm)) {
        // The film window falls back to "HFont" when it has no font, so the title can be drawn.
        if (!film->font) film->font = static_cast<ResourceHandle *>(GetScriptSymbolValue("HFont"));
    }
    guiBindActivate("FExitButt", Quit);
    guiBindDraw("FExitButt", guiDrawCornerArrow);
    guiBindActivate("FhSound", ToggleSound);
    guiBindDraw("FhSound", DrawSoundSwitch);
    gGuiFrontState.frontHomeNode = 0;
    gGuiFrontState.frontPage = 0;
    gGuiFrontState.frontRequestedPage = 1;
}

// The scan code is the key's high byte. Clicks are taken first, and name entry then takes every
// key before any other handling.
void frontKeyHandler(uint16_t key) {
    if (guiClickTaken(key)) return;
    if (gGuiFrontState.frontNameEntry) {
        FrontNameEntryKey(key);
        return;
    }
    const int scan = key >> 8;
    // Key 42 is left Shift. With it held, Q quits from the home page (clearing the screen first)
    // or acts as Escape elsewhere, O saves the settings on the cockpit options, and other keys
    // become debug commands; none of them feed the hidden sequence.
    if (gPlatformState.KeyDownTable[42]) {
        switch (scan) {
        case 16:  // Q
            if (gGuiFrontState.frontPage == FrontPage::Home) {
                guiClearScreen();
                if (gGuiFrontState.frontShellHooks.quit) gGuiFrontState.frontShellHooks.quit();
            } else {
                Escape();
            }
            break;
        case 24:  // O
            if (OnCockpitOptions()) guiSaveSettings();
            break;
        default: DebugCommand(scan); break;
        }
        return;
    }
    switch (scan) {
    case 1: Escape(); break;
    case 28: Enter(); break;
    case 72:
    case 80:
    case 75:
    case 77: Arrow(scan); break;
    // Only keys that are not Escape, Enter or an arrow feed the hidden sequence, so those keys
    // neither advance it nor reset it.
    default: SecretKey(scan); break;
    }
}
