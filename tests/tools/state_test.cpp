// Each tool's state after real work, and after its reset.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/options.h"
#include "os/files/paths.h"
#include "tools/installer/dialog.h"
#include "tools/installer/installer_state.h"
#include "tools/installer/launcher.h"
#include "tools/tavrin/tavrin.h"
#include "tools/tavrin/tavrin_state.h"

namespace {

// Host fakes: always installed at "/opt/ruvo", every start succeeds, and the rest do nothing.
bool Installed(std::string *path) {
    *path = "/opt/ruvo";
    return true;
}
bool FakeRun(const std::string &, const char *, bool, uint32_t, std::string *) { return true; }
void Open(const char *) {}
void Box(const char *, const char *) {}
const char *Windows() { return "/win"; }
void Release() {}

// As much of gInstaller as possible is filled by real work (resources loaded, dialog drawn, the
// renderer combo clicked) so that the reset has something to undo.
TEST(InstallerState, ResetGivesBackAFreshProcesssState) {
    char buf[4096];
    const std::string oldFolder = getcwd(buf, sizeof buf) ? buf : ".";
    // The resources are loaded from the disc folder; the path cache is flushed after each change
    // of folder so that lookups follow it.
    ASSERT_EQ(chdir(RUVO_DISC_DIR), 0);
    osFlushPathCache();
    const int oldDepth = gCoreState.options.PixelDepth;
    const uint16_t oldBytes = gCoreState.options.BytesPerPixel;
    // Depth 16 and 2 bytes a pixel match the drawing surface; gCoreState is shared, so the old
    // values are put back.
    gCoreState.options.PixelDepth = 16;
    gCoreState.options.BytesPerPixel = 2;
    ASSERT_TRUE(DialogLoadResources());
    gInstaller.launcherHost = {Installed, FakeRun, Open, Box, Windows, Release};
    OnInitDialog();
    DialogReset();
    // Two bytes a pixel, so a row's pitch is kDialogWidth * 2.
    std::vector<uint8_t> pixels(size_t(kDialogWidth) * kDialogHeight * 2);
    Surface screen{pixels.data(), kDialogWidth, kDialogHeight, 0, 0, kDialogWidth * 2, 2};
    DialogDraw(&screen);
    const DialogRect combo = DialogControlRect(IDC_RENDERER);
    DialogMouseDown(combo.x + combo.w / 2, combo.y + combo.h / 2);
    DialogMouseUp(combo.x + combo.w / 2, combo.y + combo.h / 2);
    gCoreState.options.PixelDepth = oldDepth;
    gCoreState.options.BytesPerPixel = oldBytes;
    ASSERT_EQ(chdir(oldFolder.c_str()), 0);
    osFlushPathCache();

    // The state must first differ from a fresh one, or the reset check below would prove nothing.
    EXPECT_FALSE(gInstaller == InstallerState{});
    EXPECT_NE(gInstaller.font, nullptr);
    EXPECT_TRUE(gInstaller.launcher.installed);
    ResetInstallerState();
    EXPECT_TRUE(gInstaller == InstallerState{});
}

TEST(TavrinState, ResetGivesBackAFreshProcesssState) {
    // Answers read by a test before this one would be taken as they stand.
    ResetTavrinState();
    setenv("TAVRIN_ANSWERS", "oui,non", 1);
    // The first of the two answers is yes, so the prompt returns true and moves nextAnswer from 0
    // to 1.
    EXPECT_TRUE(TavrinDefaultPrompt("Vantrell", "Installer ?"));
    unsetenv("TAVRIN_ANSWERS");

    EXPECT_FALSE(gTavrin == TavrinState{});
    EXPECT_EQ(gTavrin.nextAnswer, 1u);
    ResetTavrinState();
    EXPECT_TRUE(gTavrin == TavrinState{});
}

}  // namespace
