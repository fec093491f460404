// The window and screen statements of the GUI scripts.
#include "../RES/gfx_fixture.h"
#include "RES/fonts/font.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "gui/cockpit/cockpit.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/script_statements.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "script/mission/mission.h"
#include "script/screens.h"
#include "script/statements/statements.h"
#include "script_fixture.h"

namespace scripttest {
namespace {

// Counts calls to the Test screen's build function; SetUp sets it to 0 after registering the
// screen.
int gBuilds;
void CountBuild() { ++gBuilds; }
// Two distinct activation handlers, so a test can tell which binding won.
void Noop(GuiWindow *) {}
void Other(GuiWindow *) {}

class WindowStatementTest : public ScriptTest {
protected:
    gfxtest::Canvas canvas{640, 480, 1};
    ResourceHandle font{}, font2{}, background{};
    void SetUp() override {
        // The window statements are the GUI's.
        guiInstallScriptHooks();
        ScriptTest::SetUp();
        Mode(640, 480);
        // Centring, script loading, the current script font and the window list are cleared, so
        // each test starts with no windows.
        gGuiWidgetsState.guiCentreMode = gGuiWidgetsState.guiScriptLoading = 0;
        gGuiSharedState.scriptWindowFont = nullptr;
        guiResetWindows();
        guiRegisterScreen("Test", CountBuild, nullptr);
        gBuilds = 0;
        // Fnt, Fnt2 and Back become Resource symbols that point at this fixture's handles. Tests
        // can then compare a window's fields against &font, &font2 or &background.
        Resource("Fnt", &font);
        Resource("Fnt2", &font2);
        // The type must be set before the script runs, because a raster statement reads it from
        // the handle.
        background.type = ResPcx2BackRaster;
        Resource("Back", &background);
    }
    void TearDown() override {
        // Puts the display back to 640 by 480 with no screen and resolution mode 0, whatever Mode
        // a test chose.
        gPlatformState.TheDisplayMode.screen = nullptr;
        gPlatformState.TheDisplayMode.width = 640;
        gPlatformState.TheDisplayMode.height = 480;
        gCoreState.options.ResolutionMode = 0;
        ScriptTest::TearDown();
        ScriptSetGuiHooks(nullptr);
    }
    // The display is pointed at a fresh canvas of the given size at 8-bit depth. ResolutionMode is
    // 0 only for width 640 and 1 for any other width, such as 800.
    void Mode(int w, int h) {
        gfxtest::SetDepth(8);
        canvas = gfxtest::Canvas(w, h, 1);
        gPlatformState.TheDisplayMode.width = (uint16_t)w;
        gPlatformState.TheDisplayMode.height = (uint16_t)h;
        gPlatformState.TheDisplayMode.screen = &canvas.s;
        gCoreState.options.ResolutionMode = w == 640 ? 0 : 1;
    }
    // The handle stays owned by the caller; the symbol only holds its address, so the handle must
    // live as long as the script uses it.
    static void Resource(const char *name, ResourceHandle *h) {
        ScriptSymbol *s = AddScriptSymbol(name, "\0\0\0\0", 4);
        s->kind = SymKind::Resource;
        s->value = h;
    }
    // Gives null when the name has no symbol or the symbol has no value.
    static GuiWindow *Win(const char *name) { return static_cast<GuiWindow *>(GetScriptSymbolValue(name)); }
};

TEST_F(WindowStatementTest, AParentOperandThatIsNoKnownWindowIsOneSkippedToken) {
    // The operands are anchor, name, parent, then x, y, w and h. A parent of 0 means none, and a
    // known window such as A becomes the parent. An unknown name, or a resource such as Fnt, is
    // still taken as the parent operand: C's x is 9 and D's is 13, not the operand after.
    Start(
        "WIN_RECT TOP_L A 0 1 2 3 4\n"
        "WIN_RECT TOP_L B A 5 6 7 8\n"
        "WIN_RECT TOP_L C Nobody 9 10 11 12\n"
        "WIN_RECT TOP_L D Fnt 13 14 15 16\n");
    ASSERT_NE(Win("A"), nullptr);
    EXPECT_EQ(Win("A")->parent, nullptr);
    EXPECT_EQ(Win("A")->x, 1);
    EXPECT_EQ(Win("A")->h, 4);
    EXPECT_EQ(Win("B")->parent, Win("A"));
    EXPECT_EQ(Win("B")->x, 5);
    EXPECT_EQ(Win("C")->parent, nullptr);
    EXPECT_EQ(Win("C")->x, 9);
    EXPECT_EQ(Win("C")->draw, guiDrawRect);
    // A name that stands for a resource, not a window, gives no parent.
    EXPECT_EQ(Win("D")->parent, nullptr);
    EXPECT_EQ(Win("D")->x, 13);
}

TEST_F(WindowStatementTest, TheWindowFontIsSharedByTheWindowsAfterIt) {
    // WIN_FONT sets a current font that each window made later takes at creation. S0, made before
    // any WIN_FONT, has none. The second WIN_FONT changes only S3, not S1 or S2.
    Start(
        "WIN_STRNG TOP_L S0 0 \"none\" 0 0 10 10\n"
        "WIN_FONT Fnt\n"
        "WIN_STRNG TOP_L S1 0 \"one\" 0 0 10 10\n"
        "WIN_BUTT TOP_L S2 0 \"two\" 0 0 10 10\n"
        "WIN_FONT Fnt2\n"
        "WIN_METER NUMERIC TOP_L S3 0 0 0 10 10\n");
    EXPECT_EQ(Win("S0")->font, nullptr);
    EXPECT_EQ(Win("S1")->font, &font);
    EXPECT_EQ(Win("S2")->font, &font);
    EXPECT_STREQ(static_cast<const char *>(Win("S2")->text), "two");
    EXPECT_EQ(Win("S2")->draw, guiDrawButton);
    EXPECT_EQ(Win("S3")->font, &font2);
    EXPECT_EQ(Win("S3")->draw, guiDrawNumeric);
}

TEST_F(WindowStatementTest, BoxMainAndMeterDefaults) {
    // WIN_MAIN makes a root one pixel short of the mode in each side, 639 by 479 at 640 by 480. It
    // takes colour 117, becomes guiRoot, and keeps the screen surface in userData. A box without
    // the colour operand gets 0, and the box and the XYDEV meter never take hits. WIN_INVIS draws
    // nothing but carries KeepCountdown2.
    Start(
        "WIN_MAIN Root\n"
        "WIN_BOX TOP_L Box 0 1 2 3 4\n"
        "WIN_BOX TOP_L Red 0 1 2 3 4 13\n"
        "WIN_METER XYDEV TOP_L Dev 0 1 2 30 30\n"
        "WIN_INVIS TOP_L Hot 0 1 2 3 4\n");
    GuiWindow *root = Win("Root");
    EXPECT_EQ(root->colour, 117);
    EXPECT_EQ(root->w, 639);
    EXPECT_EQ(root->h, 479);
    EXPECT_EQ(gGuiWidgetsState.guiRoot, root);
    EXPECT_EQ(root->userData, &canvas.s);
    EXPECT_EQ(Win("Box")->colour, 0);
    EXPECT_EQ(Win("Box")->hitTest, guiNeverHit);
    EXPECT_EQ(Win("Red")->colour, 13);
    EXPECT_EQ(Win("Dev")->hitTest, guiNeverHit);
    EXPECT_EQ(Win("Dev")->draw, guiDrawXYDev);
    EXPECT_EQ(Win("Hot")->draw, nullptr);
    EXPECT_TRUE(Win("Hot")->flags & GuiFlag::KeepCountdown2);
}

TEST_F(WindowStatementTest, CloneMovesOnlyWhenAPositionIsGiven) {
    // A clone with x and y operands moves to them, 0 and 5. Without them it keeps Src's 10 and 20.
    // Src's child Kid is copied as well, placed right after the clone with the clone as its
    // parent.
    Start(
        "SCREEN_BEGIN \"Test\"\n"
        "WIN_MAIN Root\n"
        "WIN_RECT TOP_L Src 0 10 20 30 40\n"
        "WIN_RECT TOP_L Kid Src 1 1 5 5\n"
        "WIN_CLONE \"Test\" Moved Src 0 5\n"
        "WIN_CLONE \"Test\" Kept Src\n");
    EXPECT_EQ(Win("Moved")->x, 0);
    EXPECT_EQ(Win("Moved")->y, 5);
    EXPECT_EQ(Win("Kept")->x, 10);
    EXPECT_EQ(Win("Kept")->y, 20);
    ASSERT_NE(Win("Kept")->next, nullptr);
    EXPECT_EQ(Win("Kept")->next->parent, Win("Kept"));
}

TEST_F(WindowStatementTest, ARelWindowAfterASystemPanelHangsOnItsLabel) {
    // WIN_SYSTEM makes eight windows in a row on the list. The first is the label, 138 wide and
    // drawn as a system label. All eight are visible, and each one after the label is placed
    // relative to the label. The REL window that follows also hangs on the label, not on the
    // panel's last window.
    Start(
        "WIN_SYSTEM TOP_L Sys 0 SysBox \"REACTOR\" 100 200\n"
        "WIN_RECT REL After 0 0 80 10 10\n");
    GuiWindow *label = Win("Sys");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->w, 138);
    EXPECT_EQ(label->draw, guiDrawSystemLabel);
    EXPECT_EQ(Win("After")->relTarget, label);
    int panel = 0;
    // The walk stops at After, so it counts exactly the panel's windows.
    for (GuiWindow *w = label; w && w != Win("After"); w = w->next) {
        ++panel;
        EXPECT_TRUE(w->flags & GuiFlag::Visibility);
        if (w != label) {
            EXPECT_EQ(w->relTarget, label);
        }
    }
    EXPECT_EQ(panel, 8);
    EXPECT_EQ(label->next->draw, guiDrawDialogueButton);
    EXPECT_EQ(label->next->next->next->next->draw, guiDrawBarVert);
}

TEST_F(WindowStatementTest, AFullScreenBackgroundIsNotDrawnAtLargerModes) {
    // At 640 by 480 both rasters draw, and each keeps its picture handle in the font field.
    Start("WIN_RAST TOP_L Bg 0 Back 0 0\nWIN_RAST TOP_L Off 0 Back 0 1\n");
    EXPECT_EQ(Win("Bg")->draw, guiDrawRaster);
    EXPECT_EQ(Win("Bg")->font, &background);
    // guiResetWindows empties the list before the second script. At 800 by 600 a raster at 0,0
    // gets no draw function, while one at 0,1 still draws.
    Mode(800, 600);
    guiResetWindows();
    Start("WIN_RAST TOP_L Bg2 0 Back 0 0\nWIN_RAST TOP_L Off2 0 Back 0 1\n");
    EXPECT_EQ(Win("Bg2")->draw, nullptr);
    EXPECT_EQ(Win("Off2")->draw, guiDrawRaster);
}

// A picture or font that is not there: the window still comes, drawing no
// picture and no text, and a name operand that is no symbol is the script
// error report.
TEST_F(WindowStatementTest, MissingPicturesAndFontsDrawNothing) {
    // The handle has a raster type but no loaded data, so drawing it must cope with a missing
    // picture.
    ResourceHandle gone{};  // registered, but its file never loaded
    gone.type = ResPcx2Raster;
    Resource("Gone", &gone);
    Start("WIN_RAST TOP_L Pic 0 Gone 10 10\nWIN_FONT Gone\nWIN_STRNG TOP_L Str 0 \"TEXT\" 10 40 100 12\n");
    ASSERT_NE(Win("Pic"), nullptr);
    ASSERT_NE(Win("Str"), nullptr);
    // Both windows are drawn directly, then every pixel of the 640 by 480 canvas is checked; none
    // may be inked.
    guiDrawRaster(Win("Pic"));
    guiDrawString(Win("Str"));
    int ink = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ink += canvas.At(x, y) != 0;
    EXPECT_EQ(ink, 0);
    // A number where the window's name belongs is fatal, with this reason in the report.
    EXPECT_NE(FatalText([&] { Start("WIN_RECT TOP_L 5 0 1 2 3 4\n"); }).find("SYMBOL reference needed"),
              std::string::npos);
}

// A window's place and sides are 16-bit, its colour a 16-bit pixel: a
// statement given one past them makes no window and is said at its place;
// the script goes on.
TEST_F(WindowStatementTest, APlaceOrColourPastSixteenBitsMakesNoWindow) {
    ResourceHandle text{};
    Resource("Txt", &text);
    // In each line @ is replaced by a fresh window name and % by the number under test. 40 fits,
    // 70000 is above 65535, and -40000 is below -32768, so the last two fit neither signed nor
    // unsigned 16 bits.
    const char *const lines[] = {
        "WIN_BOX TOP_L @ 0 % 0 1 1",
        "WIN_BOX TOP_L @ 0 0 0 1 1 %",
        "WIN_RECT TOP_L @ 0 0 % 1 1",
        "WIN_3D TOP_L @ 0 Cam 0 0 % 1",
        "WIN_3D_WIRE TOP_L @ 0 Cam 0 0 1 %",
        "WIN_RAST TOP_L @ 0 Back % 0",
        "WIN_OVERLAY TOP_L @ 0 Back 0 0 %",
        "WIN_SWITCH TOP_L @ 0 Back Back 0 %",
        "WIN_STRNG TOP_L @ 0 \"t\" % 0 1 1",
        "WIN_TEXT TOP_L @ 0 Txt 0 0 1 %",
        "WIN_BUTT TOP_L @ 0 \"t\" 0 % 1 1",
        "WIN_INVIS TOP_L @ 0 % 0 1 1",
        "WIN_METER BAR_VERT TOP_L @ 0 0 0 % 1",
        "WIN_SYSTEM TOP_L @ 0 Box \"REACTOR\" 0 %",
        "WIN_LOGGER TOP_L @ 0 % 0 1 1",
        "WIN_PROFILE TOP_L @ 0 0 0 1 %",
        "WIN_CARD TOP_L @ 0 0 % 1 1",
        "WIN_DIALOG TOP_L @ 0 Txt 0 0 % 80",
        "WIN_MAIN @ %",
        "WIN_CLONE \"Test\" @ Src %",
    };
    // The Test screen and a Src window are made once so the WIN_CLONE line has something to copy.
    Start("SCREEN_BEGIN \"Test\"\nWIN_RECT TOP_L Src 0 1 1 1 1\n");
    int n = 0;
    for (const char *line : lines)
        for (const char *number : {"40", "70000", "-40000"}) {
            // n gives each run a new name, W0, W1 and so on, so a window left from an earlier run
            // cannot pass the check.
            std::string text = line, name = "W" + std::to_string(n++);
            text.replace(text.find('@'), 1, name);
            text.replace(text.find('%'), 1, number);
            // The log is removed first, so it holds only this run's report.
            std::remove("debug.txt");
            Start("SET After 0\n" + text + "\nSET After 1\n");
            const std::string log = ReadText("debug.txt"), word = text.substr(0, text.find(' '));
            const bool usable = std::string(number) == "40";
            EXPECT_EQ(log.find("test.scr(2) : " + word + " ") != std::string::npos, !usable) << text << "\n" << log;
            EXPECT_EQ(Win(name.c_str()) != nullptr, usable) << text;
            EXPECT_EQ(Var("After"), 1) << text;
        }
}

TEST_F(WindowStatementTest, BadAnchorsAndStylesEndTheProgram) {
    // A style word where the anchor belongs, an anchor where the meter style belongs, and a number
    // as the anchor each end the program with a report.
    for (const char *text :
         {"WIN_RECT BAR_VERT A 0 1 2 3 4\n", "WIN_METER TOP_L TOP_L A 0 1 2 3 4\n", "WIN_RECT 5 A 0 1 2 3 4\n"})
        EXPECT_NE(FatalText([&] { Start(text); }), "") << text;
}

TEST_F(WindowStatementTest, ScreensAreDefinedBuiltAndTheirPanesCounted) {
    // The three 3D windows, the wire one included, count as the screen's panes, and this script
    // leaves V2 as the view window. SCREEN_USE calls the build function once, makes the screen
    // current and publishes its pane count.
    Start(
        "SCREEN_BEGIN \"Test\"\n"
        "WIN_MAIN Root\n"
        "WIN_3D TOP_L V1 0 Cam 0 0 100 100\n"
        "WIN_3D TOP_L V2 0 Cam 0 0 100 100\n"
        "WIN_3D_WIRE TOP_L V3 0 Cam 0 0 100 100\n"
        "SCREEN_END \"Test\"\n"
        "SCREEN_USE \"Test\"\n");
    GuiScreen *s = guiFindScreen("Test");
    EXPECT_EQ(gBuilds, 1);
    EXPECT_EQ(s->paneCount, 3);
    EXPECT_EQ(s->viewWindow, Win("V2"));
    EXPECT_EQ(s->root, Win("Root"));
    EXPECT_EQ(gGuiSharedState.guiScreen, s);
    EXPECT_EQ(gGuiSharedState.guiPaneCount, 3);
}

TEST_F(WindowStatementTest, BindingByNameKeepsTheLastAndIgnoresUnknownNames) {
    // A bind returns the window it found, or null for an unknown name. Binding again replaces the
    // earlier handler.
    Start("WIN_BUTT TOP_L Butt1 0 \"x\" 0 0 10 10\n");
    EXPECT_EQ(guiBindActivate("Butt2", Noop), nullptr);
    EXPECT_EQ(guiBindActivate("Butt1", Noop), Win("Butt1"));
    EXPECT_EQ(guiBindActivate("Butt1", Other), Win("Butt1"));
    EXPECT_EQ(Win("Butt1")->onActivate, Other);
    EXPECT_EQ(guiBindPress("Fnt", Noop), nullptr);  // a name that is no window binds nothing
}

TEST_F(WindowStatementTest, DialogueWindowsAndPopupsCloseThemselves) {
    ResourceHandle text{};
    Resource("Txt", &text);
    // The dialogue's last operand, 50, and the popup's, 30, are lifetimes measured against
    // dunGameClock. At 40 only the popup is past its time, and at 60 both are.
    Start(
        "WIN_MAIN Root\n"
        "WIN_DIALOG TOP_L Dlg 0 Txt 100 100 200 80 50\n"
        "WIN_POPUP \"Hello\" 30\n");
    GuiWindow *dlg = Win("Dlg");
    EXPECT_EQ(dlg->text, &text);
    EXPECT_EQ(dlg->draw, guiDrawText);
    int children = 0;
    GuiWindow *close = nullptr, *down = nullptr;
    // The dialogue's children follow it on the list, so the walk stops at the first window with
    // another parent.
    for (GuiWindow *w = dlg->next; w && w->parent == dlg; w = w->next) {
        ++children;
        if (w->draw == guiDrawDialogueButton) close = w;
        if (w->draw == guiDrawDialogueArrowB) down = w;
    }
    EXPECT_EQ(children, 4);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->x, 204);
    EXPECT_EQ(close->state, 255);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->y, 66);
    // The popup is read as the last window created, since the script made it last.
    GuiWindow *popup = gGuiWidgetsState.guiLastCreated;
    EXPECT_EQ(popup->anchor, GUI_CNTR);
    EXPECT_EQ(popup->w, 480);
    EXPECT_STREQ(static_cast<const char *>(popup->text), "Hello");
    gCoreState.frame.dunGameClock = 40;  // the popup's time is up, the dialogue's not yet
    guiUpdate();
    EXPECT_FALSE(popup->flags & GuiFlag::InUse);
    EXPECT_TRUE(dlg->flags & GuiFlag::InUse);
    gCoreState.frame.dunGameClock = 60;
    guiUpdate();
    EXPECT_FALSE(dlg->flags & GuiFlag::InUse);
    EXPECT_FALSE(close->flags & GuiFlag::InUse);
    // The clock goes back to 0 so later tests do not start with expired windows.
    gCoreState.frame.dunGameClock = 0;
}

}  // namespace
}  // namespace scripttest
