// One frame of the space view: its passes and profiler marks in order, the
// clear colour, the field of view and projection scale, and the detail
// thresholds the frame-rate ring gives.
#include <cmath>

#include "RES/draw/gfx2d.h"
#include "core/core_state.h"
#include "p3d_fixture.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/shared_state.h"
#include "world/world_state.h"

using namespace presenttest;

namespace {

// Adds a whole-screen view to the shared fixture; DrawView takes the camera cell by reference
// because the pane keeps the cell's address, so the cell must live past the draw.
class P3DFrame : public P3DTest {
protected:
    // Every test here runs at 8 bits with the recording renderer, on the fixture's 640 by 480
    // surface.
    void SetUp() override { Start(8); }
    // One view of the camera object over the whole screen.
    void DrawView(SceneItem *&camera) { P3DDrawViewWindow(View(&camera, 0, 0, 640, 480)); }
};

using Lines = std::vector<std::string>;

// Marks() empties the profiler log on each call, so every check below sees only the marks of the
// draw just before it.
TEST_F(P3DFrame, APrimaryViewRunsEveryPassInOrderClosedByItsMark) {
    // A camera with no model and radius 10; it is both the viewer and the only object.
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    DrawView(camera);
    // No background scenes yet: no sky passes.
    EXPECT_EQ(Marks(), (Lines{"PRE-PROCESS", "AV-TO-GRF", "SCRN CLR", "ZBUF CLR", "OBJECTS", "PARTICLES", "HUD"}));
    EXPECT_EQ(Scenes(), 1);
    gPresentState.p3d.nebulaOn = 1;
    // With the nebula on, building the background scenes adds the three sky passes between the
    // z-buffer clear and the objects.
    P3DBuildBackgroundScenes();
    DrawView(camera);
    EXPECT_EQ(Marks(), (Lines{"PRE-PROCESS", "AV-TO-GRF", "SCRN CLR", "ZBUF CLR", "NEBULA", "STARS", "PLANETS",
                              "OBJECTS", "PARTICLES", "HUD"}));
    EXPECT_EQ(Scenes(), 3) << "nebula, stars, objects";
}

// A full-screen GUI plus viewSecondary writes no profiler marks, skips the stars and planets
// scenes and fixes the field of view at 45 degrees.
TEST_F(P3DFrame, ASecondaryViewDrawsTheNebulaAndTheObjectsAtFortyFiveDegreesWithoutMarks) {
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    gPresentState.p3d.nebulaOn = 1;
    P3DBuildBackgroundScenes();
    gPresentState.guiFullScreen = 1;
    gPresentState.viewSecondary = 1;
    DrawView(camera);
    EXPECT_TRUE(Marks().empty());
    EXPECT_EQ(Scenes(), 2) << "nebula and objects";
    EXPECT_FLOAT_EQ(gPresentState.p3d.fieldOfView, 45);
}

// mainWorld is null until the first draw; that draw must create it, give the ship's root part an
// actor under it with the cube model, and clear the rebuild flag.
TEST_F(P3DFrame, TheFirstFrameBuildsTheMainSceneAndEveryActorTree) {
    vt_model *cube = Cube("box", 100);
    // Radius 173 is about 100 times the square root of 3, the distance from the cube's centre to a
    // corner.
    SceneItem *ship = Object(cube, 0, 0, 3000, 173);
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    EXPECT_EQ(gPresentState.p3d.mainWorld, nullptr);
    DrawView(camera);
    ASSERT_NE(gPresentState.p3d.mainWorld, nullptr);
    ASSERT_NE(ship->avatar->root->actor, nullptr);
    EXPECT_EQ(ship->avatar->root->actor->parent, gPresentState.p3d.mainWorld);
    EXPECT_EQ(ship->avatar->root->actor->model, cube);
    EXPECT_EQ(gPresentState.p3d.rebuild, 0);
}

TEST_F(P3DFrame, TheClearColourFillsTheViewAndAFlashKeepsTheSkyOut) {
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    P3DBuildBackgroundScenes();
    struct Case {
        uint8_t clear;
        bool fixedStep;
        uint8_t expect;
        bool sky;
    };
    // The normal colour 176 draws the sky; a flash colour 50 fills the view and keeps the nebula
    // out; with fixedStep set the view still shows 176 while clearColour is 50, and the sky still
    // stays out.
    for (const Case c : {Case{176, false, 176, true}, Case{50, false, 50, false}, Case{50, true, 176, false}}) {
        gPresentState.p3d.clearColour = c.clear;
        gCoreState.frame.fixedStep = c.fixedStep;
        DrawView(camera);
        EXPECT_EQ(Pixel8(320, 240), c.expect) << int(c.clear);
        const Lines marks = Marks();
        EXPECT_EQ(std::find(marks.begin(), marks.end(), "NEBULA") != marks.end(), c.sky) << int(c.clear);
        // The flash holds for every view of the frame; the GUI pass ends it.
        EXPECT_EQ(gPresentState.p3d.clearColour, c.clear);
        // Resets clearColour to 176, so each case starts from the normal colour.
        P3DEndViewEffects();
        EXPECT_EQ(gPresentState.p3d.clearColour, 176);
    }
}

// In the special system the background flashes with the viewer's turn
// (palette 190..194, no sky passes) and the first light is a dim lamp that
// travels with the viewer; leaving the system ends both.
TEST_F(P3DFrame, TheSpecialSystemFlashesTheBackgroundAndLightsALampAtTheViewer) {
    // Placed off the origin so the lamp's position can be checked against kP3DWorldDivisor.
    SceneItem *camera = Object(nullptr, 300, -40, 2000, 10);
    // Turned so that row 2, column 0 of its matrix is -0.6.
    Mat4 &m = camera->sim->matrix;
    // A turn about y with cosine 0.8 and sine 0.6; dunCopySimToModel passes the changed matrix on
    // before drawing.
    m.m[0] = 0.8f, m.m[2] = 0.6f, m.m[8] = -0.6f, m.m[10] = 0.8f;
    dunCopySimToModel(camera);
    gPresentState.p3d.nebulaOn = 1;
    P3DBuildBackgroundScenes();
    DrawView(camera);
    // The lamp checks below read light1's type_data, so a first draw must have made it.
    ASSERT_NE(gPresentState.p3d.light1, nullptr);
    // Throws away the first draw's marks.
    Marks();
    // System 26 is the special one here: entering it sets backgroundFlash.
    P3DSetSkyForSystem(26);
    EXPECT_NE(gPresentState.p3d.backgroundFlash, 0);
    DrawView(camera);
    EXPECT_EQ(Pixel8(320, 240), 192) << "0.6 x 4 + 190";
    Lines marks = Marks();
    EXPECT_EQ(std::find(marks.begin(), marks.end(), "STARS"), marks.end());
    // The pointer is kept across the later switch to system 1, so the checks there show the same
    // light data changed in place.
    const auto *lamp = static_cast<const vt_light *>(gPresentState.p3d.light1->type_data);
    EXPECT_EQ(lamp->type, VT_LIGHT_POINT);
    EXPECT_FLOAT_EQ(lamp->attenuation_c, 0.025f);
    EXPECT_FLOAT_EQ(lamp->attenuation_l, 1e-5f);
    // The lamp's translation row is the camera's world position divided by kP3DWorldDivisor; y is
    // not checked.
    EXPECT_FLOAT_EQ(gPresentState.p3d.light1->t.t.mat.m[3][0], 300.0f / kP3DWorldDivisor);
    EXPECT_FLOAT_EQ(gPresentState.p3d.light1->t.t.mat.m[3][2], 2000.0f / kP3DWorldDivisor);
    P3DEndViewEffects();
    // Leaving the system restores the clear colour 176, the stars pass, and a direct light with
    // constant attenuation 1 and no linear term.
    P3DSetSkyForSystem(1);
    EXPECT_EQ(gPresentState.p3d.backgroundFlash, 0);
    DrawView(camera);
    EXPECT_EQ(Pixel8(320, 240), 176);
    marks = Marks();
    EXPECT_NE(std::find(marks.begin(), marks.end(), "STARS"), marks.end());
    EXPECT_EQ(lamp->type, VT_LIGHT_DIRECT);
    EXPECT_FLOAT_EQ(lamp->attenuation_c, 1.0f);
    EXPECT_FLOAT_EQ(lamp->attenuation_l, 0.0f);
}

TEST_F(P3DFrame, SixteenBitsClearTheViewAfterARepaintAndLaterToBlackLeavingThePanelsRoundIt) {
    // Rebuilds the fixture at 16 bits inside this one test.
    TearDown();
    Start(16);
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    // The fixture palette gives index 176 the colour (176, 79, 88); packed as RGB 565 that is red
    // 22, green 19, blue 11.
    const uint16_t clear = uint16_t((176 >> 3) << 11 | ((255 - 176) >> 2) << 5 | (88 >> 3));
    const uint16_t panel = PaletteToRgb565(palette, 117);
    ASSERT_NE(panel, 0);
    // The view covers x 100 to 299 and y 100 to 199, so (99, 150) lies just left of it and (5, 5)
    // well outside.
    P3DPane *w = View(&camera, 100, 100, 200, 100);
    // The GUI's repaint fills its panels first, then draws the view.
    FillRect(&gPlatformState.ScreenSurface, 117, 0, 0, 639, 479);
    // The first draw after start clears only the view, to the clear colour.
    P3DDrawViewWindow(w);
    EXPECT_EQ(Pixel16(5, 5), panel) << "the panel round the view keeps its fill";
    EXPECT_EQ(Pixel16(99, 150), panel);
    EXPECT_EQ(Pixel16(100, 100), clear);
    EXPECT_EQ(Pixel16(150, 150), clear);
    // Every byte 0x77 makes each 16-bit pixel 0x7777.
    std::fill(pixels.begin(), pixels.end(), 0x77);
    // With no repaint since the last draw the view is cleared to black.
    P3DDrawViewWindow(w);
    EXPECT_EQ(Pixel16(5, 5), 0x7777) << "outside the view: untouched";
    EXPECT_EQ(Pixel16(150, 150), 0);
    // After P3DScreenRepainted the next draw uses the clear colour again.
    P3DScreenRepainted();
    P3DDrawViewWindow(w);
    EXPECT_EQ(Pixel16(5, 5), 0x7777);
    EXPECT_EQ(Pixel16(150, 150), clear);
}

TEST_F(P3DFrame, TheFieldOfViewFollowsTheStationTheFullScreenAndTheZoom) {
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    struct Case {
        int station;
        bool full;
        float fov;
    };
    // For 45 degrees tan 22.5 is about 0.4142, so the projection scale is about 239 / 0.4142 =
    // 577.
    for (const Case c : {Case{1, false, 45}, Case{1, true, 73.14f}, Case{3, false, 82}, Case{3, true, 88}}) {
        gWorldSharedState.StationId = c.station;
        gPresentState.guiFullScreen = c.full;
        DrawView(camera);
        EXPECT_FLOAT_EQ(gPresentState.p3d.fieldOfView, c.fov) << c.station << c.full;
        // (bottom - top) / 2 in whole pixels: (479 - 0) / 2 = 239.
        EXPECT_FLOAT_EQ(gPresentState.p3d.projectionScale, 239 / std::tan(c.fov / 2 * 3.1415f / 180));
    }
    // Zooming in the full-screen view: the factor grows by 15 a second up
    // to 5 and divides the field of view.
    gWorldSharedState.StationId = Station::Com;
    gPresentState.guiFullScreen = 1;
    gPresentState.viewZoomRequest = 1;
    gPresentState.viewZoomState = 1;
    // At 0.1 s a frame the factor rises 1.5 a frame: 2.5, 4, then 5.5 held at 5 by the third draw;
    // five draws leave it at 5.
    gCoreState.frame.dunFrameSeconds = 0.1f;
    for (int i = 0; i < 5; ++i) DrawView(camera);
    EXPECT_FLOAT_EQ(gPresentState.p3d.zoomFactor, 5);
    EXPECT_NEAR(gPresentState.p3d.fieldOfView, 73.14f / 5, 1e-4);
    // Let go: back to 1, out of the full-screen view.
    gPresentState.viewZoomRequest = 0;
    // Five draws bring the factor back to 1; the zoom state becomes 2 and the full-screen view is
    // turned off.
    for (int i = 0; i < 5; ++i) DrawView(camera);
    EXPECT_FLOAT_EQ(gPresentState.p3d.zoomFactor, 1);
    EXPECT_EQ(gPresentState.guiFullScreen, 0);
    EXPECT_EQ(gPresentState.viewZoomState, 2);
}

TEST_F(P3DFrame, TheTimedStatePulsesTheFieldOfView) {
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    // The pulse needs the viewed object to be the controlled one with the TimedState flag.
    gWorldObjectsState.dunControlledObject = camera;
    camera->sim->flags |= SimFlag::TimedState;
    for (float countdown : {2.0f, 1.75f, 1.5f}) {
        gWorldFlightState.dunTimedStateCountdown = countdown;
        DrawView(camera);
        // Countdown 2.0 gives 0.25 x 0.12 + 0.97 = 1.0, so 45; 1.75 gives 0.97, so 43.65; 1.5 is
        // not above 1.5, so the factor is 1.
        const float pulse = countdown > 1.5f ? std::fabs(countdown - 1.75f) * 0.12f + 0.97f : 1.0f;
        EXPECT_FLOAT_EQ(gPresentState.p3d.fieldOfView, 45 * pulse) << countdown;
    }
    gWorldObjectsState.dunControlledObject = nullptr;
}

TEST_F(P3DFrame, DetailThresholdsFollowTheMeanFrameRate) {
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    // Corners are inclusive: the whole 640 by 480 screen.
    const int16_t rect[4] = {0, 0, 639, 479};
    gPresentState.p3d.autoDetail = 1;
    struct Case {
        int step;
        float high, low;
    };
    // In each case the low threshold is a tenth of the high one.
    for (const Case c : {Case{2, 28, 2.8f}, Case{20, 800, 80}, Case{5, 414, 41.4f}}) {
        gCoreState.frame.dunFrameStep = c.step;
        for (int i = 0; i < 31; ++i) P3DPreprocessScene(camera, const_cast<int16_t *>(rect));
        EXPECT_FLOAT_EQ(gPresentState.p3d.detailHigh, c.high) << c.step;
        EXPECT_FLOAT_EQ(gPresentState.p3d.detailLow, c.low) << c.step;
    }
    // A mean that moves by 3 or less leaves them alone.
    gPresentState.p3d.detailHigh = 1;
    gPresentState.p3d.detailLow = 2;
    // The previous mean is 2.5 above the current one, within 3, so detailHigh keeps the 1 set
    // above.
    gPresentState.p3d.ratePreviousMean = gPresentState.p3d.rateMean + 2.5f;
    P3DPreprocessScene(camera, const_cast<int16_t *>(rect));
    EXPECT_FLOAT_EQ(gPresentState.p3d.detailHigh, 1);
    // Without the auto-detail flag nothing changes them.
    gPresentState.p3d.autoDetail = 0;
    gCoreState.frame.dunFrameStep = 2;
    // Step 2 would give 28 and 2.8 with the flag on; here they stay 1 and 2.
    for (int i = 0; i < 31; ++i) P3DPreprocessScene(camera, const_cast<int16_t *>(rect));
    EXPECT_FLOAT_EQ(gPresentState.p3d.detailHigh, 1);
    EXPECT_FLOAT_EQ(gPresentState.p3d.detailLow, 2);
}

TEST_F(P3DFrame, WindowsWithoutBuffersAreCountedAndGetAnEmptyDirtyRectangle) {
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    P3DPane *w = View(&camera, 0, 0, 64, 48);
    // Before any draw the pane has no buffers: the reset counts it and sets an empty dirty
    // rectangle whose minimum 32767 exceeds its maximum -32767.
    P3DResetViewDirtyRect(w);
    EXPECT_EQ(gPresentState.p3d.viewWindowCount, 1);
    EXPECT_EQ(w->dirty[0], 32767);
    EXPECT_EQ(w->dirty[3], -32767);
    // The draw gives the pane its buffers; the next reset neither counts it nor overwrites the 5
    // set below.
    P3DDrawViewWindow(w);
    w->dirty[0] = 5;
    P3DResetViewDirtyRect(w);
    EXPECT_EQ(gPresentState.p3d.viewWindowCount, 1) << "a window with buffers is left alone";
    EXPECT_EQ(w->dirty[0], 5);
}

TEST_F(P3DFrame, AWindowKeepsItsBuffersWhileItsRectangleStays) {
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    P3DPane *w = View(&camera, 10, 20, 64, 48);
    // The first draw makes the colour pixelmap: base_x is the pane's x of 10, origin_x 32 is half
    // the width of 64.
    P3DDrawViewWindow(w);
    void *colour = w->image;
    ASSERT_NE(colour, nullptr);
    auto *pm = static_cast<vt_pixelmap *>(colour);
    EXPECT_EQ(pm->base_x, 10);
    EXPECT_EQ(pm->origin_x, 32);
    // Same rectangle, same pixelmap pointer.
    P3DDrawViewWindow(w);
    EXPECT_EQ(w->image, colour);
    // A narrower pane makes a new image 32 wide.
    w->w = 32;
    P3DDrawViewWindow(w);
    EXPECT_EQ(static_cast<vt_pixelmap *>(w->image)->width, 32);
}

}  // namespace

namespace {

// A quarter turn (16384 units) moves one axis onto the other.
TEST(P3DMatrix, QuarterTurnsMixTheirRowsOrColumns) {
    // Identity rotation with the position row (5, 6, 7).
    auto identity = [] {
        vt_matrix34 m{};
        m.m[0][0] = m.m[1][1] = m.m[2][2] = 1;
        m.m[3][0] = 5;
        m.m[3][1] = 6;
        m.m[3][2] = 7;
        return m;
    };
    vt_matrix34 turn = identity();
    P3DTurnAboutX(&turn, 16384);  // rows: row1 = row2, row2 = -row1
    EXPECT_NEAR(turn.m[1][2], 1, 1e-4);
    EXPECT_NEAR(turn.m[2][1], -1, 1e-4);
    EXPECT_FLOAT_EQ(turn.m[3][1], 6) << "the position row stays";
    vt_matrix34 x = identity();
    P3DRotateAboutX(&x, 16384);  // columns: y = -z, z = y, every row
    EXPECT_NEAR(x.m[1][2], 1, 1e-4);
    EXPECT_NEAR(x.m[2][1], -1, 1e-4);
    // Rotating every row moves the position's (y, z) = (6, 7) to (-7, 6).
    EXPECT_NEAR(x.m[3][1], -7, 1e-4);
    EXPECT_NEAR(x.m[3][2], 6, 1e-4);
    vt_matrix34 z = identity();
    P3DRotateAboutZ(&z, 16384);
    // About z, the position's (x, y) = (5, 6) becomes (-6, 5).
    EXPECT_NEAR(z.m[3][0], -6, 1e-4);
    EXPECT_NEAR(z.m[3][1], 5, 1e-4);
}

TEST_F(P3DFrame, ACelestialSphereWithoutItsActorIsLeftAlone) {
    vt_model *sphere = Cube("sphere", 1);
    // Without nebulaOn the build leaves celestialSphere null.
    P3DBuildBackgroundScenes();
    EXPECT_EQ(gPresentState.p3d.celestialSphere, nullptr);
    P3DSetCelestialSphere(sphere);  // nothing to put it on: no crash, no change
    // The model stays registered under its name.
    EXPECT_EQ(VtModelFind("sphere"), sphere);
}

}  // namespace

namespace {

// A 3D pane drawn before any mission has set the library up (the front end)
// shows nothing and breaks nothing.
TEST(P3DBeforeSetUp, AViewDrawsNothingUntilTheLibraryIsBegun) {
    // A plain test without the fixture: nothing has begun the library, so there is no scene
    // database root.
    ASSERT_EQ(VtSceneDbRoot(), nullptr);
    P3DResetStateDefaults();
    gCoreState.frame.dunFrameCounter = 1;
    dunMsgInit();
    dunResetWorld();
    // A camera scene item built by hand, linked at 0 with a sim and no model.
    SceneItem *camera = dunCreateSceneItem();
    dunLinkSceneItem(camera, 0);
    dunAttachSim(camera, nullptr);
    // Zero-initialised pane at (0, 0); only the cell and size are set.
    P3DPane w{};
    w.user = &camera;
    w.w = 64;
    w.h = 48;
    P3DDrawViewWindow(&w);
    // The draw built no main world.
    EXPECT_EQ(gPresentState.p3d.mainWorld, nullptr);
    // Drops the hand-built camera before the next test.
    dunResetWorld();
}

}  // namespace
