// A GUI on a test surface: the window pool and screen table reset, the
// "Null" screen current with a root window of the surface's size, no mouse
// button held, 640x480 adjustment rules.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "../RES/gfx_fixture.h"
#include "RES/fonts/font.h"
#include "RES/store/resman.h"
#include "common/fatal_hook.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "os/files/paths.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "world/objects/messages.h"

namespace guitest {

using gfxtest::Canvas;

// A font whose every glyph is a 3 x 5 block of colour 255 (6 pixels apart,
// line height 8), behind a loaded resource handle.
struct BlockFont {
    uint8_t ink[15];
    Surface glyph{};
    BitmapFont font{};
    ResourceHandle handle{};
    BlockFont() {
        std::memset(ink, 255, sizeof ink);
        glyph.pixels = ink;
        glyph.width = 3;
        glyph.height = 5;
        glyph.hotY = 5;
        glyph.pitch = 3;
        for (int c = 0; c < 256; ++c) {
            font.glyph[c] = &glyph;
            font.advance[c] = 6;
        }
        font.lineHeight = 8;
        handle.data = &font;
    }
};

// The working folder is the sample data's while it lives, as the game's
// is: the GUI's scripts and pictures are read from it.
class InSampleData {
public:
    InSampleData() : old_(std::filesystem::current_path()) {
        const char *root = std::getenv("RUVO_DATA");
        std::filesystem::current_path(root ? root : "data");
        osFlushPathCache();
    }
    ~InSampleData() {
        std::filesystem::current_path(old_);
        osFlushPathCache();
    }
    InSampleData(const InSampleData &) = delete;
    InSampleData &operator=(const InSampleData &) = delete;

private:
    std::filesystem::path old_;
};

class GuiTest : public testing::Test {
protected:
    Canvas canvas{640, 480, 1};
    void UseCanvas(int w, int h, int bits) {
        gfxtest::SetDepth(bits);
        canvas = Canvas(w, h, bits / 8);
        gPlatformState.TheDisplayMode.width = (uint16_t)w;
        gPlatformState.TheDisplayMode.height = (uint16_t)h;
        gPlatformState.TheDisplayMode.screen = &canvas.s;
        gCoreState.options.ResolutionMode = w == 640 ? 0 : w == 800 ? 1 : 2;
    }
    void SetUp() override {
        ForgetSharedState();
        UseCanvas(640, 480, 8);
        dunMsgInit();
        gCoreState.frame.dunFrameStep = 10;
        gGuiWidgetsState.guiCentreMode = gGuiWidgetsState.guiScriptLoading = 0;
        gGuiWidgetsState.guiInterference = 0;
        gPresentState.guiFullScreen = gGuiWidgetsState.guiHelpMode = gGuiWidgetsState.guiComArmOpen = 0;
        std::memset(gPlatformState.KeyDownTable, 0, sizeof gPlatformState.KeyDownTable);
        MouseStateReset();
        guiResetWindows();
        gGuiWidgetsState.guiLastMouseX = gGuiWidgetsState.guiLastMouseY = 0;
    }
    void TearDown() override {
        gPlatformState.TheDisplayMode.screen = nullptr;
        gPlatformState.TheDisplayMode.width = 640;
        gPlatformState.TheDisplayMode.height = 480;
        gCoreState.options.ResolutionMode = 0;
        gfxtest::SetDepth(8);
        ForgetSharedState();
    }
    // What outlives a test and would reach into the next: the palette and
    // the feed's font point into the resources of the test that set them,
    // the mission table is read once, by the first front end that finds it
    // empty, a panel a test opened over the station's view (which the
    // game closes with the next screen) would take the view's place, and a
    // slot whose save failed in a test's empty folder would be read back in
    // place of the next test's missing file.
    static void ForgetSharedState() {
        gPlatformState.LastPalette = nullptr;
        gGuiSharedState.feedFont = nullptr;
        for (MissionRecord &r : gScriptCareer.missionTable) r = MissionRecord{};
        ForgetUnsavedCareer();
        gGuiWidgetsState.objectivesOpen = gGuiWidgetsState.docViewerOpen = gGuiWidgetsState.localSpaceOpen = 0;
    }
    // A plain top window without routines of its own but the default update.
    static GuiWindow *Make(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t anchor = GUI_TOP_L,
                           GuiWindow *parent = nullptr, GuiDrawProc draw = nullptr) {
        return guiCreateWindow(anchor, parent, nullptr, guiDefaultHandler, draw, x, y, w, h, 0);
    }
    GuiWindow *MakeRoot() {
        return guiCreateWindow(GUI_TOP_L, nullptr, nullptr, guiDefaultHandler, nullptr, 0, 0,
                               (int16_t)(canvas.s.width - 1), (int16_t)(canvas.s.height - 1), 0);
    }
    static int LiveWindows() {
        int n = 0;
        for (const GuiWindow &w : gGuiWidgetsState.guiWindows) n += (w.flags & GuiFlag::InUse) != 0;
        return n;
    }
};

}  // namespace guitest
