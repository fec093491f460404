// The look-around screens and the bridge as the game loads them from its
// screens file: each with its view, picture, films and buttons; a screens
// file of a mod without them, where the captain stays at his station; and
// the side view's film, which leaves the keys to the cockpit.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "RES/store/slab.h"
#include "core/core_state.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/gui.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui_fixture.h"
#include "os/files/paths.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/smack.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/scene.h"
#include "screens_fixture.h"
#include "script/compile/compiler.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/screens.h"
#include "script/script.h"
#include "script/story/dialogue.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace guitest {
namespace {

class SideViews : public ScreensTest {
protected:
    SceneItem ship{};
    Sim sim{};
    void SetUp() override {
        ScreensTest::SetUp();
        gGuiCockpitState.sideViewsMissingSaid = 0;
        gGuiCockpitState.lookKeysHeld = 0;
        sim.weaponCount = 2;
        ship.sim = &sim;
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = &ship;
    }
    void TearDown() override {
        VideoStop();
        gPlatformState.VideoPlaying = 0;
        gCoreState.frame.dunFrozen = 0;
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = nullptr;
        ScreensTest::TearDown();
    }
    // The window of that name on the screen (names repeat from screen to
    // screen: "Butt1" is on most of them).
    static GuiWindow *On(const char *screen, const std::string &name) {
        const GuiScreen *s = guiFindScreen(screen);
        for (GuiWindow *w = s ? s->windows : nullptr; w; w = w->next)
            if (name == gGuiSharedState.guiWindowOrigins[w - gGuiWidgetsState.guiWindows].name) return w;
        return nullptr;
    }
    static bool FilmPlays(const char *name) {
        Smack *smk = SmackOpen(MakeVideoPath(name), kSmackAllTracks, -1);
        if (!smk) return false;
        const bool frames = smk->Frames > 1;
        SmackClose(smk);
        return frames;
    }
};

void (*const kSwitches[4])(GuiWindow *) = {guiSwitchToCom, guiSwitchToNav, guiSwitchToWep, guiSwitchToEng};

// Every look-around screen and the bridge in the screens file the game
// loads: the view window with the turn rule, the side-view film routine and
// its index, its picture (the screen between the console strips, outside
// the resource pool), the two
// buttons of the view (and none of the others), the view's films; the
// bridge's four buttons, exit, status label and view through the player's
// camera.
TEST_F(SideViews, TheLookAroundScreensAndTheBridgeAreInTheScreensFileTheGameLoads) {
    LoadScreens(ScreensText());
    // The pictures are the views without their films, loaded one at a time
    // into the background picture's buffer: the screens leave the resource
    // pool room for the missions.
    EXPECT_TRUE(resmanPoolFits(1500000));
    const struct {
        const char *screen, *view;
        int buttons[4];  // 1: Butt1..Butt4 is on the screen
        const char *films[4];
        const char *loop;
    } rows[] = {
        {"CMDStand", "CMDStdB", {1, 1, 0, 0}, {"cmdlft.smk", "cmdrgt.smk", nullptr, nullptr}, "CmdStd"},
        {"CMDLft", "CMDLftW", {1, 0, 1, 0}, {"cmdlftb.smk"}, "CmdLft"},
        {"CMDRgt", "CMDRgtW", {1, 0, 0, 1}, {"cmdrgtb.smk"}, "CmdRgt"},
        {"NAVStand", "NAVStdB", {1, 1, 0, 0}, {"navlft.smk", "navrgt.smk"}, "NavStd"},
        {"NAVLft", "NAVLftW", {0, 1, 0, 1}, {"navlftb.smk"}, "NavLft"},
        {"NAVRgt", "NAVRgtW", {0, 1, 1, 0}, {"navrgtb.smk"}, "NavRgt"},
        {"WEPStand", "WEPStdB", {0, 0, 1, 1}, {"weplft.smk", "weprgt.smk"}, "WepStd"},
        {"WEPLft", "WEPLftW", {0, 1, 1, 0}, {"weplftb.smk"}, "WepLft"},
        {"WEPRgt", "WEPRgtW", {1, 0, 1, 0}, {"weprgtb.smk"}, "WepRgt"},
        {"ENGStand", "ENGStdB", {0, 0, 1, 1}, {"englft.smk", "engrgt.smk"}, "EngStd"},
        {"ENGLft", "ENGLftW", {1, 0, 0, 1}, {"englftb.smk"}, "EngLft"},
        {"ENGRgt", "ENGRgtW", {0, 1, 0, 1}, {"engrgtb.smk"}, "EngRgt"},
        {"Bridge", nullptr, {1, 1, 1, 1}, {}, nullptr},
    };
    int index = 0;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.screen);
        const GuiScreen *s = guiFindScreen(r.screen);
        ASSERT_NE(s, nullptr);
        EXPECT_NE(s->windows, nullptr);
        EXPECT_NE(s->root, nullptr);
        for (int b = 0; b < 4; ++b) {
            GuiWindow *button = On(r.screen, "Butt" + std::to_string(b + 1));
            EXPECT_EQ(button != nullptr, r.buttons[b] != 0) << "Butt" << b + 1;
            if (button) {
                EXPECT_EQ(button->onActivate, kSwitches[b]) << "Butt" << b + 1;
            }
        }
        for (const char *film : r.films) {
            if (film) {
                EXPECT_TRUE(FilmPlays(film)) << film;
            }
        }
        if (r.view) {
            GuiWindow *view = On(r.screen, r.view);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->update, guiLookAroundUpdate);
            EXPECT_EQ(view->draw, guiDrawSideViewVideo);
            EXPECT_EQ(view->videoIndex, index);
            const Raster *picture = guiRaster(view->font);
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->width, 640);
            EXPECT_EQ(picture->height, 440);
            for (int variant = 1; variant <= 3; ++variant) {
                const std::string loop = std::string(r.loop) + std::to_string(variant) + ".smk";
                EXPECT_TRUE(FilmPlays(loop.c_str())) << loop;
            }
            ++index;
        } else {
            GuiWindow *exit = On(r.screen, "ExitButt");
            ASSERT_NE(exit, nullptr);
            ASSERT_NE(exit->onActivate, nullptr);
            gWorldSharedState.missionOver = 0;
            exit->onActivate(exit);
            EXPECT_TRUE(gWorldSharedState.missionOver);
            gWorldSharedState.missionOver = 0;
            GuiWindow *status = On(r.screen, "Status");
            ASSERT_NE(status, nullptr);
            ASSERT_NE(status->update, nullptr);
            gCoreState.frame.dunGameClock = 250;
            status->update(status);
            EXPECT_STREQ(static_cast<const char *>(status->text), "OK");
            gCoreState.frame.dunGameClock = 50;
            status->update(status);
            EXPECT_STREQ(static_cast<const char *>(status->text), "STATUS");
            bool camera = false;
            for (GuiWindow *w = s->windows; w; w = w->next)
                camera = camera || w->userPtr == &gWorldObjectsState.dunPlayerCamera;
            EXPECT_TRUE(camera);
        }
    }
    // Standing up from a station, for each station, with its film.
    for (const char *film : {"cmdstd.smk", "navstd.smk", "wepstd.smk", "engstd.smk"}) EXPECT_TRUE(FilmPlays(film));
}

// A mod's screens file without the side views (here without all but the
// command station's standing view): standing up from another station
// leaves the captain at it, the view does not turn to a side that is
// missing, and each missing screen is said once in the log. Sitting down
// from the view that is there works.
TEST_F(SideViews, AScreensFileWithoutTheSideViewsLeavesTheCaptainAtHisStation) {
    std::string text = ScreensText();
    ASSERT_FALSE(text.empty());
    // The side views out, the stations' own screens kept.
    std::string cut;
    for (size_t at = 0;;) {
        const size_t begin = text.find("SCREEN_BEGIN \"", at);
        if (begin == std::string::npos) {
            cut += text.substr(at);
            break;
        }
        const size_t nameEnd = text.find('"', begin + 14);
        const std::string name = text.substr(begin + 14, nameEnd - begin - 14);
        const size_t end = text.find("SCREEN_END \"" + name + "\"", begin);
        ASSERT_NE(end, std::string::npos) << name;
        const size_t stop = std::min(text.size(), text.find('\n', end) + 1);
        const bool side = name.size() > 3 && name != "CMDStand" && name.compare(0, 2, "Fr") != 0 &&
                          (name.find("Stand") != std::string::npos || name.find("Lft") != std::string::npos ||
                           name.find("Rgt") != std::string::npos);
        cut += text.substr(at, begin - at);
        if (!side) cut += text.substr(begin, stop - begin);
        at = stop;
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ruvo_side_views_said";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path data = std::filesystem::current_path();
    LoadScreens(cut);
    ASSERT_NE(guiFindScreen("CMDStand")->windows, nullptr);
    ASSERT_EQ(guiFindScreen("NAVStand")->windows, nullptr);
    std::filesystem::current_path(dir);
    const struct {
        const char *screen, *quit;
        int station;
        bool stands;
    } rows[] = {
        {"NAV", "NAVQuit", 2, false},
        {"WEP", "WEPQuit", 3, false},
        {"ENG", "ENGQuit", 4, false},
        {"COM", "COMQuit", 1, true},
    };
    for (const auto &r : rows)
        for (int twice = 0; twice < 2; ++twice) {
            SCOPED_TRACE(r.quit);
            guiSetScreen(r.screen);
            gWorldSharedState.StationId = uint16_t(r.station);
            gCoreState.frame.dunFrozen = 0;
            gPlatformState.VideoPlaying = 0;
            PlayVideo("none.smk");  // no such film: only its name is kept
            GuiWindow *quit = On(r.screen, r.quit);
            ASSERT_NE(quit, nullptr);
            // The weapons station's QUIT acts on the press, the others on
            // the release.
            GuiDrawProc act = quit->onPress ? quit->onPress : quit->onActivate;
            ASSERT_NE(act, nullptr);
            act(quit);
            EXPECT_STREQ(gGuiSharedState.guiScreen->name, r.stands ? "CMDStand" : r.screen);
            EXPECT_EQ(gWorldSharedState.StationId, r.stands ? 0 : r.station);
            EXPECT_EQ(gCoreState.frame.dunFrozen != 0, r.stands);
            EXPECT_STREQ(VideoLastName(), r.stands ? "vek\\resource\\video\\cmdstd.smk" : "none.smk")
                << "the standing-up film plays only where the captain stands";
            VideoStop();
        }
    // On the command station's standing view: the sides are missing.
    GuiWindow *view = On("CMDStand", "CMDStdB");
    ASSERT_NE(view, nullptr);
    for (int x : {50, 600, 50}) {
        gPlatformState.mouse.x = x;
        gPlatformState.mouse.y = 200;
        guiLookAroundUpdate(view);
        EXPECT_STREQ(gGuiSharedState.guiScreen->name, "CMDStand") << x;
        // No turning film (the view's own film plays on).
        const std::string film = VideoLastName();
        EXPECT_EQ(film.find("cmdlft"), std::string::npos) << x;
        EXPECT_EQ(film.find("cmdrgt"), std::string::npos) << x;
    }
    // The buttons still seat him.
    gPlatformState.mouse.x = 320;
    GuiWindow *nav = On("CMDStand", "Butt2");
    ASSERT_NE(nav, nullptr);
    nav->onActivate(nav);
    EXPECT_STREQ(gGuiSharedState.guiScreen->name, "NAV");
    EXPECT_EQ(gWorldSharedState.StationId, Station::Nav);
    VideoStop();
    std::stringstream log;
    log << std::ifstream("debug.txt", std::ios::binary).rdbuf();
    std::filesystem::current_path(data);
    std::filesystem::remove_all(dir);
    const std::string said = log.str();
    const auto count = [&](const std::string &what) {
        size_t n = 0;
        for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++n;
        return n;
    };
    for (const char *screen : {"NAVStand", "WEPStand", "ENGStand", "CMDLft", "CMDRgt"})
        EXPECT_EQ(count(std::string("no screen \"") + screen + "\""), 1u) << screen << "\n" << said;
    EXPECT_EQ(count("CMDStand"), 0u) << said;
}

// With the comms arm out the captain still stands up from every station:
// each QUIT takes the click at every point of it (COM's corner arrow lies
// over the arm, drawn after it; the others clear of it), and none lies
// where the standing view it leads to turns the captain at once.
TEST_F(SideViews, EveryStationsQuitTakesItsClickWithTheArmOutAndTurnsNothing) {
    LoadScreens(ScreensText());
    const struct {
        const char *screen, *quit;
        int standing;  // the standing view's side-view index
    } rows[] = {{"COM", "COMQuit", 0}, {"NAV", "NAVQuit", 3}, {"WEP", "WEPQuit", 6}, {"ENG", "ENGQuit", 9}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.quit);
        guiSetScreen(r.screen);
        GuiWindow *quit = On(r.screen, r.quit);
        ASSERT_NE(quit, nullptr);
        ASSERT_TRUE(guiWindowRect(quit, nullptr, nullptr));
        // Points just inside its corners (its outline takes no click).
        const int xs[2] = {quit->rect[0] + 1, quit->rect[2] - 1}, ys[2] = {quit->rect[1] + 1, quit->rect[3] - 1};
        for (int x : xs)
            for (int y : ys) {
                gGuiWidgetsState.guiComArmOpen = 1;
                gPlatformState.mouse.x = x;
                gPlatformState.mouse.y = y;
                guiUpdate();
                EXPECT_EQ(gGuiWidgetsState.guiHotWindow, quit) << x << "," << y;
                EXPECT_EQ(guiLookAroundTurn(r.standing, x, y, 0), -1) << x << "," << y;
            }
        guiCloseComArmVideos();
    }
}

// The side view's film runs while the captain stands; the keys he types
// are the cockpit's (a station key seats him), not the film's to skip.
TEST_F(SideViews, TheSideViewFilmLeavesTheKeysToTheCockpit) {
    LoadScreens(ScreensText());
    gWorldSharedState.StationId = Station::None;
    guiSetScreen("CMDStand");
    KeyQueueReset();
    guiUpdate();
    ASSERT_NE(VideoState().fullScreen, nullptr) << "the side view's film runs";
    gPlatformState.KeyDownTable[0x3C] = 0xFF;
    KeyQueuePut(0x3C00);  // F2
    for (int i = 0; i < 3; ++i) guiUpdate();
    EXPECT_EQ(KeyQueueCount(), 1);
    EXPECT_NE(VideoState().fullScreen, nullptr);
    gPlatformState.KeyDownTable[0x3C] = 0;
    KeyQueueReset();
}

// A line that asks for the comms arm while the captain stands, or on the
// bridge, waits for the arm of the next station he takes: those screens
// have none, and an arm opened there would cover their buttons.
TEST_F(SideViews, TheArmWaitsForAStationWhileTheCaptainStands) {
    LoadScreens(ScreensText());
    guiInstallScriptHooks();
    for (const char *screen : {"CMDStand", "ENGRgt", "Bridge"}) {
        guiSetScreen(screen);
        gGuiCockpitState.comArmReopen = 0;
        ScriptGui().openComArm();
        EXPECT_FALSE(gGuiWidgetsState.guiComArmOpen) << screen;
        EXPECT_TRUE(gGuiCockpitState.comArmReopen) << screen;
    }
    gGuiCockpitState.comArmReopen = 0;
}

}  // namespace
}  // namespace guitest
