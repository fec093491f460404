// The state of the GUI's shared files in one record: the screens and their
// key handler, the GUI pass's clicks, the message line and the text feed,
// what the start-up loads (the comms arm's geometry, the fonts, icons and
// sprites) and the window statements' font. Each field starts as a fresh
// process has it, so that `gGuiSharedState = GuiSharedState{}` gives them
// back as the game found them. The names the rest of the game uses stay,
// each bound to its field.
#pragma once

#include <cstdint>

#include "RES/gfx2d.h"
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

// clang-format off
inline GuiScreen (&gGuiScreens)[kGuiScreenCount] = gGuiSharedState.gGuiScreens;
inline GuiScreen &gGuiNullScreen = gGuiSharedState.gGuiNullScreen;
inline GuiScreen *&gGuiScreen = gGuiSharedState.gGuiScreen;
inline GuiKeyProc &gKeyHandler = gGuiSharedState.gKeyHandler;
inline uint16_t &gGuiPaneCount = gGuiSharedState.gGuiPaneCount;
inline const char *&gGuiScreenName = gGuiSharedState.gGuiScreenName;
inline GuiWindow *&gGuiBound = gGuiSharedState.gGuiBound;
inline uint8_t &gGuiViewChanged = gGuiSharedState.gGuiViewChanged;
inline GuiWindowOrigin (&gGuiWindowOrigins)[kGuiWindowCount] = gGuiSharedState.gGuiWindowOrigins;
inline uint8_t &gGuiHidden = gGuiSharedState.gGuiHidden;
inline uint8_t &gGuiStarStreaks = gGuiSharedState.gGuiStarStreaks;
inline uint8_t &gGuiClicksTaken = gGuiSharedState.gGuiClicksTaken;
inline uint32_t &gGuiClickFrame = gGuiSharedState.gGuiClickFrame;
inline char (&gMessageText)[kMessageLineBytes] = gGuiSharedState.gMessageText;
inline int32_t &gMessageDuration = gGuiSharedState.gMessageDuration;
inline int32_t &gMessageRemaining = gGuiSharedState.gMessageRemaining;
inline uint8_t &gMessageNew = gGuiSharedState.gMessageNew;
inline TextFeed &gFeed = gGuiSharedState.gFeed;
inline BitmapFont *&gFeedFont = gGuiSharedState.gFeedFont;
inline uint8_t &gFeedShowing = gGuiSharedState.gFeedShowing;
inline uint8_t &gFeedAltPlacement = gGuiSharedState.gFeedAltPlacement;
inline uint8_t &gFeedKeepHistory = gGuiSharedState.gFeedKeepHistory;
inline uint8_t &gFeedSubtitles = gGuiSharedState.gFeedSubtitles;
inline uint8_t &gFeedReplyHold = gGuiSharedState.gFeedReplyHold;
inline GuiWindow *&gFeedWindow = gGuiSharedState.gFeedWindow;
inline int32_t &gSpeechTime = gGuiSharedState.gSpeechTime;
inline int16_t &gComArmX = gGuiSharedState.gComArmX;
inline int16_t &gComArmY = gGuiSharedState.gComArmY;
inline ClipRect &gComArmRect = gGuiSharedState.gComArmRect;
inline ClipRect &gComArmInner = gGuiSharedState.gComArmInner;
inline ClipRect &gComArmScreen = gGuiSharedState.gComArmScreen;
inline ResourceHandle *&gGuiRFont = gGuiSharedState.gGuiRFont;
inline ResourceHandle *&gGuiGFont = gGuiSharedState.gGuiGFont;
inline Raster *(&gCrewIcons)[12] = gGuiSharedState.gCrewIcons;
inline Raster *(&gAutopilotIcons)[10] = gGuiSharedState.gAutopilotIcons;
inline Raster *&gArrowIcon = gGuiSharedState.gArrowIcon;
inline Raster *&gCursorIcon = gGuiSharedState.gCursorIcon;
inline Raster *&gSmallIcon = gGuiSharedState.gSmallIcon;
inline int32_t &guiPointerMarginX = gGuiSharedState.guiPointerMarginX;
inline int32_t &guiPointerMarginY = gGuiSharedState.guiPointerMarginY;
inline Raster *(&gWeaponIcons)[8][4][2] = gGuiSharedState.gWeaponIcons;
inline Raster *&gWeaponNullIcon = gGuiSharedState.gWeaponNullIcon;
inline Raster *&gNavCursor = gGuiSharedState.gNavCursor;
inline uint8_t *&gNavCursorSprite = gGuiSharedState.gNavCursorSprite;
inline Raster *(&gShipClassIcons)[19] = gGuiSharedState.gShipClassIcons;
inline uint8_t *(&gShipClassSprites)[19] = gGuiSharedState.gShipClassSprites;
inline Raster *&gSightIcon = gGuiSharedState.gSightIcon;
inline uint8_t *&gSightSprite = gGuiSharedState.gSightSprite;
inline Raster *(&gCursorSave)[2] = gGuiSharedState.gCursorSave;
inline ResourceHandle *&gScriptWindowFont = gGuiSharedState.gScriptWindowFont;
// clang-format on
