// The star field and the sky: star counts and brightness, stars behind the
// viewer, the streak counter shared by several views, the points and
// streaks each move draws, 8-bit blending and the 16-bit pass-over; the
// sky tables, the palette ramps, system 26, the sky sphere's brightness
// steps, and backdrops loaded from sphere and grid files.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "RES/res_state.h"
#include "common/temp_dir.h"
#include "core/core_state.h"
#include "core/numbers.h"
#include "core/options.h"
#include "p3d_fixture.h"
#include "present/frame_passes.h"
#include "present/present_state.h"
#include "present/sky/sky.h"
#include "present/sky/sky_state.h"
#include "present/sky/stars.h"
#include "shape_files.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

using namespace presenttest;

namespace {

constexpr float kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

class Stars : public P3DTest {
protected:
    void SetUp() override {
        Start(8, false);
        // Star blur on, as the sample settings have it.
        gCoreState.options.optNoStreaks = 0;
    }
    void TearDown() override {
        if (buffer) VtPixelmapFree(buffer);
        gCoreState.options.optNoStreaks = 0;
        P3DTest::TearDown();
    }
    // A 64 x 48 colour buffer of the depth, its origin at the middle, filled
    // with the colour.
    void Buffer(int depth, uint32_t fill) {
        if (buffer) VtPixelmapFree(buffer);
        buffer = VtPixelmapAllocate(depth == 8 ? VT_PMT_INDEX_8 : VT_PMT_RGB_565, 64, 48, nullptr, 0);
        buffer->origin_x = 32;
        buffer->origin_y = 24;
        VtPixelmapFill(buffer, fill);
        this->depth = depth;
    }
    uint32_t At(int x, int y) { return VtPixelmapPixelGet(buffer, x, y); }
    int Lit(uint32_t background) {
        int n = 0;
        for (int y = -24; y < 24; ++y)
            for (int x = -32; x < 32; ++x) n += At(x, y) != background;
        return n;
    }
    // Star i seen at the screen pixel (x, y) with a projection scale of 100.
    static void Place(int i, float x, float y, uint8_t brightness) {
        // A little inside the pixel, so that rounding cannot move it.
        x += x < 0 ? -0.3f : 0.3f;
        y += y < 0 ? -0.3f : 0.3f;
        const float l = std::sqrt(x * x + y * y + 100 * 100);
        gPresentSkyState.stars.direction[i][0] = x / l * kStarDistance;
        gPresentSkyState.stars.direction[i][1] = y / l * kStarDistance;
        gPresentSkyState.stars.direction[i][2] = 100 / l * kStarDistance;
        gPresentSkyState.stars.brightness[i] = brightness;
        gPresentSkyState.stars.rampBase[i] = kStarRampBase;
    }
    // One pass that draws streaks: the star was last at (px, py).
    void Streak(float x, float y, int px, int py, uint8_t brightness) {
        gPresentSkyState.stars.count = 1;
        Place(0, x, y, brightness);
        gPresentSkyState.stars.previous[0][0] = float(px);
        gPresentSkyState.stars.previous[0][1] = float(py);
        gPresentSkyState.stars.previouslyVisible[0] = 1;
        gPresentSkyState.starStreakCounter = 1;
        P3DDrawStarsInto(buffer, kIdentity, 100, depth);
    }
    vt_pixelmap *buffer = nullptr;
    int depth = 8;
};

TEST_F(Stars, TheListHoldsAtMost1200AndRandomStarsAreFarAndCrowdTheMiddlePlane) {
    struct Case {
        int asked, kept;
    } cases[] = {{5000, 1200}, {1201, 1200}, {1200, 1200}, {300, 300}, {0, 0}, {-7, 0}};
    for (const Case &c : cases) {
        P3DGenerateStarfield(c.asked);
        EXPECT_EQ(gPresentSkyState.stars.count, c.kept) << c.asked;
    }
    // A larger list after a smaller one stays inside the arrays.
    P3DGenerateStarfield(10);
    P3DGenerateStarfield(1200);
    int nearPlane = 0;
    for (int i = 0; i < gPresentSkyState.stars.count; ++i) {
        const float *d = gPresentSkyState.stars.direction[i];
        EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), kStarDistance, kStarDistance * 1e-3f);
        EXPECT_GE(gPresentSkyState.stars.brightness[i], 8);
        EXPECT_LE(gPresentSkyState.stars.brightness[i], 36);
        EXPECT_EQ(gPresentSkyState.stars.rampBase[i], 16);
        nearPlane += std::fabs(d[1]) < 0.26f * kStarDistance;  // within 15 degrees
    }
    // Evenly spread, a quarter of the sky lies that near the plane; the
    // list crowds over half of its stars there.
    EXPECT_GT(nearPlane, 1200 / 2);
    // An empty list draws nothing.
    Buffer(8, 16);
    P3DGenerateStarfield(0);
    gPresentSkyState.starStreakCounter = 3;
    P3DDrawStarsInto(buffer, kIdentity, 100, 8);
    EXPECT_EQ(Lit(16), 0);
}

const P3DCatalogueStar kCatalogue[] = {
    {0, 0, 5, 12, 0x100},   // record 0 is never a star of the sky
    {3, 0, 4, 12, 0x100},   // brightness 8
    {0, 9, 0, 15, 0x000},   // not seen in the sky
    {0, 0, -2, 21, 0x101},  // brightness 32
};
bool ReadCatalogue(int index, P3DCatalogueStar *out) {
    if (index >= int(std::size(kCatalogue))) return false;
    *out = kCatalogue[index];
    return true;
}

TEST_F(Stars, CatalogueStarsTakeTheirSeenRecordsAndBrightnessFromMagnitude) {
    P3DGenerateStarfieldFrom(1200, ReadCatalogue);
    ASSERT_EQ(gPresentSkyState.stars.count, 2);
    EXPECT_EQ(gPresentSkyState.stars.brightness[0], 8);
    EXPECT_EQ(gPresentSkyState.stars.brightness[1], 32);
    EXPECT_GT(gPresentSkyState.stars.direction[0][0], 0.5f * kStarDistance);
    EXPECT_LT(gPresentSkyState.stars.direction[1][2], -0.9f * kStarDistance);
    // In between, the brightness climbs with the magnitude value; beyond
    // the scale's ends (or with no value) it is held at them instead of
    // wrapping round the byte.
    int last = 0;
    for (float m = 12; m <= 21; m += 0.5f) {
        EXPECT_GE(P3DStarBrightness(m), last) << m;
        last = P3DStarBrightness(m);
    }
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float magnitude;
        int brightness;
    } cases[] = {{12, 8},  {21, 32},    {14, 28},    {11.9f, 8}, {5, 8},    {-40, 8}, {21.5f, 32},
                 {40, 32}, {1e30f, 32}, {-1e30f, 8}, {inf, 32},  {-inf, 8}, {NAN, 8}};
    for (const Case &c : cases) EXPECT_EQ(P3DStarBrightness(c.magnitude), c.brightness) << c.magnitude;
}

// The universe's catalogue as the STARFIELD statement reads it: from record
// 1, the seen records only, until the list is full; random stars only while
// no catalogue is loaded, and none for a catalogue that shows none.
TEST_F(Stars, TheStarFieldWalksTheUniversesCatalogue) {
    dunForgetUniverse();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 1400; ++i) {
        StarRecord &s = gWorldUniverseState.dunStars[i];
        s = StarRecord{};
        s.x = float(i + 1);
        s.y = float(i % 7);
        s.z = -1000;
        s.magnitude = 12 + float(i % 10);
        // Every tenth record is not seen in the sky.
        s.flags = i % 10 == 5 ? StarFlag::HasSystem : StarFlag::Visible;
    }
    // Records that point nowhere are no stars of the sky.
    gWorldUniverseState.dunStars[3].x = nan;
    gWorldUniverseState.dunStars[4].x = gWorldUniverseState.dunStars[4].y = gWorldUniverseState.dunStars[4].z = 0;
    gWorldUniverseState.dunStars[6].magnitude = nan;
    P3DGenerateStarfield(1200);
    EXPECT_EQ(gPresentSkyState.stars.count, 1200) << "random stars while no catalogue is loaded";
    gWorldUniverseState.dunStarCatalogueLoaded = 1;
    P3DGenerateStarfield(5000);
    ASSERT_EQ(gPresentSkyState.stars.count, 1200) << "the list is full at 1200";
    // Star k comes from the k-th record seen after record 0.
    std::vector<int> seen;
    for (int i = 1; i < 1400 && int(seen.size()) < 1200; ++i)
        if (i % 10 != 5 && i != 3 && i != 4) seen.push_back(i);
    for (int k = 0; k < 1200; k += 97) {
        const StarRecord &s = gWorldUniverseState.dunStars[seen[size_t(k)]];
        const float *d = gPresentSkyState.stars.direction[k];
        const double length = VecLengthApproxDouble({s.x, s.y, s.z});
        EXPECT_NEAR(d[0], s.x / length * kStarDistance, 1e4) << k;
        EXPECT_NEAR(d[2], s.z / length * kStarDistance, 1e4) << k;
        EXPECT_EQ(gPresentSkyState.stars.brightness[k], P3DStarBrightness(s.magnitude)) << k;
    }
    EXPECT_EQ(gPresentSkyState.stars.brightness[2], 8) << "record 6 has no magnitude value";
    for (int k = 0; k < gPresentSkyState.stars.count; ++k)
        for (const float c : gPresentSkyState.stars.direction[k]) ASSERT_TRUE(std::isfinite(c)) << k;
    // A catalogue that shows no star gives an empty field.
    for (StarRecord &s : gWorldUniverseState.dunStars) s.flags &= ~StarFlag::Visible;
    P3DGenerateStarfield(1200);
    EXPECT_EQ(gPresentSkyState.stars.count, 0);
    dunForgetUniverse();
}

TEST_F(Stars, OnlyStarsAheadOfTheViewerAreDrawn) {
    Buffer(8, 16);
    gPresentSkyState.stars.count = 4;
    Place(0, 5, 3, 20);
    const float others[3][3] = {{kStarDistance, 0, 0}, {0, 0, -kStarDistance}, {0.1f, 0.1f, -kStarDistance}};
    for (int i = 1; i < 4; ++i) {
        // In the view plane, and behind.
        std::memcpy(gPresentSkyState.stars.direction[i], others[i - 1], sizeof others[0]);
        gPresentSkyState.stars.brightness[i] = 20;
        gPresentSkyState.stars.rampBase[i] = 16;
    }
    gPresentSkyState.starStreakCounter = 5;
    P3DDrawStarsInto(buffer, kIdentity, 100, 8);
    EXPECT_EQ(Lit(16), 1);
    EXPECT_EQ(At(5, 3), 16u + 20);
    EXPECT_EQ(gPresentSkyState.stars.visible[1] | gPresentSkyState.stars.visible[2] | gPresentSkyState.stars.visible[3],
              0);
}

// Stars go through the projection four at a time and the rest one by one:
// in every lane a star ahead takes the place the one-star sum gives, and one
// behind keeps its last place.
TEST_F(Stars, EveryLaneProjectsAsOneStarAloneAndStarsBehindKeepTheirPlace) {
    Buffer(8, 16);
    const float view[3][3] = {{0.8f, 0.6f, 0.0f}, {-0.36f, 0.48f, 0.8f}, {0.48f, -0.64f, 0.6f}};
    constexpr int kCount = 7;
    gPresentSkyState.stars.count = kCount;
    for (int i = 0; i < kCount; ++i) {
        const float ahead = i % 3 == 1 ? -1.0f : 1.0f;
        float *d = gPresentSkyState.stars.direction[i];
        d[0] = 0.11f * float(i) - 0.2f;
        d[1] = 0.07f * float(i) - 0.25f;
        d[2] = 0.0f;
        // Rotated back through the view so that its depth has the sign wanted.
        for (int c = 0; c < 3; ++c) d[c] += ahead * view[2][c];
        gPresentSkyState.stars.screen[i][0] = 1000.0f + float(i);
        gPresentSkyState.stars.screen[i][1] = 2000.0f + float(i);
        gPresentSkyState.stars.brightness[i] = 20;
        gPresentSkyState.stars.rampBase[i] = 16;
    }
    gPresentSkyState.starStreakCounter = 5;
    const float scale = 37.5f;
    P3DDrawStarsInto(buffer, view, scale, 8);
    for (int i = 0; i < kCount; ++i) {
        const float *d = gPresentSkyState.stars.direction[i];
        const float vx = d[0] * view[0][0] + d[1] * view[0][1] + d[2] * view[0][2];
        const float vy = d[0] * view[1][0] + d[1] * view[1][1] + d[2] * view[1][2];
        const float vz = d[0] * view[2][0] + d[1] * view[2][1] + d[2] * view[2][2];
        const float *at = gPresentSkyState.stars.screen[i];
        if (i % 3 == 1) {
            EXPECT_LT(vz, 0) << i;
            EXPECT_EQ(at[0], 1000.0f + float(i)) << i;
            EXPECT_EQ(at[1], 2000.0f + float(i)) << i;
            EXPECT_EQ(gPresentSkyState.stars.visible[i], 0) << i;
            continue;
        }
        const float sx = vx * scale / vz, sy = vy * scale / vz;
        EXPECT_EQ(at[0], sx) << i;
        EXPECT_EQ(at[1], sy) << i;
        EXPECT_EQ(gPresentSkyState.stars.visible[i], -32 <= sx && sx <= 32 && -24 <= sy && sy <= 24) << i;
    }
}

// The streak pass takes every star's last place in whole pixels as
// ClampToInt does, two stars at a time and an odd last one alone: here
// stars behind the viewer, which keep their (awkward) places. A fast star
// among them is passed over and keeps its own last place, its neighbours
// take theirs.
TEST_F(Stars, TheStreakPassKeepsWholePlacesAsClampedAndAPassedOverStarItsOwn) {
    const float inf = std::numeric_limits<float>::infinity();
    const float places[] = {std::nanf(""),  inf,  -inf,  3e9f, -3e9f,  2147483648.0f, -2147483648.0f, 2147483520.0f,
                            -2147483520.0f, 1.7f, -1.7f, 0.0f, 511.5f, 1e-30f};
    constexpr int kBehind = int(std::size(places)) / 2;
    for (int depth : {8, 16}) {
        Buffer(depth, 0);
        gPresentSkyState.stars.count = kBehind + 2;
        for (int i = 0; i < kBehind; ++i) {
            float *d = gPresentSkyState.stars.direction[i];
            d[0] = d[1] = 0, d[2] = -kStarDistance;
            gPresentSkyState.stars.screen[i][0] = places[2 * i];
            gPresentSkyState.stars.screen[i][1] = places[2 * i + 1];
            gPresentSkyState.stars.previouslyVisible[i] = uint8_t(i % 2);
        }
        // A star 40 pixels on, then one a pixel on, both seen before.
        Place(kBehind, 20, 0, 20);
        Place(kBehind + 1, 5, 5, 20);
        const float last[2][2] = {{-20, 0}, {4, 5}};
        for (int k = 0; k < 2; ++k) {
            gPresentSkyState.stars.previous[kBehind + k][0] = last[k][0];
            gPresentSkyState.stars.previous[kBehind + k][1] = last[k][1];
            gPresentSkyState.stars.previouslyVisible[kBehind + k] = 1;
        }
        gPresentSkyState.starStreakCounter = 1;
        P3DDrawStarsInto(buffer, kIdentity, 100, depth);
        for (int i = 0; i < 2 * kBehind; ++i)
            EXPECT_EQ(gPresentSkyState.stars.previous[i / 2][i % 2], float(ClampToInt(places[i]))) << depth << " " << i;
        for (int i = 0; i < kBehind; ++i) EXPECT_EQ(gPresentSkyState.stars.previouslyVisible[i], 0) << i;
        // At 16 bits the fast one is passed over; at 8 it is drawn.
        EXPECT_EQ(gPresentSkyState.stars.previous[kBehind][0], depth == 16 ? -20.0f : 20.0f) << depth;
        EXPECT_EQ(gPresentSkyState.stars.previous[kBehind + 1][0], 5.0f) << depth;
        EXPECT_EQ(gPresentSkyState.stars.previouslyVisible[kBehind], 1) << depth;
        EXPECT_EQ(At(5, 5) != 0 || At(4, 5) != 0, true) << depth;
    }
}

TEST_F(Stars, WithSeveralViewsOnlyTheLastDrawsStreaks) {
    // Two views open: the counter is set to 2 before they are drawn.
    struct Case {
        uint16_t counter;
        bool streaks[3];
    } cases[] = {{2, {false, true, false}}, {1, {true, false, false}}, {0, {false, false, false}}};
    for (const Case &c : cases) {
        gPresentSkyState.starStreakCounter = c.counter;
        for (bool streaks : c.streaks) {
            Buffer(8, 16);
            gPresentSkyState.stars.count = 1;
            Place(0, 10, 0, 30);
            gPresentSkyState.stars.previous[0][0] = 0;
            gPresentSkyState.stars.previous[0][1] = 0;
            gPresentSkyState.stars.previouslyVisible[0] = 1;
            P3DDrawStarsInto(buffer, kIdentity, 100, 8);
            // A streak from (0, 0) to (10, 0) lights a line; a point, one pixel.
            EXPECT_EQ(Lit(16) > 1, streaks) << "counter " << c.counter;
        }
    }
    EXPECT_EQ(gPresentSkyState.starStreakCounter, uint16_t(0 - 3)) << "the counter wraps at 16 bits";
}

TEST_F(Stars, AStarThatMovedDrawsAPointBothEndsOrALine) {
    struct Case {
        float x, y;
        int px, py;
        int lit;
        bool previousLit;
    } cases[] = {
        {4.4f, 2.2f, 4, 2, 1, false},  // less than a pixel
        {5, 2, 4, 1, 2, true},         // two in all: both ends
        {12, 2, 4, 2, 9, true},        // a line
    };
    for (const Case &c : cases) {
        Buffer(8, 16);
        Streak(c.x, c.y, c.px, c.py, 30);
        EXPECT_EQ(Lit(16), c.lit) << c.x;
        EXPECT_EQ(At(int(c.x), int(c.y)) != 16, true) << c.x;
        EXPECT_EQ(At(c.px, c.py) != 16, c.previousLit || (c.px == int(c.x) && c.py == int(c.y))) << c.x;
        EXPECT_EQ(gPresentSkyState.stars.previous[0][0], float(int(c.x)))
            << "the star's place is kept for the next pass";
    }
    // With "nostreaks" a moving star is one pixel.
    gCoreState.options.optNoStreaks = 1;
    Buffer(8, 16);
    Streak(12, 2, 4, 2, 30);
    EXPECT_EQ(Lit(16), 1);
}

TEST_F(Stars, EightBitStarsAddTheLitPixelsRampPlaceAndFaintOnesAreLeftOut) {
    struct Case {
        uint32_t under;
        uint8_t brightness;
        float moved;     // pixels since the last pass (sets the blur divisor)
        uint32_t drawn;  // 0: nothing drawn
    } cases[] = {
        {16, 20, 0, 16 + 20},           // over the background: brightness alone
        {16 + 10, 20, 0, 16 + 20 + 4},  // 10 up a ramp adds 10 x 13 / 32
        {48 + 31, 30, 0, 16 + 31},      // capped at the ramp's top
        {16, 8, 6, 0},                  // 8 / 4 is too faint
        {16, 40, 6, 16 + 10},           // 40 / 4
    };
    for (const Case &c : cases) {
        Buffer(8, c.under);
        Streak(10, 0, int(10 - c.moved), 0, c.brightness);
        EXPECT_EQ(At(10, 0), c.drawn ? c.drawn : c.under) << c.under << " " << int(c.brightness);
    }
}

TEST_F(Stars, SixteenBitStarsBlendOverLitPixelsAndFastOnesArePassedOver) {
    // The star's palette entry 16 + 20 is (36, 219, 18) in the fixture's palette.
    Buffer(16, 0);
    Streak(10, 0, 10, 0, 20);
    EXPECT_EQ(At(10, 0), uint32_t((36 >> 3) << 11 | (219 >> 2) << 5 | 18 >> 3));
    // Over a lit pixel the colours add, each channel held at 255.
    const uint32_t grey = (16u << 11) | (32u << 5) | 16u;  // (128, 128, 128)
    Buffer(16, grey);
    Streak(10, 0, 10, 0, 20);
    EXPECT_EQ(At(10, 0), uint32_t((164 >> 3) << 11 | (255 >> 2) << 5 | 146 >> 3));
    // A star 40 pixels on (blur divisor 21) is not drawn and keeps its last
    // place for the next pass.
    Buffer(16, 0);
    Streak(20, 0, -20, 0, 20);
    EXPECT_EQ(Lit(0), 0);
    EXPECT_EQ(gPresentSkyState.stars.previous[0][0], -20.0f);
    // Points at 16 bits show the palette colour of their index.
    Buffer(16, 0);
    gPresentSkyState.starStreakCounter = 7;
    P3DDrawStarsInto(buffer, kIdentity, 100, 16);
    EXPECT_EQ(At(20, 0), uint32_t((36 >> 3) << 11 | (219 >> 2) << 5 | 18 >> 3));
}

// Star blur off ("nostreaks") keeps the streak path: a moving star is one
// pixel at its new place, at 16 bits dimmed by half its blur divisor over
// what it finds as over black.
TEST_F(Stars, WithoutStarBlurTheStreakPathDrawsDimmedPoints) {
    // The star's palette entry 16 + 20 is (36, 219, 18); moved 8 pixels its
    // blur divisor is 5, 2.5 without star blur.
    const auto pack = [](float k) {
        return uint32_t((int(36 / k) >> 3) << 11 | (int(219 / k) >> 2) << 5 | int(18 / k) >> 3);
    };
    const uint32_t grey = (16u << 11) | (32u << 5) | 16u;
    struct Case {
        uint8_t noStreaks;
        uint32_t under;
        int lit;
        uint32_t drawn;
    } cases[] = {{0, 0, 9, pack(5)}, {0xFF, 0, 1, pack(2.5f)}, {0xFF, grey, 1, pack(2.5f)}};
    for (const Case &c : cases) {
        gCoreState.options.optNoStreaks = c.noStreaks;
        Buffer(16, c.under);
        Streak(12, 0, 4, 0, 20);
        EXPECT_EQ(Lit(c.under), c.lit) << int(c.noStreaks);
        EXPECT_EQ(At(12, 0), c.drawn) << int(c.noStreaks);
        EXPECT_EQ(At(4, 0), c.lit > 1 ? c.drawn : c.under) << int(c.noStreaks);
    }
}

TEST_F(Stars, AJumpOfTheViewStartsTheStreaksAfresh) {
    Buffer(8, 16);
    gPresentSkyState.stars.count = 1;
    Place(0, 12, 2, 30);
    gPresentSkyState.stars.previous[0][0] = -20;
    gPresentSkyState.stars.previouslyVisible[0] = 1;
    gPresentSkyState.starResetStreaks = 1;
    gPresentSkyState.starStreakCounter = 1;
    P3DDrawStarsInto(buffer, kIdentity, 100, 8);
    EXPECT_EQ(Lit(16), 1) << "no streak across the jump";
    EXPECT_EQ(gPresentSkyState.starResetStreaks, 0);
}

// The camera cut (a scripted cut running out, a change of view) moves the
// one viewer at once: the streaks start afresh, else every star of that
// frame was a streak too long to draw and the frame had none.
TEST_F(Stars, ACutOfTheCameraStartsTheStreaksAfresh) {
    Buffer(8, 16);
    Sim sim{};
    MatIdentity(sim.matrix);
    SceneItem viewer{};
    viewer.sim = &sim;
    gPresentState.p3d.viewObject = &viewer;
    gPresentState.p3d.colourTarget = buffer;
    gPresentState.p3d.projectionScale = 100;
    gPresentSkyState.stars.count = 1;
    Place(0, 12, 2, 30);
    for (bool cut : {false, true}) {
        gPresentSkyState.starStreakCounter = 1;
        P3DDrawStarField();  // the viewer is known from here on
        VtPixelmapFill(buffer, 16);
        gPresentSkyState.stars.previous[0][0] = -20;
        gPresentSkyState.stars.previouslyVisible[0] = 1;
        gPresentState.cameraCut[0] = cut ? 1 : 0;
        gPresentSkyState.starStreakCounter = 1;
        P3DDrawStarField();
        EXPECT_EQ(Lit(16), cut ? 1 : 0) << cut;
        EXPECT_EQ(gPresentState.cameraCut[0], 0);
    }
    gPresentState.p3d.viewObject = nullptr;
    gPresentState.p3d.colourTarget = nullptr;
}

class Sky : public P3DTest {
protected:
    void SetUp() override {
        Start(8, false);
        gPresentState.p3d.nebulaOn = 0xFF;
        P3DResetSkyState();
    }
    void TearDown() override {
        gCoreState.options.CardMode = 0;
        P3DTest::TearDown();
    }
    static const uint8_t *Entry(int i) { return P3DSkyPalette() + 4 * i; }
    static void ExpectEntry(int i, int r, int g, int b) {
        EXPECT_EQ(Entry(i)[0], r) << "entry " << i;
        EXPECT_EQ(Entry(i)[1], g) << "entry " << i;
        EXPECT_EQ(Entry(i)[2], b) << "entry " << i;
    }
};

TEST_F(Sky, TheTablesGiveEachSystemItsBackdropsAndNebulaKind) {
    const P3DSkyRow *one = P3DFindSkyRow(1);
    ASSERT_NE(one, nullptr);
    EXPECT_STREQ(kSkyBackdrops[one->backdrops[0][0]].name, "BlueGal2");
    EXPECT_STREQ(kSkyBackdrops[one->backdrops[1][0]].name, "BlueGal2");
    EXPECT_EQ(one->backdrops[1][2], 180);
    EXPECT_LT(one->backdrops[2][0], 0);
    EXPECT_EQ(P3DFindSkyRow(25), nullptr);
    EXPECT_STREQ(kSkyBackdrops[P3DFindSkyRow(26)->backdrops[0][0]].name, "RedChaos");
    struct Case {
        int16_t system;
        int kind;
    } cases[] = {{1, 19}, {7, 0}, {24, 8}, {12, 3}, {25, 3}, {0, 3}, {-1, 3}};
    for (const Case &c : cases) EXPECT_EQ(P3DNebulaKindOf(c.system), c.kind) << c.system;
}

TEST_F(Sky, GradientsStopOneStepShortAndKindsFillOneOrTwoRamps) {
    P3DSetPaletteGradient(176, 4, 100, 40, 8, 0, 0, 0);
    ExpectEntry(176, 0, 0, 0);
    ExpectEntry(178, 50, 20, 4);
    ExpectEntry(179, 75, 30, 6);
    EXPECT_EQ(gRes.CurrentPalette, P3DSkyPalette());
    // Kind 0: black to B (65, 0, 0) over 176..191, B to A (146, 10, 0) after.
    P3DSetSkyColours(0, 26, 0);
    ExpectEntry(176, 0, 0, 0);
    ExpectEntry(191, 65 * 15 / 16, 0, 0);
    ExpectEntry(192, 65, 0, 0);
    ExpectEntry(207, 65 + 81 * 15 / 16, 10 * 15 / 16, 0);
    // Kind 2: one ramp from black to (0, 0, 198).
    P3DSetSkyColours(2, 26, 0);
    ExpectEntry(192, 0, 0, 99);
    ExpectEntry(207, 0, 0, 198 * 31 / 32);
    // Entries outside the ramps are kept.
    EXPECT_EQ(Entry(175)[0], 175);
    // Switched off, the sky is left as it is.
    gPresentState.p3d.nebulaOn = 0;
    P3DSetSkyColours(0, 26, 0);
    ExpectEntry(192, 0, 0, 99);
}

TEST_F(Sky, SystemTwentySixHasItsOwnSkyUntilTheShipLeaves) {
    P3DSetSkyForSystem(26);
    EXPECT_EQ(gPresentSkyState.sky.special, 1);
    ExpectEntry(192, 48, 36, 12);
    // An explicit kind in system 26 becomes the special kind -2.
    P3DSetSkyColours(5, 26, 0);
    ExpectEntry(192, 0, 40, 80);
    if (gPresentState.p3d.light1) static_cast<vt_light *>(gPresentState.p3d.light1->type_data)->attenuation_l = 0.5f;
    P3DSetSkyForSystem(1);
    EXPECT_EQ(gPresentSkyState.sky.special, 0);
    if (gPresentState.p3d.light1) {
        EXPECT_EQ(static_cast<vt_light *>(gPresentState.p3d.light1->type_data)->attenuation_l, 0.0f);
    }
    // System 1 is kind 19: (15, 28, 51) at the joint of its two ramps.
    ExpectEntry(192, 15, 28, 51);
    P3DSetSkyColours(-1, 26, 0);
    ExpectEntry(176, 30, 0, 0);
}

TEST_F(Sky, TheSkySphereBrightensTo255AndDimsTo0) {
    gPresentSkyState.sky.adjustment = 250 * 65536;
    P3DBrightenSkySphere();
    EXPECT_EQ(gPresentSkyState.sky.adjustment, 255 * 65536);
    P3DBrightenSkySphere();
    EXPECT_EQ(gPresentSkyState.sky.adjustment, 255 * 65536);
    gPresentSkyState.sky.adjustment = 20 * 65536;
    P3DDimSkySphere();
    EXPECT_EQ(gPresentSkyState.sky.adjustment, 7 * 65536);
    P3DDimSkySphere();
    EXPECT_EQ(gPresentSkyState.sky.adjustment, 0);
}

TEST_F(Sky, BackdropsComeFromMatchingSphereAndGridFiles) {
    ruvotest::TempDir dir;
    P3DBuildBackgroundScenes();
    ASSERT_NE(gPresentState.p3d.nebulaWorld, nullptr);
    // The galaxy picture the backdrops' surface carries.
    {
        std::filesystem::create_directories("vek/resource/art/textures/ships");
        const std::string host = osResolvePath("vek\\resource\\art\\textures\\ships\\galaxy.pix", true);
        vt_pixelmap *pm = VtPixelmapAllocate(VT_PMT_INDEX_8, 8, 8, nullptr, 0);
        pm->identifier = "galaxy";
        ASSERT_EQ(VtPixelmapSave(host.c_str(), pm), 1u);
        VtPixelmapFree(pm);
        osFlushPathCache();
    }
    lwob::Surface sky = NamedSurface("sky");
    sky.image = "galaxy.pix";
    sky.mapping = "Spherical Image Map";
    const lwob::Object ball = lwob::Sphere(6, 12, 1, sky);
    WriteShape("GoodSphere.lwo", ball);
    WriteShape("GoodGrid.lwo", ball);
    WriteShape("OddSphere.lwo", ball);
    WriteShape("OddGrid.lwo", lwob::Sphere(6, 10, 1, sky));
    WriteShape("HalfSphere.lwo", ball);
    // A pair whose picture is missing: the sky shows without it.
    lwob::Surface lost = sky;
    lost.image = "nowhere.pix";
    WriteShape("BareSphere.lwo", lwob::Sphere(6, 12, 1, lost));
    WriteShape("BareGrid.lwo", lwob::Sphere(6, 12, 1, lost));
    struct Case {
        const char *name;
        int result;
    } cases[] = {{"Good", 2}, {"Odd", 0}, {"Half", 0}, {"Nothing", 0}, {"Bare", 0}, {"Bare", 0}};
    // A missing picture is said once a run: this run's sky starts unsaid.
    gPresentSkyState.backdropsSaidMissing.clear();
    for (const Case &c : cases) {
        vt_actor *before = gPresentSkyState.sky.sphere;
        EXPECT_EQ(P3DLoadNebula(c.name, 26, 180, 0), c.result) << c.name;
        EXPECT_EQ(gPresentSkyState.sky.sphere != before, c.result != 0) << c.name;
    }
    const std::string log = DebugLog();
    EXPECT_NE(log.find("P3DLoadNebula: Odd: sphere of"), std::string::npos);
    const size_t said = log.find("Backdrop Bare: its picture is missing; the sky shows without it");
    EXPECT_NE(said, std::string::npos);
    EXPECT_EQ(log.find("Backdrop Bare:", said + 1), std::string::npos) << "said once";
    EXPECT_NE(gPresentSkyState.sky.sphere->material->colour_map, nullptr) << "the good backdrop shows its picture";
    // The grid was fitted round the viewer: radius 20000, and never culled.
    vt_model *grid = gPresentSkyState.sky.sphere->model;
    const vt_vector3 &p = grid->vertices[1].p;
    EXPECT_NEAR(std::sqrt(p.v[0] * p.v[0] + p.v[1] * p.v[1] + p.v[2] * p.v[2]), 20000.0f, 1.0f);
    EXPECT_GE(grid->bounds.max.v[0], 1e30f);
    // A fitted grid loaded again adds an actor with the sky sphere's look.
    vt_material *look = gPresentSkyState.sky.sphere->material;
    EXPECT_EQ(P3DLoadNebula("Good", 0, 0, 0), 2);
    EXPECT_EQ(gPresentSkyState.sky.sphere->material, look);
    P3DFreeSkyResources();
}

}  // namespace
