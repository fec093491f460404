// Parts bound to library actors: when an actor is made, the level of detail
// with its margins, objects added, moved and removed, particle parts taken
// out of their trees, the renderer's screen rectangles and the light-drive
// stretch.
#include "core/core_state.h"
#include "p3d_fixture.h"
#include "present/present_state.h"
#include "world/damage/removal.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"

using namespace presenttest;

namespace {

// Scenes are not built here, so the test that adds a part before calling P3DBuildMainScene sees no
// main world and no actor.
class SceneTree : public P3DTest {
protected:
    void SetUp() override { Start(8); }
};

// A part showing one of three models, at a depth, with radius 100.
struct DetailPart {
    // Value-initialised, so every field the helper does not set starts at zero.
    TDP tdp{};
    vt_model *top, *middle, *far;
    // The middle cube's face count feeds the detail choice: with the default 12 the configured
    // high threshold is used, and with fewer faces it stays at 24.
    DetailPart(int middleFaces = 12) {
        top = Cube("top", 1);
        middle = Cube("middle", 1, middleFaces);
        far = Cube("far", 1);
        tdp.flags = TDPFlag::InUse | TDPFlag::HasActor;
        tdp.radius = 100;
        tdp.model = top;
        tdp.savedModel[0] = top;
        tdp.savedModel[1] = middle;
        tdp.savedModel[2] = far;
        // The actor starts on the top model, so the first choice moves down from the top level.
        // Later At calls carry the shown model over, which is what lets the steps below test
        // hysteresis.
        tdp.actor = VtActorAllocate(VT_ACTOR_MODEL, nullptr);
        tdp.actor->model = top;
    }
    // The model shown after a choice at the size.
    vt_model *At(float size) {
        // Size is radius x 900 / depth. With radius 100 the depth is 90000 / size, so size 30 puts
        // the part at depth 3000.
        tdp.viewPosition.z = 100 * 900 / size;
        TDPSelectDetail(&tdp);
        return tdp.actor->model;
    }
};

TEST_F(SceneTree, APartGetsItsActorOnceItProjectsLargerThanTwenty) {
    vt_model *cube = Cube("box", 100);
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    SceneItem *ship = Object(cube, 0, 0, 10000, 100);
    const int16_t rect[4] = {0, 0, 639, 479};
    P3DPreprocessScene(camera, const_cast<int16_t *>(rect));
    TDP *root = ship->avatar->root;
    // Whatever actor preprocessing made is dropped, so the threshold test below sees the choice
    // create one afresh.
    P3DRemoveActor(root);
    // 100 x 900 / 4500 = 20, exactly the threshold, and no actor is made. At 4499 the size is just
    // over 20 and one is.
    root->viewPosition.z = 4500;  // size 20
    TDPSelectDetail(root);
    EXPECT_EQ(root->actor, nullptr);
    root->viewPosition.z = 4499;
    TDPSelectDetail(root);
    ASSERT_NE(root->actor, nullptr);
    // The new actor hangs under the main world and points back at its part through user.
    EXPECT_EQ(root->actor->parent, gPresentState.p3d.mainWorld);
    EXPECT_EQ(root->actor->user, root);
}

TEST_F(SceneTree, DetailGoesDownTwoBelowAThresholdAndUpPastIt) {
    gPresentState.p3d.detailHigh = 24;
    gPresentState.p3d.detailLow = 10;
    DetailPart p;
    struct Step {
        float size;
        char shows;  // t top, m middle, f far
    } steps[] = {{30, 't'},    {22.5f, 't'}, {21.5f, 'm'}, {9, 'm'},    {7.5f, 'f'}, {10, 'f'},
                 {10.5f, 'm'}, {24, 'm'},    {24.5f, 't'}, {7.9f, 'f'}, {25, 't'}};
    // One part runs through every step, so each choice starts from the model the previous step
    // left. Going down, a level drops only two below its threshold: 22.5 stays top and 21.5 drops,
    // 9 stays middle and 7.5 drops. Going up, it rises only past the threshold: 10 stays far and
    // 10.5 rises, 24 stays middle and 24.5 rises.
    for (const Step &s : steps) {
        vt_model *m = p.At(s.size);
        const char shown = m == p.top ? 't' : m == p.middle ? 'm' : m == p.far ? 'f' : '?';
        EXPECT_EQ(shown, s.shows) << "size " << s.size;
    }
    // A middle model of fewer than 12 faces keeps the high threshold at 24.
    DetailPart small(8);
    // With a 12-face middle, a high threshold of 100 would drop sizes 30 and 50 to the middle
    // model. With 8 faces the threshold stays at 24, so both show the top model.
    gPresentState.p3d.detailHigh = 100;
    EXPECT_EQ(small.At(30), small.top);
    EXPECT_EQ(small.At(50), small.top);
}

TEST_F(SceneTree, PartsBehindTheViewerOrBeyondTheFarLimitShowTheFarModel) {
    gPresentState.p3d.detailHigh = 24;
    gPresentState.p3d.detailLow = 10;
    DetailPart p;
    p.tdp.viewPosition.z = -250;  // 2.5 radii behind: size 0
    TDPSelectDetail(&p.tdp);
    EXPECT_EQ(p.tdp.actor->model, p.far) << "below both thresholds at once";
    // The shown model is put back to top, so the next choice must move it to be seen.
    p.tdp.actor->model = p.top;
    p.tdp.viewPosition.z = 1.5e7f;  // beyond the far limit
    TDPSelectDetail(&p.tdp);
    EXPECT_EQ(p.tdp.actor->model, p.far);
    // A sky object is never cut off by the distance.
    DetailPart sky;
    sky.tdp.flags |= TDPFlag::SkyWorld;
    sky.tdp.viewPosition.z = 2e7f;
    // Size = 1e6 x 900 / 2e7 = 45, above the high threshold, so the top model is kept however far
    // away the sky part is.
    sky.tdp.radius = 1e6f;
    TDPSelectDetail(&sky.tdp);
    EXPECT_EQ(sky.tdp.actor->model, sky.top);
}

TEST_F(SceneTree, TheViewedObjectKeepsItsTopModelUnlessSeenFromTheCockpit) {
    gPresentState.p3d.detailHigh = 24;
    gPresentState.p3d.detailLow = 10;
    DetailPart p;
    SceneItem *owner = Object(nullptr, 0, 0, 0, 1);
    p.tdp.owner = owner;
    gPresentState.P3DViewedObject = owner;
    // Size 5 would select the far model, but the viewed object's part keeps its top model while
    // optLodFix is nonzero.
    EXPECT_EQ(p.At(5), p.top);
    gCoreState.options.optLodFix = 0;
    EXPECT_EQ(p.At(5), p.far);
    gCoreState.options.optLodFix = 0xFF;
    // The model is reset to top, so the far result below comes from the cockpit camera and not
    // from the previous call.
    p.tdp.actor->model = p.top;
    SceneItem *cockpit = Object(nullptr, 0, 0, 0, 1);
    cockpit->control = CameraPlayer;
    gWorldObjectsState.dunPlayerCamera = cockpit;
    EXPECT_EQ(p.At(5), p.far);
    // The player camera is global state and is cleared so later tests do not inherit it.
    gWorldObjectsState.dunPlayerCamera = nullptr;
}

TEST_F(SceneTree, AnObjectIsAddedMovedAndRemoved) {
    vt_model *cube = Cube("box", 100);
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    SceneItem *ship = Object(cube, 100, 200, 3000, 173);
    const int16_t rect[4] = {0, 0, 639, 479};
    P3DPreprocessScene(camera, const_cast<int16_t *>(rect));
    vt_actor *actor = ship->avatar->root->actor;
    ASSERT_NE(actor, nullptr);
    EXPECT_FLOAT_EQ(actor->t.t.mat.m[3][2], 3000);
    EXPECT_FLOAT_EQ(ship->avatar->root->viewPosition.z, 3000);
    ship->sim->position = {-50, 0, 5000};
    // The sim's matrix translation is set together with position, because dunCopySimToModel copies
    // from the sim into the model.
    ship->sim->matrix.m[12] = -50;
    ship->sim->matrix.m[14] = 5000;
    dunCopySimToModel(ship);
    P3DPreprocessScene(camera, const_cast<int16_t *>(rect));
    // Moving an object keeps its existing actor and only updates the actor's translation.
    EXPECT_EQ(ship->avatar->root->actor, actor);
    EXPECT_FLOAT_EQ(actor->t.t.mat.m[3][0], -50);
    EXPECT_FLOAT_EQ(actor->t.t.mat.m[3][2], 5000);
    int before = 0;
    // Counts the main world's child actors, so that deleting the ship can be shown to unlink
    // exactly one.
    for (vt_actor *a = gPresentState.p3d.mainWorld->children; a; a = a->next) ++before;
    dunDeleteSceneItem(ship);
    int after = 0;
    for (vt_actor *a = gPresentState.p3d.mainWorld->children; a; a = a->next) ++after;
    EXPECT_EQ(after, before - 1);
}

TEST_F(SceneTree, TheViewerTurnsPositionsIntoItsOwnAxes) {
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    // The camera looks along +x: its nose row is (1, 0, 0).
    Mat4 &m = camera->sim->matrix;
    MatIdentity(m);
    // Rotates the camera so its nose row is (1, 0, 0). A ship on the +x axis then lands straight
    // ahead at depth 4000 with x 0.
    m.m[0] = 0, m.m[2] = -1;
    m.m[8] = 1, m.m[10] = 0;
    dunCopySimToModel(camera);
    SceneItem *ship = Object(Cube("box", 10), 4000, 0, 0, 50);
    const int16_t rect[4] = {0, 0, 639, 479};
    P3DPreprocessScene(camera, const_cast<int16_t *>(rect));
    EXPECT_FLOAT_EQ(ship->avatar->root->viewPosition.z, 4000);
    EXPECT_FLOAT_EQ(ship->avatar->root->viewPosition.x, 0);
}

// A root particle part with a child and a sibling, in its object's tree.
TEST_F(SceneTree, RemovingAParticlePartRelinksItsTree) {
    SceneItem *item = Object(nullptr, 0, 0, 0, 1);
    TDP *root = item->avatar->root;
    TDP *child = dunNewTDP(), *sibling = dunNewTDP(), *siblingChild = dunNewTDP(), *next = dunNewTDP();
    for (TDP *t : {child, sibling, siblingChild, next}) t->owner = item;
    root->child = child;
    root->sibling = sibling;
    sibling->child = siblingChild;
    sibling->sibling = next;
    ParticleSystem ps{};
    // Bit 1 of the particle flags and the extras allocation are what removal is expected to clear
    // and release.
    ps.flags = 1;
    ps.extras = dunAlloc(16);
    root->particleOrMaterial = &ps;
    root->flags |= TDPFlag::Particle;
    RemoveParticleSystem(root);
    // The removed root's sibling becomes the object's new root part.
    EXPECT_EQ(item->avatar->root, sibling);
    // Down the chain: the sibling has a child and a sibling, so on to the
    // next, which has no child and takes it.
    EXPECT_EQ(next->child, child);
    EXPECT_EQ(ps.extras, nullptr);
    EXPECT_EQ(ps.flags & 1, 0u);
    EXPECT_EQ(root->flags & (TDPFlag::InUse | TDPFlag::HasActor | TDPFlag::Particle), 0u);
    // The removed part is left as a plain part: in-use, actor and particle flags cleared and its
    // routine reset to TDPSyncActor.
    EXPECT_EQ(root->routine, TDPSyncActor);
    // A part in the middle of a chain: its link takes its sibling.
    TDP *a = dunNewTDP(), *b = dunNewTDP();
    a->owner = b->owner = item;
    next->sibling = a;
    a->sibling = b;
    RemoveParticleSystem(a);
    EXPECT_EQ(next->sibling, b);
}

TEST_F(SceneTree, RemovingAPartWithoutObjectOrNotCurrentIsFatal) {
    TDP loose{};
    EXPECT_THROW(
        {
            try {
                RemoveParticleSystem(&loose);
            } catch (const ruvotest::FatalError &e) {
                EXPECT_STREQ(e.what(), "RemoveParticleSystem - ScenePtr==NULL");
                // Rethrowing after the message check lets EXPECT_THROW still see the FatalError.
                throw;
            }
        },
        ruvotest::FatalError);
    // The part now has an object, but its flags lack the current mark, so removal fails on the
    // second check.
    loose.owner = Object(nullptr, 0, 0, 0, 1);
    EXPECT_THROW(
        {
            try {
                RemoveParticleSystem(&loose);
            } catch (const ruvotest::FatalError &e) {
                EXPECT_STREQ(e.what(), "RemoveParticleSystem - not 3DP_CURRENT");
                throw;
            }
        },
        ruvotest::FatalError);
}

TEST_F(SceneTree, ScreenRectanglesAreKeptAndGrowTheDirtyRectangleOfPartsWithModels) {
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    P3DPane *w = View(&camera, 0, 0, 64, 48);
    P3DAllocViewBuffers(w);
    // An empty dirty rectangle: minimums at 32767 and maximums at -32767, so any recorded bounds
    // grow it.
    w->dirty[0] = w->dirty[1] = 32767;
    w->dirty[2] = w->dirty[3] = -32767;
    TDP part{};
    vt_actor *actor = VtActorAllocate(VT_ACTOR_MODEL, nullptr);
    actor->user = &part;
    // The bounds exceed the 16-bit range. They are stored as int16_t, so the expectations compare
    // against the same conversion.
    const int32_t bounds[4] = {-70000, 5, 40, 70000};
    P3DRecordScreenBounds(actor, nullptr, nullptr, nullptr, 0, nullptr, bounds);
    EXPECT_EQ(part.screenRect[0], int16_t(-70000));
    EXPECT_EQ(part.screenRect[3], int16_t(70000));
    EXPECT_EQ(w->dirty[0], 32767) << "no model: the window is left alone";
    part.model = Cube("box", 1);
    // Once the part has a model, the view window's dirty rectangle takes the recorded bounds.
    P3DRecordScreenBounds(actor, nullptr, nullptr, nullptr, 0, nullptr, bounds);
    EXPECT_EQ(w->dirty[0], int16_t(-70000));
    EXPECT_EQ(w->dirty[1], 5);
    EXPECT_EQ(w->dirty[2], 40);
    EXPECT_EQ(w->dirty[3], int16_t(70000));
    VtActorFree(actor);
}

TEST_F(SceneTree, AddingWithoutAMainWorldDoesNothingAndASkyObjectIsLinkedOnlyWhenItDrawsItself) {
    TDP part{};
    part.flags = TDPFlag::InUse;
    vt_model *cube = Cube("box", 1);
    part.model = cube;
    // With no main world the call still returns 1 but leaves the part without an actor.
    EXPECT_EQ(P3DAddToScene(&part, cube, 0, 0), 1);
    EXPECT_EQ(part.actor, nullptr);
    P3DBuildMainScene();
    P3DBuildBackgroundScenes();
    TDP sky{};
    sky.flags = TDPFlag::InUse | TDPFlag::SkyWorld;
    sky.model = cube;
    EXPECT_EQ(P3DAddToScene(&sky, cube, 0, 0), 1);
    ASSERT_NE(sky.actor, nullptr);
    // A sky part whose model lacks VT_MODF_CUSTOM gets an actor that is not linked into any world.
    EXPECT_EQ(sky.actor->parent, nullptr);
    P3DRemoveActor(&sky);
    cube->flags |= VT_MODF_CUSTOM;
    EXPECT_EQ(P3DAddToScene(&sky, cube, 0, 0), 1);
    // With VT_MODF_CUSTOM set, the same part is linked under the star world.
    EXPECT_EQ(sky.actor->parent, gPresentState.p3d.starWorld);
    P3DRemoveActor(&sky);
    // Mode 2: the middle level is the shared one point.
    cube->flags &= ~VT_MODF_CUSTOM;
    TDP wreck{};
    wreck.flags = TDPFlag::InUse;
    wreck.model = cube;
    EXPECT_EQ(P3DAddToScene(&wreck, cube, 2, 0), 1);
    // Both lower levels are the single shared one-point model: repeated calls return the same
    // pointer.
    EXPECT_EQ(wreck.savedModel[1], P3DMakeOnePointModel());
    EXPECT_EQ(wreck.savedModel[2], P3DMakeOnePointModel());
    EXPECT_STREQ(P3DMakeOnePointModel()->identifier, "one point");
    P3DRemoveActor(&wreck);
}

TEST_F(SceneTree, TheLightDriveStretchesPartsAlongTheWayOfTravelUpToTwentyTimes) {
    SceneItem *ship = Object(nullptr, 0, 0, 0, 1);
    gWorldObjectsState.dunControlledObject = ship;
    ship->sim->flags |= SimFlag::Lds;
    TDP part{};
    // The stretch applies to an AsteroidRoot part while the controlled object has the Lds flag
    // set.
    part.flags = TDPFlag::InUse | TDPFlag::HasActor | TDPFlag::AsteroidRoot;
    part.radius = 1000;
    part.actor = VtActorAllocate(VT_ACTOR_MODEL, nullptr);
    Mat4 world;
    MatIdentity(world);
    struct Case {
        bool enabled;
        float speed;
        float zz;  // the nose row's z after the stretch
    };
    // The nose row's z scale goes from 1 (disabled, or 105000) to 11 at 200000 and 21 at 1e9,
    // never past 21. The x scale stays 1, so only the axis of travel is stretched.
    for (const Case c : {Case{false, 200000, 1}, Case{true, 200000, 11}, Case{true, 1e9f, 21}, Case{true, 105000, 1}}) {
        gPresentState.P3DStretchEnabled = c.enabled;
        ship->sim->speed = c.speed;
        TDPSyncActor(&part, &world);
        EXPECT_FLOAT_EQ(part.actor->t.t.mat.m[2][2], c.zz) << c.speed;
        EXPECT_FLOAT_EQ(part.actor->t.t.mat.m[0][0], 1) << c.speed;
    }
    // The stretch switch and the controlled object are globals, reset for later tests.
    gPresentState.P3DStretchEnabled = 0;
    gWorldObjectsState.dunControlledObject = nullptr;
    VtActorFree(part.actor);
}

}  // namespace

namespace {

TEST_F(SceneTree, TheMainCameraOutlivesTheObjectItRidesOn) {
    SceneItem *ship = Object(Cube("box", 100), 0, 0, 0, 173);
    P3DPane *w = View(&ship, 0, 0, 64, 48);
    // Drawing the view hangs the main camera under the actor of the ship it rides on.
    P3DDrawViewWindow(w);
    ASSERT_NE(ship->avatar->root->actor, nullptr);
    EXPECT_EQ(gPresentState.p3d.mainCamera->parent, ship->avatar->root->actor);
    dunDeleteSceneItem(ship);
    // Deleting the ship moves the main camera back under the main world instead of leaving it on a
    // freed actor.
    EXPECT_EQ(gPresentState.p3d.mainCamera->parent, gPresentState.p3d.mainWorld);
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    P3DDrawViewWindow(View(&camera, 0, 0, 64, 48));
    // A later frame from another viewer runs through to the HUD mark, so the reparented camera is
    // still usable.
    EXPECT_EQ(Marks().back(), "HUD");
}

}  // namespace
