// The whole game's front end, headless, through the real start-up and the
// main loop's idle turns with injected keys and clicks: the home page at 16
// bits with the pointer over its background and with two buffers flipping,
// the pages and the debriefing at each display size, options alone on the
// command line, the labels in every language, the mouse in a window and on
// the 3D card, the way out, and the options' toggles.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/store/resman.h"
#include "app/app_state.h"
#include "app/shell.h"
#include "common/headless_mission.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "core/counter.h"
#include "gui/feed.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/options.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "os/input/events.h"
#include "os/input/input.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "script/career/career_state.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "tests/common/headless_mission.h"
#include "whole_game.h"
#include "world/records.h"

namespace {

using namespace wholegame;

// At 16 bits on the full-screen driver, with the pointer resting over the
// home page's background (where it lies when the game takes the screen):
// the backdrop's picture becomes the hot window and is drawn again, and the
// menu buttons on it stay in the shown frames.
TEST_F(WholeGame, TheHomePageKeepsItsButtonsWhenTheMouseComesOverItsBackground) {
    ASSERT_TRUE(SelectFullScreenDriver());
    Start(16);
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 20));
    Turn();
    const char *const kButtons[] = {"FrRos", "FrAct", "FrCrd", "FrSys"};
    std::vector<std::vector<uint16_t>> before;
    for (const char *name : kButtons) {
        GuiWindow *w = guiLiveWindow(GetScriptSymbolValue(name));
        ASSERT_NE(w, nullptr) << name;
        before.push_back(Shown(w));
        ASSERT_FALSE(before.back().empty());
        // The button's black fill, not the background's blue, is showing
        // near its right end.
        const int width = w->rect[2] - w->rect[0] + 1, row = (w->rect[3] - w->rect[1]) / 2;
        EXPECT_EQ(before.back()[size_t(row) * width + width - 5], 0) << name;
    }
    OnMouseMove(nullptr, 320, 240, 0);
    for (int i = 0; i < 4; ++i) Turn();
    ASSERT_EQ(gGuiWidgetsState.guiHotWindow, guiLiveWindow(GetScriptSymbolValue("FhScene")));
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const std::vector<uint16_t> after = Shown(guiLiveWindow(GetScriptSymbolValue(kButtons[i])));
        ASSERT_EQ(after.size(), before[i].size());
        size_t changed = 0;
        for (size_t k = 0; k < after.size(); ++k) changed += after[k] != before[i][k];
        EXPECT_EQ(changed, 0u) << kButtons[i] << ": pixels that changed of " << after.size();
    }
    Stop();
}

// With "nosysbuf" the full-screen driver shows one of two buffers in turn: a
// window the GUI draws once must reach both, or every other frame shows the
// page without it.
TEST_F(WholeGame, WithTwoBuffersFlippingTheHomePageIsWholeInEveryFrame) {
    ASSERT_TRUE(SelectFullScreenDriver());
    Start(16, true);
    EXPECT_EQ(gGuiWidgetsState.guiRedrawReload, 2);
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 20));
    for (int frame = 0; frame < 6; ++frame) {
        Turn();
        for (const char *name : {"FrRos", "FrAct", "FrCrd", "FrSys"}) {
            GuiWindow *w = guiLiveWindow(GetScriptSymbolValue(name));
            ASSERT_NE(w, nullptr) << name;
            const std::vector<uint16_t> px = Shown(w);
            ASSERT_FALSE(px.empty());
            const int width = w->rect[2] - w->rect[0] + 1, row = (w->rect[3] - w->rect[1]) / 2;
            EXPECT_EQ(px[size_t(row) * width + width - 5], 0) << name << " in frame " << frame;
        }
    }
    Stop();
}

// The front end's pages and the first mission's debriefing at each display
// size: 640x480 at 8 bits, 800x600 and 1024x768 at 16. The pages' backdrop
// fills the screen at every size (no part of it is a plain ground: the
// pages' panels are black, and no tile of the screen is of one other colour
// than black or the films' near-black), drawn again it leaves the home
// page's menu standing, and at 16 bits each page shows more than a hundred
// colours. With RUVO_SNAPSHOT_DIR set each frame is kept for a look.
class FrontEndSizes : public WholeGame, public testing::WithParamInterface<int> {
protected:
    struct Size {
        const char *option;
        int depth, width, height;
    };
    static Size Mode() {
        static const Size kSizes[3] = {
            {nullptr, 8, 640, 480}, {"-800x600", 16, 800, 600}, {"-1024x768", 16, 1024, 768}};
        return kSizes[GetParam()];
    }
    // Black, or at 16 bits as near it as a film's darkest space (a film
    // grown to twice its size has whole tiles of it).
    static bool Black(uint32_t v) {
        if (gPlatformState.TheDisplayMode.screen->bytesPerPixel != 2) return v == 0;
        return (v >> 11) <= 1 && ((v >> 5) & 63) <= 2 && (v & 31) <= 1;
    }
    // The distinct colours of the whole screen, and the tiles of 64 x 64
    // pixels that are all of one colour other than black.
    static std::pair<size_t, int> Colours() {
        const Surface *s = gPlatformState.TheDisplayMode.screen;
        std::set<uint32_t> all;
        int plain = 0;
        for (int ty = 0; ty + 64 <= s->height; ty += 64)
            for (int tx = 0; tx + 64 <= s->width; tx += 64) {
                std::set<uint32_t> tile;
                for (int y = ty; y < ty + 64; ++y)
                    for (int x = tx; x < tx + 64; ++x) tile.insert(ScreenAt(x, y));
                plain += tile.size() == 1 && !Black(*tile.begin());
                all.insert(tile.begin(), tile.end());
            }
        return {all.size(), plain};
    }
    // A page once its film has run and it has drawn: kept, and looked over.
    void Page(const char *name, bool frontEnd = true) {
        for (int i = 0; i < 10; ++i) Turn();
        const Size m = Mode();
        ASSERT_EQ(gPlatformState.TheDisplayMode.screen->width, m.width);
        ruvotest::SnapshotScreen(std::string(name) + "_" + std::to_string(m.width) + "x" + std::to_string(m.height) +
                                 "_" + std::to_string(m.depth));
        if (!frontEnd) return;
        const auto [colours, plain] = Colours();
        if (m.depth == 16) {
            EXPECT_GT(colours, 100u) << name;
        }
        EXPECT_EQ(plain, 0) << name << ": tiles of plain ground";
    }
};

TEST_P(FrontEndSizes, ThePagesAndTheDebriefingFillTheScreen) {
    const Size m = Mode();
    Start(m.depth, false, nullptr, m.option);
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 20));
    Page("home");
    // The exit arrow shows in its button wherever the layout puts the button.
    {
        GuiWindow *exit = guiLiveWindow(GetScriptSymbolValue("FExitButt"));
        ASSERT_NE(exit, nullptr);
        FillRect(gPlatformState.TheDisplayMode.screen, 0, exit->rect[0], exit->rect[1], exit->rect[2], exit->rect[3]);
        guiDrawCornerArrow(exit);
        int lit = 0;
        for (int y = exit->rect[1]; y <= exit->rect[3]; ++y)
            for (int x = exit->rect[0]; x <= exit->rect[2]; ++x) lit += !Black(ScreenAt(x, y));
        EXPECT_GT(lit, 10) << "no exit arrow in its button";
    }
    // The pointer over the backdrop draws it again, and the menu over it
    // with it: each button's black fill still shows near its right end.
    OnMouseMove(nullptr, m.width / 2, m.height / 2, 0);
    for (int i = 0; i < 4; ++i) Turn();
    ASSERT_EQ(gGuiWidgetsState.guiHotWindow, guiLiveWindow(GetScriptSymbolValue("FhScene")));
    for (const char *name : {"FrRos", "FrAct", "FrCrd", "FrSys"}) {
        const GuiWindow *w = guiLiveWindow(GetScriptSymbolValue(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(ScreenAt(w->rect[2] - 4, (w->rect[1] + w->rect[3]) / 2), 0u) << name << " drawn over by the backdrop";
    }
    Click("FrSys");
    ASSERT_TRUE(TurnsUntil([] { return Screen() == "OptionScreen"; }, 100));
    Page("options");
    Click("OptExit");
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 100));
    Click("FrCrd");
    ASSERT_TRUE(TurnsUntil([] { return Screen() == "FrontCredits"; }, 100));
    Page("credits");
    Click("CrdExit");
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 100));
    Click("FrRos");
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Roster; }, 100));
    Page("roster");
    NewCaptainFromTheRoster("Ansel Dray");
    Page("timeline");
    // The first mission: the raiders destroyed, the mission ended by the
    // end key, and its debriefing once its first words stand typed.
    Key(28, 13);
    ASSERT_TRUE(TurnsUntil([] { return gPlatformState.inFrontEnd == 0; }, 10));
    Turn();
    ASSERT_TRUE(DestroyTheRaiders());
    ASSERT_TRUE(TurnsUntil([] { return gScriptMissionState.missionEndState == 1; }, 300));
    GetKeyDownTable()[0x2A] = 1;
    Key(0x10, 'Q');
    Turn();
    GetKeyDownTable()[0x2A] = 0;
    std::string feed;
    ASSERT_TRUE(TurnsUntil(
        [&] {
            if (gGuiSharedState.feed.pending[0] && feed.find(gGuiSharedState.feed.pending) == std::string::npos)
                feed += gGuiSharedState.feed.pending;
            return !guiFeedTyping() && feed.find("Both raiders") != std::string::npos;
        },
        1000));
    Page("mission01_debriefing", false);
    ASSERT_TRUE(TurnsUntil([] { return gPlatformState.inFrontEnd != 0; }, 1000));
    Stop();
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrontEndSizes, testing::Values(0, 1, 2));

// Options alone on the command line start the front end, which the game
// comes back to after a mission: only a mission script named there makes
// the program end after its mission.
TEST_F(WholeGame, OptionsAloneComeBackToTheFrontEndAfterAMission) {
    Start(8, false, "", "-nologos -w");
    EXPECT_EQ(gPlatformState.inFrontEnd, 1);
    EXPECT_EQ(gScriptMissionState.missionFromCommandLine, 0);
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 20));
    // The first mission, launched from the timeline of the slot as it is.
    Key(28, 13);
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Roster; }, 100));
    gScriptMissionState.careerMission = 1;
    gCoreState.frame.launchRequest = 1;
    ASSERT_TRUE(TurnsUntil([] { return gPlatformState.inFrontEnd == 0; }, 20));
    for (int press = 0; press < 4 && !gPlatformState.inFrontEnd; ++press) {
        EndKey();
        Turn();
        GetKeyDownTable()[0x2A] = 0;
        TurnsUntil([] { return gPlatformState.inFrontEnd != 0; }, 300);
    }
    EXPECT_EQ(gPlatformState.inFrontEnd, 1);
    EXPECT_EQ(gAppState.quit, 0);
    Stop();
}

// Every label of the front end's pages fits its box, in every language: a
// button's or a caption's text measured in the font it is drawn in is no
// wider than the window.
class FrontLabels : public WholeGame, public testing::WithParamInterface<int> {};

TEST_P(FrontLabels, FitTheirBoxes) {
    Start(8, false, nullptr, nullptr, GetParam());
    const BitmapFont *fallback = guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("RFont")));
    const BitmapFont *dim = guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("DimFont")));
    ASSERT_NE(dim, nullptr);
    int labels = 0;
    for (const char *page : {"FrontHome", "FrontRoster", "NewRostSlot", "FrontTime", "Confirm", "FrontCredits",
                             "FrontAction", "OptionScreen"}) {
        const GuiScreen *screen = guiFindScreen(page);
        ASSERT_NE(screen, nullptr) << page;
        for (GuiWindow *w = screen->windows; w; w = w->next) {
            const bool label = w->draw == guiDrawButton || w->draw == guiDrawTextButton || w->draw == guiDrawString ||
                               (std::string(page) == "FrontTime" && w->draw && w->text && w->font);
            const char *text = static_cast<const char *>(w->text);
            if (!label || !text || !*text) continue;
            const BitmapFont *font = guiFont(w->font);
            if (!font && w->draw == guiDrawTextButton) font = fallback;
            ASSERT_NE(font, nullptr) << page << ": " << text;
            guiWindowRect(w, nullptr, nullptr);
            const int box = w->rect[2] - w->rect[0] + 1;
            EXPECT_LE(guiTextWidth(text, font), box) << page << ": \"" << text << "\" in language " << GetParam();
            // The timeline's play buttons show their text dimmed while they
            // offer nothing: it fits in that font too.
            if (std::string(page) == "FrontTime" && std::strncmp(text, "", 0) == 0 && w->draw != guiDrawButton) {
                EXPECT_LE(guiTextWidth(text, dim), box) << "dimmed \"" << text << "\" in language " << GetParam();
            }
            ++labels;
        }
    }
    EXPECT_GT(labels, 40);
    Stop();
}

INSTANTIATE_TEST_SUITE_P(Languages, FrontLabels, testing::Values(0, 1, 2));

// In a window ("-w"), the mouse reaches the game the way the window system
// gives it: its messages go through the main window's procedure, which
// passes them on once the window driver's display is open. A click through
// the home page, the roster and the timeline.
TEST_F(WholeGame, TheMouseWorksInAWindow) {
    Start(8, false, nullptr, "-w -nologos");
    ASSERT_EQ(gCoreState.options.FullScreenMode, 0);
    ASSERT_EQ(gCoreState.options.CardMode, 0);
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 20));
    const auto post = [](uint16_t type, int x, int y, uint32_t buttons) {
        OsMessage m{};
        m.type = type;
        m.x = x;
        m.y = y;
        m.wParam = buttons;
        osPostMessage(m);
        for (int i = 0; i < 4; ++i) PumpMessages();
    };
    const auto click = [&](const char *name) {
        GuiWindow *w = guiLiveWindow(GetScriptSymbolValue(name));
        ASSERT_NE(w, nullptr) << name;
        guiWindowRect(w, nullptr, nullptr);
        const int x = (w->rect[0] + w->rect[2]) / 2, y = (w->rect[1] + w->rect[3]) / 2;
        post(OSM_MOUSEMOVE, x, y, 0);
        Turn();
        Turn();
        EXPECT_EQ(gPlatformState.mouse.x, x) << name;
        EXPECT_EQ(gPlatformState.mouse.y, y) << name;
        post(OSM_LBUTTONDOWN, x, y, OS_MK_LBUTTON);
        Turn();
        post(OSM_LBUTTONUP, x, y, 0);
        Turn();
    };
    click("FrRos");
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Roster; }, 100));
    click("RosNew");
    ASSERT_EQ(gGuiFrontState.frontNameEntry, 1);
    for (const char *c = "Tam Reyes"; *c; ++c) Key(30, *c);
    Key(28, 13);
    ASSERT_TRUE(TurnsUntil([] { return Screen() == "NewRostSlot"; }, 30));
    click("NRSArc");
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Time && Screen() == "FrontTime"; }, 100));
    EXPECT_EQ(gScriptCareer.captainSlot.modeFlags & 3, 3) << "an arcade career";
    click("TimExit");
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Roster; }, 100));
    // A new captain on the slot that holds one asks first: No keeps the
    // captain, Yes starts the name of the one who takes the slot.
    click("RosNew");
    ASSERT_TRUE(TurnsUntil([] { return Screen() == "Confirm"; }, 30));
    EXPECT_EQ(gGuiFrontState.frontNameEntry, 0);
    for (int i = 0; i < 4; ++i) Turn();
    Snapshot("confirm_new_captain");
    click("CnfCancel");
    ASSERT_TRUE(TurnsUntil([] { return Screen() == "FrontRoster"; }, 30));
    EXPECT_STREQ(gScriptCareer.captainSlot.name, "Tam Reyes");
    EXPECT_EQ(gGuiFrontState.frontNameEntry, 0);
    EXPECT_EQ(gScriptCareer.captainNamed, 1);
    click("RosNew");
    ASSERT_TRUE(TurnsUntil([] { return Screen() == "Confirm"; }, 30));
    click("CnfOK");
    ASSERT_TRUE(TurnsUntil([] { return Screen() == "FrontRoster"; }, 30));
    ASSERT_EQ(gGuiFrontState.frontNameEntry, 1);
    for (const char *c = "Ivo Sand"; *c; ++c) Key(30, *c);
    Key(28, 13);
    ASSERT_TRUE(TurnsUntil([] { return Screen() == "NewRostSlot"; }, 30));
    EXPECT_STREQ(gScriptCareer.captainSlot.name, "Ivo Sand");
    Stop();
}

// On the 3D card the mouse is the device's: it says where the pointer is on
// the frame and which buttons are down, and the front end's pages take
// clicks from it (the window's mouse messages are not read).
namespace card {
struct Pointer {
    int x = 0, y = 0;
    bool left = false;
} gPointer;
const OsRelativeMouseBackend kPointer = {
    [] { return true; },
    [] {},
    [] { return true; },
    [](OsRelativeMouse *m) {
        *m = OsRelativeMouse{};
        m->placed = 1;
        m->x = gPointer.x;
        m->y = gPointer.y;
        m->buttons[0] = gPointer.left ? 0x80 : 0;
        return true;
    },
};
}  // namespace card

TEST_F(WholeGame, TheMouseWorksOnThe3DCard) {
    card::gPointer = {};
    // A failed check must not leave the device's mouse to the next test.
    struct Restore {
        ~Restore() { osSetRelativeMouseBackend(nullptr); }
    } restore;
    osSetRelativeMouseBackend(&card::kPointer);
    Start(16, false, nullptr, "-b -16 -nologos");
    ASSERT_EQ(gCoreState.options.CardMode, 1);
    ASSERT_EQ(gPlatformState.DirectInputMouse, 0xFF);
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 20));
    const auto click = [](const char *name) {
        GuiWindow *w = guiLiveWindow(GetScriptSymbolValue(name));
        ASSERT_NE(w, nullptr) << name;
        guiWindowRect(w, nullptr, nullptr);
        card::gPointer.x = (w->rect[0] + w->rect[2]) / 2;
        card::gPointer.y = (w->rect[1] + w->rect[3]) / 2;
        Turn();
        Turn();
        EXPECT_EQ(gPlatformState.mouse.x, card::gPointer.x) << name;
        EXPECT_EQ(gPlatformState.mouse.y, card::gPointer.y) << name;
        card::gPointer.left = true;
        Turn();
        card::gPointer.left = false;
        Turn();
    };
    click("FrRos");
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Roster; }, 100));
    click("RosNew");
    ASSERT_EQ(gGuiFrontState.frontNameEntry, 1);
    for (const char *c = "Ilse Varn"; *c; ++c) Key(30, *c);
    Key(28, 13);
    ASSERT_TRUE(TurnsUntil([] { return Screen() == "NewRostSlot"; }, 30));
    click("NRSSim");
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Time && Screen() == "FrontTime"; }, 100));
    click("TimExit");
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Roster; }, 100));
    // The captain's slot opens the timeline again.
    click("RosSlot");
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Time && Screen() == "FrontTime"; }, 100));
    click("TimExit");
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Roster; }, 100));
    click("RosExit");
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 100));
    Stop();
    osSetRelativeMouseBackend(nullptr);
    // The next test finds the default driver again.
    gCoreState.options.CardMode = 0;
    SelectFullScreenDriver();
}

// The window's close button and the home page's exit arrow end the game at
// once: the end's load screen waits 30 milliseconds of the fine count (it
// waited three seconds), and nothing else holds the way out.
TEST_F(WholeGame, TheGameEndsWithinASecondOfTheCloseRequest) {
    struct Way {
        const char *what;
        void (*ask)();
    } const ways[] = {
        {"the close button",
         [] {
             OsMessage m{};
             m.type = OSM_CLOSE;
             osPostMessage(m);
         }},
        {"the exit arrow", [] { Click("FExitButt"); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_TRUE(SelectFullScreenDriver());
        Start();
        ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 20));
        Turn();
        // From here the counter moves only as the game sleeps.
        SetFrameSleeper([](uint32_t ms) { ruvotest::gHeadlessTicks += uint64_t(ms) * 100; });
        const uint64_t asked = ruvotest::gHeadlessTicks;
        way.ask();
        EXPECT_EQ(RunMainLoop(), 0);
        Stop();
        SetFrameSleeper(nullptr);
        EXPECT_LT(ruvotest::gHeadlessTicks - asked, 100000u) << "fine-count units from the request to the end";
    }
}

// A click on an option's On/Off value steps it; a second click steps it
// back.
TEST_F(WholeGame, AClickOnAnOptionToggleStepsIt) {
    Start();
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 20));
    Click("FrSys");
    ASSERT_TRUE(TurnsUntil([] { return Screen() == "OptionScreen"; }, 100));
    for (const char *name : {"subtitles", "nebula", "still_dialogue"}) {
        const OptionRecord *o = nullptr;
        for (const OptionRecord *r = gGuiFrontState.options.rows; r->name; ++r)
            if (!std::strcmp(r->name, name)) o = r;
        ASSERT_NE(o, nullptr) << name;
        const float before = o->value;
        Click((std::string("OptB_") + name).c_str());
        EXPECT_NE(o->value, before) << name;
        Click((std::string("OptB_") + name).c_str());
        EXPECT_EQ(o->value, before) << name;
    }
    Stop();
}

}  // namespace
