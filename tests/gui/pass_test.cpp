// The GUI pass: clicks become presses and activations, holds and drags,
// the default update routine, closing by message and the sweep.
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "RES/res_state.h"
#include "core/core_state.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/feed.h"
#include "gui/shared_state.h"
#include "gui/widgets/widgets_state.h"
#include "gui_fixture.h"
#include "platform/platform_state.h"
#include "present/effects.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "script/mission/settings.h"
#include "script/script_state.h"

namespace guitest {
namespace {

int gPresses, gActivates, gEvents;
GuiWindow *gLastActivated;
void CountPress(GuiWindow *) { ++gPresses; }
void CountActivate(GuiWindow *w) {
    ++gActivates;
    gLastActivated = w;
}
void CountEvent(GuiWindow *) { ++gEvents; }
int gDraws;
void CountDraw(GuiWindow *) { ++gDraws; }

class PassTest : public GuiTest {
protected:
    GuiWindow *root = nullptr;
    void SetUp() override {
        GuiTest::SetUp();
        gPresses = gActivates = gEvents = gDraws = 0;
        gLastActivated = nullptr;
        root = MakeRoot();
    }
    GuiWindow *Button(int16_t x, int16_t y) {
        GuiWindow *w = Make(x, y, 20, 20, GUI_TOP_L, nullptr, CountDraw);
        w->onPress = CountPress;
        w->onActivate = CountActivate;
        w->onEvent = CountEvent;
        return w;
    }
    static void MouseAt(int x, int y) {
        gPlatformState.mouse.x = x;
        gPlatformState.mouse.y = y;
    }
    static void Hold(bool held) { gPlatformState.KeyDownTable[KEY_LEFT_BUTTON] = held ? 0xFF : 0; }
};

TEST_F(PassTest, TwoClicksInOneFrameArriveOnTwoPasses) {
    Button(100, 100);
    MouseAt(110, 110);
    guiUpdate();  // becomes hot
    gPlatformState.mouse.leftDowns = 2;
    gPlatformState.mouse.leftUps = 2;
    guiUpdate();
    EXPECT_EQ(gPresses, 1);
    EXPECT_EQ(gActivates, 1);
    guiUpdate();
    EXPECT_EQ(gPresses, 2);
    EXPECT_EQ(gActivates, 2);
    guiUpdate();
    EXPECT_EQ(gPresses, 2);
}

TEST_F(PassTest, TheLaterOfTwoOverlappingWindowsTakesTheClick) {
    GuiWindow *under = Button(100, 100);
    GuiWindow *over = Button(110, 110);
    MouseAt(115, 115);
    guiUpdate();
    EXPECT_EQ(gGuiWidgetsState.guiHotWindow, over);
    EXPECT_FALSE(under->flags & GuiFlag::Hot);
    gPlatformState.mouse.leftUps = 1;
    guiUpdate();
    EXPECT_EQ(gLastActivated, over);
}

TEST_F(PassTest, ChangingTheHotWindowDropsUndeliveredClicks) {
    Button(100, 100);
    GuiWindow *other = Button(300, 300);
    MouseAt(110, 110);
    guiUpdate();
    gPlatformState.mouse.leftDowns = gPlatformState.mouse.leftUps = 1;
    gPlatformState.mouse.leftPressX = gPlatformState.mouse.leftPressY = 110;  // made over the first button
    MouseAt(310, 310);
    guiUpdate();
    EXPECT_EQ(gGuiWidgetsState.guiHotWindow, other);
    EXPECT_EQ(gPresses + gActivates, 0);
}

// The mouse came to a button and clicked it within one frame (the first
// click on a page that has just come): the click is the button's.
TEST_F(PassTest, AClickMadeOverTheNewHotWindowInTheSameFrameIsItsOwn) {
    Button(100, 100);
    GuiWindow *other = Button(300, 300);
    MouseAt(110, 110);
    guiUpdate();
    MouseAt(310, 310);
    gPlatformState.mouse.leftPressX = gPlatformState.mouse.leftPressY = 310;
    gPlatformState.mouse.leftDowns = gPlatformState.mouse.leftUps = 1;
    guiUpdate();
    EXPECT_EQ(gGuiWidgetsState.guiHotWindow, other);
    EXPECT_EQ(gPresses, 1);
    EXPECT_EQ(gActivates, 1);
    EXPECT_EQ(gLastActivated, other);
}

TEST_F(PassTest, AHeldWindowStaysHotOutsideAndAReleaseThereActivatesIt) {
    GuiWindow *b = Button(100, 100);
    Button(300, 300);
    MouseAt(110, 110);
    guiUpdate();
    Hold(true);
    gPlatformState.mouse.leftDowns = 1;
    guiUpdate();
    EXPECT_TRUE(b->flags & GuiFlag::Held);
    MouseAt(310, 310);
    guiUpdate();
    EXPECT_EQ(gGuiWidgetsState.guiHotWindow, b);
    Hold(false);
    gPlatformState.mouse.leftUps = 1;
    guiUpdate();
    EXPECT_EQ(gLastActivated, b);
    EXPECT_FALSE(b->flags & GuiFlag::Held);
}

TEST_F(PassTest, DraggingMovesADraggableWindowWithTheMouse) {
    GuiWindow *b = Button(100, 100);
    b->flags |= GuiFlag::Draggable;
    MouseAt(110, 110);
    guiUpdate();
    Hold(true);
    guiUpdate();
    MouseAt(130, 125);
    guiUpdate();
    EXPECT_EQ(b->x, 120);
    EXPECT_EQ(b->y, 115);
    EXPECT_TRUE(b->flags & GuiFlag::Dragging);
    Hold(false);
    guiUpdate();
    EXPECT_FALSE(b->flags & (GuiFlag::Dragging | GuiFlag::Held));
}

TEST_F(PassTest, HelpModeTakesClicksWithoutPressingOrActivating) {
    Button(100, 100);
    MouseAt(110, 110);
    guiUpdate();
    gGuiWidgetsState.guiHelpMode = 1;
    gPlatformState.mouse.leftDowns = gPlatformState.mouse.leftUps = 1;
    guiUpdate();
    EXPECT_EQ(gPresses + gActivates, 0);
    EXPECT_EQ(gPlatformState.mouse.leftDowns + gPlatformState.mouse.leftUps, 0);
    EXPECT_EQ(gGuiCockpitState.guiHelpNote, nullptr);  // the button has no note
    gGuiWidgetsState.guiHelpMode = 0;
}

// The left button's key word of a press the pass gave to a window is that
// window's; over the view of space or the bare root it stays a key (the
// fire key), and a press of an earlier frame takes no later word.
TEST_F(PassTest, APressOnAWindowTakesTheButtonsKeyWordAndTheViewLeavesIt) {
    Button(100, 100);
    // A view of space: no update, so the pass hit-tests it but never draws.
    GuiWindow *view = guiCreateWindow(GUI_TOP_L, nullptr, nullptr, nullptr, guiDraw3D, 300, 100, 200, 150, 0);
    ASSERT_NE(view, nullptr);
    const uint16_t left = uint16_t(KEY_LEFT_BUTTON << 8);
    const struct {
        int x, y;
        bool taken;
        const char *where;
    } rows[] = {{110, 110, true, "a button"}, {400, 150, false, "the view"}, {20, 400, false, "the root"}};
    for (const auto &r : rows) {
        ++gCoreState.frame.dunFrameCounter;
        MouseAt(r.x, r.y);
        guiUpdate();
        ++gCoreState.frame.dunFrameCounter;
        gPlatformState.mouse.leftDowns = 1;
        guiUpdate();
        EXPECT_EQ(guiClickTaken(left), r.taken) << r.where;
        EXPECT_FALSE(guiClickTaken(left)) << r.where << ": one word a press";
        gPlatformState.mouse.leftUps = 1;
        guiUpdate();
    }
    // Another key is never the window's; a press taken last frame takes no
    // word of this one.
    ++gCoreState.frame.dunFrameCounter;
    MouseAt(110, 110);
    guiUpdate();
    gPlatformState.mouse.leftDowns = 1;
    guiUpdate();
    EXPECT_FALSE(guiClickTaken(uint16_t(57 << 8)));
    ++gCoreState.frame.dunFrameCounter;
    EXPECT_FALSE(guiClickTaken(left));
}

// In help mode a click on a window with a note opens it at the mouse, kept
// on the screen and never hit itself; a second note replaces the first and
// leaving help mode takes it away.
TEST_F(PassTest, HelpModeOpensTheWindowsNoteAtTheMouse) {
    GuiWindow *a = Button(600, 440);
    GuiWindow *b = Button(100, 100);
    a->helpNoteIndex = 301;
    b->helpNoteIndex = 302;
    gScriptMissionState.textSlots[301] = "Leave the station";
    gScriptMissionState.textSlots[302] = "Roster";
    gGuiWidgetsState.guiHelpMode = 1;
    MouseAt(615, 455);
    guiUpdate();
    gPlatformState.mouse.leftDowns = 1;
    guiUpdate();
    GuiWindow *first = gGuiCockpitState.guiHelpNote;
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(static_cast<const char *>(first->text), "Leave the station");
    EXPECT_EQ(first->draw, guiDrawHelpNote);
    EXPECT_EQ(first->hitTest, guiNeverHit);
    EXPECT_LT(first->x + first->w, canvas.s.width);  // pushed back onto the screen
    EXPECT_LT(first->y + first->h, canvas.s.height);
    MouseAt(110, 110);
    guiUpdate();
    gPlatformState.mouse.leftDowns = 1;
    guiUpdate();
    ASSERT_NE(gGuiCockpitState.guiHelpNote, nullptr);
    EXPECT_STREQ(static_cast<const char *>(gGuiCockpitState.guiHelpNote->text), "Roster");
    EXPECT_EQ(gGuiCockpitState.guiHelpNote->x, 110);
    EXPECT_EQ(gGuiCockpitState.guiHelpNote->y, 110);
    EXPECT_FALSE(first->flags & GuiFlag::InUse);
    GuiWindow *second = gGuiCockpitState.guiHelpNote;
    gGuiWidgetsState.guiHelpMode = 0;
    guiUpdate();
    EXPECT_EQ(gGuiCockpitState.guiHelpNote, nullptr);
    EXPECT_FALSE(second->flags & GuiFlag::InUse);
    gScriptMissionState.textSlots[301] = gScriptMissionState.textSlots[302] = nullptr;
}

TEST_F(PassTest, WindowsDrawOnlyWhileTheirCountdownRuns) {
    GuiWindow *b = Button(100, 100);
    guiUpdate();
    guiUpdate();
    EXPECT_EQ(gDraws, 1);
    guiMarkRedraw();
    guiUpdate();
    EXPECT_EQ(gDraws, 2);
    // A window shown by its visibility byte draws every frame once drawn.
    uint8_t shown = 1;
    b->flags |= GuiFlag::Visibility;
    b->visible = &shown;
    guiMarkRedraw();
    guiUpdate();
    guiUpdate();
    EXPECT_EQ(gDraws, 4);
    shown = 0;
    guiUpdate();
    EXPECT_EQ(gDraws, 4);
}

std::vector<GuiWindow *> gDrawn;
void RecordDraw(GuiWindow *w) { gDrawn.push_back(w); }

// A window drawn again because the mouse came, held, let go or left draws
// with the windows that lie over it, in list order: a page's background
// picture under its buttons would otherwise cover them. Windows elsewhere
// keep their countdown.
TEST_F(PassTest, AWindowRedrawnForTheMouseRedrawsTheWindowsOverIt) {
    GuiWindow *back = Make(0, 0, 400, 300, GUI_TOP_L, nullptr, RecordDraw);
    GuiWindow *over = Make(50, 50, 20, 20, GUI_TOP_L, nullptr, RecordDraw);
    GuiWindow *apart = Make(500, 400, 20, 20, GUI_TOP_L, nullptr, RecordDraw);
    guiUpdate();
    gDrawn.clear();
    guiUpdate();
    ASSERT_TRUE(gDrawn.empty());
    const struct {
        const char *what;
        std::function<void()> act;
        std::vector<GuiWindow *> drawn;
    } steps[] = {
        {"the mouse comes onto the background", [] { MouseAt(200, 200); }, {back, over}},
        {"the button goes down on it", [] { Hold(true); }, {back, over}},
        {"the button comes up",
         [] {
             Hold(false);
             gPlatformState.mouse.leftUps = 1;
         },
         {back, over}},
        {"nothing changes", [] {}, {}},
        {"the mouse leaves it for the window apart", [] { MouseAt(510, 410); }, {back, over, apart}},
    };
    for (const auto &step : steps) {
        gDrawn.clear();
        step.act();
        guiUpdate();
        EXPECT_EQ(gDrawn, step.drawn) << step.what;
    }
}

// A background picture that draws again when the mouse comes onto it (or
// goes off it, or presses on it) would cover the menu drawn over it: the
// windows over it draw again in the same pass, the ones beside it do not.
TEST_F(PassTest, AHoveredWindowDrawsTheWindowsOverItAgain) {
    int drawn[3] = {};
    static int *counts;
    counts = drawn;
    GuiWindow *back = Make(0, 0, 300, 200, GUI_TOP_L, nullptr, [](GuiWindow *) { ++counts[0]; });
    GuiWindow *over = Make(50, 50, 40, 20, GUI_TOP_L, nullptr, [](GuiWindow *) { ++counts[1]; });
    GuiWindow *beside = Make(400, 300, 40, 20, GUI_TOP_L, nullptr, [](GuiWindow *) { ++counts[2]; });
    guiUpdate();  // the first draw of each
    EXPECT_EQ(drawn[0] + drawn[1] + drawn[2], 3);
    MouseAt(200, 150);  // onto the background only
    guiUpdate();
    EXPECT_EQ(gGuiWidgetsState.guiHotWindow, back);
    EXPECT_EQ(drawn[0], 2);
    EXPECT_EQ(drawn[1], 2);
    EXPECT_EQ(drawn[2], 1);
    guiUpdate();  // nothing changed: nothing draws
    EXPECT_EQ(drawn[0] + drawn[1] + drawn[2], 5);
    Hold(true);  // a press on the background
    guiUpdate();
    Hold(false);
    EXPECT_EQ(drawn[1], 3);
    EXPECT_EQ(drawn[2], 1);
    (void)over;
    (void)beside;
}

// The text an activated window shows on the message line is the text slot
// its help index names (the slots the start-up script's STRING fills).
TEST_F(PassTest, AnActivatedWindowShowsItsHelpTextSlot) {
    GuiWindow *b = Button(100, 100);
    b->helpIndex = 300;
    gScriptMissionState.textSlots[300] = "Opens the roster";
    MouseAt(110, 110);
    guiUpdate();
    gPlatformState.mouse.leftUps = 1;
    guiUpdate();
    gScriptMissionState.textSlots[300] = nullptr;
    EXPECT_EQ(gActivates, 1);
    EXPECT_STREQ(gGuiSharedState.messageText, "Opens the roster");
}

TEST_F(PassTest, DefaultHandlerOrderAndEvent) {
    GuiWindow *b = Button(100, 100);
    b->flags |= GuiFlag::Press | GuiFlag::Activate | GuiFlag::Event;
    EXPECT_EQ(guiDefaultHandler(b), -1);
    EXPECT_EQ(gPresses + gActivates + gEvents, 3);
    EXPECT_FALSE(b->flags & (GuiFlag::Press | GuiFlag::Activate | GuiFlag::Event));
}

TEST_F(PassTest, ACloseMessageDeletesTheWindowAndItsChildrenAtTheEndOfThePass) {
    GuiWindow *b = Button(100, 100);
    GuiWindow *child = Make(1, 1, 5, 5, GUI_TOP_L, b);
    GuiWindow *grandchild = Make(1, 1, 2, 2, GUI_TOP_L, child);
    MouseAt(110, 110);
    guiUpdate();
    EXPECT_EQ(gGuiWidgetsState.guiHotWindow, b);
    const int live = LiveWindows();
    const int ports = dunMsgReceiverCount();
    guiCloseWindowAfter(b, 0);
    guiUpdate();
    EXPECT_EQ(LiveWindows(), live - 3);
    EXPECT_FALSE(grandchild->flags & GuiFlag::InUse);
    EXPECT_EQ(gGuiWidgetsState.guiHotWindow, nullptr);
    for (GuiWindow *w = gGuiSharedState.guiScreen->windows; w; w = w->next) EXPECT_NE(w, b);
    EXPECT_EQ(dunMsgReceiverCount(), ports - 3);
}

TEST_F(PassTest, TheFullScreenViewDrawsOnlyTheMainView) {
    Button(100, 100);
    GuiWindow *view = Make(0, 0, 64, 48);
    guiUpdate();
    gDraws = 0;
    gPresentState.guiFullScreen = 1;
    gGuiWidgetsState.guiMainView = view;
    guiMarkRedraw();
    guiUpdate();
    EXPECT_EQ(gDraws, 0);
    gPresentState.guiFullScreen = 0;
    gGuiWidgetsState.guiMainView = nullptr;
}

// Without a scene to render into it the full-screen view is cleared by the
// pass itself: nothing of an earlier frame stays in it, and it covers the
// whole screen, not only the station's view (the console under it).
TEST_F(PassTest, TheFullScreenViewWithoutASceneIsCleared) {
    GuiWindow *view = Make(0, 0, 64, 48);
    canvas = Canvas(640, 480, 1, 0x5A);
    gPlatformState.TheDisplayMode.screen = &canvas.s;
    gPresentState.guiFullScreen = 1;
    gGuiWidgetsState.guiMainView = view;
    guiUpdate();
    for (const auto &[x, y] : {std::pair{0, 0}, {63, 47}, {64, 47}, {639, 479}})
        EXPECT_EQ(canvas.At(x, y), 0u) << x << "," << y;
    gPresentState.guiFullScreen = 0;
    gGuiWidgetsState.guiMainView = nullptr;
}

std::vector<int> gFlashSeen;
void SeeFlash(GuiWindow *) { gFlashSeen.push_back(gPresentState.p3d.clearColour); }

TEST_F(PassTest, AFrameFlashShowsInEveryViewOfThePassAndEndsWithIt) {
    // Two panes that draw as views do: each sees the flash set before the pass.
    Make(0, 0, 64, 48, GUI_TOP_L, nullptr, SeeFlash);
    Make(100, 0, 64, 48, GUI_TOP_L, nullptr, SeeFlash);
    gFlashSeen.clear();
    P3DSetFlashBrightness(50);
    gPresentState.p3d.interference = 3;
    guiUpdate();
    EXPECT_EQ(gFlashSeen, (std::vector<int>{50, 50}));
    EXPECT_EQ(gPresentState.p3d.clearColour, kP3DClearColour);
    EXPECT_EQ(gPresentState.p3d.interference, 0);
    // A flash set in a frame in which no view draws is not shown late.
    P3DSetFlashBrightness(60);
    guiUpdate();
    EXPECT_EQ(gFlashSeen.size(), 2u);
    EXPECT_EQ(gPresentState.p3d.clearColour, kP3DClearColour);
}

GuiWindow *gAppended;
int8_t AppendOnce(GuiWindow *w) {
    if (!gAppended)
        gAppended = guiCreateWindow(GUI_TOP_L, nullptr, nullptr, guiDefaultHandler, CountDraw, 0, 0, 5, 5, 0);
    guiMarkForDelete(w);
    return -1;
}

TEST_F(PassTest, WindowsAppendedDuringTheWalkRunInThatPassAndMarkedOnesGoAtItsEnd) {
    gAppended = nullptr;
    GuiWindow *w = Make(0, 0, 5, 5);
    w->update = AppendOnce;
    guiUpdate();
    ASSERT_NE(gAppended, nullptr);
    EXPECT_EQ(gDraws, 1);
    EXPECT_FALSE(w->flags & GuiFlag::InUse);
    EXPECT_TRUE(gAppended->flags & GuiFlag::InUse);
}

// A meter at rest keeps its pixels (a mark put inside it stays) until what
// it shows changes, a redraw is asked for, a window drawn under or over it
// or the comms arm covers its place, the palette's entries change or
// interference shakes it; a window drawn beside it does not count.
TEST_F(PassTest, AReadOutDrawsAgainOnlyWhenWhatItShowsOrWhatCoversItChanges) {
    UseCanvas(640, 480, 16);
    constexpr unsigned kMark = 0x1234;
    uint8_t palette[1024];
    struct Case {
        const char *name;
        std::function<void(GuiWindow *meter, GuiWindow *under, GuiWindow *over, GuiWindow *beside)> change;
        bool drawn;
    } const cases[] = {
        {"nothing", [](GuiWindow *, GuiWindow *, GuiWindow *, GuiWindow *) {}, false},
        {"value", [](GuiWindow *m, GuiWindow *, GuiWindow *, GuiWindow *) { m->value = 3; }, true},
        {"asked", [](GuiWindow *m, GuiWindow *, GuiWindow *, GuiWindow *) { guiReload(m); }, true},
        {"under", [](GuiWindow *, GuiWindow *u, GuiWindow *, GuiWindow *) { guiReload(u); }, true},
        {"over", [](GuiWindow *, GuiWindow *, GuiWindow *o, GuiWindow *) { guiReload(o); }, true},
        {"beside", [](GuiWindow *, GuiWindow *, GuiWindow *, GuiWindow *b) { guiReload(b); }, false},
        {"arm", [](GuiWindow *, GuiWindow *, GuiWindow *, GuiWindow *) { guiNoteDrawnPlace(119, 139, 200, 200); },
         true},
        {"palette",
         [&](GuiWindow *, GuiWindow *, GuiWindow *, GuiWindow *) {
             std::memcpy(palette, gRes.CurrentPalette, sizeof palette);
             palette[0] ^= 0x80;
             gRes.CurrentPalette = palette;
         },
         true},
        {"interference",
         [](GuiWindow *, GuiWindow *, GuiWindow *, GuiWindow *) { gGuiWidgetsState.guiInterference = 100; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        guiResetWindows();
        root = MakeRoot();
        GuiWindow *under = Make(90, 90, 20, 20, GUI_TOP_L, nullptr, CountDraw);
        GuiWindow *meter = Make(100, 100, 20, 40, GUI_TOP_L, nullptr, guiDrawBarVert);  // 100..119 x 100..139
        meter->max = 10;
        meter->value = 5;
        GuiWindow *over = Make(110, 130, 20, 20, GUI_TOP_L, nullptr, CountDraw);
        GuiWindow *beside = Make(300, 300, 20, 20, GUI_TOP_L, nullptr, CountDraw);
        // The windows' first draws are three passes behind.
        for (int i = 0; i < 4; ++i) guiUpdate();
        canvas.Set(105, 125, kMark);
        guiUpdate();
        ASSERT_EQ(canvas.At(105, 125), kMark);
        c.change(meter, under, over, beside);
        guiUpdate();
        guiUpdate();
        EXPECT_EQ(canvas.At(105, 125) != kMark, c.drawn);
        gfxtest::SetDepth(16);
        gGuiWidgetsState.guiInterference = 0;
    }
}

// With two buffers swapping, a changed reading is drawn into each, and
// then kept.
TEST_F(PassTest, AChangedReadOutDrawsIntoBothSwappedBuffers) {
    UseCanvas(640, 480, 16);
    guiResetWindows();
    gGuiWidgetsState.guiRedrawReload = 2;
    root = MakeRoot();
    GuiWindow *meter = Make(100, 100, 20, 40, GUI_TOP_L, nullptr, guiDrawBarVert);
    meter->max = 10;
    meter->value = 5;
    for (int i = 0; i < 4; ++i) guiUpdate();
    meter->value = 6;
    for (const bool drawn : {true, true, false}) {
        canvas.Set(105, 125, 0x1234);
        guiUpdate();
        EXPECT_EQ(canvas.At(105, 125) != 0x1234, drawn);
    }
    gGuiWidgetsState.guiRedrawReload = 1;
}

}  // namespace
}  // namespace guitest
