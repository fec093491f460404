// The sample GUI scripts build every screen at each display mode and
// language, and every screen draws inside the surface.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RES/res_state.h"
#include "RES/store/slab.h"
#include "core/core_state.h"
#include "gui/shared_state.h"
#include "gui/widgets/widgets_state.h"
#include "gui_fixture.h"
#include "os/files/paths.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "script/mission/mission.h"
#include "script/script.h"

namespace guitest {
namespace {

struct Mode {
    int w, h, bits;
    uint16_t language;
};

class SampleScreens : public GuiTest, public testing::WithParamInterface<Mode> {
protected:
    InSampleData dataFolder;
    void SetUp() override {
        GuiTest::SetUp();
        gCoreState.options.language = GetParam().language;
        UseCanvas(GetParam().w, GetParam().h, GetParam().bits);
        resmanInit();
        InitializeScriptSystem();
    }
    void TearDown() override {
        FreeScriptBuffers();
        // Sounds the scripts registered live in the resource pool.
        SoundReleaseAll();
        resmanShutdown();
        gCoreState.options.language = 0;
        GuiTest::TearDown();
    }
    static void Run(const char *path) {
        ScriptToken *pc = TokeniseScript(path);
        ASSERT_NE(pc, nullptr) << path;
        ScriptProcessor(&pc, 0);
    }
    // The English start-up script and GUI script: every screen built.
    static void StartEnglishGui() {
        Run("vek\\resource\\scripts\\init\\init.scr");
        guiResetWindows();
        guiInit();
        gGuiWidgetsState.guiScriptLoading = 1;
        Run("vek\\resource\\scripts\\gui\\test0_x.gui");
        gGuiWidgetsState.guiScriptLoading = 0;
    }
};

TEST_P(SampleScreens, BuildEveryScreenAndDrawInsideTheSurface) {
    static const char *const kInit[3] = {"vek\\resource\\scripts\\init\\init.scr",
                                         "vek\\resource\\scripts\\init\\init_frn.scr",
                                         "vek\\resource\\scripts\\init\\init_ger.scr"};
    static const char *const kGui[3] = {"vek\\resource\\scripts\\gui\\test0_x.gui",
                                        "vek\\resource\\scripts\\gui\\test0_x_frn.gui",
                                        "vek\\resource\\scripts\\gui\\test0_x_ger.gui"};
    Run(kInit[gCoreState.options.language]);
    guiResetWindows();
    guiInit();
    gGuiWidgetsState.guiScriptLoading = 1;
    Run(kGui[gCoreState.options.language]);
    gGuiWidgetsState.guiScriptLoading = 0;
    EXPECT_EQ(gGuiSharedState.guiScreen, guiFindScreen("FrontHome"));
    for (const char *name : {"FrontHome", "FrontRoster", "FrontTime", "Confirm", "NewRostSlot", "OptionScreen", "COM",
                             "NAV", "WEP", "ENG"}) {
        GuiScreen *s = guiFindScreen(name);
        ASSERT_NE(s, nullptr) << name;
        ASSERT_NE(s->root, nullptr) << name;
        // The root covers the mode's screen.
        EXPECT_EQ(s->root->w, GetParam().w - 1) << name;
        guiSetScreen(name);
        for (int pass = 0; pass < 2; ++pass) guiUpdate();  // the canvas is an exact heap block
        int windows = 0;
        for (GuiWindow *w = s->windows; w; w = w->next) ++windows;
        EXPECT_GE(windows, 2) << name;
    }
    // The text grows with the screen: each font of the screens is drawn in
    // the font set of the screen's size, as tall and as wide as the 640x480
    // one in the screen's ratio (within the rounding of point sizes).
    const double ratio = GetParam().w / 640.0;
    for (const char *name : {"HFont", "GFont", "RFont", "FrontB", "BFont", "MidFont", "ConsFont"}) {
        auto *handle = static_cast<ResourceHandle *>(GetScriptSymbolValue(name));
        ASSERT_NE(handle, nullptr) << name;
        const BitmapFont *own = static_cast<const BitmapFont *>(resmanLoad(handle));
        const BitmapFont *shown = guiFont(handle);
        ASSERT_TRUE(own && shown) << name;
        EXPECT_EQ(shown == own, GetParam().w == 640) << name;
        EXPECT_NEAR(shown->lineHeight, own->lineHeight * ratio, own->lineHeight * ratio * 0.15) << name;
        const int width = guiTextWidth("New captain", own);
        EXPECT_NEAR(guiTextWidth("New captain", shown), width * ratio, width * ratio * 0.15) << name;
    }
    GuiScreen *com = guiFindScreen("COM");
    EXPECT_EQ(com->paneCount, 1);
    ASSERT_NE(com->viewWindow, nullptr);
    // Scaled from 640x480: the view keeps its share of the screen.
    EXPECT_EQ(com->viewWindow->w, GetParam().w);
    EXPECT_EQ(com->viewWindow->h, (int)(336 / 480.0 * GetParam().h));
    // Every file the scripts registered is in the data, loose or in its
    // slab: a missing picture leaves its window blank without a word.
    for (int i = 0; i < gRes.RESMAN.count; ++i) {
        const ResourceHandle &h = gRes.RESMAN.handles[i];
        if (!h.name[0]) continue;
        FILE *f = slabOpen(
            h.loaderClass < LoaderClassCount ? ClassSlabTable[h.loaderClass][gCoreState.options.language] : nullptr,
            h.name, nullptr);
        EXPECT_NE(f, nullptr) << h.name;
        if (f) slabClose(f);
    }
}

// Each station's console lies under its view and grows with the screen as
// the buttons on it do: it fills the screen's width from the view's bottom
// to the screen's bottom, with no band of the screen left around it.
TEST_P(SampleScreens, EachStationsConsoleFillsItsPlaceAtTheScreensSize) {
    StartEnglishGui();
    const int W = GetParam().w, H = GetParam().h;
    const struct {
        const char *screen, *console;
        int top;  // in the 640x480 layout
    } kConsoles[] = {
        {"COM", "ComConsole", 336}, {"NAV", "NavConsole", 336}, {"WEP", "WepConsole", 336}, {"ENG", "EngConsole", 240}};
    for (const auto &c : kConsoles) {
        guiSetScreen(c.screen);
        auto *console = static_cast<GuiWindow *>(GetScriptSymbolValue(c.console));
        ASSERT_NE(console, nullptr) << c.console;
        // The start-up script's display stands in for the screen: draw on the test's.
        gPlatformState.TheDisplayMode.screen = &canvas.s;
        std::fill(canvas.bytes.begin(), canvas.bytes.end(), 0);
        guiDrawRaster(console);
        const int top = int(c.top / 480.0 * H);
        EXPECT_EQ(console->rect[0], 0) << c.console;
        EXPECT_EQ(console->rect[1], top) << c.console;
        EXPECT_EQ(console->rect[2], W - 1) << c.console;
        EXPECT_GE(console->rect[3], H - 2) << c.console;
        // The test's pictures load in 8 bits; the 16-bit mode shows its place only.
        if (GetParam().bits != 8) continue;
        int blank = 0, outside = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (y >= top) blank += canvas.At(x, y) == 0;
                else outside += canvas.At(x, y) != 0;
            }
        EXPECT_EQ(blank, 0) << c.console << " at " << W << "x" << H;
        EXPECT_EQ(outside, 0) << c.console;
    }
}

// The look-around screens' strips above and below the view, which carry
// the title and the seat buttons, keep to their bands at every size: a
// strip drawn taller lies over the view (a grey panel under the title) or,
// stretched, over the whole screen and the buttons.
TEST_P(SampleScreens, TheLookAroundStripsKeepToTheirBands) {
    StartEnglishGui();
    const int W = GetParam().w, H = GetParam().h;
    const int topEnd = int(20 / 480.0 * H), bottomTop = int(460 / 480.0 * H);
    int strips = 0;
    for (const char *screen : {"CMDStand", "CMDLft", "CMDRgt", "NAVStand", "NAVLft", "NAVRgt", "WEPStand", "WEPLft",
                               "WEPRgt", "ENGStand", "ENGLft", "ENGRgt"}) {
        guiSetScreen(screen);
        for (GuiWindow *w = guiFindScreen(screen)->windows; w; w = w->next) {
            const std::string name = gGuiSharedState.guiWindowOrigins[w - gGuiWidgetsState.guiWindows].name;
            const bool top = name.size() > 3 && name.compare(name.size() - 3, 3, "Bar") == 0;
            const bool bottom = name.size() > 4 && name.compare(name.size() - 4, 4, "BarB") == 0;
            if (!top && !bottom) continue;
            SCOPED_TRACE(name);
            ++strips;
            gPlatformState.TheDisplayMode.screen = &canvas.s;
            std::fill(canvas.bytes.begin(), canvas.bytes.end(), 0);
            ASSERT_EQ(w->draw, guiDrawRaster);
            guiDrawRaster(w);
            const int y0 = top ? 0 : bottomTop, y1 = top ? topEnd - 1 : H - 1;
            EXPECT_EQ(w->rect[0], 0);
            EXPECT_EQ(w->rect[1], y0);
            EXPECT_EQ(w->rect[2], W - 1);
            EXPECT_LE(w->rect[3], y1);
            EXPECT_GE(w->rect[3], y1 - 1);
            if (GetParam().bits != 8) continue;
            int inside = 0, outside = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    if (y >= y0 && y <= y1) inside += canvas.At(x, y) != 0;
                    else outside += canvas.At(x, y) != 0;
                }
            EXPECT_GT(inside, 0);
            EXPECT_EQ(outside, 0);
        }
    }
    EXPECT_EQ(strips, 24);
}

INSTANTIATE_TEST_SUITE_P(Modes, SampleScreens,
                         testing::Values(Mode{640, 480, 8, 0}, Mode{800, 600, 16, 1}, Mode{1024, 768, 8, 2}));

}  // namespace
}  // namespace guitest
