// The screen table: registration, definition, switching and key handlers.
#include "gui/cockpit/cockpit.h"
#include "gui/shared_state.h"
#include "gui/widgets/widgets_state.h"
#include "gui_fixture.h"
#include "present/present_state.h"

namespace guitest {
namespace {

// Counts calls to Build; after two screens are defined the test expects it to read 2.
int gBuilds;
void Build() { ++gBuilds; }
// Each handler records the last key it was given, so a test can tell which screen's handler is the
// current one.
uint16_t gLastKeyA, gLastKeyB;
void KeysA(uint16_t k) { gLastKeyA = k; }
void KeysB(uint16_t k) { gLastKeyB = k; }

class ScreenTest : public GuiTest {
protected:
    // These are globals shared by every test in the file, so each test starts them from zero.
    void SetUp() override {
        GuiTest::SetUp();
        gBuilds = 0;
        gLastKeyA = gLastKeyB = 0;
    }
    // Defines a screen with a root and `panes` 3D view panes.
    static void Define(const char *name, int panes, int extra = 0) {
        guiBeginScreen(name);
        guiCreateWindow(GUI_TOP_L, nullptr, nullptr, guiDefaultHandler, guiDrawRect, 0, 0, 639, 479, 117);
        // Each guiDraw3D window counts as a pane and the extra windows do not, so
        // Define("Mission", 1, 8) gives a root, one pane and eight plain windows: ten windows,
        // pane count 1.
        for (int i = 0; i < panes; ++i) Make(10, 10, 50, 50, GUI_TOP_L, nullptr, guiDraw3D);
        for (int i = 0; i < extra; ++i) Make(10, 10, 5, 5);
        guiEndScreen(name);
    }
};

TEST_F(ScreenTest, RegistrationFindsTheFirstOfADuplicateAndStopsAtTwentyEight) {
    guiRegisterScreen("A", Build, KeysA);
    guiRegisterScreen("A", Build, KeysB);
    EXPECT_EQ(guiFindScreen("A")->keyHandler, KeysA);
    EXPECT_EQ(guiFindScreen("a"), nullptr);  // names compare exactly
    EXPECT_EQ(guiFindScreen("A")->panel, kGuiNoPanel);
    EXPECT_EQ(guiSetScreenPanel("Nope", 2), nullptr);
    // Starting at 2 counts both "A" registrations as slots, so the duplicate takes a slot too;
    // with 28 slots that is 26 fillers, the table is full and "B" throws.
    for (int i = 2; i < kGuiScreenCount; ++i) guiRegisterScreen("filler", Build, KeysA);
    EXPECT_THROW(guiRegisterScreen("B", Build, KeysA), ruvotest::FatalError);
}

TEST_F(ScreenTest, DefinitionStoresThePaneCountAndSwitchingRestoresIt) {
    guiRegisterScreen("Three", Build, KeysA);
    guiRegisterScreen("None", Build, KeysB);
    Define("Three", 3);
    Define("None", 0);
    EXPECT_EQ(gBuilds, 2);
    EXPECT_EQ(guiFindScreen("Three")->paneCount, 3);
    guiSetScreen("Three");
    EXPECT_EQ(gGuiSharedState.guiPaneCount, 3);
    EXPECT_EQ(gGuiSharedState.keyHandler, KeysA);
    EXPECT_EQ(gGuiWidgetsState.guiRoot, guiFindScreen("Three")->root);
    guiSetScreen("None");
    EXPECT_EQ(gGuiSharedState.guiPaneCount, 0);
    EXPECT_EQ(gGuiSharedState.keyHandler, KeysB);
    // A key sent through the shared handler reaches KeysB, the handler of the "None" screen now
    // shown.
    gGuiSharedState.keyHandler(0x1C0D);
    EXPECT_EQ(gLastKeyB, 0x1C0D);
}

TEST_F(ScreenTest, DefiningAScreenAgainGivesItsOldWindowsBack) {
    guiRegisterScreen("Mission", Build, KeysA);
    const int before = LiveWindows();
    // Each definition makes ten windows, yet the live count grows by only ten, so each
    // redefinition frees the screen's earlier windows.
    for (int i = 0; i < 200; ++i) Define("Mission", 1, 8);  // 2000 windows over the run
    EXPECT_EQ(LiveWindows(), before + 10);
    EXPECT_EQ(guiFindScreen("Mission")->paneCount, 1);
}

TEST_F(ScreenTest, SwitchingToTheCurrentScreenRedrawsOnlyAfterTheFullScreenView) {
    guiRegisterScreen("S", Build, KeysA);
    Define("S", 0);
    guiSetScreen("S");
    gGuiWidgetsState.guiFullRedraw = 0;
    guiSetScreen("S");
    EXPECT_EQ(gGuiWidgetsState.guiFullRedraw, 0);
    // Only this flag makes a switch to the same screen ask for a full redraw, and the switch
    // clears it.
    gPresentState.guiFullScreen = 1;
    guiSetScreen("S");
    EXPECT_EQ(gGuiWidgetsState.guiFullRedraw, 1);
    EXPECT_EQ(gPresentState.guiFullScreen, 0);
    // A null or unknown name leaves the current screen as it was.
    guiSetScreen(nullptr);
    guiSetScreen("Unknown");
    EXPECT_EQ(gGuiSharedState.guiScreen, guiFindScreen("S"));
}

TEST_F(ScreenTest, TheStartUpRegistersEveryScreenWithItsPanel) {
    guiInit();
    for (const char *name : {"CMDStand", "ENGRgt", "Bridge", "COM", "NAV", "WEP", "ENG", "FrontHome", "FrontRoster",
                             "FrontTime", "FrontCredits", "FrontAction", "Confirm", "NewRostSlot", "OptionScreen"})
        EXPECT_NE(guiFindScreen(name), nullptr) << name;
    EXPECT_EQ(guiFindScreen("COM")->panel, 0);
    EXPECT_EQ(guiFindScreen("ENG")->panel, 3);
    EXPECT_EQ(guiFindScreen("FrontHome")->panel, kGuiNoPanel);
    EXPECT_EQ(guiFindScreen("COM")->keyHandler, guiCockpitKeyHandler);
    // Offsets from the 640x480 layout: left is 640 - 368 = 272, and the inner bottom is 480 - 168
    // + 154 = 466.
    EXPECT_EQ(gGuiSharedState.comArmRect.left, 640 - 368);
    EXPECT_EQ(gGuiSharedState.comArmInner.bottom, 480 - 168 + 154);
}

}  // namespace
}  // namespace guitest
