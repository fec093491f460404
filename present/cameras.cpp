// The camera routines, the event camera that cuts to an outside view when
// something happens to the player's ship, the action camera of the director
// mode, and the per-step pilot input that also turns the look-around.
#include "present/cameras.h"

#include <cmath>

#include "RES/util.h"
#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/hooks.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/flight/step.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"

namespace {

// Game-clock ticks that must pass between two ordinary cuts; the script row or a higher priority
// cuts sooner.
constexpr int32_t kMinimumCutInterval = 400;

// Indexed by the number each routine passes to Label: 0 track, 1 chase, 2 player, 3 contact, 4 the
// missile view, 5 target, 6 weapon.
const char *const kLabels[7] = {"TRACK", "CHASE", "PLAYER", "CONTACT", "LOOK", "TARGET", "WEAPON"};

// A Mat4 is read as rows of four floats. Rows 0 to 2 serve as the right, up and forward axes, and
// row 3 as the position.
Vec3 Row(const Mat4 &m, int r) { return {m.m[r * 4], m.m[r * 4 + 1], m.m[r * 4 + 2]}; }
void SetRow(Mat4 &m, int r, const Vec3 &v) {
    m.m[r * 4] = v.x;
    m.m[r * 4 + 1] = v.y;
    m.m[r * 4 + 2] = v.z;
}
Vec3 Sub(const Vec3 &a, const Vec3 &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3 &a, const Vec3 &b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(const Vec3 &a, float k) { return {a.x * k, a.y * k, a.z * k}; }
Vec3 Cross(const Vec3 &a, const Vec3 &b) {
    Vec3 out;
    VecCross(a, b, out);
    return out;
}
float Length(const Vec3 &v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// A zero vector comes back unchanged, which avoids a division by zero.
Vec3 Unit(const Vec3 &v) {
    const float l = Length(v);
    return l > 0.0f ? Scale(v, 1.0f / l) : v;
}
Vec3 Position(const SceneItem *item) { return Row(item->sim->matrix, 3); }

// Writes both the matrix's position row and sim->position so the two stay in step.
void SetPosition(SceneItem *camera, const Vec3 &p) {
    SetRow(camera->sim->matrix, 3, p);
    camera->sim->position = {p.x, p.y, p.z};
}

// The player camera names its routine kind and the object it shows.
void Label(SceneItem *camera, int which, SceneItem *shown) {
    // Only the player camera names the view; other cameras leave the label alone.
    if (camera != gWorldObjectsState.dunPlayerCamera) return;
    gPresentState.viewLabel = kLabels[which];
    gPresentState.viewLabelCamera = camera;
    gPresentState.viewLabelObject = shown;
}

bool Usable(const SceneItem *item) { return item && item->sim; }

// The object a camera looks at: its subject, else the target it was made
// for.
SceneItem *Target(const SceneItem *camera) {
    if (!camera->avatar) return nullptr;
    return camera->avatar->subject ? camera->avatar->subject : camera->avatar->cameraTarget;
}

// The subject of the track, chase, cockpit and docking cameras.
SceneItem *Subject(SceneItem *camera, bool ownFallback) {
    SceneItem *s =
        gWorldFlightState.dunRemoteLinked ? gWorldFlightState.dunRemoteLinked : gWorldObjectsState.dunControlledObject;
    if (gPresentState.cinematicView) s = gPresentState.cinematicSubject;
    if (!s) s = gWorldObjectsState.dunPlayerShip;
    if (!Usable(s) && ownFallback) s = Target(camera);
    return Usable(s) ? s : nullptr;
}

// The common start of a routine: the subject it shows (null: nothing to
// do), made the viewed object, with the routine's label.
SceneItem *Begin(SceneItem *camera, int label, bool ownFallback) {
    if (!Usable(camera)) return nullptr;
    SceneItem *subject = Subject(camera, ownFallback);
    if (!subject) return nullptr;
    gPresentState.P3DViewedObject = subject;
    Label(camera, label, subject);
    return subject;
}

// Rows right, up, forward looking along `forward` with `up` as near up.
void LookAlong(Mat4 &m, const Vec3 &forward, const Vec3 &up) {
    const Vec3 f = Unit(forward);
    const Vec3 r = Unit(Cross(up, f));
    SetRow(m, 0, r);
    SetRow(m, 1, Cross(f, r));
    SetRow(m, 2, f);
}

// Runs the avatar's model hook, if there is one, after the routine has placed the camera.
void ModelUpdate(SceneItem *camera) {
    if (camera->avatar && camera->avatar->modelUpdate) camera->avatar->modelUpdate(camera);
}

}  // namespace

// A routine that leaves the camera where and as it is.
void CameraIdle(SceneItem *) {}

// Keeps the camera where it is and turns it to face the subject. A camera exactly on its subject
// stays unturned.
void CameraTrack(SceneItem *camera) {
    SceneItem *subject = Begin(camera, 0, true);
    if (!subject) return;
    const Vec3 d = Sub(Position(subject), Position(camera));
    if (Length(d) <= 0.0f) return;
    const Vec3 f = Unit(d);
    // Crossing forward with (0,-1,0) gives a side axis that keeps the camera's up near the world
    // vertical.
    Vec3 r = Cross(f, Vec3{0, -1, 0});
    // Straight above or below the subject the vertical gives no side axis.
    if (Length(r) < 1e-4f) r = Cross(f, Vec3{0, 0, 1});
    r = Unit(r);
    SetRow(camera->sim->matrix, 0, r);
    SetRow(camera->sim->matrix, 1, Cross(f, r));
    SetRow(camera->sim->matrix, 2, f);
}

// Moves the camera by its velocity times the frame time, then tracks. EventCameraTrigger copies
// the event object's velocity into this camera, so the view drifts along the object's heading at
// the cut.
void CameraDriftTrack(SceneItem *camera) {
    if (!Usable(camera)) return;
    const Vec3 v = Scale(camera->sim->velocity, gCoreState.frame.dunFrameSeconds);
    SetPosition(camera, Add(Position(camera), v));
    CameraTrack(camera);
}

// Chases from behind at distance d = trunc(2 * radius), so a radius of 150.6 gives 301. In a
// cinematic d is scaled by cinematicDistance, and it never falls below the avatar's minimum
// distance.
void CameraChase(SceneItem *camera) {
    SceneItem *subject = Begin(camera, 1, false);
    if (!subject) return;
    const float radius = subject->sim->radius;
    float d = std::trunc(2.0f * radius);
    if (gPresentState.cinematicView) d = std::trunc(d * gPresentState.cinematicDistance);
    if (camera->avatar && d < float(camera->avatar->cameraMinDistance)) d = float(camera->avatar->cameraMinDistance);
    const float rate = camera->avatar ? float(camera->avatar->lifetimeCounter) : 0.0f;
    // The smoothing share k grows with lifetimeCounter and the frame time and is capped at 1. A
    // counter of 500 at 0.05 seconds a frame gives k = 0.025, so tumble moves 2.5% of the way to
    // its goal each frame.
    const float k = std::fmin(1.0f, rate / 1000.0f * gCoreState.frame.dunFrameSeconds);
    const Mat4 &sm = subject->sim->matrix;
    Vec3 forward = Row(sm, 2);
    // While looking around, the forward axis is turned back through the look matrix, so the camera
    // sits opposite the look direction.
    if (gPresentState.looking) MatTransformPointTransposed(forward, forward, gPresentState.lookMatrix);
    Vec3 &o = camera->sim->tumble;
    // tumble holds the smoothed offset from the subject; its goal is d behind along the forward
    // axis.
    o = Add(Scale(o, 1.0f - k), Scale(forward, -d * k));
    Vec3 place = o;
    if (!gPresentState.looking) {
        // The camera never swings ahead of its subject: a forward part is
        // flattened onto the subject's side plane.
        Vec3 local;
        MatTransformPoint(local, place, sm);
        if (local.z > 0.0f) local.z = 0.0f;
        MatRotateVector(sm, local, place);
    }
    const Vec3 at = Position(subject);
    // Only the offset's direction is used, so the camera sits exactly d from the subject however
    // far the smoothing has got.
    SetPosition(camera, Add(at, Scale(Unit(place), d)));
    // Without look-around the camera aims at a point 1.05 radii ahead of the subject; while
    // looking it aims along -tumble.
    const Vec3 look = Sub(Scale(Row(sm, 2), gPresentState.looking ? 0.0f : 1.05f * radius), o);
    LookAlong(camera->sim->matrix, look, Row(sm, 1));
    ModelUpdate(camera);
}

void CameraPlayer(SceneItem *camera) {
    SceneItem *subject = Begin(camera, 2, false);
    if (!subject) return;
    Mat4 m = subject->sim->matrix;
    MatPostMultiply(m, gPresentState.lookMatrix);
    // The look rotation also changes the translation elements 12 to 14, so the subject's are
    // copied back.
    for (int i = 12; i < 15; ++i) m.m[i] = subject->sim->matrix.m[i];
    // The eye sits at the collision model's eye distance, or at the radius
    // of a subject without one.
    const TDP *root = subject->avatar ? subject->avatar->root : nullptr;
    const float eye = root && root->collision ? root->collision->eyeDistance : subject->sim->radius;
    Vec3 offset{0, 0, eye};
    // Ships whose type code is 7 put the eye along negative x instead of forward.
    if (subject->sim->shipInfo && subject->sim->shipInfo->typeCode == 7) offset = {-eye, 0, 0};
    // An eye beyond 1100 is pulled back by 1100, so an eye distance of 1500 becomes 400.
    if (offset.z > 1100.0f) offset.z -= 1100.0f;
    if (-offset.x > 1100.0f) offset.x += 1100.0f;
    Vec3 world;
    MatRotateVector(subject->sim->matrix, offset, world);
    // The matrix is assigned first because SetPosition then overwrites its position row.
    camera->sim->matrix = m;
    SetPosition(camera, Add(Position(subject), world));
    // shakeCount runs down by the frame step, and s is the share of the shake left. With a length
    // of 100 and 50 left, each axis turns by (rand % 10 - 5) * 0.5.
    if (gWorldSharedState.shakeCount > 0) {
        gWorldSharedState.shakeCount = int16_t(gWorldSharedState.shakeCount - gCoreState.frame.dunFrameStep);
        const float s =
            gPresentState.shakeLength ? float(gWorldSharedState.shakeCount) / float(gPresentState.shakeLength) : 0.0f;
        MatRotateY(float(dunRand15() % 10 - 5) * s, camera->sim->matrix);
        MatRotateX(float(dunRand15() % 10 - 5) * s, camera->sim->matrix);
        MatRotateZ(float(dunRand15() % 10 - 5) * s, camera->sim->matrix);
    }
    ModelUpdate(camera);
}

// Places a camera looking from eye to target; false with nothing to look at.
static bool LookFromTo(SceneItem *camera, SceneItem *eye, SceneItem *target, bool shoulder, bool clampTo075) {
    const Vec3 pe = Position(eye), pt = Position(target);
    const Vec3 dv = Sub(pt, pe);
    const float L = Length(dv);
    // An eye at its target has no direction: the camera stays as it was.
    if (L <= 0.0f) return false;
    SetPosition(camera, pe);
    const Vec3 f = Scale(dv, 1.0f / L);
    // Right is forward crossed with the eye's down row. When that is shorter than 0.1, meaning the
    // sight line is nearly along the eye's up axis, the frame is built from the eye's right row
    // instead.
    Vec3 r = Cross(f, Scale(Row(eye->sim->matrix, 1), -1.0f)), u;
    if (Length(r) <= 0.1f) {
        const Vec3 side = Scale(Row(eye->sim->matrix, 0), -1.0f);
        u = Unit(Cross(f, side));
        r = Cross(f, u);
    } else {
        r = Unit(r);
        u = Cross(f, r);
    }
    Mat4 &m = camera->sim->matrix;
    SetRow(m, 0, r);
    SetRow(m, 1, u);
    SetRow(m, 2, f);
    if (!shoulder) {
        // Without the shoulder, the camera backs off from the target by max(2.5 target radii,
        // 3000), and by at most 0.75 L with clampTo075. For L = 2000 that puts it 1500 from the
        // target, 500 ahead of the eye.
        float k = std::fmax(2.5f * target->sim->radius, 3000.0f);
        if (clampTo075 && 0.75f * L < k) k = 0.75f * L;
        SetPosition(camera, Sub(pt, Scale(f, k)));
    } else {
        // The eye's radius counts as at least 2000. The camera ends up 2 * radius behind the eye
        // along the sight line, since pt - f * (2r + L) = pe - 2r f. It is also shifted a quarter
        // radius to the right and half a radius up. It goes down instead only when the radius
        // exceeds 2000 and the target lies below the eye's plane.
        const float radius = std::fmax(eye->sim->radius, 2000.0f);
        const float k = 2.0f * radius + L;
        Vec3 p = Add(Sub(pt, Scale(f, k)), Scale(r, radius / 4.0f));
        Vec3 local;
        MatTransformPoint(local, dv, eye->sim->matrix);
        const bool below = radius > 2000.0f && local.y < 0.0f;
        p = below ? Sub(p, Scale(u, radius / 2.0f)) : Add(p, Scale(u, radius / 2.0f));
        SetPosition(camera, p);
    }
    return true;
}

// Eye and target of the look-at cameras: the player's ship and the
// camera's target, or in a cinematic with a second object the event's pair.
static bool EyeAndTarget(SceneItem *camera, SceneItem **eye, SceneItem **target) {
    *eye = gWorldObjectsState.dunPlayerShip;
    *target = Target(camera);
    const bool cinematic = gPresentState.cinematicView && gPresentState.cinematicSecond;
    if (cinematic) {
        *eye = gPresentState.cinematicSubject;
        *target = gPresentState.cinematicSecond;
    }
    return cinematic;
}

// Without a usable eye, or with eye and target the same, the camera itself serves as the eye.
void CameraLookAtObject(SceneItem *camera) {
    if (!Usable(camera)) return;
    SceneItem *eye, *target;
    const bool cinematic = EyeAndTarget(camera, &eye, &target);
    if (!Usable(target)) return;
    if (!Usable(eye) || eye == target) eye = camera;
    const bool smooth =
        gWorldObjectsState.dunPlayerCamera && gWorldObjectsState.dunPlayerCamera->control == CameraExternalSmooth;
    // The view goes over the shoulder in a cinematic on the player camera, or whenever the player
    // camera runs the missile view.
    const bool shoulder = (cinematic && camera == gWorldObjectsState.dunPlayerCamera) || smooth;
    // A camera hosted by the eye keeps its distance to the target within three quarters of the
    // sight line.
    const bool docked = camera->sim->host == eye;
    LookFromTo(camera, eye, target, shoulder, docked);
    ModelUpdate(camera);
}

// The view-window camera: the target at most three quarters of the way.
void CameraViewWindow(SceneItem *camera) {
    if (!Usable(camera)) return;
    SceneItem *eye, *target;
    const bool cinematic = EyeAndTarget(camera, &eye, &target);
    if (!Usable(target) || !Usable(eye)) return;
    // The avatar's matrix takes the result only when the camera was actually placed.
    if (LookFromTo(camera, eye, target, cinematic, true) && camera->avatar)
        camera->avatar->matrix = camera->sim->matrix;
}

void CameraContact(SceneItem *camera) {
    if (!Usable(camera)) return;
    // The script's contact, else the one chosen in the contact list.
    SceneItem *subject = gPresentState.contactSubject;
    if (!Usable(subject)) subject = dunCall(P3DAi().currentContactObject);
    if (gPresentState.cinematicView && camera == gWorldObjectsState.dunPlayerCamera)
        subject = gPresentState.cinematicSubject;
    // With no contact at all the camera chases instead.
    if (!Usable(subject)) {
        CameraChase(camera);
        return;
    }
    gPresentState.P3DViewedObject = subject;
    // Setting the avatar's subject makes Target, and so CameraLookAtObject, aim at this contact.
    if (camera->avatar) camera->avatar->subject = subject;
    Label(camera, 3, subject);
    CameraLookAtObject(camera);
}

void CameraTargetFromShip(SceneItem *camera) {
    if (!Usable(camera)) return;
    SceneItem *subject = Subject(camera, false);
    // The view out of the subject's first port, docked or not.
    const DockingPort *port = subject ? dunGetDockingPort(subject, 0) : nullptr;
    if (!port) {
        CameraChase(camera);
        return;
    }
    gPresentState.P3DViewedObject = subject;
    Label(camera, 5, subject);
    // The whole subject matrix, position row included, is copied and then turned by the port's Y
    // angle and then its X angle.
    camera->sim->matrix = subject->sim->matrix;
    MatRotateY(port->angleY, camera->sim->matrix);
    MatRotateX(port->angleX, camera->sim->matrix);
    camera->sim->position = subject->sim->position;
    ModelUpdate(camera);
}

// The first guided missile the player's ship has in flight, or null.
static SceneItem *PlayerMissile() {
    if (!gWorldObjectsState.dunPlayerShip) return nullptr;
    SceneItem *head = dunSceneListHead();
    // The scene list is circular with a head node: the walk starts at head->next and stops on
    // coming back to head.
    for (SceneItem *item = head->next; item && item != head; item = item->next) {
        const Avatar *a = item->avatar;
        if (!a || !Usable(item) || !(a->flags & AvatarFlag::MunitionRound) ||
            a->objectA != gWorldObjectsState.dunPlayerShip)
            continue;
        if (a->roundWeapon && (a->roundWeapon->flags & WeaponFlag::Missile)) return item;
    }
    return nullptr;
}

// The missile view: from the missile's paired object (its goal) over the
// missile; without a missile in flight the camera chases the player's ship.
void CameraExternalSmooth(SceneItem *camera) {
    if (!Usable(camera)) return;
    SceneItem *missile = PlayerMissile();
    SceneItem *paired = missile && missile->avatar ? missile->avatar->sidePartner : nullptr;
    // With no guided missile, or no usable partner, the camera chases, and the viewed object the
    // chase set is cleared afterwards.
    if (!missile || !Usable(paired)) {
        CameraChase(camera);
        gPresentState.P3DViewedObject = nullptr;
        return;
    }
    gPresentState.P3DViewedObject = missile;
    if (camera->avatar) camera->avatar->subject = missile;
    Label(camera, 4, missile);
    // A missile paired with itself is watched from the camera's own place.
    LookFromTo(camera, paired == missile ? camera : paired, missile, true, false);
    ModelUpdate(camera);
}

namespace {
// An index into the key-state table; while this key is held, the stick stops steering the mount.
constexpr uint8_t kMountHoldKey = 0x81;

// The fire angle of a mount code: 85 and 275 for the side mounts.
float MountBaseAngle(uint16_t code) {
    static const float kAngles[9] = {0, 0, 45, 85, 135, 180, 225, 275, 315};
    // Only the low four bits pick the angle: 0x13 gives index 3, which is 85, and indices 9 to 15
    // give 0.
    const int c = code & 0xF;
    return c < 9 ? kAngles[c] : 0.0f;
}

void MountView(SceneItem *camera, SceneItem *ship) {
    Sim *sim = ship->sim;
    // The mount placement is recomputed only when the ship changes, remembered through mountShip.
    if (ship != gPresentState.mountShip) {
        gPresentState.mountShip = ship;
        if (sim->weapons) dunCall(P3DAi().placeMount, &gPresentState.weaponMount, sim->weapons->mountCode);
    }
    const Weapon *w = sim->currentWeapon ? sim->currentWeapon : sim->weapons;
    if (gPresentState.weaponViewFlag == 1 && !gPlatformState.KeyDownTable[kMountHoldKey]) {
        // Yaw and pitch ease towards the negated stick x and the stick y by the frame time's
        // share. Yaw 0, stick x 100 and 0.05 seconds give -5.
        gPresentState.weaponMountYaw +=
            (-gWorldFlightState.dunStickX - gPresentState.weaponMountYaw) * gCoreState.frame.dunFrameSeconds;
        gPresentState.weaponMountPitch +=
            (gWorldFlightState.dunStickY - gPresentState.weaponMountPitch) * gCoreState.frame.dunFrameSeconds;
    }
    // Yaw is clamped to limits 0 and 1 and pitch to limits 2 and 3 on every call, held key or not.
    const float *limit = gPresentState.weaponMount.angles;
    gPresentState.weaponMountYaw = std::fmax(limit[0], std::fmin(limit[1], gPresentState.weaponMountYaw));
    gPresentState.weaponMountPitch = std::fmax(limit[2], std::fmin(limit[3], gPresentState.weaponMountPitch));
    Mat4 m = sim->matrix;
    MatRotateY(MountBaseAngle(w ? w->mountCode : 0), m);
    MatRotateY(gPresentState.weaponMountYaw, m);
    MatRotateX(gPresentState.weaponMountPitch, m);
    Vec3 offset{}, world;
    if (w) offset = w->mount;
    MatRotateVector(sim->matrix, offset, world);
    camera->sim->matrix = m;
    SetPosition(camera, Add(Position(ship), world));
    // The final mount view is kept in weaponMountMatrix.
    gPresentState.weaponMountMatrix = camera->sim->matrix;
}

void TargetView(SceneItem *camera, SceneItem *ship) {
    // The ship's goal, else the current contact, is the target.
    SceneItem *target = ship->sim->goal;
    if (!Usable(target)) target = dunCall(P3DAi().currentContactObject);
    if (Usable(target)) {
        // The mount facing the target becomes the current weapon.
        Vec3 local;
        MatTransformPoint(local, Sub(Position(target), Position(ship)), ship->sim->matrix);
        if (Weapon *w = dunCall(P3DAi().chooseMount, local.x, local.y, local.z, ship->sim->weapons))
            ship->sim->currentWeapon = w;
    }
    // With no target, or with forward tracking off, the camera looks along the ship from 1.2 radii
    // ahead of it.
    if (!Usable(target) || !gPresentState.weaponForwardTracking) {
        camera->sim->matrix = ship->sim->matrix;
        const Vec3 ahead = Scale(Row(ship->sim->matrix, 2), 1.2f * ship->sim->radius);
        SetPosition(camera, Add(Position(ship), ahead));
        return;
    }
    Vec3 &aim = camera->sim->drive;
    // drive holds the aim point, moved 15% of the way to the target on each call regardless of the
    // frame time.
    aim = Add(Scale(Position(target), 0.15f), Scale(aim, 0.85f));
    const Vec3 f = Unit(Sub(aim, Position(ship)));
    const Vec3 up = Row(ship->sim->matrix, 1);
    const Vec3 r = Unit(Cross(f, Scale(up, -1.0f)));
    SetRow(camera->sim->matrix, 0, r);
    SetRow(camera->sim->matrix, 1, Cross(f, r));
    SetRow(camera->sim->matrix, 2, f);
    const float radius = ship->sim->radius;
    // The camera sits 1.9 radii behind the ship along the aim and 0.2 radii below it.
    SetPosition(camera, Sub(Sub(Position(ship), Scale(up, 0.2f * radius)), Scale(f, 1.9f * radius)));
}
}  // namespace

// The weapon camera: the view from the current mount, or over the ship
// towards its target.
void CameraWeapon(SceneItem *camera) {
    if (!Usable(camera)) return;
    // The controlled object, else the player's ship, carries the weapons.
    SceneItem *ship = gWorldObjectsState.dunControlledObject ? gWorldObjectsState.dunControlledObject
                                                             : gWorldObjectsState.dunPlayerShip;
    if (!Usable(ship)) return;
    Label(camera, 6, ship);
    if (gPresentState.weaponCameraTargetView) TargetView(camera, ship);
    else MountView(camera, ship);
    ModelUpdate(camera);
}

// ---- The event camera ------------------------------------------------------------------------

void EventCameraEnterCinematic() {
    // Does nothing when a cinematic is already running, so the hook runs once per cinematic.
    if (gPresentState.cinematicView) return;
    if (gPresentState.cameraViewHooks.enterCinematic) gPresentState.cameraViewHooks.enterCinematic();
    gPresentState.cinematicView = 1;
    gPresentState.cinematicHold = 0;
    // lastCut is set 401 ticks back, so the first trigger passes the interval test at once.
    gPresentState.lastCut = int32_t(gCoreState.frame.dunGameClock) - kMinimumCutInterval - 1;
}

void EventCameraTrigger(SceneItem *object, SceneItem *second, int row) {
    // Rows outside the table, or disabled rows, do nothing.
    if (row < 0 || row >= kCameraEventRows || !gPresentState.cameraEventEnable[row]) return;
    const CameraEventRow &r = gPresentState.cameraEvents[row];
    if (!gPresentState.cinematicView) {
        // Outside a cinematic, only an event on the player's ship, with events on and a nonzero
        // mode, starts one.
        if (!gPresentState.cameraEventsOn || object != gWorldObjectsState.dunPlayerShip || r.mode == 0) return;
        EventCameraEnterCinematic();
    }
    const CameraEventRow &current = gPresentState.cameraEvents[gPresentState.eventRow];
    // Refused while cameraLock is set, or while a hold is running on the player's ship under a
    // mode 2 row.
    if (!((gPresentState.cinematicHold < 1 || gPresentState.cinematicSubject != gWorldObjectsState.dunPlayerShip ||
           current.mode != 2) &&
          !gPresentState.cameraLock))
        return;
    // The hold is renewed even when the cut below is refused.
    gPresentState.cinematicHold = int16_t(r.hold);
    // A cut needs the script row, a higher priority than the current row, or the interval passed.
    // With lastCut at 1000 and the clock at 1300, an event of equal priority only renews the hold.
    const bool cut = row == kScriptCameraRow || r.priority > current.priority ||
                     int32_t(gCoreState.frame.dunGameClock) - gPresentState.lastCut >= kMinimumCutInterval;
    if (!cut) return;
    gPresentState.eventRow = row;
    gPresentState.lastCut = int32_t(gCoreState.frame.dunGameClock);
    gPresentState.cinematicSubject = object;
    gPresentState.cinematicSecond = second;
    ControlRoutine routine = r.routine;
    // dunRand15() % 100 > 50 is true only for remainders 51 to 99, so the alternative routine is
    // taken a little under half the time.
    if (r.alternative && dunRand15() % 100 > 50) routine = r.alternative;
    if (gWorldObjectsState.dunPlayerCamera) gWorldObjectsState.dunPlayerCamera->control = routine;
    // CameraChase multiplies its distance by this random factor.
    gPresentState.cinematicDistance = float(dunRand15()) / 32768.0f + 1.0f;
    if (gPresentState.cameraViewHooks.dropCamera) gPresentState.cameraViewHooks.dropCamera();
    // Each cut starts with look-around on and a random look direction.
    gPresentState.looking = 1;
    MatIdentity(gPresentState.lookMatrix);
    MatRotateY(float(dunRand15() % 360), gPresentState.lookMatrix);
    MatRotateX(float(dunRand15() % 180 - 90), gPresentState.lookMatrix);
    if (routine == CameraDriftTrack && gWorldObjectsState.dunPlayerCamera && gWorldObjectsState.dunPlayerCamera->sim &&
        Usable(object))
        gWorldObjectsState.dunPlayerCamera->sim->velocity = object->sim->velocity;
    // Both cut flags are raised for the next draw.
    gPresentState.cameraCut[0] = gPresentState.cameraCut[1] = 1;
    if (gPresentState.cameraViewHooks.redraw) gPresentState.cameraViewHooks.redraw();
}

// In the contact table of the player's sensors.
static bool ListedContact(const SceneItem *item) { return dunCall(P3DAi().isContact, item); }

// Runs only while the onStation hook exists and returns true.
void ActionCameraUpdate() {
    if (!gPresentState.cameraViewHooks.onStation || !gPresentState.cameraViewHooks.onStation()) return;
    const bool director = gCoreState.options.optDirector;
    // Director mode enters a cinematic by itself unless a lock is set.
    if (director && !gPresentState.cinematicView) {
        if (gPresentState.sequenceLock || gPresentState.cameraLock) return;
        if (gPresentState.cameraViewHooks.enterCinematic) gPresentState.cameraViewHooks.enterCinematic();
        gPresentState.cinematicView = 1;
    }
    if (gPresentState.cinematicView && gPresentState.cinematicHold > 0) {
        const CameraEventRow &current = gPresentState.cameraEvents[gPresentState.eventRow];
        // Outside director mode, a mode 2 row with the player's ship on autopilot renews an
        // expired hold with a new camera drop instead of ending the cinematic.
        if (current.mode == 2 && !director && gWorldObjectsState.dunPlayerShip &&
            gWorldObjectsState.dunPlayerShip->sim &&
            (gWorldObjectsState.dunPlayerShip->sim->flags & SimFlag::Autopilot)) {
            gPresentState.cinematicHold = int16_t(gPresentState.cinematicHold - gCoreState.frame.dunFrameStep);
            if (gPresentState.cinematicHold <= 0) {
                gPresentState.cinematicHold = int16_t(current.hold);
                if (gPresentState.cameraViewHooks.dropCamera) gPresentState.cameraViewHooks.dropCamera();
            }
        } else if (!gPresentState.sequenceLock) {
            gPresentState.cinematicHold = int16_t(gPresentState.cinematicHold - gCoreState.frame.dunFrameStep);
            if (gPresentState.cinematicHold <= 0) {
                // Outside director mode an expired hold ends the cinematic when there is no
                // endCinematic hook or it returns true; director mode renews the hold instead.
                if (!director) {
                    // A cut that runs out at the mission's end leaves its
                    // view to the end sequence, which is still cinematic.
                    const bool ended =
                        !gPresentState.cameraViewHooks.endCinematic || gPresentState.cameraViewHooks.endCinematic();
                    if (ended) gPresentState.cinematicView = 0;
                    gPresentState.cinematicHold = 0;
                } else {
                    gPresentState.cinematicHold = int16_t(current.hold);
                    if (gPresentState.cameraViewHooks.dropCamera) gPresentState.cameraViewHooks.dropCamera();
                }
            }
        }
    }
    // A new subject is searched for only when no lock is set and the view is not held on the
    // player's ship by a mode 2 row (director mode ignores that hold). The hold must also be over,
    // or actionInterval ticks must have passed since the last cut.
    const bool search = (gPresentState.cinematicSubject != gWorldObjectsState.dunPlayerShip || director ||
                         gPresentState.cameraEvents[gPresentState.eventRow].mode != 2) &&
                        !gPresentState.cameraLock && gPresentState.cinematicView &&
                        (gPresentState.cinematicHold == 0 ||
                         int32_t(gCoreState.frame.dunGameClock) - gPresentState.lastCut > gPresentState.actionInterval);
    if (!search || !gWorldObjectsState.dunPlayerShip) return;
    // Once round the list from the current subject: the busiest ship of the
    // player's system among the contacts wins, the first of equals.
    SceneItem *head = dunSceneListHead();
    int count = 0;
    for (SceneItem *item = head->next; item && item != head; item = item->next) ++count;
    // Starting from the current subject, when it is still listed, makes successive searches move
    // round the ships; the loop wraps past the head and visits count items.
    SceneItem *item = gPresentState.cinematicSubject && dunIsInSceneList(gPresentState.cinematicSubject)
                          ? gPresentState.cinematicSubject
                          : head->next;
    SceneItem *best = nullptr;
    float bestScore = 0.0f;
    for (int i = 0; i < count && item; ++i, item = item->next) {
        if (item == head) item = head->next;
        if (!item->sim || !item->sim->shipInfo || !item->avatar) continue;
        if (item->systemNumber != gWorldObjectsState.dunPlayerShip->systemNumber) continue;
        if (item->avatar->flags & 0x30) continue;
        if (!ListedContact(item)) continue;
        const SceneItem *s = item;
        // The score is 1 plus the absolute turn demands and remaining turns, so a ship that is not
        // turning still scores 1 and can win. The strict > keeps the first of equal scores.
        const float score = 1.0f + std::fabs(s->turnDemand[0]) + std::fabs(s->turnDemand[1]) +
                            std::fabs(s->turnDemand[2]) + std::fabs(s->turnRemaining[0]) +
                            std::fabs(s->turnRemaining[1]) + std::fabs(s->turnRemaining[2]);
        if (score > bestScore) {
            best = item;
            bestScore = score;
        }
    }
    if (!best) return;
    // The cut goes through row 5, then the routine is overwritten with a random choice of track or
    // chase.
    EventCameraTrigger(best, nullptr, 5);
    if (gWorldObjectsState.dunPlayerCamera)
        gWorldObjectsState.dunPlayerCamera->control = dunRand15() % 100 > 50 ? CameraTrack : CameraChase;
    // The view is marked with row 7. With r = dunRand15() % 250, the next search waits 400 + r
    // ticks and the hold lasts at least 500 + r.
    gPresentState.eventRow = 7;
    const int r = dunRand15() % 250;
    gPresentState.actionInterval = 400 + r;
    if (gPresentState.cinematicHold < 500 + r) gPresentState.cinematicHold = int16_t(500 + r);
}

// ---- Look-around and the pilot's demands --------------------------------------------------

namespace {
// Indices into the key-state table that Held reads.
constexpr uint8_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F, kPageDown = 0x51, kPad5 = 0x4C,
                  kCtrl = 0x1D, kLeftShift = 0x2A;
// Joystick buttons 3 and 4 in the key-state table: roll (yaw with the swap
// flag) like the keys.
constexpr uint8_t kRollButtonNegative = 0x82, kRollButtonPositive = 0x83;
// The amount of power each Ctrl press per call passes to the chosen share.
constexpr float kPowerStep = 0.13f;

bool Held(uint8_t scan) { return gPlatformState.KeyDownTable[scan] != 0; }

// One demand from its two keys: a key against the demand's sign resets it
// first.
void Steer(float &demand, bool negative, bool positive, float step) {
    // A demand of 30 with the negative key becomes 0, and the next call makes it -step; the
    // opposite key takes effect at once.
    if (negative) {
        if (demand > 0.0f) demand = 0.0f;
        else demand -= step;
    } else if (positive) {
        if (demand < 0.0f) demand = 0.0f;
        else demand += step;
    }
}

// Maps the eight hat angles to direction bits (1 forward, 2 right, 4 back, 8 left), so 4500 gives
// 3, forward and right. Any other reading, such as -1, gives 0.
int HatBits(int16_t hat) {
    static const int16_t kAngles[8] = {0, 4500, 9000, 13500, 18000, 22500, 27000, 31500};
    static const int kBits[8] = {1, 3, 2, 6, 4, 12, 8, 9};
    for (int i = 0; i < 8; ++i)
        if (hat == kAngles[i]) return kBits[i];
    return 0;
}

// The look keys of the bindings (forward, left, right, back, up, down): a
// key counts while it is down with the left Shift state it was bound with.
int LookKeyBits() {
    static const int kBits[6] = {1, 8, 2, 4, 0x10, 0x20};
    int bits = 0;
    for (int i = 0; i < 6; ++i) {
        const LookKey &k = gPresentState.lookKeys[i];
        // The left Shift entry, read as a signed byte, must equal the shift state stored with the
        // binding.
        if (k.scan && k.scan < 256 && Held(uint8_t(k.scan)) &&
            int8_t(gPlatformState.KeyDownTable[kLeftShift]) == k.shift)
            bits |= kBits[i];
    }
    return bits;
}

// Ctrl with Up, Left or Right moves power towards the first, second or
// third share of the player's ship.
void ShiftPower(bool up, bool left, bool right) {
    // The chosen share is passed first and the other two after it; without the shares or the hook
    // nothing happens.
    float *s = dunCall(P3DAi().powerShares);
    auto shift = P3DAi().shiftPowerShare;
    if (!s || !shift) return;
    if (up) shift(kPowerStep, &s[0], &s[1], &s[2]);
    if (left) shift(kPowerStep, &s[1], &s[0], &s[2]);
    if (right) shift(kPowerStep, &s[2], &s[0], &s[1]);
}
}  // namespace

void LookReset() {
    gPresentState.looking = 0;
    gPresentState.lookYaw = gPresentState.lookPitch = 0.0f;
    MatIdentity(gPresentState.lookMatrix);
}

// The throttle's resting place is not taken for a change at the start.
void LookInit() {
    if (const int16_t *axes = JoystickPoll()) gWorldFlightState.dunJoyThrottleLast = axes[JOY_THROTTLE];
    // -1 matches no real reading, so the first hat reading after init does not count.
    gPresentState.hatHistory = -1;
    LookReset();
    gWorldSharedState.shakeCount = 0;
}

void LookUpdate() {
    if (!gWorldObjectsState.dunPlayerShip || !gWorldObjectsState.dunPlayerShip->sim) return;
    Sim *sim = gWorldObjectsState.dunPlayerShip->sim;
    // While AiHold is set, pilot input is ignored. Each call clears the flag with a chance of
    // about frameStep in 154, for example 7 in 154 for a step of 7.
    if (sim->flags & SimFlag::AiHold) {
        if (gCoreState.frame.dunFrameStep > 0 && dunRand15() % 154 < gCoreState.frame.dunFrameStep)
            sim->flags &= ~SimFlag::AiHold;
        return;
    }
    const int16_t *axes = JoystickPoll();
    const bool keyboardFlight = gPlatformState.NoJoystick != 0;
    // Keyboard flight steers faster: 975 per second against 650 with a joystick.
    const float rate = (keyboardFlight ? 975.0f : 650.0f) * gCoreState.frame.dunFrameSeconds;
    int bits = 0;
    const int16_t hat = axes ? axes[JOY_POV] : -1;
    // A hat reading counts only when it equals the previous one, so a hat direction must be read
    // twice in a row.
    if (hat == gPresentState.hatHistory) bits = HatBits(hat);
    gPresentState.hatHistory = hat;
    bits |= LookKeyBits();
    const bool full = gPresentState.cameraViewHooks.fullScreen && gPresentState.cameraViewHooks.fullScreen();
    gWorldFlightState.dunHatBits = uint8_t(bits);
    // Hat mode 0 looks round, 1 gives the cockpit's contact commands, 2
    // leaves the code to the flight's hat thrusters.
    if (gPlatformState.JoyHatMode == 0) {
        if (bits) {
            gPresentState.looking = 1;
            // In full screen the look snaps to a fixed direction: right, left or back first, then
            // up or down.
            if (full) {
                MatIdentity(gPresentState.lookMatrix);
                if (bits & 2) MatRotateY(90, gPresentState.lookMatrix);
                else if (bits & 8) MatRotateY(-90, gPresentState.lookMatrix);
                else if (bits & 4) MatRotateY(180, gPresentState.lookMatrix);
                if (bits & 0x10) MatRotateX(90, gPresentState.lookMatrix);
                else if (bits & 0x20) MatRotateX(-90, gPresentState.lookMatrix);
            }
        }
    } else if (gPlatformState.JoyHatMode == 1) {
        dunCall(P3DGui().hatAction);
    }
    const bool pad5 = Held(kPad5);
    float &yaw = gWorldFlightState.dunStickX, &pitch = gWorldFlightState.dunStickY, &roll = gWorldFlightState.dunTwist;
    // Keypad 5 in full screen hands the joystick to the look-around below; outside full screen it
    // cuts the demands to a tenth.
    if (!full || !pad5) {
        if (pad5) {
            yaw *= 0.1f;
            pitch *= 0.1f;
            roll *= 0.1f;
        }
        const bool up = Held(kUp), down = Held(kDown), left = Held(kLeft), right = Held(kRight), end = Held(kEnd),
                   pgdn = Held(kPageDown);
        // With Ctrl held the arrows shift power instead of steering, and do nothing while
        // remote-linked.
        if (!Held(kCtrl)) {
            Steer(pitch, up, down, rate);
            if (!gWorldFlightState.dunAxisSwap) {
                Steer(yaw, right, left, rate);
                Steer(roll, end, pgdn, rate);
            } else {
                Steer(yaw, pgdn, end, rate);
                Steer(roll, left, right, rate);
            }
        } else if (!gWorldFlightState.dunRemoteLinked) {
            ShiftPower(up, left, right);
        }
        // In keyboard flight an axis whose keys are up drops to a fifth on each call.
        if (keyboardFlight) {
            if (!up && !down) pitch *= 0.2f;
            if (!(gWorldFlightState.dunAxisSwap ? end || pgdn : left || right)) yaw *= 0.2f;
            if (!(gWorldFlightState.dunAxisSwap ? left || right : end || pgdn)) roll *= 0.2f;
        }
        yaw = std::fmax(-180.0f, std::fmin(180.0f, yaw));
        pitch = std::fmax(-180.0f, std::fmin(180.0f, pitch));
        roll = std::fmax(-180.0f, std::fmin(180.0f, roll));
        // With the swap flag in keyboard flight, yaw and roll trade places with their signs
        // flipped.
        if (keyboardFlight && gWorldFlightState.dunAxisSwap) {
            const float t = yaw;
            yaw = -roll;
            roll = -t;
        }
        // With a joystick, each axis whose keys are up takes half the stick reading. The roll
        // buttons then step roll, or yaw under the swap flag.
        if (!keyboardFlight && axes) {
            const bool yawKeys = gWorldFlightState.dunAxisSwap ? end || pgdn : left || right;
            const bool rollKeys = gWorldFlightState.dunAxisSwap ? left || right : end || pgdn;
            if (!yawKeys) yaw = gWorldFlightState.dunAxisSwap ? -axes[JOY_RUDDER] / 2.0f : -axes[JOY_X] / 2.0f;
            if (!up && !down) pitch = axes[JOY_Y] / 2.0f;
            if (!rollKeys) roll = gWorldFlightState.dunAxisSwap ? axes[JOY_X] / 2.0f : axes[JOY_RUDDER] / 2.0f;
            Steer(gWorldFlightState.dunAxisSwap ? yaw : roll, Held(kRollButtonNegative), Held(kRollButtonPositive),
                  rate);
        }
        // lookDamping quarters the demands once and then clears itself.
        if (gPresentState.lookDamping) {
            yaw /= 4;
            pitch /= 4;
            roll /= 4;
            gPresentState.lookDamping = 0;
        }
    } else if (axes) {
        gPresentState.looking = 1;
        MatRotateY(axes[JOY_X] / 4.0f * gCoreState.frame.dunFrameSeconds, gPresentState.lookMatrix);
        MatRotateX(axes[JOY_Y] / 4.0f * gCoreState.frame.dunFrameSeconds, gPresentState.lookMatrix);
    }
}

void P3DResetCameraWords() {
    gPresentState.P3DViewedObject = nullptr;
    gPresentState.cinematicSubject = gPresentState.cinematicSecond = nullptr;
    gPresentState.contactSubject = nullptr;
    gPresentState.eventRow = 0;
    gPresentState.lastCut = 0;
    gPresentState.cameraLock = gPresentState.sequenceLock = 0;
    gPresentState.cinematicDistance = 1.0f;
    // Every event row is enabled again.
    for (uint8_t &on : gPresentState.cameraEventEnable) on = 1;
}

// ---- The view state the world and the GUI set ----------------------------------------------

// A screen switch puts the look-around back at rest.
void P3DResetViewCamera() { LookReset(); }

// The duration is clamped to 0..32767 and stored as both count and length, so a shake starts at
// full strength. The second argument is ignored.
void P3DSetViewShake(int32_t centiseconds, int32_t) {
    gWorldSharedState.shakeCount = gPresentState.shakeLength = int16_t(centiseconds < 0       ? 0
                                                                       : centiseconds > 32767 ? 32767
                                                                                              : centiseconds);
}

// The cockpit camera looks at the object (a turret under remote control, or
// the player's ship again), which becomes the viewed object.
void P3DSetCameraSubject(SceneItem *item) {
    if (gWorldObjectsState.dunPlayerCamera && gWorldObjectsState.dunPlayerCamera->avatar)
        gWorldObjectsState.dunPlayerCamera->avatar->subject = item;
    gPresentState.P3DViewedObject = item;
}

// A split ship: the player camera (and with it every 3D pane) follows the
// first object, the view-window camera the second.
void P3DFollowCameras(SceneItem *player, SceneItem *other) {
    P3DSetCameraSubject(player);
    if (gWorldObjectsState.dunPlayerCamera && gWorldObjectsState.dunPlayerCamera->avatar)
        gWorldObjectsState.dunPlayerCamera->avatar->cameraTarget = player;
    if (other && gPresentState.dunViewCamera && gPresentState.dunViewCamera->avatar) {
        gPresentState.dunViewCamera->avatar->cameraTarget = other;
        gPresentState.dunViewCamera->avatar->subject = other;
    }
}
