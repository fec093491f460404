// The head-up display's state in one record: the element list and its
// opening, the overlay's lines, gauges and texts, the navigation maps, the
// mission log. Each field starts as a fresh process has it, so that
// `gHud = HudState{}` gives the floor back as the game found it.
#pragma once

#include <cstdint>

#include "RES/vecmath.h"
#include "gui/widgets/window.h"
#include "hud/hud.h"
#include "hud/maps/maps.h"
#include "hud/overlay/missionlog.h"
#include "hud/overlay/overlay.h"
#include "present/views.h"
#include "world/records.h"

struct BitmapFont;
struct ResourceHandle;
struct SceneItem;
struct Surface;

// An overlay symbol of the cockpit: its wire plan, looked up on first need
// and kept until the HUD list is cleared (a new mission), hung on a node of
// our own so that no pool holds it.
// The names are one object each, so that records made in any file compare
// equal.
inline constexpr char kHudZoomSymbolName[] = "ZmHUD";
inline constexpr char kHudFighterSymbolName[] = "FiHUD";
struct HudSymbol {
    const char *name = nullptr;
    bool looked = false;
    ResourceHandle *handle = nullptr;
    WireframeNode node = {};
    bool operator==(const HudSymbol &) const = default;
};

struct HudState {
    // ---- The list and its opening
    // Listed records in registration order.
    HUD *hudList[kMaxHudElements] = {};
    int16_t hudCount = 0;
    // The HUD is fully open and its elements are drawn.
    uint8_t hudOpen = 0;
    // The opening and closing: direction 1 opening, -1 closing, 0 idle; the
    // counter runs over kHudAnimationLength centiseconds.
    int16_t hudAnimDirection = 0;
    int16_t hudAnimCounter = 0;
    // The selected target the pass last saw, and the request to rebuild the
    // elements for it (the controlled object's flight control may set it).
    SceneItem *hudRememberedTarget = nullptr;
    uint8_t hudTargetChanged = 0;
    // The fonts' resource handles, found by name once: a handle outlives the
    // mission's release and the shutdown, which empty it, whereas the font it
    // held is freed, so the fonts are read from the handles at every pass.
    bool fontsLooked = false;
    const ResourceHandle *vectorFont = nullptr;
    const ResourceHandle *bitmapFont = nullptr;
    // The index the pass is at: a removal at or before it moves it back one,
    // so that a record's routine may take itself (or any other) out of the
    // list without the walk skipping the next record.
    int walk = -1;
    bool walking = false;
    // The cockpit set's "ORB" spheres: navigation, weapons and engineering
    // stations (viewing distances 6500, 5500, 8500); null before the set.
    HUD *hudOrbSpheres[3] = {};
    // The cockpit set's elements that the HUD-mode command shows one at a time
    // (mount markers, weapon arcs, sub-system boxes); null before the set.
    HUD *hudModeElements[3] = {};
    HudContactRow hudContactRows[kHudContactRows] = {};
    // The range of the HUD's contact marks, in world units (400,000 at each
    // mission start).
    float hudRange = 400000.0f;

    // ---- Lines, texts and the flat views
    // (The view's rectangle, pixelmap, projection scale and the vector font
    // are the presentation's, present/views.h.)
    uint8_t HudColour = 64;         // overlay lines and texts
    BitmapFont *HudFont = nullptr;  // "BFont"
    // Set: lines go through the own rasteriser; clear ("hardlines"): through
    // the library's pixelmap line.
    uint8_t HudOwnLines = 0xFF;
    int16_t HudDebugLevel = 0;    // 0..3, the key handler's debug read-out cycle
    uint8_t HudThrottleDrag = 0;  // the throttle gauge is being dragged
    // The 3D system's inverse colour table (65,536 palette indexes by a 5-5-6 key).
    const uint8_t *HudInverseTable = nullptr;
    // The caption that camera routines set each frame, and the object it names;
    // set when the last caption call drew its line.
    const char *HudCaption = nullptr;
    SceneItem *HudCaptionObject = nullptr;
    uint8_t hudCaptionShown = 0;
    // The flat map view: an orthographic projection along one axis (0: z into
    // x, 1: -z into y) at a zoom step; the presentation sets it.
    uint8_t HudFlatView = 0;
    uint8_t HudFlatAxis = 0;
    float HudFlatZoom = 1.0f;
    int16_t HudBox[4] = {};  // min x, min y, max x, max y of the last default draw
    // The sight record of the weapons view (present/views.h).
    HudSight HudSightRecord = {};
    int16_t selectionBox[4] = {};  // the selection box as last drawn

    // ---- The elements
    // The streak lattice's spacing (10^k, initially 100,000) and its coarse
    // spacing; the radar spheres scale by it too.
    float hudStreakSpacing = 100000.0f;
    float hudStreakCoarse = 1e6f;
    // The trails' follow mode, reset whenever the HUD opens and at mission end.
    uint8_t hudTrailFollowMode = 0;
    // The selected contact's mark on screen (relative to the view's centre),
    // kept by the contact drawing for the cockpit marks.
    float hudSelectedMarkX = 0.0f;
    float hudSelectedMarkY = 0.0f;
    // The targeted sub-system is too far away for its outline.
    uint8_t hudOutlineTooFar = 0;
    // The sphere display mode (ORBTYPE): 1 shows the flat radar.
    int32_t hudSphereMode = 0;
    // The record hung on the current view window (set for one call), and the
    // projection factor its last projection used.
    HUD *hudInViewRecord = nullptr;
    float hudInViewFactor = 0.0f;

    // ---- The cockpit overlay
    HudListedMissile hudMissiles[kHudMissileSlots] = {};
    int32_t hudMissileCount = 0;
    // The throttle gauge's drag box (left, top, right, bottom), the y the drag
    // is measured from and the speed per pixel; the drag flag is HudThrottleDrag.
    int16_t hudThrottleBox[4] = {};
    float hudThrottleOrigin = 0.0f;
    float hudThrottleScale = 0.0f;
    // The key prompt's scroll offset in pixels.
    int32_t hudPromptOffset = 0;
    // The station hint's repeat count-down (centiseconds).
    int32_t hudHintCountdown = 0;
    // Tests watch the overlay's texts through this (null in the game).
    HudTextObserver hudTextObserver = nullptr;
    // The gauge window the bar drawers read (never registered with the GUI).
    GuiWindow gauge = {};
    HudSymbol zoomSymbol = {kHudZoomSymbolName, false, nullptr, {}};
    HudSymbol fighterSymbol = {kHudFighterSymbolName, false, nullptr, {}};

    // ---- The maps
    // The visibility bytes of the map's windows: the map, its galaxy and solar
    // panels, the station's real view (shown while the map is closed), and the
    // in-flight overlay with its companion flag.
    uint8_t starMapOpen = 0;
    uint8_t solarMapOpen = 0;   // the solar panel
    uint8_t galaxyMapOpen = 0;  // the galaxy panel
    uint8_t mapRealView = 1;    // "CMDRealV"
    uint8_t mapOverlayOpen = 0;
    uint8_t mapOverlayCompanion = 0;
    // While set the map neither opens nor closes.
    uint8_t navMapLock = 0;
    NavMapState navMap = {};
    bool lanesBuilt = false;
    // Lines drawn by the last NavMapDraw.
    int navMapLinesDrawn = 0;
    // The surface the map draws into; null: the screen.
    Surface *target = nullptr;

    // ---- The mission log and its text store (allocated on the run's first
    // entry in the original, kept for the whole run)
    MissionLogEntry missionLog[kMissionLogEntries] = {};
    int16_t missionLogCount = 0;
    int16_t missionLogCursor = kMissionLogNoEntry;  // browse cursor; kMissionLogNoEntry when none
    uint8_t missionLogOff = 0;                      // recording is off (while the script docks)
    uint32_t missionLogCalls = 0;                   // recording calls since the reset
    char store[kMissionLogStore] = {};
    uint32_t storeUsed = 0;  // bytes of the store taken

    bool operator==(const HudState &) const = default;
};

extern HudState gHud;

// The HUD as a fresh process has it. Its records live in the world's pool,
// which the world's reset gives back; the floor owns no memory of its own.
void ResetHudState();
