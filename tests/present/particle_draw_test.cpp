// Drawing particles: points projected by the scene (off the screen: depth
// 0, not drawn), the depth test's offsets for sprites and for streaks, the
// streaks' colour and brightness by length, the 3D card's geometry and its
// update, freeing a model's shared materials once, and the light tables and
// glow masks made from a palette and the flare pictures.
#include <cmath>
#include <cstring>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "RES/util.h"
#include "core/core_state.h"
#include "p3d_fixture.h"
#include "present/effects/effect_models.h"
#include "present/effects/effects_state.h"
#include "present/effects/nav_lights.h"
#include "present/effects/particle_draw.h"
#include "present/effects/particles.h"
#include "present/present_state.h"
#include "shape_files.h"

using namespace presenttest;

namespace {

class ParticleDraw : public P3DTest {
protected:
    void Open(int depth) {
        Start(depth, false);
        camera = Object(nullptr, 0, 0, 0, 10);
        owner = Object(nullptr, 0, 0, 5000, 100);
    }
    void TearDown() override {
        gCoreState.options.CardMode = 0;
        P3DTest::TearDown();
    }
    void DrawView() { P3DDrawViewWindow(View(&camera, 0, 0, 640, 480)); }
    // A system whose points the test places itself.
    TDP *Placed(int kind, uint32_t flags, int count) {
        TDP *tdp = CreateParticleSystem(owner, nullptr, kind, flags, 100, count, 100, 0, 0, 360);
        ParticleSystem *ps = ParticleSystemOf(tdp);
        for (int i = 0; i < count; ++i) {
            ps->points[i].life = 0;
            ps->points[i].local = {0, 0, 0};
        }
        return tdp;
    }
    // The view's stored depth at a pixel of the whole screen.
    void StoreDepth(int x, int y, uint16_t value) {
        const vt_pixelmap *d = gPresentState.p3d.depthTarget;
        auto *row = static_cast<uint8_t *>(d->pixels) + ptrdiff_t(d->base_y + y) * d->row_bytes;
        std::memcpy(row + 2 * ptrdiff_t(d->base_x + x), &value, 2);
    }
    SceneItem *camera = nullptr;
    SceneItem *owner = nullptr;
};

TEST_F(ParticleDraw, TheSceneProjectsLivePointsAndThoseOffTheScreenGetDepthZero) {
    Open(8);
    TDP *tdp = Placed(2, 0, 3);
    ParticleSystem *ps = ParticleSystemOf(tdp);
    ps->points[0] = Particle{{0, 0, 5000}, {}, 0, {}, {}, 100, 0.1f, 0, 32};
    ps->points[1] = Particle{{0, 0, -5000}, {}, 0, {7, 7, 7}, {}, 100, 0.1f, 0, 32};  // behind the camera
    ps->points[2] = Particle{{0, 0, 5000}, {}, 0, {9, 9, 9}, {}, 0, 0.1f, 0, 32};     // dead: left alone
    DrawView();
    DrawView();
    EXPECT_NEAR(ps->points[0].screen.x, 320, 1);
    EXPECT_NEAR(ps->points[0].screen.y, 240, 1);
    EXPECT_GT(ps->points[0].screen.z, 0);
    EXPECT_EQ(ps->points[1].screen.z, 0);
    EXPECT_EQ(ps->points[2].screen.z, 9);
}

// The scene's projection gathers only the points the mover's update left
// alive, and the particle pass walks only the points the projection listed
// after that update. A frame drawn so leaves the same pixels and the same
// records as one of a system outside the pools, which has no lists and is
// walked whole. Points behind the eye with a last streak place to forget
// (z 1 or -0) are listed; dead points and unplaced ones behind the eye are
// not. The first and the last point meet on one pixel: the first, drawn
// last, shows. With the mover, points of life 1 and 2 die in the frame's
// step of 2 and one of life 3 lives on.
TEST_F(ParticleDraw, TheListsDrawWhatTheWholeWalkDraws) {
    constexpr int kCount = 12;
    struct Point {
        float x, z, lastZ;
        int16_t life;
    };
    const Point points[kCount] = {
        {0, 5000, 1, 100},     {30, 5200, 1, 100}, {0, -5000, 0, 100}, {0, -5000, 1, 3},
        {0, -5000, -0.0f, 90}, {60, 4000, 0, 0},   {-40, 6000, 1, 50}, {10, 5000, 0, -3},
        {-80, 3000, 0, 1},     {0, -900, 1, 0},    {90, 7000, 0, 2},   {0, 5000, 1, 30},
    };
    for (int depth : {8, 16}) {
        Open(depth);
        DrawView();
        gCoreState.frame.dunFrameStep = 2;
        gCoreState.frame.dunFrameSeconds = 0.02f;
        for (uint32_t flags : {0u, ParticleFlag::Mover})
            for (int kind : {0, 2, 4}) {
                TDP *tdp = Placed(kind, flags, kCount);
                ParticleSystem *ps = ParticleSystemOf(tdp);
                std::memset(ps->ramp, 100, sizeof ps->ramp);
                for (int i = 0; i < kCount; ++i) {
                    Particle &p = ps->points[i];
                    p.pos = {points[i].x, points[i].x / 2, points[i].z};
                    p.local = {319, 239, points[i].lastZ};
                    p.screen = {1, 2, 3};
                    p.vel = {50, 0, 0};
                    p.life = points[i].life;
                    p.size = 0.2f;
                    p.shade = 20;
                    p.colour = uint16_t(70 + i);
                }
                const ParticleSystem pooled = *ps;
                const std::vector<Particle> start(ps->points, ps->points + kCount);
                std::vector<Particle> outsidePoints(start);
                ParticleSystem outside = pooled;
                outside.points = outsidePoints.data();
                std::vector<uint8_t> drawn[2];
                std::vector<Particle> left[2];
                for (int listed : {1, 0}) {
                    ParticleSystem *drawnSystem = listed ? ps : &outside;
                    tdp->particleOrMaterial = drawnSystem;
                    gCoreState.frame.dunFrameCounter = 5;
                    dunSeedRand15(11);
                    DrawView();
                    if (listed) {
                        const ParticleShown *shown = P3DParticleShownOf(ps);
                        ASSERT_TRUE(shown);
                        EXPECT_TRUE(shown->hasList && shown->listed == 5);
                        if (!flags) {
                            EXPECT_EQ(shown->n, 8) << kind;
                        }
                    }
                    drawn[listed] = pixels;
                    left[listed].assign(drawnSystem->points, drawnSystem->points + kCount);
                }
                tdp->particleOrMaterial = ps;
                const char *what = flags ? "the mover's" : "a still";
                EXPECT_TRUE(drawn[0] == drawn[1]) << depth << " bits, " << what << " kind " << kind;
                EXPECT_EQ(std::memcmp(left[0].data(), left[1].data(), kCount * sizeof(Particle)), 0)
                    << depth << " bits, " << what << " kind " << kind;
                RemoveParticleSystem(tdp);
            }
        TearDown();
    }
}

TEST_F(ParticleDraw, SpritesAndStreaksPassTheDepthTestByTheirOwnOffsets) {
    Open(8);
    DrawView();
    struct Case {
        int kind;
        float z;
        bool drawn;
    };
    // Stored 40000: a sprite needs z + 32766 below it, a streak z + 32768.
    for (const Case &c : {Case{0, 7233, true}, Case{0, 7234, false}, Case{2, 7231, true}, Case{2, 7232, false}}) {
        TDP *tdp = Placed(c.kind, 0, 1);
        Particle &p = ParticleSystemOf(tdp)->points[0];
        p.life = 100;
        p.size = 0.0001f;
        p.shade = 20;
        p.colour = 3;
        p.screen = {300, 200, c.z};
        p.local = {300, 195, 1};
        ParticleSystemOf(tdp)->ramp[31] = 100;
        StoreDepth(300, 200, 40000);
        std::memset(pixels.data(), 0, pixels.size());
        gPresentEffectsState.particleFillCounter = 0;
        P3DDrawParticleSystem(tdp);
        int changed = 0;
        for (uint8_t v : pixels) changed += v != 0;
        EXPECT_EQ(changed > 0, c.drawn) << c.kind << " " << c.z;
        RemoveParticleSystem(tdp);
    }
}

// A triangle system fills a triangle for every three visible points in a
// row, taken from the last point down, wherever in the array they lie (the
// points are gathered in runs; a fan crosses from one run to the next).
TEST_F(ParticleDraw, TrianglesJoinThreeVisiblePointsWhereverTheyLie) {
    Open(8);
    DrawView();
    constexpr int kCount = 40;
    struct Case {
        int last;      // the highest of the three live points
        bool between;  // a visible point that fails the depth test after the first
    };
    for (const Case &c : {Case{2, false}, Case{9, false}, Case{33, false}, Case{9, true}, Case{39, true}}) {
        TDP *tdp = Placed(4, 0, kCount);
        ParticleSystem *ps = ParticleSystemOf(tdp);
        const float corner[3][2] = {{100, 100}, {200, 110}, {150, 200}};
        for (int k = 0; k < 3; ++k) {
            Particle &p = ps->points[c.last - k - (c.between && k > 0)];
            p.life = 100;
            p.screen = {corner[k][0], corner[k][1], 100};
        }
        if (c.between) {
            Particle &p = ps->points[c.last - 1];
            p.life = 100;
            p.screen = {120, 120, 40000};  // behind what the scene left there
        }
        std::memset(pixels.data(), 37, pixels.size());
        P3DDrawParticleSystem(tdp);
        int changed = 0;
        for (uint8_t v : pixels) changed += v != 37;
        EXPECT_EQ(changed > 0, !c.between) << c.last << " " << c.between;
        RemoveParticleSystem(tdp);
    }
}

TEST_F(ParticleDraw, ANearSpriteIsDrawnLargerThanAFarOne) {
    Open(8);
    DrawView();
    // Every mask value lights, every light level gives colour 200.
    std::memset(gRes.GlowMasks, 1, sizeof gRes.GlowMasks);
    std::memset(gRes.LightTables, 200, sizeof gRes.LightTables);
    int lit[2];
    int k = 0;
    for (float z : {3000.0f, 60000.0f}) {
        TDP *tdp = Placed(0, 0, 1);
        ParticleSystem *ps = ParticleSystemOf(tdp);
        ps->points[0] = Particle{{0, 0, z}, {}, 0, {}, {}, 100, 0.5f, 3, 20};
        DrawView();
        lit[k] = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) lit[k] += Pixel8(x, y) == 200;
        RemoveParticleSystem(tdp);
        ++k;
    }
    std::memset(gRes.GlowMasks, 0, sizeof gRes.GlowMasks);
    std::memset(gRes.LightTables, 0, sizeof gRes.LightTables);
    EXPECT_GT(lit[0], 4 * lit[1]);
    EXPECT_GT(lit[1], 1);
}

// A bolt fired past the viewer: its trail's nearest glow came up to the
// eye and, hundreds of pixels across, hid the whole view at 8 bits. A
// bolt's glows stay small; a ship's light as near is drawn at the size its
// distance gives.
TEST_F(ParticleDraw, ABoltsTrailGlowStaysSmallNearTheEye) {
    Open(8);
    DrawView();
    const float perspective = gPresentState.p3d.projectionScale / 322;
    const float capped = 1250000 / kBoltGlowNearest * perspective;
    for (uint32_t ownerFlags : {AvatarFlag::BeamRound, AvatarFlag::Ship}) {
        owner->avatar->flags = ownerFlags;
        TDP *tdp = Placed(0, ParticleFlag::NavLights | ParticleFlag::NoBlend, 1);
        ParticleSystem *ps = ParticleSystemOf(tdp);
        ps->count = 1;
        ParticleInit(&ps->points[0], 0, 0, 0, 1.0f, 10, 5000, 2);  // a trail's light, lit
        ps->points[0].screen = {300, 200, 75};                     // just in front of the eye
        StoreDepth(300, 200, 65535);
        gPresentEffectsState.particleFillCounter = 0;
        P3DDrawParticleSystem(tdp);
        const bool bolt = ownerFlags == AvatarFlag::BeamRound;
        EXPECT_GT(gPresentEffectsState.particleFillCounter, 0u) << "drawn";
        if (bolt) EXPECT_LE(gPresentEffectsState.particleFillCounter, uint32_t(capped * capped) + 1);
        else EXPECT_GT(gPresentEffectsState.particleFillCounter, uint32_t(16 * capped * capped));
        RemoveParticleSystem(tdp);
    }
}

TEST_F(ParticleDraw, StreaksTakeTheirRampsRowAndDimWithLength) {
    // Ramp entry 31 is 100: row 80. A young point's step is 31: brightness
    // 24.8 before the length rules.
    struct Case {
        uint32_t flags;
        int length;
        int colour;  // -1: not drawn
    };
    const Case cases[] = {
        {0x400, 10, 104}, {0x400, 16, 104}, {0x400, 32, 92}, {0x400, 39, 90},  {0x400, 40, -1},
        {0, 4, 104},      {0, 8, 92},       {0, 32, 84},     {0x40000, 3, 77},
    };
    for (int depth : {8, 16}) {
        Open(depth);
        DrawView();
        for (const Case &c : cases) {
            TDP *tdp = Placed(2, c.flags, 1);
            ParticleSystem *ps = ParticleSystemOf(tdp);
            ps->ramp[31] = 100;
            Particle &p = ps->points[0];
            p.life = 100;
            p.colour = 77;
            p.screen = {float(200 + c.length), 300, 100};
            p.local = {200, 300, 1};
            std::memset(pixels.data(), 0, pixels.size());
            P3DDrawParticleSystem(tdp);
            const int x = 200 + c.length;
            if (c.colour < 0) {
                EXPECT_EQ(depth == 8 ? Pixel8(x, 300) : Pixel16(x, 300), 0) << c.length;
            } else if (depth == 8) {
                EXPECT_EQ(Pixel8(x, 300), c.colour) << c.flags << " " << c.length;
                EXPECT_EQ(Pixel8(200, 300), c.colour) << "a line from the last place";
            } else {
                EXPECT_EQ(Pixel16(x, 300), PaletteToRgb565(palette, unsigned(c.colour))) << c.flags << " " << c.length;
                EXPECT_EQ(Pixel16(200, 300), 0) << "only the end point at 16 bits";
            }
            // The new place is kept for the next frame's streak.
            EXPECT_EQ(p.local.x, float(x));
            RemoveParticleSystem(tdp);
        }
        TearDown();
    }
}

TEST_F(ParticleDraw, AStreaksRampStepIsItsLifeLeftTimes54OverThePointLife) {
    // A short streak keeps its brightness, 0.8 a step: steps 4 and 5 show
    // as levels 3 and 4 over the ramp's row 80. Quotients just at and just
    // under a whole step, and the step held to 31.
    struct Case {
        int16_t pointLife, life;
        int colour;  // -1: not drawn (step 0 or 1, level 0)
    };
    const Case cases[] = {
        {54, 5, 84}, {270, 25, 84},   {271, 25, 83},           {54, 4, 83},       {108, 1, -1},
        {55, 1, -1}, {1, 1, 80 + 24}, {32767, 32767, 80 + 24}, {32767, 3033, 83}, {32767, 3034, 84},
    };
    for (int depth : {8, 16}) {
        Open(depth);
        DrawView();
        for (const Case &c : cases) {
            TDP *tdp = Placed(2, 0, 1);
            ParticleSystem *ps = ParticleSystemOf(tdp);
            ps->particleLife = c.pointLife;
            std::memset(ps->ramp, 100, sizeof ps->ramp);
            Particle &p = ps->points[0];
            p.life = c.life;
            p.screen = {203, 300, 100};
            p.local = {200, 300, 1};
            std::memset(pixels.data(), 0, pixels.size());
            P3DDrawParticleSystem(tdp);
            const int drawn = depth == 8 ? Pixel8(203, 300) : Pixel16(203, 300);
            const int want = c.colour < 0 ? 0 : depth == 8 ? c.colour : PaletteToRgb565(palette, unsigned(c.colour));
            EXPECT_EQ(drawn, want) << depth << " bits, point life " << c.pointLife << ", life " << c.life;
            RemoveParticleSystem(tdp);
        }
        TearDown();
    }
}

TEST_F(ParticleDraw, AStreaksEndIsPlottedOnlyWithinTheViewsClip) {
    // At 16 bits, with the view's clip inside the target, at its edges and
    // past them; then with the clip the whole target, where all are drawn.
    struct Case {
        int x, y;
        bool drawn;  // within the inner clip
    };
    const Case cases[] = {{203, 300, true}, {400, 400, true}, {100, 100, true},  {401, 300, false},
                          {203, 99, false}, {99, 300, false}, {203, 401, false}, {639, 479, false}};
    Open(16);
    DrawView();
    int16_t whole[4];
    std::memcpy(whole, gPresentState.p3d.viewRect, sizeof whole);
    for (const bool clipped : {true, false}) {
        for (const Case &c : cases) {
            if (clipped) {
                const int16_t inner[4] = {100, 100, 400, 400};
                std::memcpy(gPresentState.p3d.viewRect, inner, sizeof inner);
            } else {
                std::memcpy(gPresentState.p3d.viewRect, whole, sizeof whole);
            }
            TDP *tdp = Placed(2, 0, 1);
            ParticleSystem *ps = ParticleSystemOf(tdp);
            std::memset(ps->ramp, 100, sizeof ps->ramp);
            Particle &p = ps->points[0];
            p.life = 100;
            p.screen = {float(c.x) + 0.5f, float(c.y) + 0.5f, 100};
            p.local = {float(c.x - 3), float(c.y), 1};
            std::memset(pixels.data(), 0, pixels.size());
            P3DDrawParticleSystem(tdp);
            const bool drawn = !clipped || c.drawn;
            EXPECT_EQ(Pixel16(c.x, c.y), drawn ? PaletteToRgb565(palette, 104) : 0)
                << c.x << "," << c.y << (clipped ? " within the inner clip" : " within the whole target");
            RemoveParticleSystem(tdp);
        }
    }
    std::memcpy(gPresentState.p3d.viewRect, whole, sizeof whole);
}

TEST_F(ParticleDraw, TheCardsGeometryHasAQuadAPointAndOneTriangleWhenNoneLives) {
    Open(16);
    gCoreState.options.CardMode = 1;
    TDP *tdp = CreateParticleSystem(owner, nullptr, 0, 0x10, 100, 30, 100, 1000, 100, 360);
    ParticleSystem *ps = ParticleSystemOf(tdp);
    ASSERT_EQ(ps->kind, 6);
    ASSERT_NE(ps->model, nullptr);
    EXPECT_STREQ(ps->model->identifier, "Doughball");
    Mat4 identity;
    MatIdentity(identity);
    ps->position = {1, 2, 3};
    P3DUpdateParticleGeometry(ps, &identity);
    ASSERT_EQ(ps->model->nfaces, 1);
    EXPECT_EQ(ps->model->vertices[ps->model->faces[0].vertices[1]].p.v[2], 3.0f);
    EXPECT_EQ(ps->lastFaceCount, 1u);
    for (int i = 0; i < 3; ++i) {
        ps->points[i].life = 50;
        ps->points[i].size = 1;
        ps->points[i].colour = uint16_t(i);
        ps->points[i].pos = {float(100 * i), 0, 0};
    }
    P3DUpdateParticleGeometry(ps, &identity);
    EXPECT_EQ(ps->model->nfaces, 6);
    EXPECT_EQ(ps->lastFaceCount, 6u);
    // A quad of half-size 2600 about each point, its faces in the point's
    // material entry.
    EXPECT_FLOAT_EQ(ps->model->vertices[4].p.v[0], 100 - 2600);
    EXPECT_EQ(ps->model->faces[2].material, P3DParticleMaterial(1));
    // A nav-light system is rebuilt once, until a light changes.
    ps->flags |= ParticleFlag::NavLights;
    P3DUpdateParticleGeometry(ps, &identity);
    EXPECT_TRUE(ps->flags & ParticleFlag::NavGeometryDone);
    ps->points[0].pos.x = 999;
    P3DUpdateParticleGeometry(ps, &identity);
    EXPECT_FLOAT_EQ(ps->model->vertices[0].p.v[0], -2600);
    ps->flags &= ~ParticleFlag::NavGeometryDone;
    ps->flags |= ParticleFlag::OneShotUpdate;
    P3DUpdateParticleGeometry(ps, &identity);
    EXPECT_FALSE(ps->flags & (ParticleFlag::OneShotUpdate | ParticleFlag::NavGeometryDone));
    EXPECT_FLOAT_EQ(ps->model->vertices[0].p.v[0], 999 - 2600);
}

TEST_F(ParticleDraw, AModelsSharedMaterialIsFreedOnce) {
    Open(8);
    vt_model *m = Cube("freed", 10);
    vt_material *a = VtMaterialAdd(VtMaterialAllocate("shared"));
    vt_material *b = VtMaterialAdd(VtMaterialAllocate("other"));
    for (int f = 0; f < 12; ++f) m->faces[f].material = f < 10 ? a : b;
    const int before = VtMaterialCount("*");
    P3DFreeModelMaterials(m);
    EXPECT_EQ(VtMaterialCount("*"), before - 2);
    for (int f = 0; f < 12; ++f) EXPECT_EQ(m->faces[f].material, nullptr);
}

TEST_F(ParticleDraw, LightTablesFromAGreyPaletteAndTheFlarePictures) {
    SampleDataRoot root;
    ASSERT_TRUE(root.ok());
    uint8_t grey[1024] = {};
    for (int c = 0; c < 256; ++c) grey[4 * c] = grey[4 * c + 1] = grey[4 * c + 2] = uint8_t(c);
    static uint8_t table[65536];
    std::memset(gRes.GlowMasks, 0, sizeof gRes.GlowMasks);
    LoadFlarePictures(table, grey, nullptr);
    auto at = [&](int t, int level, int c) { return int(table[t * 4096 + level * 256 + c]); };
    struct Spot {
        int t, level, c, entry;
    };
    const Spot spots[] = {
        // Darkening moves a colour up its own row by the level's step,
        // twice as far in row 176, never past its top; others stay.
        {8, 0, 20, 21},
        {8, 15, 20, 44},
        {8, 0, 180, 182},
        {8, 3, 46, 47},
        {8, 7, 5, 5},
        {8, 7, 250, 250},
        // Glows keep the colour at the top level; table 13 takes its list.
        {9, 15, 77, 77},
        {13, 15, 3, 3},
        {13, 0, 10, 50},
        {12, 0, 10, 49},
    };
    for (const Spot &s : spots) EXPECT_EQ(at(s.t, s.level, s.c), s.entry) << s.t << " " << s.level << " " << s.c;
    for (uint8_t j : gPresentEffectsState.flareJitter) ASSERT_TRUE(j == 16 || j == 32 || j == 48) << int(j);
    int lit[2] = {0, 0};
    for (int i = 0; i < 2 * 16384; ++i) lit[i / 16384] += gRes.GlowMasks[i] != 0;
    EXPECT_GT(lit[0], 100);
    EXPECT_GT(lit[1], 100);
}

}  // namespace
