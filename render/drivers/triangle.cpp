// Triangles: a set-up per triangle in floating point, then either the
// kernels that draw eight pixels at a time (triblock.cpp: RGB565 targets
// with the common drawing states), a route of the drawing state's own
// (blended maps, triblend.cpp; shaded maps, trishaded.cpp), or one routine
// per combination of depth mode, shading, texture and blending that walks
// the scan lines and fills each span with fixed-point steps (triscan.cpp;
// the scan lines' pieces are trispan.h's). Here: the set-up of the drawing
// states without a route of their own, and the choice of a route.
#include <cstdint>

#include "render/drivers/trispan.h"

namespace sr {

float periodOffsetAny(float c, int size, int mode) {
    const float period = float(mode == SR_MIRROR ? 2 * size : size);
    const float k = c / period;
    const float whole = float(vt_int_32(k));
    return (whole > k ? whole - 1 : whole) * period;
}

void flatOf(sr_tri &s, const sr_flat &flat, bool rgb, float hi) {
    for (int k = 0; k < 3; k++) {
        const float f = clampf(flat.c[k], 0, hi);
        s.flat[k] = rgb ? vt_int_32(f * kColourUnit) : vt_int_32(f + 0.5f);
    }
    s.flat565 = packK(s.flat[0], s.flat[1], s.flat[2]);
}

} // namespace sr

namespace {

using namespace sr;

// The drawing states without a routine of their own.
__attribute__((noinline)) void scanTriangle(const sr_target &t, const sr_paint &p, const sr_svert *a, const sr_svert *b,
                                            const sr_svert *c, const sr_flat &flat) {
    sr_tri s;
    sr_corners k;
    if (!edgesOf(t, a, b, c, s, k))
        return;
    const bool textured = p.tex != SR_TEX_NONE && p.texels != nullptr;
    const bool shaded =
        p.target == VT_PMT_RGB_565 && textured && p.tex == SR_TEX_INDEX && p.shade_table && p.shade != SR_SHADE_NONE;
    const bool rgb = p.target == VT_PMT_RGB_565 && !shaded;
    colourPlanes(s, *a, *b, *c, k, rgb);
    if (p.shade != SR_SHADE_SMOOTH)
        flatOf(s, flat, rgb, rgb ? 255.0f : (textured ? kLevelHi : kIndexHi));
    s.affine = true;
    s.du = s.dv = 0;
    s.wrapped = textured && p.wrap_u == SR_WRAP && p.wrap_v == SR_WRAP && pow2(p.tex_w) && pow2(p.tex_h);
    if (textured)
        textureSetUp(s, p, *a, *b, *c, k);
    drawScanLines(t, p, s);
}

// A drawing state's routine: the groups' kernels', the shaded maps', the
// blended maps', or none (scanTriangle).
tri_route *routeOf(const sr_target &t, const sr_paint &p) {
    if (tri_route *route = findRoute(t, p))
        return route;
    if (blendedRouteFits(t, p))
        return &blendedRoute;
    return shadedRouteOf(t, p);
}

// The last route asked for on this thread. (The key all nought is
// target 0's, which has no route.)
constinit thread_local sr_route_memo gRouteMemo = {{0, 0, 0, 0}, nullptr};

// A drawing state other than the last: its route found and kept.
__attribute__((noinline)) void newRoute(const sr_target &t, const sr_paint &p, const sr_svert *a, const sr_svert *b,
                                        const sr_svert *c, const sr_flat &flat) {
    uint64_t key[4];
    routeKnown(gRouteMemo, t, p, key);
    tri_route *route = routeOf(t, p);
    gRouteMemo = sr_route_memo{{key[0], key[1], key[2], key[3]}, route};
    if (route)
        return route(t, p, a, b, c, flat);
    scanTriangle(t, p, a, b, c, flat);
}

} // namespace

void sr::forgetRoute() { gRouteMemo = sr_route_memo{{0, 0, 0, 0}, nullptr}; }

sr_tri_batch_fn *SrTriangleBatchRoute(const sr_target &t, const sr_paint &p) {
    // (The sized shaded routes have one, found by the map's size, and the
    // untextured two-row routes.)
    sr_tri_fn *const route = SrTriangleRoute(t, p);
    if (sr_tri_batch_fn *wide = wideBatchOf(route))
        return wide;
    return shadedBatchOf(route, p);
}

sr_tri_fn *SrTriangleRoute(const sr_target &t, const sr_paint &p) {
    uint64_t key[4];
    if (!routeKnown(gRouteMemo, t, p, key)) {
        tri_route *route = routeOf(t, p);
        gRouteMemo = sr_route_memo{{key[0], key[1], key[2], key[3]}, route};
    }
    return gRouteMemo.route ? gRouteMemo.route : &scanTriangle;
}

void SrTriangle(const sr_target &t, const sr_paint &p, const sr_svert *a, const sr_svert *b, const sr_svert *c,
                const sr_flat &flat) {
    // The common drawing states have a routine of their own, set-up and
    // kernels together.
    uint64_t key[4];
    if (!routeKnown(gRouteMemo, t, p, key))
        return newRoute(t, p, a, b, c, flat);
    if (tri_route *route = gRouteMemo.route)
        return route(t, p, a, b, c, flat);
    scanTriangle(t, p, a, b, c, flat);
}
