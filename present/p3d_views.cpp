// The draw routines the GUI gives its 3D view windows: each window draws
// into its own colour and depth sub-pixelmaps of the screen.
#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "core/core_state.h"
#include "core/options.h"
#include "core/profiler.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/hooks.h"
#include "present/lspace.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "present/views.h"
#include "render/vantor.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"

namespace {

using ViewBuffers = P3DViewBuffers;
constexpr int kViewBuffers = kP3DViewBuffers;

// Resetting the entry also clears its window, so the slot counts as free.
void FreePair(ViewBuffers &b) {
    if (b.colour) VtPixelmapFree(b.colour);
    if (b.depth) VtPixelmapFree(b.depth);
    b = ViewBuffers{};
}

// The origin is at the centre. For example, a 320 × 200 sub gets origin (160, 100). A null parent
// gives null.
vt_pixelmap *Sub(vt_pixelmap *whole, int x, int y, int w, int h) {
    vt_pixelmap *pm = whole ? VtPixelmapAllocateSub(whole, x, y, w, h) : nullptr;
    if (pm) {
        pm->origin_x = vt_int_16(pm->width / 2);
        pm->origin_y = vt_int_16(pm->height / 2);
    }
    return pm;
}

// An entry with the same window and the same rectangle is reused as is. Otherwise the pair is
// rebuilt in that window's slot, else in a free slot, else in slot 0. Moving a window by one pixel
// therefore makes new sub-pixelmaps.
ViewBuffers *BuffersFor(const void *window, int x, int y, int w, int h) {
    ViewBuffers *slot = nullptr;
    for (ViewBuffers &b : gPresentState.buffers)
        if (b.window == window) slot = &b;
    if (slot && slot->x == x && slot->y == y && slot->w == w && slot->h == h) return slot;
    if (!slot)
        for (ViewBuffers &b : gPresentState.buffers)
            if (!b.window) slot = &b;
    // With every slot taken, slot 0's window loses its buffers and gets new ones on its next draw.
    if (!slot) slot = &gPresentState.buffers[0];
    FreePair(*slot);
    *slot = ViewBuffers{window,
                        int16_t(x),
                        int16_t(y),
                        int16_t(w),
                        int16_t(h),
                        Sub(gPresentState.p3d.screen, x, y, w, h),
                        Sub(gPresentState.p3d.depth, x, y, w, h)};
    return slot;
}

SceneItem *Viewer(const P3DPane *pane) {
    // The pane's user field points at a cell holding the viewer. A null field or a null cell gives
    // null.
    auto *cell = static_cast<SceneItem **>(pane->user);
    return cell ? *cell : nullptr;
}

// The rectangle is inclusive. For example, x = 10 and w = 100 give 10 to 109.
void ViewRect(const P3DPane *pane, int16_t rect[4]) {
    rect[0] = pane->x;
    rect[1] = pane->y;
    rect[2] = int16_t(pane->x + pane->w - 1);
    rect[3] = int16_t(pane->y + pane->h - 1);
}

void Mark(bool marks, const char *name) {
    // Secondary views and unmarked draws record nothing.
    if (!marks || gPresentState.viewSecondary) return;
    ProfilerCheckpoint(gCoreState.profileRecorder, name);
    if (gPresentState.p3dMarkObserver) gPresentState.p3dMarkObserver(name);
}

// The viewer's parts brought up to date for the view before it is drawn; an
// object no longer in use is left as it stands.
void PreprocessViewer(SceneItem *viewer, void *view) {
    if (!(viewer->flags & SceneFlag::InUse)) return;
    P3DPreprocessScene(viewer, view);
}

void Draw(P3DPane *pane, bool marks) {
    // The targets are set before the viewer check. P3DSelectViewBuffers at the end restores them
    // after rendering.
    P3DAllocViewBuffers(pane);
    int16_t rect[4];
    ViewRect(pane, rect);
    SceneItem *viewer = Viewer(pane);
    if (!viewer) return;
    Mark(marks, "PRE-PROCESS");
    PreprocessViewer(viewer, rect);
    Mark(marks, "AV-TO-GRF");
    P3DRenderFrame(viewer, rect);
    P3DSelectViewBuffers(pane);
}

}  // namespace

// The windows themselves may be gone by now: only their entries go.
void P3DForgetViewBuffers() {
    // Every entry is freed and the dirty rectangle is dropped. The windows are not touched.
    for (ViewBuffers &b : gPresentState.buffers) FreePair(b);
    gPresentState.p3d.viewDirty = nullptr;
    WeaponHardpointsForget();
}

void P3DAllocViewBuffers(P3DPane *pane) {
    int x = pane->x, y = pane->y, w = pane->w, h = pane->h;
    // On the card, a pane as wide or tall as the screen loses a pixel on each side. For example,
    // 640 wide becomes x + 1, w = 638.
    if (gCoreState.options.CardMode && gPresentState.p3d.screen) {
        if (w == gPresentState.p3d.screen->width) w -= 2, x += 1;
        if (h == gPresentState.p3d.screen->height) h -= 2, y += 1;
    }
    ViewBuffers *b = BuffersFor(pane->owner, x, y, w, h);
    pane->image = b->colour;
    pane->imageAlt = b->depth;
    gPresentState.p3d.colourTarget = b->colour;
    gPresentState.p3d.depthTarget = b->depth;
    gPresentState.p3d.viewDirty = pane->dirty;
}

void P3DSelectViewBuffers(P3DPane *) {
    // Only the card returns the targets to the full screen. Software keeps the last pane's targets
    // until the next allocation.
    if (gCoreState.options.CardMode) {
        gPresentState.p3d.colourTarget = gPresentState.p3d.screen;
        gPresentState.p3d.depthTarget = gPresentState.p3d.depth;
    }
    gPresentState.p3d.viewDirty = nullptr;
}

void P3DDrawViewWindow(P3DPane *pane) {
    if (pane) Draw(pane, true);
}

bool P3DViewClearsPane(const P3DPane *pane) {
    // Only the card's road draws into a pane smaller than the window; the
    // frame's clear fills the pane's sub-pixelmap of the screen whole.
    const vt_pixelmap *screen = gPresentState.p3d.screen;
    // False on the card, without the library, a viewer or a screen, or when no pane is given.
    if (!pane || gCoreState.options.CardMode || !VtSceneDbRoot() || !Viewer(pane) || !screen) return false;
    // The pane must lie inside the screen. For example, on a 640-wide screen, x = 1 and w = 640
    // gives 641 > 640, so the result is false.
    return pane->x >= 0 && pane->y >= 0 && pane->w > 0 && pane->h > 0 && pane->x + pane->w <= screen->width &&
           pane->y + pane->h <= screen->height;
}

// Brings the viewer up to date only: no buffers are chosen and nothing is rendered.
void P3DPrepareViewWindow(P3DPane *pane) {
    if (!pane) return;
    int16_t rect[4];
    ViewRect(pane, rect);
    if (SceneItem *viewer = Viewer(pane)) PreprocessViewer(viewer, rect);
}

void P3DDrawWireViewWindow(P3DPane *pane) {
    if (!pane) return;
    // Edges are drawn only for this draw; the default style is restored after.
    if (gPresentState.p3d.mainWorld) gPresentState.p3d.mainWorld->render_style = VT_RSTYLE_EDGES;
    Draw(pane, false);
    if (gPresentState.p3d.mainWorld) gPresentState.p3d.mainWorld->render_style = VT_RSTYLE_DEFAULT;
}

void P3DDrawHudViewWindow(P3DPane *pane) {
    if (!pane) return;
    P3DAllocViewBuffers(pane);
    // Both maps are pointed at the surface's current pixels before the HUD draws.
    if (gPresentState.p3d.screen) gPresentState.p3d.screen->pixels = gPlatformState.ScreenSurface.pixels;
    if (gPresentState.p3d.colourTarget) gPresentState.p3d.colourTarget->pixels = gPlatformState.ScreenSurface.pixels;
    if (!pane->user) return;
    ViewRect(pane, gPresentState.p3d.viewRect);
    gRes.ViewClipRect = {gPresentState.p3d.viewRect[0], gPresentState.p3d.viewRect[1], gPresentState.p3d.viewRect[2],
                         gPresentState.p3d.viewRect[3]};
    // Sets the value read by P3DViewProjectionScale: 227.783 at the weapons station, 345.244
    // elsewhere.
    gPresentState.p3d.projectionScale = gWorldSharedState.StationId == Station::Wep ? 227.783f : 345.244f;
    dunCall(P3DHud().drawInView, pane->user);
    P3DSelectViewBuffers(pane);
}

void P3DScreenRepainted() { gPresentState.p3d.screenCleared = 0; }

void P3DEndViewEffects() {
    gPresentState.p3d.clearColour = kP3DClearColour;
    gPresentState.p3d.interference = 0;
    gPresentState.viewSecondary = 0;
}

// Only a window with no buffers yet counts as new. Its dirty rectangle starts inverted, with min
// 32767 and max −32767, which is empty.
void P3DResetViewDirtyRect(P3DPane *pane) {
    if (!pane) return;
    for (const ViewBuffers &b : gPresentState.buffers)
        if (b.window == pane->owner && (b.colour || b.depth)) return;
    ++gPresentState.p3d.viewWindowCount;
    if (int16_t *dirty = pane->dirty) {
        dirty[0] = dirty[1] = 32767;
        dirty[2] = dirty[3] = -32767;
    }
}

void P3DRenderSceneToView(int panel) {
    // A negative panel means the current GUI panel.
    if (panel < 0) panel = int16_t(gPresentState.guiPanel);
    if (!gCoreState.options.CardMode || !gPresentState.p3d.cockpitWorld || gPresentState.guiFullScreen || panel < 0)
        return;
    if (gPresentState.p3d.cockpitLight)
        static_cast<vt_light *>(gPresentState.p3d.cockpitLight->type_data)->colour =
            vt_colour(gPresentState.panelColour[0]) << 16 | vt_colour(gPresentState.panelColour[1]) << 8 |
            gPresentState.panelColour[2];
    // The screen is cleared to 0 and depth to all ones, its largest value. A panel above 3 gives
    // the actor no model.
    if (gPresentState.p3d.screen) VtPixelmapFill(gPresentState.p3d.screen, 0);
    if (gPresentState.p3d.depth) VtPixelmapFill(gPresentState.p3d.depth, 0xFFFFFFFF);
    if (gPresentState.p3d.panelActor) gPresentState.p3d.panelActor->model = P3DPanelModel(panel);
    // The library's device draws into the back buffer only while the
    // game's 2D drawing has it unlocked.
    Display3dUnlockBack();
    if (gPresentState.p3d.screen)
        VtZsSceneRender(gPresentState.p3d.cockpitWorld, gPresentState.p3d.cockpitCamera, gPresentState.p3d.screen);
    Display3dLockBack();
}
