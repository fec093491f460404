// Triangles: a set-up per triangle in floating point, then either the
// kernels that draw eight pixels at a time (triblock.cpp: RGB565 targets
// with the common drawing states) or one routine per combination of depth
// mode, shading, texture and blending that walks the scan lines and fills
// each span with fixed-point steps.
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
#include <immintrin.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "render/drivers/triset.h"
#include "render/drivers/triset8.h"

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
inline void texelAny(const sr_paint &p, const sr_tri &s, vt_uint_32 u, vt_uint_32 v, vt_uint_32 *col, int *alpha) {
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

// ---- Blended ARGB4444 maps eight pixels at a time ------------------------------------

// What a run of blended ARGB4444 pixels needs of its triangle: the map's
// masks (its rows follow each other and it has at most 65536 texels), the
// opacity and the blend.
struct run4444 {
    __m128i wm, hm, lw, opacity;
    const vt_uint_8 *texels;
    int blend;
};

// A triangle's run4444.
inline void run4444Fill(const sr_paint &p, const sr_tri &s, run4444 *g) {
    g->wm = _mm_set1_epi16(short(s.wm)), g->hm = _mm_set1_epi16(short(s.hm));
    g->lw = _mm_cvtsi32_si128(__builtin_ctz(unsigned(s.wm + 1)));
    g->opacity = _mm_set1_epi16(short(p.opacity));
    g->texels = s.texels;
    g->blend = p.blend;
}
// Whether a triangle's blended ARGB4444 pixels may go eight at a time (and
// if so its run4444): the vector kernels are in use, the map's texel
// numbers fit 16 bits, and the blend is one the vector arithmetic does
// (DIMMED divides; it stays here).
inline bool run4444Of(const sr_paint &p, const sr_tri &s, run4444 *g) {
    if (!vectorRuns() || p.blend == SR_BLEND_DIMMED || s.row != 2 * (s.wm + 1) || (s.wm + 1) * (s.hm + 1) > 65536)
        return false;
    run4444Fill(p, s, g);
    return true;
}

// Lane j of eight: v plus j steps d, wrapping, as the pixel loop steps.
inline void ramp8(vt_uint_32 v, vt_uint_32 d, __m128i *lo, __m128i *hi) {
    *lo = _mm_setr_epi32(vt_int_32(v), vt_int_32(v + d), vt_int_32(v + 2 * d), vt_int_32(v + 3 * d));
    *hi = _mm_setr_epi32(vt_int_32(v + 4 * d), vt_int_32(v + 5 * d), vt_int_32(v + 6 * d), vt_int_32(v + 7 * d));
}

// The whole part of eight 16.16 lanes (the top sixteen bits, which an
// arithmetic shift leaves within a 16-bit lane).
inline __m128i top16(__m128i lo, __m128i hi) { return _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16)); }

// One blended channel of eight lanes (destination d, source s, alpha a
// 1..256, at most max), by the pixel loop's arithmetic.
inline __m128i blendChannel(int mode, __m128i d, __m128i s, __m128i a, short max) {
    __m128i c;
    if (mode == SR_BLEND_SUMMED)
        c = _mm_add_epi16(d, _mm_srai_epi16(_mm_mullo_epi16(s, a), 8));
    else if (mode == SR_BLEND_PREMULTIPLIED)
        c = _mm_add_epi16(_mm_srai_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), a)), 8), s);
    else
        c = _mm_add_epi16(d, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(s, d), a), 8));
    return _mm_min_epi16(c, _mm_set1_epi16(max));
}

// Draws up to n pixels of a span from crow/zrow on, eight at a time while
// a whole group lies on the row (width pixels from the span's row start
// at x), each exactly as the pixel loop draws it; the depth z and the
// texels u, v start at the first and step by dz, du, dv. Returns how many
// it drew; the pixel loop draws the rest.
int blend4444x8(const run4444 &g, vt_uint_16 *crow, vt_uint_16 *zrow, int x, int n, int width, vt_uint_32 z,
                vt_uint_32 dz, vt_uint_32 u, vt_uint_32 du, vt_uint_32 v, vt_uint_32 dv) {
    const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(short(0x8000)), m15 = _mm_set1_epi16(15);
    int done = 0;
    for (; done < n && x + done + 8 <= width; done += 8) {
        const vt_uint_32 k = vt_uint_32(done);
        __m128i zl, zh, ul, uh, vl, vh;
        ramp8(z + k * dz, dz, &zl, &zh);
        ramp8(u + k * du, du, &ul, &uh);
        ramp8(v + k * dv, dv, &vl, &vh);
        vt_uint_16 *cp = crow + x + done, *zp = zrow + x + done;
        // Depth: drawn where (z >> 16) + 32768 <= the stored value, taken
        // as whole numbers (so never where that is below nothing).
        const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i *>(zp));
        const __m128i big = _mm_set1_epi32(32768);
        const __m128i dl = _mm_add_epi32(_mm_srai_epi32(zl, 16), big), dh = _mm_add_epi32(_mm_srai_epi32(zh, 16), big);
        const __m128i sl = _mm_unpacklo_epi16(stored, zero), sh = _mm_unpackhi_epi16(stored, zero);
        const __m128i failL = _mm_or_si128(_mm_cmpgt_epi32(dl, sl), _mm_cmplt_epi32(dl, zero));
        const __m128i failH = _mm_or_si128(_mm_cmpgt_epi32(dh, sh), _mm_cmplt_epi32(dh, zero));
        __m128i mask =
            _mm_andnot_si128(_mm_packs_epi32(failL, failH), _mm_cmpgt_epi16(_mm_set1_epi16(short(n - done)), lane));
        if (_mm_movemask_epi8(mask) == 0)
            continue;
        const __m128i tu = _mm_and_si128(top16(ul, uh), g.wm), tv = _mm_and_si128(top16(vl, vh), g.hm);
        const __m128i idx = _mm_or_si128(_mm_sll_epi16(tv, g.lw), tu);
        const __m128i t = _mm_set_epi64x(
            int64_t(fourTexels<false>(uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(idx, idx))), g.texels, nullptr)),
            int64_t(fourTexels<false>(uint64_t(_mm_cvtsi128_si64(idx)), g.texels, nullptr)));
        // The texel's channels widened to RGB565 and its alpha to 0..255,
        // then the alpha scaled by the opacity.
        const __m128i r4 = _mm_and_si128(_mm_srli_epi16(t, 8), m15), g4 = _mm_and_si128(_mm_srli_epi16(t, 4), m15),
                      b4 = _mm_and_si128(t, m15);
        const __m128i sr = _mm_or_si128(_mm_slli_epi16(r4, 1), _mm_srli_epi16(r4, 3));
        const __m128i sg = _mm_or_si128(_mm_slli_epi16(g4, 2), _mm_srli_epi16(g4, 2));
        const __m128i sb = _mm_or_si128(_mm_slli_epi16(b4, 1), _mm_srli_epi16(b4, 3));
        const __m128i alpha = _mm_mullo_epi16(_mm_srli_epi16(t, 12), _mm_set1_epi16(17));
        const __m128i ax = _mm_add_epi16(alpha, _mm_srli_epi16(alpha, 7));
        const __m128i a = _mm_or_si128(_mm_slli_epi16(_mm_mulhi_epu16(ax, g.opacity), 8),
                                       _mm_srli_epi16(_mm_mullo_epi16(ax, g.opacity), 8));
        mask = _mm_andnot_si128(_mm_cmpeq_epi16(a, zero), mask);
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cp));
        const __m128i dr = _mm_srli_epi16(old, 11), dg = _mm_and_si128(_mm_srli_epi16(old, 5), _mm_set1_epi16(63)),
                      db = _mm_and_si128(old, _mm_set1_epi16(31));
        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(blendChannel(g.blend, dr, sr, a, 31), 11),
                                                      _mm_slli_epi16(blendChannel(g.blend, dg, sg, a, 63), 5)),
                                         blendChannel(g.blend, db, sb, a, 31));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(cp),
                         _mm_or_si128(_mm_and_si128(mask, out), _mm_andnot_si128(mask, old)));
        const __m128i d16 = _mm_xor_si128(top16(zl, zh), bias);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(zp),
                         _mm_or_si128(_mm_and_si128(mask, d16), _mm_andnot_si128(mask, stored)));
    }
    return done < n ? done : n;
}

#define SR_AVX2 __attribute__((target("avx2")))

// Pixel j of sixteen: v plus j steps d, wrapping, as the pixel loop steps;
// pixels 0..3 and 8..11 in lo, 4..7 and 12..15 in hi, the order pack16
// undoes.
SR_AVX2 inline void ramp16(vt_uint_32 v, vt_uint_32 d, __m256i *lo, __m256i *hi) {
    const __m256i step = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11), _mm256_set1_epi32(int(d)));
    *lo = _mm256_add_epi32(_mm256_set1_epi32(int(v)), step);
    *hi = _mm256_add_epi32(_mm256_set1_epi32(int(v + 4 * d)), step);
}

// Sixteen pixels' 32-bit lanes of values within 16 bits, in ramp16's
// order, as sixteen 16-bit lanes in the pixels' order: the packing's own
// interleave of the halves, with no lane crossing.
SR_AVX2 inline __m256i pack16(__m256i lo, __m256i hi) { return _mm256_packs_epi32(lo, hi); }

// blendChannel on sixteen lanes.
SR_AVX2 inline __m256i blendChannel16(int mode, __m256i d, __m256i s, __m256i a, __m256i max, __m256i whole) {
    __m256i c;
    if (mode == SR_BLEND_SUMMED)
        c = _mm256_add_epi16(d, _mm256_srai_epi16(_mm256_mullo_epi16(s, a), 8));
    else if (mode == SR_BLEND_PREMULTIPLIED)
        c = _mm256_add_epi16(_mm256_srai_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(whole, a)), 8), s);
    else
        c = _mm256_add_epi16(d, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(s, d), a), 8));
    return _mm256_min_epi16(c, max);
}

// The sixteen-lane kernels' constants. The compiler would otherwise build
// each again in every group, three instructions apiece, where taken from
// memory it costs none: the empty statements hide their values.
struct wide4444 {
    __m256i m31, m63, whole, nibbles, low, bias, to5, to6, to8;
};
SR_AVX2 inline __attribute__((always_inline)) wide4444 wideConstants() {
    wide4444 k{_mm256_set1_epi16(31), _mm256_set1_epi16(63), _mm256_set1_epi16(256), _mm256_set1_epi16(0x0F0F),
               _mm256_set1_epi16(0xFF), _mm256_set1_epi16(short(0x8000)),
               // Each 4-bit channel widened: to 5 bits (i << 1 | i >> 3),
               // to 6 (i << 2 | i >> 2), or to 0..255 (i * 17).
               _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 17, 19, 21, 23, 25, 27, 29, 31, 0, 2, 4, 6, 8, 10, 12, 14,
                                17, 19, 21, 23, 25, 27, 29, 31),
               _mm256_setr_epi8(0, 4, 8, 12, 17, 21, 25, 29, 34, 38, 42, 46, 51, 55, 59, 63, 0, 4, 8, 12, 17, 21, 25,
                                29, 34, 38, 42, 46, 51, 55, 59, 63),
               _mm256_setr_epi8(0, 17, 34, 51, 68, 85, 102, 119, -120, -103, -86, -69, -52, -35, -18, -1, 0, 17, 34, 51,
                                68, 85, 102, 119, -120, -103, -86, -69, -52, -35, -18, -1)};
    asm("" : "+x"(k.m31), "+x"(k.m63), "+x"(k.whole), "+x"(k.nibbles), "+x"(k.low), "+x"(k.bias));
    return k;
}

// The sixteen ARGB4444 texels of sixteen texel numbers (every number
// within the map). The numbers go out through memory and each texel is
// inserted into its lane straight from the map, four lanes a register so
// that four short chains run side by side. Texels stored one by one and
// loaded sixteen at once wait for the stores to finish; taking the
// numbers apart in registers costs about twice the instructions, and the
// processor's gather waits longer.
SR_AVX2 inline __attribute__((always_inline)) __m256i texels4444(__m256i idx, const vt_uint_8 *texels) {
    alignas(32) vt_uint_16 at[16];
    _mm256_store_si256(reinterpret_cast<__m256i *>(at), idx);
    // (The empty statement keeps the compiler from taking the numbers
    // apart in registers after all.)
    asm("" : "+m"(at));
    auto texel = [&](int j) SR_ALWAYS_INLINE {
        vt_uint_16 v;
        __builtin_memcpy(&v, texels + 2 * ptrdiff_t(at[j]), 2);
        return int(v);
    };
    __m128i q[4];
#pragma GCC unroll 4
    for (int c = 0; c < 4; c++) {
        q[c] = _mm_cvtsi32_si128(texel(4 * c));
        q[c] = _mm_insert_epi16(q[c], texel(4 * c + 1), 1);
        q[c] = _mm_insert_epi16(q[c], texel(4 * c + 2), 2);
        q[c] = _mm_insert_epi16(q[c], texel(4 * c + 3), 3);
    }
    return _mm256_setr_m128i(_mm_unpacklo_epi64(q[0], q[1]), _mm_unpacklo_epi64(q[2], q[3]));
}

// The depth buffer's values of sixteen 16.16 depths (zl, zh: eight lanes
// each, in ramp16's order), as depthOf finds each: its whole part, a signed 16-bit number,
// moved up by 32768, so never below nothing nor above 65535.
SR_AVX2 inline __attribute__((always_inline)) __m256i depth16(const wide4444 &k, __m256i zl, __m256i zh) {
    return _mm256_xor_si256(pack16(_mm256_srai_epi32(zl, 16), _mm256_srai_epi32(zh, 16)), k.bias);
}

// The lanes whose depths d (depth16's) pass LESS_OR_EQUAL against the
// stored depths, as the pixel loop tests each pixel: unsigned 16-bit
// comparisons.
SR_AVX2 inline __attribute__((always_inline)) __m256i depthPasses4444(__m256i d, __m256i stored) {
    return _mm256_cmpeq_epi16(_mm256_min_epu16(d, stored), d);
}

// Sixteen ARGB4444 texels t blended over the screen's pixels old as the
// pixel loop blends each; the lanes whose alpha comes to nothing leave
// the mask, as the pixel loop skips them.
//
// SUMMED: the blend is SR_BLEND_SUMMED at full opacity (256), as every
// explosion's is, and the alpha goes unscaled.
template <bool SUMMED>
SR_AVX2 inline __attribute__((always_inline)) __m256i blendTexels4444(const wide4444 &k, int blend, __m256i t,
                                                                      __m256i opacity, __m256i old, __m256i *mask) {
    if constexpr (SUMMED)
        blend = SR_BLEND_SUMMED;
    const __m256i zero = _mm256_setzero_si256();
    // The tables take a byte's low four bits, so blue and red (bytes 0 and
    // 1 of the nibbles b, r) go by one look-up, and green and alpha (g, a)
    // by two.
    const __m256i br = _mm256_shuffle_epi8(k.to5, _mm256_and_si256(t, k.nibbles));
    const __m256i ga = _mm256_and_si256(_mm256_srli_epi16(t, 4), k.nibbles);
    const __m256i sr = _mm256_srli_epi16(br, 8), sb = _mm256_and_si256(br, k.low);
    const __m256i sg = _mm256_and_si256(_mm256_shuffle_epi8(k.to6, ga), k.low);
    const __m256i alpha = _mm256_srli_epi16(_mm256_shuffle_epi8(k.to8, ga), 8);
    const __m256i ax = _mm256_add_epi16(alpha, _mm256_srli_epi16(alpha, 7));
    const __m256i a = SUMMED ? ax
                             : _mm256_or_si256(_mm256_slli_epi16(_mm256_mulhi_epu16(ax, opacity), 8),
                                               _mm256_srli_epi16(_mm256_mullo_epi16(ax, opacity), 8));
    // (a is never below nothing: a lane stays where it is set and a is
    // not nothing, and the mask is a comparison's, which the blends take
    // as it is.)
    *mask = _mm256_cmpgt_epi16(_mm256_and_si256(a, *mask), zero);
    const __m256i dr = _mm256_srli_epi16(old, 11), dg = _mm256_and_si256(_mm256_srli_epi16(old, 5), k.m63),
                  db = _mm256_and_si256(old, k.m31);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(blendChannel16(blend, dr, sr, a, k.m31, k.whole), 11),
                                           _mm256_slli_epi16(blendChannel16(blend, dg, sg, a, k.m63, k.whole), 5)),
                           blendChannel16(blend, db, sb, a, k.m31, k.whole));
}

// The lanes of yes where mask (a comparison's, each lane all set or all
// clear) is set, of no elsewhere. (Written out: the compiler would test
// the mask's bytes again first.)
SR_AVX2 inline __attribute__((always_inline)) __m256i keep4444(__m256i no, __m256i yes, __m256i mask) {
    __m256i r;
    asm("vpblendvb %3, %2, %1, %0" : "=x"(r) : "x"(no), "x"(yes), "x"(mask));
    return r;
}

// One group of blend4444: the first `left` (1..16) of sixteen pixels from
// cp/zp, whose depth starts at z and steps by dz (zs: ramp16's steps of
// the lanes in lo) and whose texels start at u, v and step by du, dv; each
// lane drawn as the pixel loop draws it.
template <bool SUMMED = false>
SR_AVX2 inline __attribute__((always_inline)) void
blend4444Group(const run4444 &g, const wide4444 &k, vt_uint_16 *cp, vt_uint_16 *zp, int left, vt_uint_32 z,
               vt_uint_32 dz, __m256i zs, vt_uint_32 u, vt_uint_32 du, vt_uint_32 v, vt_uint_32 dv) {
    const __m256i lane = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i zl = _mm256_add_epi32(_mm256_set1_epi32(int(z)), zs),
                  zh = _mm256_add_epi32(_mm256_set1_epi32(int(z + 4 * dz)), zs);
    const __m256i stored = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(zp)), d16 = depth16(k, zl, zh);
    __m256i mask =
        _mm256_and_si256(depthPasses4444(d16, stored), _mm256_cmpgt_epi16(_mm256_set1_epi16(short(left)), lane));
    if (_mm256_testz_si256(mask, mask))
        return;
    __m256i ul, uh, vl, vh;
    ramp16(u, du, &ul, &uh);
    ramp16(v, dv, &vl, &vh);
    const __m256i wm = _mm256_broadcastw_epi16(g.wm), hm = _mm256_broadcastw_epi16(g.hm);
    const __m256i tu = _mm256_and_si256(pack16(_mm256_srai_epi32(ul, 16), _mm256_srai_epi32(uh, 16)), wm);
    const __m256i tv = _mm256_and_si256(pack16(_mm256_srai_epi32(vl, 16), _mm256_srai_epi32(vh, 16)), hm);
    const __m256i t = texels4444(_mm256_or_si256(_mm256_sll_epi16(tv, g.lw), tu), g.texels);
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(cp));
    const __m256i out = blendTexels4444<SUMMED>(k, g.blend, t, _mm256_broadcastw_epi16(g.opacity), old, &mask);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(cp), keep4444(old, out, mask));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(zp), keep4444(stored, d16, mask));
}

// What blend4444x8 does, sixteen pixels a group while a whole group lies
// on the row, then eight: the same arithmetic lane by lane, the texels
// loaded one by one (the processor's gather waits longer on them).
SR_AVX2 inline __attribute__((always_inline)) int blend4444(const run4444 &g, vt_uint_16 *crow, vt_uint_16 *zrow, int x,
                                                            int n, int width, vt_uint_32 z, vt_uint_32 dz, vt_uint_32 u,
                                                            vt_uint_32 du, vt_uint_32 v, vt_uint_32 dv) {
    int done = 0;
    const __m256i zs = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11), _mm256_set1_epi32(int(dz)));
    const wide4444 wk = wideConstants();
    for (; done < n && x + done + 16 <= width; done += 16) {
        const vt_uint_32 k = vt_uint_32(done);
        blend4444Group(g, wk, crow + x + done, zrow + x + done, n - done, z + k * dz, dz, zs, u + k * du, du,
                       v + k * dv, dv);
    }
    if (done >= n)
        return n;
    const vt_uint_32 k = vt_uint_32(done);
    return done + blend4444x8(g, crow, zrow, x + done, n - done, width, z + k * dz, dz, u + k * du, du, v + k * dv, dv);
}

// A chunk of a span of a blended ARGB4444 map: its groups, then the
// pixels past the last whole group on the row as the pixel loop draws them.
SR_AVX2 inline __attribute__((always_inline)) void runOf4444(const sr_paint &p, const sr_tri &s, const run4444 &g,
                                                             vt_uint_16 *crow, vt_uint_16 *zrow, int width, int x0,
                                                             int n, run &r, vt_uint_32 dz) {
    vt_uint_32 z = r.z, u = r.u, v = r.v;
    const int m = blend4444(g, crow, zrow, x0, n, width, z, dz, u, r.du, v, r.dv);
    z += vt_uint_32(m) * dz, u += vt_uint_32(m) * r.du, v += vt_uint_32(m) * r.dv;
    for (int x = x0 + m; x < x0 + n; x++, z += dz, u += r.du, v += r.dv) {
        const vt_uint_32 d = depthOf(z);
        if (!(d <= zrow[x]))
            continue;
        vt_uint_32 src;
        int alpha;
        fetch<TX_4444>(p, s, u, v, &src, &alpha);
        const int a = ((alpha + (alpha >> 7)) * p.opacity) >> 8;
        if (a == 0)
            continue;
        crow[x] = vt_uint_16(blend565(p.blend, crow[x], src, a));
        zrow[x] = vt_uint_16(d);
    }
    r.z = z;
}

// A stage of a blended map's rows in perspective (tri16Stages): each
// row's span [xs, xe), its depth at xs, its first chunk's length, u and v
// and their steps, and where the chunks after it go on from: the planes at
// the chunk's end (tu, tv, tq) and u and v there (room for the rows
// rounded up to eight).
constexpr int kBlendRows = 64;
struct blend_rows {
    alignas(32) vt_int_32 xs[kBlendRows + 8], xe[kBlendRows + 8], z[kBlendRows + 8], n[kBlendRows + 8];
    alignas(32) vt_int_32 u[kBlendRows + 8], v[kBlendRows + 8], du[kBlendRows + 8], dv[kBlendRows + 8];
    alignas(32) float tu[kBlendRows + 8], tv[kBlendRows + 8], tq[kBlendRows + 8], nu[kBlendRows + 8],
        nv[kBlendRows + 8];
};

// Values a and b as eight lanes: a in lanes 0..3, b in 4..7.
SR_AVX2 inline __attribute__((always_inline)) __m256i halves4444(vt_int_32 a, vt_int_32 b) {
    return _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(_mm_insert_epi32(_mm_cvtsi32_si128(a), b, 1)),
                                       _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1));
}

// Two short spans of a blended ARGB4444 map as one group of sixteen: the
// first's n0 pixels from c0/z0 in lanes 0..7, the second's n1 from c1/z1
// in lanes 8..15 (each at most eight, with eight pixels of its row from
// its start), each lane drawn as the pixel loop draws it. A small
// triangle's rows are mostly that short, and a group a row would leave
// half its lanes empty. The spans are rows i and j of r, whose depths, u,
// v and steps they start from; dz is the depth's step, zs: (0, 1, 2, 3)
// steps in each half, lane: 0..7 in each half. Each half's lanes go as
// ramp16's pixels 0..7.
template <bool SUMMED>
SR_AVX2 inline __attribute__((always_inline)) void
blend4444Pair(const run4444 &g, const wide4444 &k, vt_uint_16 *c0, vt_uint_16 *z0, int n0, vt_uint_16 *c1,
              vt_uint_16 *z1, int n1, const blend_rows &r, int i, int j, vt_uint_32 dz, __m256i zs, __m256i lane) {
    const __m256i zl = _mm256_add_epi32(halves4444(r.z[i], r.z[j]), zs),
                  zh = _mm256_add_epi32(zl, _mm256_set1_epi32(int(4 * dz)));
    const __m256i stored =
        _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(z1), reinterpret_cast<const __m128i *>(z0));
    const __m256i d16 = depth16(k, zl, zh);
    const __m256i count = _mm256_setr_m128i(_mm_set1_epi16(short(n0)), _mm_set1_epi16(short(n1)));
    __m256i mask = _mm256_and_si256(depthPasses4444(d16, stored), _mm256_cmpgt_epi16(count, lane));
    if (_mm256_testz_si256(mask, mask))
        return;
    const __m256i four = _mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3);
    const __m256i ud = halves4444(r.du[i], r.du[j]), vd = halves4444(r.dv[i], r.dv[j]);
    const __m256i ul = _mm256_add_epi32(halves4444(r.u[i], r.u[j]), _mm256_mullo_epi32(four, ud)),
                  uh = _mm256_add_epi32(ul, _mm256_slli_epi32(ud, 2));
    const __m256i vl = _mm256_add_epi32(halves4444(r.v[i], r.v[j]), _mm256_mullo_epi32(four, vd)),
                  vh = _mm256_add_epi32(vl, _mm256_slli_epi32(vd, 2));
    const __m256i wm = _mm256_broadcastw_epi16(g.wm), hm = _mm256_broadcastw_epi16(g.hm);
    const __m256i tu = _mm256_and_si256(pack16(_mm256_srai_epi32(ul, 16), _mm256_srai_epi32(uh, 16)), wm);
    const __m256i tv = _mm256_and_si256(pack16(_mm256_srai_epi32(vl, 16), _mm256_srai_epi32(vh, 16)), hm);
    const __m256i t = texels4444(_mm256_or_si256(_mm256_sll_epi16(tv, g.lw), tu), g.texels);
    const __m256i opacity = _mm256_broadcastw_epi16(g.opacity);
    const __m256i old =
        _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(c1), reinterpret_cast<const __m128i *>(c0));
    const __m256i out = blendTexels4444<SUMMED>(k, g.blend, t, opacity, old, &mask);
    _mm256_storeu2_m128i(reinterpret_cast<__m128i *>(c1), reinterpret_cast<__m128i *>(c0), keep4444(old, out, mask));
    _mm256_storeu2_m128i(reinterpret_cast<__m128i *>(z1), reinterpret_cast<__m128i *>(z0), keep4444(stored, d16, mask));
}

// tri16's kernel of unshaded blended ARGB4444 maps at depth LESS_OR_EQUAL
// where their pixels may go sixteen or eight at a time: its scan-line walk
// and span set-up written out, so that the groups are inline.
SR_AVX2 void tri16Runs(const sr_target &__restrict t, const sr_paint &__restrict p, const sr_tri &__restrict s,
                       const run4444 &g) {
    const vt_uint_32 dz = vt_uint_32(s.astep[0]);
    const sr_walk w = walkOf(t.width, s);
    const v4f tl = splat(-kTexLimit), th = splat(kTexLimit), fixed = splat(65536);
    for (int h = 0; h < 2; h++) {
        const sr_half e = halfOf(w, h);
        v4f yc = splat(float(w.from[h]) + 0.5f);
        for (int y = w.from[h]; y < w.to[h]; y++, yc += 1) {
            const v4i xr = rowOf(w, e, yc);
            const int xs = xr[0], xe = xr[1];
            if (!(xs < xe))
                continue;
            auto *crow = reinterpret_cast<vt_uint_16 *>(t.colour + ptrdiff_t(y) * t.colour_row);
            vt_uint_16 *zrow = depthRow<Z_LE>(t, y);
            // spanOf's set-up and chunks.
            const float fx = float(xs) + 0.5f - s.x0, fy = float(y) + 0.5f - s.y0;
            const v4i a = toFixed(s.a + s.adx * fx + s.ady * fy, kRangeRGB.lo, kRangeRGB.hi, kRangeRGB.scale);
            run r{vt_uint_32(a[0]), vt_uint_32(a[1]), vt_uint_32(a[2]), vt_uint_32(a[3]), 0, 0, 0, 0};
            v4f tt = s.t + s.tdx * fx + s.tdy * fy;
            if (s.affine) {
                const v4i uv = toFixed(tt, tl, th, fixed);
                r.u = vt_uint_32(uv[0]);
                r.v = vt_uint_32(uv[1]);
                r.du = s.du;
                r.dv = s.dv;
                runOf4444(p, s, g, crow, zrow, t.width, xs, xe - xs, r, dz);
                continue;
            }
            auto uvAt = [](v4f q) { return q * (1 / (q[2] > kMinQ ? q[2] : kMinQ)); };
            v4f uv = clamp4(uvAt(tt), tl, th);
            for (int x = xs; x < xe;) {
                const int n = xe - x < kChunk ? xe - x : kChunk;
                const int reach = x + n < xe ? n : n - 1;
                v4f next = uv;
                if (reach > 0) {
                    tt += s.tdx * float(reach);
                    next = clamp4(uvAt(tt), tl, th);
                }
                const v4i at = __builtin_convertvector(uv * fixed, v4i);
                const v4i step = __builtin_convertvector((next - uv) * (kRecip[reach] * 65536), v4i);
                r.u = vt_uint_32(at[0]);
                r.v = vt_uint_32(at[1]);
                r.du = vt_uint_32(step[0]);
                r.dv = vt_uint_32(step[1]);
                runOf4444(p, s, g, crow, zrow, t.width, x, n, r, dz);
                x += n;
                uv = next;
            }
        }
    }
}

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

// Which of eight rows have pixels (drawn), which of those are short (at
// most eight pixels, with eight pixels of the target's row from their
// start) and which are longer than a chunk: a bit a row.
struct blend_kinds {
    int drawn, short_, longer;
};

// tri16Stages' first stages for eight rows from `row` (place i of r) on:
// lane by lane the walk's and spanOf's operations on the same values.
// width: the target's.
SR_AVX2 SR_ALWAYS_INLINE inline blend_kinds blendEightRows(const sr_tri &__restrict s, const sr_walk &w,
                                                           const sr_half &upper, const sr_half &lower, int row, int i,
                                                           int width, blend_rows &__restrict r) {
    const v8f tl = _mm256_set1_ps(-kTexLimit), th = _mm256_set1_ps(kTexLimit);
    const sr_eight_rows rows8 = eightRowsOf(w, upper, lower, s.r1, row);
    const v8i xs = rows8.xs, xe = rows8.xe;
    put8(r.xs + i, xs);
    put8(r.xe + i, xe);
    const v8f fx = __builtin_convertvector(xs, v8f) + 0.5f - s.x0, fy = rows8.yc - s.y0;
    put8(r.z + i, __builtin_convertvector(clamp8(plane8(s.a[0], s.adx[0], s.ady[0], fx, fy),
                                                 _mm256_set1_ps(kRangeRGB.lo[0]), _mm256_set1_ps(kRangeRGB.hi[0])) *
                                              kRangeRGB.scale[0],
                                          v8i));
    v8f tu = plane8(s.t[0], s.tdx[0], s.tdy[0], fx, fy), tv = plane8(s.t[1], s.tdx[1], s.tdy[1], fx, fy),
        tq = plane8(s.t[2], s.tdx[2], s.tdy[2], fx, fy);
    v8f q = recip8(tq);
    const v8f u = clamp8(tu * q, tl, th), v = clamp8(tv * q, tl, th);
    // The first chunk: its length, and how far its steps reach (a row's
    // last chunk reaches its last pixel, not past it).
    const v8i left = xe - xs;
    const v8i n = (v8i)_mm256_min_epi32((__m256i)left, _mm256_set1_epi32(kChunk));
    const v8i reach = n + (v8i)(n == left);
    put8(r.n + i, n);
    const v8i far = (v8i)(reach > 0);
    const v8f by = __builtin_convertvector(reach, v8f);
    tu = pick8(far, tu + _mm256_set1_ps(s.tdx[0]) * by, tu);
    tv = pick8(far, tv + _mm256_set1_ps(s.tdx[1]) * by, tv);
    tq = pick8(far, tq + _mm256_set1_ps(s.tdx[2]) * by, tq);
    q = recip8(tq);
    const v8f nu = pick8(far, clamp8(tu * q, tl, th), u), nv = pick8(far, clamp8(tv * q, tl, th), v);
    _mm256_store_ps(r.tu + i, tu), _mm256_store_ps(r.tv + i, tv), _mm256_store_ps(r.tq + i, tq);
    _mm256_store_ps(r.nu + i, nu), _mm256_store_ps(r.nv + i, nv);
    put8(r.u + i, __builtin_convertvector(u * 65536.0f, v8i));
    put8(r.v + i, __builtin_convertvector(v * 65536.0f, v8i));
    // (A row with no pixels has no chunk; its reach is not used.)
    const v8i at = (v8i)_mm256_max_epi32((__m256i)reach, _mm256_setzero_si256());
    const v8f per = recips8(at) * 65536.0f;
    put8(r.du + i, __builtin_convertvector((nu - u) * per, v8i));
    put8(r.dv + i, __builtin_convertvector((nv - v) * per, v8i));
    const v8i drawn = left > 0, shortRow = drawn & (left <= 8) & (xs <= width - 8);
    return {_mm256_movemask_ps((v8f)drawn), _mm256_movemask_ps((v8f)shortRow),
            _mm256_movemask_ps((v8f)(left > kChunk))};
}

// The chunks after the first of a stage's rows, eight rows at once: chunk
// k + 1 of row i has its length, u, v and steps at [k][i]. Rows of more
// chunks than that go on from the planes and the u and v at the last one's
// end, left in the rows' tu, tv, tq, nu and nv.
constexpr int kLaterChunks = 6;
struct blend_chunks {
    alignas(32) vt_int_32 n[kLaterChunks][kBlendRows + 8], u[kLaterChunks][kBlendRows + 8],
        v[kLaterChunks][kBlendRows + 8], du[kLaterChunks][kBlendRows + 8], dv[kLaterChunks][kBlendRows + 8];
};

// spanOf's chunks after the first for `rows` rows of r, eight rows at once:
// lane by lane the operations spanOf does on the same values. Returns how
// many chunks the longest row has after its first, at most kLaterChunks.
SR_AVX2 SR_ALWAYS_INLINE inline int blendLaterChunks(const sr_tri &__restrict s, int rows, blend_rows &__restrict r,
                                                     blend_chunks &__restrict c) {
    const v8f tl = _mm256_set1_ps(-kTexLimit), th = _mm256_set1_ps(kTexLimit);
    const v8f dtu = _mm256_set1_ps(s.tdx[0]), dtv = _mm256_set1_ps(s.tdx[1]), dtq = _mm256_set1_ps(s.tdx[2]);
    int most = 0;
    for (int i = 0; i < rows; i += 8) {
        const v8i xe = (v8i)_mm256_load_si256(reinterpret_cast<const __m256i *>(r.xe + i));
        // (Lanes past the last row are never drawn: they hold anything, so
        // their sums wrap.)
        __m256i x = _mm256_add_epi32(_mm256_load_si256(reinterpret_cast<const __m256i *>(r.xs + i)),
                                     _mm256_load_si256(reinterpret_cast<const __m256i *>(r.n + i)));
        const v8i live =
            (v8i)_mm256_cmpgt_epi32(_mm256_set1_epi32(rows - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        v8f tu = _mm256_load_ps(r.tu + i), tv = _mm256_load_ps(r.tv + i), tq = _mm256_load_ps(r.tq + i);
        v8f u = _mm256_load_ps(r.nu + i), v = _mm256_load_ps(r.nv + i);
        int k = 0;
        for (; k < kLaterChunks; k++) {
            const v8i left = (v8i)_mm256_sub_epi32((__m256i)xe, x), on = (left > 0) & live;
            if (_mm256_testz_si256((__m256i)on, (__m256i)on))
                break;
            const v8i n = (v8i)_mm256_min_epi32((__m256i)left, _mm256_set1_epi32(kChunk));
            // (A row's last chunk reaches its last pixel, not past it.)
            const v8i reach = (v8i)_mm256_add_epi32((__m256i)n, (__m256i)(n == left));
            const v8i far = (v8i)(reach > 0) & on;
            const v8f by = __builtin_convertvector(reach, v8f);
            tu = pick8(far, tu + dtu * by, tu);
            tv = pick8(far, tv + dtv * by, tv);
            tq = pick8(far, tq + dtq * by, tq);
            const v8f q = recip8(tq);
            const v8f nu = pick8(far, clamp8(tu * q, tl, th), u), nv = pick8(far, clamp8(tv * q, tl, th), v);
            put8(c.n[k] + i, n);
            put8(c.u[k] + i, __builtin_convertvector(u * 65536.0f, v8i));
            put8(c.v[k] + i, __builtin_convertvector(v * 65536.0f, v8i));
            const v8i at = (v8i)_mm256_max_epi32((__m256i)reach, _mm256_setzero_si256());
            const v8f per = recips8(at) * 65536.0f;
            put8(c.du[k] + i, __builtin_convertvector((nu - u) * per, v8i));
            put8(c.dv[k] + i, __builtin_convertvector((nv - v) * per, v8i));
            u = nu, v = nv;
            x = _mm256_add_epi32(x, _mm256_max_epi32((__m256i)n, _mm256_setzero_si256()));
        }
        most = k > most ? k : most;
        _mm256_store_ps(r.tu + i, tu), _mm256_store_ps(r.tv + i, tv), _mm256_store_ps(r.tq + i, tq);
        _mm256_store_ps(r.nu + i, u), _mm256_store_ps(r.nv + i, v);
    }
    return most;
}

// A chunk too near the target's right side for a group of sixteen, as
// the pixel loop draws it. (Apart, as the chunks past a row's later ones
// are: both are rare, and inline they took registers from the groups.)
SR_AVX2 __attribute__((noinline)) void blendEdgeChunk(const sr_paint &p, const sr_tri &s, const run4444 &g,
                                                      vt_uint_16 *crow, vt_uint_16 *zrow, int width, int x, int n,
                                                      vt_uint_32 z, vt_uint_32 u, vt_uint_32 du, vt_uint_32 v,
                                                      vt_uint_32 dv) {
    run rr{z, 0, 0, 0, u, v, du, dv};
    runOf4444(p, s, g, crow, zrow, width, x, n, rr, vt_uint_32(s.astep[0]));
}

// A chunk of n pixels from x on a row: one group where sixteen pixels from
// its start lie on the target, else as the pixel loop draws it (its depth
// going on from the row's first, z0 at xs).
template <bool SUMMED>
SR_AVX2 SR_ALWAYS_INLINE inline void blendChunk(const sr_target &t, const sr_paint &p, const sr_tri &s,
                                                const run4444 &g, const wide4444 &wk, vt_uint_16 *crow,
                                                vt_uint_16 *zrow, int xs, vt_uint_32 z0, __m256i zs, int x, int n,
                                                vt_uint_32 u, vt_uint_32 du, vt_uint_32 v, vt_uint_32 dv) {
    const vt_uint_32 dz = vt_uint_32(s.astep[0]);
    const vt_uint_32 z = z0 + vt_uint_32(x - xs) * dz;
    if (x + 16 <= t.width)
        return blend4444Group<SUMMED>(g, wk, crow + x, zrow + x, n, z, dz, zs, u, du, v, dv);
    blendEdgeChunk(p, s, g, crow, zrow, t.width, x, n, z, u, du, v, dv);
}

// spanOf's chunks of row i of r from x on, past those set up eight rows
// at once: each one group where sixteen pixels from its start lie on the
// row (its depth going on from the row's first, z0 at xs).
template <bool SUMMED>
SR_AVX2 __attribute__((noinline)) void blendLastChunks(const sr_target &t, const sr_paint &p, const sr_tri &s,
                                                       const run4444 &g, vt_uint_16 *crow, vt_uint_16 *zrow, int xs,
                                                       int x, int xe, vt_uint_32 z0, const blend_rows &r, int i) {
    const vt_uint_32 dz = vt_uint_32(s.astep[0]);
    const __m256i zs = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11), _mm256_set1_epi32(int(dz)));
    const wide4444 wk = wideConstants();
    const v4f tl = splat(-kTexLimit), th = splat(kTexLimit), fixed = splat(65536);
    v4f tt = v4f{r.tu[i], r.tv[i], r.tq[i], 0}, uv = v4f{r.nu[i], r.nv[i], 0, 0};
    while (x < xe) {
        const int n = xe - x < kChunk ? xe - x : kChunk;
        const int reach = x + n < xe ? n : n - 1;
        v4f next = uv;
        if (reach > 0) {
            tt += s.tdx * float(reach);
            next = clamp4(tt * (1 / (tt[2] > kMinQ ? tt[2] : kMinQ)), tl, th);
        }
        const v4i at = __builtin_convertvector(uv * fixed, v4i);
        const v4i step = __builtin_convertvector((next - uv) * (kRecip[reach] * 65536), v4i);
        blendChunk<SUMMED>(t, p, s, g, wk, crow, zrow, xs, z0, zs, x, n, vt_uint_32(at[0]), vt_uint_32(step[0]),
                           vt_uint_32(at[1]), vt_uint_32(step[1]));
        x += n;
        uv = next;
    }
}

// tri16Runs for a triangle whose map is corrected for perspective, a stage
// at a time as shadedStages goes: every row's span, its first values and
// its first chunk's steps (eight rows at once, a division for all eight),
// then the later chunks' (eight rows at once), then the pixels: the short
// rows two to a group, then the others a group a chunk. Each stage does
// the walk's and spanOf's arithmetic on the same values, lane by lane, so
// the pixels are tri16Runs'.
template <bool SUMMED>
SR_AVX2 SR_ALWAYS_INLINE inline void tri16StagesOf(const sr_target &__restrict t, const sr_paint &__restrict p,
                                                   const sr_tri &__restrict s, const run4444 &g) {
    constexpr int kRows = kBlendRows;
    static_assert(kRows <= 64, "a stage's rows are bits of 64");
    blend_rows r;
    blend_chunks c;
    const vt_uint_32 dz = vt_uint_32(s.astep[0]);
    const sr_walk w = walkOf(t.width, s);
    // The groups' depth steps (ramp16's), and two short rows' as a group:
    // lane j of each half is its row's pixel j.
    const __m256i zs = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11), _mm256_set1_epi32(int(dz))),
                  zs4 = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3), _mm256_set1_epi32(int(dz)));
    const __m256i halves = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    const wide4444 wk = wideConstants();
    for (int r0 = s.r0; r0 < s.r2; r0 += kRows) {
        const int r1 = s.r2 - r0 < kRows ? s.r2 : r0 + kRows, rows = r1 - r0;
        // (Eight rows at once even where there are fewer: the lanes past
        // the last row cost less than a second kind of stage.)
        uint64_t drawn = 0, shorts = 0;
        int longer = 0;
        for (int i = 0; i < rows; i += 8) {
            // (The empty statement keeps the compiler from taking the
            // planes' and edges' figures out of the loop: most triangles
            // go round it once, and taken out they went onto the stack and
            // back, a triangle's worth of stores for nothing.)
            asm volatile("" ::: "memory");
            const sr_half upper = halfOf(w, 0), lower = halfOf(w, 1);
            const blend_kinds kinds = blendEightRows(s, w, upper, lower, r0 + i, i, t.width, r);
            drawn |= uint64_t(unsigned(kinds.drawn)) << i, shorts |= uint64_t(unsigned(kinds.short_)) << i;
            longer |= kinds.longer;
        }
        const uint64_t live = rows == kRows ? ~uint64_t(0) : (uint64_t(1) << rows) - 1;
        shorts &= live;
        uint64_t others = drawn & live & ~shorts;
        // (Most stages' rows are all of one chunk: there is no later one to
        // find.)
        const int later = longer ? blendLaterChunks(s, rows, r, c) : 0;
        auto colourRow = [&](int i) {
            return reinterpret_cast<vt_uint_16 *>(t.colour + ptrdiff_t(r0 + i) * t.colour_row);
        };
        // The short rows two at a time, any two of the stage: a triangle
        // draws each pixel once, in whatever order.
        while (shorts) {
            const int i = __builtin_ctzll(shorts);
            shorts &= shorts - 1;
            if (!shorts) {
                others |= uint64_t(1) << i;
                break;
            }
            const int j = __builtin_ctzll(shorts);
            shorts &= shorts - 1;
            const int xs = r.xs[i], xs1 = r.xs[j];
            blend4444Pair<SUMMED>(g, wk, colourRow(i) + xs, depthRow<Z_LE>(t, r0 + i) + xs, r.xe[i] - xs,
                                  colourRow(j) + xs1, depthRow<Z_LE>(t, r0 + j) + xs1, r.xe[j] - xs1, r, i, j, dz, zs4,
                                  halves);
        }
        while (others) {
            const int i = __builtin_ctzll(others);
            others &= others - 1;
            const int xs = r.xs[i], xe = r.xe[i];
            vt_uint_16 *crow = colourRow(i), *zrow = depthRow<Z_LE>(t, r0 + i);
            const vt_uint_32 z0 = vt_uint_32(r.z[i]);
            auto chunk = [&](int x, int n, vt_uint_32 u, vt_uint_32 du, vt_uint_32 v, vt_uint_32 dv)
                __attribute__((target("avx2"), always_inline)) {
                blendChunk<SUMMED>(t, p, s, g, wk, crow, zrow, xs, z0, zs, x, n, u, du, v, dv);
            };
            chunk(xs, r.n[i], vt_uint_32(r.u[i]), vt_uint_32(r.du[i]), vt_uint_32(r.v[i]), vt_uint_32(r.dv[i]));
            int x = xs + r.n[i];
            for (int k = 0; k < later && x < xe; k++) {
                chunk(x, c.n[k][i], vt_uint_32(c.u[k][i]), vt_uint_32(c.du[k][i]), vt_uint_32(c.v[k][i]),
                      vt_uint_32(c.dv[k][i]));
                x += c.n[k][i];
            }
            // spanOf's chunks after those.
            if (x < xe)
                blendLastChunks<SUMMED>(t, p, s, g, crow, zrow, xs, x, xe, z0, r, i);
        }
    }
}

// (Explosions' blend apart.)
SR_AVX2 void tri16Stages(const sr_target &__restrict t, const sr_paint &__restrict p, const sr_tri &__restrict s,
                         const run4444 &g) {
    if (g.blend == SR_BLEND_SUMMED && p.opacity == 256)
        return tri16StagesOf<true>(t, p, s, g);
    tri16StagesOf<false>(t, p, s, g);
}

// The pixels the kernels write are none of what they read: restrict says
// so, which keeps the steps and the map's particulars in registers.
template <int ZM, int SH, int TX, bool BLEND>
void tri16(const sr_target &__restrict t, const sr_paint &__restrict p, const sr_tri &__restrict s) {
    const vt_uint_32 dz = vt_uint_32(s.astep[0]), dk0 = vt_uint_32(s.astep[1]), dk1 = vt_uint_32(s.astep[2]),
                     dk2 = vt_uint_32(s.astep[3]);
    // Unshaded blended ARGB4444 maps (explosions, glows) go sixteen or
    // eight pixels at a time where they can.
    if constexpr (ZM == Z_LE && SH == SR_SHADE_NONE && TX == TX_4444 && BLEND) {
        run4444 g;
        if (run4444Of(p, s, &g))
            return s.affine ? tri16Runs(t, p, s, g) : tri16Stages(t, p, s, g);
    }
    walk(t.width, s, [&](int y, int xs, int xe) SR_ALWAYS_INLINE {
        auto *crow = reinterpret_cast<vt_uint_16 *>(t.colour + ptrdiff_t(y) * t.colour_row);
        vt_uint_16 *zrow = depthRow<ZM>(t, y);
        spanOf<TX != TX_NONE>(s, kRangeRGB, y, xs, xe, [&](int x0, int n, run &r) SR_ALWAYS_INLINE {
            vt_uint_32 z = r.z, k0 = r.k0, k1 = r.k1, k2 = r.k2, u = r.u, v = r.v;
            for (int x = x0; x < x0 + n; x++, z += dz, k0 += dk0, k1 += dk1, k2 += dk2, u += r.du, v += r.dv) {
                const vt_uint_32 d = depthOf(z);
                if constexpr (ZM != Z_NONE)
                    if (!depthOk<ZM>(p, d, zrow[x]))
                        continue;
                vt_uint_32 src;
                int a = p.opacity;
                if constexpr (TX != TX_NONE) {
                    int alpha;
                    fetch<TX>(p, s, u, v, &src, &alpha);
                    if constexpr (BLEND) {
                        a = ((alpha + (alpha >> 7)) * p.opacity) >> 8;
                        if (a == 0)
                            continue;
                    }
                    if constexpr (SH == SR_SHADE_SMOOTH)
                        src = modulateK(src, vt_int_32(k0), vt_int_32(k1), vt_int_32(k2));
                    else if constexpr (SH == SR_SHADE_FLAT)
                        src = modulateK(src, s.flat[0], s.flat[1], s.flat[2]);
                } else {
                    if constexpr (SH == SR_SHADE_SMOOTH)
                        src = packK(vt_int_32(k0), vt_int_32(k1), vt_int_32(k2));
                    else
                        src = s.flat565;
                    if constexpr (BLEND)
                        if (a == 0)
                            continue;
                }
                if constexpr (BLEND)
                    src = blend565(p.blend, crow[x], src, a);
                crow[x] = vt_uint_16(src);
                depthWrite<ZM>(p, zrow, x, d);
            }
            r.z = z, r.k0 = k0, r.k1 = k1, r.k2 = k2;
        });
    });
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

typedef void tri_fn(const sr_target &t, const sr_paint &p, const sr_tri &s);

constexpr int kTex16[] = {TX_NONE, TX_565, TX_LUT, TX_4444, TX_ANY};
// Index: depth mode x 30 + shading x 10 + texture x 2 + blending.
template <std::size_t... I> constexpr std::array<tri_fn *, sizeof...(I)> makeTri16(std::index_sequence<I...>) {
    return {&tri16<int(I / 30), int(I / 10 % 3), kTex16[I / 2 % 5], (I % 2) != 0>...};
}
constexpr auto kTri16 = makeTri16(std::make_index_sequence<90>());

// The 8-bit kinds: what is done with the texel, and how it is fetched.
constexpr int kKind8[][2] = {{T8_NONE, TX_NONE},  {T8_RAW, TX_RAW},    {T8_RAW, TX_ANY},
                             {T8_SHADED, TX_RAW}, {T8_SHADED, TX_ANY}, {T8_RAMP, TX_ANY}};
// Index: depth mode x 18 + shading x 6 + kind.
template <std::size_t... I> constexpr std::array<tri_fn *, sizeof...(I)> makeTri8(std::index_sequence<I...>) {
    return {&tri8<int(I / 18), int(I / 6 % 3), kKind8[I % 6][0], kKind8[I % 6][1]>...};
}
constexpr auto kTri8 = makeTri8(std::make_index_sequence<54>());

// Indexed maps shaded onto RGB565. Index: depth mode x 8 + smooth x 4 +
// any map x 2 + blending.
template <std::size_t... I> constexpr std::array<tri_fn *, sizeof...(I)> makeTri16Shaded(std::index_sequence<I...>) {
    return {&tri8 < int(I / 8), (I / 4 % 2) ? int(SR_SHADE_SMOOTH) : int(SR_SHADE_FLAT), T8_SHADED,
            (I / 2 % 2) ? TX_ANY : TX_RAW, (I % 2) ? OUT_565_BLEND : OUT_565 > ...};
}
constexpr auto kTri16Shaded = makeTri16Shaded(std::make_index_sequence<24>());

int fetchOf(const sr_paint &p) {
    if (p.target == VT_PMT_RGB_565)
        return p.tex == SR_TEX_565 ? F_565 : p.tex == SR_TEX_INDEX ? F_LUT : F_4444;
    return p.tex == SR_TEX_INDEX ? F_RAW : p.tex == SR_TEX_565 ? F_GREY565 : F_GREY4444;
}

} // namespace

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

void drawScanLines(const sr_target &t, const sr_paint &p, sr_tri &s) {
    const bool textured = p.tex != SR_TEX_NONE && p.texels != nullptr;
    // Shaded maps carry levels as INDEX_8 targets do.
    const bool shaded =
        p.target == VT_PMT_RGB_565 && textured && p.tex == SR_TEX_INDEX && p.shade_table && p.shade != SR_SHADE_NONE;
    const bool rgb = p.target == VT_PMT_RGB_565 && !shaded;
    const sr_ranges &rg = rgb ? kRangeRGB : textured ? kRangeLevel : kRangeIndex;
    const float hi = rgb ? 255.0f : (textured ? kLevelHi : kIndexHi);
    if (textured)
        s.fetch = shaded ? F_RAW : fetchOf(p);
    const int zm = zModeOf(t, p);
    // The scan lines' steps: at most the whole range a pixel (half of it
    // for depth, whose range fills 16.16).
    const v4f range = {32767, hi, hi, hi};
    s.astep = toFixed(s.adx, -range, range, rg.scale);
    const int sh = textured || p.shade != SR_SHADE_NONE ? int(p.shade) : int(SR_SHADE_FLAT);
    const bool fast = s.wrapped;
    if (shaded) {
        kTri16Shaded[std::size_t(zm * 8 + (sh == SR_SHADE_SMOOTH ? 4 : 0) + (fast ? 0 : 2) +
                                 (p.blend != SR_BLEND_NONE ? 1 : 0))](t, p, s);
    } else if (rgb) {
        int tx = 0; // index into kTex16
        if (textured)
            tx = !fast ? 4 : p.tex == SR_TEX_565 ? 1 : p.tex == SR_TEX_INDEX ? 2 : 3;
        const int blend = p.blend != SR_BLEND_NONE ? 1 : 0;
        kTri16[std::size_t(zm * 30 + sh * 10 + tx * 2 + blend)](t, p, s);
    } else {
        int kind = 0; // index into kKind8
        if (textured) {
            if (p.tex != SR_TEX_INDEX)
                kind = 5;
            else if (p.shade_table && p.shade != SR_SHADE_NONE)
                kind = fast ? 3 : 4;
            else
                kind = fast ? 1 : 2;
        }
        kTri8[std::size_t(zm * 18 + sh * 6 + kind)](t, p, s);
    }
}

} // namespace sr

namespace {

// ---- Shaded maps on RGB565, a stage at a time --------------------------------------

// A stage of a shaded map's rows: each row's span [xs, xe) and its first
// pixel's values (room for the rows rounded up to eight).
constexpr int kStageRows = 64;
struct stage_rows {
    alignas(32) vt_int_32 xs[kStageRows + 8], xe[kStageRows + 8], z[kStageRows + 8], k[kStageRows + 8],
        u[kStageRows + 8], v[kStageRows + 8];
};

// One plane's fixed-point values at eight rows' first pixels (fx, fy), as
// toFixed finds that lane of spanOf's planes.
SR_AVX2 SR_ALWAYS_INLINE inline v8i plane8(float at, float dx, float dy, float lo, float hi, v8f fx, v8f fy) {
    const v8f v = _mm256_set1_ps(at) + _mm256_set1_ps(dx) * fx + _mm256_set1_ps(dy) * fy;
    return __builtin_convertvector(clamp8(v, _mm256_set1_ps(lo), _mm256_set1_ps(hi)) * 65536.0f, v8i);
}

// The first stages of a shaded map's n rows from row r0 on (each row's span,
// then its first pixel's depth, level, u and v) eight rows at once where
// the processor has the wide instructions: lane by lane the same
// operations on the same values as fourRowsOf and the four rows' planes,
// half as many passes (a ship's face seen edge on has many rows).
SR_AVX2 __attribute__((noinline)) void shadedRowsWide(const sr_target &__restrict t, const sr_tri &__restrict s, int r0,
                                                      int n, stage_rows &__restrict r) {
    const sr_walk w = walkOf(t.width, s);
    const sr_half upper = halfOf(w, 0), lower = halfOf(w, 1);
    for (int i = 0; i < n; i += 8) {
        const sr_eight_rows rows8 = eightRowsOf(w, upper, lower, s.r1, r0 + i);
        const v8f yc = rows8.yc;
        const v8i x[2] = {rows8.xs, rows8.xe};
        put8(r.xs + i, x[0]);
        put8(r.xe + i, x[1]);
        const v8f fx = __builtin_convertvector(x[0], v8f) + 0.5f - s.x0, fy = yc - s.y0;
        put8(r.z + i, plane8(s.a[0], s.adx[0], s.ady[0], kRangeLevel.lo[0], kRangeLevel.hi[0], fx, fy));
        put8(r.k + i, plane8(s.a[1], s.adx[1], s.ady[1], kRangeLevel.lo[1], kRangeLevel.hi[1], fx, fy));
        put8(r.u + i, plane8(s.t[0], s.tdx[0], s.tdy[0], -kTexLimit, kTexLimit, fx, fy));
        put8(r.v + i, plane8(s.t[1], s.tdx[1], s.tdy[1], -kTexLimit, kTexLimit, fx, fy));
    }
}

// The pixels of a shaded map's n rows from row r0 on (their first values
// in r; n at most a stage's rows), for a map of 2^LW by 2^LH texels whose
// rows follow each other, on a target whose colour and depth rows lie the
// same number of bytes apart. A ship's rows are mostly a few pixels, and
// the end of each was a guess the processor often lost: here each row is
// taken eight pixels at a time, its depths tested and written at once
// (lanes past the row write back what they read) and its pixels listed
// (each lane's place, texel and level its row's first ones plus its
// steps, as the pixel loop adds them; a row of at most eight is one
// group, its lanes past the row overwritten by the next row's), then the
// colours drawn in one loop over the list, each as the pixel loop draws
// it. A triangle covers each pixel once, so its depths may be tested
// before any of its colours are drawn. A pixel that fails the test is
// left out of the list, so the lists
// of several triangles may be drawn as one: each one's depths are tested
// and written before the next one's, and the colours are drawn in the
// list's order, the later triangle's last.
constexpr int kListPixels = 1024;
// (Each pixel's place, then its texel kListRoom further on, its level as
// far again: one pointer steps through all three.)
constexpr int kListRoom = kListPixels + 8;
struct pixel_list {
    alignas(32) vt_int_32 pixels[3 * kListRoom];
    int count = 0;
};

// The colours of a list's pixels in its order, from a map's texels and
// the paint's tables; the list is then empty.
SR_AVX2 SR_ALWAYS_INLINE inline void listDrawn(const sr_target &__restrict t, const sr_paint &__restrict p,
                                               const vt_uint_8 *__restrict texels, pixel_list &__restrict list) {
    vt_uint_16 *const colour = reinterpret_cast<vt_uint_16 *>(t.colour);
    const vt_uint_8 *const shades = p.shade_table;
    const vt_uint_16 *const lut = p.lut;
    const int count = list.count;
#pragma GCC unroll 2
    for (int j = 0; j < count; j++)
        colour[list.pixels[j]] =
            lut[shades[ptrdiff_t(list.pixels[2 * kListRoom + j]) + texels[list.pixels[kListRoom + j]]]];
    list.count = 0;
}

// For each set of a group's lanes, their numbers in order, four bits each
// from the lowest (the rest 0).
struct passed_order {
    vt_uint_32 lanes[256];
};
constexpr passed_order kPassedOrder = [] {
    passed_order o{};
    for (int m = 0; m < 256; m++)
        for (int l = 0, to = 0; l < 8; l++)
            if (m >> l & 1)
                o.lanes[m] |= vt_uint_32(l) << (4 * to++);
    return o;
}();

// The pixels of the rows added to a list (drawn first when it has no
// room for a row, or before a row the pixel loop draws).
template <int LW, int LH>
SR_AVX2 __attribute__((noinline)) void shadedPixelsAdded(const sr_target &__restrict t, const sr_paint &__restrict p,
                                                         const sr_tri &__restrict s, const stage_rows &__restrict r,
                                                         int r0, int n, pixel_list &__restrict list) {
    const vt_uint_32 dz = vt_uint_32(s.astep[0]), dk = vt_uint_32(s.astep[1]), du = s.du, dv = s.dv;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), eight = _mm256_set1_epi32(8);
    const __m256i laneNibble = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
    // (The depth buffer's value, the whole part of z plus 32768, is the
    // top half of z plus 2^31.)
    const __m256i zs =
        _mm256_add_epi32(_mm256_mullo_epi32(lane, _mm256_set1_epi32(int(dz))), _mm256_set1_epi32(int(0x80000000u)));
    const __m256i ks = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int(dk)));
    const __m256i us = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int(du)));
    const __m256i vs = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int(dv)));
    const __m256i z8 = _mm256_set1_epi32(int(8 * dz)), k8 = _mm256_set1_epi32(int(8 * dk)),
                  u8 = _mm256_set1_epi32(int(8 * du)), v8 = _mm256_set1_epi32(int(8 * dv));
    // The texel's number from u's and v's whole parts side by side (v's in
    // the top half): each masked, v's multiplied by the map's width.
    const __m256i uvMask = _mm256_set1_epi32(((1 << LH) - 1) << 16 | ((1 << LW) - 1));
    const __m256i uvScale = _mm256_set1_epi32((1 << LW) << 16 | 1);
    const __m256i levelMask = _mm256_set1_epi32(0x3F00);
    const vt_uint_8 *const texels = s.texels, *const shades = p.shade_table;
    const vt_uint_16 *const lut = p.lut;
    // Pixels by their place from the rows' start (colour and depth alike).
    vt_uint_16 *const colour = reinterpret_cast<vt_uint_16 *>(t.colour), *const depth =
                                                                             reinterpret_cast<vt_uint_16 *>(t.depth);
    const ptrdiff_t pitch = t.colour_row / 2;
    // The rows whose eight pixels from any column on lie within the target's
    // rows (the rest go by the pixel loop, after them).
    int whole = 0;
    if (pitch > 0) {
        const ptrdiff_t below = ptrdiff_t(t.height) - (pitch >= 8 ? 1 : (8 + pitch - 1) / pitch) - r0;
        whole = below < 0 ? 0 : below < n ? int(below) : n;
    }
    // Each row's first pixel's place and its number of pixels, eight rows
    // at once.
    alignas(32) vt_int_32 rowAt[kStageRows + 8], rowPixels[kStageRows + 8];
    {
        const __m256i down = _mm256_set1_epi32(vt_int_32(8 * pitch));
        __m256i from = _mm256_add_epi32(_mm256_set1_epi32(vt_int_32(r0 * pitch)),
                                        _mm256_mullo_epi32(lane, _mm256_set1_epi32(vt_int_32(pitch))));
        for (int i = 0; i < n; i += 8) {
            const __m256i xs = _mm256_load_si256(reinterpret_cast<const __m256i *>(r.xs + i));
            const __m256i xe = _mm256_load_si256(reinterpret_cast<const __m256i *>(r.xe + i));
            _mm256_store_si256(reinterpret_cast<__m256i *>(rowAt + i), _mm256_add_epi32(from, xs));
            _mm256_store_si256(reinterpret_cast<__m256i *>(rowPixels + i),
                               _mm256_max_epi32(_mm256_sub_epi32(xe, xs), _mm256_setzero_si256()));
            from = _mm256_add_epi32(from, down);
        }
    }
    auto pixelLoop = [&](int i) SR_ALWAYS_INLINE {
        vt_uint_32 z = vt_uint_32(r.z[i]) + 0x80000000u, k = vt_uint_32(r.k[i]), u = vt_uint_32(r.u[i]),
                   v = vt_uint_32(r.v[i]);
        const ptrdiff_t first = rowAt[i];
        for (ptrdiff_t x = first; x < first + rowPixels[i]; x++, z += dz, k += dk, u += du, v += dv) {
            const vt_uint_32 d = z >> 16;
            if (!(d <= depth[x]))
                continue;
            const ptrdiff_t mapRow = ptrdiff_t(vt_int_32(v >> (16 - LW)) & (((1 << LH) - 1) << LW));
            const vt_uint_32 col = texels[mapRow + (vt_int_32(u >> 16) & ((1 << LW) - 1))];
            colour[x] = lut[shades[ptrdiff_t((vt_int_32(k) >> 8) & 0x3F00) + col]];
            depth[x] = vt_uint_16(d);
        }
    };
    int count = list.count;
    for (int i = 0; i < n;) {
        for (; i < whole; i++) {
            const int m = rowPixels[i];
            if (count + m > kListPixels)
                break;
            const ptrdiff_t first = rowAt[i];
            // (The row's colours asked for while the list is built: rows lie
            // a screen's row apart, which the processor does not foresee.)
            __builtin_prefetch(colour + first, 1);
            __m256i zz = _mm256_add_epi32(_mm256_set1_epi32(r.z[i]), zs);
            __m256i kk = _mm256_add_epi32(_mm256_set1_epi32(r.k[i]), ks);
            __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(r.u[i]), us);
            __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(r.v[i]), vs);
            __m256i at = _mm256_add_epi32(_mm256_set1_epi32(rowAt[i]), lane);
            __m256i rest = _mm256_set1_epi32(rowPixels[i]);
            vt_uint_16 *const zrow = depth + first;
            // (The group's first places in the list.)
            vt_int_32 *to = list.pixels + count;
            int g = 0;
            for (;;) {
                const __m256i d = _mm256_srli_epi32(zz, 16);
                __m128i *const zp = reinterpret_cast<__m128i *>(zrow + g);
                const __m256i stored = _mm256_cvtepu16_epi32(_mm_loadu_si128(zp));
                const __m256i in = _mm256_cmpgt_epi32(rest, lane), failed = _mm256_cmpgt_epi32(d, stored);
                const __m256i kept = _mm256_blendv_epi8(stored, d, _mm256_andnot_si256(failed, in));
                _mm_storeu_si128(zp, _mm_packus_epi32(_mm256_castsi256_si128(kept), _mm256_extracti128_si256(kept, 1)));
                auto put = [&](vt_int_32 * to, __m256i x) __attribute__((target("avx2"), always_inline)) {
                    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to), x);
                };
                put(to, at);
                const __m256i uv = _mm256_blend_epi16(_mm256_srli_epi32(uu, 16), vv, 0xAA);
                const __m256i texel = _mm256_madd_epi16(_mm256_and_si256(uv, uvMask), uvScale);
                const __m256i level = _mm256_and_si256(_mm256_srli_epi32(kk, 8), levelMask);
                put(to + kListRoom, texel);
                put(to + 2 * kListRoom, level);
                // (Few pixels fail: their group's passing ones are moved up
                // over them, and the row's later ones listed after those.)
                if (!_mm256_testz_si256(failed, in)) [[unlikely]] {
                    const unsigned inLanes = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(in)));
                    const unsigned passed =
                        unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(failed, in))));
                    const __m256i order = _mm256_and_si256(
                        _mm256_srlv_epi32(_mm256_set1_epi32(int(kPassedOrder.lanes[passed])), laneNibble),
                        _mm256_set1_epi32(7));
                    put(to, _mm256_permutevar8x32_epi32(at, order));
                    put(to + kListRoom, _mm256_permutevar8x32_epi32(texel, order));
                    put(to + 2 * kListRoom, _mm256_permutevar8x32_epi32(level, order));
                    const int dropped = __builtin_popcount(inLanes) - __builtin_popcount(passed);
                    count -= dropped, to -= dropped;
                }
                g += 8, to += 8;
                if (g >= m)
                    break;
                zz = _mm256_add_epi32(zz, z8), kk = _mm256_add_epi32(kk, k8), uu = _mm256_add_epi32(uu, u8),
                vv = _mm256_add_epi32(vv, v8), at = _mm256_add_epi32(at, eight), rest = _mm256_sub_epi32(rest, eight);
            }
            count += m;
        }
        if (i == n)
            break;
        list.count = count;
        listDrawn(t, p, texels, list);
        count = 0;
        // A row longer than the whole list, or near the target's last row,
        // goes by the pixel loop.
        if (i >= whole || rowPixels[i] > kListPixels)
            pixelLoop(i++);
    }
    list.count = count;
}

// The pixels of a shaded map's n rows from row r0 on, drawn.
template <int LW, int LH>
SR_AVX2 __attribute__((noinline)) void shadedPixelsListed(const sr_target &__restrict t, const sr_paint &__restrict p,
                                                          const sr_tri &__restrict s, const stage_rows &__restrict r,
                                                          int r0, int n) {
    pixel_list list;
    shadedPixelsAdded<LW, LH>(t, p, s, r, r0, n, list);
    listDrawn(t, p, s.texels, list);
}

// tri8's kernel of smooth shaded maps on RGB565 at depth LESS_OR_EQUAL,
// stepped affinely, with the table's rows 256 apart. A row's pixels wait
// on a long chain (its edges, its first pixel's planes, their fixed
// point), and a small triangle's rows are short, so the rows are taken in
// stages: first every row's span (four rows at once), then every span's
// first values, then the pixels. Each stage does the walk's and spanOf's
// arithmetic on the same values, so the pixels are tri8's.
//
// LW, LH: the map's width and height are 2^LW and 2^LH and its rows lie
// 2^LW texels apart (0: any map).
template <int LW, int LH, bool WIDE>
SR_ALWAYS_INLINE inline void shadedStagesBody(const sr_target &__restrict t, const sr_paint &__restrict p,
                                              const sr_tri &__restrict s) {
    constexpr int kRows = kStageRows;
    stage_rows r;
    const vt_uint_32 dz = vt_uint_32(s.astep[0]), dk = vt_uint_32(s.astep[1]), du = s.du, dv = s.dv;
    const vt_int_32 wm = LW ? (1 << LW) - 1 : s.wm, hm = LH ? (1 << LH) - 1 : s.hm, row = LW ? 1 << LW : s.row;
    const vt_uint_8 *const texels = s.texels, *const shades = p.shade_table;
    const vt_uint_16 *const lut = p.lut;
    const sr_walk w = walkOf(t.width, s);
    const sr_half upper = halfOf(w, 0), lower = halfOf(w, 1);
    // One plane's fixed-point values at four rows' first pixels (fx, fy),
    // as toFixed finds that lane of spanOf's planes.
    auto plane = [&](float at, float dx, float dy, float lo, float hi, v4f fx, v4f fy) SR_ALWAYS_INLINE {
        return toFixed(splat(at) + splat(dx) * fx + splat(dy) * fy, splat(lo), splat(hi), splat(65536));
    };
    auto put = [&](vt_int_32 *to, v4i v)
                   SR_ALWAYS_INLINE { _mm_store_si128(reinterpret_cast<__m128i *>(to), (__m128i)v); };
    // Four rows from row r0 + i on at once: each lane the walk's rowOf for
    // its row and half, then its span's first pixel's depth, level, u and v
    // as spanOf finds them (lanes past the last row are not used).
    auto fourRows = [&](int r0, int i) SR_ALWAYS_INLINE {
        const sr_four_rows rows4 = fourRowsOf(w, upper, lower, s.r1, r0 + i);
        const v4f yc = rows4.yc;
        const v4i left = rows4.xs, right = rows4.xe;
        put(r.xs + i, left);
        put(r.xe + i, right);
        const v4f fx = __builtin_convertvector(left, v4f) + 0.5f - s.x0, fy = yc - s.y0;
        put(r.z + i, plane(s.a[0], s.adx[0], s.ady[0], kRangeLevel.lo[0], kRangeLevel.hi[0], fx, fy));
        put(r.k + i, plane(s.a[1], s.adx[1], s.ady[1], kRangeLevel.lo[1], kRangeLevel.hi[1], fx, fy));
        put(r.u + i, plane(s.t[0], s.tdx[0], s.tdy[0], -kTexLimit, kTexLimit, fx, fy));
        put(r.v + i, plane(s.t[1], s.tdx[1], s.tdy[1], -kTexLimit, kTexLimit, fx, fy));
    };
    // The pixels of n rows from row r0 on. The steps are added from
    // memory, which leaves the registers to the tables.
    const vt_uint_32 step[4] = {dz, dk, du, dv};
    auto pixels = [&](int r0, int n) SR_ALWAYS_INLINE {
        auto add = [&](vt_uint_32 &to, const vt_uint_32 &by) SR_ALWAYS_INLINE {
            __asm__("addl %1, %0" : "+r"(to) : "m"(by));
        };
        // The rows' starts step down the target, and a row's pixels are
        // counted up to its span's end: a small triangle's rows are many
        // and short (a ship's faces seen edge on), and each row's own
        // set-up is most of their cost.
        const ptrdiff_t colourRow = t.colour_row, depthRow = t.depth_row;
        vt_uint_8 *crow = t.colour + ptrdiff_t(r0) * colourRow, *zrow = t.depth + ptrdiff_t(r0) * depthRow;
        for (int i = 0; i < n; i++, crow += colourRow, zrow += depthRow) {
            const int xs = r.xs[i], xe = r.xe[i];
            vt_uint_16 *const cend = reinterpret_cast<vt_uint_16 *>(crow) + xe, *const zend =
                                                                                    reinterpret_cast<vt_uint_16 *>(
                                                                                        zrow) +
                                                                                    xe;
            // The depth buffer's value, the whole part of z plus 32768, is
            // the top half of z plus 2^31.
            vt_uint_32 z = vt_uint_32(r.z[i]) + 0x80000000u, k = vt_uint_32(r.k[i]), u = vt_uint_32(r.u[i]),
                       v = vt_uint_32(r.v[i]);
            // (A row with no pixels starts at or past its end.)
            for (ptrdiff_t x = ptrdiff_t(xs) - xe; x < 0;
                 x++, add(z, step[0]), add(k, step[1]), add(u, step[2]), add(v, step[3])) {
                const vt_uint_32 d = z >> 16;
                if (!(d <= zend[x]))
                    continue;
                // (With the map's width fixed, v's whole part is shifted
                // straight to its row's place.)
                const ptrdiff_t mapRow =
                    LW ? ptrdiff_t(vt_int_32(v >> (16 - LW)) & (hm << LW)) : ptrdiff_t(vt_int_32(v >> 16) & hm) * row;
                const vt_uint_32 col = texels[mapRow + (vt_int_32(u >> 16) & wm)];
                cend[x] = lut[shades[ptrdiff_t((vt_int_32(k) >> 8) & 0x3F00) + col]];
                zend[x] = vt_uint_16(d);
            }
        }
    };
    // (Pixels are listed by one place for colour and depth, a whole number
    // of pixels from the rows' start within 32 bits.)
    const bool listed = t.colour_row == t.depth_row && t.colour_row % 2 == 0 &&
                        ptrdiff_t(t.height) * t.colour_row < (ptrdiff_t(1) << 31);
    // A triangle of at most four rows (many small ones) is one group of
    // them: with no loop over groups the compiler keeps nothing of a
    // group's beforehand (in registers, or on the stack), as it would for
    // the loop.
    if (s.r2 - s.r0 <= 4) {
        fourRows(s.r0, 0);
        if constexpr (WIDE && LW > 0)
            if (listed)
                return shadedPixelsListed<LW, LH>(t, p, s, r, s.r0, s.r2 - s.r0);
        pixels(s.r0, s.r2 - s.r0);
        return;
    }
    for (int r0 = s.r0; r0 < s.r2; r0 += kRows) {
        const int r1 = s.r2 - r0 < kRows ? s.r2 : r0 + kRows, n = r1 - r0;
        // (Two groups of four cost less than the call for eight or fewer.)
        if (WIDE && n > 8) {
            shadedRowsWide(t, s, r0, n, r);
        } else {
            for (int i = 0; i < n; i += 4)
                fourRows(r0, i);
        }
        if constexpr (WIDE && LW > 0) {
            if (listed) {
                shadedPixelsListed<LW, LH>(t, p, s, r, r0, n);
                continue;
            }
        }
        pixels(r0, n);
    }
}

template <int LW, int LH>
void shadedStages(const sr_target &__restrict t, const sr_paint &__restrict p, const sr_tri &__restrict s) {
    shadedStagesBody<LW, LH, false>(t, p, s);
}
// The same where the processor has the wide instructions: the same
// arithmetic, with three-operand forms and broadcasts from memory, which
// shortens the set-up's instructions (the wide kernels' switch chooses).
template <int LW, int LH>
SR_AVX2 void shadedStagesWide(const sr_target &__restrict t, const sr_paint &__restrict p, const sr_tri &__restrict s) {
    shadedStagesBody<LW, LH, true>(t, p, s);
}

typedef void shaded_stages(const sr_target &, const sr_paint &, const sr_tri &);
template <bool WIDE, int LW, int LH> constexpr shaded_stages *kStages = &shadedStages<LW, LH>;
template <int LW, int LH> constexpr shaded_stages *kStages<true, LW, LH> = &shadedStagesWide<LW, LH>;

// shadedStages for a triangle's map: one of the common sizes whose rows
// follow each other, or any.
template <bool WIDE> SR_ALWAYS_INLINE inline shaded_stages *shadedStagesOf(const sr_tri &s) {
    // By log2 of the width and of the height, 5..8 each.
    static constexpr shaded_stages *kSized[4][4] = {
        {kStages<WIDE, 5, 5>, kStages<WIDE, 5, 6>, kStages<WIDE, 5, 7>, kStages<WIDE, 5, 8>},
        {kStages<WIDE, 6, 5>, kStages<WIDE, 6, 6>, kStages<WIDE, 6, 7>, kStages<WIDE, 6, 8>},
        {kStages<WIDE, 7, 5>, kStages<WIDE, 7, 6>, kStages<WIDE, 7, 7>, kStages<WIDE, 7, 8>},
        {kStages<WIDE, 8, 5>, kStages<WIDE, 8, 6>, kStages<WIDE, 8, 7>, kStages<WIDE, 8, 8>}};
    const int lw = __builtin_ctz(unsigned(s.wm + 1)) - 5, lh = __builtin_ctz(unsigned(s.hm + 1)) - 5;
    if (s.row == s.wm + 1 && unsigned(lw) < 4 && unsigned(lh) < 4)
        return kSized[lw][lh];
    return kStages<WIDE, 0, 0>;
}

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

// The kernel of shaded maps corrected for perspective, or with table rows
// other than 256 apart, for the routes of one map size (one for them all:
// they are few).
__attribute__((noinline)) void shadedOthers(const sr_target &t, const sr_paint &p, const sr_tri &s) {
    tri8<Z_LE, SR_SHADE_SMOOTH, T8_SHADED, TX_RAW, OUT_565>(t, p, s);
}

// Indexed maps lit through their shade table onto RGB565 (a ship's hull
// on a 16-bit screen), wrapped on power-of-two sizes and not blended: the
// set-up and the kernel scanTriangle would choose, without its questions.
// LW, LH (smooth at depth LESS_OR_EQUAL with the wide instructions): the
// map's size as shadedStagesOf finds it, known when the route is chosen
// (the map's size is part of the drawing state's key), so that the
// set-up and the stages are one routine, without the choice a triangle.
template <int ZM, int SH, bool WIDE = false, int LW = -1, int LH = -1>
SR_ALWAYS_INLINE inline void shadedRouteBody(const sr_target &t, const sr_paint &p, const sr_svert *a,
                                             const sr_svert *b, const sr_svert *c, const sr_flat &flat) {
    sr_tri s;
    sr_corners k;
    if (!edgesOf<true>(t, a, b, c, s, k))
        return;
    colourPlanes(s, *a, *b, *c, k, false);
    if constexpr (SH != SR_SHADE_SMOOTH)
        flatOf(s, flat, false, kLevelHi);
    s.affine = true;
    s.du = s.dv = 0;
    s.wrapped = true;
    textureSetUp(s, p, *a, *b, *c, k);
    s.fetch = F_RAW;
    const v4f range = {32767, kLevelHi, kLevelHi, kLevelHi};
    s.astep = toFixed(s.adx, -range, range, kRangeLevel.scale);
    if constexpr (LW >= 0) {
        if (s.affine && p.shade_row == 256)
            return shadedStagesBody<LW, LH, true>(t, p, s);
        return shadedOthers(t, p, s);
    }
    if constexpr (ZM == Z_LE && SH == SR_SHADE_SMOOTH)
        if (s.affine && p.shade_row == 256)
            return shadedStagesOf<WIDE>(s)(t, p, s);
    tri8<ZM, SH, T8_SHADED, TX_RAW, OUT_565>(t, p, s);
}
template <int ZM, int SH>
void shadedRoute(const sr_target &t, const sr_paint &p, const sr_svert *a, const sr_svert *b, const sr_svert *c,
                 const sr_flat &flat) {
    shadedRouteBody<ZM, SH>(t, p, a, b, c, flat);
}
// Smooth at depth LESS_OR_EQUAL (ships' hulls) with the wide instructions.
SR_AVX2 void shadedRouteWide(const sr_target &t, const sr_paint &p, const sr_svert *a, const sr_svert *b,
                             const sr_svert *c, const sr_flat &flat) {
    shadedRouteBody<Z_LE, SR_SHADE_SMOOTH, true>(t, p, a, b, c, flat);
}

// shadedRouteSized past its edges: the spans of the rows of a triangle of
// at most eight rows, their planes (set up by planes(), which fills in s's
// planes, their steps and the map) and pixels, or the stages for a taller
// one.
template <int LW, int LH, class Planes>
SR_AVX2 SR_ALWAYS_INLINE inline void shadedSizedAfterEdges(const sr_target &t, const sr_paint &p, sr_tri &s,
                                                           Planes planes) {
    const int n = s.r2 - s.r0;
    if (n > 8) {
        planes();
        return shadedStagesBody<LW, LH, true>(t, p, s);
    }
    stage_rows r;
    const sr_walk w = walkOf(t.width, s);
    const sr_half upper = halfOf(w, 0), lower = halfOf(w, 1);
    const int rows = (1 << n) - 1;
    if (n <= 4) {
        const sr_four_rows rows4 = fourRowsOf(w, upper, lower, s.r1, s.r0);
        if (!(_mm_movemask_ps((__m128)(rows4.xs < rows4.xe)) & rows))
            return;
        planes();
        _mm_store_si128(reinterpret_cast<__m128i *>(r.xs), (__m128i)rows4.xs);
        _mm_store_si128(reinterpret_cast<__m128i *>(r.xe), (__m128i)rows4.xe);
        const v4f fx4 = __builtin_convertvector(rows4.xs, v4f) + 0.5f - s.x0, fy4 = rows4.yc - s.y0;
        // Two planes at once, the first one's four rows in the low lanes
        // and the second one's in the high lanes: each lane as toFixed
        // finds it for its plane and row.
        const v8f fx = _mm256_set_m128(fx4, fx4), fy = _mm256_set_m128(fy4, fy4);
        const __m256i pair = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
        auto two = [&](v4f at, v4f dx, v4f dy, v8f lo, v8f hi, vt_int_32 * first, vt_int_32 * second)
            __attribute__((target("avx2"), always_inline)) {
            auto spread = [&](v4f v) __attribute__((target("avx2"), always_inline)) {
                return (v8f)_mm256_permutevar8x32_ps(_mm256_castps128_ps256(v), pair);
            };
            const v8f v = spread(at) + spread(dx) * fx + spread(dy) * fy;
            const __m256i x = _mm256_cvttps_epi32(clamp8(v, lo, hi) * 65536.0f);
            _mm_store_si128(reinterpret_cast<__m128i *>(first), _mm256_castsi256_si128(x));
            _mm_store_si128(reinterpret_cast<__m128i *>(second), _mm256_extracti128_si256(x, 1));
        };
        const float zLo = kRangeLevel.lo[0], zHi = kRangeLevel.hi[0], kLo = kRangeLevel.lo[1], kHi = kRangeLevel.hi[1];
        two(s.a, s.adx, s.ady, v8f{zLo, zLo, zLo, zLo, kLo, kLo, kLo, kLo}, v8f{zHi, zHi, zHi, zHi, kHi, kHi, kHi, kHi},
            r.z, r.k);
        two(s.t, s.tdx, s.tdy, _mm256_set1_ps(-kTexLimit), _mm256_set1_ps(kTexLimit), r.u, r.v);
    } else {
        const sr_eight_rows rows8 = eightRowsOf(w, upper, lower, s.r1, s.r0);
        if (!(_mm256_movemask_ps((__m256)(rows8.xs < rows8.xe)) & rows))
            return;
        planes();
        put8(r.xs, rows8.xs);
        put8(r.xe, rows8.xe);
        const v8f fx = __builtin_convertvector(rows8.xs, v8f) + 0.5f - s.x0, fy = rows8.yc - s.y0;
        put8(r.z, plane8(s.a[0], s.adx[0], s.ady[0], kRangeLevel.lo[0], kRangeLevel.hi[0], fx, fy));
        put8(r.k, plane8(s.a[1], s.adx[1], s.ady[1], kRangeLevel.lo[1], kRangeLevel.hi[1], fx, fy));
        put8(r.u, plane8(s.t[0], s.tdx[0], s.tdy[0], -kTexLimit, kTexLimit, fx, fy));
        put8(r.v, plane8(s.t[1], s.tdx[1], s.tdy[1], -kTexLimit, kTexLimit, fx, fy));
    }
    shadedPixelsListed<LW, LH>(t, p, s, r, s.r0, n);
}

// The same for one of the common map sizes (whose rows follow each other).
// Most of a hull's triangles have a few rows, and some of those hold no
// pixel centre: a triangle of at most eight rows on a target whose pixels
// are listed finds its rows' spans straight after its edges, by the same
// operations on the same values as shadedStagesBody's, and stops there
// when no row has a pixel, before its planes are set up. Its rows' first
// values follow from the spans it has, and its pixels are listed as
// shadedStagesBody lists them.
template <int LW, int LH>
SR_AVX2 void shadedRouteSized(const sr_target &t, const sr_paint &p, const sr_svert *a, const sr_svert *b,
                              const sr_svert *c, const sr_flat &flat) {
    // (Without perspective the map is stepped affinely; listed as in
    // shadedStagesBody.)
    const bool listed = t.colour_row == t.depth_row && t.colour_row % 2 == 0 &&
                        ptrdiff_t(t.height) * t.colour_row < (ptrdiff_t(1) << 31);
    if (p.perspective || p.shade_row != 256 || !listed)
        return shadedRouteBody<Z_LE, SR_SHADE_SMOOTH, true, LW, LH>(t, p, a, b, c, flat);
    sr_tri s;
    sr_corners k;
    if (!edgesOf<true, false>(t, a, b, c, s, k))
        return;
    // The planes the stages and the listed pixels read, depth, level, u
    // and v side by side in one set-up: each lane by the operations
    // colourPlanes, textureSetUp and shadedRouteBody do on it (the map
    // wrapped on its sizes, and stepped affinely).
    auto planes = [&]() SR_ALWAYS_INLINE {
        // As textureCorners finds whole periods of the map near a's u and v.
        const v4f uv = load4(&a->u);
        const v4i in = (v4i)(uv > -1e9f) & (v4i)(uv < 1e9f);
        const v4i i = (v4i)_mm_cvttps_epi32((__m128)uv);
        const v4i whole = (v4i)_mm_add_epi32((__m128i)i, (__m128i)(__builtin_convertvector(i, v4f) > uv));
        const v4f off = __builtin_convertvector(whole & v4i{-(1 << LW), -(1 << LH), 0, 0} & in, v4f);
        const v4f bias = {0, 0.5f, 0, 0};
        auto corner = [&](const sr_svert *v)
                          SR_ALWAYS_INLINE { return (v4f)_mm_movelh_ps(load4(&v->z) + bias, load4(&v->u) - off); };
        v4f at, dx, dy;
        planesOf(corner(a), corner(b), corner(c), k, &at, &dx, &dy);
        s.a = at, s.adx = dx, s.ady = dy;
        s.t = _mm_movehl_ps(at, at), s.tdx = _mm_movehl_ps(dx, dx), s.tdy = _mm_movehl_ps(dy, dy);
        const v4i steps = toFixed(dx, v4f{-32767, -kLevelHi, -kTexLimit, -kTexLimit},
                                  v4f{32767, kLevelHi, kTexLimit, kTexLimit}, splat(65536));
        s.astep = steps;
        s.du = vt_uint_32(steps[2]);
        s.dv = vt_uint_32(steps[3]);
        s.texels = p.texels;
    };
    shadedSizedAfterEdges<LW, LH>(t, p, s, planes);
}
// By log2 of the width and of the height, 5..8 each, as shadedStagesOf.
constexpr tri_route *kShadedSized[4][4] = {
    {&shadedRouteSized<5, 5>, &shadedRouteSized<5, 6>, &shadedRouteSized<5, 7>, &shadedRouteSized<5, 8>},
    {&shadedRouteSized<6, 5>, &shadedRouteSized<6, 6>, &shadedRouteSized<6, 7>, &shadedRouteSized<6, 8>},
    {&shadedRouteSized<7, 5>, &shadedRouteSized<7, 6>, &shadedRouteSized<7, 7>, &shadedRouteSized<7, 8>},
    {&shadedRouteSized<8, 5>, &shadedRouteSized<8, 6>, &shadedRouteSized<8, 7>, &shadedRouteSized<8, 8>}};

// Eight triangles' corners' x and y, depth and level, u and v: lane j
// triangle j's.
struct sr_eight_corners {
    v8f x[3], y[3], z[3], k[3], u[3], v[3];
};
SR_AVX2 SR_ALWAYS_INLINE inline sr_eight_corners eightCorners(const sr_tri_todo *f) {
    sr_eight_corners e;
    for (int v = 0; v < 3; v++) {
        eightPairs(f, v, offsetof(sr_svert, x), &e.x[v], &e.y[v]);
        eightPairs(f, v, offsetof(sr_svert, z), &e.z[v], &e.k[v]);
        eightPairs(f, v, offsetof(sr_svert, u), &e.u[v], &e.v[v]);
    }
    return e;
}

// The set-up of eight triangles at once, lane by lane the same operations
// on the same values as shadedRouteSized's: edgesOf<true, false>'s rows,
// columns and edges, the first eight rows' spans and the planes; the
// triangles to draw (a pixel centre on one of its rows, or more than
// eight rows) a bit each.
struct sr_eight_edges : sr_eight_sides {
    // Each triangle's first eight rows' spans.
    alignas(32) vt_int_32 xs[8][8], xe[8][8];
    int drawn;
    // Each triangle's planes of depth, level, u and v (at its top corner,
    // their steps along x and y) and their fixed-point steps along x.
    alignas(16) v4f at[8], dx[8], dy[8];
    alignas(16) v4i steps[8];
};
template <int LW, int LH>
SR_AVX2 SR_ALWAYS_INLINE inline void eightEdges(const sr_target &t, const sr_tri_todo *f,
                                                sr_eight_edges &__restrict e) {
    sr_eight_corners k = eightCorners(f);
    // orderPair's swaps: where q lies above p.
    auto order = [&](int p, int q) __attribute__((target("avx2"), always_inline)) {
        const __m256 m = _mm256_cmp_ps(k.y[q], k.y[p], _CMP_LT_OQ);
        eightSwap(m, k.x[p], k.x[q]);
        eightSwap(m, k.y[p], k.y[q]);
        eightSwap(m, k.z[p], k.z[q]);
        eightSwap(m, k.k[p], k.k[q]);
        eightSwap(m, k.u[p], k.u[q]);
        eightSwap(m, k.v[p], k.v[q]);
    };
    order(0, 1);
    order(1, 2);
    order(0, 1);
    const sr_eight_frame g = eightFrame(t, k.x, k.y, e);
    const v8i r0 = g.r0, rm = g.rm, r2 = g.r2, drawn = g.drawn, right = g.right;
    const v8f *const slope = g.slope;
    const v8f width = _mm256_set1_ps(float(t.width) + 0.5f);
    // The spans of the first eight rows of each, as eightRowsOf finds them
    // by the walk's edges: the upper half's both from the top corner, the
    // lower half's left or right one from the middle corner where it has
    // rows. Those of at most eight rows are drawn where a row has a pixel.
    const v8i upperRows = r0 < rm, lowerRows = rm < r2;
    const v8f upperSlope = pick8(upperRows, slope[1], slope[0]);
    const v8f lowerX = pick8(lowerRows, k.x[1], k.x[0]), lowerY = pick8(lowerRows, k.y[1], k.y[0]);
    const v8f lowerSlope = pick8(lowerRows, slope[2], slope[0]);
    // Each side's edges in the two halves (left: lane 0 of halfOf).
    const v8f sideSlope[2][2] = {{pick8(right, upperSlope, slope[0]), pick8(right, slope[0], upperSlope)},
                                 {pick8(right, lowerSlope, slope[0]), pick8(right, slope[0], lowerSlope)}};
    const v8f sideX[2] = {pick8(right, lowerX, k.x[0]), pick8(right, k.x[0], lowerX)};
    const v8f sideY[2] = {pick8(right, lowerY, k.y[0]), pick8(right, k.y[0], lowerY)};
    const v8f first = __builtin_convertvector(r0, v8f) + 0.5f;
    const v8f middle = __builtin_convertvector(rm, v8f) + 0.25f;
    const v8i n = r2 - r0;
    // Only the rows of those of at most eight rows are read (a taller one
    // goes by the stages): the rows past the most of them are left empty.
    const __m256i small = _mm256_andnot_si256(_mm256_cmpgt_epi32((__m256i)n, _mm256_set1_epi32(8)),
                                              _mm256_max_epi32((__m256i)n, _mm256_setzero_si256()));
    __m128i most = _mm_max_epi32(_mm256_castsi256_si128(small), _mm256_extracti128_si256(small, 1));
    most = _mm_max_epi32(most, _mm_shuffle_epi32(most, 0x4E));
    most = _mm_max_epi32(most, _mm_shuffle_epi32(most, 0xB1));
    const int rowsRead = _mm_cvtsi128_si32(most);
    v8i xs[8], xe[8], any = v8i{} + 0;
    for (int j = 0; j < 8; j++)
        xs[j] = xe[j] = v8i{} + 0;
    for (int j = 0; j < rowsRead; j++) {
        const v8f yc = first + float(j);
        const v8i below = (v8i)_mm256_cmp_ps(yc, middle, _CMP_GT_OQ);
        v8i x[2];
        for (int side = 0; side < 2; side++) {
            const v8f byUpper = k.x[0] + (yc - k.y[0]) * sideSlope[0][side];
            const v8f byLower = sideX[side] + (yc - sideY[side]) * sideSlope[1][side];
            x[side] = firstCentres8(pick8(below, byLower, byUpper), width);
        }
        xs[j] = x[0], xe[j] = x[1];
        any |= (x[0] < x[1]) & (n > j);
    }
    e.drawn = _mm256_movemask_ps((__m256)(drawn & ((n > 8) | any)));
    // The rows' spans by triangle (eight rows of eight lanes turned).
    auto byTriangle8 = [](const v8i *in, vt_int_32(*out)[8]) __attribute__((target("avx2"), always_inline)) {
        __m256 a[8], b[8];
        for (int j = 0; j < 8; j += 2) {
            a[j] = _mm256_unpacklo_ps((__m256)in[j], (__m256)in[j + 1]);
            a[j + 1] = _mm256_unpackhi_ps((__m256)in[j], (__m256)in[j + 1]);
        }
        for (int j = 0; j < 8; j += 4)
            for (int h = 0; h < 2; h++) {
                b[j + h] = _mm256_shuffle_ps(a[j + h], a[j + 2 + h], _MM_SHUFFLE(1, 0, 1, 0));
                b[j + 2 + h] = _mm256_shuffle_ps(a[j + h], a[j + 2 + h], _MM_SHUFFLE(3, 2, 3, 2));
            }
        // b[0], b[2], b[1], b[3]: triangles 0 to 3's first four rows (4 to
        // 7's in their high halves); b[4] and on, their next four.
        const int order[4] = {0, 2, 1, 3};
        for (int i = 0; i < 4; i++) {
            const __m256 lo = b[order[i]], hi = b[4 + order[i]];
            _mm256_store_ps(reinterpret_cast<float *>(out[i]), _mm256_permute2f128_ps(lo, hi, 0x20));
            _mm256_store_ps(reinterpret_cast<float *>(out[i + 4]), _mm256_permute2f128_ps(lo, hi, 0x31));
        }
    };
    byTriangle8(xs, e.xs);
    byTriangle8(xe, e.xe);
    // The planes as shadedSizedAfterEdges sets them up, lane by lane: the
    // corners' depth (plus nought, as there), level and a half, and u and
    // v less the whole periods of the map near the top corner's.
    const v8f offU = eightPeriod(k.u[0], 1 << LW), offV = eightPeriod(k.v[0], 1 << LH);
    v8f at[4], gx[4], gy[4];
    v8i steps[4];
    const float lo[4] = {-32767, -kLevelHi, -kTexLimit, -kTexLimit};
    for (int q = 0; q < 4; q++) {
        v8f c[3];
        for (int v = 0; v < 3; v++)
            c[v] = q == 0 ? k.z[v] + 0.0f : q == 1 ? k.k[v] + 0.5f : q == 2 ? k.u[v] - offU : k.v[v] - offV;
        eightPlane(g, c, &at[q], &gx[q], &gy[q]);
        steps[q] =
            __builtin_convertvector(clamp8(gx[q], _mm256_set1_ps(lo[q]), _mm256_set1_ps(-lo[q])) * 65536.0f, v8i);
    }
    eightByTriangle(at, e.at);
    eightByTriangle(gx, e.dx);
    eightByTriangle(gy, e.dy);
    const v8f fixed[4] = {(v8f)steps[0], (v8f)steps[1], (v8f)steps[2], (v8f)steps[3]};
    eightByTriangle(fixed, reinterpret_cast<v4f *>(e.steps));
}

// shadedRouteSized for a list of triangles: their set-ups eight at once,
// then each one's rows' first values and pixels in the list's order (a
// triangle of more than eight rows by the stages). A ship's triangles are
// small: set up one at a time, each waited on a long chain of its own
// (corners, edges, spans, planes) and on a guess at its branches.
template <int LW, int LH>
SR_AVX2 void shadedBatchSized(const sr_target &t, const sr_paint &p, const sr_tri_todo *tris, int n,
                              const sr_flat *flats, const sr_flat &constant) {
    const bool listed = t.colour_row == t.depth_row && t.colour_row % 2 == 0 &&
                        ptrdiff_t(t.height) * t.colour_row < (ptrdiff_t(1) << 31);
    if (p.perspective || p.shade_row != 256 || !listed) {
        for (int i = 0; i < n; i++)
            shadedRouteSized<LW, LH>(t, p, tris[i].a, tris[i].b, tris[i].c, flats ? flats[tris[i].i] : constant);
        return;
    }
    // (The triangles' pixels are listed together and drawn as few times as
    // the list's room allows: each one's own list was short.)
    pixel_list list;
    for (int start = 0; start < n; start += 8) {
        sr_tri_todo eight[8];
        const int m = eightFrom(tris, n, start, eight);
        sr_eight_edges e;
        eightEdges<LW, LH>(t, eight, e);
        for (int todo = e.drawn & ((1 << m) - 1); todo; todo &= todo - 1) {
            const int j = __builtin_ctz(unsigned(todo));
            sr_tri s;
            s.r0 = e.r0[j], s.r1 = e.r1[j], s.r2 = e.r2[j];
            const float ax = e.x[0][j], ay = e.y[0][j];
            s.x0 = ax;
            s.y0 = ay;
            const v4f at = e.at[j], dx = e.dx[j], dy = e.dy[j];
            const v4i steps = e.steps[j];
            s.astep = steps;
            s.du = vt_uint_32(steps[2]);
            s.dv = vt_uint_32(steps[3]);
            s.texels = p.texels;
            const int rows = s.r2 - s.r0;
            if (rows > 8) {
                eightSidesOf(e, j, s);
                s.a = at, s.adx = dx, s.ady = dy;
                s.t = _mm_movehl_ps(at, at), s.tdx = _mm_movehl_ps(dx, dx), s.tdy = _mm_movehl_ps(dy, dy);
                listDrawn(t, p, p.texels, list);
                shadedStagesBody<LW, LH, true>(t, p, s);
                continue;
            }
            // Its rows' first values, as shadedSizedAfterEdges finds them.
            stage_rows r;
            const v8i xs = *reinterpret_cast<const v8i *>(e.xs[j]);
            put8(r.xs, xs);
            put8(r.xe, *reinterpret_cast<const v8i *>(e.xe[j]));
            const v8f yc = _mm256_set1_ps(float(s.r0) + 0.5f) + v8f{0, 1, 2, 3, 4, 5, 6, 7};
            const v8f fx = __builtin_convertvector(xs, v8f) + 0.5f - ax, fy = yc - ay;
            put8(r.z, plane8(at[0], dx[0], dy[0], kRangeLevel.lo[0], kRangeLevel.hi[0], fx, fy));
            put8(r.k, plane8(at[1], dx[1], dy[1], kRangeLevel.lo[1], kRangeLevel.hi[1], fx, fy));
            put8(r.u, plane8(at[2], dx[2], dy[2], -kTexLimit, kTexLimit, fx, fy));
            put8(r.v, plane8(at[3], dx[3], dy[3], -kTexLimit, kTexLimit, fx, fy));
            shadedPixelsAdded<LW, LH>(t, p, s, r, s.r0, rows, list);
        }
    }
    listDrawn(t, p, p.texels, list);
}
constexpr sr_tri_batch_fn *kShadedBatch[4][4] = {
    {&shadedBatchSized<5, 5>, &shadedBatchSized<5, 6>, &shadedBatchSized<5, 7>, &shadedBatchSized<5, 8>},
    {&shadedBatchSized<6, 5>, &shadedBatchSized<6, 6>, &shadedBatchSized<6, 7>, &shadedBatchSized<6, 8>},
    {&shadedBatchSized<7, 5>, &shadedBatchSized<7, 6>, &shadedBatchSized<7, 7>, &shadedBatchSized<7, 8>},
    {&shadedBatchSized<8, 5>, &shadedBatchSized<8, 6>, &shadedBatchSized<8, 7>, &shadedBatchSized<8, 8>}};

// Index: depth mode x 2 + smooth.
constexpr tri_route *kShadedRoutes[] = {&shadedRoute<Z_NONE, SR_SHADE_FLAT>, &shadedRoute<Z_NONE, SR_SHADE_SMOOTH>,
                                        &shadedRoute<Z_LE, SR_SHADE_FLAT>,   &shadedRoute<Z_LE, SR_SHADE_SMOOTH>,
                                        &shadedRoute<Z_ANY, SR_SHADE_FLAT>,  &shadedRoute<Z_ANY, SR_SHADE_SMOOTH>};

// Unshaded blended ARGB4444 maps (explosions, glows) on RGB565 at depth
// LESS_OR_EQUAL, wrapped on power-of-two sizes whose texel numbers fit 16
// bits, with the vector kernels in use: the set-up and the kernel
// scanTriangle would choose, without its questions (nor the flat colour,
// which these pixels do not use). Explosions' summed blends go on to
// their stages inline, the set-up's figures at hand rather than passed
// through a call.
SR_AVX2 void blendedRoute(const sr_target &t, const sr_paint &p, const sr_svert *a, const sr_svert *b,
                          const sr_svert *c, const sr_flat &) {
    sr_tri s;
    sr_corners k;
    if (!edgesOf(t, a, b, c, s, k))
        return;
    colourPlanes(s, *a, *b, *c, k, true);
    s.affine = true;
    s.du = s.dv = 0;
    s.wrapped = true;
    textureSetUp(s, p, *a, *b, *c, k);
    s.fetch = F_4444;
    const v4f range = {32767, 255, 255, 255};
    s.astep = toFixed(s.adx, -range, range, kRangeRGB.scale);
    // (blendedRouteFits asked what run4444Of asks.)
    run4444 g;
    run4444Fill(p, s, &g);
    if (s.affine)
        return tri16Runs(t, p, s, g);
    if (g.blend == SR_BLEND_SUMMED && p.opacity == 256)
        return tri16StagesOf<true>(t, p, s, g);
    tri16Stages(t, p, s, g);
}

// Whether a drawing state's triangles may go by blendedRoute.
bool blendedRouteFits(const sr_target &t, const sr_paint &p) {
    return p.target == VT_PMT_RGB_565 && p.tex == SR_TEX_4444 && p.texels != nullptr && p.shade == SR_SHADE_NONE &&
           p.blend != SR_BLEND_NONE && p.blend != SR_BLEND_DIMMED && zModeOf(t, p) == Z_LE && p.wrap_u == SR_WRAP &&
           p.wrap_v == SR_WRAP && pow2(p.tex_w) && pow2(p.tex_h) && p.tex_row == 2 * p.tex_w &&
           p.tex_w * p.tex_h <= 65536 && vectorRuns();
}

// A drawing state's routine: the groups' kernels', the shaded maps', the
// blended maps', or none (scanTriangle).
tri_route *routeOf(const sr_target &t, const sr_paint &p) {
    if (tri_route *route = findRoute(t, p))
        return route;
    if (blendedRouteFits(t, p))
        return &blendedRoute;
    if (p.target != VT_PMT_RGB_565 || p.tex != SR_TEX_INDEX || p.texels == nullptr || p.shade_table == nullptr ||
        p.shade == SR_SHADE_NONE || p.blend != SR_BLEND_NONE || p.wrap_u != SR_WRAP || p.wrap_v != SR_WRAP ||
        !pow2(p.tex_w) || !pow2(p.tex_h))
        return nullptr;
    const int zm = zModeOf(t, p);
    if (zm == Z_LE && p.shade == SR_SHADE_SMOOTH && vectorRuns()) {
        const int lw = __builtin_ctz(unsigned(p.tex_w)) - 5, lh = __builtin_ctz(unsigned(p.tex_h)) - 5;
        if (p.tex_row == p.tex_w && unsigned(lw) < 4 && unsigned(lh) < 4)
            return kShadedSized[lw][lh];
        return &shadedRouteWide;
    }
    return kShadedRoutes[std::size_t(zm * 2 + (p.shade == SR_SHADE_SMOOTH ? 1 : 0))];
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
    if (!pow2(p.tex_w) || !pow2(p.tex_h))
        return nullptr;
    const int lw = __builtin_ctz(unsigned(p.tex_w)) - 5, lh = __builtin_ctz(unsigned(p.tex_h)) - 5;
    return unsigned(lw) < 4 && unsigned(lh) < 4 && route == kShadedSized[lw][lh] ? kShadedBatch[lw][lh] : nullptr;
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
