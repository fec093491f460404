// The GUI's state records: the sample GUI started, its screens shown, keys
// pressed at a station, the feed and the message line written and the
// options' captions read, and then reset, is the GUI a fresh process has.
#include "gui/gui_state.h"

#include <string>

#include "RES/store/resman.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/front/front_state.h"
#include "gui/options.h"
#include "gui/shared_state.h"
#include "gui/widgets/widgets_state.h"
#include "gui_fixture.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "present/views.h"
#include "script/script.h"
#include "world/shared_state.h"

namespace guitest {
namespace {

class GuiStateRecords : public GuiTest {
protected:
    InSampleData dataFolder;
    void SetUp() override {
        GuiTest::SetUp();
        resmanInit();
        InitializeScriptSystem();
    }
    void TearDown() override {
        ResetGuiState();
        FreeScriptBuffers();
        SoundReleaseAll();
        resmanShutdown();
        gWorldSharedState.StationId = Station::None;
        GuiTest::TearDown();
    }
    static void Run(const char *path) {
        ScriptToken *pc = TokeniseScript(path);
        ASSERT_NE(pc, nullptr) << path;
        ScriptProcessor(&pc, 0);
    }
};

TEST_F(GuiStateRecords, AfterUseTheResetGivesTheFreshRecords) {
    Run("vek\\resource\\scripts\\init\\init.scr");
    guiResetWindows();
    guiInit();
    gGuiWidgetsState.guiScriptLoading = 1;
    Run("vek\\resource\\scripts\\gui\\test0_x.gui");
    gGuiWidgetsState.guiScriptLoading = 0;
    for (const char *name : {"FrontHome", "OptionScreen", "COM", "NAV"}) {
        guiSetScreen(name);
        guiUpdate();
    }
    // The key script's bindings, and the last-message key pressed at a
    // station.
    Run("vek\\resource\\scripts\\init\\keybind.scr");
    gWorldSharedState.StationId = Station::Nav;
    for (uint16_t scan = 0; scan < 256; ++scan)
        if (gGuiCockpitState.KeyBindingTable[0][scan] == R_LAST_MESSAGE) guiCockpitKeyHandler(uint16_t(scan << 8));
    const std::string said = gGuiSharedState.messageText;
    guiTextFeedInit();
    guiPostFeedText("A line for the feed", 1);
    guiDisplayMessage("A message", 200);
    frontSetOptionByName("subtitles_m", 0.0f);

    // Each room was used: its record is not the fresh one.
    EXPECT_NE(said, "");
    EXPECT_NE(gGuiSharedState.guiScreen, &gGuiSharedState.guiNullScreen);
    EXPECT_FALSE(gGuiWidgetsState == GuiWidgetsState{});
    EXPECT_FALSE(gGuiSharedState == GuiSharedState{});
    EXPECT_FALSE(gGuiCockpitState == GuiCockpitState{});
    EXPECT_FALSE(gGuiFrontState == GuiFrontState{});

    ResetGuiState();
    EXPECT_TRUE(gGuiWidgetsState == GuiWidgetsState{});
    EXPECT_TRUE(gGuiSharedState == GuiSharedState{});
    EXPECT_TRUE(gGuiCockpitState == GuiCockpitState{});
    EXPECT_TRUE(gGuiFrontState == GuiFrontState{});
}

}  // namespace
}  // namespace guitest
