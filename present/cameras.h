// Camera routines (control routines of camera objects), the event camera,
// the action camera and the look-around, with the view state the cockpit
// sets beside them.
#pragma once

#include <cstdint>

#include "RES/vecmath.h"
#include "world/cockpit_state.h"
#include "world/records.h"

void CameraPlayer(SceneItem *camera);
void CameraTrack(SceneItem *camera);
// Drifts by the camera's velocity, then tracks.
void CameraDriftTrack(SceneItem *camera);
void CameraChase(SceneItem *camera);
void CameraExternalSmooth(SceneItem *camera);
void CameraContact(SceneItem *camera);
void CameraTargetFromShip(SceneItem *camera);
void CameraViewWindow(SceneItem *camera);

// The look-around put back at rest.
void LookReset();
// The six look commands (R_LOOK_FORWARD .. R_LOOK_DOWN, 203 .. 208) are held
// keys, bound by the key-binding script: a look is active while its key is
// down and the left Shift key-state byte, taken as signed, equals `shift`
// (the negated modifier).
constexpr uint16_t kFirstLookCommand = 203, kLastLookCommand = 208;
struct LookKey {
    uint16_t scan;
    int16_t shift;
    bool operator==(const LookKey &) const = default;
};

// Event rows: routine, alternative, priority, mode, hold (centiseconds).
struct CameraEventRow {
    ControlRoutine routine;
    ControlRoutine alternative;
    int32_t priority;
    int32_t mode;
    int32_t hold;
    bool operator==(const CameraEventRow &) const = default;
};
inline constexpr int kCameraEventRows = 13;
inline constexpr int kScriptCameraRow = 12;

// The cockpit's views, installed by the GUI (null entries do nothing): the
// cinematic's full-screen view entered (view state saved, screen
// remembered) and left again (false when the view stays the cinematic's,
// as the mission's end keeps it), a fixed camera dropped at the viewpoint,
// a redraw, whether the full-screen view is up and whether a station screen
// is.
struct CameraViewHooks {
    void (*enterCinematic)();
    bool (*endCinematic)();
    void (*dropCamera)();
    void (*redraw)();
    bool (*fullScreen)();
    bool (*onStation)();
    bool operator==(const CameraViewHooks &) const = default;
};
void P3DSetCameraViewHooks(const CameraViewHooks *hooks);

// The view state the cockpit sets beside them (the cuts, the look-around,
// the weapon camera, the cinematic and the event rows) is the presentation's
// record's (present/present_state.h).
