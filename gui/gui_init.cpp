// The GUI's start-up (comms-arm geometry, fonts, icons, the screen table),
// the side-view films, the corner arrow and the ship-system binding.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "RES/draw/gfx2d.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "RES/util.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/front/front.h"
#include "gui/options.h"
#include "gui/pointer.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "hud/maps/maps.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "script/mission/mission.h"
#include "world/damage/engineering.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/shared_state.h"

namespace {

constexpr const char *kIconFolder = "vek\\resource\\art\\icons\\";

Raster *LoadIcon(const char *file) {
    char path[160];
    std::snprintf(path, sizeof path, "%s%s", kIconFolder, file);
    ResourceHandle *h = resmanRegisterLoad(path, ResLbm2Raster);
    return h ? static_cast<Raster *>(h->data) : nullptr;
}

// A run-length sprite of an icon in a block of its own (8-bit screens; the
// sprites hold palette indexes).
uint8_t *MakeSprite(const Raster *icon, uint8_t *scratch, size_t scratchSize) {
    if (!icon || gCoreState.options.BytesPerPixel != 1) return nullptr;
    const size_t size = MakeSpriteFromRaster(AsSurface(icon), nullptr, 0);
    if (size == 0 || size > scratchSize) return nullptr;
    MakeSpriteFromRaster(AsSurface(icon), scratch, 0);
    auto *block = static_cast<uint8_t *>(std::malloc(size));
    if (block) std::memcpy(block, scratch, size);
    return block;
}

Raster *SaveArea(int w, int h) {
    const size_t bytes = (size_t)w * h * gCoreState.options.BytesPerPixel;
    auto *r = static_cast<Raster *>(std::calloc(1, sizeof(Raster) + bytes));
    if (!r) return nullptr;
    r->pixels = reinterpret_cast<uint8_t *>(r + 1);
    r->width = (uint16_t)w;
    r->height = (uint16_t)h;
    return r;
}

// The side-view films: twelve rows of three variants.
const char *const kSideViewFilms[12][3] = {
    {"CmdStd1.smk", "CmdStd2.smk", "CmdStd3.smk"}, {"CmdLft1.smk", "CmdLft2.smk", "CmdLft3.smk"},
    {"CmdRgt1.smk", "CmdRgt2.smk", "CmdRgt3.smk"}, {"NavStd1.smk", "NavStd2.smk", "NavStd3.smk"},
    {"NavLft1.smk", "NavLft2.smk", "NavLft3.smk"}, {"NavRgt1.smk", "NavRgt2.smk", "NavRgt3.smk"},
    {"WepStd1.smk", "WepStd2.smk", "WepStd3.smk"}, {"WepLft1.smk", "WepLft2.smk", "WepLft3.smk"},
    {"WepRgt1.smk", "WepRgt2.smk", "WepRgt3.smk"}, {"EngStd1.smk", "EngStd2.smk", "EngStd3.smk"},
    {"EngLft1.smk", "EngLft2.smk", "EngLft3.smk"}, {"EngRgt1.smk", "EngRgt2.smk", "EngRgt3.smk"},
};

}  // namespace

EngComponent *guiWindowShipSystem(GuiWindow *window, const char *name) {
    if (!window) return nullptr;
    if (!window->userPtr) window->userPtr = dunFindComponentByName(gWorldObjectsState.dunPlayerShip, name);
    return static_cast<EngComponent *>(window->userPtr);
}

void guiBindShipSystem(GuiWindow *window, const char *name) {
    if (const EngComponent *c = guiWindowShipSystem(window, name)) window->state = dunComponentState(c);
}

void guiDrawSideViewVideo(GuiWindow *window) {
    const int index = window->videoIndex < 12 ? window->videoIndex : 0;
    if (index != gGuiSharedState.sideViewIndex || !gGuiSharedState.sideViewRunning) {
        if (gGuiSharedState.sideViewRunning) VideoStop();
        gGuiSharedState.sideViewRunning = false;
        const int variant = dunRand15() % 3;
        if (PlayVideo(kSideViewFilms[index][variant])) {
            gGuiSharedState.sideViewIndex = index;
            gGuiSharedState.sideViewRunning = true;
        }
    }
    if (!gGuiSharedState.sideViewRunning) {
        if (gCoreState.options.ResolutionMode != 0 && guiScreen()) ClearSurface(guiScreen(), 0);
        guiDrawRaster(window);
    } else if (!CurrentVideo()->step()) {
        // Stepped past the film layer's skip keys: those are the
        // cockpit's here (a station key seats the captain), and the film
        // would eat every key typed while the captain stands.
        gGuiSharedState.sideViewRunning = false;
    }
    guiReload(window);
    // What the view's film does to the rest of the screen is the film
    // player's: the full-screen driver clears the whole screen as a film
    // starts and shows a doubled film from the top left, over the strip
    // above the view, and the larger modes clear the screen each frame
    // without a film. The windows after the view (the strips, the title,
    // the seat buttons) draw again over it every frame.
    for (GuiWindow *w = window->next; w; w = w->next) guiReload(w);
}

void guiDrawCornerArrow(GuiWindow *window) {
    ClipRect r;
    // The arrow sits in its button's bottom-right corner (627, 469 for the
    // 640x480 button at 596, 436): the larger screens move the button out to
    // the screen's corner, and the arrow goes with it.
    if (gGuiSharedState.arrowIcon && guiGadgetRect(window, &r))
        BlitSpriteClipped(guiScreen(), AsSurface(gGuiSharedState.arrowIcon), &r, r.right - 11, r.bottom - 9);
    guiReload(window);
}

void guiInit() {
    const Surface *screen = guiScreen();
    const int W = screen ? screen->width : gPlatformState.TheDisplayMode.width,
              H = screen ? screen->height : gPlatformState.TheDisplayMode.height;
    gGuiSharedState.comArmX = (int16_t)(W - 368);
    gGuiSharedState.comArmY = (int16_t)(H - 168);
    gGuiSharedState.comArmRect = {gGuiSharedState.comArmX, gGuiSharedState.comArmY, (int16_t)(W - 1), (int16_t)(H - 1)};
    gGuiSharedState.comArmInner = {(int16_t)(gGuiSharedState.comArmX + 32), (int16_t)(gGuiSharedState.comArmY + 34),
                                   (int16_t)(gGuiSharedState.comArmX + 172), (int16_t)(gGuiSharedState.comArmY + 154)};
    gGuiSharedState.comArmScreen = {0, 0, (int16_t)(W - 1), (int16_t)(H - 1)};

    const size_t scratchSize = 64 * 1024;
    auto *scratch = static_cast<uint8_t *>(std::malloc(scratchSize));
    gWorldSharedState.StationId = Station::None;
    gGuiSharedState.guiRFont = static_cast<ResourceHandle *>(GetScriptSymbolValue("RFont"));
    gGuiSharedState.guiGFont = static_cast<ResourceHandle *>(GetScriptSymbolValue("GFont"));
    guiChooseFontSet();

    static const char *const kCrew[12] = {"cw_x_nm.bbm", "cw_x_nt.bbm", "cw_x_wt.bbm", "cw_n_nm.bbm",
                                          "cw_n_nt.bbm", "cw_n_wt.bbm", "cw_i_nm.bbm", "cw_i_nt.bbm",
                                          "cw_i_wt.bbm", "cw_u_nm.bbm", "cw_u_nt.bbm", "cw_u_wt.bbm"};
    for (int i = 0; i < 12; ++i) gGuiSharedState.crewIcons[i] = LoadIcon(kCrew[i]);
    static const char *const kAutopilot[10] = {"lp_lds.bbm",   "lp_fast.bbm", "lp_slow.bbm",  "lp_algn.bbm",
                                               "lp_dist.bbm",  "lp_ldsk.bbm", "lp_fastk.bbm", "lp_slowk.bbm",
                                               "lp_algnk.bbm", "lp_distk.bbm"};
    for (int i = 0; i < 10; ++i) gGuiSharedState.autopilotIcons[i] = LoadIcon(kAutopilot[i]);
    gGuiSharedState.arrowIcon = LoadIcon("arrow.bbm");
    for (Raster *&save : gGuiSharedState.cursorSave) {
        std::free(save);
        save = nullptr;
    }
    // Only the 3D card draws the pointer itself: a start without it keeps no
    // icon of an earlier start, whose resources are gone.
    gGuiSharedState.cursorIcon = nullptr;
    if (gCoreState.options.CardMode) {
        gGuiSharedState.cursorIcon = LoadIcon("cursor.bbm");
        if (gGuiSharedState.cursorIcon)
            for (Raster *&save : gGuiSharedState.cursorSave)
                save = SaveArea(gGuiSharedState.cursorIcon->width, gGuiSharedState.cursorIcon->height);
    }
    gGuiSharedState.smallIcon = LoadIcon("sm_sm.bbm");
    std::memset(gGuiSharedState.weaponIcons, 0, sizeof gGuiSharedState.weaponIcons);
    gGuiSharedState.weaponNullIcon = LoadIcon("wp_null0.bbm");
    static const struct {
        int kind;
        const char *files[4];
    } kWeapons[] = {{0, {"wp_pbcf0.bbm", "wp_pbcf1.bbm", "wp_pbca0.bbm", "wp_pbca1.bbm"}},
                    {3, {"wp_skf0.bbm", "wp_skf1.bbm", "wp_ska0.bbm", "wp_ska1.bbm"}},
                    {4, {"wp_ldif0.bbm", "wp_ldif1.bbm", "wp_ldia0.bbm", "wp_ldia1.bbm"}}};
    for (const auto &w : kWeapons)
        for (int i = 0; i < 4; ++i) gGuiSharedState.weaponIcons[w.kind][i / 2][i % 2] = LoadIcon(w.files[i]);
    // The sprites and save areas of an earlier start-up (tests start up again).
    std::free(gGuiSharedState.navCursorSprite);
    gGuiSharedState.navCursorSprite = nullptr;
    for (uint8_t *&sprite : gGuiSharedState.shipClassSprites) {
        std::free(sprite);
        sprite = nullptr;
    }
    gGuiSharedState.navCursor = LoadIcon("navcurs.bbm");
    if (scratch) gGuiSharedState.navCursorSprite = MakeSprite(gGuiSharedState.navCursor, scratch, scratchSize);
    std::free(gGuiSharedState.sightSprite);
    gGuiSharedState.sightSprite = nullptr;
    gGuiSharedState.sightIcon = LoadIcon("sight.bbm");
    if (scratch) gGuiSharedState.sightSprite = MakeSprite(gGuiSharedState.sightIcon, scratch, scratchSize);
    static const char *const kClasses[19] = {"S_CORVETTE.BBM",  "S_FREIGHTER.BBM", "S_COMMAND.BBM",   nullptr,
                                             "S_TRANSPORT.BBM", "S_CRUISER.BBM",   "S_PATCOM.BBM",    "S_CFIGHTER.BBM",
                                             "S_SFIGHTER.BBM",  "S_TUG.BBM",       "S_MISSILE.BBM",   "S_MINE.BBM",
                                             "S_DRONE.BBM",     "S_STATION.BBM",   "S_DESTROYER.BBM", "S_CARRIER.BBM",
                                             "S_COMMRELAY.BBM", nullptr,           "S_RING.BBM"};
    for (int i = 0; i < 19; ++i) {
        gGuiSharedState.shipClassIcons[i] = kClasses[i] ? LoadIcon(kClasses[i]) : nullptr;
        gGuiSharedState.shipClassSprites[i] =
            scratch ? MakeSprite(gGuiSharedState.shipClassIcons[i], scratch, scratchSize) : nullptr;
    }

    static const char *const kSideViews[12] = {"CMDStand", "CMDLft", "CMDRgt", "NAVStand", "NAVLft", "NAVRgt",
                                               "WEPStand", "WEPLft", "WEPRgt", "ENGStand", "ENGLft", "ENGRgt"};
    for (const char *name : kSideViews) guiRegisterScreen(name, guiBuildSideViewScreen, guiCockpitKeyHandler);
    guiRegisterScreen("Bridge", guiBuildBridgeScreen, guiCockpitKeyHandler);
    guiRegisterScreen("COM", guiBuildComScreen, guiCockpitKeyHandler);
    NavMapRegisterScreen();
    guiRegisterScreen("NAV", guiBuildNavScreen, guiCockpitKeyHandler);
    guiRegisterScreen("WEP", guiBuildWepScreen, guiCockpitKeyHandler);
    guiRegisterScreen("ENG", guiBuildEngScreen, guiCockpitKeyHandler);
    guiSetScreenPanel("COM", 0);
    guiSetScreenPanel("NAV", 1);
    guiSetScreenPanel("WEP", 2);
    guiSetScreenPanel("ENG", 3);
    guiRegisterScreen("FrontHome", frontBuildHome, frontKeyHandler);
    guiRegisterScreen("FrontRoster", frontBuildRoster, frontKeyHandler);
    guiRegisterScreen("FrontTime", frontBuildTime, frontKeyHandler);
    guiRegisterScreen("FrontCredits", frontBuildCredits, frontKeyHandler);
    guiRegisterScreen("FrontAction", frontBuildAction, frontKeyHandler);
    guiRegisterScreen("Confirm", frontBuildConfirm, frontKeyHandler);
    guiRegisterScreen("NewRostSlot", frontBuildNewRosterSlot, frontKeyHandler);
    guiRegisterScreen("OptionScreen", frontBuildOptions, frontOptionsKeyHandler);
    std::free(scratch);
}
