// The triangle set-up shared by the scan-line kernels (triangle.cpp and the
// files of trispan.h) and the kernels that draw triangles eight pixels at a
// time (triblock.cpp): the set-up record, the coverage rule, the walk down
// the rows and the vector arithmetic both use.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "render/drivers/raster.h"

namespace sr {

typedef float v4f __attribute__((vector_size(16)));
typedef vt_int_32 v4i __attribute__((vector_size(16)));

constexpr int kChunk = 16;
// Texture coordinates are kept within this many texels of a period
// boundary near the triangle, so that they and their steps fit 16.16.
constexpr float kTexLimit = 16000;
constexpr float kMinQ = 1e-20f;
// A triangle this much thinner than long (the sum of the cross terms over
// the area) has gradients rounding could make anything: it is drawn with
// the mean of its corners.
constexpr float kNeedle = 1e4f;
constexpr float kMinArea = 1e-12f;
// The largest texel error the small-triangle path may leave.
constexpr float kAffineError = 0.25f;
// A colour channel 0..255 as a fraction of 2^24.
constexpr float kColourUnit = 16777216.0f / 255.0f;

inline v4f splat(float v) { return v4f{v, v, v, v}; }

// Four floats side by side.
inline v4f load4(const float *f) {
    v4f v;
    __builtin_memcpy(&v, f, sizeof v);
    return v;
}

// v within [lo, hi] lane by lane (NaN: lo, as the SSE instructions do it).
inline v4f clamp4(v4f v, v4f lo, v4f hi) { return _mm_min_ps(_mm_max_ps(v, lo), hi); }

inline v4i toFixed(v4f v, v4f lo, v4f hi, v4f scale) { return __builtin_convertvector(clamp4(v, lo, hi) * scale, v4i); }

// The first pixel whose centre lies at or after c, ceil(c - 0.5), within
// [0, limit - 0.5] (limit: a whole number and a half), lane by lane.
SR_ALWAYS_INLINE inline v4i firstCentres(v4f c, v4f limit) {
    const v4f f = clamp4(c, splat(0.5f), limit) - 0.5f; // exact
    const v4i i = (v4i)_mm_cvttps_epi32(f);
    // i below f: one more (the comparison's true is -1).
    return i - (v4i)_mm_cmplt_ps(_mm_cvtepi32_ps((__m128i)i), f);
}
inline int firstCentre(float c, float limit) { return firstCentres(splat(c), splat(limit))[0]; }

// The range of depth and colour and their fixed-point scale: RGB
// channels 0..255 as fractions of 2^24; 8-bit indices 0..255 or shade
// levels 0..63, 16.16 with a half added so that the whole part rounds.
struct sr_ranges {
    v4f lo, hi, scale;
};
constexpr float kIndexHi = 255, kLevelHi = 63;
constexpr sr_ranges kRangeRGB = {
    {-32767, 0, 0, 0}, {32767, 255, 255, 255}, {65536, kColourUnit, kColourUnit, kColourUnit}};
constexpr sr_ranges kRangeIndex = {{-32767, 0.5f, 0.5f, 0.5f},
                                   {32767, kIndexHi + 0.5f, kIndexHi + 0.5f, kIndexHi + 0.5f},
                                   {65536, 65536, 65536, 65536}};
constexpr sr_ranges kRangeLevel = {{-32767, 0.5f, 0.5f, 0.5f},
                                   {32767, kLevelHi + 0.5f, kLevelHi + 0.5f, kLevelHi + 0.5f},
                                   {65536, 65536, 65536, 65536}};

// An edge's x at the centre of a row.
struct sr_edge {
    float x, y, slope;
};
inline float edgeAt(const sr_edge &e, float yc) { return e.x + (yc - e.y) * e.slope; }

// A triangle set up for drawing.
struct sr_tri {
    float x0, y0;      // the top vertex, where the planes are given
    v4f a, adx, ady;   // depth, colour channels (or index or level)
    v4f t, tdx, tdy;   // u/w, v/w, 1/w; or (affine) u, v
    v4i astep;         // fixed-point x steps of depth and colour
    vt_uint_32 du, dv; // ... and of u and v (affine)
    bool affine, long_right;
    bool wrapped;   // textured, the map wrapped both ways on power-of-two sizes
    int r0, r1, r2; // rows: first, first below the middle vertex, end
    int c0, c1;     // columns: first, end (of its bounding box)
    sr_edge lng, upper, lower;
    vt_int_32 flat[3]; // 16-bit: fractions of 2^24; 8-bit: index or level
    vt_uint_32 flat565;
    // The map (power-of-two wrapping fetches).
    const vt_uint_8 *texels;
    vt_int_32 row, wm, hm;
    int fetch; // F_* of the map on the target
    // The planes at the centre of the bounding box's first pixel, for the
    // kernels of at most eight columns (the route finds them).
    v4f a0, t0;
};

// The scan-line walk: the upper half of the rows between the long edge and
// the upper one, then the lower half.
struct sr_walk {
    v4f limit;
    const sr_edge *left[2], *right[2];
    int from[2], to[2];
};
SR_ALWAYS_INLINE inline sr_walk walkOf(int width, const sr_tri &s) {
    sr_walk w{splat(float(width) + 0.5f), {&s.lng, &s.lng}, {&s.upper, &s.lower}, {s.r0, s.r1}, {s.r1, s.r2}};
    if (s.long_right)
        std::swap(w.left, w.right);
    return w;
}
// A half's edges: the left one's in lane 0, the right one's in lane 1.
struct sr_half {
    v4f ex, ey, slope;
};
SR_ALWAYS_INLINE inline sr_half halfOf(const sr_walk &w, int h) {
    return sr_half{v4f{w.left[h]->x, w.right[h]->x, 0, 0}, v4f{w.left[h]->y, w.right[h]->y, 0, 0},
                   v4f{w.left[h]->slope, w.right[h]->slope, 0, 0}};
}
// The run of pixels [x[0], x[1]) of the row whose centre is yc.
SR_ALWAYS_INLINE inline v4i rowOf(const sr_walk &w, const sr_half &e, v4f yc) {
    return firstCentres(e.ex + (yc - e.ey) * e.slope, w.limit);
}
// Four rows from `row` on at once, each lane rowOf for its row and the
// half it lies in (the lower one past r1): their centres, and where their
// runs of pixels [xs, xe) start and end.
struct sr_four_rows {
    v4f yc;
    v4i xs, xe;
};
SR_ALWAYS_INLINE inline sr_four_rows fourRowsOf(const sr_walk &w, const sr_half &upper, const sr_half &lower, int r1,
                                                int row) {
    const v4f yc = splat(float(row) + 0.5f) + v4f{0, 1, 2, 3};
    const v4i lowerRows = (v4i)(yc > splat(float(r1) + 0.25f));
    // Each side's place on the four rows by both halves' edges, then the
    // one of the half each row lies in: the same operations on the same
    // values as by that half's edge alone, in fewer instructions than
    // choosing each edge's figures lane by lane first.
    auto side = [&](int j) SR_ALWAYS_INLINE {
        const v4f byUpper = splat(upper.ex[j]) + (yc - splat(upper.ey[j])) * splat(upper.slope[j]);
        const v4f byLower = splat(lower.ex[j]) + (yc - splat(lower.ey[j])) * splat(lower.slope[j]);
        return (v4f)(((v4i)byUpper & ~lowerRows) | ((v4i)byLower & lowerRows));
    };
    return {yc, firstCentres(side(0), w.limit), firstCentres(side(1), w.limit)};
}

// Calls span(y, xs, xe) for each row's run of pixels [xs, xe).
template <class Span> SR_ALWAYS_INLINE inline void walk(int width, const sr_tri &s, Span span) {
    const sr_walk w = walkOf(width, s);
    for (int h = 0; h < 2; h++) {
        const sr_half e = halfOf(w, h);
        v4f yc = splat(float(w.from[h]) + 0.5f);
        for (int y = w.from[h]; y < w.to[h]; y++, yc += 1) {
            const v4i x = rowOf(w, e, yc);
            if (x[0] < x[1])
                span(y, x[0], x[1]);
        }
    }
}

// ---- The set-up ----------------------------------------------------------------

inline bool pow2(int v) { return v > 0 && (v & (v - 1)) == 0; }

// A whole number of periods of the map's addressing near c, so that
// coordinates less it stay small (triangle.cpp).
float periodOffsetAny(float c, int size, int mode);

SR_ALWAYS_INLINE inline float periodOffset(float c, int size, int mode) {
    if (mode == SR_CLAMP || !(c > -1e9f && c < 1e9f))
        return 0;
    if (mode == SR_WRAP && pow2(size)) {
        const vt_int_32 i = vt_int_32(c);
        return float(((float(i) > c) ? i - 1 : i) & -size);
    }
    return periodOffsetAny(c, size, mode);
}

// Whether the one row of a triangle holds a pixel, as the walk down its
// rows finds it (so a triangle found empty is one every kernel leaves).
SR_ALWAYS_INLINE inline bool rowCovers(int width, const sr_tri &s) {
    const sr_walk w = walkOf(width, s);
    const int h = s.r0 < s.r1 ? 0 : 1;
    const v4i x = rowOf(w, halfOf(w, h), splat(float(s.r0) + 0.5f));
    return x[0] < x[1];
}

// a > b ? (a > c ? a : c) : (b > c ? b : c), and the same for the least:
// the processor's max and min keep the first where the second is not
// greater (or less), NaN included, without a branch to guess.
SR_ALWAYS_INLINE inline float max3(float a, float b, float c) {
    return _mm_cvtss_f32(_mm_max_ss(_mm_max_ss(_mm_set_ss(a), _mm_set_ss(b)), _mm_set_ss(c)));
}
SR_ALWAYS_INLINE inline float min3(float a, float b, float c) {
    return _mm_cvtss_f32(_mm_min_ss(_mm_min_ss(_mm_set_ss(a), _mm_set_ss(b)), _mm_set_ss(c)));
}

// When q lies above p (its y less; never where either is not a number):
// p, q and their corners' y swapped, without a branch.
SR_ALWAYS_INLINE inline void orderPair(float &yp, const sr_svert *&p, float &yq, const sr_svert *&q) {
    const uint64_t m = -uint64_t(yq < yp);
    const uint64_t pp = uint64_t(uintptr_t(p)), pq = uint64_t(uintptr_t(q)), xp = (pp ^ pq) & m;
    p = reinterpret_cast<const sr_svert *>(uintptr_t(pp ^ xp));
    q = reinterpret_cast<const sr_svert *>(uintptr_t(pq ^ xp));
    vt_uint_32 bp, bq;
    __builtin_memcpy(&bp, &yp, 4);
    __builtin_memcpy(&bq, &yq, 4);
    const vt_uint_32 xy = (bp ^ bq) & vt_uint_32(m);
    bp ^= xy, bq ^= xy;
    __builtin_memcpy(&yp, &bp, 4);
    __builtin_memcpy(&yq, &bq, 4);
}

// The corners' differences on the screen (b - a and c - a: dx1, dy1, dx2,
// dy2), 1 / their cross product, and whether the triangle is a needle.
struct sr_corners {
    v4f dxy;
    float inv;
    bool needle;
};

// The set-up's first part: the corners sorted from the top, the rows and
// columns, the edges. False when the triangle holds no pixel centre or
// has no area (most small triangles that cover no centre end early).
//
// MASKS: the corners are swapped where one lies above the other by masks
// rather than branches. A ship's faces come in every order, so the order
// is a guess the processor often loses. The masks make the rest wait
// longer for the corners, and the other routes' triangles drew no faster
// with them: those keep the branches.
//
// ONE_ROW: a triangle of one row is tested for a pixel centre here (false:
// the caller finds its rows' spans before anything else and tests those).
template <bool MASKS = false, bool ONE_ROW = true>
SR_ALWAYS_INLINE inline bool edgesOf(const sr_target &t, const sr_svert *&a, const sr_svert *&b, const sr_svert *&c,
                                     sr_tri &s, sr_corners &k) {
    if constexpr (MASKS) {
        float ya = a->y, yb = b->y, yc = c->y;
        orderPair(ya, a, yb, b);
        orderPair(yb, b, yc, c);
        orderPair(ya, a, yb, b);
    } else {
        if (b->y < a->y)
            std::swap(a, b);
        if (c->y < b->y)
            std::swap(b, c);
        if (b->y < a->y)
            std::swap(a, b);
    }
    const float width = float(t.width) + 0.5f, height = float(t.height) + 0.5f;
    const v4i rc = firstCentres(v4f{a->y, c->y, min3(a->x, b->x, c->x), max3(a->x, b->x, c->x)},
                                v4f{height, height, width, width});
    s.r0 = rc[0], s.r2 = rc[1], s.c0 = rc[2], s.c1 = rc[3];
    if (s.r0 >= s.r2 || s.c0 >= s.c1)
        return false;
    const float dx1 = b->x - a->x, dy1 = b->y - a->y, dx2 = c->x - a->x, dy2 = c->y - a->y;
    const float cross = dx1 * dy2 - dx2 * dy1;
    if (!(cross > kMinArea || cross < -kMinArea) || !std::isfinite(cross))
        return false; // no area, or not a number
    s.r1 = firstCentre(b->y, height);
    s.r1 = s.r1 < s.r0 ? s.r0 : s.r1;
    s.long_right = cross < 0;
    // The three edges' slopes (x along y from the upper end) and 1 / cross
    // in one division; a slope whose edge draws no row is not used.
    const v4f q = v4f{dx2, dx1, c->x - b->x, 1} / v4f{dy2, dy1, c->y - b->y, cross};
    s.lng = sr_edge{a->x, a->y, q[0]};
    s.upper = s.r0 < s.r1 ? sr_edge{a->x, a->y, q[1]} : s.lng;
    s.lower = s.r1 < s.r2 ? sr_edge{b->x, b->y, q[2]} : s.lng;
    s.x0 = a->x;
    s.y0 = a->y;
    // A triangle of one row often falls between the pixel centres of its
    // bounding box: nothing to set up.
    if (ONE_ROW && s.r2 - s.r0 == 1 && !rowCovers(t.width, s))
        return false;
    k.needle = std::fabs(dx1 * dy2) + std::fabs(dx2 * dy1) > kNeedle * std::fabs(cross);
    k.inv = q[3];
    k.dxy = v4f{dx1, dy1, dx2, dy2};
    return true;
}

// Four attributes' planes from their values at the corners a, b and c:
// the value at a and the change a pixel along x and y. A needle gets the
// mean of its corners everywhere.
SR_ALWAYS_INLINE inline void planesOf(v4f va, v4f vb, v4f vc, const sr_corners &k, v4f *at, v4f *dx, v4f *dy) {
    if (k.needle) {
        *at = (va + vb + vc) * (1.0f / 3);
        *dx = *dy = splat(0);
        return;
    }
    const v4f ab = vb - va, ac = vc - va;
    *at = va;
    *dx = (ab * k.dxy[3] - ac * k.dxy[1]) * k.inv;
    *dy = (ac * k.dxy[0] - ab * k.dxy[2]) * k.inv;
}

// Depth and colour planes. 8-bit values carry a half so that taking the
// whole part rounds.
SR_ALWAYS_INLINE inline void colourPlanes(sr_tri &s, const sr_svert &a, const sr_svert &b, const sr_svert &c,
                                          const sr_corners &k, bool rgb) {
    const float bias = rgb ? 0 : 0.5f;
    const v4f vbias = {0, bias, bias, bias};
    const v4f va = load4(&a.z) + vbias, vb = load4(&b.z) + vbias, vc = load4(&c.z) + vbias;
    planesOf(va, vb, vc, k, &s.a, &s.adx, &s.ady);
}

// A map's (u, v, 1/w, -) at the corners as the texture planes take them,
// less whole periods of the map: u and v when the triangle is stepped
// affinely (true: perspective would move no texel by more than
// kAffineError, or the map is not corrected at all), else u/w, v/w, 1/w.
SR_ALWAYS_INLINE inline bool textureCorners(const sr_tri &s, const sr_paint &p, const sr_svert &a, const sr_svert &b,
                                            const sr_svert &c, v4f *pa, v4f *pb, v4f *pc) {
    v4f off;
    if (s.wrapped) {
        // Both at once, as periodOffset finds each (lanes 2 and 3 none).
        const v4f uv = load4(&a.u);
        const v4i in = (v4i)(uv > -1e9f) & (v4i)(uv < 1e9f) & v4i{-1, -1, 0, 0};
        const v4i i = (v4i)_mm_cvttps_epi32(uv);
        // (Lanes out of range hold anything: the add wraps.)
        const v4i whole = (v4i)_mm_add_epi32((__m128i)i, (__m128i)(__builtin_convertvector(i, v4f) > uv));
        off = __builtin_convertvector(whole & v4i{-p.tex_w, -p.tex_h, 0, 0} & in, v4f);
    } else {
        off = v4f{periodOffset(a.u, p.tex_w, p.wrap_u), periodOffset(a.v, p.tex_h, p.wrap_v), 0, 0};
    }
    v4f ta = load4(&a.u) - off, tb = load4(&b.u) - off, tc = load4(&c.u) - off;
    bool affine = !p.perspective;
    if (!affine) {
        // Across the triangle, interpolating on screen errs by about the
        // texels it spans times the spread of 1/w over twice its sum.
        const v4f hi = ta > tb ? (ta > tc ? ta : tc) : (tb > tc ? tb : tc);
        const v4f lo = ta < tb ? (ta < tc ? ta : tc) : (tb < tc ? tb : tc);
        const v4f spread = hi - lo;
        affine = (spread[0] + spread[1]) * spread[2] <= 2 * kAffineError * (hi[2] + lo[2]);
    }
    const v4f keep = {1, 1, 0, 0};
    if (affine) {
        ta *= keep, tb *= keep, tc *= keep;
    } else {
        // u/w, v/w, 1/w.
        ta *= v4f{ta[2], ta[2], 1, 0}, tb *= v4f{tb[2], tb[2], 1, 0}, tc *= v4f{tc[2], tc[2], 1, 0};
    }
    *pa = ta, *pb = tb, *pc = tc;
    return affine;
}

// An affine triangle's steps of u and v a pixel, 16.16.
SR_ALWAYS_INLINE inline void textureSteps(sr_tri &s) {
    const v4i d = toFixed(s.tdx, splat(-kTexLimit), splat(kTexLimit), splat(65536));
    s.du = vt_uint_32(d[0]);
    s.dv = vt_uint_32(d[1]);
}

// The map the kernels read.
SR_ALWAYS_INLINE inline void textureMap(sr_tri &s, const sr_paint &p) {
    s.texels = p.texels;
    s.row = p.tex_row;
    s.wm = p.tex_w - 1;
    s.hm = p.tex_h - 1;
}

// Sets up the texture planes.
SR_ALWAYS_INLINE inline void textureSetUp(sr_tri &s, const sr_paint &p, const sr_svert &a, const sr_svert &b,
                                          const sr_svert &c, const sr_corners &k) {
    v4f ta, tb, tc;
    s.affine = textureCorners(s, p, a, b, c, &ta, &tb, &tc);
    planesOf(ta, tb, tc, k, &s.t, &s.tdx, &s.tdy);
    if (s.affine)
        textureSteps(s);
    textureMap(s, p);
}

// The flat colour of a face (triangle.cpp): fractions of 2^24 on RGB565
// targets (rgb), else the index or level, at most hi.
void flatOf(sr_tri &s, const sr_flat &flat, bool rgb, float hi);

// The rest of a set-up triangle's drawing, a scan line at a time
// (triscan.cpp).
void drawScanLines(const sr_target &t, const sr_paint &p, sr_tri &s);

// The set-up of a triangle of a drawing state the groups can draw (RGB565,
// a wrapped map when TEXTURED): false when it is done, drawing nothing or
// drawn a scan line at a time (its map corrected for perspective).
template <bool SMOOTH, bool TEXTURED>
SR_ALWAYS_INLINE inline bool groupSetUp(const sr_target &t, const sr_paint &p, const sr_svert *a, const sr_svert *b,
                                        const sr_svert *c, const sr_flat &flat, sr_tri &s) {
    sr_corners k;
    if (!edgesOf(t, a, b, c, s, k))
        return false;
    colourPlanes(s, *a, *b, *c, k, true);
    if (!SMOOTH)
        flatOf(s, flat, true, 255.0f);
    s.affine = true;
    s.du = s.dv = 0;
    s.wrapped = TEXTURED;
    if constexpr (TEXTURED) {
        textureSetUp(s, p, *a, *b, *c, k);
        if (!s.affine) {
            drawScanLines(t, p, s);
            return false;
        }
    }
    return true;
}

// |values| across the bounding box: at lane 0 of the first row, plus at
// most seven steps along x and rows - 1 along y.
SR_ALWAYS_INLINE inline v4f extent(v4f at, v4f dx, v4f dy, float rows) {
    const v4f sign = splat(-0.0f);
    const __m128 a = _mm_andnot_ps(sign, at), x = _mm_andnot_ps(sign, dx), y = _mm_andnot_ps(sign, dy);
    return a + x * 7 + y * (rows - 1);
}

// For a triangle of at most eight columns: its planes at the centre of its
// bounding box's first pixel, and whether every lane of every row holds its
// value without wrapping: depth within the target's range, colour and
// texels well within 16.16 (not below the limit: NaN fails too).
template <bool TEXTURED> SR_ALWAYS_INLINE inline bool blockFits(sr_tri &s) {
    const float fx = float(s.c0) + 0.5f - s.x0, fy = float(s.r0) + 0.5f - s.y0, rows = float(s.r2 - s.r0);
    const v4f limits = {32767, 30000, 30000, 30000};
    s.a0 = s.a + s.adx * fx + s.ady * fy;
    if (TEXTURED)
        s.t0 = s.t + s.tdx * fx + s.tdy * fy;
    return _mm_movemask_ps(_mm_cmpnlt_ps(extent(s.a0, s.adx, s.ady, rows), limits)) == 0 &&
           (!TEXTURED || (_mm_movemask_ps(_mm_cmpnlt_ps(extent(s.t0, s.tdx, s.tdy, rows), limits)) & 3) == 0);
}

// Whether the three colour channels' planes are the same to the bit (grey
// light on a map or a grey surface).
SR_ALWAYS_INLINE inline bool greyPlanes(v4f a, v4f dx, v4f dy) {
    // Lane 1 of each against lane 2, and lane 2 against lane 3.
    auto same = [](v4f v) SR_ALWAYS_INLINE { return (v4i)v == __builtin_shufflevector((v4i)v, (v4i)v, 0, 2, 3, 3); };
    return (_mm_movemask_ps((__m128)(same(a) & same(dx) & same(dy))) & 6) == 6;
}
SR_ALWAYS_INLINE inline bool greyPlanes(const sr_tri &s) { return greyPlanes(s.a, s.adx, s.ady); }

// Four texels by four 16-bit texel numbers packed in a 64-bit word, packed
// the same way (RGB565 texels as they are, INDEX_8 ones through the lookup
// table), each load apart so that the loads do not wait on each other.
template <bool LUT> inline uint64_t fourTexels(uint64_t n, const vt_uint_8 *texels, const vt_uint_16 *lut) {
    auto one = [&](uint64_t i) -> uint64_t {
        if constexpr (LUT) {
            return lut[texels[i]];
        } else {
            vt_uint_16 v;
            __builtin_memcpy(&v, texels + 2 * i, 2);
            return v;
        }
    };
    return one(n & 0xFFFF) | one((n >> 16) & 0xFFFF) << 16 | one((n >> 32) & 0xFFFF) << 32 | one(n >> 48) << 48;
}

// A routine that sets up and draws a triangle.
typedef void tri_route(const sr_target &t, const sr_paint &p, const sr_svert *a, const sr_svert *b, const sr_svert *c,
                       const sr_flat &flat);
// A kernel that draws a set-up triangle.
typedef void block_fn(const sr_target &t, const sr_paint &p, const sr_tri &s);

// The one-row kernels of triangles of at most eight columns (triblock.cpp),
// by depth x 9 + colour x 3 + texture (colour: flat, smooth, or smooth
// with the three channels' planes the same).
block_fn *const *rowBlocks();
// The routines of the drawing states the groups can draw, by depth x 6 +
// smooth x 3 + texture, that go two rows at a time (triblock_wide.cpp);
// null where the processor cannot run them or they are switched off.
tri_route *const *wideRoutes();
// Whether the scan-line kernels may draw a run eight pixels at a time where
// they have a way to (blended ARGB4444 maps); they draw the same pixels
// either way. Off with the wide kernels.
bool vectorRuns();
// The routine that draws a list of triangles as route draws each (the
// routes that go two rows at a time), else null.
sr_tri_batch_fn *wideBatchOf(tri_route *route);

// The routine for triangles of a drawing state whose triangles may go
// eight pixels of a row at a time (RGB565, depth LESS_OR_EQUAL or none, no
// blending, no texture or a power-of-two wrapped RGB565 or INDEX_8 map);
// null for other states. It draws a triangle in groups when its map is
// stepped affinely and its groups stay on the target: one of at most
// eight columns a row of its bounding box at a time, others a span at a
// time; else a scan line at a time.
tri_route *findRoute(const sr_target &t, const sr_paint &p);

// What decides a drawing state's route, and the route of the last state
// asked for: a model's triangles share one, so most triangles find theirs
// without the questions.
struct sr_route_memo {
    uint64_t key[4];
    tri_route *route;
};
// Forgets the last route (the kernels were switched; triangle.cpp).
void forgetRoute();

// The key of a drawing state's route.
SR_ALWAYS_INLINE inline bool routeKnown(const sr_route_memo &m, const sr_target &t, const sr_paint &p, uint64_t *key) {
    uint64_t k0;
    __builtin_memcpy(&k0, &p.target, sizeof k0); // the modes, a byte each
    key[0] = k0;
    key[1] = uint64_t(vt_uint_32(p.depth_test)) | uint64_t(vt_uint_32(p.tex_row)) << 32;
    key[2] = uint64_t(vt_uint_32(p.tex_w)) | uint64_t(vt_uint_32(p.tex_h)) << 32;
    key[3] = uint64_t(p.texels != nullptr) | uint64_t(p.shade_table != nullptr) << 1 |
             uint64_t(t.depth != nullptr) << 2 | uint64_t(t.type) << 8;
    return ((key[0] ^ m.key[0]) | (key[1] ^ m.key[1]) | (key[2] ^ m.key[2]) | (key[3] ^ m.key[3])) == 0;
}

} // namespace sr
