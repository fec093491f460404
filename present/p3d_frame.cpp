// One frame of the space view: the pre-process (scene rebuild, frame-rate
// ring and detail thresholds, every object's presentation) and the render
// in its fixed order of passes, each closed by a profiler mark.
#include <algorithm>
#include <cmath>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/profiler.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/cameras.h"
#include "present/frame_passes.h"
#include "present/hooks.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "present/views.h"
#include "render/vantor.h"
#include "world/flight/flight_state.h"
#include "world/flight/step.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"

namespace {

// Size of the body array DrawPlanets collects into; P3DCollectSkyBodies is given the same cap.
constexpr int kMaxSkyBodies = 64;
// Change in zoom factor per second, scaled by the frame time: a 0.02 s frame moves the factor by
// 0.3.
constexpr float kZoomRate = 15.0f;

// Secondary views record nothing, so each pass is marked once per frame. The observer gets the
// same name right after the profiler checkpoint.
void Mark(const char *name) {
    if (gPresentState.viewSecondary) return;
    ProfilerCheckpoint(gCoreState.profileRecorder, name);
    if (gPresentState.p3dMarkObserver) gPresentState.p3dMarkObserver(name);
}

// Null at any missing link: item, avatar, root or actor.
vt_actor *RootActor(SceneItem *item) {
    return item && item->avatar && item->avatar->root ? item->avatar->root->actor : nullptr;
}

void SetStyle(SceneItem *item, uint8_t style) {
    if (vt_actor *a = RootActor(item)) a->render_style = style;
}

// The engine effect of an object: the particle system of its root part's
// first child when that child is a particle part.
ParticleSystem *EngineEffect(SceneItem *item) {
    // Null unless the root part has a first child flagged Particle; the cast relies on that flag.
    const TDP *root = item && item->avatar ? item->avatar->root : nullptr;
    if (!root || !root->child || !(root->child->flags & TDPFlag::Particle)) return nullptr;
    return static_cast<ParticleSystem *>(root->child->particleOrMaterial);
}

// Falls back to the platform's last palette when the library has no current one. The result may
// still be null.
const uint8_t *Palette() { return gRes.CurrentPalette ? gRes.CurrentPalette : gPlatformState.LastPalette; }

// Packs a 4-byte palette entry's first three bytes as 5-6-5. For example, (255, 128, 0) gives
// 31<<11 | 32<<5 | 0 = 0xFC00. With no palette the result is 0.
uint32_t Rgb565(int index) {
    const uint8_t *p = Palette();
    if (!p) return 0;
    const uint8_t *e = p + 4 * index;
    return uint32_t(e[0] >> 3) << 11 | uint32_t(e[1] >> 2) << 5 | uint32_t(e[2] >> 3);
}

// Card mode draws with VtZsSceneRender and no depth map; otherwise VtZbSceneRender uses depth. A
// missing world, camera or colour target draws nothing.
void Render(vt_actor *world, vt_actor *camera, vt_pixelmap *colour, vt_pixelmap *depth) {
    if (!world || !camera || !colour) return;
    if (gCoreState.options.CardMode) VtZsSceneRender(world, camera, colour);
    else VtZbSceneRender(world, camera, colour, depth);
}

// A camera's aspect and field of view from the view rectangle.
void Frame(vt_actor *camera) {
    if (!camera) return;
    auto *c = static_cast<vt_camera *>(camera->type_data);
    const int16_t *r = gPresentState.p3d.viewRect;
    // A 640x480 rect gives 640/480 = 1.333, and a zero-height rect falls back to 1. The angle is
    // degrees times 182, so 45 gives 8190.
    c->aspect = r[3] != r[1] ? float(r[2] - r[0]) / float(r[3] - r[1]) : 1.0f;
    c->field_of_view = vt_angle(int(gPresentState.p3d.fieldOfView * 182));
}

float FieldOfView() {
    // Base angle by station and full screen: 88 or 82 at the weapons station, 73.14 or 45
    // elsewhere.
    float fov = gWorldSharedState.StationId == Station::Wep ? (gPresentState.guiFullScreen ? 88.0f : 82.0f)
                                                            : (gPresentState.guiFullScreen ? 73.14f : 45.0f);
    // With a request, the factor rises 15 per second and is held at 5 once it gets there. A
    // request made outside full screen or in a cinematic view is dropped at once: the factor goes
    // back to 1 and the state to 2.
    if (gPresentState.viewZoomRequest) {
        if (gPresentState.p3d.zoomFactor >= 5) gPresentState.p3d.zoomFactor = 5;
        else gPresentState.p3d.zoomFactor += kZoomRate * gCoreState.frame.dunFrameSeconds;
        if (!gPresentState.guiFullScreen || gPresentState.cinematicView) {
            gPresentState.viewZoomRequest = 0;
            gPresentState.p3d.zoomFactor = 1;
            gPresentState.viewZoomState = 2;
        }
    } else if (gPresentState.p3d.zoomFactor > 1) {
        gPresentState.p3d.zoomFactor -= kZoomRate * gCoreState.frame.dunFrameSeconds;
        if (gPresentState.p3d.zoomFactor <= 1) {
            gPresentState.p3d.zoomFactor = 1;
            if (gPresentState.viewZoomState == 1) {
                gPresentState.guiFullScreen = 0;
                gPresentState.viewZoomState = 2;
                if (gPresentState.cameraViewHooks.redraw) gPresentState.cameraViewHooks.redraw();
            }
        }
    }
    // Only full-screen views narrow with zoom: 88 / 5 = 17.6 at full zoom.
    if (gPresentState.guiFullScreen) fov /= gPresentState.p3d.zoomFactor;
    // A secondary view always uses 45, though the zoom state above still advances.
    if (gPresentState.viewSecondary) fov = 45;
    const Sim *controlled =
        gWorldObjectsState.dunControlledObject ? gWorldObjectsState.dunControlledObject->sim : nullptr;
    // During a timed state the angle follows the countdown. At 3.0 it is scaled by 1.25 * 0.12 +
    // 0.97 = 1.12, at 1.75 by 0.97, and at the 1.5 cutoff by 1.0, so it rejoins the plain angle
    // without a jump.
    if (controlled && (controlled->flags & SimFlag::TimedState) && gWorldFlightState.dunTimedStateCountdown > 1.5f)
        fov *= std::fabs(gWorldFlightState.dunTimedStateCountdown - 1.75f) * 0.12f + 0.97f;
    return fov;
}

void OwnShipsVisibility(SceneItem *viewObject) {
    // Both own ships go back to default style first, so a hide or edge style from the last frame
    // cannot linger.
    SetStyle(gWorldObjectsState.dunPlayerShip, VT_RSTYLE_DEFAULT);
    SetStyle(gWorldObjectsState.dunControlledObject, VT_RSTYLE_DEFAULT);
    // The engine effect's 0x80 bit is cleared here and set again below when the ship is hidden.
    // With NoSpeedFloor on the controlled sim, it is not cleared here.
    if (ParticleSystem *engine = EngineEffect(gWorldObjectsState.dunControlledObject))
        if (!(gWorldObjectsState.dunControlledObject->sim &&
              (gWorldObjectsState.dunControlledObject->sim->flags & SimFlag::NoSpeedFloor)))
            engine->flags &= ~0x80u;
    if (const TDP *root = gWorldObjectsState.dunControlledObject && gWorldObjectsState.dunControlledObject->avatar
                              ? gWorldObjectsState.dunControlledObject->avatar->root
                              : nullptr) {
        // With both flags set, bounding edges wins because it is assigned later.
        if (root->actor && (root->flags & TDPFlag::Edges)) root->actor->render_style = VT_RSTYLE_EDGES;
        if (root->actor && (root->flags & TDPFlag::BoundingEdges)) root->actor->render_style = VT_RSTYLE_BOUNDING_EDGES;
    }
    const bool cockpitView = viewObject && viewObject->control == CameraPlayer;
    // The weapons station looks out of the hull; a player camera the view
    // keys sent outside it shows the ship there too.
    const bool outside = viewObject && viewObject == gWorldObjectsState.dunPlayerCamera && !cockpitView;
    // Hidden in window mode 2 for a secondary view away from engineering, or for a cockpit view.
    // At the weapons station it is hidden unless the view is cinematic or the player camera is
    // outside.
    const bool hide = (((gPresentState.viewSecondary && gWorldSharedState.StationId != Station::Eng) || cockpitView) &&
                       gPresentState.viewWindowMode == 2) ||
                      (gWorldSharedState.StationId == Station::Wep && !gPresentState.cinematicView && !outside);
    if (hide) {
        SetStyle(gWorldObjectsState.dunControlledObject, VT_RSTYLE_NONE);
        if (ParticleSystem *engine = EngineEffect(gWorldObjectsState.dunControlledObject)) engine->flags |= 0x80u;
    }
    // The viewing object is not drawn from inside; its style is restored after the particle pass.
    SetStyle(viewObject, VT_RSTYLE_NONE);
}

// The main camera rides on the viewing object's root actor, or on a
// viewpoint that takes the object's matrix when it has none.
void PlaceMainCamera(SceneItem *viewObject) {
    // Without a camera, object or avatar, the camera stays where it was.
    if (!gPresentState.p3d.mainCamera || !viewObject || !viewObject->avatar) return;
    vt_actor *parent = RootActor(viewObject);
    if (!parent) {
        // The fallback viewpoint is made once, added to the main world and kept for later frames.
        if (!gPresentState.p3d.viewpoint) {
            gPresentState.p3d.viewpoint = VtActorAllocate(VT_ACTOR_NONE, nullptr);
            if (!gPresentState.p3d.viewpoint) return;
            VtActorAdd(gPresentState.p3d.mainWorld, gPresentState.p3d.viewpoint);
        }
        const Mat4 &m = viewObject->avatar->matrix;
        // Rows 0–2 of the 4x4 matrix give the rotation, and row 3, the position, is divided by
        // kP3DWorldDivisor. Each row's fourth column is dropped.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                gPresentState.p3d.viewpoint->t.t.mat.m[r][c] =
                    r == 3 ? m.m[4 * r + c] / kP3DWorldDivisor : m.m[4 * r + c];
        gPresentState.p3d.viewpoint->t.type = VT_TRANSFORM_MATRIX34;
        parent = gPresentState.p3d.viewpoint;
    }
    // Reparented only when the parent changes, so there is no remove and add every frame.
    if (gPresentState.p3d.mainCamera->parent != parent) {
        VtActorRemove(gPresentState.p3d.mainCamera);
        VtActorAdd(parent, gPresentState.p3d.mainCamera);
    }
}

// The viewing object's orientation, turned; the position divided by the
// sky divisor for the planet camera, the origin for the nebula's.
void PlaceSkyCameras(SceneItem *viewObject) {
    // Uses the sim's matrix, not the avatar's, and needs a planet world even for the nebula
    // camera.
    if (!gPresentState.p3d.planetWorld || !viewObject || !viewObject->sim) return;
    const Mat4 &m = viewObject->sim->matrix;
    auto place = [&m](vt_actor *camera, bool atOrigin) {
        if (!camera) return;
        vt_matrix34 &t = camera->t.t.mat;
        camera->t.type = VT_TRANSFORM_MATRIX34;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) t.m[r][c] = m.m[4 * r + c];
        for (int c = 0; c < 3; ++c) t.m[3][c] = atOrigin ? 0 : m.m[12 + c] / kP3DSkyDivisor;
        // Both cameras get the same X rotation by 32760 after the copy.
        P3DRotateAboutX(&t, 32760);
    };
    place(gPresentState.p3d.planetCamera, false);
    // The nebula camera sits at the origin, so only turning changes its view, never travel.
    if (gPresentState.p3d.nebulaOn) place(gPresentState.p3d.nebulaCamera, true);
}

// At 16 bits only the view's own pixels are cleared, as at 8: the GUI has
// already drawn its panels round the view in the same pass, and a fill of
// the whole screen would leave them black until their next repaint.
void Clear() {
    if (!gPresentState.p3d.colourTarget) return;
    // At 8 bits, a fixed-step frame fills with kP3DClearColour and any other frame with the
    // current clear colour.
    if (gCoreState.options.PixelDepth == 8) {
        VtPixelmapFill(gPresentState.p3d.colourTarget,
                       gCoreState.frame.fixedStep ? kP3DClearColour : gPresentState.p3d.clearColour);
    } else if (!gPresentState.p3d.screenCleared) {
        VtPixelmapFill(gPresentState.p3d.colourTarget, Rgb565(gPresentState.p3d.clearColour));
    } else {
        VtPixelmapFill(gPresentState.p3d.colourTarget, 0);
    }
}

// Planets one at a time, farthest first, each alone with the planet camera
// in the planet world so that nearer ones cover it.
void DrawPlanets() {
    // The star world is drawn first, with the planet camera lent to it, then flare batch 0, then
    // the bodies. No depth map is passed, so each render paints over the one before.
    TDP *bodies[kMaxSkyBodies];
    const int n = P3DCollectSkyBodies(bodies, kMaxSkyBodies);
    VtActorRemove(gPresentState.p3d.planetCamera);
    VtActorAdd(gPresentState.p3d.starWorld, gPresentState.p3d.planetCamera);
    Render(gPresentState.p3d.starWorld, gPresentState.p3d.planetCamera, gPresentState.p3d.colourTarget, nullptr);
    // Sorted by view-space z, largest first: z values 300, 900, 600 end as 900, 600, 300.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i)
            if (bodies[i]->viewPosition.z < bodies[i + 1]->viewPosition.z) {
                std::swap(bodies[i], bodies[i + 1]);
                swapped = true;
            }
    }
    P3DRenderFlareBatch(0);
    // The planet camera lives in the planet world between frames.
    VtActorRemove(gPresentState.p3d.planetCamera);
    VtActorAdd(gPresentState.p3d.planetWorld, gPresentState.p3d.planetCamera);
    for (int i = 0; i < n; ++i) {
        // Each body is moved alone into the planet world for its render, then put back under its
        // own parent. A body with no parent is left outside any world.
        vt_actor *body = bodies[i]->actor, *home = body->parent;
        VtActorRemove(body);
        VtActorAdd(gPresentState.p3d.planetWorld, body);
        Render(gPresentState.p3d.planetWorld, gPresentState.p3d.planetCamera, gPresentState.p3d.colourTarget, nullptr);
        VtActorRemove(body);
        if (home) VtActorAdd(home, body);
    }
}

void Sky() {
    // The nebula camera is framed even when the nebula is off, and all three marks are taken
    // either way.
    Frame(gPresentState.p3d.nebulaCamera);
    if (gPresentState.p3d.nebulaOn)
        Render(gPresentState.p3d.nebulaWorld, gPresentState.p3d.nebulaCamera, gPresentState.p3d.colourTarget, nullptr);
    Mark("NEBULA");
    if (!gPresentState.viewSecondary && !gCoreState.options.optHardStars) P3DDrawStarField();
    Mark("STARS");
    Frame(gPresentState.p3d.planetCamera);
    if (!gPresentState.viewSecondary) DrawPlanets();
    Mark("PLANETS");
}

// The card's cockpit panel, laid once a frame by the station's own view: a
// pane beside it (the weapons station's camera window) would lay it again
// over the windows drawn since.
void Cockpit() {
    // Runs only in card mode with a cockpit world, outside full-screen, secondary and no-HUD
    // views, and only when guiPanel is not negative as a 16-bit value.
    if (!gCoreState.options.CardMode || !gPresentState.p3d.cockpitWorld || gPresentState.guiFullScreen ||
        gPresentState.viewSecondary || gPresentState.viewNoHud || int16_t(gPresentState.guiPanel) < 0)
        return;
    // The light takes the panel colour as 0xRRGGBB: (255, 128, 0) gives 0xFF8000.
    if (gPresentState.p3d.cockpitLight)
        static_cast<vt_light *>(gPresentState.p3d.cockpitLight->type_data)->colour =
            vt_colour(gPresentState.panelColour[0]) << 16 | vt_colour(gPresentState.panelColour[1]) << 8 |
            gPresentState.panelColour[2];
    if (gPresentState.p3d.panelActor) gPresentState.p3d.panelActor->model = P3DPanelModel(gPresentState.guiPanel);
    // Drawn to the screen and its depth map, not to the view's colour target.
    Render(gPresentState.p3d.cockpitWorld, gPresentState.p3d.cockpitCamera, gPresentState.p3d.screen,
           gPresentState.p3d.depth);
}

}  // namespace

void P3DPreprocessScene(SceneItem *viewObject, void *rectWords) {
    // Nothing is drawn before the first set-up has begun the library.
    if (!VtSceneDbRoot()) return;
    // A null rect keeps the last view rectangle; the centre is still recomputed from it.
    const auto *rect = static_cast<const int16_t *>(rectWords);
    gPresentState.p3d.viewObject = viewObject;
    if (rect) {
        std::copy(rect, rect + 4, gPresentState.p3d.viewRect);
        gRes.ViewClipRect = {rect[0], rect[1], rect[2], rect[3]};
    }
    // A rect of (0, 0, 640, 480) centres at (320, 240).
    gPresentState.p3d.viewCentre[0] = (gPresentState.p3d.viewRect[0] + gPresentState.p3d.viewRect[2]) / 2.0f;
    gPresentState.p3d.viewCentre[1] = (gPresentState.p3d.viewRect[1] + gPresentState.p3d.viewRect[3]) / 2.0f;
    if (viewObject && viewObject->sim)
        gPresentState.p3d.viewerPosition = {float(viewObject->sim->position.x), float(viewObject->sim->position.y),
                                            float(viewObject->sim->position.z)};
    SceneItem *head = dunSceneListHead();
    // The main scene is built before any item's actor tree, and sky bodies are placed only after
    // the flag is cleared.
    if (gPresentState.p3d.rebuild) {
        P3DBuildMainScene();
        for (SceneItem *it = head->next; it != head; it = it->next)
            if (it->avatar) P3DBuildActorTree(it->avatar->root);
        gPresentState.p3d.rebuild = 0;
        P3DPlaceAllSkyBodies();
    }
    // The frame rate of the last 30 frames, the fastest left out.
    gPresentState.p3d.rateRing[gPresentState.p3d.rateIndex] =
        100.0f / float(gCoreState.frame.dunFrameStep > 0 ? gCoreState.frame.dunFrameStep : 1);
    gPresentState.p3d.rateIndex = (gPresentState.p3d.rateIndex + 1) % kP3DRateSamples;
    // The highest sample is taken out of the sum, and the rest are averaged over kP3DRateSamples -
    // 1.
    float sum = 0, highest = gPresentState.p3d.rateRing[0];
    for (float sample : gPresentState.p3d.rateRing) {
        sum += sample;
        highest = std::max(highest, sample);
    }
    gPresentState.p3d.rateMean = (sum - highest) / float(kP3DRateSamples - 1);
    const float moved = std::fabs(gPresentState.p3d.rateMean - gPresentState.p3d.ratePreviousMean);
    // An unchanged mean counts as unsteady, as does one moving more than rateBand. Either case
    // recomputes detail when auto detail is on.
    const bool steady = moved > 0 && moved <= gPresentState.p3d.rateBand;
    if (gPresentState.p3d.autoDetail && !steady) {
        const float mean = gPresentState.p3d.rateMean;
        // Linear between 800 at a mean of 10 and 28 at a mean of 30. A mean of 20 gives 800 - 0.5
        // * 772 = 414, and a low threshold of 41.4.
        gPresentState.p3d.detailHigh = mean < 10 ? 800 : mean > 30 ? 28 : 800 - (mean - 10) / 20 * 772;
        gPresentState.p3d.detailLow = gPresentState.p3d.detailHigh / 10;
    }
    gPresentState.p3d.ratePreviousMean = gPresentState.p3d.rateMean;
    // next is read before the presentation callback, so the callback may unlink its own item.
    for (SceneItem *it = head->next, *next; it != head; it = next) {
        next = it->next;
        if (it->avatar && it->avatar->presentation) it->avatar->presentation(it);
    }
}

void P3DRenderFrame(SceneItem *viewObject, const int16_t rect[4]) {
    if (!VtSceneDbRoot()) return;
    // A secondary view keeps the main view's rectangle and its offset into the target.
    if (!gPresentState.viewSecondary) {
        std::copy(rect, rect + 4, gPresentState.p3d.viewRect);
        const vt_pixelmap *t = gPresentState.p3d.colourTarget;
        // The offsets move the rect into target coordinates: a left edge of 100 over a target
        // whose base_x + origin_x is 100 becomes 0.
        const int ox = t ? t->base_x + t->origin_x : 0, oy = t ? t->base_y + t->origin_y : 0;
        gPresentState.p3d.viewRectInTarget[0] = int16_t(rect[0] - ox);
        gPresentState.p3d.viewRectInTarget[1] = int16_t(rect[1] - oy);
        gPresentState.p3d.viewRectInTarget[2] = int16_t(rect[2] - ox);
        gPresentState.p3d.viewRectInTarget[3] = int16_t(rect[3] - oy);
    }
    gPresentState.p3d.fieldOfView = FieldOfView();
    // Half the height in pixels over tan of half the angle: 480 high at 45 gives 240 / 0.4142 ≈
    // 579.4. The halving is integer division, so a height of 481 also gives 240.
    gPresentState.p3d.projectionScale =
        float((rect[3] - rect[1]) / 2) / std::tan(gPresentState.p3d.fieldOfView / 2 * 3.1415f / 180);
    gPresentState.HudProjectScale = gPresentState.p3d.projectionScale;
    gPresentState.HudViewRect = {rect[0], rect[1], rect[2], rect[3]};
    gPresentState.HudPixelmap = gPresentState.p3d.colourTarget;
    // Without the card, the screen and colour target are pointed at the platform surface's pixels
    // again every frame.
    if (!gCoreState.options.CardMode && gPresentState.p3d.screen) {
        gPresentState.p3d.screen->pixels = gPlatformState.ScreenSurface.pixels;
        if (gPresentState.p3d.colourTarget)
            gPresentState.p3d.colourTarget->pixels = gPlatformState.ScreenSurface.pixels;
    }
    // During a background flash the clear colour follows the viewer's matrix: |m[8]| of 0.5 gives
    // 0.5 * 4 + 190 = 192. The sky is drawn only while the clear colour equals kP3DClearColour.
    if (gPresentState.p3d.backgroundFlash && viewObject && viewObject->sim) {
        P3DSetSunLight(viewObject, 0, 100, -1);
        P3DSunLightDim();
        gPresentState.p3d.clearColour = uint8_t(ClampToInt(std::fabs(viewObject->sim->matrix.m[8]) * 4 + 190));
    }
    Clear();
    Mark("SCRN CLR");
    OwnShipsVisibility(viewObject);
    PlaceMainCamera(viewObject);
    PlaceSkyCameras(viewObject);
    // Before any scene pass, depth is filled with all ones: the card's depth map in card mode, the
    // depth target otherwise.
    if (vt_pixelmap *depth = gCoreState.options.CardMode ? gPresentState.p3d.depth : gPresentState.p3d.depthTarget)
        VtPixelmapFill(depth, 0xFFFFFFFF);
    Mark("ZBUF CLR");
    if (!gPresentState.viewNoSceneScript && !gPresentState.viewNoSceneGui) {
        if (gPresentState.p3d.planetWorld && gPresentState.p3d.clearColour == kP3DClearColour) Sky();
        if (int16_t *dirty = gPresentState.p3d.viewDirty) {
            // Before the main render, the dirty box starts inverted, with its mins at 32767 and
            // its maxes at -32767.
            dirty[0] = dirty[1] = 32767;
            dirty[2] = dirty[3] = -32767;
        }
        Frame(gPresentState.p3d.mainCamera);
        Render(gPresentState.p3d.mainWorld, gPresentState.p3d.mainCamera, gPresentState.p3d.colourTarget,
               gPresentState.p3d.depthTarget);
        if (!gPresentState.viewSecondary) P3DLensFlarePass();
        Mark("OBJECTS");
        if (!gPresentState.viewSecondary) P3DParticlePass(rect[1]);
        Mark("PARTICLES");
        // Restores the viewing object hidden by OwnShipsVisibility, after the particles and before
        // the HUD.
        SetStyle(viewObject, VT_RSTYLE_DEFAULT);
        if (!gPresentState.viewSecondary && !gPresentState.viewNoHud) dunCall(P3DHud().drawAll);
    }
    // Flare batch 1 goes down before the cockpit panel, and batch 2 goes over it.
    if (!gPresentState.viewSecondary) P3DRenderFlareBatch(1);
    Cockpit();
    if (!gPresentState.viewSecondary) P3DRenderFlareBatch(2);
    Mark("HUD");
    // The flash colour and the interference hold for every view of this
    // frame; the GUI pass ends them (P3DEndViewEffects).
    if (gPresentState.p3d.interference)
        JitterRect(&gPlatformState.ScreenSurface, gPresentState.p3d.interference, rect[0], rect[1], rect[2], rect[3]);
    // From here on, Clear fills 16-bit targets with 0.
    gPresentState.p3d.screenCleared = 1;
    // The unlit texture scrolls only once P3DLoadEffectTextures has finished.
    if (gPresentState.p3d.effectTexturesLoaded) P3DScrollUnlitTexture();
    // Undoes any hide of the controlled object from OwnShipsVisibility.
    SetStyle(gWorldObjectsState.dunControlledObject, VT_RSTYLE_DEFAULT);
    // The window's sub-pixelmap may go before the next frame.
    gPresentState.HudPixelmap = nullptr;
}
