// The cockpit shell: station switches, the remembered screen, look-around,
// the views and cameras, the mission end, the pause, the comms arm and the
// crew speaker.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../platform/wave_bytes.h"
#include "RES/res_state.h"
#include "RES/util.h"
#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "common/temp_dir.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/cockpit/bound.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/options.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui_fixture.h"
#include "os/files/paths.h"
#include "os/media/audio.h"
#include "platform/platform_state.h"
#include "platform/smack.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/cameras.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace guitest {
namespace {

void NoBuild() {}
void NoKeys(uint16_t) {}

class Cockpit : public GuiTest {
protected:
    ruvotest::TempDir dir;
    SceneItem ship{}, camera{};
    Sim sim{};
    void SetUp() override {
        GuiTest::SetUp();
        osFlushPathCache();
        guiResetScreens();
        for (const char *name : {"COM", "NAV", "WEP", "ENG", "OptionScreen", "CMDStand", "CMDLft", "CMDRgt"})
            guiRegisterScreen(name, NoBuild, NoKeys);
        gGuiSharedState.guiScreen = &gGuiSharedState.guiNullScreen;
        guiSetScreen("Null");
        ship.sim = &sim;
        sim.weaponCount = 2;
        gWorldObjectsState.dunPlayerShip = &ship;
        gWorldObjectsState.dunControlledObject = &ship;
        gWorldObjectsState.dunPlayerCamera = &camera;
        gWorldSharedState.StationId = Station::None;
        gAiState.dunContactSortMode = 1;
        gGuiCockpitState.rememberedScreen = 0;
        gPresentState.guiFullScreen = 0;
        gScriptMissionState.missionEndState = 0;
        gScriptMissionState.missionEnding = 0;
        gPresentState.cinematicView = 0;
        gWorldSharedState.missionOver = 0;
        gCoreState.frame.dunFrozen = 0;
        gCoreState.options.optEngineering = 0xFF;
        gCoreState.options.optDirector = 0;
        gScriptMissionState.missionScore = gScriptMissionState.targetTime = gScriptMissionState.timeScore =
            gWorldSharedState.missionClock = 0;
        gWorldSharedState.dunMissionSuccess = 0;
    }
    void TearDown() override {
        dunClearDialogue();
        guiCloseComArmVideos();
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = nullptr;
        gWorldObjectsState.dunPlayerCamera = nullptr;
        gWorldSharedState.StationId = Station::None;
        gCoreState.options.optEngineering = 0xFF;
        gCoreState.options.optDirector = 0;
        gCoreState.frame.dunFrozen = 0;
        gWorldSharedState.missionOver = 0;
        osFlushPathCache();
        GuiTest::TearDown();
    }
    static std::string Screen() {
        return gGuiSharedState.guiScreen && gGuiSharedState.guiScreen->name ? gGuiSharedState.guiScreen->name : "";
    }
    static std::string Film() { return VideoState().name ? VideoState().name : ""; }
};

TEST_F(Cockpit, StationSwitchesByButtonAndByKey) {
    struct {
        void (*button)(GuiWindow *);
        void (*key)();
        const char *screen, *film;
        int id, listOrder;
    } rows[] = {
        {guiSwitchToCom, guiSwitchToComKey, "COM", "cmdsit.smk", 1, 1},
        {guiSwitchToNav, guiSwitchToNavKey, "NAV", "navsit.smk", 2, 1},
        {guiSwitchToWep, guiSwitchToWepKey, "WEP", "wepsit.smk", 3, 2},
        {guiSwitchToEng, guiSwitchToEngKey, "ENG", "engsit.smk", 4, 2},  // ENG keeps the mode it found
    };
    for (const auto &r : rows) {
        gWorldSharedState.StationId = Station::Com;
        guiSetScreen("Null");
        gAiState.dunContactSortMode = 2;
        r.button(nullptr);
        EXPECT_EQ(Screen(), r.screen);
        EXPECT_EQ(gWorldSharedState.StationId, r.id);
        // The contact list itself takes the station's order.
        EXPECT_EQ(gAiState.dunContactSortMode, r.listOrder);
        EXPECT_EQ(Film(), r.film);
        // The key's switch plays no film while a station is current...
        guiSwitchToComKey();
        PlayVideo("none.smk");
        r.key();
        EXPECT_EQ(Film(), "none.smk") << r.screen;
        EXPECT_EQ(gWorldSharedState.StationId, r.id);
        // ...and sits down with the film from no station.
        gWorldSharedState.StationId = Station::None;
        r.key();
        EXPECT_EQ(Film(), r.film);
    }
}

TEST_F(Cockpit, WeaponsAndEngineeringNeedTwoWeapons) {
    sim.weaponCount = 1;
    gWorldSharedState.StationId = Station::Com;
    guiSetScreen("COM");
    for (auto sw : {guiSwitchToWep, guiSwitchToEng}) sw(nullptr);
    guiSwitchToWepKey();
    guiSwitchToEngKey();
    EXPECT_EQ(gWorldSharedState.StationId, Station::Com);
    EXPECT_EQ(Screen(), "COM");
    sim.weaponCount = 2;
    gCoreState.options.optEngineering = 0;  // "engoff"
    guiSwitchToEngKey();
    EXPECT_EQ(gWorldSharedState.StationId, Station::Com);
    guiSwitchToWepKey();
    EXPECT_EQ(gWorldSharedState.StationId, Station::Wep);
}

TEST_F(Cockpit, TheRememberedScreenComesBack) {
    struct {
        int remembered;
        uint8_t full;
        const char *screen;
        int id;
    } rows[] = {{1, 0, "COM", 1}, {3, 1, "WEP", 3}, {4, 0, "ENG", 4}, {0, 0, "NAV", 1}, {5, 1, "NAV", 1}};
    for (const auto &r : rows) {
        gWorldSharedState.StationId = r.remembered;
        gPresentState.guiFullScreen = r.full;
        gGuiCockpitState.rememberedScreen = 0;
        guiRememberScreen();
        gWorldSharedState.StationId = Station::Nav;
        gPresentState.guiFullScreen = 0;
        guiRememberScreen();  // a screen already remembered stays
        guiSetScreen("Null");
        guiReturnToScreen();
        EXPECT_EQ(Screen(), r.screen) << r.remembered;
        EXPECT_EQ(gWorldSharedState.StationId, r.id) << r.remembered;
        EXPECT_EQ(gPresentState.guiFullScreen, r.full) << r.remembered;
        EXPECT_EQ(gGuiCockpitState.rememberedScreen, 0);
    }
    // The options screen freezes and remembers; the way back thaws.
    gWorldSharedState.StationId = Station::Nav;
    guiSetScreen("NAV");
    guiSwitchToOptions();
    EXPECT_EQ(Screen(), "OptionScreen");
    EXPECT_EQ(gWorldSharedState.StationId, Station::Options);
    EXPECT_TRUE(gCoreState.frame.dunFrozen);
    guiSaveSettings();
    EXPECT_EQ(Screen(), "NAV");
    EXPECT_EQ(gWorldSharedState.StationId, Station::Nav);
    EXPECT_FALSE(gCoreState.frame.dunFrozen);
}

// The mission's end takes the view for its cut and keeps it until the front
// end: the next mission starts with no cut and no screen to go back to, and
// its first escape stays where it is.
TEST_F(Cockpit, TheMissionsEndViewDoesNotCarryIntoTheNext) {
    gWorldSharedState.StationId = Station::Eng;
    guiSetScreen("ENG");
    guiPushFullScreen();
    ASSERT_TRUE(gPresentState.cinematicView);
    ASSERT_TRUE(gGuiCockpitState.rememberedScreen);
    guiResetCockpit();
    EXPECT_FALSE(gPresentState.cinematicView);
    gWorldSharedState.StationId = Station::Com;
    guiSetScreen("COM");
    guiReturnToScreen();
    EXPECT_EQ(Screen(), "COM");
    EXPECT_EQ(gWorldSharedState.StationId, Station::Com);
}

TEST_F(Cockpit, LookAroundTurnsAtTheScreenEdges) {
    struct {
        int index, x, y;
        const char *screen;
    } rows[] = {
        {0, 99, 400, "CMDLft"},    {0, 100, 400, "CMDStand"}, {0, 541, 400, "CMDRgt"},
        {0, 540, 400, "CMDStand"}, {0, 99, 440, "CMDStand"},  {1, 541, 10, "CMDStand"},
        {1, 540, 10, "CMDLft"},    {2, 99, 10, "CMDStand"},   {2, 100, 10, "CMDRgt"},
    };
    static const char *const kScreens[3] = {"CMDStand", "CMDLft", "CMDRgt"};
    for (const char *name : kScreens) {
        guiBeginScreen(name);
        Make(0, 0, 640, 440);
        guiEndScreen(name);
    }
    for (const auto &r : rows) {
        guiSetScreen(kScreens[r.index]);
        GuiWindow *view = Make(0, 0, 100, 100);
        view->videoIndex = uint16_t(r.index);
        gPlatformState.mouse.x = r.x;
        gPlatformState.mouse.y = r.y;
        guiLookAroundUpdate(view);
        EXPECT_EQ(Screen(), r.screen) << r.index << " " << r.x << "," << r.y;
    }
}

// The turn rule of every side view: the mouse above y 440 at the left or
// right edge, or a press of the look-left (1) or look-right (2) key, turns
// a standing view to its sides and a side view back (never on round).
TEST_F(Cockpit, TheLookKeysAndTheMouseTurnBetweenTheSideViews) {
    struct Row {
        int index, x, y, keys, to;
    };
    std::vector<Row> rows;
    for (int station = 0; station < 4; ++station) {
        const int stand = station * 3, left = stand + 1, right = stand + 2;
        const std::vector<Row> own = {
            {stand, 320, 200, 1, left}, {stand, 320, 200, 2, right}, {stand, 320, 460, 1, left},
            {stand, 50, 460, 0, -1},    {stand, 99, 439, 0, left},   {stand, 541, 10, 0, right},
            {stand, 320, 200, 3, left}, {stand, 320, 200, 0, -1},    {left, 320, 200, 2, stand},
            {left, 320, 200, 1, -1},    {left, 50, 200, 0, -1},      {left, 541, 200, 0, stand},
            {left, 600, 440, 0, -1},    {right, 320, 200, 1, stand}, {right, 320, 200, 2, -1},
            {right, 600, 200, 0, -1},   {right, 99, 200, 0, stand},  {right, 100, 200, 0, -1},
        };
        rows.insert(rows.end(), own.begin(), own.end());
    }
    for (const Row &r : rows)
        EXPECT_EQ(guiLookAroundTurn(r.index, r.x, r.y, r.keys), r.to)
            << r.index << " at " << r.x << "," << r.y << " keys " << r.keys;
    EXPECT_EQ(guiLookAroundTurn(12, 50, 200, 1), -1);
    EXPECT_EQ(guiLookAroundTurn(-1, 50, 200, 1), -1);
}

// A look key turns the view on its press, with its film, and a key held
// down through the turn does not turn it on.
TEST_F(Cockpit, AHeldLookKeyTurnsOnce) {
    static const char *const kScreens[3] = {"CMDStand", "CMDLft", "CMDRgt"};
    GuiWindow *views[3] = {};
    for (int i = 0; i < 3; ++i) {
        guiBeginScreen(kScreens[i]);
        views[i] = Make(0, 20, 640, 440);
        views[i]->videoIndex = uint16_t(i);
        guiEndScreen(kScreens[i]);
    }
    const LookKey saved[2] = {gPresentState.lookKeys[1], gPresentState.lookKeys[2]};
    gPresentState.lookKeys[1] = {0x4B, 0};  // keypad 4: look left
    gPresentState.lookKeys[2] = {0x4D, 0};  // keypad 6: look right
    gPlatformState.mouse.x = 320;
    gPlatformState.mouse.y = 200;
    gGuiCockpitState.lookKeysHeld = 0;
    guiSetScreen("CMDRgt");
    gPlatformState.KeyDownTable[0x4B] = 0xFF;
    guiLookAroundUpdate(views[2]);
    EXPECT_EQ(Screen(), "CMDStand");
    EXPECT_STREQ(VideoLastName(), "cmdrgtb.smk");
    guiLookAroundUpdate(views[0]);  // still held
    EXPECT_EQ(Screen(), "CMDStand");
    gPlatformState.KeyDownTable[0x2A] = 0xFF;  // with Shift it is another key's binding
    gPlatformState.KeyDownTable[0x4B] = 0;
    guiLookAroundUpdate(views[0]);
    gPlatformState.KeyDownTable[0x4B] = 0xFF;
    guiLookAroundUpdate(views[0]);
    EXPECT_EQ(Screen(), "CMDStand");
    gPlatformState.KeyDownTable[0x2A] = 0;
    gPlatformState.KeyDownTable[0x4B] = 0;
    guiLookAroundUpdate(views[0]);
    gPlatformState.KeyDownTable[0x4B] = 0xFF;
    guiLookAroundUpdate(views[0]);
    EXPECT_EQ(Screen(), "CMDLft");
    EXPECT_STREQ(VideoLastName(), "cmdlft.smk");
    gPlatformState.KeyDownTable[0x4B] = 0;
    gPresentState.lookKeys[1] = saved[0];
    gPresentState.lookKeys[2] = saved[1];
    VideoStop();
}

TEST_F(Cockpit, TheBridgeViewLooksThroughThePlayerCamera) {
    static int clockSteps;
    clockSteps = 0;
    const CockpitShellHooks shell = {.advanceFrameClock = [] { ++clockSteps; }};
    SetCockpitShellHooks(&shell);
    dunSeedRand15(99);
    guiBuildBridgeScreen();
    SetCockpitShellHooks(nullptr);
    ASSERT_NE(gGuiWidgetsState.guiLastCreated, nullptr);
    EXPECT_EQ(gGuiWidgetsState.guiLastCreated->userPtr, static_cast<void *>(&gWorldObjectsState.dunPlayerCamera));
    // The build steps the game's clock once and starts the runtime's numbers
    // from the bridge's seed, whatever was drawn before.
    EXPECT_EQ(clockSteps, 1);
    const int first = dunRand15();
    dunSeedRand15(1253567);
    EXPECT_EQ(first, dunRand15());
    guiBuildBridgeScreen();  // without the shell it still builds
}

TEST_F(Cockpit, BridgeStatusBlinks) {
    EXPECT_STREQ(guiBridgeStatusText(0, 0), "STATUS");
    EXPECT_STREQ(guiBridgeStatusText(199, 0), "STATUS");
    EXPECT_STREQ(guiBridgeStatusText(200, 0), "OK");
    EXPECT_STREQ(guiBridgeStatusText(399, 0), "OK");
    EXPECT_STREQ(guiBridgeStatusText(400, 0), "STATUS");
    EXPECT_STREQ(guiBridgeStatusText(100, 1), "LINKED");
    EXPECT_STREQ(guiBridgeStatusText(250, 2), "STATUS");
    EXPECT_STREQ(guiBridgeStatusText(150, 2), "DEAD");
}

TEST_F(Cockpit, FullScreenAndCinematicViews) {
    guiEnterFullScreen();
    EXPECT_EQ(Screen(), "NAV");
    EXPECT_EQ(gWorldSharedState.StationId, Station::Nav);
    EXPECT_TRUE(gPresentState.guiFullScreen);
    EXPECT_TRUE(gPresentState.cameraCut[0]);
    gPresentState.cameraCut[0] = 0;
    camera.control = CameraTrack;
    guiLeaveFullScreen();
    EXPECT_FALSE(gPresentState.guiFullScreen);
    EXPECT_EQ(camera.control, CameraPlayer);
    EXPECT_TRUE(gPresentState.cameraCut[0]);

    // A cinematic takes the view and gives it back, unless the director runs.
    gWorldSharedState.StationId = Station::Wep;
    guiSetScreen("WEP");
    camera.control = CameraContact;
    guiPushFullScreen();
    EXPECT_TRUE(gPresentState.cinematicView);
    guiEnterFullScreen();
    camera.control = CameraTrack;
    gCoreState.options.optDirector = 0xFF;
    guiPopFullScreen();
    EXPECT_TRUE(gPresentState.cinematicView);
    EXPECT_TRUE(gPresentState.guiFullScreen);
    gCoreState.options.optDirector = 0;
    guiPopFullScreen();
    EXPECT_FALSE(gPresentState.cinematicView);
    EXPECT_FALSE(gPresentState.guiFullScreen);
    EXPECT_EQ(Screen(), "WEP");
    EXPECT_EQ(gWorldSharedState.StationId, Station::Wep);
}

// A cut is seen from the navigation station: the weapons station (whose
// full-screen view is its weapon camera's) and standing up leave for it, the
// others stay. The switch comes first and leaves the full-screen view, then
// the view is saved: a cut begun in the weapons station's full-screen view
// ends at the navigation station with its panels; at the others the
// full-screen view it found stays one when the cut ends.
TEST_F(Cockpit, ACutLeavesTheWeaponsStationForTheNavigationStation) {
    const struct {
        int station;
        const char *screen;
        uint8_t full;
        int id;
        const char *cutScreen;
        uint8_t fullAfter;  // the view saved, and given back when the cut ends
    } rows[] = {{0, "Null", 0, 2, "NAV", 0}, {1, "COM", 0, 1, "COM", 0}, {2, "NAV", 1, 2, "NAV", 1},
                {3, "WEP", 0, 2, "NAV", 0},  {3, "WEP", 1, 2, "NAV", 0}, {4, "ENG", 0, 4, "ENG", 0},
                {4, "ENG", 1, 4, "ENG", 1}};
    for (const auto &r : rows) {
        gWorldSharedState.StationId = r.station;
        guiSetScreen(r.screen);
        gPresentState.guiFullScreen = r.full;
        gGuiCockpitState.rememberedScreen = 0;
        gPresentState.cinematicView = 0;
        guiEnterCinematic();
        EXPECT_EQ(Screen(), r.cutScreen) << r.station;
        EXPECT_EQ(gWorldSharedState.StationId, r.id) << r.station;
        EXPECT_TRUE(gPresentState.guiFullScreen) << r.station;
        EXPECT_EQ(gGuiCockpitState.rememberedStation, r.id) << r.station;
        EXPECT_EQ(gGuiCockpitState.savedFullScreen, r.fullAfter) << r.station << " " << int(r.full);
        // The end of the cut.
        gPresentState.cinematicView = 1;
        guiRestoreViewMode();
        guiReturnToScreen();
        EXPECT_EQ(gPresentState.guiFullScreen, r.fullAfter) << r.station << " " << int(r.full);
        EXPECT_EQ(Screen(), r.cutScreen) << r.station;
        EXPECT_EQ(gWorldSharedState.StationId, r.id) << r.station;
    }
}

// The six view keys' cameras and the full-screen view's comings and goings
// leave the weapons station's hardpoint view as it is; a screen switch turns
// it back on.
TEST_F(Cockpit, TheHardpointViewIsTheScreenSwitchesOnly) {
    gWorldSharedState.StationId = Station::Wep;
    guiSetScreen("WEP");
    ASSERT_EQ(gGuiWidgetsState.guiWeaponsHardpointView, 1);
    for (uint8_t shown : {1, 0}) {
        gGuiWidgetsState.guiWeaponsHardpointView = shown;
        for (int mode = kViewNormal; mode <= kViewDocking; ++mode) {
            guiEnterFullScreen();
            guiSetViewMode(mode);
            EXPECT_EQ(gGuiWidgetsState.guiWeaponsHardpointView, shown) << mode;
            guiLeaveFullScreen();
            EXPECT_EQ(gGuiWidgetsState.guiWeaponsHardpointView, shown) << mode;
            guiToggleFullScreen();
            guiToggleFullScreen();
            EXPECT_EQ(gGuiWidgetsState.guiWeaponsHardpointView, shown) << mode;
        }
    }
    ASSERT_EQ(gGuiWidgetsState.guiWeaponsHardpointView, 0);
    guiSetScreen("NAV");
    EXPECT_EQ(gGuiWidgetsState.guiWeaponsHardpointView, 1);
}

TEST_F(Cockpit, CameraCycleAndLabels) {
    struct {
        ControlRoutine from, to;
        const char *label;
    } rows[] = {
        {CameraContact, CameraChase, "P"},        {CameraChase, CameraExternalSmooth, "M"},
        {CameraExternalSmooth, CameraTrack, "T"}, {CameraTrack, CameraPlayer, "O"},
        {CameraPlayer, CameraChase, "C"},         {CameraLookAtObject, CameraLookAtObject, "NULLI"},
    };
    // A camera window is a 3D view: its user pointer is the viewer's cell.
    GuiWindow *window = Make(0, 0, 50, 20, GUI_TOP_L, nullptr, guiDraw3D);
    window->userPtr = &gWorldObjectsState.dunPlayerCamera;
    for (const auto &r : rows) {
        camera.control = r.from;
        gPresentState.cameraCut[0] = 0;
        guiCycleCamera(window);
        EXPECT_EQ(camera.control, r.to) << r.label;
        EXPECT_STREQ(static_cast<const char *>(window->text), r.label);
        EXPECT_TRUE(gPresentState.cameraCut[0]);
    }
}

// The camera key steps the camera of the bridge's view and labels it; a
// label hung on the view steps the view's camera, and a window that is no
// view has none, whatever its user pointer holds.
TEST_F(Cockpit, TheCameraKeyStepsTheBridgeViewsCamera) {
    guiBuildBridgeScreen();
    GuiWindow *bridge = gGuiWidgetsState.guiLastCreated;
    ASSERT_EQ(gGuiCockpitState.currentCamera, bridge);
    GuiWindow *label = Make(4, 4, 20, 10, GUI_REL, bridge);
    GuiWindow *gauge = Make(0, 0, 50, 20);
    SceneItem other{};
    gauge->userPtr = &other;
    const struct {
        GuiWindow *window;
        bool steps;
    } cases[] = {{bridge, true}, {label, true}, {gauge, false}, {nullptr, true}};
    for (const auto &c : cases) {
        camera.control = other.control = CameraPlayer;
        if (c.window) c.window->text = nullptr;
        guiCycleCamera(c.window);
        EXPECT_EQ(camera.control, c.steps ? CameraChase : CameraPlayer) << (&c - cases);
        EXPECT_EQ(other.control, CameraPlayer) << (&c - cases);
        if (c.window) {
            EXPECT_STREQ(static_cast<const char *>(c.window->text), c.steps ? "C" : nullptr) << (&c - cases);
        }
    }
    // The key, in the full-screen view: the label is the bridge view's, and
    // the next change of the view takes it away.
    gWorldSharedState.StationId = Station::Nav;
    gPresentState.guiFullScreen = 1;
    gGuiCockpitState.guiStationLock = 0;
    gGuiCockpitState.KeyBindingTable[0][0x2E] = R_CYCLE_CAMERA;
    camera.control = CameraTrack;
    bridge->text = nullptr;
    guiCockpitKeyHandler(0x2E << 8);
    EXPECT_EQ(camera.control, CameraPlayer);
    EXPECT_STREQ(static_cast<const char *>(bridge->text), "O");
    // Drawn in the corner of a view through the same camera (one glyph of
    // the block font), over no other.
    BlockFont font;
    InitializeScriptSystem();
    ScriptSetSymbolThing(AddScriptSymbol("GFont", nullptr, 0), &font.handle);
    GuiWindow *view = Make(100, 100, 200, 100, GUI_TOP_L, nullptr, guiDraw3D);
    SceneItem *elsewhere = nullptr;
    for (SceneItem **cell : {&elsewhere, &gWorldObjectsState.dunPlayerCamera}) {
        view->userPtr = cell;
        guiWindowRect(view, nullptr, nullptr);
        guiDrawCameraLabel(view);
        EXPECT_EQ(canvas.Count(255), cell == &elsewhere ? 0 : 15);
    }
    FreeScriptBuffers();
    guiLeaveFullScreen();
    EXPECT_EQ(bridge->text, nullptr);
    gGuiCockpitState.KeyBindingTable[0][0x2E] = 0;
    gGuiCockpitState.currentCamera = nullptr;
}

// A camera dropped in the contact view stands off the current contact; in
// another view, or without a contact, off the controlled ship.
TEST_F(Cockpit, TheDroppedCameraCirclesTheContactInTheContactView) {
    Sim cameraSim{}, contactSim{};
    camera.sim = &cameraSim;
    SceneItem contactShip{};
    contactShip.sim = &contactSim;
    contactSim.radius = 300.0f;
    contactSim.position = {0.0, 0.0, 50000.0};
    sim.radius = 100.0f;
    Contact contact{};
    contact.object = &contactShip;
    const struct {
        int mode;
        bool current, offContact;
    } cases[] = {{kViewContact, true, true}, {kViewContact, false, false}, {kViewExternal, true, false}};
    for (const auto &c : cases) {
        gAiState.dunCurrentContact = c.current ? &contact : nullptr;
        guiSetViewMode(c.mode);
        guiDropCamera();
        // Twice the subject's radius from it.
        const Vec3d p = cameraSim.position, at = c.offContact ? contactSim.position : sim.position;
        const double d =
            std::sqrt((p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y) + (p.z - at.z) * (p.z - at.z));
        EXPECT_NEAR(d, c.offContact ? 600.0 : 200.0, 0.5) << (&c - cases);
    }
    gAiState.dunCurrentContact = nullptr;
    camera.sim = nullptr;
}

TEST_F(Cockpit, MissionEndByState) {
    // The end key in flight: a mission marked won (SUCCESS OFF) takes its
    // time bonus, one not won none.
    struct {
        int32_t target, time, perSecond, bonus;
        uint8_t won;
    } bonuses[] = {{6000, 4500, 7, 105, 0xFF}, {4500, 6000, 7, 0, 0xFF}, {100000000, 0, 9, 500, 0xFF},
                   {0, 100, 7, 0, 0xFF},       {6000, 4500, 7, 0, 0},    {100000000, 0, 9, 0, 0}};
    for (const auto &b : bonuses) {
        gWorldSharedState.dunMissionSuccess = b.won;
        gScriptMissionState.missionEndState = 0;
        gScriptMissionState.missionEnding = 0;
        gScriptMissionState.missionScore = 10;
        gScriptMissionState.targetTime = b.target;
        gWorldSharedState.missionClock = b.time;
        gScriptMissionState.timeScore = b.perSecond;
        guiEndMission();
        EXPECT_EQ(gScriptMissionState.missionScore, 10 + b.bonus) << b.target;
        // The end cinematic starts: frozen, full screen, stations locked;
        // the mission the player ended is marked ending, after its start.
        EXPECT_EQ(gScriptMissionState.missionEndState, 1);
        EXPECT_EQ(gScriptMissionState.missionEnding, 1);
        EXPECT_TRUE(gCoreState.frame.dunFrozen);
        EXPECT_TRUE(gGuiCockpitState.guiStationLock);
        EXPECT_TRUE(gPresentState.cinematicView);
        gPresentState.cinematicView = 0;
        gGuiCockpitState.rememberedScreen = 0;
    }
    // Finished: a success waits for its debriefing, a failure leaves.
    gScriptCareer.missionTable[7] = MissionRecord{};
    gScriptCareer.missionTable[7].index = 7;
    gScriptCareer.missionTable[7].missionNumber = 7;
    gScriptMissionState.careerMission = 7;
    wavetest::WriteBytes("vek/resource/text/debrief/dbf_07_0.txt", {'W', 'e', 'l', 'l', ' ', 'd', 'o', 'n', 'e'});
    osFlushPathCache();
    gWorldSharedState.dunMissionSuccess = 0xFF;
    gWorldSharedState.missionOver = 0;
    guiEndMission();
    EXPECT_EQ(gScriptMissionState.missionEndState, 2);
    EXPECT_FALSE(gWorldSharedState.missionOver);
    // A success without a debriefing leaves at once.
    gScriptMissionState.missionEndState = 1;
    gScriptMissionState.careerMission = 8;
    guiEndMission();
    EXPECT_TRUE(gWorldSharedState.missionOver);
    gWorldSharedState.missionOver = 0;
    gScriptMissionState.missionEndState = 1;
    gWorldSharedState.dunMissionSuccess = 0;
    guiEndMission();
    EXPECT_TRUE(gWorldSharedState.missionOver);
    gWorldSharedState.missionOver = 0;
    guiEndMission();  // leaving
    EXPECT_TRUE(gWorldSharedState.missionOver);
}

TEST_F(Cockpit, PauseStopsTheSoundsAndTheRedrawBringsThemBack) {
    osAudioOpen(true);
    gPlatformState.SoundEnabled = 0xFF;
    SoundInit();
    wavetest::WriteBytes("vek/resource/sounds/10.wav", wavetest::Constant8(22050, 228));
    osFlushPathCache();
    SoundPlay(0, 0, 0, 0, 1);
    ASSERT_TRUE(SoundIsPlaying(&gPlatformState.SoundSlots[0]));
    const uint8_t *palette = gfxtest::TestPalette();
    gRes.CurrentPalette = palette;
    std::fill(canvas.bytes.begin(), canvas.bytes.end(), uint8_t(200));
    guiPauseScreen();
    EXPECT_EQ(Screen(), "NAV");  // from no station: the navigation screen first
    EXPECT_FALSE(SoundIsPlaying(&gPlatformState.SoundSlots[0]));
    EXPECT_EQ(canvas.Count(200), 0);  // darkened through the shade ramp
    guiRedrawCockpit();
    EXPECT_TRUE(SoundIsPlaying(&gPlatformState.SoundSlots[0]));
    gRes.CurrentPalette = nullptr;
    SoundReleaseAll();
    osAudioClose();
}

// A ship-system panel reads its component every frame: output against
// level, raw value and level on their scales, the switch byte and the name
// in the language; the switch is offered on the antimatter injector only.
TEST_F(Cockpit, SystemPanelGaugesReadTheirComponent) {
    EngComponent injector{}, reactor{};
    injector.names[0] = "AM INJECTOR";
    injector.names[1] = "INJECTEUR AM";
    injector.names[2] = "AM-INJEKTOR";
    injector.level = 800.0f;
    injector.value = 200.0f;
    injector.switchedOn = 0xFF;
    reactor.names[0] = reactor.names[1] = reactor.names[2] = "REACTOR";
    reactor.level = 0.0f;  // switched off: no output
    reactor.value = 3000.0f;
    GuiWindow *label = Make(10, 10, 138, 12);
    GuiWindow *bar = Make(10, 30, 23, 45);
    label->userPtr = bar->userPtr = &injector;
    const uint16_t language = gCoreState.options.language;
    gCoreState.options.language = 1;
    guiUpdateInjectorGauge(label);
    gCoreState.options.language = language;
    EXPECT_FLOAT_EQ(label->value, 250.0f);
    EXPECT_FLOAT_EQ(label->max, 1000.0f);
    EXPECT_EQ(label->state, 0xFF);
    EXPECT_STREQ(static_cast<const char *>(label->text), "INJECTEUR AM");
    EXPECT_EQ(gGuiCockpitState.guiSystemButtonVisible, 1);
    guiToggleSystemFlag(label);
    EXPECT_EQ(injector.switchedOn, 0);
    guiToggleSystemFlag(label);
    EXPECT_EQ(injector.switchedOn, 0xFF);
    guiUpdateSystemValue(bar);
    EXPECT_FLOAT_EQ(bar->value, 200.0f);
    EXPECT_FLOAT_EQ(bar->max, 2500.0f);
    guiUpdateSystemLevel(bar);
    EXPECT_FLOAT_EQ(bar->value, 800.0f);
    bar->userPtr = &reactor;
    guiUpdateSystemOutput(bar);
    EXPECT_FLOAT_EQ(bar->value, 0.0f);
    EXPECT_FLOAT_EQ(bar->max, 1000.0f);
    label->userPtr = &reactor;
    guiUpdateInjectorGauge(label);
    EXPECT_EQ(gGuiCockpitState.guiSystemButtonVisible, 0);
    // A panel whose system the ship lacks keeps what it showed.
    label->userPtr = nullptr;
    label->value = 7.0f;
    guiUpdateInjectorGauge(label);
    guiToggleSystemFlag(label);
    EXPECT_FLOAT_EQ(label->value, 7.0f);
    gGuiCockpitState.guiSystemButtonVisible = 1;
}

TEST_F(Cockpit, SpeakerPortraitsNeverRepeatAndListenSettles) {
    guiSetSpeaker("ENGINEER");
    EXPECT_EQ(gGuiCockpitState.speakerIndex, 3);
    EXPECT_EQ(gGuiCockpitState.speakerClip, 0);
    EXPECT_EQ(gGuiCockpitState.speakerStartCount, 4);
    guiSetSpeaker("Kestrel");
    EXPECT_EQ(gGuiCockpitState.speakerIndex, -1);
    char name[64];
    guiSpeakerClipName(0, 0, name, sizeof name);
    EXPECT_STREQ(name, "\\w_approachcamera.smk");
    guiSpeakerClipName(3, 12, name, sizeof name);
    EXPECT_STREQ(name, "\\e_talk4.smk");

    dunSeedRand15(7);
    for (uint16_t mode : {0, 2}) {
        gGuiCockpitState.speakerClipMode = mode;
        std::set<int> seen;
        int last = guiNextSpeakerClip();
        for (int i = 0; i < 200; ++i) {
            const int clip = guiNextSpeakerClip();
            EXPECT_NE(clip, last);
            seen.insert(clip);
            last = clip;
        }
        EXPECT_EQ(seen, mode == 0 ? (std::set<int>{2, 3, 4}) : (std::set<int>{9, 10, 11, 12}));
    }
    gGuiCockpitState.speakerClipMode = 1;
    gGuiCockpitState.speakerStartCount = 4;
    for (int i = 0; i < 3; ++i) {
        const int clip = guiNextSpeakerClip();
        EXPECT_GE(clip, 5);
        EXPECT_LE(clip, 8);
    }
    EXPECT_EQ(guiNextSpeakerClip(), 1);
    EXPECT_EQ(gGuiCockpitState.speakerClipMode, 0);
    EXPECT_EQ(gGuiCockpitState.speakerStartCount, 4);
    gGuiCockpitState.speakerClipMode = 0xFFFF;
    EXPECT_EQ(guiNextSpeakerClip(), -1);
    // The choice of a portrait's clip leaves the world's random sequence
    // where it was.
    dunSeedRand15(11);
    const int next = dunRand15();
    dunSeedRand15(11);
    gGuiCockpitState.speakerClipMode = 2;
    for (int i = 0; i < 5; ++i) guiNextSpeakerClip();
    EXPECT_EQ(dunRand15(), next);
    gGuiCockpitState.speakerClipMode = 0xFFFF;
}

int64_t gFilmClock;
int64_t AlwaysDue() { return gFilmClock += 1000000; }

class ComArm : public Cockpit {
protected:
    std::string text = "<A=Pilot>\n(\nA: Incoming\n)";
    ResourceHandle handle{};
    void SetUp() override {
        Cockpit::SetUp();
        const char *root = std::getenv("RUVO_DATA");
        std::filesystem::create_directories("vek/resource/video");
        for (const char *clip : {"NAVArmIn.smk", "NAVArmOu.smk"})
            std::filesystem::copy_file(std::string(root ? root : "data") + "/vek/resource/video/" + clip,
                                       std::string("vek/resource/video/") + clip);
        osFlushPathCache();
        SmackSetClock(AlwaysDue);
        std::snprintf(handle.name, sizeof handle.name, "%s", "talk.txt");
        handle.data = text.data();
        gCoreState.frame.rawStep = 20;
        // No screen's script is loaded: the arm holds none of its pictures
        // (another test's screen may have left them, freed since).
        guiComLoadArmPictures();
    }
    void TearDown() override {
        SmackSetClock(nullptr);
        Cockpit::TearDown();
    }
    // Draw passes of the arm window until the clips stop.
    static int Frames(GuiWindow *arm, int most = 100) {
        int n = 0;
        do {
            guiDrawComArmWindow(arm);
            guiDrawComArm();
            ++n;
        } while (n < most && gGuiWidgetsState.guiComArmOpen && !gGuiCockpitState.comArmShown);
        return n;
    }
};

TEST_F(ComArm, OpensWithItsClipStaysWhileALineWaitsAndClosesItself) {
    GuiWindow *arm = Make(0, 0, 10, 10);
    dunStartDialogue(&handle, nullptr, nullptr, nullptr);
    guiToggleComArm();
    ASSERT_TRUE(gGuiWidgetsState.guiComArmOpen);
    EXPECT_GE(Frames(arm), 8);  // the opening clip's frames
    EXPECT_TRUE(gGuiCockpitState.comArmShown);
    for (int i = 0; i < 3; ++i) guiDrawComArmWindow(arm);
    EXPECT_TRUE(gGuiCockpitState.comArmShown);
    // The line ends: the arm closes with its clip.
    dunClearDialogue();
    guiDrawComArmWindow(arm);
    EXPECT_FALSE(gGuiCockpitState.comArmShown);
    EXPECT_TRUE(gGuiWidgetsState.guiComArmOpen);
    for (int i = 0; i < 30 && gGuiWidgetsState.guiComArmOpen; ++i) guiDrawComArmWindow(arm);
    EXPECT_FALSE(gGuiWidgetsState.guiComArmOpen);
}

TEST_F(ComArm, StandingUpClosesAtOnceAndTheNextLineReopens) {
    GuiWindow *arm = Make(0, 0, 10, 10);
    dunStartDialogue(&handle, nullptr, nullptr, nullptr);
    guiToggleComArm();
    Frames(arm);
    guiComArmStandUp();
    EXPECT_FALSE(gGuiWidgetsState.guiComArmOpen);
    EXPECT_TRUE(gGuiCockpitState.comArmReopen);
    guiDrawComArmWindow(arm);
    EXPECT_TRUE(gGuiWidgetsState.guiComArmOpen);
    EXPECT_FALSE(gGuiCockpitState.comArmReopen);
    // A screen switch closes it and stops its clips; the line still waits,
    // so the next station's arm comes out again.
    guiSetScreen("NAV");
    EXPECT_FALSE(gGuiWidgetsState.guiComArmOpen);
    EXPECT_TRUE(gGuiCockpitState.comArmReopen);
    guiDrawComArmWindow(arm);
    EXPECT_TRUE(gGuiWidgetsState.guiComArmOpen);
    guiCloseComArmVideos();
    // Without its film the arm is out at once, and goes at once without
    // the other.
    for (const char *clip : {"NAVArmIn.smk", "NAVArmOu.smk"})
        std::filesystem::remove(std::string("vek/resource/video/") + clip);
    osFlushPathCache();
    guiToggleComArm();
    EXPECT_TRUE(gGuiWidgetsState.guiComArmOpen);
    guiDrawComArmWindow(arm);
    EXPECT_TRUE(gGuiCockpitState.comArmShown);
    guiToggleComArm();
    EXPECT_FALSE(gGuiWidgetsState.guiComArmOpen);
    EXPECT_FALSE(gGuiCockpitState.comArmShown);
}

}  // namespace
}  // namespace guitest
