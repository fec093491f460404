// The GUI window system: a static pool of retained rectangular windows drawn
// straight into the screen surface, their placement from 640x480-authored
// coordinates, hit testing, and the once-per-frame GUI pass that turns mouse
// clicks into pending flags and lets every window update and redraw itself.
#pragma once

#include <cstdint>

#include "RES/draw/gfx2d.h"
#include "gui/widgets/redraw.h"
#include "present/views.h"
#include "script/mission/settings.h"

struct GuiWindow;
struct ResourceHandle;

// Routine slots. An update routine returns -1, or 0 when the window closed
// itself by message.
using GuiUpdateProc = int8_t (*)(GuiWindow *window);
using GuiHitProc = uint8_t (*)(GuiWindow *window, int x, int y);
using GuiDrawProc = void (*)(GuiWindow *window);
using GuiDropProc = void (*)(GuiWindow *window, GuiWindow *dropped);

struct GuiWindow {
    GuiWindow *next;    // the owning screen's list: draw and hit-test order, later on top
    GuiWindow *parent;  // null for a top window and for every REL window
    uint32_t port;      // message receiver id; 0 without an update routine
    // Routine slots, in this order.
    GuiUpdateProc update;
    GuiHitProc hitTest;
    GuiDrawProc draw;
    GuiDrawProc onActivate;
    GuiDrawProc onPress;
    GuiDropProc onDrop;  // only the drag-and-drop of the stations calls it
    GuiDrawProc onEvent;
    void *userPtr;   // for bound routines (a ship-system component for gauges)
    void *userData;  // given at creation: a bitmap for raster windows, a surface for views
    void *image;     // a switch's normal bitmap; a 3D pane's colour pixelmap
    void *imageAlt;  // a switch's pressed bitmap; a 3D pane's depth pixelmap
    // A font resource (its data is the BitmapFont), or the resource of a
    // bitmap, film or model for the windows that show one.
    ResourceHandle *font;
    const void *text;  // the text, a text resource or a flag byte, by kind
    float value;       // a gauge's value
    float max;         // a gauge's maximum; a text window's scroll offset in characters
    uint8_t state;
    uint16_t videoIndex;     // also a meter's last drawn level
    const uint8_t *visible;  // with GuiFlag::Visibility: shown and hit only while non-zero
    const uint8_t *lit;      // a button drawn lit while this byte is non-zero (or its state is)
    uint16_t redraw;         // frames left to draw
    uint16_t colour;         // low byte: palette index; 0 is the drawer's default
    uint32_t flags;          // GuiFlag bits
    uint16_t anchor;         // GuiAnchor
    GuiWindow *relTarget;    // what a REL window hangs on
    int16_t x, y, w, h;      // screen pixels after the creation-time adjustment
    int16_t helpIndex;       // help text shown when activated; -1 none
    int16_t helpNoteIndex;   // help note of help mode; -1 none
    int16_t rect[4];         // absolute x0, y0, x1, y1 (inclusive), as last computed
    int16_t dirty[4];        // a 3D pane's dirty rectangle
    int16_t marquee;         // pixels a too-wide text line has scrolled
    bool operator==(const GuiWindow &) const = default;
};

namespace GuiFlag {
constexpr uint32_t InUse = 0x1;
constexpr uint32_t KeepCountdown = 0x4;  // activation does not restart the countdown
constexpr uint32_t Hot = 0x8;            // the mouse is over it
constexpr uint32_t Held = 0x10;          // the left button is held on it
constexpr uint32_t Activate = 0x20;      // activate pending
constexpr uint32_t Press = 0x40;         // press pending
constexpr uint32_t Draggable = 0x80;
constexpr uint32_t Dragging = 0x100;
constexpr uint32_t DropTarget = 0x200;
constexpr uint32_t DropOutline = 0x400;  // an extra outline in 47
constexpr uint32_t Visibility = 0x800;   // shown only while the `visible` byte is set
constexpr uint32_t Event = 0x1000;       // event pending
constexpr uint32_t KeepCountdown2 = 0x2000;
constexpr uint32_t HideUnderArm = 0x4000;  // not drawn while the comms arm is open
constexpr uint32_t Delete = 0x8000;        // swept at the end of this pass
constexpr uint32_t RootOption = 0x10000;   // read by the 3D presentation
constexpr uint32_t NoHelpOnce = 0x20000;
constexpr uint32_t NoInterference = 0x40000;
}  // namespace GuiFlag

enum GuiAnchor : uint16_t {
    GUI_TOP_L = 0,
    GUI_TOP_R = 1,
    GUI_BOT_L = 2,
    GUI_BOT_R = 3,
    GUI_REL = 4,
    GUI_CLIP = 5,
    GUI_CNTR = 6,
};

constexpr int kGuiWindowCount = 550;

// ---- Read-outs drawn again only when what they show changes (look.cpp)
// A read-out of live values (a contact row, a meter, a level bar) is looked
// at every frame, but it draws its pixels only when what it shows differs
// from what it drew, when its redraw was asked for (guiReload), or when
// another window drew over its place since: the panels' rows and gauges
// hold still most frames, and their pixels are met cold.
// `redraw` of a read-out that asked only to be looked at again.
constexpr uint16_t kGuiLookAgain = 0x8000;
constexpr int kGuiLookBytes = 112;
// What a read-out would draw, field by field, as its drawer works it out.
struct GuiLook {
    uint8_t bytes[kGuiLookBytes];
    int size = 0;
    bool fits = true;  // false when it outgrew the record: it draws
    void Put(const void *from, size_t n);
    template <class T>
    void Put(const T &value) {
        Put(&value, sizeof value);
    }
    // A text, ended (its end is part of what is compared).
    void PutText(const char *text);
};
constexpr uint16_t kGuiCloseMessage = 32;
// The help texts are the text slots that the start-up script's STRING fills.
constexpr int kGuiHelpTexts = 512;

// ---- State -------------------------------------------------------------------

// The pool and the pass's windows are the room's record's
// (gui/widgets/widgets_state.h).
// The window help (the message line's text on activation, help notes, the
// confirmation screen) reads the slots STRING fills: a table of its own
// would never be filled.
static_assert(kGuiHelpTexts == kTextSlots);
// Left presses the GUI pass gave to windows this frame (guiClicksTaken in
// frame guiClickFrame, the shared record's): the mouse button's key words
// of those presses are the windows', not the key handlers'.

// ---- Operations --------------------------------------------------------------

void guiResetWindows();
GuiWindow *guiAllocWindow();
GuiWindow *guiCreateWindow(uint16_t anchor, GuiWindow *parent, void *userData, GuiUpdateProc update, GuiDrawProc draw,
                           int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour);
struct GuiScreen;
GuiWindow *guiCloneWindow(GuiScreen *screen, GuiWindow *window);
void guiRedrawWithChildren(GuiWindow *window);
bool guiRectsOverlap(const int16_t *a, const int16_t *b);
void guiMarkOverlapping(GuiWindow *window);
GuiWindow *guiFindWindowUnder(GuiWindow *window);
void guiCloseWindowAfter(GuiWindow *window, uint32_t delay);
void guiMarkForDelete(GuiWindow *window);
bool guiWindowRect(GuiWindow *window, int *x, int *y);
void guiClampToScreen(GuiWindow *window);
uint8_t guiPointInWindow(GuiWindow *window, int x, int y);
uint8_t guiNeverHit(GuiWindow *window, int x, int y);
int8_t guiDefaultHandler(GuiWindow *window);
void guiDrawMainView();
void guiClearScreen();
void guiShowPopup(const char *text, uint32_t duration);

// The current screen's root window; null when there is none.
GuiWindow *guiRootWindow();
// A window that takes the left button's clicks: any window the pass hits
// but the screen's root and the views of space, over which the button
// stays a key (the fire key).
bool guiTakesClicks(const GuiWindow *window);
// The key handlers ask first: true (and the press counted off) when the key
// word is the left button's and the pass gave its press to a window.
bool guiClickTaken(uint16_t key);
// A live record of the window pool, or null (for values that may name
// something else).
GuiWindow *guiLiveWindow(void *value);
// The camera a live 3D view window looks through (its user pointer is the
// viewer's cell), or null for any other window, whatever its user pointer.
struct SceneItem;
SceneItem *guiViewCamera(const GuiWindow *window);
// A window's flag word (0x10000: a stopped doubled film keeps the palette).
uint32_t guiWindowFlags(const GuiWindow *window);
// The screen surface every window draws into.
Surface *guiScreen();
// The interference jitter that ends most gadgets' draws.
void guiInterfere(GuiWindow *window);
// Runs a presentation routine on the window as a 3D view pane: its place,
// size, user pointer (the viewer's cell or a HUD record) and dirty rectangle
// go to the routine, the sub-pixelmaps it drew into come back. Only the
// station's view draws the HUD.
void guiRunViewPane(GuiWindow *window, void (*routine)(P3DPane *pane));
// The window is the station's own view, which carries the HUD, the cockpit
// overlay and the text feed: the current screen's main view window, or any
// view pane on a screen without one. Other panes (the weapons station's
// camera window) show their scene alone.
bool guiIsStationView(const GuiWindow *window);
// The window the full-screen view draws: the main view window's camera,
// font and routines over the whole screen, whatever the screen gives its
// own view (a station's view lies above its console). Null without a main
// view.
GuiWindow *guiFullScreenView();
// True when the read-out is to draw its pixels now: called by its drawer
// with what it would draw, once its rectangle is known. Outside the pass's
// own draw of the window (a direct call), on the card (which draws every
// window every frame) and in the front end it always draws, and asks to be
// drawn next frame as every live read-out did.
bool guiDrawsAgain(GuiWindow *window, const GuiLook &look);
// Whether guiDrawsAgain may keep the window's pixels at all: a look that
// takes work (a bar for each component) is worked out only then.
bool guiMayKeep(const GuiWindow *window);
// What the pass drew where, for the read-outs under it: the window drew
// (guiDefaultHandler), or something drew over a place of the screen.
void guiNoteDrawn(const GuiWindow *window);
void guiNoteDrawnPlace(int x0, int y0, int x1, int y1);
// A pass begins: the places drawn three passes ago are forgotten.
void guiBeginLooks();
