// The game's screens as it loads them: the sample data as the working
// folder, the scripts started from the init script, and a screens file
// read from the scripts' slab as the game reads it, or given as text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "RES/store/resman.h"
#include "RES/store/slab.h"
#include "core/core_state.h"
#include "gui/cockpit/cockpit.h"
#include "gui/gui.h"
#include "gui/widgets/widgets_state.h"
#include "gui_fixture.h"
#include "platform/sound.h"
#include "script/compile/compiler.h"
#include "script/interp/interp.h"
#include "script/script.h"
#include "script/story/dialogue.h"
#include "world/objects/messages.h"
#include "world/shared_state.h"

namespace guitest {

class ScreensTest : public GuiTest {
protected:
    static constexpr const char *kScreensFile = "vek\\resource\\scripts\\gui\\screens.gui";
    InSampleData dataFolder;
    void SetUp() override {
        GuiTest::SetUp();
        gCoreState.options.language = 0;
        StartScripts();
    }
    void TearDown() override {
        dunClearDialogue();
        guiCloseComArmVideos();
        gWorldSharedState.StationId = 0;
        StopScripts();
        GuiTest::TearDown();
    }
    static void StartScripts() {
        // The windows' message ports of an earlier start go with it.
        dunMsgInit();
        resmanInit();
        InitializeScriptSystem();
        ScriptToken *pc = TokeniseScript("vek\\resource\\scripts\\init\\init.scr");
        ASSERT_NE(pc, nullptr);
        ScriptProcessor(&pc, 0);
        MarkScriptBaseline();
        guiResetWindows();
        guiInit();
    }
    static void StopScripts() {
        FreeScriptBuffers();
        SoundReleaseAll();
        resmanShutdown();
    }
    // The screens as a GUI script gives them, from its text.
    static void LoadScreens(const std::string &text) {
        gGuiWidgetsState.guiScriptLoading = 1;
        ScriptToken *pc =
            TokeniseScriptBytes(kScreensFile, reinterpret_cast<const uint8_t *>(text.data()), text.size());
        ASSERT_NE(pc, nullptr);
        ScriptProcessor(&pc, 0);
        gGuiWidgetsState.guiScriptLoading = 0;
    }
    // The sample screens file, from the scripts' slab as the game reads it.
    static std::string ScreensText() {
        uint32_t size = 0;
        FILE *f = OpenScriptFile(kScreensFile, &size);
        if (!f) return {};
        std::string text(size, '\0');
        text.resize(std::fread(text.data(), 1, size, f));
        slabClose(f);
        return text;
    }
};

}  // namespace guitest
