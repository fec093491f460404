// The sample GUI scripts build every screen at each display mode and
// language, and every screen draws inside the surface.
#include <cstdlib>
#include <filesystem>

#include "RES/res_state.h"
#include "RES/slab.h"
#include "os/paths.h"
#include "platform/sound.h"
#include "script/script.h"
#include "gui_fixture.h"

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
        gLanguage = GetParam().language;
        UseCanvas(GetParam().w, GetParam().h, GetParam().bits);
        resmanInit();
        InitializeScriptSystem();
    }
    void TearDown() override {
        FreeScriptBuffers();
        // Sounds the scripts registered live in the resource pool.
        SoundReleaseAll();
        resmanShutdown();
        gLanguage = 0;
        GuiTest::TearDown();
    }
    static void Run(const char *path) {
        ScriptToken *pc = TokeniseScript(path);
        ASSERT_NE(pc, nullptr) << path;
        ScriptProcessor(&pc, 0);
    }
};

TEST_P(SampleScreens, BuildEveryScreenAndDrawInsideTheSurface) {
    static const char *const kInit[3] = {"vek\\resource\\scripts\\init\\init.scr",
                                         "vek\\resource\\scripts\\init\\init_frn.scr",
                                         "vek\\resource\\scripts\\init\\init_ger.scr"};
    static const char *const kGui[3] = {"vek\\resource\\scripts\\gui\\test0_x.gui",
                                        "vek\\resource\\scripts\\gui\\test0_x_frn.gui",
                                        "vek\\resource\\scripts\\gui\\test0_x_ger.gui"};
    Run(kInit[gLanguage]);
    guiResetWindows();
    guiInit();
    gGuiScriptLoading = 1;
    Run(kGui[gLanguage]);
    gGuiScriptLoading = 0;
    EXPECT_EQ(gGuiScreen, guiFindScreen("FrontHome"));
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
        FILE *f = slabOpen(h.loaderClass < LoaderClassCount ? ClassSlabTable[h.loaderClass][gLanguage] : nullptr,
                           h.name, nullptr);
        EXPECT_NE(f, nullptr) << h.name;
        if (f) slabClose(f);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SampleScreens,
                         testing::Values(Mode{640, 480, 8, 0}, Mode{800, 600, 16, 1}, Mode{1024, 768, 8, 2}));

}  // namespace
}  // namespace guitest
