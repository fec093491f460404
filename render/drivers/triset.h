// The triangle set-up shared by the scan-line kernels (triangle.cpp) and
// the kernels that draw triangles eight pixels at a time (triblock.cpp):
// the set-up record, the coverage rule, the walk down the rows and the
// vector arithmetic both use.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "render/drivers/raster.h"

namespace sr {

// The scan-line walk, the span set-up and the pixel loops are written as
// small pieces but must become one loop nest per kernel.
#define SR_ALWAYS_INLINE __attribute__((always_inline))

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
    // kernels of at most eight columns (drawGroups finds them).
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

// A kernel that draws a set-up triangle.
typedef void block_fn(const sr_target &t, const sr_paint &p, const sr_tri &s);

// The kernels that draw a triangle of at most eight columns two rows at a
// time (triblock_wide.cpp), by depth x 9 + colour x 3 + texture (colour:
// flat, smooth, or smooth with the three channels' planes the same); null
// where the processor cannot run them or they are switched off.
block_fn *const *wideBlocks();
// The same for triangles of at most four columns and three rows or more:
// four rows at a time.
block_fn *const *wideNarrowBlocks();
// The same for larger triangles: a span at a time, sixteen pixels a group
// (the same pixels as the one-row span kernels).
block_fn *const *wideSpans();
// Whether the scan-line kernels may draw a run eight pixels at a time where
// they have a way to (blended ARGB4444 maps); they draw the same pixels
// either way. Off with the wide kernels.
bool vectorRuns();

// Draws a triangle eight pixels of a row at a time when its drawing state
// has such kernels (RGB565, depth LESS_OR_EQUAL or none, no blending, no
// texture or a power-of-two wrapped RGB565 or INDEX_8 map stepped
// affinely) and its groups stay on the target: one of at most eight
// columns a row of its bounding box at a time, others a span at a time.
// False when it did not draw.
bool drawGroups(const sr_target &t, const sr_paint &p, sr_tri &s, int zm);

} // namespace sr
