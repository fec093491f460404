// The window and screen statements of the GUI scripts: each WIN_* statement
// creates its windows through the window system and stores the first as its
// name's value, so that the screens' build routines find it by name;
// SCREEN_BEGIN, SCREEN_END and SCREEN_USE define, build and switch screens.
#include <algorithm>

#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "core/profiler.h"
#include "core/value_recorder.h"
#include "gui/cockpit/bound.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/screen.h"
#include "gui/script_statements.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "present/scene.h"
#include "script/compile/compiler.h"
#include "script/compile/symbols.h"
#include "script/statements/statements.h"
#include "world/damage/engineering.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/recorders.h"

namespace {

// WinMeter uses the style keyword's result as an index into its six draw routines, so that table
// must follow the keywords from BarVert to Numeric in order.
constexpr uint32_t kAnchorFirst = Sc::TopL, kAnchorLast = Sc::Cntr;
constexpr uint32_t kStyleFirst = Sc::BarVert, kStyleLast = Sc::Numeric;

// A window's place and sides are 16-bit, its colour a 16-bit pixel: a
// statement given one past them makes no window (its name keeps what it
// had, as for a film that does not start).
constexpr const char *kWindowField = "a window's 16-bit field";
// The bounds match int16_t, so the cast in Coord cannot wrap. For example, 40000 is refused
// instead of turning into -25536.
constexpr ScriptRange kX{"x", -32768, 32767, kWindowField}, kY{"y", -32768, 32767, kWindowField};
constexpr ScriptRange kWidth{"width", -32768, 32767, kWindowField}, kHeight{"height", -32768, 32767, kWindowField};
// A colour must fit the uint16_t a window keeps, so anything above 65535 is refused rather than
// cut down.
constexpr ScriptRange kColour{"colour", 0, 65535, "a 16-bit pixel"};

// A value out of its range refuses the statement. Callers read all operands first and test
// run.refused only then, so the cast result of a refused value is never used.
int16_t Coord(ScriptRun &run, const ScriptRange &range) { return int16_t(CheckedInteger(run, range)); }
int16_t OptionalCoord(ScriptRun &run, const ScriptRange &range) { return int16_t(OptionalCheckedInteger(run, range)); }

// Gives null for a value that is not a live window of the pool.
GuiWindow *AsWindow(void *value) { return guiLiveWindow(value); }

// Writes to the debug log with the script file and line of the statement being run. A null name
// prints as empty quotes.
void Warn(const ScriptRun &run, const char *what, const char *name) {
    unsigned line = 0;
    const char *file = "";
    uint32_t offset = 0;
    ScriptTokenLine(run.statement, &line, &file, &offset);
    dunDebugPrintf("Script warning: %s '%s': %s(%u)", what, name ? name : "", file, line);
}

void *ThingOf(ScriptSymbol *s) { return ScriptSymbolThing(s); }

// The window a symbol names; a name standing for something else (a model, a
// number) gives none rather than a pointer taken for a window.
GuiWindow *WindowOf(const ScriptRun &run, ScriptSymbol *s) {
    // A name never given a value is not a fault and returns null quietly. Only a value that is not
    // a window is warned about.
    void *value = ThingOf(s);
    if (!value) return nullptr;
    GuiWindow *w = AsWindow(value);
    if (!w) Warn(run, "not a window", s->name);
    return w;
}

// The operands every WIN_* statement starts with. Here, parent is null when none was given or the
// symbol named no window.
struct Standard {
    uint16_t anchor;
    ScriptSymbol *name;
    GuiWindow *parent;
};

// Anchor, name, then a parent when the next token is a known symbol;
// anything else in that place (a placeholder) is one token skipped.
Standard ReadStandard(ScriptRun &run) {
    Standard s;
    // The anchor must be one of the keywords from TopL to Cntr; the result goes unchanged to
    // guiCreateWindow.
    s.anchor = (uint16_t)KeywordInRange(run, kAnchorFirst, kAnchorLast);
    s.name = DecodeSymbolOperand(run, SymKind::Window);
    s.parent = nullptr;
    // Only a symbol token is taken as the parent. Any other token is consumed and skipped, so the
    // box operands that follow stay in step.
    if (ScriptPeek(run).code == Sc::Symbol) s.parent = WindowOf(run, DecodeSymbolOperand(run, SymKind::Window));
    else ScriptNext(run);
    return s;
}

// Walks the current screen's window list. When no screen is current, the answer is false.
bool OnCurrentScreen(const GuiWindow *w) {
    for (const GuiWindow *o = gGuiSharedState.guiScreen ? gGuiSharedState.guiScreen->windows : nullptr; o; o = o->next)
        if (o == w) return true;
    return false;
}

// The name's value becomes the window; the script's line is kept for the
// screen's build to name. A name given twice on one screen leaves its first
// window out of reach of the routines that bind by name.
void Name(const ScriptRun &run, ScriptSymbol *s, GuiWindow *w, bool decorative = false) {
    // Only a live window that differs from w and sits on the current screen is warned about. A
    // name reused on another screen is silently repointed to the new window.
    if (GuiWindow *old = guiLiveWindow(s->value); old && old != w && OnCurrentScreen(old)) {
        Warn(run, "window declared twice on its screen", s->name);
        // Said once: the first window, out of reach now, is not said again.
        gGuiSharedState.guiWindowOrigins[old - gGuiWidgetsState.guiWindows].known = 1;
    }
    // The symbol now holds only the window: any object handle and the Word flag left from an
    // earlier value are cleared.
    s->value = w;
    s->object = kNoHandle;
    s->flags &= ~SymFlag::Word;
    unsigned line = 0;
    const char *file = "";
    uint32_t offset = 0;
    ScriptTokenLine(run.statement, &line, &file, &offset);
    // The file and line are kept for the screen's end. A window marked decorative is not reported
    // there when no routine binds it.
    guiNoteWindowOrigin(w, s->name, file, line, decorative);
}

// The windows that need no routine of a build to do their part: frames,
// pictures, labels, texts, films, views and the graphs and gauges that
// bring their own.
bool Decorative(GuiDrawProc draw) {
    // Windows drawn by anything else, such as a rect, button, switch or a window created with no
    // draw routine at all, count as needing a routine from a build.
    return draw == guiDrawBox || draw == guiDrawRaster || draw == guiDrawOverlay || draw == guiDrawString ||
           draw == guiDrawText || draw == guiDrawVideo || draw == guiDraw3D || draw == guiDraw3DWire ||
           draw == guiDrawLogger || draw == guiDrawProfile || draw == guiDrawSystemLabel;
}

// Decorative is judged from the draw routine passed here. A window whose draw is set after
// creation is judged by the one it was created with.
GuiWindow *Create(const ScriptRun &run, const Standard &s, void *userData, GuiUpdateProc update, GuiDrawProc draw,
                  int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour = 0) {
    GuiWindow *win = guiCreateWindow(s.anchor, s.parent, userData, update, draw, x, y, w, h, colour);
    Name(run, s.name, win, Decorative(draw));
    return win;
}

// Null when the resource symbol holds no value. Callers test for this where they need the
// resource.
ResourceHandle *ResourceOperand(ScriptRun &run) {
    return static_cast<ResourceHandle *>(ThingOf(DecodeSymbolOperand(run, SymKind::Resource)));
}

// The four coordinates after the standard operands.
struct Box {
    int16_t x, y, w, h;
};
// Reads x, y, width and height in that order, each checked against its 16-bit range.
Box ReadBox(ScriptRun &run) {
    Box b;
    b.x = Coord(run, kX);
    b.y = Coord(run, kY);
    b.w = Coord(run, kWidth);
    b.h = Coord(run, kHeight);
    return b;
}

// Null when the statement was refused.
GuiWindow *Simple(ScriptRun &run, GuiDrawProc draw) {
    Standard s = ReadStandard(run);
    Box b = ReadBox(run);
    // A refused statement creates nothing, and its name keeps the value it had before.
    if (run.refused) return nullptr;
    return Create(run, s, nullptr, guiDefaultHandler, draw, b.x, b.y, b.w, b.h);
}

void WinBox(ScriptRun &run) {
    Standard s = ReadStandard(run);
    Box b = ReadBox(run);
    // The colour is optional and is read after the box, before the refusal test.
    const uint16_t colour = (uint16_t)OptionalCheckedInteger(run, kColour);
    if (run.refused) return;
    GuiWindow *w = Create(run, s, nullptr, guiDefaultHandler, guiDrawBox, b.x, b.y, b.w, b.h, colour);
    w->hitTest = guiNeverHit;
}

void WinRect(ScriptRun &run) { Simple(run, guiDrawRect); }

// Shared by the solid and wireframe views. The scene item operand is read only to move past it.
void View(ScriptRun &run, GuiDrawProc draw, bool mainView) {
    Standard s = ReadStandard(run);
    DecodeSymbolOperand(run, SymKind::SceneItem);  // every pane views through the player camera
    Box b = ReadBox(run);
    if (run.refused) return;
    // The window's user data is the display surface, and its user pointer becomes the player
    // camera on the next line.
    GuiWindow *w = Create(run, s, gPlatformState.TheDisplayMode.screen, guiDefaultHandler, draw, b.x, b.y, b.w, b.h);
    w->userPtr = &gWorldObjectsState.dunPlayerCamera;
    w->flags |= GuiFlag::KeepCountdown;
    // Only a solid view becomes the screen's view window, so a screen must be current. With two
    // solid views on one screen, the later one wins.
    if (mainView) gGuiSharedState.guiScreen->viewWindow = w;
}
void Win3D(ScriptRun &run) { View(run, guiDraw3D, true); }
void Win3DWire(ScriptRun &run) { View(run, guiDraw3DWire, false); }

void WinVideo(ScriptRun &run) {
    Standard s = ReadStandard(run);
    ResourceHandle *film = ResourceOperand(run);
    Box b = ReadBox(run);
    Smack *video = nullptr;
    // When the statement is refused, the film resource is missing or the video does not open, no
    // window is made and the name keeps its old value.
    if (run.refused || !film || !VideoOpenInWindow(&video, film->name, 0, 0, 0, 0) || !video) return;
    GuiWindow *w = Create(run, s, nullptr, guiDefaultHandler, guiDrawVideo, b.x, b.y, b.w, b.h);
    // The film resource is kept in the font field and the open video handle in userPtr.
    w->font = film;
    w->userPtr = video;
}

void Picture(ScriptRun &run, GuiDrawProc draw, bool background) {
    Standard s = ReadStandard(run);
    ResourceHandle *picture = ResourceOperand(run);
    const int16_t x = Coord(run, kX), y = Coord(run, kY);
    // Width and height are optional; they are read as 16-bit values like x and y.
    const int16_t w = OptionalCoord(run, kWidth), h = OptionalCoord(run, kHeight);
    if (run.refused) return;
    // A full-screen background is not drawn at the larger resolutions.
    if (background && picture && picture->type == ResPcx2BackRaster && gCoreState.options.ResolutionMode != 0 &&
        x == 0 && y == 0)
        draw = nullptr;
    // Even with its draw routine cleared, the background window is still created and named, so
    // build routines can find it.
    GuiWindow *win = Create(run, s, nullptr, guiDefaultHandler, draw, x, y, w, h);
    win->font = picture;
}
void WinRast(ScriptRun &run) { Picture(run, guiDrawRaster, true); }
void WinOverlay(ScriptRun &run) { Picture(run, guiDrawOverlay, false); }

void WinSwitch(ScriptRun &run) {
    Standard s = ReadStandard(run);
    ResourceHandle *normal = ResourceOperand(run);
    ResourceHandle *pressed = ResourceOperand(run);
    const int16_t x = Coord(run, kX), y = Coord(run, kY);
    if (run.refused) return;
    // The switch takes its size from the normal picture. When that raster is missing, it is
    // created 0 by 0, and the pressed picture becomes the alternate image.
    Raster *up = guiRaster(normal), *down = guiRaster(pressed);
    GuiWindow *w = Create(run, s, nullptr, guiDefaultHandler, guiDrawSwitch, x, y, up ? (int16_t)up->width : 0,
                          up ? (int16_t)up->height : 0);
    w->image = up;
    w->imageAlt = down;
}

// The font is the one the last WIN_FONT set, captured at creation. A later WIN_FONT does not
// change windows already made.
void Texted(ScriptRun &run, GuiDrawProc draw) {
    Standard s = ReadStandard(run);
    const char *text = DecodeTextOperand(run);
    Box b = ReadBox(run);
    if (run.refused) return;
    GuiWindow *w = Create(run, s, nullptr, guiDefaultHandler, draw, b.x, b.y, b.w, b.h);
    w->font = gGuiSharedState.scriptWindowFont;
    w->text = text;
}
void WinString(ScriptRun &run) { Texted(run, guiDrawString); }
void WinButton(ScriptRun &run) { Texted(run, guiDrawButton); }

// Unlike WinString, the text comes from a resource symbol rather than a quoted string in the
// statement.
void WinText(ScriptRun &run) {
    Standard s = ReadStandard(run);
    ResourceHandle *text = ResourceOperand(run);
    Box b = ReadBox(run);
    if (run.refused) return;
    GuiWindow *w = Create(run, s, nullptr, guiDefaultHandler, guiDrawText, b.x, b.y, b.w, b.h);
    w->font = gGuiSharedState.scriptWindowFont;
    w->text = text;
}

void WinInvisible(ScriptRun &run) {
    // Has no draw routine, so it always counts as needing a routine from a build.
    if (GuiWindow *w = Simple(run, nullptr)) w->flags |= GuiFlag::KeepCountdown2;
}

void WinMeter(ScriptRun &run) {
    static const GuiDrawProc kStyles[] = {guiDrawBarVert,   guiDrawBarHoriz, guiDrawBarCVert,
                                          guiDrawBarCHoriz, guiDrawXYDev,    guiDrawNumeric};
    // The style keyword comes before the standard operands: style, anchor, name, parent, box.
    const int style = KeywordInRange(run, kStyleFirst, kStyleLast);
    GuiWindow *w = Simple(run, nullptr);
    if (!w) return;
    // The draw routine is set after creation, so the meter is never taken as decorative.
    w->draw = kStyles[style];
    if (w->draw == guiDrawXYDev) w->hitTest = guiNeverHit;
    w->font = gGuiSharedState.scriptWindowFont;
}

// Every system window's visibility points at this constant 1, except the button, which is
// repointed afterwards.
const uint8_t kAlwaysShown = 1;

void WinSystem(ScriptRun &run) {
    Standard s = ReadStandard(run);
    // The second window symbol is read only to move past it.
    DecodeSymbolOperand(run, SymKind::Window);
    const char *system = DecodeTextOperand(run);
    const int16_t x = Coord(run, kX), y = Coord(run, kY);
    if (run.refused) return;
    // The component is looked up by its text name on the player's ship. It may be null and is
    // stored either way.
    EngComponent *component = dunFindComponentByName(gWorldObjectsState.dunPlayerShip, system);
    // The label is a fixed 138 by 12. The parts below are placed relative to it: logger at x
    // 2..51, bar at 54..77, banded bar at 80..103, with numeric readouts under each at y 61.
    GuiWindow *label = Create(run, s, nullptr, guiUpdateInjectorGauge, guiDrawSystemLabel, x, y, 138, 12);
    label->text = system;
    struct Part {
        GuiUpdateProc update;
        GuiDrawProc draw;
        int16_t x, y, w, h;
    } const parts[] = {
        {guiUpdateInjectorGauge, guiDrawDialogueButton, 91, 1, 12, 12},
        {guiLoggerUpdate, guiDrawLogger, 2, 14, 49, 45},
        {guiUpdateInjectorGauge, guiDrawNumeric, 2, 61, 49, 12},
        {guiUpdateSystemValue, guiDrawBarVert, 54, 14, 23, 45},
        {guiUpdateSystemValue, guiDrawNumeric, 54, 61, 23, 12},
        {guiUpdateSystemOutput, guiDrawBarVertBanded, 80, 14, 23, 45},
        {guiUpdateSystemLevel, guiDrawNumeric, 80, 61, 23, 12},
    };
    // One slot for the label plus seven parts, eight in all.
    GuiWindow *all[8] = {label};
    for (int i = 0; i < 7; ++i) {
        const Part &p = parts[i];
        // The button hangs on the last created window (the label), the rest on the label.
        all[i + 1] = guiCreateWindow(GUI_REL, i == 0 ? nullptr : label, nullptr, p.update, i < 2 ? p.draw : nullptr,
                                     p.x, p.y, p.w, p.h, 0);
        if (i >= 2) all[i + 1]->draw = p.draw;
    }
    // All eight windows share the component, the visibility flag, the always-shown value and the
    // current script font.
    for (GuiWindow *w : all) {
        w->userPtr = component;
        w->flags |= GuiFlag::Visibility;
        w->visible = &kAlwaysShown;
        w->font = gGuiSharedState.scriptWindowFont;
    }
    // all[1] is the button part. Its visibility follows a cockpit flag, activating it toggles the
    // system flag, and it is bound to the system by name.
    all[1]->visible = &gGuiCockpitState.guiSystemButtonVisible;
    all[1]->onActivate = guiToggleSystemFlag;
    guiBindShipSystem(all[1], system);
    // Set back to the label after the seven parts were created, so the next statement sees the
    // label as the last created window.
    gGuiWidgetsState.guiLastCreated = label;
}

void WinLogger(ScriptRun &run) {
    GuiWindow *w = Simple(run, guiDrawLogger);
    if (!w) return;
    w->update = guiLoggerUpdate;
    w->font = gGuiSharedState.scriptWindowFont;
}

void WinProfile(ScriptRun &run) {
    GuiWindow *w = Simple(run, guiDrawProfile);
    if (!w) return;
    w->update = guiProfileUpdate;
    // The recorder may be null; the global profiler pointer and the window's userPtr take it even
    // then.
    ValueRecorder *rec = dunAllocRecorder();
    if (rec) {
        // The recorder reads the frame's seconds value, with 0 and 12500 and 1 passed as given,
        // and is then limited to a capacity of one.
        dunInitRecorder(rec, &gCoreState.frame.dunFrameSeconds, 0.0f, 12500.0f, 1);
        rec->capacity = 1;
        // The profiler writes this one; the automatic pass must not.
        rec->flags |= RECORDER_NOT_SAMPLED;
    }
    gCoreState.profileRecorder = rec;
    w->userPtr = rec;
    gGuiWidgetsState.guiProfileWindow = w;
}

void WinCard(ScriptRun &run) {
    GuiWindow *w = Simple(run, guiDrawNavCard);
    if (!w) return;
    w->font = gGuiSharedState.scriptWindowFont;
    const Surface *screen = gPlatformState.TheDisplayMode.screen;
    // Width scales 158 pixels per 640 of screen width. For example, 1024 wide gives 1024*158/640 =
    // 252 after truncation, and no screen gives 158. The script's x, y and height stay as given.
    w->w = (int16_t)((screen ? screen->width : 640) * 158 / 640);
}

void WinDialog(ScriptRun &run) {
    Standard s = ReadStandard(run);
    ResourceHandle *text = ResourceOperand(run);
    Box b = ReadBox(run);
    // The delay is optional; zero leaves the dialogue open until something closes it.
    const int32_t delay = ScriptTrunc(OptionalNumberOperand(run));
    if (run.refused) return;
    GuiWindow *main = Create(run, s, nullptr, guiDefaultHandler, guiDrawText, b.x, b.y, b.w, b.h);
    main->font = gGuiSharedState.scriptWindowFont;
    main->text = text;
    // Each child is anchored top-left on the main window, so its x is measured past the main
    // window's width.
    auto child = [&](GuiDrawProc draw, int x, int y, int w, int h, GuiDrawProc activate) {
        GuiWindow *c = guiCreateWindow(GUI_TOP_L, main, nullptr, guiDefaultHandler, draw, (int16_t)x, (int16_t)y,
                                       (int16_t)w, (int16_t)h, 0);
        c->onActivate = activate;
        return c;
    };
    // With a box of width 200 and height 100, the strip sits at x 202 spanning the full height,
    // the button at (204,2), and the arrows at (204,16) and (204,86).
    child(guiDrawRect, b.w + 2, 0, 16, b.h, nullptr);
    child(guiDrawDialogueButton, b.w + 4, 2, 12, 12, guiToggleDialogueWindow)->state = 255;
    child(guiDrawDialogueArrowA, b.w + 4, 16, 12, 12, guiDialogueScrollUp);
    child(guiDrawDialogueArrowB, b.w + 4, b.h - 14, 12, 12, guiDialogueScrollDown);
    if (delay) guiCloseWindowAfter(main, (uint32_t)delay);
}

void WinMain(ScriptRun &run) {
    ScriptSymbol *name = DecodeSymbolOperand(run, SymKind::Window);
    const int32_t given = OptionalCheckedInteger(run, kColour);
    if (run.refused) return;
    // A given colour of 0 falls back to RootFill, so the root cannot be asked to fill with colour
    // 0.
    const uint16_t colour = (uint16_t)(given ? given : GuiColour::RootFill);
    GuiWindow *w = guiCreateWindow(GUI_TOP_L, nullptr, gPlatformState.TheDisplayMode.screen, guiDefaultHandler,
                                   guiDrawRect, 0, 0, (int16_t)(gPlatformState.TheDisplayMode.width - 1),
                                   (int16_t)(gPlatformState.TheDisplayMode.height - 1), colour);
    // The root is the screen itself, whatever the adjustment of the
    // authored coordinates: scaled again it would reach past the screen and
    // carry the anchored windows with it.
    w->x = w->y = 0;
    // Width and height are one less than the display size. For example, 640 by 480 gives 639 and
    // 479.
    w->w = (int16_t)(gPlatformState.TheDisplayMode.width - 1);
    w->h = (int16_t)(gPlatformState.TheDisplayMode.height - 1);
    Name(run, name, w, true);
    // The root becomes both the GUI's root and the current screen's root, so a screen must be
    // current.
    gGuiWidgetsState.guiRoot = w;
    gGuiSharedState.guiScreen->root = w;
}

// Applies to windows created after this statement. A symbol with no value leaves the font null.
void WinFont(ScriptRun &run) { gGuiSharedState.scriptWindowFont = ResourceOperand(run); }

void WinDestroy(ScriptRun &run) {
    ScriptSymbol *s = DecodeSymbolOperand(run, SymKind::Window);
    // A negative delay is clamped to zero before the unsigned cast.
    const int32_t delay = ScriptTrunc(DecodeNumberOperand(run));
    // A symbol naming no window gives a warning, and nothing is closed.
    if (GuiWindow *w = WindowOf(run, s)) guiCloseWindowAfter(w, (uint32_t)std::max(delay, 0));
}

void WinPopup(ScriptRun &run) {
    const char *text = DecodeTextOperand(run);
    const int32_t time = ScriptTrunc(DecodeNumberOperand(run));
    // As with WinDestroy, a negative time becomes zero.
    guiShowPopup(text, (uint32_t)std::max(time, 0));
}

// Copies an existing window onto the screen named by text and gives the copy its own name.
void WinClone(ScriptRun &run) {
    const char *screen = DecodeTextOperand(run);
    ScriptSymbol *name = DecodeSymbolOperand(run, SymKind::Window);
    GuiWindow *source = WindowOf(run, DecodeSymbolOperand(run, SymKind::Window));
    const int16_t x = OptionalCoord(run, kX), y = OptionalCoord(run, kY);
    if (!source || run.refused) return;
    GuiWindow *copy = guiCloneWindow(guiFindScreen(screen), source);
    Name(run, name, copy);
    // Any non-zero coordinate sets both. For example, x 5 with y 0 moves the copy to (5,0), while
    // 0 and 0 keep the source's place.
    if (x || y) {
        copy->x = x;
        copy->y = y;
    }
}

// Each screen statement takes the screen's name as text and passes it straight to the screen
// functions.
void ScreenBegin(ScriptRun &run) { guiBeginScreen(DecodeTextOperand(run)); }
void ScreenEnd(ScriptRun &run) { guiEndScreen(DecodeTextOperand(run)); }
void ScreenUse(ScriptRun &run) { guiSetScreen(DecodeTextOperand(run)); }

}  // namespace

// Built from the Window statement rows, and ended by a row with code 0 and a null handler.
const ScriptStatementRow kWindowStatements[] = {SCRIPT_STATEMENT_ROWS(Window){0, nullptr}};
