/*
 * Checks the joystick, force-feedback and relative-mouse layer against an SDL virtual stick and
 * two recording backends. A fake haptic backend logs every call with its effect and hands out
 * rising handles, and a fake relative mouse replays queued readings; both reach the test's
 * FakeInput through gFake. Hooks supply the layers above: a bearing function for hit directions
 * and pointer margins for clamping. JoystickInit or ffInit runs first, then JoystickPoll reads
 * axes, hat, buttons and the mouse into gPlatformState. TearDown releases the effects and closes
 * the stick before the backends are removed.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/virtual_stick.h"
#include "core/core_state.h"
#include "core/options.h"
#include "os/input/input.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"

namespace {

// ---- a recording haptic side and a scripted relative mouse ----------------------

struct HapticCall {
    // Name of the backend entry that ran.
    std::string what;
    // Effect handle, or -1 for entries that take none.
    int handle;
    // Copy of the effect passed to create or update; empty otherwise.
    OsEffect effect;
};

struct FakeInput {
    // Result the fake haptic open returns; false means no force-feedback device.
    bool haptic = true;
    std::vector<HapticCall> calls;
    // Handle the next create returns; it rises by one per create.
    int nextHandle = 0;
    // Result of the fake mouse's first entry.
    bool mouse = true;
    // Counts calls to that first entry, so a test can prove the mouse was never started.
    int mouseStarts = 0;
    std::vector<OsRelativeMouse> motions;  // one per read
};
// The backends are captureless lambdas, so they find the current test's FakeInput through this
// pointer, which SetUp sets.
FakeInput *gFake;

// The entries run in this order: open, close, acquire, unacquire, create, update, start, release.
// Each logs one HapticCall, and only open's result can be configured.
const OsHapticBackend kFakeHaptic = {
    [] {
        gFake->calls.push_back({"open", -1, {}});
        return gFake->haptic;
    },
    [] {
        gFake->calls.push_back({"close", -1, {}});
    },
    [] {
        gFake->calls.push_back({"acquire", -1, {}});
        return true;
    },
    [] {
        gFake->calls.push_back({"unacquire", -1, {}});
    },
    [](const OsEffect &e) {
        gFake->calls.push_back({"create", gFake->nextHandle, e});
        return gFake->nextHandle++;
    },
    [](int h, const OsEffect &e) {
        gFake->calls.push_back({"update", h, e});
        return true;
    },
    [](int h) {
        gFake->calls.push_back({"start", h, {}});
        return true;
    },
    [](int h) {
        gFake->calls.push_back({"release", h, {}});
    },
};

// The first entry counts starts and returns the configured result. The second does nothing, the
// third always succeeds, and the fourth pops the oldest queued reading.
const OsRelativeMouseBackend kFakeMouse = {
    [] {
        ++gFake->mouseStarts;
        return gFake->mouse;
    },
    [] {},
    [] { return true; },
    [](OsRelativeMouse *m) {
        // An empty queue gives an all-zero reading and still succeeds, so extra polls see no
        // motion.
        if (gFake->motions.empty()) {
            *m = OsRelativeMouse{};
            return true;
        }
        *m = gFake->motions.front();
        gFake->motions.erase(gFake->motions.begin());
        return true;
    },
};

// ---- the floors above: the HUD's bearing and the GUI pointer's reach -------------

int32_t gMarginX, gMarginY;

PlatformHooks AboveHooks() {
    PlatformHooks h{};
    // Takes d as atan(b / a) in degrees, then returns 90 - d when a >= 0 and -d - 90 when a < 0.
    // So (0, -3) gives 90 + 90 = 180, (-2, 0) gives -90 and (2, 0) gives 90; when a = 0, b / a
    // becomes an infinity and atan gives ±90.
    h.bearingDegrees = [](double a, double b) {
        double d = std::atan(b / a) * 180.0 / 3.14159265358979323846;
        return a < 0 ? -d - 90.0 : 90.0 - d;
    };
    // The margins come from gMarginX and gMarginY, so each test can set its own.
    h.pointerMargins = [](int32_t *x, int32_t *y) {
        *x = gMarginX;
        *y = gMarginY;
    };
    return h;
}

using ruvotest::VirtualStick;

// SetUp turns the window mouse on, so the relative mouse stays off unless a test clears
// optWinMouse. It also zeroes axis inversion and enables force feedback. Tests that loop over
// cases call SetUp again to reset between them.
class Joystick : public ::testing::Test {
protected:
    FakeInput fake;
    void SetUp() override {
        ResetOptions();
        gCoreState.options.optWinMouse = 0xFF;
        gFake = &fake;
        osSetHapticBackend(&kFakeHaptic);
        osSetRelativeMouseBackend(&kFakeMouse);
        for (int32_t &i : gPlatformState.JoyInvert) i = 0;
        MouseStateReset();
        gPlatformState.DirectInputMouse = 0;
        gPlatformState.ffEnabled = 0xFF;
        gMarginX = gMarginY = 0;
        PlatformHooks above = AboveHooks();
        SetPlatformHooks(&above);
    }
    void TearDown() override {
        SetPlatformHooks(nullptr);
        // Effects are released and the stick closed while the fake backends are still installed,
        // so those calls land in the fake.
        ffRelease();
        osJoystickClose();
        osSetHapticBackend(nullptr);
        osSetRelativeMouseBackend(nullptr);
        for (int32_t &i : gPlatformState.JoyInvert) i = 0;
        ResetOptions();
    }
};

TEST_F(Joystick, NoJoystickIsACleanNoOp) {
    // With no virtual stick and a failing haptic open, init records that there is no stick and
    // leaves force feedback off.
    fake.haptic = false;
    JoystickInit();
    EXPECT_EQ(gPlatformState.NoJoystick, 1);
    EXPECT_EQ(gPlatformState.JoystickPresent, 0);
    // The hat rests centred: a 0 would be the hat held forward.
    int16_t *axes = JoystickPoll();
    for (int i = 0; i < JOY_AXIS_COUNT; ++i) EXPECT_EQ(axes[i], i == JOY_POV ? -1 : 0) << i;
    EXPECT_EQ(gPlatformState.ffOn, 0);
    // After the failed open, none of these force-feedback calls reaches a backend entry.
    ffSetStickCondition(1, 2);
    ffFirePulse(0, 100);
    ffHitJolt(5000, 1, 0, 1);
    ffReacquire();
    ASSERT_EQ(fake.calls.size(), 1u);  // the one attempt to open
    EXPECT_EQ(fake.calls[0].what, "open");
}

TEST_F(Joystick, AxesDeadZonesAndRudder) {
    struct Case {
        int axes;  // 2: X/Y only, 3: with Z, 4: with R, 6: with U and V
        bool noRudder;
        int raw[6];  // after centring and / 100
        int16_t want[JOY_AXIS_COUNT];
    } cases[] = {
        {2, false, {40, 60, 0, 0, 0, 0}, {0, 10, 0, 0, -1, 0, 0}},
        {2, false, {-60, -49, 0, 0, 0, 0}, {-10, 0, 0, 0, -1, 0, 0}},
        // With a Z axis the throttle comes from its range: half way is 47.
        {4, false, {0, 0, 0, 200, 0, 0}, {0, 0, 50, 47, -1, 0, 0}},
        {4, false, {0, 0, 0, -149, 0, 0}, {0, 0, 0, 47, -1, 0, 0}},
        {4, true, {0, 0, 0, 200, 0, 0}, {0, 0, 0, 47, -1, 0, 0}},
        {6, false, {0, 0, 100, 0, 70, -80}, {0, 0, 0, 50, -1, 20, -30}},
        {6, false, {0, 0, 49, 0, 0, 0}, {0, 0, 0, 0, -1, 0, 0}},
    };
    // Each case resets through SetUp and builds a fresh stick, which goes away at the end of its
    // iteration.
    for (const Case &c : cases) {
        SetUp();
        gCoreState.options.optNoRudder = c.noRudder ? 0xFF : 0;
        VirtualStick stick(c.axes, 4, 1);
        for (int a = 0; a < c.axes; ++a) stick.Deflect(a, c.raw[a]);
        JoystickInit();
        ASSERT_EQ(gPlatformState.JoystickPresent, 0xFF);
        int16_t *axes = JoystickPoll();
        // These axes read 0 for 40 and -49, 10 for 60, -10 for -60, 20 for 70 and -30 for -80. The
        // -1 in each want is the centred hat.
        for (int i = 0; i < JOY_AXIS_COUNT; ++i) EXPECT_EQ(axes[i], c.want[i]) << c.axes << " axes, entry " << i;
    }
}

TEST_F(Joystick, ThrottleFromTheZRange) {
    // Three axes, no buttons and no hats: with a third axis, init takes the throttle from Z's
    // range.
    VirtualStick stick(3, 0, 0);
    JoystickInit();
    EXPECT_TRUE(gPlatformState.JoyThrottleFromZRange);
    // The throttle runs opposite to Z. 32767 reads 0, -32768 reads 100 and centre reads 47. 30000,
    // short of the end, still reads 0.
    const std::pair<Sint16, int16_t> cases[] = {{32767, 0}, {-32768, 100}, {0, 47}, {30000, 0}};
    for (auto [raw, want] : cases) {
        SDL_JoystickSetVirtualAxis(stick.joy, 2, raw);
        EXPECT_EQ(JoystickPoll()[JOY_THROTTLE], want) << raw;
    }
}

TEST_F(Joystick, HatButtonsAndInvert) {
    VirtualStick stick(2, 8, 1);
    JoystickInit();
    // Hat positions read in hundredths of a degree clockwise from up: right-up is 4500 and left-up
    // is 31500. Centred reads -1.
    const std::pair<Uint8, int16_t> hats[] = {{SDL_HAT_UP, 0},       {SDL_HAT_RIGHTUP, 4500}, {SDL_HAT_RIGHT, 9000},
                                              {SDL_HAT_DOWN, 18000}, {SDL_HAT_LEFTUP, 31500}, {SDL_HAT_CENTERED, -1}};
    for (auto [hat, want] : hats) {
        SDL_JoystickSetVirtualHat(stick.joy, 0, hat);
        EXPECT_EQ(JoystickPoll()[JOY_POV], want) << int(hat);
    }

    // Buttons 0 and 2 set bits 0 and 2, giving 0x5, and mark KeyDownTable entries 0x80 and 0x82.
    // Button 1's entry at 0x81 stays clear.
    SDL_JoystickSetVirtualButton(stick.joy, 0, 1);
    SDL_JoystickSetVirtualButton(stick.joy, 2, 1);
    JoystickPoll();
    EXPECT_EQ(gPlatformState.JoystickButtons, 0x5);
    EXPECT_EQ(gPlatformState.JoystickButtonsPrevious, 0);
    EXPECT_EQ(gPlatformState.KeyDownTable[0x80], 0xFF);
    EXPECT_EQ(gPlatformState.KeyDownTable[0x81], 0);
    EXPECT_EQ(gPlatformState.KeyDownTable[0x82], 0xFF);
    // All eight buttons at once read 255, which counts as none.
    for (int b = 0; b < 8; ++b) SDL_JoystickSetVirtualButton(stick.joy, b, 1);
    JoystickPoll();
    EXPECT_EQ(gPlatformState.JoystickButtons, 0);
    // The previous word still moves forward, to the 0x5 of the last poll.
    EXPECT_EQ(gPlatformState.JoystickButtonsPrevious, 0x5);
    EXPECT_EQ(gPlatformState.KeyDownTable[0x80], 0);

    // With X inverted, 80 reads -30 instead of 30. Y is not inverted, so -90 reads -40, which also
    // lands in JoystickAxes.
    stick.Deflect(0, 80);
    stick.Deflect(1, -90);
    gPlatformState.JoyInvert[JOY_X] = 1;
    EXPECT_EQ(JoystickPoll()[JOY_X], -30);
    EXPECT_EQ(gPlatformState.JoystickAxes[JOY_Y], -40);
}

TEST_F(Joystick, InitPollsTwiceSoThePreviousWordIsValid) {
    VirtualStick stick(2, 4, 0);
    SDL_JoystickSetVirtualButton(stick.joy, 1, 1);
    // Button 1, held from the start, shows as 0x2 in both the current and the previous word.
    JoystickInit();
    EXPECT_EQ(gPlatformState.JoystickButtons, 0x2);
    EXPECT_EQ(gPlatformState.JoystickButtonsPrevious, 0x2);
}

TEST_F(Joystick, UnpluggedStickGivesNoDeflection) {
    // Allocated on the heap so the test can take it apart by hand.
    auto *stick = new VirtualStick(2, 4, 0);
    stick->Deflect(0, 90);
    JoystickInit();
    EXPECT_EQ(JoystickPoll()[JOY_X], 40);
    EXPECT_EQ(JoystickPoll()[JOY_POV], -1);  // a stick without a hat
    // Closing the virtual stick and detaching it acts as unplugging it.
    SDL_JoystickClose(stick->joy);
    stick->joy = nullptr;
    SDL_JoystickDetachVirtual(stick->index);
    stick->index = -1;
    // With the stick gone, X reads 0 and the hat stays centred.
    EXPECT_EQ(JoystickPoll()[JOY_X], 0);
    EXPECT_EQ(JoystickPoll()[JOY_POV], -1);
    delete stick;
}

// ---- force feedback ------------------------------------------------------------------

std::vector<HapticCall> Creates(const FakeInput &f) {
    // Keeps only the create calls, in the order they were made.
    std::vector<HapticCall> out;
    for (const HapticCall &c : f.calls)
        if (c.what == "create") out.push_back(c);
    return out;
}

TEST_F(Joystick, SpringAtStartAndItsCondition) {
    // ffInit opens the device, creates one spring as the only effect at start, and starts it as
    // its last call.
    ffInit();
    ASSERT_EQ(gPlatformState.ffOn, 0xFF);
    auto creates = Creates(fake);
    ASSERT_EQ(creates.size(), 1u);
    const OsEffect &s = creates[0].effect;
    EXPECT_EQ(s.kind, OS_EFFECT_SPRING);
    EXPECT_EQ(s.duration, kOsInfinite);
    EXPECT_EQ(s.samplePeriod, 10000);
    EXPECT_EQ(s.gain, 10000);
    EXPECT_EQ(s.triggerButton, -1);
    EXPECT_TRUE(s.axisX && s.axisY);
    EXPECT_EQ(s.condition[0].positiveCoefficient, 5000);
    EXPECT_EQ(s.condition[1].negativeCoefficient, 5000);
    EXPECT_EQ(fake.calls.back().what, "start");

    // Only the positive coefficients change, to 3000 on the first axis and 7000 on the second. The
    // negative coefficients keep 5000, and the update goes to the spring's own handle.
    ffSetStickCondition(3000, 7000);
    const HapticCall &u = fake.calls.back();
    ASSERT_EQ(u.what, "update");
    EXPECT_EQ(u.handle, gPlatformState.ffSpring);
    EXPECT_EQ(u.effect.condition[0].positiveCoefficient, 3000);
    EXPECT_EQ(u.effect.condition[1].positiveCoefficient, 7000);
    EXPECT_EQ(u.effect.condition[0].negativeCoefficient, 5000);
    EXPECT_EQ(u.effect.condition[1].negativeCoefficient, 5000);

    uint8_t none = 0;
    int effect = -1;
    // A null or zero-valued first argument makes FFConditionEffectCreate return FF_E_INVALIDARG.
    EXPECT_EQ(FFConditionEffectCreate(nullptr, &effect, 11, -1, 1, 0, 1, 0, -1), FF_E_INVALIDARG);
    EXPECT_EQ(FFConditionEffectCreate(&none, &effect, 11, -1, 1, 0, 1, 0, -1), FF_E_INVALIDARG);
}

TEST_F(Joystick, JoltParameters) {
    ffInit();
    struct Case {
        const char *name;
        void (*jolt)();
        int32_t direction, magnitude, duration, attackLevel, attackTime, fadeLevel, fadeTime;
    } cases[] = {
        {"fire", [] { ffFirePulse(1234, 4500); }, 4500, 8000, 400000, 8000, 0, 0, 400000},
        {"fire alt", [] { ffFirePulseAlt(6000, 27000); }, 27000, 6000, 500000, 0, 300000, 0, 200000},
        {"hit from behind", [] { ffHitJolt(12000, 0, 5, -3); }, 18000, 10000, 420000, 0, 20000, 0, 400000},
        {"hit from the left", [] { ffHitJolt(3000, -2, 0, 0); }, 27000, 3000, 420000, 0, 20000, 0, 400000},
        {"hit alt from the right", [] { ffHitJoltAlt(15000, 2, 0, 0); }, 9000, 10000, 400000, 10000, 0, 0, 400000},
        {"hit alt ahead", [] { ffHitJoltAlt(700, 0, 0, 4); }, 0, 700, 400000, 700, 0, 0, 400000},
    };
    // The expected hit directions match the bearing hook's angle on each call's second and fourth
    // arguments, times 100 and wrapped into 0..35999. (0, -3) gives 18000, and (-2, 0) gives
    // -9000, which is stored as 27000. Magnitudes above 10000 are expected as 10000.
    for (const Case &c : cases) {
        // The log is cleared for each case, so the case's single create and its closing start can
        // be found.
        fake.calls.clear();
        c.jolt();
        auto creates = Creates(fake);
        ASSERT_EQ(creates.size(), 1u) << c.name;
        const OsEffect &e = creates[0].effect;
        EXPECT_EQ(e.kind, OS_EFFECT_CONSTANT) << c.name;
        EXPECT_EQ(e.direction, c.direction) << c.name;
        EXPECT_EQ(e.magnitude, c.magnitude) << c.name;
        EXPECT_EQ(e.duration, c.duration) << c.name;
        EXPECT_EQ(e.attackLevel, c.attackLevel) << c.name;
        EXPECT_EQ(e.attackTime, c.attackTime) << c.name;
        EXPECT_EQ(e.fadeLevel, c.fadeLevel) << c.name;
        EXPECT_EQ(e.fadeTime, c.fadeTime) << c.name;
        EXPECT_EQ(e.gain, 10000);
        EXPECT_EQ(e.samplePeriod, 0);
        EXPECT_TRUE(e.axisX && e.axisY && e.hasEnvelope);
        EXPECT_EQ(fake.calls.back().what, "start") << c.name;
        EXPECT_EQ(fake.calls.back().handle, creates[0].handle);
    }
    // A second jolt of a kind releases the effect its slot held first.
    fake.calls.clear();
    // A second fire pulse first releases the handle the fire slot holds, then creates and starts a
    // new effect.
    int held = gPlatformState.ffJoltSlots[FF_SLOT_FIRE];
    ffFirePulse(0, 0);
    ASSERT_GE(fake.calls.size(), 3u);
    EXPECT_EQ(fake.calls[0].what, "release");
    EXPECT_EQ(fake.calls[0].handle, held);

    // Every hit direction lies in 0..35999.
    for (float x : {-1.0f, -0.001f, 0.0f, 0.001f, 1.0f})
        for (float z : {-1.0f, 0.0f, 1.0f}) {
            int32_t d = ffHitDirection(x, z);
            EXPECT_GE(d, 0);
            EXPECT_LT(d, 36000);
        }

    // Shutdown releases every effect, then the device.
    fake.calls.clear();
    // Five releases are expected before the device is unacquired and closed; afterwards force
    // feedback is marked off.
    ffRelease();
    std::vector<std::string> whats;
    for (const HapticCall &c : fake.calls) whats.push_back(c.what);
    EXPECT_EQ(whats,
              (std::vector<std::string>{"release", "release", "release", "release", "release", "unacquire", "close"}));
    EXPECT_EQ(gPlatformState.ffOn, 0);
}

TEST_F(Joystick, SwitchedOffForceFeedbackOpensNothing) {
    // With force feedback switched off, ffInit never calls open at all.
    gPlatformState.ffEnabled = 0;
    ffInit();
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(gPlatformState.ffOn, 0);
}

// ---- relative mouse ------------------------------------------------------------

TEST_F(Joystick, RelativeMouseFeedsTheMouseState) {
    // Clearing optWinMouse lets ffInit start the relative mouse.
    gCoreState.options.optWinMouse = 0;
    ffInit();
    ASSERT_EQ(gPlatformState.DirectInputMouse, 0xFF);
    gPlatformState.mouse.x = 100;
    gPlatformState.mouse.y = 100;
    KeyQueueReset();
    // A reading holds dx, dy, the wheel, four button bytes with 0x80 as pressed, and three
    // placement fields left at 0.
    OsRelativeMouse press{5, -3, 120, {0x80, 0, 0, 0}, 0, 0, 0};
    OsRelativeMouse hold{1, 1, 0, {0x80, 0x80, 0, 0}, 0, 0, 0};
    OsRelativeMouse release{0, 0, -240, {0, 0, 0, 0}, 0, 0, 0};
    fake.motions = {press, hold, release};

    JoystickPoll();
    // The first reading moves the pointer by (5, -3) to 105 and 97, presses the left button and
    // queues 0xA400.
    EXPECT_EQ(gPlatformState.mouse.x, 105);
    EXPECT_EQ(gPlatformState.mouse.y16, 97);
    EXPECT_EQ(gPlatformState.mouse.leftDowns, 1);
    EXPECT_EQ(gPlatformState.mouse.leftUps, 0);
    EXPECT_EQ(gPlatformState.KeyDownTable[KEY_LEFT_BUTTON], 0xFF);
    EXPECT_EQ(KeyQueueGet(), 0xA400);

    JoystickPoll();
    // leftDowns is 0 again on this poll. The held right button marks its table entry and keyFlags
    // 3 covers both buttons, yet no word is queued.
    EXPECT_EQ(gPlatformState.mouse.leftDowns, 0);
    EXPECT_EQ(gPlatformState.KeyDownTable[KEY_RIGHT_BUTTON], 0xFF);
    EXPECT_EQ(gPlatformState.mouse.keyFlags, 3u);
    EXPECT_EQ(KeyQueueCount(), 0);

    JoystickPoll();
    EXPECT_EQ(gPlatformState.mouse.leftUps, 1);
    EXPECT_EQ(gPlatformState.KeyDownTable[KEY_LEFT_BUTTON], 0);
    // Releasing the left button counts one up and queues 0xA500. The wheel's -120 equals the
    // running sum 120 + 0 - 240.
    EXPECT_EQ(KeyQueueGet(), 0xA500);
    EXPECT_EQ(gPlatformState.mouse.wheel, -120);
}

TEST_F(Joystick, RelativeMouseStaysInsideThePointerMargins) {
    gCoreState.options.optWinMouse = 0;
    ffInit();
    // The screen surface gets a one-byte pixel buffer and a 640x480 size, which the clamping
    // reads. The saved surface is put back at the end.
    uint8_t pixel = 0;
    Surface saved = gPlatformState.ScreenSurface;
    gPlatformState.ScreenSurface.pixels = &pixel;
    gPlatformState.ScreenSurface.width = 640;
    gPlatformState.ScreenSurface.height = 480;
    gMarginX = 8;
    gMarginY = 12;
    // Motions add up; a placed reading (the pointer's place on the frame)
    // puts the pointer there, within the margins too.
    struct Case {
        int dx, dy, x, y;
        bool placed;
    } cases[] = {{-5000, -5000, 9, 13, false}, {100, 100, 109, 113, false}, {5000, 5000, 631, 467, false},
                 {-1, -1, 630, 466, false},    {320, 200, 320, 200, true},  {2, 700, 9, 467, true}};
    // With margins 8 and 12, the pointer stays within x 9..631 and y 13..467, which is margin + 1
    // up to size - margin - 1. -5000 pins it to (9, 13), +100 then gives (109, 113), and +5000
    // pins it to (631, 467). A placed (2, 700) also clamps, to (9, 467).
    for (const Case &c : cases) {
        OsRelativeMouse m{c.dx, c.dy, 0, {0, 0, 0, 0}, 0, 0, 0};
        // A placed reading sets the fifth field to 1 and carries the position in the last two
        // fields.
        if (c.placed) m = {0, 0, 0, {0, 0, 0, 0}, 1, c.dx, c.dy};
        fake.motions = {m};
        JoystickPoll();
        EXPECT_EQ(gPlatformState.mouse.x, c.x);
        EXPECT_EQ(gPlatformState.mouse.y, c.y);
        // x16 follows x.
        EXPECT_EQ(gPlatformState.mouse.x16, c.x);
    }
    gPlatformState.ScreenSurface = saved;
}

TEST_F(Joystick, WinMouseNeverReadsTheRelativeMouse) {
    gCoreState.options.optWinMouse = 0xFF;
    // With the window mouse on, the relative mouse is never started, and a queued wheel move and
    // click produce no word.
    ffInit();
    EXPECT_EQ(fake.mouseStarts, 0);
    EXPECT_EQ(gPlatformState.DirectInputMouse, 0);
    fake.motions = {{0, 0, 120, {0x80, 0, 0, 0}, 0, 0, 0}};
    KeyQueueReset();
    JoystickPoll();
    EXPECT_EQ(KeyQueueCount(), 0);
    EXPECT_FALSE(MouseReadDirectInput());
}

}  // namespace
