/*
 * Wraps SDL for joystick 0, a virtual joystick, force feedback and a mouse that follows the
 * pointer, keeping their handles, flags and counters in the shared gOs state. Joystick readings
 * are put on the multimedia joystick service's scales: axes shifted onto 0..65535 and the hat
 * given in hundredths of a degree. Force feedback and the mouse are reached through function
 * tables (kSdlHaptic, kSdlMouse) that the osSet…Backend calls can replace, so callers go through
 * osHaptic() and osRelativeMouse(). Between reads, an SDL event watch gathers the mouse's wheel
 * notches and button presses, and each read clears them.
 */
#include "os/input/input.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "os/display/display.h"
#include "os/os_state.h"

// ---- joystick ----------------------------------------------------------------

namespace {

// Initialises the joystick subsystem at most once, so every entry point may call this first.
bool InitJoystickSubsystem() { return SDL_WasInit(SDL_INIT_JOYSTICK) || SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0; }

// Turns an SDL hat position into hundredths of a degree clockwise from up; for example,
// SDL_HAT_RIGHTUP gives 4500. Centred, and any combination not listed, gives kOsPovCentred.
uint32_t HatHundredths(Uint8 hat) {
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kOsPovCentred;
    }
}

}  // namespace

int osJoystickCount() {
    if (!InitJoystickSubsystem()) return 0;
    return std::max(0, SDL_NumJoysticks());
}

bool osJoystickOpen(OsJoystickCaps *caps) {
    // Any stick already open is closed first, so reopening never leaks a handle.
    osJoystickClose();
    if (osJoystickCount() < 1) return false;
    gOs.joystick = SDL_JoystickOpen(0);
    if (!gOs.joystick) return false;
    // SDL's axes run -32768..32767; shifted onto 0..65535 they keep the scale
    // the centre, divisor and dead-zone arithmetic was made for.
    OsJoystickCaps c{};
    // Each axis count sets its own bits and all lower ones; for example, 4 axes give HASZ|HASR.
    int axes = SDL_JoystickNumAxes(gOs.joystick);
    if (axes >= 3) c.caps |= OS_JOYCAPS_HASZ;
    if (axes >= 4) c.caps |= OS_JOYCAPS_HASR;
    if (axes >= 5) c.caps |= OS_JOYCAPS_HASU;
    if (axes >= 6) c.caps |= OS_JOYCAPS_HASV;
    if (SDL_JoystickNumHats(gOs.joystick) > 0) c.caps |= OS_JOYCAPS_HASPOV | OS_JOYCAPS_POV4DIR | OS_JOYCAPS_POVCTS;
    // All six ranges are filled, even for axes the stick lacks.
    for (int i = 0; i < 6; ++i) {
        c.min[i] = 0;
        c.max[i] = 65535;
    }
    if (caps) *caps = c;
    return true;
}

bool osJoystickRead(OsJoystickState *state) {
    if (!gOs.joystick) return false;
    // Refreshes SDL's joystick state, so the reading is current even when no events were pumped
    // since the last read.
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(gOs.joystick)) return false;
    OsJoystickState s{};
    int axes = SDL_JoystickNumAxes(gOs.joystick);
    // An axis the stick lacks reads 0, as the multimedia service reports it.
    for (int i = 0; i < 6; ++i) s.axis[i] = i < axes ? SDL_JoystickGetAxis(gOs.joystick, i) + 32768 : 0;
    s.pov = SDL_JoystickNumHats(gOs.joystick) > 0 ? HatHundredths(SDL_JoystickGetHat(gOs.joystick, 0)) : kOsPovCentred;
    // Capped at 32 buttons because button n lands in bit n of a 32-bit word.
    int buttons = std::min(32, SDL_JoystickNumButtons(gOs.joystick));
    for (int i = 0; i < buttons; ++i)
        if (SDL_JoystickGetButton(gOs.joystick, i)) s.buttons |= 1u << i;
    if (state) *state = s;
    return true;
}

bool osVirtualJoystickAttach() {
    // A second attach keeps the existing stick and still reports success.
    if (gOs.virtualJoystick) return true;
    // The off-screen window never has the focus; without this SDL drops the
    // stick's input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!InitJoystickSubsystem()) return false;
    // Four axes, eight buttons and one hat; the result is a device index, and a negative index
    // means failure.
    gOs.virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 4, 8, 1);
    if (gOs.virtualIndex < 0) return false;
    gOs.virtualJoystick = SDL_JoystickOpen(gOs.virtualIndex);
    // If the open fails, virtualIndex stays set, so a later detach still removes the device.
    return gOs.virtualJoystick != nullptr;
}

void osVirtualJoystickSet(const int32_t axes[4], uint32_t buttons, uint8_t hat) {
    if (!gOs.virtualJoystick) return;
    for (int i = 0; i < 4; ++i)
        SDL_JoystickSetVirtualAxis(gOs.virtualJoystick, i, Sint16(std::clamp(axes[i], -32768, 32767)));
    // Only bits 0..7 of `buttons` are used.
    for (int i = 0; i < 8; ++i) SDL_JoystickSetVirtualButton(gOs.virtualJoystick, i, (buttons >> i) & 1);
    SDL_JoystickSetVirtualHat(gOs.virtualJoystick, 0, hat);
}

void osVirtualJoystickDetach() {
    // The stick is closed before its device is detached, and both fields are reset so that a
    // second call does nothing.
    if (gOs.virtualJoystick) SDL_JoystickClose(gOs.virtualJoystick);
    if (gOs.virtualIndex >= 0) SDL_JoystickDetachVirtual(gOs.virtualIndex);
    gOs.virtualJoystick = nullptr;
    gOs.virtualIndex = -1;
}

void osJoystickClose() {
    if (gOs.joystick) SDL_JoystickClose(gOs.joystick);
    gOs.joystick = nullptr;
}

// ---- force feedback on SDL haptics ---------------------------------------------------

namespace {

// The game's levels run to 10000, SDL's to 32767.
Sint16 Level(int32_t v) {
    // Widened to 64 bits before the multiply. For example, 10000 gives 32767, 5000 gives 16383 and
    // -10000 gives -32767.
    int64_t s = static_cast<int64_t>(v) * 32767 / 10000;
    return static_cast<Sint16>(std::clamp<int64_t>(s, -32767, 32767));
}
// Negative levels become 0, for fields SDL keeps unsigned.
Uint16 UnsignedLevel(int32_t v) { return static_cast<Uint16>(std::clamp<int32_t>(Level(v), 0, 32767)); }
// A saturation of 0 leaves the force unlimited, as the drivers the game was
// made for treated it.
Uint16 Saturation(uint32_t v) {
    // 0 and anything at or above 10000 give the full 0xFFFF; 5000 gives 32767.
    if (v == 0 || v >= 10000) return 0xFFFF;
    return static_cast<Uint16>(static_cast<uint64_t>(v) * 0xFFFF / 10000);
}
// A negative duration (kOsInfinite) becomes SDL's infinite length, and microseconds are truncated
// to milliseconds.
Uint32 LengthMs(int32_t us) { return us < 0 ? SDL_HAPTIC_INFINITY : static_cast<Uint32>(us / 1000); }
Uint16 ShortMs(int32_t us) { return static_cast<Uint16>(std::clamp<int32_t>(us / 1000, 0, 0x7FFF)); }

bool ToSdl(const OsEffect &e, SDL_HapticEffect &out) {
    // Everything starts zeroed, so an effect without an envelope, or a condition on a disabled
    // axis, keeps SDL's zero fields.
    out = SDL_HapticEffect{};
    // The game's -1 (no button) becomes 0, and button index n becomes n + 1.
    Uint16 button = e.triggerButton < 0 ? 0 : static_cast<Uint16>(e.triggerButton + 1);
    if (e.kind == OS_EFFECT_CONSTANT) {
        SDL_HapticConstant &c = out.constant;
        c.type = SDL_HAPTIC_CONSTANT;
        c.direction.type = SDL_HAPTIC_POLAR;  // hundredths of a degree, 0 forward, clockwise
        c.direction.dir[0] = e.direction;
        c.length = LengthMs(e.duration);
        c.button = button;
        c.level = Level(e.magnitude);
        if (e.hasEnvelope) {
            c.attack_level = UnsignedLevel(e.attackLevel);
            c.attack_length = ShortMs(e.attackTime);
            c.fade_level = UnsignedLevel(e.fadeLevel);
            c.fade_length = ShortMs(e.fadeTime);
        }
        return true;
    }
    Uint16 type = 0;
    switch (e.kind) {
    case OS_EFFECT_SPRING: type = SDL_HAPTIC_SPRING; break;
    case OS_EFFECT_INERTIA: type = SDL_HAPTIC_INERTIA; break;
    case OS_EFFECT_DAMPER: type = SDL_HAPTIC_DAMPER; break;
    case OS_EFFECT_FRICTION: type = SDL_HAPTIC_FRICTION; break;
    // Unknown kinds are rejected, so SdlCreate returns -1 and SdlUpdate returns false.
    default: return false;
    }
    SDL_HapticCondition &c = out.condition;
    c.type = type;
    c.direction.type = SDL_HAPTIC_POLAR;
    c.direction.dir[0] = e.direction;
    c.length = LengthMs(e.duration);
    c.button = button;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? e.axisX : e.axisY)) continue;
        const OsCondition &k = e.condition[axis];
        c.right_coeff[axis] = Level(k.positiveCoefficient);
        c.left_coeff[axis] = Level(k.negativeCoefficient);
        c.right_sat[axis] = Saturation(k.positiveSaturation);
        c.left_sat[axis] = Saturation(k.negativeSaturation);
        c.deadband[axis] = UnsignedLevel(k.deadBand);
        c.center[axis] = Level(k.offset);
    }
    return true;
}

bool SdlOpen() {
    if (!InitJoystickSubsystem()) return false;
    if (!SDL_WasInit(SDL_INIT_HAPTIC) && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return false;
    // Opens each stick in turn. The first one whose haptic device opens is kept, together with its
    // joystick handle, and every other stick is closed.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        SDL_Joystick *j = SDL_JoystickOpen(i);
        if (!j) continue;
        if (SDL_JoystickIsHaptic(j) == 1) {
            gOs.haptic = SDL_HapticOpenFromJoystick(j);
            if (gOs.haptic) {
                gOs.hapticJoystick = j;
                // Autocentre is turned off only where the device reports it, so that it does not
                // add to the game's own spring effects.
                if (SDL_HapticQuery(gOs.haptic) & SDL_HAPTIC_AUTOCENTER) SDL_HapticSetAutocenter(gOs.haptic, 0);
                return true;
            }
        }
        SDL_JoystickClose(j);
    }
    return false;
}

void SdlClose() {
    if (gOs.haptic) SDL_HapticClose(gOs.haptic);
    if (gOs.hapticJoystick) SDL_JoystickClose(gOs.hapticJoystick);
    gOs.haptic = nullptr;
    gOs.hapticJoystick = nullptr;
}

// Acquiring only reports whether a device is open.
bool SdlAcquire() { return gOs.haptic != nullptr; }
// Stops every running effect but leaves the created effects in place, so they can be started
// again.
void SdlUnacquire() {
    if (gOs.haptic) SDL_HapticStopAll(gOs.haptic);
}

int SdlCreate(const OsEffect &e) {
    SDL_HapticEffect s;
    if (!gOs.haptic || !ToSdl(e, s)) return -1;
    // SDL's effect id is passed through, and SDL reports failure as a negative value, which
    // matches the table's handle rule.
    return SDL_HapticNewEffect(gOs.haptic, &s);
}

bool SdlUpdate(int handle, const OsEffect &e) {
    SDL_HapticEffect s;
    if (!gOs.haptic || handle < 0 || !ToSdl(e, s)) return false;
    return SDL_HapticUpdateEffect(gOs.haptic, handle, &s) == 0;
}

// The effect runs for a single iteration.
bool SdlStart(int handle) { return gOs.haptic && handle >= 0 && SDL_HapticRunEffect(gOs.haptic, handle, 1) == 0; }

void SdlRelease(int handle) {
    if (gOs.haptic && handle >= 0) SDL_HapticDestroyEffect(gOs.haptic, handle);
}

}  // namespace

// Entries must follow the order of the OsHapticBackend fields.
const OsHapticBackend kSdlHaptic = {SdlOpen,   SdlClose,  SdlAcquire, SdlUnacquire,
                                    SdlCreate, SdlUpdate, SdlStart,   SdlRelease};

void osSetHapticBackend(const OsHapticBackend *backend) { gOs.hapticBackend = backend ? backend : &kSdlHaptic; }

const OsHapticBackend &osHaptic() { return *gOs.hapticBackend; }

bool osWindowClientSize(void *window, int *width, int *height) {
    if (!window || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window *>(window), &w, &h);
    // The outputs are written only on success, so on false they keep whatever the caller put
    // there.
    if (w <= 0 || h <= 0) return false;
    *width = w;
    *height = h;
    return true;
}

// ---- relative mouse on SDL ---------------------------------------------------------------

namespace {

// SDL calls this for each event as it is queued, so wheel motion and short clicks are caught even
// when nothing reads them that frame.
int MouseWatch(void *, SDL_Event *e) {
    if (e->type == SDL_MOUSEWHEEL)
        gOs.wheelNotches += e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e->wheel.y : e->wheel.y;
    // A click quicker than a frame (a touchpad's tap, a remote desktop's
    // click) still shows as pressed on the next read.
    if (e->type == SDL_MOUSEBUTTONDOWN && e->button.button >= 1 && e->button.button <= 8)
        gOs.pressedSince |= uint8_t(SDL_BUTTON(e->button.button));
    // The return value of an event watch is ignored, and the event carries on to the queue.
    return 1;
}

// The device mouse is the pointer's place on the shown frame rather than
// SDL's relative mode: relative mode sees only the motion of a physical
// device, so a pointer moved by a remote desktop, a tablet or a test
// harness never reached the game.
bool SdlMouseStart() {
    // Without a display there is no pointer to follow (the window's
    // messages, injected or none, are the mouse then).
    if (!SDL_WasInit(SDL_INIT_VIDEO) || osDisplayHeadless()) return false;
    // The watching flag keeps the watch from being registered twice when start is called again.
    if (!gOs.watching) SDL_AddEventWatch(MouseWatch, nullptr);
    gOs.watching = true;
    // Wheel notches and presses gathered before the start are dropped.
    gOs.wheelNotches = 0;
    gOs.pressedSince = 0;
    return true;
}

void SdlMouseStop() {
    if (gOs.watching) SDL_DelEventWatch(MouseWatch, nullptr);
    // Brings back the system cursor that SdlMouseRead hid.
    if (gOs.watching && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
    gOs.watching = false;
}

bool SdlMouseReacquire() {
    int x, y;
    return gOs.watching && osDisplayPointer(&x, &y);
}

bool SdlMouseRead(OsRelativeMouse *state) {
    OsRelativeMouse s{};
    if (!gOs.watching || !osDisplayPointer(&s.x, &s.y)) return false;
    s.placed = 1;
    // The game draws its own pointer while the device has the mouse, as an
    // exclusive device hides the system's.
    if (SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE) SDL_ShowCursor(SDL_DISABLE);
    // The held buttons plus any press seen since the last read; clearing the press bits after use
    // means each press is reported once.
    const Uint32 b = SDL_GetMouseState(nullptr, nullptr) | gOs.pressedSince;
    gOs.pressedSince = 0;
    // For example, 2 notches give dz = 240; dx and dy stay 0 because the place is given in x and
    // y.
    s.dz = gOs.wheelNotches * 120;
    gOs.wheelNotches = 0;
    s.buttons[0] = (b & SDL_BUTTON_LMASK) ? 0x80 : 0;
    s.buttons[1] = (b & SDL_BUTTON_RMASK) ? 0x80 : 0;
    s.buttons[2] = (b & SDL_BUTTON_MMASK) ? 0x80 : 0;
    s.buttons[3] = (b & SDL_BUTTON_X1MASK) ? 0x80 : 0;
    if (state) *state = s;
    return true;
}

}  // namespace

// Entries must follow the order of the OsRelativeMouseBackend fields.
const OsRelativeMouseBackend kSdlMouse = {SdlMouseStart, SdlMouseStop, SdlMouseReacquire, SdlMouseRead};

void osSetRelativeMouseBackend(const OsRelativeMouseBackend *backend) {
    gOs.mouseBackend = backend ? backend : &kSdlMouse;
}

const OsRelativeMouseBackend &osRelativeMouse() { return *gOs.mouseBackend; }
