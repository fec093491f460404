// The library's front end driving the software renderer: what reaches the
// screen, the depth buffer and the render-bounds callback.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "driver_fixture.h"
#include "render/drivers/softrend.h"
#include "render/drivers/srstate.h"

using namespace srtest;

namespace {

// Fixture for every test below: each test sizes its own screen with start, sets up its camera and
// actors, renders, then reads back the colour and depth pixels.
class SoftConformance : public DriverTest {
protected:
    // Gives the tests the renderer's dispatch table, so they can call state, part and matrix
    // entries directly, beside the front end.
    vt_renderer *renderer() { return VtRendererQuery(); }
    // An unlit material of one colour (drawn exactly as given).
    vt_material *flat(const char *name, vt_colour c, vt_uint_32 flags = 0, vt_pixelmap *map = nullptr) {
        // Flags default to 0, so the material is not lit unless the caller passes VT_MATF_LIT.
        return material(name, c, flags, map);
    }
};

// Packs a 0xRRGGBB colour into 5-6-5 bits: the top five bits of red go to bits 11 to 15, the top
// six of green to bits 5 to 10, the top five of blue to bits 0 to 4. For example, 0xFF0000 gives
// 0xF800 and 0x0000FF gives 0x001F. The tests compare screen pixels against these values.
vt_uint_16 rgb565(vt_colour c) { return vt_uint_16(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x1F)); }

// ---- The render-bounds callback ----------------------------------------------------

struct bounds_record {
    // The model the callback was called for, used to tell which colour to search for.
    vt_model *model;
    // The callback's four values, in the order min x, min y, max x, max y relative to the screen's
    // origin.
    vt_int_32 rect[4];
};
// Filled by recordBounds during a render; the test clears it before it installs the callback.
std::vector<bounds_record> boundsSeen;
// Has the render-bounds callback's signature, keeps only the model and the rectangle, and ignores
// the other arguments.
void recordBounds(vt_actor *, vt_model *model, vt_material *, vt_order_table *, vt_uint_8, const vt_matrix4 *,
                  const vt_int_32 bounds[4]) {
    // The four values are copied, so the record does not keep the pointer it was given.
    bounds_record r{model, {}};
    memcpy(r.rect, bounds, sizeof r.rect);
    boundsSeen.push_back(r);
}

// Draws two boxes of different colours. For each callback record, it scans the screen for that
// model's colour and checks the reported rectangle against the pixels actually found.
TEST_F(SoftConformance, BoundsRectanglesHoldWhatEachModelDrew) {
    start(80, 60);
    perspectiveCamera(60, 1, 50);
    place(camera, 0, 0, 6);
    vt_material *red = flat("red", 0xFF0000), *blue = flat("blue", 0x0000FF);
    vt_model *a = box("a", 0.8f, red), *b = box("b", 0.5f, blue);
    place(modelActor(a, red), -1.5f, 0.5f, 0, 30, 20);
    place(modelActor(b, blue), 1.8f, -1, 1, 10, 50);
    // Cleared before the callback is installed, so only this render's calls are counted.
    boundsSeen.clear();
    VtZbSetRenderBoundsCallback(recordBounds);
    render();
    // Removed straight after the render, so later renders do not append to the global.
    VtZbSetRenderBoundsCallback(nullptr);
    // One call per drawn model; each box is in view.
    ASSERT_EQ(boundsSeen.size(), 2u);
    for (const bounds_record &r : boundsSeen) {
        // The model pointer picks the colour; an unlit flat material lands exactly as rgb565 of
        // its colour.
        const vt_uint_16 want = rgb565(r.model == a ? 0xFF0000 : 0x0000FF);
        // lo starts past any coordinate and hi below any, so hi stays -1 when no pixel matches.
        int lo[2] = {1000, 1000}, hi[2] = {-1, -1};
        for (int y = 0; y < 60; y++)
            for (int x = 0; x < 80; x++)
                if (pixel(x, y) == want) {
                    lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y);
                    hi[0] = std::max(hi[0], x), hi[1] = std::max(hi[1], y);
                }
        ASSERT_GE(hi[0], 0) << r.model->identifier << " drew nothing";
        // The callback's rectangle is relative to the origin, and holds the
        // pixels drawn with at most a pixel to spare.
        const int rect[4] = {r.rect[0] + 40, r.rect[1] + 30, r.rect[2] + 40, r.rect[3] + 30};
        // k is 0 for x and 1 for y. Each side may sit on the drawn extreme or one pixel outside
        // it. For example, if the leftmost red pixel is at x = 10, the shifted rect[0] must be 9
        // or 10.
        for (int k = 0; k < 2; k++) {
            EXPECT_LE(rect[k], lo[k]) << r.model->identifier;
            EXPECT_GE(rect[k], lo[k] - 1) << r.model->identifier;
            EXPECT_GE(rect[2 + k], hi[k]) << r.model->identifier;
            EXPECT_LE(rect[2 + k], hi[k] + 1) << r.model->identifier;
        }
    }
}

// Checks the depth buffer against the perspective formula on a flat wall, then checks that depth
// rises monotonically across a wall turned away.
TEST_F(SoftConformance, DepthValuesFollowTheScreenDepth) {
    start(64, 48);
    const float hither = 1, yon = 20;
    perspectiveCamera(60, hither, yon);
    vt_material *grey = flat("grey", 0x808080);
    vt_actor *wall = modelActor(quad("wall", grey), grey);
    place(wall, 0, 0, -5);
    // Scaled twice as wide, turned 30 degrees about y and moved right to (3, 0, -6), so its right
    // side lies farther away.
    vt_actor *tilted = modelActor(quad("tilted", grey), grey);
    tilted->t.type = VT_TRANSFORM_MATRIX34;
    VtMatrix34Scale(&tilted->t.t.mat, 2, 1, 1);
    VtMatrix34PostRotateY(&tilted->t.t.mat, VT_ANGLE_DEG(30));
    VtMatrix34PostTranslate(&tilted->t.t.mat, 3, 0, -6);
    render();
    // Screen depth s = Z / W * -32767; the buffer holds s + 32768.
    const double d = 5, zw = ((yon + hither) / (yon - hither) * -d + 2 * yon * hither / (yon - hither)) / d;
    // With hither 1, yon 20 and d 5: Z/W is (21/19 · -5 + 40/19) / 5 = -13/19, about -0.684. That
    // makes s about 22419.5 and the stored value about 55187.
    const vt_uint_32 want = vt_uint_32(-32767 * zw + 32768);
    // The centre and two pixels a few columns and rows to either side, all of them expected on the
    // flat wall at z = -5.
    for (const auto &p : {std::pair{32, 24}, std::pair{26, 20}, std::pair{38, 28}}) {
        const vt_uint_32 got = depthAt(p.first, p.second);
        // A tolerance of 1 allows for rounding on the way into the 16-bit buffer.
        EXPECT_NEAR(double(got), double(want), 1) << p.first << "," << p.second;
        // Removing the 32768 bias and converting back should give the wall's view-space z, which
        // is negative in front of the camera.
        EXPECT_NEAR(VtZbScreenZToDepth(vt_scalar(vt_int_32(got) - 32768), camera), -d, 0.01)
            << "the front end reads the depth back";
    }
    // The tilted wall recedes to the right: depth grows along the row.
    vt_uint_32 last = 0;
    // Counts the tilted wall's pixels along the row, so the test cannot pass on an empty row.
    int seen = 0;
    for (int x = 42; x < 64; x++) {
        const vt_uint_32 v = depthAt(x, 24);
        // 0xFFFF is the cleared depth (see the last check), so pixels the wall missed are skipped.
        if (v == 0xFFFF) continue;
        // last starts at 0, so the first drawn pixel always passes; after that each depth must be
        // at least the one to its left.
        EXPECT_GE(v, last);
        last = v;
        seen++;
    }
    EXPECT_GT(seen, 3);
    EXPECT_EQ(depthAt(0, 0), 0xFFFFu) << "untouched where nothing was drawn";
}

// Renders into a window inside the screen and checks that the front end's projected point matches
// the centre of what the renderer drew there.
TEST_F(SoftConformance, ScreenQueriesAndDrawingAgreeInASubPixelmap) {
    // A 3D view window below and right of the screen's corner, its origin
    // at its centre, as the game makes them.
    start(64, 48);
    // (20, 12) from the top left, relative to the screen's origin.
    vt_pixelmap *view = VtPixelmapAllocateSub(colour, 20 - 32, 12 - 24, 30, 20);
    // The depth window covers the same rectangle of the depth buffer, so both targets stay in
    // step.
    vt_pixelmap *viewDepth = VtPixelmapAllocateSub(depth, 20 - 32, 12 - 24, 30, 20);
    // Offsets are given relative to the screen's origin (32, 24); -12 and -12 land at (20, 12)
    // from the top left.
    ASSERT_EQ(view->base_x, 20);
    ASSERT_EQ(view->base_y, 12);
    // The centre of the 30 by 20 window.
    view->origin_x = viewDepth->origin_x = 15;
    view->origin_y = viewDepth->origin_y = 10;
    // A camera with default settings except aspect 1.5, which is the window's 30 / 20.
    camera = VtActorAllocate(VT_ACTOR_CAMERA, nullptr);
    static_cast<vt_camera *>(camera->type_data)->aspect = 1.5f;
    VtActorAdd(world, camera);
    vt_material *white = flat("white", 0xFFFFFF);
    vt_actor *dot = modelActor(quad("dot", white), white);
    dot->t.type = VT_TRANSFORM_MATRIX34;
    VtMatrix34Scale(&dot->t.t.mat, 0.3f, 0.3f, 1);
    VtMatrix34PostTranslate(&dot->t.t.mat, 0.6f, -0.4f, -4);
    // First pass: draw the dot, a small quad moved right and down, into the window.
    ASSERT_EQ(VtZbSceneRenderBegin(world, camera, view, viewDepth), VT_E_OK);
    VtZbSceneRenderAdd(dot);
    ASSERT_EQ(VtZbSceneRenderEnd(), VT_E_OK);
    int rect[4];
    // Pixels drawn and their bounding rectangle; rect[2] and rect[3] are the last covered column
    // and row, counted inclusively.
    ASSERT_GT(covered(0, rect), 0);
    // Where the front end says the dot's centre lands, in the view's pixels.
    ASSERT_EQ(VtZbSceneRenderBegin(world, camera, view, viewDepth), VT_E_OK);
    // Second pass, with nothing drawn: the dot's matrix is multiplied into the model matrix, so
    // VtModelPointToScreen projects the dot's own origin.
    VtRendererQuery()->dispatch->modelMul(VtRendererQuery(), &dot->t.t.mat);
    vt_vector3 s;
    const vt_vector3 centre = {{0, 0, 0}};
    // A zero VT_OUTCODE_OUTSIDE part means the centre lies in the view volume.
    ASSERT_EQ(VtModelPointToScreen(&s, &centre) & VT_OUTCODE_OUTSIDE, 0u);
    VtZbSceneRenderEnd();
    // The front end's screen point is half a pixel on from the renderer's
    // (whose pixel n spans n to n + 1 and is sampled at its centre): less
    // that half, it is the middle of what was drawn.
    EXPECT_NEAR(s.v[0] - 0.5 + 20, (rect[0] + rect[2] + 1) / 2.0, 0.5) << "x on the screen";
    EXPECT_NEAR(s.v[1] - 0.5 + 12, (rect[1] + rect[3] + 1) / 2.0, 0.5) << "y on the screen";
    VtPixelmapFree(view);
    VtPixelmapFree(viewDepth);
}

// ---- Z-sort buckets ----------------------------------------------------------------------

struct inserted {
    // The material pointer the z-sort passed for the primitive; the test compares it with the two
    // materials.
    void *material;
    // The depth the primitive was bucketed by.
    vt_scalar z;
};
// Filled by recordInsert during a z-sort render.
std::vector<inserted> insertions;
// Has the z-sort primitive callback's signature and keeps only the material and the depth.
void recordInsert(vt_primitive *, void *, void *, void *material, vt_order_table *, vt_scalar z) {
    insertions.push_back({material, z});
}

// Two squares drawn through the z-sort path. Checks the depths each triangle is bucketed at, that
// the far square is painted first, and how the heap's size limits what gets drawn.
TEST_F(SoftConformance, BucketsDrawFarthestFirstAndSeeTheirDepths) {
    start(64, 48);
    // Static, so the 16 KiB heap handed to VtZsBegin is not on the test's stack; the RGB 565
    // format matches the screen.
    static vt_uint_8 heap[16384];
    ASSERT_EQ(VtZsBegin(VT_PMT_RGB_565, heap, sizeof heap), VT_E_OK);
    perspectiveCamera(60, 1, 30);
    vt_material *nearMat = flat("near", 0x00FF00), *farMat = flat("far", 0xFF0000);
    // One model shared by both actors with no material of its own; each triangle is expected to
    // carry its actor's material.
    vt_model *sq = quad("square", nullptr);
    // Children are walked from the last added: the near square first, so
    // without the buckets the far one would be painted over it.
    place(modelActor(sq, farMat), -0.5f, 0, -9, 0, 30);
    place(modelActor(sq, nearMat), 0.5f, 0, -4);
    insertions.clear();
    VtZsPrimitiveCallbackSet(recordInsert);
    ASSERT_EQ(VtZsSceneRender(world, camera, colour), VT_E_OK);
    VtZsPrimitiveCallbackSet(nullptr);
    // Both squares are in view, so all four triangles reach the callback.
    ASSERT_EQ(insertions.size(), 4u) << "two triangles each";
    for (const inserted &i : insertions) {
        if (i.material == nearMat) {
            // The near square faces the camera at z = -4, so every corner is 4 away and so is
            // their mean.
            EXPECT_NEAR(i.z, 4, 0.01) << "average depth in front of the camera";
        } else {
            EXPECT_GT(i.z, 8);
        }
    }
    // Column 33 lies in the near square, right of centre; column 26 lies only in the far square,
    // on the left.
    EXPECT_EQ(pixel(33, 24), rgb565(0x00FF00)) << "the near square on top";
    EXPECT_EQ(pixel(26, 24), rgb565(0xFF0000));
    EXPECT_EQ(depthAt(33, 24), 0xFFFFu) << "a z-sort scene writes no depth";

    // A heap with room for a few primitives: the rest are dropped, those
    // built drawn.
    static vt_uint_8 small[576];
    // A new heap too small for all four primitives; VtZsBegin is called again so the next render
    // uses it.
    ASSERT_EQ(VtZsBegin(VT_PMT_RGB_565, small, sizeof small), VT_E_OK);
    insertions.clear();
    VtZsPrimitiveCallbackSet(recordInsert);
    clear();
    ASSERT_EQ(VtZsSceneRender(world, camera, colour), VT_E_OK);
    VtZsPrimitiveCallbackSet(nullptr);
    // Some primitives are built and some dropped; the render still succeeds, and what was built is
    // drawn.
    EXPECT_GT(insertions.size(), 0u);
    EXPECT_LT(insertions.size(), 4u);
    EXPECT_GT(covered(0), 0);
}

// ---- Clipping -------------------------------------------------------------------------

TEST_F(SoftConformance, NearPlaneCutsAFloorThatReachesBehindTheCamera) {
    // A floor that stretches from behind the camera to well in front of it. The near plane must
    // cut it so that what remains reaches the bottom of the screen; then, moved wholly behind the
    // camera, it must draw nothing.
    start(64, 48);
    perspectiveCamera(60, 1, 40);
    // Two-sided, so the floor is drawn whichever way the rotation leaves it facing.
    vt_material *grey = flat("grey", 0x808080, VT_MATF_TWO_SIDED);
    vt_actor *floor = modelActor(quad("floor", grey), grey);
    floor->t.type = VT_TRANSFORM_MATRIX34;
    // Scaled 4 wide and 10 deep before it is laid flat by the -90 degree turn about x, so the long
    // side runs along the view direction.
    VtMatrix34Scale(&floor->t.t.mat, 4, 10, 1);
    VtMatrix34PostRotateX(&floor->t.t.mat, VT_ANGLE_DEG(-90));
    VtMatrix34PostTranslate(&floor->t.t.mat, 0, -1, -4);  // from 6 behind to 14 in front
    render();
    int rect[4];
    EXPECT_GT(covered(0, rect), 0);
    // The floor runs under the camera, so the clipped part must reach the last of the 48 rows.
    EXPECT_EQ(rect[3], 47) << "reaches the bottom row";
    // Row 24 is the horizon for 48 rows; a floor below eye level stays at that row or below it.
    EXPECT_GE(rect[1], 24) << "stays below the horizon";
    for (int x = 0; x < 64; x++) EXPECT_GE(depthAt(x, 47), 1u);
    // Wholly behind the camera: nothing.
    place(floor, 0, 0, 5);
    clear();
    render();
    EXPECT_EQ(covered(0), 0);
}

// A clip plane through the screen centre removes the wall's left half; disabling it brings the
// whole wall back.
TEST_F(SoftConformance, UserClipPlaneKeepsItsPositiveSide) {
    start(64, 48);
    perspectiveCamera(60, 1, 40);
    vt_material *white = flat("white", 0xFFFFFF);
    place(modelActor(quad("wall", white), white), 0, 0, -3);
    vt_actor *plane = VtActorAllocate(VT_ACTOR_CLIP_PLANE, nullptr);
    // The equation x >= 0 is in the plane actor's own space.
    VtVector4Set(&static_cast<vt_plane *>(plane->type_data)->eqn, 1, 0, 0, 0);  // keep x >= 0
    VtActorAdd(world, plane);
    // No rotation, so x = 0 passes through the screen's middle column.
    place(plane, 0, 0, -3, 0, 0);
    VtClipPlaneEnable(plane);
    render();
    int rect[4];
    EXPECT_GT(covered(0, rect), 0);
    // The left edge may sit one column before the centre column 32.
    EXPECT_GE(rect[0], 31) << "the left half is cut away";
    EXPECT_EQ(pixel(40, 24), rgb565(0xFFFFFF));
    VtClipPlaneDisable(plane);
    clear();
    render();
    covered(0, rect);
    EXPECT_LT(rect[0], 20) << "without the plane the whole wall";
}

// ---- Culling --------------------------------------------------------------------------

TEST_F(SoftConformance, CullingBySide) {
    // For each set of cull flags, a lit quad with its back to the camera must be culled or drawn
    // as listed; the centre colour of each case is kept for the comparison that follows the loop.
    start(32, 32);
    perspectiveCamera(60, 1, 40);
    // A directional light at the camera, shining along the view, so it reaches the backs of the
    // quads.
    vt_actor *sun = light(VT_LIGHT_DIRECT);
    place(sun, 0, 0, 0);
    struct {
        vt_uint_32 flags;
        bool drawn;
    } cases[] = {{VT_MATF_LIT, false},
                 {VT_MATF_LIT | VT_MATF_NO_CULL, true},
                 {VT_MATF_LIT | VT_MATF_TWO_SIDED, true},
                 {VT_MATF_LIT | VT_MATF_FORCE_FRONT, true}};
    std::vector<vt_uint_32> centre;
    // A new material and quad per case; the actor is freed at the end, so only that case's quad is
    // in the scene.
    for (auto &c : cases) {
        vt_material *m = material("side", 0xFFFFFF, c.flags);
        vt_actor *a = modelActor(quad("back", m), m);
        // Turned 180 degrees about y.
        place(a, 0, 0, -3, 0, 180);  // its back to the camera
        clear();
        render();
        EXPECT_EQ(covered(0) > 0, c.drawn) << std::hex << c.flags;
        // The low five bits of a 565 pixel are blue; the comparison after the loop uses them as
        // the light level of the white quad.
        centre.push_back(pixel(16, 16));
        VtActorFree(a);
    }
    // Lit from the camera's side: the back of a two-sided face takes the
    // light, the back of a face that is not culled does not.
    EXPECT_GT(centre[2] & 31, centre[1] & 31);
}

// ---- Render styles --------------------------------------------------------------------

TEST_F(SoftConformance, EveryRenderStyle) {
    // A cube in each render style; checks how many pixels are covered and whether the centre is
    // filled.
    start(64, 48);
    perspectiveCamera(60, 1, 40);
    vt_material *white = flat("white", 0xFFFFFF);
    vt_actor *cube = modelActor(box("cube", 1, white), white);
    place(cube, 0, 0, -5, 20, 30);
    const struct {
        vt_uint_8 style;
        int lo, hi;   // covered pixels
        bool centre;  // the middle of the cube drawn
    } cases[] = {
        {VT_RSTYLE_DEFAULT, 400, 520, true},
        {VT_RSTYLE_FACES, 400, 520, true},
        {VT_RSTYLE_NONE, 0, 0, false},
        {VT_RSTYLE_POINTS, 8, 8, false},  // three vertices a corner
        {VT_RSTYLE_EDGES, 100, 200, false},
        {VT_RSTYLE_BOUNDING_POINTS, 8, 8, false},
        {VT_RSTYLE_BOUNDING_EDGES, 100, 200, false},
        {VT_RSTYLE_BOUNDING_FACES, 400, 520, true},
    };
    // Filled by the FACES case, which comes before BOUNDING_FACES in the list.
    int faces = 0;
    for (const auto &c : cases) {
        cube->render_style = c.style;
        clear();
        render();
        const int n = covered(0);
        EXPECT_GE(n, c.lo) << int(c.style);
        EXPECT_LE(n, c.hi) << int(c.style);
        // Only face styles fill the middle; points and edges leave it at the clear value 0.
        EXPECT_EQ(pixel(32, 24) != 0, c.centre) << int(c.style);
        if (c.style == VT_RSTYLE_FACES) faces = n;
        if (c.style == VT_RSTYLE_BOUNDING_FACES) {
            // The bounding box of a cube is that cube, so both must cover the same pixels.
            EXPECT_EQ(n, faces) << "the box of a box is the box";
        }
    }
}

// ---- The bounds test ----------------------------------------------------------------------

TEST_F(SoftConformance, BoundsTestAgainstTheViewVolumeAndClipPlanes) {
    // Asks VtOnScreenCheck about boxes inside, across and outside each side of the view volume,
    // first with the clip plane off and then with it on.
    start(64, 48);
    perspectiveCamera(60, 1, 20);
    vt_actor *plane = VtActorAllocate(VT_ACTOR_CLIP_PLANE, nullptr);
    // -y + 1 >= 0, which keeps y <= 1.
    VtVector4Set(&static_cast<vt_plane *>(plane->type_data)->eqn, 0, -1, 0, 1);  // keep y <= 1
    VtActorAdd(world, plane);
    // The check works inside a scene render, which gives it the camera and the planes.
    ASSERT_EQ(VtZbSceneRenderBegin(world, camera, colour, depth), VT_E_OK);
    // A cube of half-size h centred at (x, y, z).
    auto box = [](float x, float y, float z, float h) {
        return vt_bounds3{{{x - h, y - h, z - h}}, {{x + h, y + h, z + h}}};
    };
    const struct {
        vt_bounds3 b;
        vt_token want;
        const char *what;
    } cases[] = {
        {box(0, 0, -5, 0.5f), VTT_ACCEPT, "in front"},
        {box(-3.8f, 0, -5, 0.5f), VTT_PARTIAL, "across the left edge"},
        {box(0, 0, 5, 0.5f), VTT_REJECT, "behind"},
        {box(0, 0, -1, 0.5f), VTT_PARTIAL, "across the near plane"},
        {box(0, 0, -30, 0.5f), VTT_REJECT, "beyond the far plane"},
        {box(0, 2, -10, 0.5f), VTT_ACCEPT, "above the plane while it is off"},
    };
    for (const auto &c : cases) EXPECT_EQ(VtOnScreenCheck(&c.b), c.want) << c.what;
    VtZbSceneRenderEnd();
    VtClipPlaneEnable(plane);
    ASSERT_EQ(VtZbSceneRenderBegin(world, camera, colour, depth), VT_E_OK);
    // above spans y 1.5 to 2.5, wholly past y = 1; across spans 0.5 to 1.5 and so straddles it.
    const vt_bounds3 above = box(0, 2, -10, 0.5f), across = box(0, 1, -10, 0.5f);
    EXPECT_EQ(VtOnScreenCheck(&above), vt_token(VTT_REJECT)) << "cut away by the plane";
    EXPECT_EQ(VtOnScreenCheck(&across), vt_token(VTT_PARTIAL));
    VtZbSceneRenderEnd();
    VtClipPlaneDisable(plane);
}

// Boxes with a face on a side of the view volume, and a float either side
// of it, where the sums that place a corner inside or out are nearly
// nothing and any other order of the products and sums shows: the test's
// answer is its corners' outcodes as a lone point gets them.
TEST_F(SoftConformance, BoundsTestOnTheViewVolumesSidesIsItsCornersOutcodes) {
    // Sweeps many flat boxes whose face lies within a float of a side of the view volume, and
    // requires VtOnScreenCheck to give exactly the answer built from its eight corners' outcodes.
    start(64, 48);
    perspectiveCamera(60, 1, 20);
    vt_matrix34 t;
    // A turned and shifted model space, so box axes do not line up with the frustum's sides.
    VtMatrix34RotateY(&t, VtAngleFromDegree(23));
    VtMatrix34PostRotateX(&t, VtAngleFromDegree(-11));
    VtMatrix34PostTranslate(&t, 0.3f, -0.2f, -4);
    ASSERT_EQ(VtZbSceneRenderBegin(world, camera, colour, depth), VT_E_OK);
    vt_renderer *r = renderer();
    // Pushed so the model multiply is undone by the matching pop once the sweep is over.
    r->dispatch->statePush(r, VT_STATE_MATRIX);
    r->dispatch->modelMul(r, &t);
    vt_matrix4 m2s;
    // The matrix the corners are projected with, so the expected answer uses the same transform
    // the check uses.
    ASSERT_EQ(VtModelToScreenQuery(&m2s), VT_E_OK);
    // All planes zero; the mask 0x3F asks SrOutcode for six outcode bits.
    vt_vector4 planes[SR_PLANES] = {};
    // Corner i takes max on x, y or z where its bit 0, 1 or 2 is set. all keeps the bits every
    // corner shares and any keeps the bits some corner has. A shared bit means every corner is
    // past one side, so the box is rejected; otherwise any bit means it is partial. For example,
    // outcodes 0x01 and 0x03 share 0x01, so the box is rejected.
    auto expected = [&](const vt_bounds3 &b) {
        vt_uint_32 all = 0x3F, any = 0;
        for (int i = 0; i < 8; i++) {
            const vt_vector3 p = {
                {(i & 1 ? b.max : b.min).v[0], (i & 2 ? b.max : b.min).v[1], (i & 4 ? b.max : b.min).v[2]}};
            vt_vector4 s;
            VtMatrix4ApplyP(&s, &p, &m2s);
            const vt_uint_32 o = SrOutcode(s.v, planes, 0x3F);
            all &= o;
            any |= o;
        }
        return all ? vt_token(VTT_REJECT) : any ? vt_token(VTT_PARTIAL) : vt_token(VTT_ACCEPT);
    };
    // Where along an axis from a point inside a lone point's outcode turns
    // (the last float inside).
    auto edge = [&](vt_vector3 from, int axis, float step) {
        // in starts at from, which must be inside; out is one step further along the axis.
        float in = from.v[axis], out = in + step;
        auto inside = [&](float v) {
            vt_vector3 p = from;
            p.v[axis] = v;
            vt_vector4 s;
            VtMatrix4ApplyP(&s, &p, &m2s);
            return SrOutcode(s.v, planes, 0x3F) == 0;
        };
        while (inside(out)) out += step;
        // Bisects, keeping in inside and out outside, until mid equals one end, meaning the two
        // are adjacent floats; 60 rounds is an upper bound.
        for (int k = 0; k < 60; k++) {
            const float mid = in + (out - in) / 2;
            if (mid == in || mid == out) break;
            (inside(mid) ? in : out) = mid;
        }
        // The last float along the axis at which a lone point is still inside.
        return in;
    };
    // Counts of ACCEPT, PARTIAL and REJECT answers, so the sweep is known to produce all three.
    int seen[3] = {0, 0, 0};
    for (int axis = 0; axis < 3; axis++)
        for (float step : {-1.0f, 1.0f})
            for (int i = 0; i < 64; i++) {
                // 64 starting points on a small grid around the model origin.
                const vt_vector3 from = {{-0.4f + 0.0123f * float(i % 8 * 8 + i / 8), -0.25f + 0.0531f * float(i / 8),
                                          -0.3f + 0.017f * float(i % 8)}};
                const float at = edge(from, axis, step * 0.5f);
                // The face sits on that float and on its neighbours toward the inside (against
                // step) and toward the outside.
                for (float face : {std::nextafter(at, -step * 1e9f), at, std::nextafter(at, step * 1e9f)})
                    for (float size : {0.0f, 0.125f, 0.7f}) {
                        // The box, flat but along the axis, on the inner side of the
                        // face and on its outer side.
                        for (float side : {-step, step}) {
                            // Starts as a point; only the chosen axis is opened up, so the box
                            // stays flat on the other two.
                            vt_bounds3 b = {from, from};
                            // Size 0 leaves both ends on the face; otherwise the box reaches
                            // inward (-step) or outward (step) from it.
                            const float other = face + side * size;
                            b.min.v[axis] = std::min(face, other);
                            b.max.v[axis] = std::max(face, other);
                            const vt_token want = expected(b);
                            EXPECT_EQ(VtOnScreenCheck(&b), want)
                                << "axis " << axis << " step " << step << " face " << face << " size " << size;
                            seen[want == VTT_ACCEPT ? 0 : want == VTT_PARTIAL ? 1 : 2]++;
                        }
                    }
            }
    // Each answer must occur at least once, so the sweep really straddles the sides.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    r->dispatch->statePop(r, VT_STATE_MATRIX);
    VtZbSceneRenderEnd();
}

// ---- Lighting ------------------------------------------------------------------------------

TEST_F(SoftConformance, EachKindOfLight) {
    // One light per case on a diffuse white wall; the red channel at the centre pixel must match
    // the listed 0 to 31 level.
    start(16, 16);
    perspectiveCamera(60, 1, 20);
    // A white wall facing the camera, each of its two triangles lit as a
    // whole at its own centre (a third of the way out to two corners of
    // the wall at (0, 0, -3)); the red channel shows the intensity,
    // rounded to 0..31.
    vt_material *wall = material("wall", 0xFFFFFF, VT_MATF_LIT);
    // Only diffuse at first; each case then sets ka and ks for itself.
    wall->ka = 0;
    wall->kd = 1;
    wall->ks = 0;
    VtMaterialUpdate(wall, VT_MATU_ALL);
    vt_actor *w = modelActor(quad("wall", wall), wall);
    place(w, 0, 0, -3);
    const struct {
        vt_uint_8 type;
        float x, y, z, rx, ry;  // the light's place
        float c, l;             // attenuation
        float ka, ks;
        vt_colour colour;
        int want;
        const char *what;
    } cases[] = {
        {VT_LIGHT_DIRECT, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xFFFFFF, 31, "direct, head on"},
        {VT_LIGHT_DIRECT, 0, 0, 0, 0, 60, 1, 0, 0, 0, 0xFFFFFF, 16, "direct at 60 degrees"},
        {VT_LIGHT_DIRECT, 0, 0, 0, 0, 180, 1, 0, 0, 0, 0xFFFFFF, 1, "direct from behind: the least light, 1/32"},
        {VT_LIGHT_POINT, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0xFFFFFF, 30, "point, no attenuation (cosine 0.97)"},
        {VT_LIGHT_POINT, 0, 0, -1, 0, 0, 1, 0.5f, 0, 0, 0xFFFFFF, 15, "point, 1 / (1 + 0.5 x 2)"},
        {VT_LIGHT_SPOT, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0xFFFFFF, 30, "spot on the wall"},
        {VT_LIGHT_SPOT, 0, 0, -1, 0, 45, 1, 0, 0, 0, 0xFFFFFF, 1, "spot turned away: the least light"},
        {VT_LIGHT_AMBIENT, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0x808080, 16, "ambient: ka x its colour"},
        {VT_LIGHT_DIRECT, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0x404040, 15, "specular added to diffuse"},
    };
    for (const auto &c : cases) {
        vt_actor *a = light(c.type, c.colour);
        place(a, c.x, c.y, c.z, c.rx, c.ry);
        auto *l = static_cast<vt_light *>(a->type_data);
        // Constant and linear attenuation. With l = 0.5 and the wall 2 away from the point light,
        // the factor is 1 / (1 + 0.5 · 2) = 0.5.
        l->attenuation_c = c.c;
        l->attenuation_l = c.l;
        // The cone is only set for the spot cases' sake and is set the same in every case.
        l->cone_outer = VT_ANGLE_DEG(30);
        l->cone_inner = VT_ANGLE_DEG(20);
        wall->ka = c.ka;
        wall->ks = c.ks;
        wall->power = 10;
        VtMaterialUpdate(wall, VT_MATU_ALL);
        clear();
        render();
        // The top five bits of a 565 pixel are red.
        EXPECT_EQ(int(pixel(8, 8) >> 11), c.want) << c.what;
        // Disabled and freed, so the next case is lit by its own light alone.
        VtLightDisable(a);
        VtActorFree(a);
    }
}

// ---- The renderer's parts -------------------------------------------------------------

TEST_F(SoftConformance, PartsTakeWhatTheyKnowOneTokenAtATime) {
    // Part set and query through the dispatch table: which tokens a part accepts, what indices
    // lights and clip planes allow, and where each query writes.
    start(16, 16);
    vt_renderer *r = renderer();
    vt_token_value tv[] = {
        {VTT_FOG_MIN_F, VtValueF(2.5f)},
        {VTT_WIDTH_I32, VtValueU32(7)},  // not a primitive token
        {VTT_DITHER_MAP_B, VtValueU32(1)},
        {VTT_OPACITY_X, VtValueI32(0x8000)},
        {VTT_ANTIALIASING_T, VtValueU32(VTT_BEST_QUALITY)},
        {VTT_END, VtValueU32(0)},
    };
    // -1, so a count left unset would show.
    vt_int_32 n = -1;
    // The list call succeeds despite the width token, which the primitive part does not take; only
    // the four tokens it does take are counted.
    EXPECT_EQ(r->dispatch->partSetMany(r, VTT_PRIMITIVE, 0, tv, &n), VT_E_OK);
    EXPECT_EQ(n, 4);
    // Set singly, a token the part does not take gives VT_E_UNKNOWN rather than being skipped.
    EXPECT_EQ(r->dispatch->partSet(r, VTT_PRIMITIVE, 0, VTT_HEIGHT_I32, VtValueU32(1)), VT_E_UNKNOWN);
    // Lights are indexed 0 to 15, so index 16 fails.
    EXPECT_EQ(r->dispatch->partSet(r, VTT_LIGHT, 16, VTT_TYPE_T, VtValueU32(VTT_POINT)), VT_E_FAIL) << "16 lights";
    EXPECT_EQ(r->dispatch->partSet(r, VTT_CLIP, 5, VTT_TYPE_T, VtValueU32(VTT_PLANE)), VT_E_OK);
    vt_value v;
    char buffer[64];
    ASSERT_EQ(r->dispatch->partQuery(r, VTT_PRIMITIVE, 0, &v, buffer, sizeof buffer, VTT_FOG_MIN_F), VT_E_OK);
    EXPECT_FLOAT_EQ(v.f, 2.5f);
    ASSERT_EQ(r->dispatch->partQuery(r, VTT_PRIMITIVE, 0, &v, buffer, sizeof buffer, VTT_OPACITY_F), VT_E_OK);
    // 0x8000 in 16.16 fixed point is 0.5.
    EXPECT_FLOAT_EQ(v.f, 0.5f) << "OPACITY_X is the opacity in 16.16";
    ASSERT_EQ(r->dispatch->partQuery(r, VTT_PRIMITIVE, 0, &v, buffer, sizeof buffer, VTT_ANTIALIASING_T), VT_E_OK);
    EXPECT_EQ(v.t, vt_token(VTT_BEST_QUALITY));
    vt_vector3 pos = {{1, 2, 3}};
    ASSERT_EQ(r->dispatch->partSet(r, VTT_LIGHT, 15, VTT_POSITION_V3_F, VtValueP(&pos)), VT_E_OK);
    ASSERT_EQ(r->dispatch->partQuery(r, VTT_LIGHT, 15, &v, buffer, sizeof buffer, VTT_POSITION_V3_F), VT_E_OK);
    // The position comes back as a pointer; its bytes are compared with what was set.
    EXPECT_EQ(memcmp(v.p, &pos, sizeof pos), 0);
    // The list query takes the buffer before the list, as the single one
    // takes it before the token.
    vt_token_value list[] = {{VTT_FOG_MIN_F, {}}, {VTT_POSITION_V3_F, {}}, {VTT_END, {}}};
    vt_int_32 count = 0;
    // The buffer is passed before the list and its size after.
    ASSERT_EQ(r->dispatch->partQueryMany(r, VTT_PRIMITIVE, 0, buffer, list, sizeof buffer, &count), VT_E_OK);
    // The position entry is not answered for the primitive part, so only the fog entry counts.
    EXPECT_EQ(count, 1) << "a primitive part has no position";
    EXPECT_FLOAT_EQ(list[0].v.f, 2.5f);
    // The list from its second entry, so only the position is asked of light 15.
    ASSERT_EQ(r->dispatch->partQueryMany(r, VTT_LIGHT, 15, buffer, list + 1, sizeof buffer, &count), VT_E_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(memcmp(list[1].v.p, &pos, sizeof pos), 0);
}

// For the large matrix and bounds tokens: the single query copies the value into the caller's
// buffer and no further, the list query gives the same bytes, and a short or missing buffer or a
// missing part is refused.
TEST_F(SoftConformance, OftenAskedPartsAnswerAsTheirTokenTables) {
    start(16, 16);
    vt_renderer *r = renderer();
    vt_matrix4 v2s;
    vt_matrix34 m2v;
    // Each cell gets its own value, 0.37 · i - 2, so a misplaced float would show.
    for (int i = 0; i < 16; i++) v2s.m[i / 4][i % 4] = float(i) * 0.37f - 2;
    for (int i = 0; i < 12; i++) m2v.m[i / 3][i % 3] = float(i) * -1.25f + 0.5f;
    // -0.0f differs from 0.0f in its sign bit, so the byte compares below show whether the bits
    // are copied exactly.
    vt_vector2 lo = {{-3.5f, 7.25f}}, hi = {{9.5f, -0.0f}};
    const struct {
        vt_token part, token;
        void *value;
        vt_size bytes;
    } cases[] = {
        {VTT_MATRIX, VTT_VIEW_TO_SCREEN_M4_F, &v2s, sizeof v2s},
        {VTT_MATRIX, VTT_MODEL_TO_VIEW_M34_F, &m2v, sizeof m2v},
        {VTT_BOUNDS, VTT_MIN_V2_F, &lo, sizeof lo},
        {VTT_BOUNDS, VTT_MAX_V2_F, &hi, sizeof hi},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token);
        ASSERT_EQ(r->dispatch->partSet(r, c.part, 0, c.token, VtValueP(c.value)), VT_E_OK);
        // 80 bytes is more than the 4 by 4 float matrix's 64, leaving room to check the bytes
        // after the field.
        alignas(8) char one[80], many[80];
        // Filled with 0x5A, so any byte written past the value can be seen.
        std::memset(one, 0x5A, sizeof one);
        vt_value v;
        ASSERT_EQ(r->dispatch->partQuery(r, c.part, 0, &v, one, sizeof one, c.token), VT_E_OK);
        // The answer points into the caller's buffer.
        EXPECT_EQ(v.p, static_cast<void *>(one));
        EXPECT_EQ(std::memcmp(one, c.value, c.bytes), 0);
        EXPECT_EQ(one[c.bytes], 0x5A) << "nothing past the field";
        // The token tables' answer, through the list query.
        vt_token_value list[] = {{c.token, {}}, {VTT_END, {}}};
        vt_int_32 count = 0;
        ASSERT_EQ(r->dispatch->partQueryMany(r, c.part, 0, many, list, sizeof many, &count), VT_E_OK);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(std::memcmp(list[0].v.p, one, c.bytes), 0);
        // A buffer a byte short, none, and a part that is not there.
        EXPECT_EQ(r->dispatch->partQuery(r, c.part, 0, &v, one, c.bytes - 1, c.token), VT_E_OVERFLOW);
        EXPECT_EQ(r->dispatch->partQuery(r, c.part, 0, &v, nullptr, sizeof one, c.token), VT_E_OVERFLOW);
        // Index 1 does not exist for these parts.
        EXPECT_EQ(r->dispatch->partQuery(r, c.part, 1, &v, one, sizeof one, c.token), VT_E_FAIL);
    }
}

// State push and pop with masks, stored states that keep only the masked parts, and a stack that
// has a bottom and a limit.
TEST_F(SoftConformance, StateStackAndStoredStatesByMask) {
    start(16, 16);
    vt_renderer *r = renderer();
    // A scalar query, so a null buffer of size 0 is enough.
    auto opacity = [&] {
        vt_value v;
        r->dispatch->partQuery(r, VTT_PRIMITIVE, 0, &v, nullptr, 0, VTT_OPACITY_F);
        return v.f;
    };
    auto cull = [&] {
        vt_value v;
        r->dispatch->partQuery(r, VTT_CULL, 0, &v, nullptr, 0, VTT_TYPE_T);
        return v.t;
    };
    r->dispatch->partSet(r, VTT_PRIMITIVE, 0, VTT_OPACITY_F, VtValueF(0.25f));
    r->dispatch->partSet(r, VTT_CULL, 0, VTT_TYPE_T, VtValueU32(VTT_TWO_SIDED));
    vt_renderer_state_stored *saved = nullptr;
    // The stored state captures only the primitive part, which holds the opacity of 0.25.
    ASSERT_EQ(r->dispatch->stateStoredNew(r, &saved, VT_STATE_PRIMITIVE, nullptr), VT_E_OK);
    // Nested pushes of different masks, as a material update inside a scene.
    ASSERT_EQ(r->dispatch->statePush(r, VT_STATE_MATRIX), VT_E_OK);
    ASSERT_EQ(r->dispatch->statePush(r, VT_STATE_MATERIAL), VT_E_OK);
    // Resets the material state: opacity returns to 1 and cull to one-sided.
    r->dispatch->stateDefault(r, VT_STATE_MATERIAL);
    EXPECT_FLOAT_EQ(opacity(), 1);
    EXPECT_EQ(cull(), vt_token(VTT_ONE_SIDED));
    // Restoring with the material mask brings back the stored opacity; cull is not in the stored
    // part, so it stays at its default.
    r->dispatch->stateRestore(r, saved, VT_STATE_MATERIAL);
    EXPECT_FLOAT_EQ(opacity(), 0.25f);
    EXPECT_EQ(cull(), vt_token(VTT_ONE_SIDED)) << "the stored state holds only the primitive part";
    // Popping the material push brings back the two-sided cull from before it.
    ASSERT_EQ(r->dispatch->statePop(r, VT_STATE_MATERIAL), VT_E_OK);
    EXPECT_EQ(cull(), vt_token(VTT_TWO_SIDED));
    ASSERT_EQ(r->dispatch->statePop(r, VT_STATE_MATRIX), VT_E_OK);
    // Both pushes have been popped, so a third pop has nothing to take.
    EXPECT_EQ(r->dispatch->statePop(r, VT_STATE_MATRIX), VT_E_FAIL) << "nothing pushed";
    r->dispatch->partSet(r, VTT_PRIMITIVE, 0, VTT_OPACITY_F, VtValueF(0.75f));
    // Saves into the same stored object, replacing the opacity it held.
    r->dispatch->stateSave(r, saved, VT_STATE_PRIMITIVE);
    r->dispatch->stateDefault(r, ~0u);
    // A full mask: only the saved primitive part is brought back over the defaults.
    r->dispatch->stateRestore(r, saved, ~0u);
    EXPECT_FLOAT_EQ(opacity(), 0.75f);
    VtObjectFree(saved);
    // The stack has a floor and a ceiling.
    int pushed = 0;
    while (r->dispatch->statePush(r, VT_STATE_MATRIX) == VT_E_OK && pushed < 1000) pushed++;
    // The stack takes at least 32 pushes and refuses before 1000.
    EXPECT_GE(pushed, 32);
    EXPECT_LT(pushed, 1000);
    while (pushed--) r->dispatch->statePop(r, VT_STATE_MATRIX);
}

// ---- Cameras -------------------------------------------------------------------------------

TEST_F(SoftConformance, ParallelCameraKeepsSizes) {
    // A parallel camera must draw a square at z = -5 and one at z = -60 with the same width in
    // pixels.
    start(64, 48);
    camera = VtActorAllocate(VT_ACTOR_CAMERA, nullptr);
    auto *c = static_cast<vt_camera *>(camera->type_data);
    c->type = VT_CAMERA_PARALLEL;
    // 8 units over 48 rows gives 6 pixels per unit.
    c->width = c->height = 8;  // 8 units across the height
    c->aspect = 64.0f / 48;
    c->hither_z = 1;
    c->yon_z = 100;
    VtActorAdd(world, camera);
    vt_material *white = flat("white", 0xFFFFFF);
    place(modelActor(quad("near", white), white), -2, 0, -5);
    place(modelActor(quad("far", white), white), 2, 0, -60);
    render();
    // A side of 2 units is 12 pixels at 6 pixels a unit, near or far.
    int near = 0, far = 0;
    // Columns left of 32 belong to the near square and the rest to the far one.
    for (int x = 0; x < 64; x++) {
        near += pixel(x, 24) != 0 && x < 32;
        far += pixel(x, 24) != 0 && x >= 32;
    }
    EXPECT_EQ(near, 12);
    EXPECT_EQ(far, 12);
}

// ---- Textures and blending -----------------------------------------------------------------

// A palette's 565 table, from a row of 256 pixels or a column, the
// pixelmap whole or a part of a larger one: every entry SrPack565's.
TEST_F(SoftConformance, PaletteTablesFromRowsAndColumnsAreEachEntryPacked) {
    // Each shape is width, height, then the palette's place and size within it; the last two take
    // a 256-entry part from a larger map.
    const struct {
        int w, h, x, y, cw, ch;
    } shapes[] = {
        {256, 1, 0, 0, 256, 1},
        {1, 256, 0, 0, 1, 256},
        {300, 3, 7, 1, 256, 1},
        {3, 270, 1, 5, 1, 256},
    };
    for (const auto &sh : shapes) {
        vt_pixelmap *whole = VtPixelmapAllocate(VT_PMT_RGBX_888, sh.w, sh.h, nullptr, 0);
        // A fixed linear congruential sequence, scrambled, so each entry is a different arbitrary
        // colour and the test repeats exactly.
        uint32_t seed = 7;
        for (int y = 0; y < sh.h; y++)
            for (int x = 0; x < sh.w; x++) {
                seed = seed * 1103515245u + 12345u;
                const vt_uint_32 c = seed ^ (seed >> 13);
                memcpy(static_cast<vt_uint_8 *>(whole->pixels) + ptrdiff_t(y) * whole->row_bytes + 4 * x, &c, 4);
            }
        // The whole map when it is exactly the palette's size; otherwise a sub-pixelmap at (x, y).
        vt_pixelmap *pal =
            sh.w == sh.cw && sh.h == sh.ch ? whole : VtPixelmapAllocateSub(whole, sh.x, sh.y, sh.cw, sh.ch);
        vt_uint_16 lut[256];
        ASSERT_TRUE(SrPaletteLut(lut, pal));
        for (int i = 0; i < 256; i++) {
            // Entry i is column i of a row palette or row i of a column palette; it is read from
            // the whole map at the palette's offset.
            const int x = sh.cw == 256 ? i : 0, y = sh.cw == 256 ? 0 : i;
            vt_uint_32 c;
            memcpy(
                &c,
                static_cast<const vt_uint_8 *>(whole->pixels) + ptrdiff_t(sh.y + y) * whole->row_bytes + 4 * (sh.x + x),
                4);
            ASSERT_EQ(lut[i], SrPack565(c)) << sh.w << "x" << sh.h << " entry " << i;
        }
        if (pal != whole) VtPixelmapFree(pal);
        VtPixelmapFree(whole);
    }
}

// Colour lookups for 16-bit and indexed textures drawn to a 565 screen, covering each source of
// palette.
TEST_F(SoftConformance, TexelsOfEachMapTypeOnAnRGB565Target) {
    start(8, 8);
    // A 90-degree view and a side-2 quad at distance 1, so the quad spans the view and each of the
    // 8 by 8 texels covers one pixel.
    perspectiveCamera(90, 0.5f, 10);
    // One texel per pixel: a quad of side 2 at distance 1 fills the view.
    vt_actor *a = modelActor(nullptr, nullptr);
    place(a, 0, 0, -1);
    // Entry 7 of this 256-entry column is red; the rest stay as allocated.
    vt_pixelmap *pal = VtPixelmapAllocate(VT_PMT_RGBX_888, 1, 256, nullptr, 0);
    const vt_colour red = 0xFF0000, green = 0x00FF00;
    memcpy(static_cast<vt_uint_8 *>(pal->pixels) + 7 * pal->row_bytes, &red, 4);
    struct {
        vt_uint_8 type;
        vt_uint_32 texel;
        bool own_palette, target_palette, standard_palette;
        vt_uint_16 want;
    } cases[] = {
        {VT_PMT_RGB_565, 0x1234, false, false, false, 0x1234},
        {VT_PMT_ARGB_4444, 0xF8C4, false, false, false, rgb565(0x88CC44)},
        {VT_PMT_INDEX_8, 7, true, false, false, rgb565(0xFF0000)},     // the map's palette
        {VT_PMT_INDEX_8, 7, false, true, false, rgb565(0xFF0000)},     // the target's
        {VT_PMT_INDEX_8, 9, false, false, true, rgb565(0x00FF00)},     // the one given to the driver
        {VT_PMT_INDEX_8, 200, false, false, false, rgb565(0xC8C8C8)},  // a grey ramp
    };
    // The palette handed to the driver has green at entry 9.
    vt_pixelmap *standard = VtPixelmapAllocate(VT_PMT_RGBX_888, 1, 256, nullptr, 0);
    memcpy(static_cast<vt_uint_8 *>(standard->pixels) + 9 * standard->row_bytes, &green, 4);
    for (auto &c : cases) {
        // Both checker colours are the same texel, so every pixel is that value.
        vt_pixelmap *tex = checker("tex", c.type, 8, 8, c.texel, c.texel);
        tex->map = c.own_palette ? pal : nullptr;
        VtMapUpdate(tex, VT_MAPU_ALL);
        // The screen's own palette, used in the case where the map has none.
        colour->map = c.target_palette ? pal : nullptr;
        SoftrendPaletteSet(c.standard_palette ? standard : nullptr);
        vt_material *m = flat("tex", 0xFFFFFF, 0, tex);
        a->model = quad("tex", m);
        a->material = m;
        clear(0);
        render();
        EXPECT_EQ(pixel(3, 4), c.want) << int(c.type) << " " << c.texel;
        // Model, material and texture are all freed, so each case starts fresh.
        VtModelFree(VtModelRemove(a->model));
        VtMaterialFree(VtMaterialRemove(m));
        VtPixelmapFree(VtMapRemove(tex));
    }
    // Cleared, so the palette handed to the driver does not carry into other tests.
    SoftrendPaletteSet(nullptr);
    // The model was freed in the last round, so the actor must not still point to it.
    a->model = nullptr;
    VtPixelmapFree(pal);
    VtPixelmapFree(standard);
}

// Writing to the texture's pixels without VtMapUpdate still changes the next render, so the
// renderer reads the map's own pixel memory.
TEST_F(SoftConformance, BuffersShareTheMapsPixels) {
    start(8, 8);
    perspectiveCamera(90, 0.5f, 10);
    vt_pixelmap *tex = checker("tex", VT_PMT_RGB_565, 8, 8, 0x001F, 0x001F);
    vt_material *m = flat("tex", 0xFFFFFF, 0, tex);
    place(modelActor(quad("tex", m), m), 0, 0, -1);
    render();
    // 0x001F is pure blue in 565; 0xF800 is pure red.
    EXPECT_EQ(pixel(2, 2), 0x001Fu);
    for (int i = 0; i < 64; i++) static_cast<vt_uint_16 *>(tex->pixels)[i] = 0xF800;  // edited in place, no update
    clear();
    render();
    EXPECT_EQ(pixel(2, 2), 0xF800u);
}

// Blend modes over a known background, then a face that does not write depth.
TEST_F(SoftConformance, BlendingAndDepthWrite) {
    start(8, 8);
    perspectiveCamera(90, 0.5f, 10);
    const vt_uint_16 background = rgb565(0x4080C0);
    struct {
        vt_uint_16 mode;
        vt_uint_8 opacity;
        vt_uint_16 want;
    } cases[] = {
        {VT_MATM_BLEND_STANDARD, 128,
         vt_uint_16(((0x4080C0 >> 19) + ((31 - (0x4080C0 >> 19)) * 128 >> 8)) << 11 |
                    ((0x80 >> 2) + ((63 - (0x80 >> 2)) * 128 >> 8)) << 5 |
                    ((0xC0 >> 3) + ((31 - (0xC0 >> 3)) * 128 >> 8)))},
        {VT_MATM_BLEND_SUMMED, 255, 0xFFFF},  // saturates
        {VT_MATM_BLEND_SUMMED, 0, background},
    };
    for (auto &c : cases) {
        vt_material *m = flat("over", 0xFFFFFF);
        m->opacity = c.opacity;
        // Less-or-equal depth combined with the blend mode under test.
        m->mode = vt_uint_16(VT_MATM_DEPTH_LESS_OR_EQUAL | c.mode);
        VtMaterialUpdate(m, VT_MATU_ALL);
        vt_actor *a = modelActor(quad("over", m), m);
        place(a, 0, 0, -1);
        clear(background);
        render();
        EXPECT_EQ(pixel(4, 4), c.want) << c.mode << " " << int(c.opacity);
        // Freed, so the next case's quad is the only one in the scene.
        VtActorFree(a);
    }
    // A face that does not write depth leaves a farther one visible.
    vt_material *ghost = flat("ghost", 0xFF0000, VT_MATF_NO_DEPTH_WRITE), *solid = flat("solid", 0x00FF00);
    // The solid square is farther away but drawn second. Because the near ghost wrote no depth,
    // the solid one passes the depth test and covers it.
    place(modelActor(quad("solid", solid), solid), 0, 0, -2);  // walked second
    place(modelActor(quad("ghost", ghost), ghost), 0, 0, -1);
    clear();
    render();
    EXPECT_EQ(pixel(4, 4), rgb565(0x00FF00));
}

// ---- INDEX_8 targets -----------------------------------------------------------------------

TEST_F(SoftConformance, RampsAndPreLitIndices) {
    // An 8-bit indexed screen: an unlit material maps brightness into its index range; pre-lit
    // smooth shading interpolates the vertices' indices.
    start(8, 8, VT_PMT_INDEX_8);
    perspectiveCamera(90, 0.5f, 10);
    vt_material *m = flat("ramp", 0x808080);
    m->index_base = 48;
    m->index_range = 31;
    VtMaterialUpdate(m, VT_MATU_ALL);
    vt_actor *a = modelActor(quad("ramp", m), m);
    place(a, 0, 0, -1);
    render();
    // 0x80 is 128: 48 + 128 · 31 / 255 is about 63.56, which rounds to 64.
    EXPECT_EQ(pixel(4, 4), vt_uint_32(std::lround(48 + 0x80 * 31 / 255.0))) << "base + brightness x range, rounded";
    // Pre-lit: each corner's index byte, smoothed across.
    m->flags = VT_MATF_PRELIT | VT_MATF_SMOOTH;
    VtMaterialUpdate(m, VT_MATU_ALL);
    clear();
    render();
    // Corners 0 (16), 2 (36) and 3 (46) at the bottom left, top right and
    // top left: 46 + x / 8 (36 - 46) + y / 8 (16 - 46) at the pixel's
    // centre (x + 0.5, y + 0.5), rounded: 29.75 and 27.25.
    EXPECT_EQ(pixel(5, 2), 30u);
    EXPECT_EQ(pixel(1, 4), 27u);
}

}  // namespace
