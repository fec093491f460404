// Projecting a record's points through the view and drawing its edges: the
// default wire drawing, the drawing of a record shown alone in a station
// window, and the scattered strokes drawn while the screen is disturbed.
#include <algorithm>
#include <cmath>

#include "RES/util.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/drawing/draw.h"
#include "hud/drawing/view.h"
#include "hud/elements/elements.h"
#include "hud/hud_state.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "world/records.h"

namespace {

constexpr float kNearest = 2000.0f;

int Points(const HUD *hud) { return std::clamp(int(int16_t(hud->pointCount)), 0, kHudPoints); }
int Edges(const HUD *hud) { return std::clamp(int(hud->edgeCount), 0, kHudEdges); }

// Calls draw(first end's index, second end's index, colour) for every
// coloured edge whose ends are both projected deep enough; the number of
// such edges. An edge's colour is darker the farther its first point lies
// behind the record's nearest.
template <class Draw>
int ForVisibleEdges(const HUD *hud, Draw draw) {
    int drawn = 0;
    const int n = Points(hud), m = Edges(hud);
    const bool flat = gHud.HudFlatView, cue = hud->flags & HudFlag::DepthCue;
    const float nearDepth = hud->nearDepth;
    float range = hud->farDepth - hud->nearDepth;
    if (range == 0) range = 1.0f;
    for (int k = 0; k < m; ++k) {
        const HUDEdge &e = hud->edges[k];
        if (!(e.colour && e.from >= 0 && e.to >= 0 && e.from < n && e.to < n)) continue;
        const HUDPoint &a = hud->points[e.from], &b = hud->points[e.to];
        if (!(flat || (a.depth > kNearest && b.depth > kNearest))) continue;
        int colour = e.colour;
        if (cue) {
            const float shade = (a.depth - nearDepth) * -16.0f / range;
            colour = uint8_t(e.colour + (std::isfinite(shade) ? int(std::clamp(shade, -255.0f, 255.0f)) : 0));
        }
        draw(e.from, e.to, colour);
        ++drawn;
    }
    return drawn;
}

bool LiveShip(const SceneItem *t) { return t && (t->flags & SceneFlag::InUse) && t->sim && t->sim->shipInfo; }

// Screen position and depth of a camera-space point; the far and near
// depths are widened by it.
void Project(HUD *hud, HUDPoint &p, const Vec3 &c, float factor) {
    p.flags |= 2;
    if (gHud.HudFlatView) {
        hudProjectCamera(c, &p.screenX, &p.screenY);
    } else {
        p.screenX = c.x * factor / c.z;
        p.screenY = c.y * factor / c.z;
    }
    p.depth = c.z;
    hud->farDepth = std::max(hud->farDepth, c.z);
    hud->nearDepth = std::min(hud->nearDepth, c.z);
    if (hud->flags & HudFlag::ScreenOffset) {
        p.screenX += p.local.x;
        p.screenY += p.local.y;
        p.depth += p.local.z;
    }
}

}  // namespace

void hudProjectPoints(HUD *hud) {
    if ((hud->flags & HudFlag::LiveShip) && !LiveShip(hud->target)) return;
    if (!hudViewer()) return;
    hud->farDepth = -1e11f;
    hud->nearDepth = 1e11f;
    const int n = Points(hud);
    for (int i = 0; i < n; ++i) {
        HUDPoint &p = hud->points[i];
        Vec3 c;
        hudToCamera({p.world.x, p.world.y, p.world.z}, &c);
        Project(hud, p, c, gPresentState.HudProjectScale);
    }
}

int hudDrawDefault(HUD *hud) {
    gHud.HudBox[0] = gHud.HudBox[1] = 32767;
    gHud.HudBox[2] = gHud.HudBox[3] = -32767;
    if (gGuiWidgetsState.guiInterference > 0) {
        hudDrawDistorted(hud);
        return 0;
    }
    // Each point's pixel is found once here: most points end two edges.
    const int n = Points(hud);
    int px[kHudPoints], py[kHudPoints];
    int left = gHud.HudBox[0], top = gHud.HudBox[1], right = gHud.HudBox[2], bottom = gHud.HudBox[3];
    for (int i = 0; i < n; ++i) {
        const int x = hudPixel(hud->points[i].screenX), y = hudPixel(hud->points[i].screenY);
        px[i] = x;
        py[i] = y;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    gHud.HudBox[0] = int16_t(left);
    gHud.HudBox[1] = int16_t(top);
    gHud.HudBox[2] = int16_t(right);
    gHud.HudBox[3] = int16_t(bottom);
    const bool points = hud->flags & HudFlag::Points;
    const HudPen pen = hudPenIn(gPresentState.HudPixelmap);
    // Points are one-pixel lines, so that they clip like the lines do.
    if (points)
        return ForVisibleEdges(hud,
                               [&](int a, int, int colour) { hudPenLine(pen, px[a], py[a], px[a], py[a], colour); });
    return ForVisibleEdges(hud, [&](int a, int b, int colour) { hudPenLine(pen, px[a], py[a], px[b], py[b], colour); });
}

void hudProjectInView() {
    HUD *hud = gHud.hudInViewRecord;
    if (!hud) return;
    if (!gCoreState.frame.dunFrozen && hud->perFrame) hud->perFrame(hud);
    if (hud->flags & HudFlag::Hidden) return;
    float factor = gPresentState.HudProjectScale;
    if ((hud->flags & HudFlag::WeaponZoom) && gPresentState.p3d.zoomFactor > 1) {
        // The zoomed view's field of view widened back by the zoom: the
        // sphere keeps its size while the view zooms.
        const float half = float(gPresentState.HudViewRect.bottom - gPresentState.HudViewRect.top) / 2;
        const float t = std::tan(gPresentState.p3d.fieldOfView * gPresentState.p3d.zoomFactor / 2 * 3.14159265f / 180);
        if (t > 0 && std::isfinite(t)) factor = half / t;
    }
    hud->farDepth = -1e11f;
    hud->nearDepth = 1e11f;
    const int n = Points(hud);
    for (int i = 0; i < n; ++i) Project(hud, hud->points[i], hud->points[i].world, factor);
    gHud.hudInViewFactor = factor;
}

void hudDrawDistorted(HUD *hud) {
    ForVisibleEdges(hud, [hud](int from, int to, int colour) {
        const HUDPoint &a = hud->points[from], &b = hud->points[to];
        const int ax = hudPixel(a.screenX), bx = hudPixel(b.screenX), y = hudPixel(a.screenY);
        const int x0 = std::min(ax, bx), width = std::abs(bx - ax);
        // A piece of up to half the edge's width, from a random start.
        const int start = x0 + (dunRand15() % 128) * width / 128;
        const int length = (dunRand15() % 128) * width / 128 / 2;
        // It stays within the edge's extent.
        hudDrawLineIn(gPresentState.HudPixelmap, start, y, std::min(start + length, x0 + width), y, colour);
    });
}
