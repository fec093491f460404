// The presentation floor's state, one record per room: the files at the
// floor's top (the 3D set-up's record, the cameras and the look-around, the
// views the GUI and the script set, the local-space viewer, the wire
// drawings, the detail proxies, the view windows' buffers and the tables the
// floors above installed) here, the effects', the sky's and the shape
// loader's in their rooms. Each field starts as a fresh process has it, so
// that assigning a fresh record gives the room back as the game found it.
//
// Code reads and writes a field by the record's name (`gPresentState.field`), and a
// file that does includes this header.
#pragma once

#include <cstdint>

#include "RES/vecmath.h"
#include "present/cameras.h"
#include "present/effects.h"
#include "present/effects/effects_state.h"
#include "present/hooks.h"
#include "present/lspace.h"
#include "present/lwo/lwo_state.h"
#include "present/p3d.h"
#include "present/scene.h"
#include "present/sky/sky_state.h"
#include "present/views.h"
#include "present/wireframe.h"
#include "world/records.h"

struct SceneItem;
struct VectorFont;
struct vt_model;
struct vt_pixelmap;

// The empty label the records start with: one object, so that records made
// in any file compare equal.
inline constexpr char kPresentNoText[] = "";

// A shape's flat proxy, made once a set-up for the far detail slots.
struct P3DProxyEntry {
    const vt_model *shape;
    vt_model *proxy;
    bool operator==(const P3DProxyEntry &) const = default;
};
inline constexpr int kP3DProxyCache = 128;

// A ring of the local-space viewer's globe, made on its first drawing.
inline constexpr int kLSpaceRings = 24, kLSpaceRingPoints = 32;
struct LSpaceRing {
    Vec3d points[kLSpaceRingPoints];
    uint8_t colour;
    bool operator==(const LSpaceRing &) const = default;
};

// A window's sub-pixelmaps, kept while its rectangle stays: the GUI draws
// every view every frame.
struct P3DViewBuffers {
    const void *window;
    int16_t x, y, w, h;
    vt_pixelmap *colour, *depth;
    bool operator==(const P3DViewBuffers &) const = default;
};
inline constexpr int kP3DViewBuffers = 16;

struct PresentState {
    // ---- The 3D set-up (p3d_setup.cpp)
    P3DState p3d = {};
    RenderOptionFlags renderOptions = kRenderOptionsAtStart;
    // The frame's pass marks' observer (p3d_frame.cpp).
    P3DMarkObserver p3dMarkObserver = nullptr;

    // ---- The tables the floors above installed (hooks.cpp)
    const PresentAiHooks *aiHooks = nullptr;
    const PresentHudHooks *hudHooks = nullptr;
    const PresentGuiHooks *guiHooks = nullptr;

    // ---- The cameras (cameras.cpp)
    // The weapon camera object ("CamWep") and the view camera made at
    // mission start (null while there are none), and the object the current
    // camera shows.
    SceneItem *dunWeaponCamera = nullptr;
    SceneItem *dunViewCamera = nullptr;
    SceneItem *P3DViewedObject = nullptr;
    // Raised whenever the view camera jumps: the star field is rebuilt and
    // the motion streaks restart.
    uint8_t cameraCut[2] = {};
    // The contact camera shows the current contact; the subject the script
    // or the contact list gives it.
    uint8_t contactCamera = 0;
    SceneItem *contactSubject = nullptr;
    // The cinematic: a cinematic, the action camera or director mode drives
    // the view. Its subject and second object, hold (centiseconds), distance
    // factor, the camera lock (the script's camera command holds the camera)
    // and the sequence lock.
    uint8_t cinematicView = 0;
    int16_t cinematicHold = 0;
    float cinematicDistance = 1.0f;
    SceneItem *cinematicSubject = nullptr;
    SceneItem *cinematicSecond = nullptr;
    uint8_t cameraLock = 0;
    uint8_t sequenceLock = 0;
    // The event rows; per-row enable (all on for each mission), the table's
    // enable, the current row, the last cut (game clock) and the action
    // camera's interval.
    CameraEventRow cameraEvents[kCameraEventRows] = {
        {CameraTrack, nullptr, 6, 2, 500},          {CameraTrack, nullptr, 6, 1, 200},
        {CameraTrack, nullptr, 6, 1, 200},          {CameraChase, CameraTrack, 1, 0, 500},
        {CameraDriftTrack, CameraChase, 1, 0, 500}, {CameraDriftTrack, nullptr, 7, 0, 400},
        {CameraChase, CameraTrack, 2, 0, 500},      {CameraChase, CameraTrack, 0, 0, 500},
        {CameraTrack, nullptr, 3, 0, 500},          {CameraTrack, nullptr, 3, 0, 500},
        {CameraTrack, nullptr, 4, 1, 200},          {CameraTrack, nullptr, 5, 1, 200},
        {CameraTrack, nullptr, 8, 1, 500},
    };
    // The rows start on, as every mission reset leaves them: the first
    // mission of a run comes before any reset.
    uint8_t cameraEventEnable[kCameraEventRows] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    uint8_t cameraEventsOn = 0xFF;
    int32_t eventRow = 0;
    int32_t lastCut = 0;
    int32_t actionInterval = 500;
    // The look-around: the look matrix, the looking flag and the two angles;
    // the cockpit camera's shake length in centiseconds (its count-down is
    // the world's shakeCount); set, the next look update divides the
    // pilot's demands by 4; the look commands' keys.
    Mat4 lookMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    uint8_t looking = 0;
    float lookYaw = 0.0f, lookPitch = 0.0f;
    int16_t shakeLength = 0;
    uint8_t lookDamping = 0;
    LookKey lookKeys[kLastLookCommand - kFirstLookCommand + 1] = {};
    // The hat's last direction.
    int16_t hatHistory = -1;
    // The label of the player camera's routine kind, the camera that set it
    // and the object it shows: the HUD's caption takes them and clears them
    // each frame, for the camera routines to set anew.
    const char *viewLabel = kPresentNoText;
    SceneItem *viewLabelCamera = nullptr;
    SceneItem *viewLabelObject = nullptr;
    // The cockpit's views, installed by the GUI.
    CameraViewHooks cameraViewHooks = {};
    // The weapon camera, as the weapons station sets it: the target view (0:
    // the view from the current mount), forward tracking of the target, and
    // the view flag (1 while the current weapon tracks by itself). The mount
    // view keeps its arc, its yaw and pitch in degrees, the view matrix it
    // made, and the object whose first mount it placed last.
    uint8_t weaponCameraTargetView = 0;
    uint8_t weaponForwardTracking = 1;
    uint8_t weaponViewFlag = 0;
    ArcOutline weaponMount = {};
    float weaponMountYaw = 0.0f, weaponMountPitch = 0.0f;
    Mat4 weaponMountMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    SceneItem *mountShip = nullptr;

    // ---- The views (p3d_frame.cpp, p3d_view_state.cpp, p3d_views.cpp)
    // View state written by the cockpit and the script, read by the frame:
    // set while a secondary (target) view draws; the cockpit asks for the
    // zoomed view; 1 zooming, 2 zoom dropped; the window mode (0..2); the
    // script, and the GUI, keep the scene out of the view.
    uint8_t viewSecondary = 0, viewZoomRequest = 0, viewZoomState = 0, viewWindowMode = 0, viewNoSceneScript = 0,
            viewNoSceneGui = 0;
    // Set while a pane beside the station's own view draws (the weapons
    // station's camera window): the HUD is drawn once a frame, over that
    // view.
    uint8_t viewNoHud = 0;
    // The cockpit's state the frame reads: the full-screen view (the frame's
    // zoom ends it), the panel of the current screen that the 3D card draws,
    // and the colour of the panel's light (PANEL_COL, set by the script).
    uint8_t guiFullScreen = 0;
    uint16_t guiPanel = kGuiNoPanel;
    uint8_t panelColour[3] = {255, 255, 255};
    // The view the HUD draws over, as the frame leaves it before the HUD
    // draws: the screen rectangle of the 3D view, its library pixelmap (or
    // null) and the screen units per unit of x / z; "VFont" (the HUD looks it
    // up at its first registration of the run), which the wire drawings
    // label their parts with.
    HudRect HudViewRect = {0, 0, 639, 479};
    vt_pixelmap *HudPixelmap = nullptr;
    float HudProjectScale = 320.0f;
    const VectorFont *HudVectorFont = nullptr;
    // The exit film (PLAYAVI), played when the 3D system is shut down.
    char exitFilm[260] = {};
    // The view windows' sub-pixelmaps.
    P3DViewBuffers buffers[kP3DViewBuffers] = {};

    // ---- The part trees and the detail proxies (scene_tree.cpp,
    // scene_actors.cpp, detail_models.cpp)
    // The light-drive stretch runs once docking or the time scale enabled it.
    uint8_t P3DStretchEnabled = 0;
    // The shared "one point" model of this set-up.
    vt_model *onePoint = nullptr;
    P3DProxyEntry proxies[kP3DProxyCache] = {};
    int proxyCount = 0;

    // ---- The local-space viewer and the mount display (lspace.cpp,
    // hardpoints.cpp)
    // The viewer camera and its orbit; the plan grid instead of the ring
    // globe (the map tools' option), and the world position under the mouse
    // on the plan grid; the lines drawn by the viewer and the mount display
    // since the count was last cleared (the tests and the benchmark read
    // it); the objects the last viewer frame drew and the lines of each;
    // the globe of rings, made on its first drawing.
    LSpaceViewer lSpaceViewer = {};
    uint8_t lSpacePlanGrid = 0;
    float lSpaceCursor[3] = {};
    uint32_t lSpaceLines = 0;
    LSpaceDrawnObject lSpaceDrawn[kLSpaceDrawnMax] = {};
    int lSpaceDrawnCount = 0;
    LSpaceRing globe[kLSpaceRings] = {};
    bool globeBuilt = false;
    // The mount display's hull and mount models, looked up once.
    const vt_model *mountModels[9] = {};
    bool mountModelsLoaded = false;

    // ---- The wire drawings and the model adjustments (wireframe.cpp,
    // model_adjust.cpp)
    WireframeView wireframeView = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, nullptr, 0, nullptr};
    float textureScrollStep = 1.0f;

    bool operator==(const PresentState &) const = default;
};

extern PresentState gPresentState;

// The top files' state as a fresh process has it.
void ResetPresentTopState();
// The whole floor as a fresh process has it: each room's record, what the
// floor holds of its own freed, the library's objects forgotten (they go
// with the library), and nothing asked of the floors above.
void ResetPresentState();

// ---- The names the rest of the game reads, each the record's field --------------------
