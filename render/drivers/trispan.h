// The scan lines shared by the triangle kernels (triscan.cpp: one routine
// per drawing state; triblend.cpp: blended ARGB4444 maps; trishaded.cpp:
// indexed maps shaded onto RGB565): fetching texels, a span's interpolants
// and its chunks, depth, RGB565 colour, the walk eight rows at a time, and
// the INDEX_8 kinds' pixel loop, which the shaded maps' routes fall back on.
//
// Coverage. Pixel (x, y) is the square [x, x + 1) x [y, y + 1) and is
// drawn when its centre lies inside the triangle, or on a left or top
// edge. An edge's place on a row is computed from its own two ends alone,
// the same way in every triangle that has it, so triangles that share an
// edge cover each pixel along it exactly once.
//
// Interpolation. The set-up finds each attribute's plane over the screen:
// its value at the top vertex and its change a pixel along x and along y
// (depth, the colour channels, and the texture coordinates). A span
// evaluates the planes once at its first pixel centre and then only adds
// the x steps: no division. Texture coordinates are corrected for
// perspective at the ends of 16-pixel chunks (u/w, v/w and 1/w
// interpolated, one division a chunk end), except on a triangle so small,
// or so little foreshortened, that the correction would move no texel by
// a quarter; there u and v are stepped as planes themselves.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "render/drivers/triset.h"
#include "render/drivers/triset8.h"

#define SR_AVX2 __attribute__((target("avx2")))

namespace sr {

// ---- The routines of the other triangle files --------------------------------------

// Draws a set-up triangle of an unshaded blended ARGB4444 map at depth
// LESS_OR_EQUAL sixteen or eight pixels at a time, where its map and the
// kernels allow (triblend.cpp); false, with nothing drawn, where not.
bool blendedRunsDrawn(const sr_target &t, const sr_paint &p, const sr_tri &s);

// The routine of unshaded blended ARGB4444 maps (explosions, glows), and
// whether a drawing state's triangles may go by it (triblend.cpp).
SR_AVX2 void blendedRoute(const sr_target &t, const sr_paint &p, const sr_svert *a, const sr_svert *b,
                          const sr_svert *c, const sr_flat &flat);
bool blendedRouteFits(const sr_target &t, const sr_paint &p);

// The routine of indexed maps lit through their shade table onto RGB565
// for a drawing state, or null where it is none of theirs
// (trishaded.cpp).
tri_route *shadedRouteOf(const sr_target &t, const sr_paint &p);
// The routine that draws a list of triangles as route draws each, where
// route is one of the shaded maps' of one map size; else null.
sr_tri_batch_fn *shadedBatchOf(tri_route *route, const sr_paint &p);

} // namespace sr

// (Each kernel file has its own copies of these, as it had when they were
// its own: the compiler weighs inlining them as it does a file's own
// routines.)
namespace {

using namespace sr;

// ---- Texels -------------------------------------------------------------------

enum : int { F_565, F_LUT, F_4444, F_RAW, F_GREY565, F_GREY4444 };

template <int F>
SR_ALWAYS_INLINE inline void texel(const sr_paint &p, const vt_uint_8 *row, int x, vt_uint_32 *col, int *alpha) {
    if constexpr (F == F_LUT || F == F_RAW) {
        const vt_uint_8 i = row[x];
        *col = F == F_LUT ? p.lut[i] : i;
        *alpha = 255;
    } else {
        vt_uint_16 t;
        __builtin_memcpy(&t, row + 2 * x, 2);
        if constexpr (F == F_565) {
            *col = t;
            *alpha = 255;
        } else if constexpr (F == F_4444) {
            const int r = (t >> 8) & 15, g = (t >> 4) & 15, b = t & 15;
            *col = vt_uint_32((r << 1 | r >> 3) << 11 | (g << 2 | g >> 2) << 5 | (b << 1 | b >> 3));
            *alpha = (t >> 12) * 17;
        } else if constexpr (F == F_GREY565) {
            const int r = (t >> 11) << 3, g = ((t >> 5) & 63) << 2, b = (t & 31) << 3;
            *col = vt_uint_32(r > g ? (r > b ? r : b) : (g > b ? g : b));
            *alpha = 255;
        } else {
            const int r = (t >> 8) & 15, g = (t >> 4) & 15, b = t & 15;
            *col = vt_uint_32((r > g ? (r > b ? r : b) : (g > b ? g : b)) * 17);
            *alpha = (t >> 12) * 17;
        }
    }
}

// Any map with any addressing.
SR_ALWAYS_INLINE inline void texelAny(const sr_paint &p, const sr_tri &s, vt_uint_32 u, vt_uint_32 v, vt_uint_32 *col,
                                      int *alpha) {
    const int tx = texelCoord(vt_int_32(u) >> 16, p.tex_w, p.wrap_u);
    const int ty = texelCoord(vt_int_32(v) >> 16, p.tex_h, p.wrap_v);
    const vt_uint_8 *row = p.texels + ptrdiff_t(ty) * p.tex_row;
    switch (s.fetch) {
    case F_565:
        return texel<F_565>(p, row, tx, col, alpha);
    case F_LUT:
        return texel<F_LUT>(p, row, tx, col, alpha);
    case F_4444:
        return texel<F_4444>(p, row, tx, col, alpha);
    case F_RAW:
        return texel<F_RAW>(p, row, tx, col, alpha);
    case F_GREY565:
        return texel<F_GREY565>(p, row, tx, col, alpha);
    default:
        return texel<F_GREY4444>(p, row, tx, col, alpha);
    }
}

// What a kernel fetches: nothing, one map kind wrapped on a power of two,
// or anything (through texelAny).
enum : int { TX_NONE, TX_565, TX_LUT, TX_4444, TX_RAW, TX_ANY };

template <int TX>
SR_ALWAYS_INLINE inline void fetch(const sr_paint &p, const sr_tri &s, vt_uint_32 u, vt_uint_32 v, vt_uint_32 *col,
                                   int *alpha) {
    if constexpr (TX == TX_ANY) {
        texelAny(p, s, u, v, col, alpha);
    } else {
        const vt_uint_8 *row = s.texels + ptrdiff_t(vt_int_32(v >> 16) & s.hm) * s.row;
        const int x = vt_int_32(u >> 16) & s.wm;
        if constexpr (TX == TX_565)
            texel<F_565>(p, row, x, col, alpha);
        else if constexpr (TX == TX_LUT)
            texel<F_LUT>(p, row, x, col, alpha);
        else if constexpr (TX == TX_4444)
            texel<F_4444>(p, row, x, col, alpha);
        else
            texel<F_RAW>(p, row, x, col, alpha);
    }
}

// ---- Scan lines ---------------------------------------------------------------

// The interpolants along a span, 16.16 (colour: fractions of 2^24),
// stepped with wrapping adds.
struct run {
    vt_uint_32 z, k0, k1, k2, u, v;
    vt_uint_32 du, dv;
};

// 1 / n for the chunks of a span.
constexpr float kRecip[kChunk + 1] = {0,         1,         1.0f / 2,  1.0f / 3,  1.0f / 4,  1.0f / 5,
                                      1.0f / 6,  1.0f / 7,  1.0f / 8,  1.0f / 9,  1.0f / 10, 1.0f / 11,
                                      1.0f / 12, 1.0f / 13, 1.0f / 14, 1.0f / 15, 1.0f / 16};

// Calls pixels(x, n, run) for the pixels [xs, xe) of row y: once, or a
// chunk at a time with the texture steps corrected for perspective.
template <bool TEX, class Pixels>
SR_ALWAYS_INLINE inline void spanOf(const sr_tri &s, const sr_ranges &rg, int y, int xs, int xe, Pixels pixels) {
    const float fx = float(xs) + 0.5f - s.x0, fy = float(y) + 0.5f - s.y0;
    const v4i a = toFixed(s.a + s.adx * fx + s.ady * fy, rg.lo, rg.hi, rg.scale);
    run r{vt_uint_32(a[0]), vt_uint_32(a[1]), vt_uint_32(a[2]), vt_uint_32(a[3]), 0, 0, 0, 0};
    if constexpr (!TEX) {
        pixels(xs, xe - xs, r);
    } else {
        const v4f tl = splat(-kTexLimit), th = splat(kTexLimit), fixed = splat(65536);
        v4f t = s.t + s.tdx * fx + s.tdy * fy;
        if (s.affine) {
            const v4i uv = toFixed(t, tl, th, fixed);
            r.u = vt_uint_32(uv[0]);
            r.v = vt_uint_32(uv[1]);
            r.du = s.du;
            r.dv = s.dv;
            pixels(xs, xe - xs, r);
            return;
        }
        // u and v at a point from u/w, v/w and 1/w.
        auto uvAt = [](v4f w) { return w * (1 / (w[2] > kMinQ ? w[2] : kMinQ)); };
        v4f uv = clamp4(uvAt(t), tl, th);
        for (int x = xs; x < xe;) {
            const int n = xe - x < kChunk ? xe - x : kChunk;
            // The chunk's steps reach the next chunk's first pixel, or the
            // span's last.
            const int reach = x + n < xe ? n : n - 1;
            v4f next = uv;
            if (reach > 0) {
                t += s.tdx * float(reach);
                next = clamp4(uvAt(t), tl, th);
            }
            const v4i at = __builtin_convertvector(uv * fixed, v4i);
            const v4i step = __builtin_convertvector((next - uv) * (kRecip[reach] * 65536), v4i);
            r.u = vt_uint_32(at[0]);
            r.v = vt_uint_32(at[1]);
            r.du = vt_uint_32(step[0]);
            r.dv = vt_uint_32(step[1]);
            pixels(x, n, r);
            x += n;
            uv = next;
        }
    }
}

template <int ZM> inline vt_uint_16 *depthRow(const sr_target &t, int y) {
    return ZM == Z_NONE ? nullptr : reinterpret_cast<vt_uint_16 *>(t.depth + ptrdiff_t(y) * t.depth_row);
}

template <int ZM> inline bool depthOk(const sr_paint &p, vt_uint_32 d, vt_uint_32 stored) {
    if constexpr (ZM == Z_LE)
        return d <= stored;
    else
        return depthPass(p.depth_test, d, stored);
}

template <int ZM> inline void depthWrite(const sr_paint &p, vt_uint_16 *zrow, int x, vt_uint_32 d) {
    if constexpr (ZM == Z_LE)
        zrow[x] = vt_uint_16(d);
    else if constexpr (ZM == Z_ANY)
        if (p.depth_write)
            zrow[x] = vt_uint_16(d);
}

// The depth buffer's value of a 16.16 screen depth.
inline vt_uint_32 depthOf(vt_uint_32 z) { return vt_uint_32((vt_int_32(z) >> 16) + 32768); }

// ---- RGB565 targets ------------------------------------------------------------

// A channel of at most 63 times a fraction k of 2^24, rounded. Wrapping
// arithmetic: a fraction a little below nothing gives nothing, and one
// that rounding has carried far out of range (in a triangle too thin to
// trust) a wrong colour but nothing worse.
inline vt_uint_32 scaled(vt_uint_32 c, vt_int_32 k) { return (c * vt_uint_32(k) + (1u << 23)) >> 24; }

// A texel scaled by colour fractions of 2^24.
inline vt_uint_32 modulateK(vt_uint_32 t, vt_int_32 r, vt_int_32 g, vt_int_32 b) {
    return scaled(t >> 11, r) << 11 | scaled((t >> 5) & 63, g) << 5 | scaled(t & 31, b);
}

// Colour fractions of 2^24 as RGB565, rounded.
inline vt_uint_32 packK(vt_int_32 r, vt_int_32 g, vt_int_32 b) {
    return scaled(31, r) << 11 | scaled(63, g) << 5 | scaled(31, b);
}

// ---- Eight rows at once ---------------------------------------------------------

// clamp4 and firstCentres on eight lanes.
SR_AVX2 SR_ALWAYS_INLINE inline v8f clamp8(v8f v, v8f lo, v8f hi) { return _mm256_min_ps(_mm256_max_ps(v, lo), hi); }
SR_AVX2 SR_ALWAYS_INLINE inline v8i firstCentres8(v8f c, v8f limit) {
    const v8f half = _mm256_set1_ps(0.5f);
    const v8f f = clamp8(c, half, limit) - half; // exact
    const v8i i = (v8i)_mm256_cvttps_epi32(f);
    return i - (v8i)_mm256_cmp_ps(_mm256_cvtepi32_ps((__m256i)i), f, _CMP_LT_OQ);
}

// fourRowsOf for eight rows from `row` on: lane by lane the same
// operations on the same values.
struct sr_eight_rows {
    v8f yc;
    v8i xs, xe;
};
SR_AVX2 SR_ALWAYS_INLINE inline sr_eight_rows eightRowsOf(const sr_walk &w, const sr_half &upper, const sr_half &lower,
                                                          int r1, int row) {
    const v8f yc = _mm256_set1_ps(float(row) + 0.5f) + v8f{0, 1, 2, 3, 4, 5, 6, 7};
    const v8i lowerRows = (v8i)_mm256_cmp_ps(yc, _mm256_set1_ps(float(r1) + 0.25f), _CMP_GT_OQ);
    const v8f limit = _mm256_set1_ps(w.limit[0]);
    v8i x[2];
    for (int j = 0; j < 2; j++) {
        const v8f byUpper =
            _mm256_set1_ps(upper.ex[j]) + (yc - _mm256_set1_ps(upper.ey[j])) * _mm256_set1_ps(upper.slope[j]);
        const v8f byLower =
            _mm256_set1_ps(lower.ex[j]) + (yc - _mm256_set1_ps(lower.ey[j])) * _mm256_set1_ps(lower.slope[j]);
        x[j] = firstCentres8((v8f)(((v8i)byUpper & ~lowerRows) | ((v8i)byLower & lowerRows)), limit);
    }
    return {yc, x[0], x[1]};
}

// A plane at eight rows' first pixels (fx, fy).
SR_AVX2 SR_ALWAYS_INLINE inline v8f plane8(float at, float dx, float dy, v8f fx, v8f fy) {
    return _mm256_set1_ps(at) + _mm256_set1_ps(dx) * fx + _mm256_set1_ps(dy) * fy;
}
// 1 / q as uvAt takes it, on eight lanes. (The maximum takes q where q
// is above kMinQ and kMinQ otherwise, not-a-number too, as uvAt's test
// does.)
SR_AVX2 SR_ALWAYS_INLINE inline v8f recip8(v8f q) {
    return _mm256_set1_ps(1) / _mm256_max_ps(q, _mm256_set1_ps(kMinQ));
}
SR_AVX2 SR_ALWAYS_INLINE inline void put8(vt_int_32 *to, v8i v) {
    _mm256_store_si256(reinterpret_cast<__m256i *>(to), (__m256i)v);
}
SR_AVX2 SR_ALWAYS_INLINE inline v8f pick8(v8i mask, v8f yes, v8f no) {
    return (v8f)(((v8i)yes & mask) | ((v8i)no & ~mask));
}

// kRecip[n] lane by lane (0 <= n <= kChunk): one division, rounded as the
// table's were, where a load a lane costs more.
SR_AVX2 SR_ALWAYS_INLINE inline v8f recips8(v8i n) {
    return pick8((v8i)(n > 0), _mm256_set1_ps(1) / __builtin_convertvector(n, v8f), _mm256_setzero_ps());
}

// ---- INDEX_8 targets --------------------------------------------------------------

// Untextured; textured with the texel itself, through the shade table, or
// (maps with colour) as the ramp at the texel's brightness.
enum : int { T8_NONE, T8_RAW, T8_SHADED, T8_RAMP };

// Where the index goes: into an INDEX_8 target, or through the palette
// into an RGB565 one (an indexed map lit through its shade table shows
// there the colours it shows at 8 bits, shadows and highlights included),
// blended or not.
enum : int { OUT_INDEX, OUT_565, OUT_565_BLEND };

// ROW256: the shade table's rows lie 256 bytes apart (as the game's do),
// a level's row found by a shift.
template <int ZM, int SH, int T8, int TX, int OUT, bool ROW256>
void tri8Rows(const sr_target &__restrict t, const sr_paint &__restrict p, const sr_tri &__restrict s) {
    using pixel = std::conditional_t<OUT == OUT_INDEX, vt_uint_8, vt_uint_16>;
    const vt_uint_32 dz = vt_uint_32(s.astep[0]), dk = vt_uint_32(s.astep[1]);
    walk(t.width, s, [&](int y, int xs, int xe) SR_ALWAYS_INLINE {
        auto *crow = reinterpret_cast<pixel *>(t.colour + ptrdiff_t(y) * t.colour_row);
        vt_uint_16 *zrow = depthRow<ZM>(t, y);
        spanOf<TX != TX_NONE>(
            s, T8 == T8_NONE ? kRangeIndex : kRangeLevel, y, xs, xe, [&](int x0, int n, run &r) SR_ALWAYS_INLINE {
                vt_uint_32 z = r.z, k = r.k0, u = r.u, v = r.v;
                for (int x = x0; x < x0 + n; x++, z += dz, k += dk, u += r.du, v += r.dv) {
                    const vt_uint_32 d = depthOf(z);
                    if constexpr (ZM != Z_NONE)
                        if (!depthOk<ZM>(p, d, zrow[x]))
                            continue;
                    // Rounded (the planes carry a half), and held to the
                    // table's rows whatever rounding did.
                    const int level =
                        SH == SR_SHADE_SMOOTH ? (vt_int_32(k) >> 16) & 255 : (SH == SR_SHADE_FLAT ? s.flat[0] : 32);
                    int value;
                    if constexpr (T8 == T8_NONE) {
                        value = level;
                    } else {
                        vt_uint_32 col;
                        int alpha;
                        fetch<TX>(p, s, u, v, &col, &alpha);
                        if constexpr (T8 == T8_RAW) {
                            value = int(col);
                        } else if constexpr (T8 == T8_SHADED) {
                            if constexpr (ROW256 && SH == SR_SHADE_SMOOTH)
                                value = p.shade_table[ptrdiff_t((vt_int_32(k) >> 8) & 0x3F00) + col];
                            else
                                value = p.shade_table[ptrdiff_t(level & 63) * (ROW256 ? 256 : p.shade_row) + col];
                        } else {
                            if (alpha < 128)
                                continue;
                            const int64_t v = p.index_base + int64_t(level & 63) * col * p.index_range / (32 * 255);
                            value = int(v < 0 ? 0 : (v > 255 ? 255 : v));
                        }
                    }
                    if constexpr (OUT == OUT_INDEX) {
                        crow[x] = vt_uint_8(value);
                    } else {
                        vt_uint_32 src = p.lut[value & 255];
                        if constexpr (OUT == OUT_565_BLEND) {
                            if (p.opacity == 0)
                                continue;
                            src = blend565(p.blend, crow[x], src, p.opacity);
                        }
                        crow[x] = vt_uint_16(src);
                    }
                    depthWrite<ZM>(p, zrow, x, d);
                }
                r.z = z, r.k0 = k;
            });
    });
}

template <int ZM, int SH, int T8, int TX, int OUT = OUT_INDEX>
void tri8(const sr_target &__restrict t, const sr_paint &__restrict p, const sr_tri &__restrict s) {
    if constexpr (T8 == T8_SHADED)
        if (p.shade_row == 256)
            return tri8Rows<ZM, SH, T8, TX, OUT, true>(t, p, s);
    tri8Rows<ZM, SH, T8, TX, OUT, false>(t, p, s);
}

} // namespace
