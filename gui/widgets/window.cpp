// The window pool, creation with the 640x480 adjustment, copies, absolute
// rectangles, hit tests and the redraw marking helpers.
#include "gui/widgets/window.h"

#include <cstring>

#include "core/core_state.h"
#include "core/log.h"
#include "core/options.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/main_view.h"
#include "gui/widgets/redraw.h"
#include "gui/widgets/widgets_state.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "script/mission/settings.h"
#include "world/objects/messages.h"

namespace {

// Screen size for the adjustments and the clamp.
int ScreenWidth() {
    // The display surface's size when one exists, else the display mode's width and height while
    // no screen surface is open.
    return gPlatformState.TheDisplayMode.screen ? gPlatformState.TheDisplayMode.screen->width
                                                : gPlatformState.TheDisplayMode.width;
}
int ScreenHeight() {
    return gPlatformState.TheDisplayMode.screen ? gPlatformState.TheDisplayMode.screen->height
                                                : gPlatformState.TheDisplayMode.height;
}

// Draw routines of 3D view panes: only such windows get their dirty rectangle cleared and are
// counted in guiPaneCount at creation and copy, and only they yield a camera in guiViewCamera.
bool IsViewDraw(GuiDrawProc draw) {
    return draw == guiDraw3D || draw == guiDrawMainViewPane || draw == guiDraw3DWire || draw == MainViewDraw;
}

// Appends at the list's tail, so a new window draws and hit-tests above every earlier one; it also
// becomes the default target of a later REL window created without a parent.
void AppendToScreen(GuiWindow *window) {
    window->next = nullptr;
    GuiWindow **link = &gGuiSharedState.guiScreen->windows;
    while (*link) link = &(*link)->next;
    *link = window;
    gGuiWidgetsState.guiLastCreated = window;
}

// Saturates to the int16_t range so scaled or offset coordinates stick at the limits instead of
// wrapping; e.g. 40000 becomes 32767 and -40000 becomes -32768.
int16_t Clamp16(int v) { return (int16_t)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

}  // namespace

GuiWindow *guiRootWindow() { return gGuiWidgetsState.guiRoot; }

// Ship damage shakes the cockpit's windows for a while.
void guiSetInterference(int32_t value) { gGuiWidgetsState.guiInterference = value < 0 ? 0 : value > 300 ? 300 : value; }

uint32_t guiWindowFlags(const GuiWindow *window) { return window ? window->flags : 0; }

Surface *guiScreen() { return gPlatformState.TheDisplayMode.screen; }

// Frees every pool record by clearing InUse alone; the records' other fields stay until
// reallocation overwrites them. The current screen is pointed at a fresh Null screen with no
// panel, so it refers to a valid record after the reset.
void guiResetWindows() {
    for (GuiWindow &w : gGuiWidgetsState.guiWindows) w.flags &= ~GuiFlag::InUse;
    gGuiWidgetsState.freeCursor = 0;
    gGuiWidgetsState.guiAllocCount = 0;
    guiResetScreens();
    gGuiSharedState.guiNullScreen = GuiScreen{};
    gGuiSharedState.guiNullScreen.name = "Null";
    gGuiSharedState.guiNullScreen.panel = kGuiNoPanel;
    gGuiSharedState.guiScreen = &gGuiSharedState.guiNullScreen;
    gGuiWidgetsState.guiHotWindow = nullptr;
    gGuiWidgetsState.guiRoot = nullptr;
    gGuiWidgetsState.guiLastCreated = nullptr;
    gGuiWidgetsState.guiUpdating = nullptr;
    // A window drawn once is in the shown buffer only when nothing flips; with
    // two buffers swapping it must be drawn into each.
    gGuiWidgetsState.guiRedrawReload = DisplayFlipsTwoBuffers() ? 2 : 1;
}

// Searches circularly from the slot after the cursor, so after a reset (cursor 0) the first
// allocation returns slot 1 and slot 0 is tried last. Flags are overwritten with InUse alone,
// dropping stale Delete or Hot bits, and the slot's shared origin entry is reset. With all
// kGuiWindowCount slots in use the loop returns to the start and the error is fatal.
GuiWindow *guiAllocWindow() {
    ++gGuiWidgetsState.guiAllocCount;
    const int start = gGuiWidgetsState.freeCursor;
    int i = start;
    do {
        i = (i + 1) % kGuiWindowCount;
        if (!(gGuiWidgetsState.guiWindows[i].flags & GuiFlag::InUse)) {
            gGuiWidgetsState.freeCursor = i;
            gGuiWidgetsState.guiWindows[i].flags = GuiFlag::InUse;
            gGuiSharedState.guiWindowOrigins[i] = GuiWindowOrigin{};
            return &gGuiWidgetsState.guiWindows[i];
        }
    } while (i != start);
    dunFatalError("Run out of Window Handles");
}

GuiWindow *guiCreateWindow(uint16_t anchor, GuiWindow *parent, void *userData, GuiUpdateProc update, GuiDrawProc draw,
                           int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour) {
    GuiWindow *win = guiAllocWindow();
    const int W = ScreenWidth(), H = ScreenHeight();
    // With a resolution mode set, centre mode shifts each window by half the screen's surplus over
    // 640x480, e.g. (192, 144) at 1024x768, leaving sizes alone; REL windows are skipped because
    // their place is taken from their target's rect, which is already shifted.
    if (gCoreState.options.ResolutionMode != 0) {
        if (gGuiWidgetsState.guiCentreMode) {
            if (anchor != GUI_REL && draw != guiDrawRaster && draw != guiDrawFramedButton) {
                x = Clamp16(x + (W - 640) / 2);
                y = Clamp16(y + (H - 480) / 2);
            }
        } else if (gGuiWidgetsState.guiScriptLoading) {
            x = Clamp16((int)(x / 640.0 * W));
            y = Clamp16((int)(y / 480.0 * H));
            w = Clamp16((int)(w / 640.0 * W));
            h = Clamp16((int)(h / 480.0 * H));
        }
    }
    // The first window made on a screen becomes its root, which gives the reference size that top
    // windows anchor against in guiWindowRect.
    if (!gGuiSharedState.guiScreen->root) {
        gGuiSharedState.guiScreen->root = win;
        gGuiWidgetsState.guiRoot = win;
    }
    // Only windows with an update routine get a message receiver; port 0 marks none.
    win->port = update ? dunMsgNewReceiver() : 0;
    win->update = update;
    win->parent = parent;
    win->relTarget = nullptr;
    // A REL window keeps no parent; it hangs on the given window or, without one, on the last
    // created window, so it has to be created right after the window it follows.
    if (anchor == GUI_REL) {
        win->parent = nullptr;
        win->relTarget = parent ? parent : gGuiWidgetsState.guiLastCreated;
    }
    win->anchor = anchor;
    win->x = x;
    win->y = y;
    win->w = w;
    win->h = h;
    win->colour = colour;
    win->hitTest = guiPointInWindow;
    win->draw = draw;
    win->onActivate = win->onPress = win->onEvent = nullptr;
    win->onDrop = nullptr;
    win->userPtr = nullptr;
    win->userData = userData;
    win->image = win->imageAlt = nullptr;
    win->font = nullptr;
    win->text = nullptr;
    win->value = win->max = 0.0f;
    win->state = 0;
    win->videoIndex = 0;
    win->visible = nullptr;
    win->lit = nullptr;
    win->helpIndex = win->helpNoteIndex = -1;
    win->marquee = 0;
    std::memset(win->rect, 0, sizeof win->rect);
    if (IsViewDraw(draw)) {
        std::memset(win->dirty, 0, sizeof win->dirty);
        ++gGuiSharedState.guiPaneCount;
    }
    // Starts the countdown so a new window is drawn in each of the display's buffers.
    win->redraw = gGuiWidgetsState.guiRedrawReload;
    AppendToScreen(win);
    return win;
}

namespace {

// The whole record is copied, so the copy shares the source's image, font, text and user pointers
// and keeps its flags, pending bits included, with InUse forced; the append then replaces its next
// link.
GuiWindow *CopyInto(GuiWindow *source, GuiWindow *parent) {
    GuiWindow *copy = guiAllocWindow();
    *copy = *source;
    copy->flags = source->flags | GuiFlag::InUse;
    // A copy sharing the source's port would take the source's close
    // messages and keep an id alive that the source's deletion gives back.
    if (source->port) copy->port = dunMsgNewReceiver();
    // Without a new parent the copy keeps the source's parent.
    if (parent) copy->parent = parent;
    if (IsViewDraw(copy->draw)) ++gGuiSharedState.guiPaneCount;
    AppendToScreen(copy);
    return copy;
}

}  // namespace

// Copies the window and, when a screen is given, its direct children there, each reparented to the
// copy; grandchildren are not copied, and every copy goes onto the current screen's list whichever
// screen is searched.
GuiWindow *guiCloneWindow(GuiScreen *screen, GuiWindow *window) {
    if (!window) return nullptr;
    GuiWindow *copy = CopyInto(window, nullptr);
    if (!screen) return copy;
    // The list may grow while it is walked when the screen is the current
    // one: stop at the copy itself.
    for (GuiWindow *w = screen->windows; w && w != copy; w = w->next)
        if (w->parent == window && (w->flags & GuiFlag::InUse)) CopyInto(w, copy);
    return copy;
}

void guiMarkRedraw() { gGuiWidgetsState.guiFullRedraw = 1; }

// Reloads the countdown of the window and of its direct children on the current screen only.
void guiRedrawWithChildren(GuiWindow *window) {
    guiReload(window);
    for (GuiWindow *w = gGuiSharedState.guiScreen->windows; w; w = w->next)
        if (w->parent == window) guiReload(w);
}

// Rectangles are inclusive x0, y0, x1, y1, so touching edges count: {0,0,10,10} and {10,5,20,20}
// overlap.
bool guiRectsOverlap(const int16_t *a, const int16_t *b) {
    return a[2] >= b[0] && a[0] <= b[2] && a[3] >= b[1] && a[1] <= b[3];
}

// Only windows after it in the list are overlap-tested, since those draw later and lie on top of
// it; the test uses each window's rect from its last guiWindowRect.
void guiMarkOverlapping(GuiWindow *window) {
    // The children and the windows over it in one walk: the main view asks
    // every frame, and the list's records are met cold.
    guiReload(window);
    bool after = false;
    for (GuiWindow *w = gGuiSharedState.guiScreen->windows; w; w = w->next) {
        if (w == window) {
            after = true;
            continue;
        }
        if (w->parent == window || (after && guiRectsOverlap(w->rect, window->rect))) guiReload(w);
    }
}

// Probes a 3x3 box around the window's centre and keeps the last overlapping window in list order,
// the topmost, or null. E.g. rect {0,0,99,49} gives the corner 48,23 and the box {48,23,50,25}.
GuiWindow *guiFindWindowUnder(GuiWindow *window) {
    const int cx = (window->rect[0] + window->rect[2]) / 2 - 1;
    const int cy = (window->rect[1] + window->rect[3]) / 2 - 1;
    const int16_t box[4] = {(int16_t)cx, (int16_t)cy, (int16_t)(cx + 2), (int16_t)(cy + 2)};
    GuiWindow *found = nullptr;
    for (GuiWindow *w = gGuiSharedState.guiScreen->windows; w; w = w->next)
        if (w != window && guiRectsOverlap(w->rect, box)) found = w;
    return found;
}

// Posts the close message from the window's port to itself and to each direct child on the current
// screen, all with the same delay.
void guiCloseWindowAfter(GuiWindow *window, uint32_t delay) {
    if (!window) return;
    dunMsgPost(window->port, window->port, delay, kGuiCloseMessage, 0, nullptr);
    for (GuiWindow *w = gGuiSharedState.guiScreen->windows; w; w = w->next)
        if (w->parent == window) dunMsgPost(window->port, w->port, delay, kGuiCloseMessage, 0, nullptr);
}

// Only sets the flag: the window stays in the list and keeps drawing until the pass sweeps it.
void guiMarkForDelete(GuiWindow *window) {
    if (window) window->flags |= GuiFlag::Delete;
}

// Computes the absolute inclusive rectangle, stores it in rect, and returns false only when a CLIP
// window is cut to nothing. A REL window reads its target's stored rect, so the target's must be
// computed first; other windows sum offsets up the parent chain, each against its parent or, for a
// top window, the root.
bool guiWindowRect(GuiWindow *window, int *outX, int *outY) {
    int x = 0, y = 0;
    if (window->anchor == GUI_REL) {
        const GuiWindow *t = window->relTarget;
        const int tx = t ? t->rect[0] : 0, ty = t ? t->rect[1] : 0;
        // A hidden REL window collapses to its target's corner, so a REL window hanging on it sits
        // where it would have started.
        if ((window->flags & GuiFlag::Visibility) && window->visible && !*window->visible) {
            x = tx;
            y = ty;
        } else {
            x = tx + window->x;
            y = ty + window->y;
        }
    } else {
        // A chain of parents longer than the pool can only be a loop.
        int guard = kGuiWindowCount;
        for (const GuiWindow *w = window; w && guard-- > 0; w = w->parent) {
            const GuiWindow *ref = w->parent ? w->parent : gGuiWidgetsState.guiRoot;
            const int pw = ref ? ref->w : 0, ph = ref ? ref->h : 0;
            switch (w->anchor) {
            case GUI_TOP_L:
            case GUI_CLIP:
                x += w->x;
                y += w->y;
                break;
            // Right and bottom anchors measure from the reference's far edge to the window's far
            // edge; e.g. parent width 200, x 10 and w 50 give 140.
            case GUI_TOP_R:
                x += pw - w->x - w->w;
                y += w->y;
                break;
            case GUI_BOT_L:
                x += w->x;
                y += ph - w->y - w->h;
                break;
            case GUI_BOT_R:
                x += pw - w->x - w->w;
                y += ph - w->y - w->h;
                break;
            // Centred: the offset runs from the reference's centre to the window's centre, with
            // integer halves.
            case GUI_CNTR:
                x += pw / 2 + w->x - w->w / 2;
                y += ph / 2 + w->y - w->h / 2;
                break;
            default: break;
            }
        }
    }
    int x0 = x, y0 = y, x1 = x + window->w - 1, y1 = y + window->h - 1;
    bool shown = true;
    // A CLIP window is cut to its parent's box, whose origin is found by taking back the window's
    // own offset from the summed position. A cut leaving one pixel or less in either axis also
    // counts as not shown.
    if (window->anchor == GUI_CLIP && window->parent) {
        const int px0 = x - window->x, py0 = y - window->y;
        const int px1 = px0 + window->parent->w - 1, py1 = py0 + window->parent->h - 1;
        if (x0 < px0) x0 = px0;
        if (y0 < py0) y0 = py0;
        if (x1 > px1) x1 = px1;
        if (y1 > py1) y1 = py1;
        shown = !(x0 >= x1 || y0 >= y1);
    }
    // The stored rect saturates to int16_t, while the returned corners are the unclamped values.
    window->rect[0] = Clamp16(x0);
    window->rect[1] = Clamp16(y0);
    window->rect[2] = Clamp16(x1);
    window->rect[3] = Clamp16(y1);
    if (outX) *outX = x0;
    if (outY) *outY = y0;
    return shown;
}

// Works on the window's own x and y, not on its computed rect, and stops the far edge one pixel
// short: at width 640, a 100-wide window at x 600 moves to 539.
void guiClampToScreen(GuiWindow *window) {
    const int W = ScreenWidth(), H = ScreenHeight();
    if (window->x < 0) window->x = 0;
    if (window->y < 0) window->y = 0;
    if (window->x + window->w >= W) window->x = Clamp16(W - window->w - 1);
    if (window->y + window->h >= H) window->y = Clamp16(H - window->h - 1);
}

// Recomputes the rect before testing, and the test is strict, so border pixels miss: for rect
// {10,10,20,20}, x=10 misses and x=11 hits.
uint8_t guiPointInWindow(GuiWindow *window, int x, int y) {
    if ((window->flags & GuiFlag::Visibility) && window->visible && !*window->visible) return 0;
    if (!guiWindowRect(window, nullptr, nullptr)) return 0;
    return x > window->rect[0] && x < window->rect[2] && y > window->rect[1] && y < window->rect[3];
}

// A hit routine for windows that are never to take the mouse.
uint8_t guiNeverHit(GuiWindow *, int, int) { return 0; }

// The pointer is range-checked against the pool before its flags are read, so a value that may
// name something else is turned away; a freed record also returns null.
GuiWindow *guiLiveWindow(void *value) {
    auto *w = static_cast<GuiWindow *>(value);
    if (w < gGuiWidgetsState.guiWindows || w >= gGuiWidgetsState.guiWindows + kGuiWindowCount ||
        !(w->flags & GuiFlag::InUse))
        return nullptr;
    return w;
}

// The user pointer is read as a pointer to the viewer's cell, and the camera is read through it at
// each call.
SceneItem *guiViewCamera(const GuiWindow *window) {
    if (!window || !(window->flags & GuiFlag::InUse) || !IsViewDraw(window->draw) || !window->userPtr) return nullptr;
    return *static_cast<SceneItem *const *>(window->userPtr);
}

// True for every pane on a screen with no main view window, for the main view window itself, and
// for the full-screen view's record.
bool guiIsStationView(const GuiWindow *window) {
    const GuiWindow *main = gGuiSharedState.guiScreen ? gGuiSharedState.guiScreen->viewWindow : nullptr;
    return !main || window == main || window == &gGuiWidgetsState.guiFullView;
}

// Rebuilds the full-screen record from the main view at each call: out of every list, with no port
// or parent, anchored at 0,0 over the whole screen. Only its own pixelmaps and dirty rectangle
// survive the copy.
GuiWindow *guiFullScreenView() {
    GuiWindow *main = gGuiWidgetsState.guiMainView;
    if (!main) return nullptr;
    GuiWindow &full = gGuiWidgetsState.guiFullView;
    // Its own sub-pixelmaps and dirty rectangle stay its own: the main
    // view's are the size of the station's view.
    void *const image = full.image, *const imageAlt = full.imageAlt;
    int16_t dirty[4];
    std::memcpy(dirty, full.dirty, sizeof dirty);
    full = *main;
    full.next = full.parent = full.relTarget = nullptr;
    full.port = 0;
    full.flags = GuiFlag::InUse;
    full.anchor = GUI_TOP_L;
    full.x = full.y = 0;
    full.w = Clamp16(ScreenWidth());
    full.h = Clamp16(ScreenHeight());
    full.image = image;
    full.imageAlt = imageAlt;
    std::memcpy(full.dirty, dirty, sizeof dirty);
    // Fills rect so guiRunViewPane reads the screen-wide place from it.
    guiWindowRect(&full, nullptr, nullptr);
    return &full;
}

// The pane takes its place from the window's stored rect, so guiWindowRect must have run first.
// The routine may replace the pixelmaps, which are written back, while the dirty rectangle is
// shared through a pointer to the window's own.
void guiRunViewPane(GuiWindow *window, void (*routine)(P3DPane *pane)) {
    if (!window) return;
    P3DPane pane = {window,          window->rect[0], window->rect[1], window->w,       window->h,
                    window->userPtr, window->dirty,   window->image,   window->imageAlt};
    // A second pane running the HUD pass would draw its texts again and
    // step its animations twice in a frame.
    gPresentState.viewNoHud = guiIsStationView(window) ? 0 : 1;
    routine(&pane);
    // Cleared so the flag holds only for this routine's run.
    gPresentState.viewNoHud = 0;
    window->image = pane.image;
    window->imageAlt = pane.imageAlt;
}
