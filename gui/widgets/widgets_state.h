// The widgets' and windows' state in one record: the window pool and the
// pass's hot, held and updating windows, the panes' and read-outs' state,
// the document viewer, the main view's display and the fonts of the
// screen's size. Each field starts as a fresh process has it, so that
// `gGuiWidgetsState = GuiWidgetsState{}` gives the room back as the game
// found it.
// Code reads and writes a field by the record's name.
#pragma once

#include <cstdint>

#include "RES/draw/gfx2d.h"
#include "gui/widgets/docviewer.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/main_view.h"
#include "gui/widgets/window.h"

struct BitmapFont;
struct EngComponent;
struct ResourceHandle;
struct Smack;
struct Surface;

// A font the start-up registered and the font of the same file in the
// screen size's folder that draws in its place; each handle's generation
// when it was found (a handle given back since holds another resource).
struct GuiSizedFont {
    const ResourceHandle *font;
    uint16_t fontGeneration;
    ResourceHandle *sized;
    uint16_t sizedGeneration;
    bool operator==(const GuiSizedFont &) const = default;
};
constexpr int kGuiMaxSizedFonts = 24;

// A read-out's last drawn look (guiDrawsAgain): its bytes, and the frames
// still to draw it (one a buffer the display swaps).
struct GuiLookRecord {
    uint8_t bytes[kGuiLookBytes];
    int16_t size;
    uint8_t pending;
    uint32_t paletteGeneration;
    bool operator==(const GuiLookRecord &) const = default;
};
// The places windows drew at in one pass.
constexpr int kGuiDrawnPlaces = 64;
struct GuiDrawnPlaces {
    int16_t rects[kGuiDrawnPlaces][4];
    const GuiWindow *windows[kGuiDrawnPlaces];
    int count;
    bool overflow;  // more than it holds: every read-out draws
    bool operator==(const GuiDrawnPlaces &) const = default;
};

struct GuiWidgetsState {
    // ---- The window pool and the pass (window.cpp)
    GuiWindow guiWindows[kGuiWindowCount] = {};
    int32_t guiAllocCount = 0;  // allocations since the reset (statistics)
    GuiWindow *guiLastCreated = nullptr;
    GuiWindow *guiHotWindow = nullptr;  // under the mouse, or being held
    GuiWindow *guiRoot = nullptr;       // the current screen's root window
    int32_t guiLastMouseX = 0, guiLastMouseY = 0;
    uint16_t guiRedrawReload = 1;      // 1, or 2 when the display flips two buffers
    uint8_t guiFullRedraw = 0;         // a full redraw is requested
    GuiWindow *guiUpdating = nullptr;  // the window whose routine runs
    ClipRect guiClip = {};             // that window's rectangle
    int32_t guiInterference = 0;       // centiseconds, 0..300
    uint8_t guiCentreMode = 0;         // CANCEL_RES_ADJ: centre instead of scale
    // Set while the language's GUI script runs: windows are scaled to the mode.
    uint8_t guiScriptLoading = 0;
    // State of the cockpit shell and the key handler that the pass reads (the
    // full-screen view, guiFullScreen, is the 3D view's: present/views.h).
    uint8_t guiHelpMode = 0;           // help mode: a click opens the window's help note
    GuiWindow *guiMainView = nullptr;  // the main 3D view window of the full-screen view
    uint8_t guiComArmOpen = 0;         // the comms arm is open
    uint8_t guiSaveListOpen = 0;       // the checkpoint chooser is open
    uint8_t guiViewSuspended = 0;      // 3D view output is suspended
    // The full-screen view's own window: the main view's camera over the
    // whole screen (guiFullScreenView), in no screen's list.
    GuiWindow guiFullView = {};
    // The pool's next record to try.
    int freeCursor = 0;

    // ---- Read-outs drawn again only on a change (look.cpp)
    GuiLookRecord looks[kGuiWindowCount] = {};
    // The window whose draw the pass runs, whether its redraw was asked for,
    // and whether it kept its pixels.
    const GuiWindow *lookWindow = nullptr;
    bool lookAsked = false;
    bool lookKept = false;
    // The last three passes' places drawn, by the pass's number modulo 3.
    GuiDrawnPlaces drawn[3] = {};
    uint32_t lookPass = 0;
    // The palette the read-outs' 16-bit colours came from: a copy of its
    // entries, and a number that changes with them.
    const uint8_t *lookPalette = nullptr;
    uint32_t lookPalettePass = 0;
    uint32_t lookPaletteGeneration = 0;
    uint8_t lookPaletteCopy[1024] = {};

    // ---- What the panes and read-outs read (gadget_panes.cpp, gadget_readouts.cpp)
    GuiWindow *guiProfileWindow = nullptr;  // the frame profiler's window (WIN_PROFILE)
    void *guiNavTarget = nullptr;           // the main view card's target (a SceneItem)
    uint8_t guiNavCardOn = 0;               // the main view shows the navigation card
    uint8_t guiWeaponsHardpointView = 0;    // the weapons station shows its hardpoints
    uint8_t guiRemoteLink = 0;              // a remote link is up (its object is dunRemoteLinked)
    EngComponent *guiEngFocus = nullptr;    // the component the engineering station shows
    uint16_t guiEngViewMask = 0x3F;         // the engineering view filter
    int16_t guiEngTeam = 1;                 // the selected repair team, from 1
    // The checkpoint chooser's list, its chosen row (-1 none) and whether it
    // shows; the checkpoint chosen in it (-1 none).
    char guiSaveNames[kGuiSaveListMax][kGuiSaveNameBytes] = {};
    int32_t guiSaveIds[kGuiSaveListMax] = {};
    int guiSaveCount = 0;
    int16_t guiSaveChosen = -1;
    uint8_t guiSaveListShown = 0;
    int16_t guiChosenCheckpoint = -1;
    // The pulse button's film, opened at its first draw.
    Smack *pulseClip = nullptr;

    // ---- The document viewer (docviewer.cpp)
    DocViewer docViewer = {};
    // The holding states that stop the simulation, which the main view
    // shows in the scene's place: the document viewer, the objectives panel
    // and the local-space viewer.
    uint8_t docViewerOpen = 0;
    uint8_t objectivesOpen = 0;
    uint8_t localSpaceOpen = 0;
    Surface *docSurface = nullptr;        // the surface the draw pass draws into
    const BitmapFont *docFont = nullptr;  // the current font
    Smack *docFilm = nullptr;             // the film shown in the window

    // ---- The main view (main_view.cpp)
    MainViewRoutines mainViewRoutines = kMainViewRoutines;
    uint16_t guiBlankFrames = 0;
    // The briefing palette, looked up at the first blank frame's end.
    bool blankPaletteLooked = false;
    ResourceHandle *blankPalette = nullptr;

    // ---- The fonts of the screen's size (sizes.cpp)
    GuiSizedFont sizedFonts[kGuiMaxSizedFonts] = {};
    int sizedFontCount = 0;

    bool operator==(const GuiWidgetsState &) const = default;
};

extern GuiWidgetsState gGuiWidgetsState;

// The room as a fresh process has it: the viewer's page buffer freed and its
// film and the pulse film closed first. The windows' resources are the
// resource manager's, which its own reset gives back.
void ResetGuiWidgetsState();

// Reloads the window's countdown.
inline void guiReload(GuiWindow *window) { window->redraw = gGuiWidgetsState.guiRedrawReload; }
