// The state of the GUI's shared files in one record: the screens and their
// key handler, the GUI pass's clicks, the message line and the text feed,
// what the start-up loads (the comms arm's geometry, the fonts, icons and
// sprites) and the window statements' font. Each field starts as a fresh
// process has it, so that `gGuiSharedState = GuiSharedState{}` gives them
// back as the game found them.
// Code reads and writes a field by the record's name.
#pragma once

#include <cstdint>

#include "RES/draw/gfx2d.h"
#include "gui/feed.h"
#include "gui/screen.h"
#include "gui/widgets/window.h"
#include "present/views.h"

struct BitmapFont;
struct Raster;
struct ResourceHandle;

// The name of the screen current before any is chosen, one object so that
// records made in any file compare equal.
inline constexpr char kGuiNullScreenName[] = "Null";

struct GuiSharedState;
extern GuiSharedState gGuiSharedState;

struct GuiSharedState {
    // ---- The screens (screen.cpp)
    GuiScreen gGuiScreens[kGuiScreenCount] = {};
    // "Null": current before any screen is chosen.
    GuiScreen gGuiNullScreen = {kGuiNullScreenName, nullptr, nullptr, 0, kGuiNoPanel, nullptr, nullptr, nullptr};
    GuiScreen *gGuiScreen = &gGuiSharedState.gGuiNullScreen;  // the current screen
    // The current screen's key handler; the game frame gives it every queued key.
    GuiKeyProc gKeyHandler = nullptr;
    // The frame of the last Escape acted on, by the cockpit's keys or the
    // options screen.
    uint32_t gLastEscapeFrame = 0;
    uint16_t gGuiPaneCount = 0;            // 3D view panes of the screen being defined or shown
    const char *gGuiScreenName = nullptr;  // the name last passed to guiSetScreen
    GuiWindow *gGuiBound = nullptr;        // the last window a bind call found
    uint8_t gGuiViewChanged = 0;           // the 3D view's camera changed screen
    // A state byte of the cockpit that a screen switch clears.
    uint8_t cockpitByte = 0;
    GuiWindowOrigin gGuiWindowOrigins[kGuiWindowCount] = {};
    // The name last switched to, kept in our own copy: callers pass texts of
    // scripts that a mission's end throws away.
    char lastScreenName[64] = {};

    // ---- The GUI pass (guipass.cpp)
    uint8_t gGuiHidden = 0;  // the GUI is not drawn
    // The star-streaks option (on by default): the star pass of the last 3D
    // pane drawn each frame takes the streak path.
    uint8_t gGuiStarStreaks = 0xFF;
    // Left presses the pass gave to windows in frame gGuiClickFrame.
    uint8_t gGuiClicksTaken = 0;
    uint32_t gGuiClickFrame = 0;
    // Passes under way (a window's routine may run one).
    int passDepth = 0;
    // The main view's navigation card, a window of the pass's own.
    GuiWindow navCard = {};

    // ---- The message line and the text feed (feed.cpp)
    char gMessageText[kMessageLineBytes] = "---------";
    int32_t gMessageDuration = 0;   // centiseconds
    int32_t gMessageRemaining = 0;  // centiseconds
    uint8_t gMessageNew = 0;
    // The front end's line was drawn, and the last save failure put on it.
    bool frontLineDrawn = false;
    // The last save failure put on the line: the front end shows the line only
    // for these (its windows' help texts stay off it, as they always were).
    char frontNotice[kMessageLineBytes] = {};
    TextFeed gFeed = {};
    BitmapFont *gFeedFont = nullptr;   // the feed's font (fonts[0]); its advances measure words
    uint8_t gFeedShowing = 0;          // the text feed shows text
    uint8_t gFeedAltPlacement = 0;     // the feed's alternate placement in the main view
    uint8_t gFeedKeepHistory = 0;      // a post keeps the text typed before it
    uint8_t gFeedSubtitles = 0xFF;     // dialogue lines also go to the feed (on by default)
    uint8_t gFeedReplyHold = 0;        // the command station waits for the player's reply
    GuiWindow *gFeedWindow = nullptr;  // redrawn as characters are typed, when set
    // Centiseconds the last dialogue line takes to show or speak; the
    // script's waits and the mission-end view read it.
    int32_t gSpeechTime = 0;

    // ---- What the start-up loads (gui_init.cpp)
    // Comms-arm geometry: origin, its rectangle, the inner rectangle and the
    // whole screen.
    int16_t gComArmX = 0, gComArmY = 0;
    ClipRect gComArmRect = {}, gComArmInner = {}, gComArmScreen = {};
    ResourceHandle *gGuiRFont = nullptr, *gGuiGFont = nullptr;
    Raster *gCrewIcons[12] = {};
    Raster *gAutopilotIcons[10] = {};  // five icons, then their key variants
    Raster *gArrowIcon = nullptr, *gCursorIcon = nullptr, *gSmallIcon = nullptr;
    // How far the pointer image reaches from its hotspot: the relative mouse
    // keeps the position this far inside the screen.
    int32_t guiPointerMarginX = 0;
    int32_t guiPointerMarginY = 0;
    Raster *gWeaponIcons[8][4][2] = {};
    Raster *gWeaponNullIcon = nullptr;  // the empty weapon slot's
    Raster *gNavCursor = nullptr;
    uint8_t *gNavCursorSprite = nullptr;  // the sprites are the start-up's heap blocks
    Raster *gShipClassIcons[19] = {};
    uint8_t *gShipClassSprites[19] = {};
    // The cockpit's target sight, drawn round the view's centre in the
    // selected contact's colour.
    Raster *gSightIcon = nullptr;
    uint8_t *gSightSprite = nullptr;
    // The 3D-card mode's save areas under the mouse pointer (heap blocks).
    Raster *gCursorSave[2] = {};
    // The side view's film: its row and whether it runs.
    int sideViewIndex = -1;
    bool sideViewRunning = false;

    // ---- The window statements (script_windows.cpp)
    // The window font of the GUI scripts (WIN_FONT), none at start.
    ResourceHandle *gScriptWindowFont = nullptr;

    bool operator==(const GuiSharedState &) const = default;
};

// The shared files' state as a fresh process has it: the text feed's
// buffers, the sprites and the pointer's save areas freed first.
void ResetGuiSharedState();
