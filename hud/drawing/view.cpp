// The view as the HUD's elements see it.
#include "hud/drawing/view.h"

#include <algorithm>
#include <cmath>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/numbers.h"
#include "hud/drawing/draw.h"
#include "hud/hud_state.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "render/vantor.h"
#include "world/records.h"

// The present state's view object, or null when none is set; hudToCamera fails on null.
SceneItem *hudViewer() { return gPresentState.p3d.viewObject; }

bool hudToCamera(const Vec3d &world, Vec3 *camera) {
    const SceneItem *v = hudViewer();
    // Without a viewer or its simulation record there is no camera, and camera is left untouched.
    if (!v || !v->sim) return false;
    const Mat4 &m = v->sim->matrix;
    // The offset from the viewer is formed in double precision and only then narrowed to float, so
    // large world coordinates keep their precision near the viewer.
    const Vec3 d = {float(world.x - v->sim->position.x), float(world.y - v->sim->position.y),
                    float(world.z - v->sim->position.z)};
    MatTransformPoint(*camera, d, m);
    return true;
}

bool hudProjectCamera(const Vec3 &c, float *x, float *y) {
    // Flat view: orthographic, so depth plays no part and points behind the viewer still project.
    // Axis 0 takes z in place of x; any other axis takes -z in place of y. For example, zoom 1
    // gives scale 56, so camera x = 560 lands 10 pixels right of centre.
    if (gHud.HudFlatView) {
        const float scale = gHud.HudFlatZoom * 56.0f;
        float px = c.x, py = c.y;
        if (gHud.HudFlatAxis == 0) px = c.z;
        else py = -c.z;
        *x = px / scale;
        *y = py / scale;
        // False only when the zoom makes the scale zero.
        return scale != 0;
    }
    return hudProjectPerspective(c, gPresentState.HudProjectScale, x, y);
}

// With a pixelmap, the centre is its base plus its origin. Otherwise it is the view rectangle's
// midpoint, rounded up: left 0 and right 639 give (0 + 639 + 1) / 2 = 320.
void hudViewCentre(int *x, int *y) {
    if (const vt_pixelmap *pm = gPresentState.HudPixelmap) {
        *x = pm->base_x + pm->origin_x;
        *y = pm->base_y + pm->origin_y;
        return;
    }
    *x = (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right + 1) / 2;
    *y = (gPresentState.HudViewRect.top + gPresentState.HudViewRect.bottom + 1) / 2;
}

void hudLine(int x0, int y0, int x1, int y1, int colour) {
    int cx, cy;
    hudViewCentre(&cx, &cy);
    // Each end is offset by the centre and held to ±32767 so it stays within 16-bit drawing
    // coordinates.
    auto at = [](int centre, int v) { return std::clamp(centre + v, -32767, 32767); };
    hudDrawViewLine(at(cx, x0), at(cy, y0), at(cx, x1), at(cy, y1), colour);
}

void hudDot(int x, int y, int colour) {
    // Two one-pixel horizontal strokes, on rows y and y + 1, make the 2 x 2 dot.
    hudLine(x, y, x + 1, y, colour);
    hudLine(x, y + 1, x + 1, y + 1, colour);
}

Surface *hudSurface() { return gPlatformState.TheDisplayMode.screen; }

int hudTextWidth(const char *text) {
    int w = 0, h = 0;
    // Without a font or text the width stays 0.
    if (gHud.HudFont && text) dunMeasureText(text, gHud.HudFont, &w, &h);
    return w;
}

int hudText(int x, int y, const char *text, int colour) {
    if (!gHud.HudFont || !text) return 0;
    int cx, cy;
    hudViewCentre(&cx, &cy);
    const ClipRect clip = {gPresentState.HudViewRect.left, gPresentState.HudViewRect.top,
                           gPresentState.HudViewRect.right, gPresentState.HudViewRect.bottom};
    // The observer is called before the surface check with absolute coordinates and the clip, so
    // it sees the text even when nothing is drawn.
    if (gHud.hudTextObserver) gHud.hudTextObserver(cx + x, cy + y, text, colour, &clip);
    if (!hudSurface()) return 0;
    int px = cx + x, py = cy + y;
    const int start = px;
    // dunDrawText advances px past the text, so the advance is the width returned.
    dunDrawText(hudSurface(), &px, &py, text, gHud.HudFont, colour, &clip);
    return px - start;
}

// Bands are 32 colours wide, starting at 16: colour 50 gives (34 & 0xE0) + 16 = 48, in the band 48
// to 79.
int hudBandBase(int colour) { return ((colour - 16) & 0xE0) + 16; }

// Colour 50 darkened by 5 would be 45, so it is held at the band base 48.
int hudBandDarker(int colour, int steps) { return std::max(hudBandBase(colour), colour - steps); }

bool hudRenderedBox(const SceneItem *item, int16_t box[4]) {
    const TDP *root = item && item->avatar ? item->avatar->root : nullptr;
    // The root's screen rectangle is only taken when the root has an actor and was drawn on the
    // current frame counter; an older rectangle is refused.
    if (!root || !root->actor || root->drawnFrame != gCoreState.frame.dunFrameCounter) return false;
    std::copy(root->screenRect, root->screenRect + 4, box);
    return true;
}

void hudBoxAround(const SceneItem *o, const Vec3 &camera, float x, float y, int16_t box[4]) {
    if (hudRenderedBox(o, box)) return;
    const float radius = o && o->sim ? o->sim->radius : 0.0f;
    // Half side is the projected radius, at least 2 pixels; at depth 0 or less it is just 2. For
    // example, radius 100, scale 500 and depth 1000 give 50.
    const float half = camera.z > 0 ? std::max(2.0f, radius * gPresentState.HudProjectScale / camera.z) : 2.0f;
    box[0] = int16_t(hudPixel(x - half));
    box[1] = int16_t(hudPixel(y - half));
    box[2] = int16_t(hudPixel(x + half));
    box[3] = int16_t(hudPixel(y + half));
}

bool hudScreenBox(const SceneItem *o, int16_t box[4]) {
    Vec3 camera;
    float x, y;
    // Each step short-circuits, so a missing object, viewer or failed projection leaves box
    // untouched.
    if (!o || !o->sim || !hudToCamera(o->sim->position, &camera) || !hudProjectCamera(camera, &x, &y)) return false;
    hudBoxAround(o, camera, x, y, box);
    return true;
}

bool hudWeaponZoom() { return gPresentState.p3d.zoomFactor > 1; }

void hudCornerBox(const int16_t box[4], int lengthX, int lengthY, int colour) {
    // Each corner gets two strokes pointing inward along its box edges, forming the bracket's L
    // shape.
    const int l = box[0], t = box[1], r = box[2], b = box[3];
    hudLine(l, t, l + lengthX, t, colour);
    hudLine(l, t, l, t + lengthY, colour);
    hudLine(r, t, r - lengthX, t, colour);
    hudLine(r, t, r, t + lengthY, colour);
    hudLine(l, b, l + lengthX, b, colour);
    hudLine(l, b, l, b - lengthY, colour);
    hudLine(r, b, r - lengthX, b, colour);
    hudLine(r, b, r, b - lengthY, colour);
}
