/*
 * Reads the joystick and the relative mouse into the shared platform state and drives the
 * force-feedback effects. JoystickInit clears the key table and joystick state and starts force
 * feedback, which also starts the relative mouse. It then calibrates the axis centres and the Z
 * axis from the stick's reported limits. After that, each JoystickPoll updates the mouse and, when
 * a stick is present, the axes and buttons. Every effect handle created is tracked in liveEffects
 * so FFReleaseEffects can free them all, and each jolt slot holds one effect, replaced on the next
 * jolt.
 */
#include "platform/joystick.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "core/core_state.h"
#include "core/options.h"
#include "os/input/input.h"
#include "platform/hooks.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"

namespace {

// Puts the axes at rest with the POV at -1 (none), Z centred at 0 with divisor 100, and a throttle
// dead zone of 5. Init overrides these from the stick's caps.
void ResetJoystickState() {
    for (int16_t &a : gPlatformState.JoystickAxes) a = 0;
    gPlatformState.JoystickAxes[JOY_POV] = -1;
    gPlatformState.JoystickButtons = gPlatformState.JoystickButtonsPrevious = 0;
    gPlatformState.JoyCentre[JP_Z] = 0;
    gPlatformState.JoyDivisor[JP_Z] = 100;
    gPlatformState.JoyDeadZone[JOY_THROTTLE] = 5;
    gPlatformState.JoyThrottleFromZRange = gPlatformState.JoyHasUV = 0;
}

// Removes the zone and shifts the rest toward zero, so output starts at 0 at the zone's edge. With
// a zone of 5: 12 gives 7, -12 gives -7, and 4 gives 0.
int32_t DeadZone(int32_t v, int32_t zone) {
    if (std::abs(v) < zone) return 0;
    return v > 0 ? v - zone : v + zone;
}

// A button word of 255 counts as nothing pressed. The first four buttons are mirrored into the key
// table as 0xFF or 0.
void SetButtons(uint32_t bits) {
    if (bits == 255) bits = 0;
    gPlatformState.JoystickButtonsPrevious = gPlatformState.JoystickButtons;
    gPlatformState.JoystickButtons = static_cast<uint16_t>(bits);
    for (int i = 0; i < 4; ++i) gPlatformState.KeyDownTable[KEY_JOY_BUTTON1 + i] = (bits >> i) & 1 ? 0xFF : 0;
}

void ReadJoystick() {
    OsJoystickState s;
    if (!osJoystickRead(&s)) {
        // An unplugged or failing stick must not keep its last deflection.
        for (int16_t &a : gPlatformState.JoystickAxes) a = 0;
        gPlatformState.JoystickAxes[JOY_POV] = -1;
        SetButtons(0);
        return;
    }
    int32_t v[JOY_AXIS_COUNT] = {};
    v[JOY_POV] = -1;
    // Each axis is centred, then divided. For example, raw 40000 with centre 32767 and divisor 100
    // gives 72.
    v[JOY_X] = (s.axis[JP_X] - gPlatformState.JoyCentre[JP_X]) / gPlatformState.JoyDivisor[JP_X];
    v[JOY_Y] = (s.axis[JP_Y] - gPlatformState.JoyCentre[JP_Y]) / gPlatformState.JoyDivisor[JP_Y];
    // The rudder is read only when the stick has an R axis and the no-rudder option is off;
    // otherwise it stays 0.
    if ((gPlatformState.JoyCaps & OS_JOYCAPS_HASR) && !gCoreState.options.optNoRudder)
        v[JOY_RUDDER] = (s.axis[JP_R] - gPlatformState.JoyCentre[JP_R]) / gPlatformState.JoyDivisor[JP_R];
    // The throttle is measured down from zMax and scaled to 0..(dead zone + 100), with the product
    // taken in 64 bits. For example, with Z limits 0..1000 and a dead zone of 5, raw 0 gives
    // 1000*105/1000 = 105, which is 100 after the dead zone; raw 1000 gives 0.
    if (gPlatformState.JoyThrottleFromZRange) {
        // The divisor was guarded against a stick reporting equal Z limits.
        v[JOY_THROTTLE] =
            static_cast<int32_t>(static_cast<int64_t>(gPlatformState.zMax - s.axis[JP_Z]) *
                                 (gPlatformState.JoyDeadZone[JOY_THROTTLE] + 100) / gPlatformState.JoyDivisor[JP_Z]);
    } else {
        v[JOY_THROTTLE] = (s.axis[JP_Z] - gPlatformState.JoyCentre[JP_Z]) / gPlatformState.JoyDivisor[JP_Z];
    }
    if (gPlatformState.JoyHasUV) {
        v[JOY_U] = (s.axis[JP_U] - gPlatformState.JoyCentre[JP_U]) / gPlatformState.JoyDivisor[JP_U];
        v[JOY_V] = (s.axis[JP_V] - gPlatformState.JoyCentre[JP_V]) / gPlatformState.JoyDivisor[JP_V];
    }
    // Dead zones apply after scaling, so they are in scaled units.
    for (int a : {JOY_X, JOY_Y, JOY_THROTTLE, JOY_RUDDER, JOY_U, JOY_V})
        v[a] = DeadZone(v[a], gPlatformState.JoyDeadZone[a]);
    // The POV is copied raw only with POV caps; otherwise it stays -1.
    if (gPlatformState.JoyCaps & (OS_JOYCAPS_POV4DIR | OS_JOYCAPS_POVCTS)) v[JOY_POV] = static_cast<int32_t>(s.pov);
    for (int i = 0; i < JOY_AXIS_COUNT; ++i) gPlatformState.JoystickAxes[i] = static_cast<int16_t>(v[i]);
    // Inversion works on the first six slots, after the dead zones and the narrowing to 16 bits.
    for (int i = 0; i < 6; ++i)
        if (gPlatformState.JoyInvert[i])
            gPlatformState.JoystickAxes[i] = static_cast<int16_t>(-gPlatformState.JoystickAxes[i]);
    SetButtons(s.buttons);
}

// Returns before changing anything when the relative mouse is off or cannot be read, so the
// position and button states keep their last values.
void UpdateMouseFromDevice() {
    uint32_t previousFlags = gPlatformState.mouse.keyFlags;
    int32_t previousWheel = gPlatformState.mouse.wheel;
    if (!MouseReadDirectInput()) return;
    int width = 0, height = 0;
    if (MouseScreenSize(&width, &height)) {
        int32_t marginX, marginY;
        up::PointerMargins(&marginX, &marginY);
        // Clamps the pointer so its image's reach, plus one pixel, stays on screen. For example,
        // 640 wide with a margin of 16 allows x from 17 to 623.
        int32_t lowX = marginX + 1, highX = width - marginX - 1;
        int32_t lowY = marginY + 1, highY = height - marginY - 1;
        if (gPlatformState.mouse.x < lowX) gPlatformState.mouse.x = lowX;
        if (gPlatformState.mouse.x > highX) gPlatformState.mouse.x = highX;
        if (gPlatformState.mouse.y < lowY) gPlatformState.mouse.y = lowY;
        if (gPlatformState.mouse.y > highY) gPlatformState.mouse.y = highY;
    }
    gPlatformState.mouse.x16 = static_cast<int16_t>(gPlatformState.mouse.x);
    gPlatformState.mouse.y16 = static_cast<int16_t>(gPlatformState.mouse.y);
    bool left = gPlatformState.mouse.keyFlags & 1, wasLeft = previousFlags & 1;
    gPlatformState.KeyDownTable[KEY_LEFT_BUTTON] = left ? 0xFF : 0;
    gPlatformState.KeyDownTable[KEY_RIGHT_BUTTON] = (gPlatformState.mouse.keyFlags & 2) ? 0xFF : 0;
    // Press and release are edge flags, set to 1 only on the poll where the left button changed.
    gPlatformState.mouse.leftDowns = left && !wasLeft ? 1 : 0;
    gPlatformState.mouse.leftUps = !left && wasLeft ? 1 : 0;
    // A wheel movement becomes at most one key event per poll, however far it turned.
    if (gPlatformState.mouse.wheel > previousWheel) KeyQueuePut(KEY_WHEEL_UP << 8);
    if (gPlatformState.mouse.wheel < previousWheel) KeyQueuePut(KEY_WHEEL_DOWN << 8);
}

// Negative handles are ignored, and handles beyond kMaxForceEffects are not tracked.
void Track(int handle) {
    PlatformState &p = gPlatformState;
    if (handle >= 0 && p.liveCount < kMaxForceEffects) p.liveEffects[p.liveCount++] = handle;
}

// Removes by moving the last entry into the freed place, so order is not kept. An unknown handle
// changes nothing.
void Untrack(int handle) {
    PlatformState &p = gPlatformState;
    for (int i = 0; i < p.liveCount; ++i) {
        if (p.liveEffects[i] == handle) {
            p.liveEffects[i] = p.liveEffects[--p.liveCount];
            return;
        }
    }
}

// A negative value marks an empty slot, and the slot is negative on return.
void ReleaseEffect(int *slot) {
    if (*slot < 0) return;
    osHaptic().releaseEffect(*slot);
    Untrack(*slot);
    *slot = -1;
}

// Converts seconds to rounded microseconds: 0.42 s gives 420000.
int32_t Microseconds(float seconds) { return static_cast<int32_t>(std::lround(static_cast<double>(seconds) * 1e6)); }

// A new jolt releases the slot's previous effect even if it is still running. It starts only if
// creation succeeds; otherwise the slot stays -1.
void Jolt(FfSlot slot, int32_t direction, int32_t magnitude, float duration, int32_t attackLevel, float attackTime,
          int32_t fadeLevel, float fadeTime) {
    if (!gPlatformState.ffOn) return;
    int *s = &gPlatformState.ffJoltSlots[slot];
    ReleaseEffect(s);
    if (ffCreateEffect(s, direction, magnitude, duration, attackLevel, attackTime, fadeLevel, fadeTime) == FF_OK)
        osHaptic().startEffect(*s);
}

}  // namespace

// ---- joystick ----------------------------------------------------------------

void JoystickInit() {
    KeyQueueReset();
    for (uint8_t &k : gPlatformState.KeyDownTable) k = 0;
    ResetJoystickState();
    ffInit();
    gPlatformState.JoyCaps = 0;
    gPlatformState.JoystickPresent = 0;
    OsJoystickCaps caps;
    // A stick counts as present only if it opens and a first read succeeds.
    if (osJoystickCount() > 0 && osJoystickOpen(&caps) && osJoystickRead(nullptr)) {
        gPlatformState.JoystickPresent = 0xFF;
        gPlatformState.JoyCaps = caps.caps;
        // Each centre is the midpoint of the axis limits; for example, 0..65535 gives 32767.
        for (int a : {JP_X, JP_Y, JP_R, JP_U, JP_V}) gPlatformState.JoyCentre[a] = (caps.min[a] + caps.max[a]) / 2;
        const int32_t zMin = gPlatformState.zMin = caps.min[JP_Z];
        const int32_t zMax = gPlatformState.zMax = caps.max[JP_Z];
        // With a V axis, Z is centred like the other axes and gets a throttle dead zone of 50.
        // With only a Z axis, the throttle is read down from zMax, dividing by the Z range, or by
        // 1 if the range is zero.
        if (gPlatformState.JoyCaps & OS_JOYCAPS_HASV) {
            gPlatformState.JoyCentre[JP_Z] = (zMin + zMax) / 2;
            gPlatformState.JoyDeadZone[JOY_THROTTLE] = 50;
            gPlatformState.JoyThrottleFromZRange = 0;
            gPlatformState.JoyHasUV = 0xFF;
        } else if (gPlatformState.JoyCaps & OS_JOYCAPS_HASZ) {
            gPlatformState.JoyThrottleFromZRange = 0xFF;
            gPlatformState.JoyCentre[JP_Z] = zMax;
            gPlatformState.JoyDivisor[JP_Z] = zMax - zMin ? zMax - zMin : 1;
        }
    }
    if (gPlatformState.JoystickPresent) {
        gPlatformState.NoJoystick = 0;
        JoystickPoll();  // twice, so that the previous button word is valid
        JoystickPoll();
    } else {
        gPlatformState.NoJoystick = 1;
    }
}

// Returns the same global array each time; the next poll overwrites it.
int16_t *JoystickPoll() {
    UpdateMouseFromDevice();
    if (gPlatformState.JoystickPresent) ReadJoystick();
    return gPlatformState.JoystickAxes;
}

// ---- force feedback -------------------------------------------------------------

int32_t ffHitDirection(float x, float z) {
    // Converts the bearing to hundredths of a degree and adds 36000 when it is negative: -90.5
    // gives -9050, then 26950. A non-finite bearing gives 0.
    double bearing = up::BearingDegrees(x, z) * 100.0;
    if (!std::isfinite(bearing)) return 0;
    int32_t d = static_cast<int32_t>(bearing);
    if (d < 0) d += 36000;
    return d;
}

// Reports through out bytes, where 0xFF means present. `object` is set to 0xFF even when no device
// opens, which lets ffInit start the relative mouse without force feedback.
int32_t FFJoystickOpen(void *, uint8_t *object, uint8_t *device) {
    *object = 0xFF;
    *device = 0;
    const OsHapticBackend &h = osHaptic();
    if (!h.open()) return FF_E_NOTFOUND;
    // A device that opens but cannot be acquired is closed again.
    if (!h.acquire()) {
        h.close();
        return FF_E_FAIL;
    }
    *device = 0xFF;
    return FF_OK;
}

int32_t FFConditionEffectCreate(const uint8_t *device, int *effect, int32_t kind, int32_t duration,
                                int32_t xCoefficient, int32_t xOffset, int32_t yCoefficient, int32_t yOffset,
                                int32_t triggerButton) {
    // `device` must point to the non-zero present flag.
    if (!device || !*device || !effect) return FF_E_INVALIDARG;
    OsEffect e{};
    e.kind = kind;
    e.duration = duration;
    e.samplePeriod = 10000;
    e.gain = 10000;
    e.triggerButton = triggerButton;
    e.axisX = xCoefficient != 0;
    e.axisY = yCoefficient != 0;
    e.condition[0] = {xOffset, xCoefficient, xCoefficient, 0, 0, 0};
    e.condition[1] = {yOffset, yCoefficient, yCoefficient, 0, 0, 0};
    int handle = osHaptic().createEffect(e);
    if (handle < 0) return FF_E_FAIL;
    Track(handle);
    *effect = handle;
    // A spring's settings are kept so ffSetStickCondition can change its coefficients and resend
    // the whole effect.
    if (kind == OS_EFFECT_SPRING) static_cast<OsEffect &>(gPlatformState.springEffect) = e;
    return FF_OK;
}

int32_t ffCreateEffect(int *slot, int32_t direction, int32_t magnitude, float duration, int32_t attackLevel,
                       float attackTime, int32_t fadeLevel, float fadeTime) {
    // Builds a constant force on both axes with an envelope, converting the times from seconds. A
    // failure is also stored as the last result.
    if (!gPlatformState.ffDevice || !slot) return FF_E_INVALIDARG;
    OsEffect e{};
    e.kind = OS_EFFECT_CONSTANT;
    e.duration = Microseconds(duration);
    e.samplePeriod = 0;
    e.gain = 10000;
    e.triggerButton = -1;
    e.axisX = e.axisY = true;
    e.direction = direction;
    e.hasEnvelope = true;
    e.attackLevel = attackLevel;
    e.attackTime = Microseconds(attackTime);
    e.fadeLevel = fadeLevel;
    e.fadeTime = Microseconds(fadeTime);
    e.magnitude = magnitude;
    int handle = osHaptic().createEffect(e);
    if (handle < 0) return gPlatformState.ffLastResult = FF_E_FAIL;
    Track(handle);
    *slot = handle;
    return FF_OK;
}

// Frees every tracked effect, then marks all jolt slots and the spring empty so later releases do
// not reuse old handles.
void FFReleaseEffects(const uint8_t *device) {
    if (!device || !*device) return;
    for (int i = 0; i < gPlatformState.liveCount; ++i) osHaptic().releaseEffect(gPlatformState.liveEffects[i]);
    gPlatformState.liveCount = 0;
    for (int &s : gPlatformState.ffJoltSlots) s = -1;
    gPlatformState.ffSpring = -1;
}

// Runs only when force feedback is enabled. ffOn becomes 0xFF once a device exists, even if the
// spring failed.
void ffInit() {
    if (!gPlatformState.ffEnabled) return;
    gPlatformState.ffOn = 0;
    gPlatformState.ffLastResult = FFJoystickOpen(nullptr, &gPlatformState.directInputObject, &gPlatformState.ffDevice);
    if (gPlatformState.directInputObject) MouseInitDirectInput();
    if (!gPlatformState.ffDevice) return;
    gPlatformState.ffLastResult = FFConditionEffectCreate(&gPlatformState.ffDevice, &gPlatformState.ffSpring,
                                                          OS_EFFECT_SPRING, kOsInfinite, 5000, 0, 5000, 0, -1);
    if (gPlatformState.ffLastResult == FF_OK) osHaptic().startEffect(gPlatformState.ffSpring);
    gPlatformState.ffOn = 0xFF;
}

void ffReacquire() {
    if (gPlatformState.ffOn) osHaptic().acquire();
}

// Effects are released before the device is unacquired and closed. The relative mouse is stopped
// too, since ffInit may have started it without a device.
void ffRelease() {
    if (gPlatformState.ffOn) {
        FFReleaseEffects(&gPlatformState.ffDevice);
        osHaptic().unacquire();
        osHaptic().close();
        gPlatformState.ffDevice = 0;
        gPlatformState.ffOn = 0;
    }
    if (gPlatformState.DirectInputMouse) {
        osRelativeMouse().stop();
        gPlatformState.DirectInputMouse = 0;
    }
}

// Only the two positive coefficients change; the stored effect is then resent whole.
void ffSetStickCondition(int32_t x, int32_t y) {
    if (!gPlatformState.ffOn || gPlatformState.ffSpring < 0) return;
    gPlatformState.springEffect.condition[0].positiveCoefficient = x;
    gPlatformState.springEffect.condition[1].positiveCoefficient = y;
    if (!osHaptic().updateEffect(gPlatformState.ffSpring, gPlatformState.springEffect))
        gPlatformState.ffLastResult = FF_E_FAIL;
}

// The first argument is ignored: the fire pulse always has magnitude 8000 and lasts 0.4 s.
void ffFirePulse(int32_t, int32_t direction) { Jolt(FF_SLOT_FIRE, direction, 8000, 0.4f, 8000, 0.0f, 0, 0.4f); }

void ffFirePulseAlt(int32_t magnitude, int32_t direction) {
    Jolt(FF_SLOT_FIRE_ALT, direction, magnitude, 0.5f, 0, 0.3f, 0, 0.2f);
}

// Magnitudes above 10000 are capped. The direction comes from x and z, and the middle component is
// unused.
void ffHitJolt(int32_t magnitude, float x, float, float z) {
    if (!gPlatformState.ffOn) return;
    int32_t m = magnitude > 10000 ? 10000 : magnitude;
    Jolt(FF_SLOT_HIT, ffHitDirection(x, z), m, 0.42f, 0, 0.02f, 0, 0.4f);
}

void ffHitJoltAlt(int32_t magnitude, float x, float, float z) {
    if (!gPlatformState.ffOn) return;
    int32_t m = magnitude > 10000 ? 10000 : magnitude;
    Jolt(FF_SLOT_HIT_ALT, ffHitDirection(x, z), m, 0.4f, m, 0.0f, 0, 0.4f);
}

// ---- relative mouse ------------------------------------------------------------

void MouseInitDirectInput() {
    // The window-mouse option keeps the relative mouse off.
    if (gCoreState.options.optWinMouse) return;
    if (osRelativeMouse().start()) gPlatformState.DirectInputMouse = 0xFF;
}

void MouseReacquire() {
    if (gPlatformState.DirectInputMouse) osRelativeMouse().reacquire();
}

// A failed read gets one reacquire and retry. Placed readings replace x and y, while relative ones
// add to them. A button counts as pressed when its byte has the 0x80 bit set.
bool MouseReadDirectInput() {
    if (!gPlatformState.DirectInputMouse) return false;
    OsRelativeMouse m;
    const OsRelativeMouseBackend &b = osRelativeMouse();
    if (!b.read(&m)) {
        if (!b.reacquire() || !b.read(&m)) return false;
    }
    if (m.placed) {
        gPlatformState.mouse.x = m.x;
        gPlatformState.mouse.y = m.y;
    } else {
        gPlatformState.mouse.x += m.dx;
        gPlatformState.mouse.y += m.dy;
    }
    gPlatformState.mouse.wheel += m.dz;
    gPlatformState.mouse.keyFlags = (m.buttons[0] & 0x80 ? 1u : 0u) | (m.buttons[1] & 0x80 ? 2u : 0u);
    return true;
}
