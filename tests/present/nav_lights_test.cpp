// Navigation lights: the 43-light cap with the engine glow at point 0, the
// steady lights' masks, how colours are stored, taking lights out, the
// blink timing, countdown lights leaving in one pass, the presets' first
// light, the "nonavlights" switch and the steady lights' fading.
#include "present/effects/nav_lights.h"
#include "core/core_state.h"
#include "p3d_fixture.h"
#include "present/effects.h"
#include "present/effects/particles.h"
#include "present/frame_passes.h"
#include "world/damage/removal.h"
#include "world/world_state.h"

using namespace presenttest;

namespace {

// Each test starts with one owner object and a fixed random seed; TearDown puts card mode and the
// no-nav-lights switch back to 0, so a test that changes them cannot affect the next.
class NavLights : public P3DTest {
protected:
    void SetUp() override {
        Start(8);
        // A fixed seed makes any random draws made while lights are added repeat from run to run,
        // as the preset test relies on.
        dunSeedRand15(5);
        owner = Object(nullptr, 0, 0, 5000, 1000);
    }
    void TearDown() override {
        gCoreState.options.CardMode = 0;
        gCoreState.options.optNoNavLights = 0;
        P3DTest::TearDown();
    }
    TDP *Part() const {
        // Walks the children of the owner's avatar root and returns the first node whose particle
        // system is the owner's nav-light system, or nullptr when there is none.
        for (TDP *t = owner->avatar->root->child; t; t = t->sibling)
            if (ParticleSystemOf(t) == NavLightSystem(owner)) return t;
        return nullptr;
    }
    // Places a light on the x axis in model units; 1 is stored as 100 in the particle, as the
    // first test shows.
    void Add(float x, int32_t colour, int on, int off) {
        const Vec3 at = {x, 0, 0};
        AddNavLight(owner, &at, 0.3f, colour, on, off, 0);
    }
    // One frame of the lights' routine with the owner where it stands.
    void Update(int step = 1) {
        // The frame step is set before the routine runs, so Update(2) moves timers on by two
        // ticks: a countdown of 5 reads 3 after one call.
        gCoreState.frame.dunFrameStep = step;
        Mat4 world = owner->avatar->matrix;
        NavLightUpdate(Part(), &world);
    }
    SceneItem *owner = nullptr;
};

TEST_F(NavLights, TheFirstLightBringsTheEngineGlowAndTheSystemHoldsFortyThree) {
    // The first light makes the system with two points: the engine glow at index 0 and the new
    // light at index 1.
    Add(1, 4, 10, 75);
    ParticleSystem *ps = NavLightSystem(owner);
    ASSERT_NE(ps, nullptr);
    ASSERT_EQ(ps->count, 2);
    const Particle &glow = ps->points[0];
    EXPECT_EQ(glow.blink.phase, kNavEngineGlow);
    EXPECT_EQ(glow.blink.onTicks, 0);
    EXPECT_EQ(glow.blink.cycleTicks, 2048);
    EXPECT_EQ(glow.local.x, 0.0f);
    EXPECT_FLOAT_EQ(ps->points[1].local.x, 100.0f) << "model units kept x 100";
    // These 60 calls ask for 62 points in all; the count stops at kNavLightLimit and the extra
    // lights are dropped.
    for (int i = 0; i < 60; ++i) Add(float(i), 4, 10, 75);
    EXPECT_EQ(ps->count, kNavLightLimit);
    EXPECT_EQ(NavLightSystem(owner), ps) << "one system an object";
    // The glow follows the owner's light mask and level.
    owner->avatar->lightMask = 2048;
    owner->avatar->lightLevel = 100;
    owner->avatar->lightPercent = 50;
    // The flag is set first so the test can see that an update with the glow present clears it.
    ps->flags |= ParticleFlag::NavGeometryDone;
    Update();
    EXPECT_EQ(glow.life, 1);
    EXPECT_EQ(glow.shade, 50);
    EXPECT_FLOAT_EQ(glow.size, 1.0f);
    EXPECT_FALSE(ps->flags & ParticleFlag::NavGeometryDone) << "a glow always rebuilds the geometry";
    // Mask 1 lacks the 2048 bit, so on the next update the glow goes out and its life drops to 0.
    owner->avatar->lightMask = 1;
    Update();
    EXPECT_EQ(glow.life, 0);
}

// Colours 7 and 15 are stored as 71 and 79, while 5 and 16 stay as given. A blinking light's cycle
// is on plus off (10 + 75 = 85). When either time is 0 the light is steady, its onTicks is 0 and
// the cycle field holds the mask 1024.
TEST_F(NavLights, ColoursAndSteadyMasksAreStoredAsTheWorldGivesThem) {
    struct Case {
        int32_t colour;
        int on, off;
        uint16_t stored;
        int16_t cycle;  // blink cycle, or a steady light's mask
    } cases[] = {
        {5, 10, 75, 5, 85},   {7, 10, 75, 71, 85}, {15, 10, 75, 79, 85},
        {16, 10, 75, 16, 85}, {6, 0, 2, 6, 1024},  {6, 3, 0, 6, 1024},
    };
    for (const Case &c : cases) {
        Add(0, c.colour, c.on, c.off);
        const ParticleSystem *ps = NavLightSystem(owner);
        const Particle &p = ps->points[ps->count - 1];
        EXPECT_EQ(p.colour, c.stored) << c.colour;
        EXPECT_EQ(p.blink.cycleTicks, c.cycle) << c.colour;
        EXPECT_EQ(p.blink.onTicks == 0, c.on == 0 || c.off == 0) << c.colour;
        EXPECT_EQ(p.shade, 15);
    }
    // A linked light exists on the 3D card only; there it links the previous
    // light to itself and gives a steady one its new mask and its colour.
    const int before = NavLightSystem(owner)->count;
    // Bit 0x100 marks a linked light; with card mode 0 it is dropped and the count stays the same.
    Add(0, 0x100 | 9, 10, 10);
    EXPECT_EQ(NavLightSystem(owner)->count, before);
    gCoreState.options.CardMode = 1;
    // On the 3D card, the bits from 9 up (here 3) become the previous light's mask. The previous
    // light's link is set to the new light's index, and the new light takes the previous light's
    // colour.
    Add(0, (3 << 9) | 0x100 | 20, 10, 10);
    const ParticleSystem *ps = NavLightSystem(owner);
    ASSERT_EQ(ps->count, before + 1);
    const Particle &previous = ps->points[before - 1], &linked = ps->points[before];
    EXPECT_EQ(previous.link, uint32_t(before));
    EXPECT_EQ(previous.blink.cycleTicks, 3);
    EXPECT_EQ(linked.colour, previous.colour);
}

TEST_F(NavLights, RemovingALightMovesTheLaterOnesDown) {
    for (int i = 1; i <= 4; ++i) Add(float(i), 4, 10, 75);
    ParticleSystem *ps = NavLightSystem(owner);
    ASSERT_EQ(ps->count, 5);
    const Vec3 last = ps->points[4].local;
    // Index 4 is the last of five points, so only the count drops and the data stays in the slot.
    RemoveNavLight(Part(), 4);
    EXPECT_EQ(ps->count, 4);
    EXPECT_EQ(ps->points[4].local.x, last.x) << "the last one only leaves the count";
    // Removing index 2 shifts the later light at x = 3 (stored as 300) down into slot 2.
    RemoveNavLight(Part(), 2);
    EXPECT_EQ(ps->count, 3);
    EXPECT_FLOAT_EQ(ps->points[2].local.x, 300.0f);
    // With three points left, index 3, index 7 and the negative index are all outside the list and
    // change nothing.
    for (int16_t outside : {3, 7, -1}) {
        RemoveNavLight(Part(), outside);
        EXPECT_EQ(ps->count, 3) << outside;
    }
}

TEST_F(NavLights, ABlinkingLightIsLitForItsOnTimeInEachCycle) {
    Add(1, 4, 10, 75);
    Particle &p = NavLightSystem(owner)->points[1];
    // Phase 0 replaces the starting phase the light was given, so the pattern is lit for ticks 1
    // to 10 and dark for 11 to 85. Over 180 frames that is two full cycles of 85 followed by 10
    // lit frames.
    p.blink.phase = 0;
    std::string seen;
    for (int tick = 1; tick <= 180; ++tick) {
        Update();
        seen += p.life ? '#' : '.';
    }
    // Lit while the clock is at most 10, dark until 85, then round again.
    const std::string cycle = std::string(10, '#') + std::string(75, '.');
    EXPECT_EQ(seen.substr(0, 170), cycle + cycle);
    EXPECT_EQ(seen.substr(170), std::string(10, '#'));
}

TEST_F(NavLights, CountdownLightsLeaveInOnePassAndTheLightBehindIsExamined) {
    for (int i = 1; i <= 4; ++i) Add(float(i), 4, 10, 75);
    ParticleSystem *ps = NavLightSystem(owner);
    // Lights 1 and 2 are spent countdowns (0 left), and light 3 has 5 left. One pass of step 2
    // removes both spent lights, and light 3 moves into slot 1 with 3 left.
    for (int i : {1, 2}) {
        ps->points[i].blink = NavBlink{kNavCountdown, 0, 0};
    }
    ps->points[3].blink = NavBlink{kNavCountdown, 0, 5};
    Update(2);
    ASSERT_EQ(ps->count, 3) << "both spent lights leave in the same pass";
    EXPECT_FLOAT_EQ(ps->points[1].local.x, 300.0f);
    EXPECT_EQ(ps->points[1].blink.cycleTicks, 3) << "the light moved into the place counts down too";
    EXPECT_EQ(ps->points[1].shade, 32);
    EXPECT_EQ(ps->points[0].blink.phase, kNavEngineGlow) << "point 0 stays the glow";
}

TEST_F(NavLights, ThePresetsFirstLightIsASteadyMaskLightWhateverThePhaseBase) {
    struct Case {
        int kind;
        int count;
    } cases[] = {{10, 1}, {11, 4}, {2, 6}, {0, 12}, {7, 12}};
    for (const Case &c : cases) {
        // Enough draws to meet every phase base 0..89, 1 among them.
        for (int seed = 0; seed < 300; ++seed) {
            SceneItem *ship = Object(nullptr, 0, 0, 0, 100);
            dunSeedRand15(uint32_t(seed));
            AddNavLights(ship, c.kind);
            ParticleSystem *ps = NavLightSystem(ship);
            ASSERT_NE(ps, nullptr);
            // The expected count per kind comes from the table; for multi-light kinds, point 0
            // must be a steady light with mask 1 and phase 0 for every seed.
            ASSERT_EQ(ps->count, c.count) << c.kind;
            if (c.count > 1) {
                ASSERT_EQ(ps->points[0].blink.phase, 0) << "kind " << c.kind << " seed " << seed;
                ASSERT_EQ(ps->points[0].blink.cycleTicks, 1);
            }
            Mat4 world = ship->avatar->matrix;
            TDP *part = ship->avatar->root->child;
            while (part && ParticleSystemOf(part) != ps) part = part->sibling;
            NavLightUpdate(part, &world);
            ASSERT_EQ(ps->count, c.count) << "no light of a preset leaves by itself";
            // Deleting the ship and resetting the world gives each seed a clean start.
            dunDeleteSceneItem(ship);
            dunResetWorld();
        }
    }
}

TEST_F(NavLights, NoNavLightsSwitchAddsNothing) {
    gCoreState.options.optNoNavLights = 1;
    Add(1, 4, 10, 75);
    // With the switch on, no light system is made at all.
    EXPECT_EQ(NavLightSystem(owner), nullptr);
}

TEST_F(NavLights, SteadyLightsFadeInAndOutWithTheOwnersMask) {
    struct Case {
        uint8_t card;
        std::vector<int> on, off;  // shades after each frame
    } cases[] = {
        {0, {30, 62, 126, 254}, {63, 31, 15, 7, 3, 1, 0}},
        {1, {35, 55, 75, 95, 115, 100}, {80, 60, 40, 20, 0}},
    };
    for (const Case &c : cases) {
        gCoreState.options.CardMode = c.card;
        SceneItem *ship = Object(nullptr, 0, 0, 0, 100);
        owner = ship;
        Add(1, 4, 0, 5);  // steady, mask 1024
        Particle &p = NavLightSystem(ship)->points[1];
        ASSERT_EQ(p.blink.cycleTicks, 1024);
        // The mask 1024 matches the steady light's stored cycle field, so the light fades in.
        ship->avatar->lightMask = 1024;
        for (int shade : c.on) {
            Update();
            EXPECT_EQ(int16_t(p.shade), shade) << int(c.card);
            EXPECT_EQ(p.life, 1);
        }
        ship->avatar->lightMask = 0;
        for (int shade : c.off) {
            Update();
            EXPECT_EQ(int16_t(p.shade), shade) << int(c.card);
            EXPECT_EQ(p.life, shade >= 1 ? 1 : 0) << int(c.card) << " shade " << shade;
        }
        dunResetWorld();
    }
}

// A gun's flash lights the engine glow at the level it sets, and the glow
// runs down with the frames: one shot does not leave a glow of full size.
TEST_F(NavLights, TheFlashOfAShotRunsDown) {
    Add(1, 4, 10, 75);
    owner->avatar->lightMask = 2048;
    owner->avatar->lightPercent = 100;
    const Vec3 muzzle = {0, 0, 0};
    // The flash sets the owner's light level to 50. Each Update(2) lowers it, reaching 0 within 30
    // updates, and the update after that leaves the glow's size and shade at 0.
    FlashNavLight(owner, 2, 0, &muzzle);
    ASSERT_EQ(owner->avatar->lightLevel, 50);
    const Particle &glow = NavLightSystem(owner)->points[0];
    Update(2);
    EXPECT_FLOAT_EQ(glow.size, 1.0f) << "the flash at its full size";
    for (int i = 0; i < 30; ++i) Update(2);
    EXPECT_EQ(owner->avatar->lightLevel, 0);
    Update(2);
    EXPECT_FLOAT_EQ(glow.size, 0.0f);
    EXPECT_EQ(glow.shade, 0);
}

}  // namespace
