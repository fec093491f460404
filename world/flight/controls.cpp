// The player's inputs and the flight assist, the entry of the player's
// control routine (the cockpit's, above the world), the free and test
// controls.
#include <cmath>

#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/flight/rays.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/services.h"
#include "world/universe/universe_state.h"

namespace {

// Maps the player's keys, joystick buttons and throttle axis onto a ship's simulation state, once
// per step. dunControlProbe turns a moved throttle into a set speed and lets the flight assist
// drive forward thrust towards it unless a thrust key or strafing is in use. It also damps
// sideways and vertical drift and, for the controlled object only, sets the force-feedback stick
// stiffness. dunControlFree and dunControlFreeTargeting pass turn demands straight through, the
// latter also picking a crosshair object by ray. dunControlTest is a bare thrust-and-fire loop
// with velocity decay, and dunResetFlightControl clears the shared flight state, including any
// remote link.
constexpr uint8_t kScanSpace = 0x39;
constexpr uint8_t kScanRightShift = 0x36;

bool keyDown(uint8_t scan) { return gPlatformState.KeyDownTable[scan] != 0; }

// A negative index, or one of 16 and above, reads as released, so the shift only ever tests bits 0
// to 15.
bool buttonDown(int8_t button) { return button >= 0 && button < 16 && (gPlatformState.JoystickButtons >> button & 1); }

// Ships without flight parameters get one shared default-constructed set, so callers never
// dereference a null flight pointer.
const FlightParams &figures(const Sim *sim) {
    static const FlightParams none{};
    return sim->flight ? *sim->flight : none;
}

// Symmetric clamp to [-limit, limit], for example clampTo(7, 5) is 5 and clampTo(-7, 5) is -5.
float clampTo(float v, float limit) { return v > limit ? limit : v < -limit ? -limit : v; }

// Velocity in the ship's own axes: dunControlProbe reads z as forward speed and x and y as drift.
void refreshBodyVelocity(Sim *s) { MatTransformPoint(s->bodyVelocity, s->velocity, s->matrix); }

bool thrustKeyHeld() {
    return keyDown(gWorldFlightState.dunThrustKeys[0]) || keyDown(gWorldFlightState.dunThrustKeys[1]);
}

}  // namespace

// The player's control routine is the cockpit's: the script, the docking
// and the remote link set this entry, which hands each step to it.
void dunControlPlayer(SceneItem *o) { dunCall(dunGui().controlPlayer, o); }

// When currentWeapon is unset it is pointed at the head of the weapon list, so the first call
// selects the first weapon; null without an item or sim, or with no weapons.
Weapon *dunCurrentWeapon(SceneItem *o) {
    if (!o || !o->sim) return nullptr;
    if (!o->sim->currentWeapon) o->sim->currentWeapon = o->sim->weapons;
    return o->sim->currentWeapon;
}

// Nothing is done while the LDS or autopilot flag is set.
void dunControlProbe(SceneItem *o) {
    Sim *s = o->sim;
    if (!s || (s->flags & (SimFlag::Lds | SimFlag::Autopilot))) return;
    const FlightParams &f = figures(s);
    const float maximum = f.p1;
    refreshBodyVelocity(s);
    const Vec3 &bv = s->bodyVelocity;
    if (o == gWorldObjectsState.dunControlledObject && gPlatformState.JoystickPresent &&
        gPlatformState.JoystickAxes[JOY_THROTTLE] != gWorldFlightState.dunJoyThrottleLast) {
        // The throttle is read only when its axis differs from the value last seen, so a setSpeed
        // set elsewhere holds until the stick moves.
        gWorldFlightState.dunJoyThrottleLast = gPlatformState.JoystickAxes[JOY_THROTTLE];
        // For example, axis 50 with p8x100 of 2000 gives setSpeed 1000.
        s->setSpeed = gWorldFlightState.dunJoyThrottleLast * f.p8x100 / 100.0f;
    }
    // Flight mode 0 cuts all thrust; other modes push forward by the speed error, capped at
    // maximum: setSpeed 1000, forward speed 400 and maximum 300 give thrust.z 300.
    if (!thrustKeyHeld() && !gWorldFlightState.dunStrafing) {
        if (s->flightMode == 0) s->thrust = {0.0f, 0.0f, 0.0f};
        else s->thrust.z = clampTo(s->setSpeed - bv.z, maximum);
    }
    // Drift damping may use at most three quarters of the maximum thrust.
    const float lateralLimit = maximum * 0.75f;
    if (s->flightMode != 0 && !gWorldFlightState.dunStrafing && !(s->flags & SimFlag::NoDriftDamping)) {
        // In dunInfMode the damping is four times as strong and may use ten times the lateral
        // limit.
        const float gain = gWorldFlightState.dunInfMode ? 4.0f : 1.0f;
        const float limit = gWorldFlightState.dunInfMode ? lateralLimit * 10.0f : lateralLimit;
        s->thrust.x = -clampTo(bv.x * gain, limit);
        // Upward drift is opposed with up to the full maximum, downward drift only with the limit:
        // with maximum 300, a y drift of 500 gives -300 and one of -500 gives 225.
        s->thrust.y = -clampTo(bv.y * gain, bv.y > 0.0f ? maximum : limit);
    }
    if (o != gWorldObjectsState.dunControlledObject) return;
    // The stick stiffens with the thrust the assist uses and softens with
    // the manoeuvring health.
    float rx = lateralLimit > 0.0f ? std::fabs(s->thrust.x) / lateralLimit : 0.0f;
    // The share of the lateral limit the damping uses, capped at 1; the negated test also maps NaN
    // to 1.
    float ry = lateralLimit > 0.0f ? std::fabs(s->thrust.y) / lateralLimit : 0.0f;
    if (!(rx < 1.0f)) rx = 1.0f;
    if (!(ry < 1.0f)) ry = 1.0f;
    const FlightParams &nominal = s->shipInfo ? s->shipInfo->nominal : f;
    float h[3];
    for (int i = 0; i < 3; ++i) {
        // Current turn rate over the ship type's nominal one, capped at 1; without a ShipInfo the
        // nominal set is f itself, so the ratio is 1.
        h[i] = nominal.turnRates[i] > 0.0f ? f.turnRates[i] / nominal.turnRates[i] : 1.0f;
        if (!(h[i] < 1.0f)) h[i] = 1.0f;
    }
    // Each axis spans 5000 to 10000 before health scaling: rx 0.5 with h[0] 0.8 and h[1] 1 gives
    // 7500 x 0.8 = 6000.
    ffSetStickCondition(int32_t((rx * 5000.0f + 5000.0f) * h[0] * h[1]), int32_t((ry * 5000.0f + 5000.0f) * h[2]));
}

// A bit set for each failed condition, 0 when all pass: 1 for LDS, 2 below speed 10000, 4 above
// 250000, 8 heading too far off b's z axis (dot under 0.65), 16 out of range; 16 alone when either
// side lacks a sim.
uint32_t dunCheckReentryApproach(SceneItem *o, SceneItem *b) {
    const Sim *s = o->sim;
    if (!s || !b || !b->sim) return 16;
    uint32_t bits = 0;
    if (s->flags & SimFlag::Lds) bits |= 1;
    if (s->speed < 10000.0f) bits |= 2;
    if (s->speed > 250000.0f) bits |= 4;
    Vec3 direction = {s->matrix.m[8], s->matrix.m[9], s->matrix.m[10]};
    // Above speed 2500 the heading is the direction of travel; below it, the third matrix row.
    if (s->speed > 2500.0f) {
        direction = s->velocity;
        VecNormalise(direction);
    }
    const Vec3 bodyAxis = {b->sim->matrix.m[8], b->sim->matrix.m[9], b->sim->matrix.m[10]};
    if (VecDot(direction, bodyAxis) < 0.65) bits |= 8;
    // The difference is taken in the double positions before narrowing to float, then turned into
    // b's axes.
    const Vec3 offset = {float(s->position.x - b->sim->position.x), float(s->position.y - b->sim->position.y),
                         float(s->position.z - b->sim->position.z)};
    Vec3 local;
    MatTransformPoint(local, offset, b->sim->matrix);
    // Farther than 27500 by the approximate length, or more than 10000 behind b along its z axis.
    if (VecLengthApprox(local) > 27500.0f || local.z < -10000.0f) bits |= 16;
    return bits;
}

// The player ship still runs the cockpit routine; then each of the three turn demands is applied
// unchanged.
void dunControlFree(SceneItem *o) {
    if (o == gWorldObjectsState.dunPlayerShip) dunControlPlayer(o);
    for (int i = 0; i < 3; ++i) o->turnRemaining[i] = o->turnDemand[i];
}

void dunControlFreeTargeting(SceneItem *o) {
    float distance = 1e30f;
    // distance starts at 1e30 as the far bound; a hit nearer than 12000 replaces the crosshair
    // object, otherwise the old one stays.
    SceneItem *pick = dunRayHitsObject(o, nullptr, 0xFFFFFFFFu, 0, &distance, nullptr);
    if (pick && distance < 12000.0f) gWorldFlightState.dunCrossHairObject = pick;
    dunControlFree(o);
}

void dunControlTest(SceneItem *o) {
    Sim *s = o->sim;
    if (!s) return;
    // The rate is taken from the frame in seconds, not in whole ones.
    const float rate =
        gCoreState.frame.dunFrameStep <= 20 ? float(gCoreState.frame.dunFrameStep) / 100.0f * 200.0f : 40.0f;
    // For example, a frame step of 10 gives rate 20; any step above 20 is held at 40.
    if (buttonDown(gWorldFlightState.dunFireButton))
        dunCall(dunAi().fireWeapon, o, dunCurrentWeapon(o), 100000.0f, rate);
    dunCall(dunAi().updateWeaponsNoOwner, o);
    // If both keys are held, the first key tested (kScanSpace) wins.
    s->thrust.z = keyDown(kScanSpace) ? 9000.0f : keyDown(kScanRightShift) ? -9000.0f : 0.0f;
    // A fixed 2% loss per call, whatever the frame step.
    s->velocity.x *= 0.98f;
    s->velocity.y *= 0.98f;
    s->velocity.z *= 0.98f;
}

void dunResetFlightControl() {
    // -1 leaves no target held.
    gWorldFlightState.dunTargetHold = -1;
    gWorldFlightState.dunThrottleStepped = false;
    gWorldFlightState.dunThrottleClock = 0;
    gWorldFlightState.dunStrafing = 0;
    gWorldFlightState.dunCrossHairObject = nullptr;
    // A link still up (a script dropped on the game mid-mission) is given
    // back, so the cockpit leaves its remote view and label too.
    dunLeaveRemoteControl();
    // The link is given back before the remote state and host pointers are zeroed.
    gWorldFlightState.dunRemoteState = 0;
    gWorldFlightState.dunCurrentHost = nullptr;
    gWorldFlightState.dunPlayerHullObject = nullptr;
    gWorldFlightState.dunLastTouchedBody = nullptr;
    gWorldUniverseState.dunLpStatus = 0;
}
