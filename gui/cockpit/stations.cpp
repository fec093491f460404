// Station switching, the remembered screen, the look-around screens and the
// bridge.
#include <cstring>

#include "RES/util.h"
#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/cockpit/nav.h"
#include "gui/cockpit/wep_station.h"
#include "gui/gui.h"
#include "gui/options.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/station.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/cameras.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "present/wireframe.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

bool ShipHasWeapons() {
    return gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim &&
           gWorldObjectsState.dunPlayerShip->sim->weaponCount >= 2;
}

struct StationScreen {
    const char *screen;
    const char *film;
    int id;
    uint16_t listOrder;  // the contact list's order; 0: unchanged
};
const StationScreen kStations[4] = {
    {"COM", "cmdsit.smk", Station::Com, 1},
    {"NAV", "navsit.smk", Station::Nav, 1},
    {"WEP", "wepsit.smk", Station::Wep, 2},
    {"ENG", "engsit.smk", Station::Eng, 0},
};

bool Allowed(int station) {
    if (station >= 2 && !ShipHasWeapons()) return false;
    if (station == 3 && !gCoreState.options.optEngineering) return false;
    return true;
}

void Switch(int station, bool film) {
    const StationScreen &s = kStations[station];
    guiLeaveStation();
    if (film) guiPlayCockpitFilm(s.film);
    guiSetScreen(s.screen);
    gWorldSharedState.StationId = s.id;
    if (s.listOrder && s.listOrder != gAiState.dunContactSortMode) {
        gAiState.dunContactSortMode = s.listOrder;
        // The panel names the new order at once: the rows follow it now too.
        dunResetContactClock();
    }
    if (station == 2) dunUpdateViewFlag();
    else guiSetWeaponView(0);
    gGuiCockpitState.speakerDrawn = 0;
    SoundPlay(11, 0, 0, 0, 0);
}

void ByButton(int station) {
    if (Allowed(station)) Switch(station, true);
}

// The keys and scripts: a film only when sitting down from no station.
void ByKey(int station) {
    if (Allowed(station)) Switch(station, gWorldSharedState.StationId == Station::None);
}

}  // namespace

void guiSetWeaponView(int on) { gGuiCockpitState.guiWeaponsView = on ? 1 : 0; }

void guiSwitchToCom(GuiWindow *) { ByButton(0); }
void guiSwitchToNav(GuiWindow *) { ByButton(1); }
void guiSwitchToWep(GuiWindow *) { ByButton(2); }
void guiSwitchToEng(GuiWindow *) { ByButton(3); }
void guiSwitchToComKey() { ByKey(0); }
void guiSwitchToNavKey() { ByKey(1); }
void guiSwitchToWepKey() { ByKey(2); }
void guiSwitchToEngKey() { ByKey(3); }

void guiSwitchToOptions() {
    guiLeaveStation();
    if (gWorldFlightState.dunRemoteLinked) dunLeaveRemoteControl();
    guiRememberScreen();
    guiSetScreen("OptionScreen");
    gWorldSharedState.StationId = Station::Options;
    guiSetWeaponView(0);
    gCoreState.frame.dunFrozen = 1;
    SoundPauseAll();
}

void guiLeaveStation() {
    if (gWorldObjectsState.dunPlayerCamera) gWorldObjectsState.dunPlayerCamera->control = CameraPlayer;
    guiEngLeaveStation();
    if (gScriptInterpState.briefingOpen) ResetMissionFlags();
    gScriptInterpState.briefingOpen = 0;
    gGuiWidgetsState.objectivesOpen = 0;
    gGuiWidgetsState.localSpaceOpen = 0;
    gCoreState.frame.dunFrozen = 0;
    VideoStop();
}

void guiRememberScreen() {
    if (gGuiCockpitState.rememberedScreen) return;
    gGuiCockpitState.rememberedStation = gWorldSharedState.StationId;
    gGuiCockpitState.rememberedFullScreen = gPresentState.guiFullScreen;
    gGuiCockpitState.rememberedScreen = 1;
}

void guiResetCockpit() {
    guiResetKeyHandler();
    guiNavReset();
    guiWepReset();
    WireframeResetSchematic();
    // A cut still running when the mission ended kept the screen it took
    // over: the next mission starts on its own.
    gGuiCockpitState.rememberedScreen = 0;
    gGuiCockpitState.rememberedStation = 0;
    gGuiCockpitState.rememberedFullScreen = 0;
    gPresentState.cinematicView = 0;
    gPresentState.cinematicHold = 0;
    gGuiCockpitState.guiEndTimer = 0;
}

void guiReturnToScreen() {
    if (gGuiCockpitState.rememberedScreen) {
        static const char *const kScreens[5] = {nullptr, "COM", "NAV", "WEP", "ENG"};
        const int32_t id = gGuiCockpitState.rememberedStation;
        if (id >= Station::Com && id <= Station::Eng) {
            gWorldSharedState.StationId = id;
            guiSetScreen(kScreens[id]);
        } else {
            // A temporary view taken from no station or the options screen
            // comes back on the navigation screen, counted as COM.
            gWorldSharedState.StationId = Station::Com;
            guiSetScreen("NAV");
        }
        if (gGuiCockpitState.rememberedFullScreen) guiEnterFullScreen();
        else guiLeaveFullScreen();
        gGuiCockpitState.rememberedScreen = 0;
    } else if (gPresentState.guiFullScreen) {
        guiLeaveFullScreen();
    }
    SoundResumeAll();
}

// ---- Look-around screens ------------------------------------------------------------------

namespace {

struct SideView {
    const char *screen;
    const char *view;
    int buttons[2];  // stations of two of Butt1..Butt4
};
// Each station's standing screen, then its left and right screens.
const SideView kSideViews[12] = {
    {"CMDStand", "CMDStdB", {0, 1}}, {"CMDLft", "CMDLftW", {0, 2}}, {"CMDRgt", "CMDRgtW", {0, 3}},
    {"NAVStand", "NAVStdB", {0, 1}}, {"NAVLft", "NAVLftW", {1, 3}}, {"NAVRgt", "NAVRgtW", {1, 2}},
    {"WEPStand", "WEPStdB", {2, 3}}, {"WEPLft", "WEPLftW", {1, 2}}, {"WEPRgt", "WEPRgtW", {0, 2}},
    {"ENGStand", "ENGStdB", {2, 3}}, {"ENGLft", "ENGLftW", {0, 3}}, {"ENGRgt", "ENGRgtW", {1, 3}},
};
// Each station's films: turning left, turning right, back from the left,
// back from the right.
const char *const kTurnFilms[4][4] = {
    {"cmdlft.smk", "cmdrgt.smk", "cmdlftb.smk", "cmdrgtb.smk"},
    {"navlft.smk", "navrgt.smk", "navlftb.smk", "navrgtb.smk"},
    {"weplft.smk", "weprgt.smk", "weplftb.smk", "weprgtb.smk"},
    {"englft.smk", "engrgt.smk", "englftb.smk", "engrgtb.smk"},
};
const char *const kButtons[4] = {"Butt1", "Butt2", "Butt3", "Butt4"};
void (*const kButtonRoutines[4])(GuiWindow *) = {guiSwitchToCom, guiSwitchToNav, guiSwitchToWep, guiSwitchToEng};

int SideViewIndex(const char *screen) {
    for (int i = 0; i < 12; ++i)
        if (screen && !std::strcmp(screen, kSideViews[i].screen)) return i;
    return -1;
}

// The look-left (1) and look-right (2) keys of the bindings that are down,
// each with the left Shift state it was bound with.
uint8_t LookKeysDown() {
    const uint8_t *keys = GetKeyDownTable();
    if (!keys) return 0;
    uint8_t bits = 0;
    for (int i = 0; i < 2; ++i) {
        const LookKey &k = gPresentState.lookKeys[1 + i];  // R_LOOK_LEFT, R_LOOK_RIGHT
        if (k.scan && k.scan < 256 && keys[k.scan] && int8_t(keys[0x2A]) == k.shift) bits |= uint8_t(1 << i);
    }
    return bits;
}

}  // namespace

bool guiPlayCockpitFilm(const char *name) {
    if (!PlayVideo(name)) return false;
    gPlatformState.VideoPlaying = 1;
    return true;
}

bool guiSideViewDeclared(const char *screen) {
    const GuiScreen *s = guiFindScreen(screen);
    if (s && s->windows) return true;
    // A GUI script of a mod may leave the look-around out: the captain then
    // stays where he is, and the log says why once.
    const int i = SideViewIndex(screen);
    const uint16_t bit = i >= 0 ? uint16_t(1u << i) : 0;
    if (!bit || !(gGuiCockpitState.sideViewsMissingSaid & bit))
        dunDebugPrintf("The GUI script has no screen \"%s\": the captain stays where he is", screen ? screen : "");
    gGuiCockpitState.sideViewsMissingSaid |= bit;
    return false;
}

int guiLookAroundTurn(int index, int x, int y, int lookPressed) {
    if (index < 0 || index >= 12) return -1;
    const int station = index / 3, side = index % 3;
    const bool left = (y < 440 && x < 100) || (lookPressed & 1);
    const bool right = (y < 440 && x > 540) || (lookPressed & 2);
    if (side == 0 && left) return station * 3 + 1;
    if (side == 0 && right) return station * 3 + 2;
    if (side == 1 && right) return station * 3;
    if (side == 2 && left) return station * 3;
    return -1;
}

void guiBuildSideViewScreen() {
    const int i = SideViewIndex(gGuiSharedState.guiScreen ? gGuiSharedState.guiScreen->name : nullptr);
    if (i < 0) return;
    const SideView &v = kSideViews[i];
    for (int b : v.buttons) guiBindActivate(kButtons[b], kButtonRoutines[b]);
    if (GuiWindow *w = guiBindUpdate(v.view, guiLookAroundUpdate)) {
        w->draw = guiDrawSideViewVideo;
        w->videoIndex = uint16_t(i);
        w->flags |= GuiFlag::RootOption;
    }
}

int8_t guiLookAroundUpdate(GuiWindow *window) {
    const int index = window->videoIndex < 12 ? window->videoIndex : 0;
    const uint8_t down = LookKeysDown();
    const uint8_t pressed = down & uint8_t(~gGuiCockpitState.lookKeysHeld);
    gGuiCockpitState.lookKeysHeld = down;
    const int to = guiLookAroundTurn(index, gPlatformState.mouse.x, gPlatformState.mouse.y, pressed);
    if (to >= 0 && guiSideViewDeclared(kSideViews[to].screen)) {
        // The film of the turn: from the standing view to a side, or back.
        const int side = index % 3, film = side == 0 ? to % 3 - 1 : side + 1;
        guiPlayCockpitFilm(kTurnFilms[index / 3][film]);
        guiSetScreen(kSideViews[to].screen);
        // The pass stops walking for the film; the old view is not drawn.
        return -1;
    }
    return guiDefaultHandler(window);
}

// ---- Bridge -------------------------------------------------------------------------------

namespace {

void RequestMissionOver(GuiWindow *) { gWorldSharedState.missionOver = 1; }

int8_t UpdateStatus(GuiWindow *window) {
    window->text = guiBridgeStatusText(gCoreState.frame.dunGameClock, gWorldFlightState.dunRemoteLinked ? 1 : 0);
    guiReload(window);
    return guiDefaultHandler(window);
}

}  // namespace

const char *guiBridgeStatusText(uint32_t clock, int linkState) {
    static const char *const kWords[3] = {"OK", "LINKED", "DEAD"};
    const uint32_t half = linkState == 0 ? 200 : 100;
    if (linkState < 0 || linkState > 2) linkState = 0;
    return clock % (2 * half) < half ? "STATUS" : kWords[linkState];
}

void SetCockpitShellHooks(const CockpitShellHooks *hooks) {
    gGuiCockpitState.shellHooks = hooks ? *hooks : CockpitShellHooks{};
}

void guiBuildBridgeScreen() {
    if (gGuiCockpitState.shellHooks.advanceFrameClock) gGuiCockpitState.shellHooks.advanceFrameClock();
    // Every game draws the runtime's numbers from this seed on: the build
    // runs as the GUI script declares the screen, at start-up.
    dunSeedRand15(1253567);
    for (int b = 0; b < 4; ++b) guiBindActivate(kButtons[b], kButtonRoutines[b]);
    guiBindActivate("ExitButt", RequestMissionOver);
    guiBindUpdate("Status", UpdateStatus);
    gGuiCockpitState.bridgeTitle = static_cast<GuiWindow *>(GetScriptSymbolValue("Title"));
    // The look-around pictures stay where they are: a side view's picture
    // that followed the mouse would pull the bridge apart under the captain.
    GuiWindow *view = guiCreateWindow(GUI_TOP_L, nullptr, nullptr, guiDefaultHandler, guiDraw3D, 0, 0, 640, 336, 0);
    // A 3D view reads its viewer through a reference to the camera variable,
    // so that it follows whatever camera the mission makes the player's.
    view->userPtr = &gWorldObjectsState.dunPlayerCamera;
    // The camera key steps the camera of this window and labels it.
    gGuiCockpitState.currentCamera = view;
}
