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
    GuiScreen guiScreens[kGuiScreenCount] = {};
    // "Null": current before any screen is chosen.
    GuiScreen guiNullScreen = {kGuiNullScreenName, nullptr, nullptr, 0, kGuiNoPanel, nullptr, nullptr, nullptr};
    GuiScreen *guiScreen = &gGuiSharedState.guiNullScreen;  // the current screen
    // The current screen's key handler; the game frame gives it every queued key.
    GuiKeyProc keyHandler = nullptr;
    // The frame of the last Escape acted on, by the cockpit's keys or the
    // options screen.
    uint32_t lastEscapeFrame = 0;
    uint16_t guiPaneCount = 0;            // 3D view panes of the screen being defined or shown
    const char *guiScreenName = nullptr;  // the name last passed to guiSetScreen
    GuiWindow *guiBound = nullptr;        // the last window a bind call found
    uint8_t guiViewChanged = 0;           // the 3D view's camera changed screen
    // A state byte of the cockpit that a screen switch clears.
    uint8_t cockpitByte = 0;
    GuiWindowOrigin guiWindowOrigins[kGuiWindowCount] = {};
    // The name last switched to, kept in our own copy: callers pass texts of
    // scripts that a mission's end throws away.
    char lastScreenName[64] = {};

    // ---- The GUI pass (guipass.cpp)
    uint8_t guiHidden = 0;  // the GUI is not drawn
    // The star-streaks option (on by default): the star pass of the last 3D
    // pane drawn each frame takes the streak path.
    uint8_t guiStarStreaks = 0xFF;
    // Left presses the pass gave to windows in frame guiClickFrame.
    uint8_t guiClicksTaken = 0;
    uint32_t guiClickFrame = 0;
    // Passes under way (a window's routine may run one).
    int passDepth = 0;
    // The main view's navigation card, a window of the pass's own.
    GuiWindow navCard = {};

    // ---- The message line and the text feed (feed.cpp)
    char messageText[kMessageLineBytes] = "---------";
    int32_t messageDuration = 0;   // centiseconds
    int32_t messageRemaining = 0;  // centiseconds
    uint8_t messageNew = 0;
    // The front end's line was drawn, and the last save failure put on it.
    bool frontLineDrawn = false;
    // The last save failure put on the line: the front end shows the line only
    // for these (its windows' help texts stay off it, as they always were).
    char frontNotice[kMessageLineBytes] = {};
    TextFeed feed = {};
    BitmapFont *feedFont = nullptr;   // the feed's font (fonts[0]); its advances measure words
    uint8_t feedShowing = 0;          // the text feed shows text
    uint8_t feedAltPlacement = 0;     // the feed's alternate placement in the main view
    uint8_t feedKeepHistory = 0;      // a post keeps the text typed before it
    uint8_t feedSubtitles = 0xFF;     // dialogue lines also go to the feed (on by default)
    uint8_t feedReplyHold = 0;        // the command station waits for the player's reply
    GuiWindow *feedWindow = nullptr;  // redrawn as characters are typed, when set
    // Centiseconds the last dialogue line takes to show or speak; the
    // script's waits and the mission-end view read it.
    int32_t speechTime = 0;

    // ---- What the start-up loads (gui_init.cpp)
    // Comms-arm geometry: origin, its rectangle, the inner rectangle and the
    // whole screen.
    int16_t comArmX = 0, comArmY = 0;
    ClipRect comArmRect = {}, comArmInner = {}, comArmScreen = {};
    ResourceHandle *guiRFont = nullptr, *guiGFont = nullptr;
    Raster *crewIcons[12] = {};
    Raster *autopilotIcons[10] = {};  // five icons, then their key variants
    Raster *arrowIcon = nullptr, *cursorIcon = nullptr, *smallIcon = nullptr;
    // How far the pointer image reaches from its hotspot: the relative mouse
    // keeps the position this far inside the screen.
    int32_t guiPointerMarginX = 0;
    int32_t guiPointerMarginY = 0;
    Raster *weaponIcons[8][4][2] = {};
    Raster *weaponNullIcon = nullptr;  // the empty weapon slot's
    Raster *navCursor = nullptr;
    uint8_t *navCursorSprite = nullptr;  // the sprites are the start-up's heap blocks
    Raster *shipClassIcons[19] = {};
    uint8_t *shipClassSprites[19] = {};
    // The cockpit's target sight, drawn round the view's centre in the
    // selected contact's colour.
    Raster *sightIcon = nullptr;
    uint8_t *sightSprite = nullptr;
    // The 3D-card mode's save areas under the mouse pointer (heap blocks).
    Raster *cursorSave[2] = {};
    // The side view's film: its row and whether it runs.
    int sideViewIndex = -1;
    bool sideViewRunning = false;

    // ---- The window statements (script_windows.cpp)
    // The window font of the GUI scripts (WIN_FONT), none at start.
    ResourceHandle *scriptWindowFont = nullptr;

    bool operator==(const GuiSharedState &) const = default;
};

// The shared files' state as a fresh process has it: the text feed's
// buffers, the sprites and the pointer's save areas freed first.
void ResetGuiSharedState();
