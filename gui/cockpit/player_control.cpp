// The player's control routine: keys, stick and joystick into turn commands
// and thrust, flight assist, firing and targeting. It stands on the cockpit's
// floor, since nearly all it does is ask the AI and the cockpit.
#include "gui/cockpit/player_control.h"

#include <cmath>

#include "RES/vecmath.h"
#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "ai/weapons/weapons.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "gui/cockpit/cockpit.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "world/cockpit_state.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/flight/rays.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

constexpr uint8_t kScanSpace = 0x39;
constexpr uint8_t kScanStrafe[2] = {0x56, 0x1F};
constexpr uint8_t kScanJoyButton2 = 0x81;
constexpr uint8_t kScanThrottleUp[2] = {0x0D, 0x4E};
constexpr uint8_t kScanThrottleDown[2] = {0x0C, 0x4A};

// KeyDown reads this frame's key table and KeyWasDown reads the previous frame's, so a key that is
// down now and was up then counts as a fresh press.
bool KeyDown(uint8_t scan) { return gPlatformState.KeyDownTable[scan] != 0; }
bool KeyWasDown(uint8_t scan) { return gCoreState.frame.dunPrevKeyTable[scan] != 0; }

// Only indices 0 to 15 are tested, so a negative or larger button number reads as never down and
// the shift stays inside the 16 button bits.
bool ButtonDown(int8_t button) { return button >= 0 && button < 16 && (gPlatformState.JoystickButtons >> button & 1); }
bool ButtonWasDown(int8_t button) {
    return button >= 0 && button < 16 && (gPlatformState.JoystickButtonsPrevious >> button & 1);
}
// True only on the frame the button goes down, not while it is held.
bool ButtonPressed(int8_t button) { return ButtonDown(button) && !ButtonWasDown(button); }

// A sim without flight parameters reads a default-constructed static set, so callers always get a
// reference to read p1 from.
const FlightParams &Figures(const Sim *sim) {
    static const FlightParams none{};
    return sim->flight ? *sim->flight : none;
}

// Turns the world velocity into the ship's own axes through its matrix, so that later reads of
// bodyVelocity in the same step use the current velocity.
void RefreshBodyVelocity(Sim *s) { MatTransformPoint(s->bodyVelocity, s->velocity, s->matrix); }

// A throttle step at most every 3 centiseconds; while the set speed is 0
// only on a fresh press.
void Throttle(const Sim *s, bool down, bool fresh, void (*step)()) {
    if (!down) return;
    if (s->setSpeed == 0.0f && !fresh) return;
    // The clock gate applies only after a first step: a step at clock 100 blocks until 103, where
    // 103 - 100 is no longer below 3.
    if (gWorldFlightState.dunThrottleStepped && gCoreState.frame.dunGameClock - gWorldFlightState.dunThrottleClock < 3)
        return;
    gWorldFlightState.dunThrottleStepped = true;
    gWorldFlightState.dunThrottleClock = gCoreState.frame.dunGameClock;
    step();
}

void ReadThrottle(const SceneItem *o) {
    // The set speed is taken from the controlled object's sim when there is one, otherwise from
    // the object's own.
    const Sim *s = gWorldObjectsState.dunControlledObject && gWorldObjectsState.dunControlledObject->sim
                       ? gWorldObjectsState.dunControlledObject->sim
                       : o->sim;
    const bool up = KeyDown(kScanThrottleUp[0]) || KeyDown(kScanThrottleUp[1]) ||
                    ButtonDown(gWorldFlightState.dunThrottleButtons[0]);
    // Fresh means either throttle key went down this frame or the throttle button was just
    // pressed.
    const bool upFresh = (KeyDown(kScanThrottleUp[0]) && !KeyWasDown(kScanThrottleUp[0])) ||
                         (KeyDown(kScanThrottleUp[1]) && !KeyWasDown(kScanThrottleUp[1])) ||
                         ButtonPressed(gWorldFlightState.dunThrottleButtons[0]);
    const bool down = KeyDown(kScanThrottleDown[0]) || KeyDown(kScanThrottleDown[1]) ||
                      ButtonDown(gWorldFlightState.dunThrottleButtons[1]);
    const bool downFresh = (KeyDown(kScanThrottleDown[0]) && !KeyWasDown(kScanThrottleDown[0])) ||
                           (KeyDown(kScanThrottleDown[1]) && !KeyWasDown(kScanThrottleDown[1])) ||
                           ButtonPressed(gWorldFlightState.dunThrottleButtons[1]);
    // Up is tried before down. If both are held, up steps and stamps the clock, and down then sees
    // a gap of 0 and is refused that frame.
    Throttle(s, up, upFresh, guiThrottleUp);
    Throttle(s, down, downFresh, guiThrottleDown);
}

void Fire(SceneItem *o) {
    const bool down = ButtonDown(gWorldFlightState.dunFireButton) || KeyDown(kScanSpace);
    if (!down) return;
    const bool wasDown = ButtonWasDown(gWorldFlightState.dunFireButton) || KeyWasDown(kScanSpace);
    Weapon *w = dunCurrentWeapon(o);
    // A single-shot weapon fires only on the frame the trigger goes down. Other weapons fire on
    // every held frame; with no current weapon, dunLockTarget returns at once.
    if (w && (w->flags & WeaponFlag::SingleShot) && wasDown) return;
    dunLockTarget(o);
}

void TargetButton() {
    if (ButtonDown(gWorldFlightState.dunTargetButton)) {
        // While the button is held, the hold time grows by the frame step from 0. It restarts at 0
        // on the first down frame, or if it was negative.
        gWorldFlightState.dunTargetHold =
            ButtonWasDown(gWorldFlightState.dunTargetButton) && gWorldFlightState.dunTargetHold >= 0
                ? gWorldFlightState.dunTargetHold + gCoreState.frame.dunFrameStep
                : 0;
        return;
    }
    // A release after less than 50 of hold runs the target pick and sound; a longer hold ends with
    // no pick. Either way the hold is reset to -1.
    if (ButtonWasDown(gWorldFlightState.dunTargetButton) && gWorldFlightState.dunTargetHold >= 0 &&
        gWorldFlightState.dunTargetHold < 50)
        dunTargetLockSound();
    gWorldFlightState.dunTargetHold = -1;
}

void SelectionButtons() {
    if (ButtonPressed(gWorldFlightState.dunWeaponButtons[0])) guiWepSelectPbc(0);
    if (ButtonPressed(gWorldFlightState.dunWeaponButtons[1])) guiWepSelectMissile(0);
    // Because ButtonPressed is used, each press flips the axis swap once, not on every held frame.
    if (ButtonPressed(gWorldFlightState.dunSwapButton)) gWorldFlightState.dunAxisSwap = !gWorldFlightState.dunAxisSwap;
}

void TouchingBody(SceneItem *o) {
    Sim *s = o->sim;
    if ((s->flags & SimFlag::Jumping) || !(o->flags & SceneFlag::TouchingBody)) return;
    // The touching flag is used up here, so the approach check runs once per contact. While
    // jumping, the flag is left set.
    o->flags &= ~SceneFlag::TouchingBody;
    const uint32_t bits = dunCheckReentryApproach(o, gWorldFlightState.dunLastTouchedBody);
    guiSetReentryStatus(bits);
    // Cleared before the check, so any nonzero approach bits leave ReentryClean off; only a result
    // of 0 sets it and may start a capsule jump.
    s->flags &= ~SimFlag::ReentryClean;
    if (bits != 0) return;
    s->flags |= SimFlag::ReentryClean;
    if (gWorldFlightState.dunCapsuleStarCode != 0) guiCapsuleJump(nullptr);
}

}  // namespace

void guiControlPlayer(SceneItem *o) {
    Sim *s = o->sim;
    // Only the controlled object with a sim, and only while a station is taken, is steered here.
    if (o != gWorldObjectsState.dunControlledObject || !s || gWorldSharedState.StationId == Station::None) return;
    dunUpdateLpStatus(o);
    if (s->flags & SimFlag::AiPaused) {
        // While the AI is paused, thrust opposes body velocity at one tenth. For example, a body z
        // of 50 gives a thrust z of -5; firing and targeting are skipped for this step.
        s->thrust = {s->bodyVelocity.x * -0.1f, s->bodyVelocity.y * -0.1f, s->bodyVelocity.z * -0.1f};
        guiSetInterference(250);
        return;
    }
    if (!(s->flags & SimFlag::Autopilot)) {
        dunReadPlayerFlightInput(o);
        dunControlProbe(o);
    } else {
        // The flag is cleared before the autopilot's think. If the think sets it again, the
        // player's input is also read. The player's target is saved and restored around the think.
        s->flags &= ~SimFlag::PlayerInputAutopilot;
        SceneItem *target = s->target;
        dunai_ThinkShip(o);
        s->target = target;
        RefreshBodyVelocity(s);
        if (s->flags & SimFlag::PlayerInputAutopilot) dunReadPlayerFlightInput(o);
    }
    Fire(o);
    TargetButton();
    SelectionButtons();
    // Target points and full weapon updates run only for the player ship while it is not being
    // docked; otherwise the weapons update with no owner.
    if (o == gWorldObjectsState.dunPlayerShip && o->simulator != dunUpdateDocking) {
        TouchingBody(o);
        const uint32_t sides = o->avatar ? o->avatar->flags & AvatarFlag::SideBits : 0;
        const uint32_t mask = dunai_SideTargetMask(o) | 0x10;
        dunPickTargetPoint(o, 0, mask, sides | 0x20);
        dunPickTargetPoint(o, 1, mask, sides | 0x20);
        dunUpdateWeapons(o);
    } else {
        dunUpdateWeaponsNoOwner(o);
    }
}

void dunReadPlayerFlightInput(SceneItem *o) {
    Sim *s = o->sim;
    const FlightParams &f = Figures(s);
    // Lateral thrust runs to twice p1, and forward thrust to p1.
    const float full = f.p1 * 2.0f;
    const bool lds = s->flags & SimFlag::Lds;
    const bool strafe = !lds && (KeyDown(kScanStrafe[0]) || KeyDown(kScanStrafe[1]));
    float *demand = o->turnDemand;
    gWorldFlightState.dunStrafing = 0;
    if (!guiStickBlocked()) {
        if (!strafe) {
            // Each call moves the demand one eighth of the way toward the stick. For example, from
            // 0 toward 80 it goes to 10, then 18.75.
            demand[2] += (gWorldFlightState.dunStickX - demand[2]) / 8.0f;
            demand[1] += (gWorldFlightState.dunTwist - demand[1]) / 8.0f;
            demand[0] += (gWorldFlightState.dunStickY - demand[0]) / 8.0f;
        } else {
            // In strafe mode the stick gives lateral thrust scaled by full/328, so a stick value
            // of 164 gives half of full.
            s->thrust.x = gWorldFlightState.dunAxisSwap ? gWorldFlightState.dunTwist * full / 328.0f
                                                        : -gWorldFlightState.dunStickX * full / 328.0f;
            s->thrust.y = gWorldFlightState.dunStickY * full / 328.0f;
            gWorldFlightState.dunStrafing = 1;
        }
    } else if (!KeyDown(kScanJoyButton2)) {
        // With the stick blocked and no button, the demand decays by 7/8 per call, e.g. 16, 14,
        // 12.25.
        for (int i = 0; i < 3; ++i) demand[i] *= 7.0f / 8.0f;
    } else {
        demand[1] += (-gWorldFlightState.dunStickX - demand[1]) / 8.0f;
        demand[0] += (gWorldFlightState.dunStickY - demand[0]) / 8.0f;
    }
    if (gWorldFlightState.dunControlMethod == 2 && !gWorldFlightState.dunStrafing) {
        // Later hat bits win on a shared axis: with bits 1 and 4 both set, y ends at +full/2.
        if (gWorldFlightState.dunHatBits & 1) s->thrust.y = -full / 2.0f;
        if (gWorldFlightState.dunHatBits & 2) s->thrust.x = full / 2.0f;
        if (gWorldFlightState.dunHatBits & 4) s->thrust.y = full / 2.0f;
        if (gWorldFlightState.dunHatBits & 8) s->thrust.x = -full / 2.0f;
    }
    for (int i = 0; i < 3; ++i) o->turnRemaining[i] = demand[i];
    if (!lds) {
        // Forward thrust is zeroed every frame off autopilot, so it lasts only while a thrust key
        // is held. If both keys are held, the second wins with -p1.
        if (!(s->flags & SimFlag::Autopilot)) s->thrust.z = 0.0f;
        if (!gWorldFlightState.dunInfMode || std::fabs(s->bodyVelocity.z) <= kInfModeSpeedLimit) {
            if (KeyDown(gWorldFlightState.dunThrustKeys[0])) s->thrust.z = f.p1;
            if (KeyDown(gWorldFlightState.dunThrustKeys[1])) s->thrust.z = -f.p1;
        }
    }
    if (gPlatformState.JoystickPresent) {
        float *axes[3] = {&s->thrust.x, &s->thrust.y, &s->thrust.z};
        const float scale[3] = {full, full, f.p1};
        for (int i = 0; i < 3; ++i) {
            const int8_t axis = gWorldFlightState.dunThrustAxes[i];
            // A joystick axis overrides the keys only when it is bound, in range and not zero.
            if (axis < 0 || axis >= JOY_AXIS_COUNT || gPlatformState.JoystickAxes[axis] == 0) continue;
            *axes[i] = gPlatformState.JoystickAxes[axis] * scale[i] / 328.0f;
        }
    }
    ReadThrottle(o);
}

void dunLockTarget(SceneItem *o) {
    Weapon *w = dunCurrentWeapon(o);
    if (!w) return;
    Sim *s = o->sim;
    SceneItem *t = s->goal;
    // With no goal and auto-targeting on, whatever lies along the weapon's ray is taken, unless
    // its avatar shares a side bit with the player's own.
    if (!t && !gWorldFlightState.dunAutoTargetOff) {
        float distance = 0.0f;
        t = dunRayHitsObject(o, w, 30, 0, &distance, nullptr);
        const uint32_t ownSide = o->avatar ? o->avatar->flags & AvatarFlag::SideBits : 0;
        if (t && t->avatar && (t->avatar->flags & ownSide)) {
            t = nullptr;
        } else if (t) {
            // What the sight found is the player's choice from now on.
            dunSelectTarget(t);
            if (o == gWorldObjectsState.dunControlledObject) dunSetWeaponTarget(t);
        }
    }
    // A hit becomes both the ship's goal and the weapon's target. Without one, the old goal stays
    // and is still fired at.
    if (t) {
        s->goal = t;
        w->target = t;
    }
    const int result = int(dunFireWeapon(s->goal, o, w));
    // Only results 1 to 4 play the sound and are shown in the cockpit.
    if (result >= 1 && result <= 4) {
        SoundPlay(18, 0, 0, 0, 0);
        guiShowFireResult(result);
    }
}

void dunTargetLockSound() {
    dunPickTargetAndSubTarget();
    SoundPlay(58, 0, 0, 0, 0);
}
