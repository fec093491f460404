// The set-up of the triangles of a list eight at once, one to a lane,
// shared by the shaded maps' lists (trishaded.cpp) and the two-row routes'
// (triblock_wide.cpp): each lane by the same operations on the same values
// as edgesOf and planesOf on its triangle alone. Set up one at a time, a
// model's small triangles each waited on a long chain of their own and on
// a guess at their corners' order.
#pragma once

#include <immintrin.h>

#include <cstddef>

#include "render/drivers/triset.h"

namespace sr {

typedef float v8f __attribute__((vector_size(32)));
typedef vt_int_32 v8i __attribute__((vector_size(32)));

#define SR_EIGHT __attribute__((target("avx2"))) SR_ALWAYS_INLINE inline
#define SR_EIGHT_LAMBDA __attribute__((target("avx2"))) SR_ALWAYS_INLINE

// firstCentres on eight lanes.
SR_EIGHT v8i eightCentres(v8f c, v8f limit) {
    const v8f half = _mm256_set1_ps(0.5f);
    const v8f f = (v8f)_mm256_min_ps(_mm256_max_ps(c, half), limit) - half; // exact
    const v8i i = (v8i)_mm256_cvttps_epi32(f);
    return i - (v8i)_mm256_cmp_ps(_mm256_cvtepi32_ps((__m256i)i), f, _CMP_LT_OQ);
}

SR_EIGHT v8f eightAbs(v8f v) { return (v8f)_mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }

// The eight triangles of a list of n from start on, lanes past its end
// taking its last one (not drawn); how many are the list's.
inline int eightFrom(const sr_tri_todo *tris, int n, int start, sr_tri_todo *eight) {
    const int m = n - start < 8 ? n - start : 8;
    for (int j = 0; j < 8; j++)
        eight[j] = tris[start + (j < m ? j : m - 1)];
    return m;
}

// Two neighbouring floats (the first at offset at) of the eight
// triangles' corner v as two vectors: x0 y0 x1 y1 | x4 y4 x5 y5 and
// x2 y2 x3 y3 | x6 y6 x7 y7 shuffled.
SR_EIGHT void eightPairs(const sr_tri_todo *f, int v, std::size_t at, v8f *first, v8f *second) {
    auto corner = [&](int j) SR_EIGHT_LAMBDA {
        const sr_svert *p = v == 0 ? f[j].a : v == 1 ? f[j].b : f[j].c;
        return reinterpret_cast<const __m64 *>(reinterpret_cast<const char *>(p) + at);
    };
    auto two = [&](int j)
                   SR_EIGHT_LAMBDA { return _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), corner(j)), corner(j + 1)); };
    const __m256 lo = _mm256_set_m128(two(4), two(0)), hi = _mm256_set_m128(two(6), two(2));
    *first = (v8f)_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
    *second = (v8f)_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
}

// u and v exchanged in the lanes of m (edgesOf's swaps of two corners).
SR_EIGHT void eightSwap(__m256 m, v8f &u, v8f &v) {
    const __m256 x = _mm256_and_ps(_mm256_xor_ps(u, v), m);
    u = (v8f)_mm256_xor_ps(u, x);
    v = (v8f)_mm256_xor_ps(v, x);
}

// The rows, columns and edges of eight triangles whose corners x and y
// are in order down the screen, as edgesOf finds them, kept by triangle
// for their drawing; right: the long edge on the right, a bit each.
struct sr_eight_sides {
    alignas(32) vt_int_32 r0[8], r1[8], r2[8], c0[8], c1[8];
    alignas(32) float x[2][8], y[2][8], slope[3][8];
    int right;
};
// Triangle j's of them in its record, as edgesOf leaves them there.
SR_ALWAYS_INLINE inline void eightSidesOf(const sr_eight_sides &e, int j, sr_tri &s) {
    s.r0 = e.r0[j], s.r1 = e.r1[j], s.r2 = e.r2[j];
    s.c0 = e.c0[j], s.c1 = e.c1[j];
    const float ax = e.x[0][j], ay = e.y[0][j];
    s.long_right = (e.right >> j) & 1;
    s.lng = sr_edge{ax, ay, e.slope[0][j]};
    s.upper = s.r0 < s.r1 ? sr_edge{ax, ay, e.slope[1][j]} : s.lng;
    s.lower = s.r1 < s.r2 ? sr_edge{e.x[1][j], e.y[1][j], e.slope[2][j]} : s.lng;
    s.x0 = ax;
    s.y0 = ay;
}
// And what the rest of a set-up reads of them: drawn, those with a pixel
// centre in their bounding box and an area; needle and inv as planesOf
// takes them.
struct sr_eight_frame {
    v8i r0, rm, r2, c0, c1, drawn, right, needle;
    v8f dx1, dy1, dx2, dy2, cross, inv, slope[3];
};
SR_EIGHT sr_eight_frame eightFrame(const sr_target &t, const v8f *x, const v8f *y, sr_eight_sides &e) {
    sr_eight_frame k;
    const v8f width = _mm256_set1_ps(float(t.width) + 0.5f), height = _mm256_set1_ps(float(t.height) + 0.5f);
    k.r0 = eightCentres(y[0], height), k.r2 = eightCentres(y[2], height);
    k.c0 = eightCentres(_mm256_min_ps(_mm256_min_ps(x[0], x[1]), x[2]), width);
    k.c1 = eightCentres(_mm256_max_ps(_mm256_max_ps(x[0], x[1]), x[2]), width);
    k.dx1 = x[1] - x[0], k.dy1 = y[1] - y[0], k.dx2 = x[2] - x[0], k.dy2 = y[2] - y[0];
    k.cross = k.dx1 * k.dy2 - k.dx2 * k.dy1;
    const v8i area = (v8i)(k.cross > kMinArea) | (v8i)(k.cross < -kMinArea);
    const v8i finite = (v8i)_mm256_cmp_ps(eightAbs(k.cross), _mm256_set1_ps(__builtin_inff()), _CMP_LT_OQ);
    k.drawn = (k.r0 < k.r2) & (k.c0 < k.c1) & area & finite;
    k.rm = (v8i)_mm256_max_epi32((__m256i)eightCentres(y[1], height), (__m256i)k.r0);
    _mm256_store_si256(reinterpret_cast<__m256i *>(e.r0), (__m256i)k.r0);
    _mm256_store_si256(reinterpret_cast<__m256i *>(e.r1), (__m256i)k.rm);
    _mm256_store_si256(reinterpret_cast<__m256i *>(e.r2), (__m256i)k.r2);
    _mm256_store_si256(reinterpret_cast<__m256i *>(e.c0), (__m256i)k.c0);
    _mm256_store_si256(reinterpret_cast<__m256i *>(e.c1), (__m256i)k.c1);
    for (int v = 0; v < 2; v++) {
        _mm256_store_ps(e.x[v], x[v]);
        _mm256_store_ps(e.y[v], y[v]);
    }
    k.slope[0] = k.dx2 / k.dy2, k.slope[1] = k.dx1 / k.dy1, k.slope[2] = (x[2] - x[1]) / (y[2] - y[1]);
    for (int v = 0; v < 3; v++)
        _mm256_store_ps(e.slope[v], k.slope[v]);
    k.right = (v8i)(k.cross < 0);
    e.right = _mm256_movemask_ps((__m256)k.right);
    k.needle = (v8i)(eightAbs(k.dx1 * k.dy2) + eightAbs(k.dx2 * k.dy1) > kNeedle * eightAbs(k.cross));
    k.inv = _mm256_set1_ps(1) / k.cross;
    return k;
}

// planesOf on eight lanes: the plane of the corners' values c at the top
// corner and its steps along x and y (a needle's, the corners' mean and
// none).
SR_EIGHT void eightPlane(const sr_eight_frame &k, const v8f *c, v8f *at, v8f *gx, v8f *gy) {
    const v8f ab = c[1] - c[0], ac = c[2] - c[0];
    const __m256 zero = _mm256_setzero_ps(), mask = (__m256)k.needle;
    *at = (v8f)_mm256_blendv_ps(c[0], (c[0] + c[1] + c[2]) * (1.0f / 3), mask);
    *gx = (v8f)_mm256_blendv_ps((ab * k.dy2 - ac * k.dy1) * k.inv, zero, mask);
    *gy = (v8f)_mm256_blendv_ps((ac * k.dx1 - ab * k.dx2) * k.inv, zero, mask);
}

// textureCorners' offset of eight corners' u or v: whole periods of the
// map of that size, none where out of range.
SR_EIGHT v8f eightPeriod(v8f c, vt_int_32 size) {
    const v8i in = (v8i)(c > -1e9f) & (v8i)(c < 1e9f);
    const v8i i = (v8i)_mm256_cvttps_epi32((__m256)c);
    const v8i whole = (v8i)_mm256_add_epi32((__m256i)i, (__m256i)(__builtin_convertvector(i, v8f) > c));
    return __builtin_convertvector(whole & -size & in, v8f);
}

// Four figures of eight triangles turned to eight triangles' four.
SR_EIGHT void eightByTriangle(const v8f *in, v4f *out) {
    const __m256 t0 = _mm256_unpacklo_ps(in[0], in[1]), t1 = _mm256_unpackhi_ps(in[0], in[1]);
    const __m256 t2 = _mm256_unpacklo_ps(in[2], in[3]), t3 = _mm256_unpackhi_ps(in[2], in[3]);
    const __m256 r[4] = {
        _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0)), _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2)),
        _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0)), _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2))};
    for (int j = 0; j < 4; j++) {
        out[j] = (v4f)_mm256_castps256_ps128(r[j]);
        out[j + 4] = (v4f)_mm256_extractf128_ps(r[j], 1);
    }
}

} // namespace sr
