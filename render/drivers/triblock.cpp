// Triangles eight pixels of a row at a time. Most triangles of a detailed
// model cover a few pixels on a few rows, where a scan line's set-up and
// its short, ever-different loop cost more than its pixels. A triangle of
// at most eight columns is drawn a row of its bounding box at a time, one
// group of eight pixels, its lanes stepping from row to row (one of at
// most four columns two rows at a time, four pixels of each); a larger one
// a span at a time, a group after another, two spans of at most four
// pixels sharing a group. Either way the same edges as the scan lines
// decide which pixels are covered, depth, colour and texture coordinates
// sit in vector lanes, and the covered pixels that pass the depth test are
// merged into the row with one store.
#include <array>
#include <cstdint>
#include <utility>

#include "render/drivers/triset.h"

namespace {

using namespace sr;

// Eight 32-bit lanes.
struct lanes {
    __m128i lo, hi;
};

// The whole parts of eight 16.16 lanes (or, with shift 9, 2^24 fractions as
// 2^15 ones), as 16-bit lanes, saturated.
template <int SHIFT> inline __m128i narrow(lanes a) {
    return _mm_packs_epi32(_mm_srai_epi32(a.lo, SHIFT), _mm_srai_epi32(a.hi, SHIFT));
}

// One interpolant: its eight lanes on the first row (value at lane 0 and
// its step a pixel, both already scaled) and its step a row.
inline lanes lanesOf(float at, float dx) {
    const __m128 d = _mm_set1_ps(dx), b = _mm_set1_ps(at);
    const __m128 j0 = _mm_setr_ps(0, 1, 2, 3), j1 = _mm_setr_ps(4, 5, 6, 7);
    return lanes{_mm_cvttps_epi32(_mm_add_ps(b, _mm_mul_ps(j0, d))),
                 _mm_cvttps_epi32(_mm_add_ps(b, _mm_mul_ps(j1, d)))};
}

enum : int { B_NONE, B_565, B_LUT };
// How colour varies across a triangle: not at all, by three channels, or
// by one that all three follow (grey light: the three channels' planes the
// same to the bit, so one channel's lanes are the others' too).
enum : int { K_FLAT, K_RGB, K_GREY };

// The texels of eight lanes of texel numbers.
template <int TX> inline __m128i fetch8(__m128i idx, const vt_uint_8 *texels, const vt_uint_16 *lut) {
    const uint64_t lo = uint64_t(_mm_cvtsi128_si64(idx)),
                   hi = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(idx, idx)));
    return _mm_set_epi64x(int64_t(fourTexels<TX == B_LUT>(hi, texels, lut)),
                          int64_t(fourTexels<TX == B_LUT>(lo, texels, lut)));
}

// RGB565 lanes scaled by colour lanes (fractions of 2^15), rounded.
inline __m128i modulate8(__m128i t, __m128i r, __m128i g, __m128i b) {
    const __m128i red = _mm_mulhi_epu16(_mm_and_si128(t, _mm_set1_epi16(short(0xF800))), r);
    const __m128i grn = _mm_mulhi_epu16(_mm_slli_epi16(_mm_and_si128(t, _mm_set1_epi16(0x07E0)), 5), g);
    const __m128i blu = _mm_mulhi_epu16(_mm_slli_epi16(_mm_and_si128(t, _mm_set1_epi16(0x001F)), 11), b);
    // Each is the channel times its fraction, with 10 (green 9) bits below.
    const __m128i r5 = _mm_slli_epi16(_mm_srli_epi16(_mm_add_epi16(red, _mm_set1_epi16(512)), 10), 11);
    const __m128i g6 = _mm_slli_epi16(_mm_srli_epi16(_mm_add_epi16(grn, _mm_set1_epi16(256)), 9), 5);
    const __m128i b5 = _mm_srli_epi16(_mm_add_epi16(blu, _mm_set1_epi16(512)), 10);
    return _mm_or_si128(_mm_or_si128(r5, g6), b5);
}

// Colour fractions of 2^15 as RGB565 lanes, rounded.
inline __m128i pack8(__m128i r, __m128i g, __m128i b) {
    const __m128i r5 =
        _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(r, _mm_set1_epi16(short(31 << 11))), _mm_set1_epi16(512)), 10);
    const __m128i g6 =
        _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(g, _mm_set1_epi16(short(63 << 10))), _mm_set1_epi16(256)), 9);
    const __m128i b5 =
        _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(b, _mm_set1_epi16(short(31 << 11))), _mm_set1_epi16(512)), 10);
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r5, 11), _mm_slli_epi16(g6, 5)), b5);
}

// Colour fractions of 2^24 in 32-bit lanes as fractions of 2^15 in 16-bit
// ones (a little below nothing is nothing).
inline __m128i fraction15(lanes k) { return _mm_max_epi16(narrow<9>(k), _mm_setzero_si128()); }

// What the groups of one triangle share: the flat colour (fractions of
// 2^15, or the RGB565 value untextured) and the map.
struct group_state {
    __m128i kr, kg, kb, flat;
    __m128i wm, hm, lw; // texel masks, and log2 of the map's width
    const vt_uint_8 *texels;
    const vt_uint_16 *lut;
};

template <int TX> group_state groupOf(const sr_paint &p, const sr_tri &s) {
    group_state g{};
    auto k15 = [](vt_int_32 k) { return _mm_set1_epi16(short(k >> 9 > 32767 ? 32767 : k >> 9)); };
    if (p.shade == SR_SHADE_NONE && TX != B_NONE) {
        g.kr = g.kg = g.kb = _mm_set1_epi16(32767); // the texel as it is
    } else if (p.shade != SR_SHADE_SMOOTH) {
        g.kr = k15(s.flat[0]), g.kg = k15(s.flat[1]), g.kb = k15(s.flat[2]);
        g.flat = _mm_set1_epi16(short(s.flat565));
    }
    if constexpr (TX != B_NONE) {
        g.wm = _mm_set1_epi16(short(s.wm)), g.hm = _mm_set1_epi16(short(s.hm));
        g.lw = _mm_cvtsi32_si128(__builtin_ctz(unsigned(p.tex_w)));
        g.texels = s.texels;
        g.lut = p.lut;
    }
    return g;
}

// The interpolants of a group of eight pixels: depth 16.16, colour
// fractions of 2^24, texels 16.16.
struct group {
    lanes z, k0, k1, k2, u, v;
};

inline lanes add(lanes a, lanes d) { return lanes{_mm_add_epi32(a.lo, d.lo), _mm_add_epi32(a.hi, d.hi)}; }

template <int SMOOTH, int TX> inline group add(const group &a, const group &d) {
    group r = a;
    r.z = add(a.z, d.z);
    if constexpr (SMOOTH)
        r.k0 = add(a.k0, d.k0);
    if constexpr (SMOOTH == K_RGB)
        r.k1 = add(a.k1, d.k1), r.k2 = add(a.k2, d.k2);
    if constexpr (TX != B_NONE)
        r.u = add(a.u, d.u), r.v = add(a.v, d.v);
    return r;
}

// Where a group's eight pixels lie: eight of a row; or four of a row and,
// with second, four of the next, `row` bytes on (a row not there neither
// read nor written).
struct row8 {
    __m128i load(const vt_uint_8 *p) const { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
    void store(vt_uint_8 *p, __m128i v) const { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); }
};
struct rows4x2 {
    ptrdiff_t row;
    bool second;
    __m128i load(const vt_uint_8 *p) const {
        const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
        return second ? _mm_unpacklo_epi64(lo, _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + row))) : lo;
    }
    void store(vt_uint_8 *p, __m128i v) const {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(p), v);
        if (second)
            _mm_storel_epi64(reinterpret_cast<__m128i *>(p + row), _mm_unpackhi_epi64(v, v));
    }
};

// Draws the lanes of mask (16-bit lanes, all ones where covered) of the
// eight pixels lying as mem says from crow (and zrow) on that pass the
// depth test.
template <bool DEPTH, int SMOOTH, int TX, class M = row8>
SR_ALWAYS_INLINE inline void group8(const group_state &g, __m128i mask, const group &i, vt_uint_8 *crow,
                                    vt_uint_8 *zrow, const M &cmem = M{}, const M &zmem = M{}) {
    const __m128i bias = _mm_set1_epi16(short(0x8000));
    __m128i zs = _mm_setzero_si128(), stored = zs;
    if constexpr (DEPTH) {
        // Depth as the buffer holds it less 32768, so that signed
        // comparison orders it.
        zs = narrow<16>(i.z);
        stored = zmem.load(zrow);
        mask = _mm_andnot_si128(_mm_cmpgt_epi16(zs, _mm_xor_si128(stored, bias)), mask);
    }
    __m128i kr = g.kr, kg = g.kg, kb = g.kb, colour;
    if constexpr (SMOOTH == K_GREY)
        kr = kg = kb = fraction15(i.k0);
    else if constexpr (SMOOTH)
        kr = fraction15(i.k0), kg = fraction15(i.k1), kb = fraction15(i.k2);
    if constexpr (TX != B_NONE) {
        const __m128i tu = _mm_and_si128(narrow<16>(i.u), g.wm), tv = _mm_and_si128(narrow<16>(i.v), g.hm);
        colour = modulate8(fetch8<TX>(_mm_or_si128(_mm_sll_epi16(tv, g.lw), tu), g.texels, g.lut), kr, kg, kb);
    } else if constexpr (SMOOTH) {
        colour = pack8(kr, kg, kb);
    } else {
        colour = g.flat;
    }
    const __m128i old = cmem.load(crow);
    cmem.store(crow, _mm_or_si128(_mm_and_si128(mask, colour), _mm_andnot_si128(mask, old)));
    if constexpr (DEPTH)
        zmem.store(zrow, _mm_or_si128(_mm_and_si128(mask, _mm_xor_si128(zs, bias)), _mm_andnot_si128(mask, stored)));
}

// A triangle of at most eight columns: each row of its bounding box one
// group, the lanes stepping from row to row.
template <bool DEPTH, int SMOOTH, int TX>
void block16(const sr_target &__restrict t, const sr_paint &__restrict p, const sr_tri &__restrict s) {
    const group_state g = groupOf<TX>(p, s);
    const int bx = s.c0;
    // The lanes of the first row, and their steps a row.
    const v4f scale = {65536, kColourUnit, kColourUnit, kColourUnit};
    const v4f a = s.a0 * scale, adx = s.adx * scale;
    const v4i ady = (v4i)_mm_cvttps_epi32(s.ady * scale);
    auto both = [](vt_int_32 d) { return lanes{_mm_set1_epi32(d), _mm_set1_epi32(d)}; };
    group i{}, d{};
    i.z = lanesOf(a[0], adx[0]), d.z = both(ady[0]);
    if constexpr (SMOOTH)
        i.k0 = lanesOf(a[1], adx[1]), d.k0 = both(ady[1]);
    if constexpr (SMOOTH == K_RGB) {
        i.k1 = lanesOf(a[2], adx[2]), i.k2 = lanesOf(a[3], adx[3]);
        d.k1 = both(ady[2]), d.k2 = both(ady[3]);
    }
    if constexpr (TX != B_NONE) {
        const v4f ta = s.t0 * 65536, tdx = s.tdx * 65536;
        const v4i tdy = (v4i)_mm_cvttps_epi32(s.tdy * 65536);
        i.u = lanesOf(ta[0], tdx[0]), i.v = lanesOf(ta[1], tdx[1]);
        d.u = both(tdy[0]), d.v = both(tdy[1]);
    }
    // Lane centres, and the two edges of each half.
    const __m128 px0 = _mm_setr_ps(float(bx) + 0.5f, float(bx) + 1.5f, float(bx) + 2.5f, float(bx) + 3.5f);
    const __m128 px1 = _mm_add_ps(px0, _mm_set1_ps(4));
    const sr_edge *left[2] = {&s.lng, &s.lng}, *right[2] = {&s.upper, &s.lower};
    if (s.long_right)
        std::swap(left, right);
    const int from[2] = {s.r0, s.r1}, to[2] = {s.r1, s.r2};
    vt_uint_8 *crow = t.colour + ptrdiff_t(s.r0) * t.colour_row + 2 * bx;
    vt_uint_8 *zrow = DEPTH ? t.depth + ptrdiff_t(s.r0) * t.depth_row + 2 * bx : nullptr;
    for (int h = 0; h < 2; h++) {
        const v4f ex = {left[h]->x, right[h]->x, 0, 0}, ey = {left[h]->y, right[h]->y, 0, 0};
        const v4f slope = {left[h]->slope, right[h]->slope, 0, 0};
        v4f yc = splat(float(from[h]) + 0.5f);
        for (int y = from[h]; y < to[h]; y++, yc += 1) {
            // Covered: centre at or right of the left edge, left of the
            // right one (as the scan lines decide it).
            const __m128 x = (__m128)(ex + (yc - ey) * slope);
            const __m128 xl = _mm_shuffle_ps(x, x, 0x00), xr = _mm_shuffle_ps(x, x, 0x55);
            const __m128 in0 = _mm_and_ps(_mm_cmpge_ps(px0, xl), _mm_cmplt_ps(px0, xr));
            const __m128 in1 = _mm_and_ps(_mm_cmpge_ps(px1, xl), _mm_cmplt_ps(px1, xr));
            group8<DEPTH, SMOOTH, TX>(g, _mm_packs_epi32(_mm_castps_si128(in0), _mm_castps_si128(in1)), i, crow, zrow);
            i = add<SMOOTH, TX>(i, d);
            crow += t.colour_row;
            if constexpr (DEPTH)
                zrow += t.depth_row;
        }
    }
}

// Lane j of d times j, and d times 8, wrapping: by adds and shifts in the
// lanes, which the processor overlaps, not eight scalar products put
// together one after another.
inline lanes rampOf(vt_int_32 d, __m128i *eight) {
    const __m128i e = _mm_set1_epi32(d);
    *eight = _mm_slli_epi32(e, 3);
    // {0, e, 0, e} + {0, 0, 2e, 2e}.
    const __m128i lo = _mm_add_epi32(_mm_and_si128(e, _mm_setr_epi32(0, -1, 0, -1)),
                                     _mm_and_si128(_mm_add_epi32(e, e), _mm_setr_epi32(0, 0, -1, -1)));
    return lanes{lo, _mm_add_epi32(lo, _mm_slli_epi32(e, 2))};
}

// Lanes starting at v (lane 0) by the ramp r.
inline lanes from(vt_int_32 v, const lanes &r) {
    const __m128i b = _mm_set1_epi32(v);
    return lanes{_mm_add_epi32(b, r.lo), _mm_add_epi32(b, r.hi)};
}

// m ? a : b, lane by lane (m all ones or all zeros).
inline __m128 select(__m128 m, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }

// An edge's x at the rows' centres yc, the upper half's edge e[0] in the
// lanes not in lower, the lower half's e[1] in those.
inline v4f edgeAt4(const sr_edge *const e[2], v4f yc, __m128 lower) {
    const v4f x = (v4f)select(lower, splat(e[1]->x), splat(e[0]->x));
    const v4f y = (v4f)select(lower, splat(e[1]->y), splat(e[0]->y));
    const v4f slope = (v4f)select(lower, splat(e[1]->slope), splat(e[0]->slope));
    return x + (yc - y) * slope;
}

// The runs [xs, xe) of four rows from y0 on and their first pixels' depth,
// colour and texels in 16.16: the scan-line walk's and the span set-up's
// arithmetic with a row in each lane, the same operations in the same
// order, so each row starts where a row at a time starts it.
struct row_starts4 {
    v4i xs, xe, a[4], t[2];
};
template <int SMOOTH, int TX> inline void rowStarts4(row_starts4 *o, const sr_tri &s, const sr_walk &w, int y0) {
    const v4i y = v4i{y0, y0 + 1, y0 + 2, y0 + 3};
    const v4f yc = __builtin_convertvector(y, v4f) + 0.5f;
    const __m128 lower = _mm_castsi128_ps(_mm_cmpgt_epi32((__m128i)y, _mm_set1_epi32(w.to[0] - 1)));
    o->xs = firstCentres(edgeAt4(w.left, yc, lower), w.limit);
    o->xe = firstCentres(edgeAt4(w.right, yc, lower), w.limit);
    const v4f fx = __builtin_convertvector(o->xs, v4f) + 0.5f - s.x0, fy = yc - s.y0;
    for (int k = 0; k < (SMOOTH == K_RGB ? 4 : SMOOTH ? 2 : 1); k++)
        o->a[k] = toFixed(s.a[k] + s.adx[k] * fx + s.ady[k] * fy, splat(kRangeRGB.lo[k]), splat(kRangeRGB.hi[k]),
                          splat(kRangeRGB.scale[k]));
    if constexpr (TX != B_NONE)
        for (int k = 0; k < 2; k++)
            o->t[k] =
                toFixed(s.t[k] + s.tdx[k] * fx + s.tdy[k] * fy, splat(-kTexLimit), splat(kTexLimit), splat(65536));
}

// Larger triangles: each span a group at a time, the rows' runs and first
// pixels found four rows at a time.
template <bool DEPTH, int SMOOTH, int TX>
void span16(const sr_target &__restrict t, const sr_paint &__restrict p, const sr_tri &__restrict s) {
    const group_state g = groupOf<TX>(p, s);
    const v4f scale = {65536, kColourUnit, kColourUnit, kColourUnit};
    const v4i dx = toFixed(s.adx, v4f{-32767, -255, -255, -255}, v4f{32767, 255, 255, 255}, scale);
    // Each lane's offset from lane 0, and the step from a group to the next.
    group ramp{}, step{};
    __m128i e;
    ramp.z = rampOf(dx[0], &e), step.z = lanes{e, e};
    if constexpr (SMOOTH)
        ramp.k0 = rampOf(dx[1], &e), step.k0 = lanes{e, e};
    if constexpr (SMOOTH == K_RGB) {
        ramp.k1 = rampOf(dx[2], &e), step.k1 = lanes{e, e};
        ramp.k2 = rampOf(dx[3], &e), step.k2 = lanes{e, e};
    }
    if constexpr (TX != B_NONE) {
        ramp.u = rampOf(vt_int_32(s.du), &e), step.u = lanes{e, e};
        ramp.v = rampOf(vt_int_32(s.dv), &e), step.v = lanes{e, e};
    }
    const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), quads = _mm_setr_epi16(0, 1, 2, 3, 0, 1, 2, 3);
    // A span of at most four pixels waiting for another.
    bool waiting = false;
    group wi{};
    int wn = 0;
    vt_uint_8 *wc = nullptr, *wz = nullptr;
    // The first four lanes of a and of b.
    auto both = [](const group &a, const group &b) SR_ALWAYS_INLINE {
        auto firsts = [](lanes x, lanes y) { return lanes{x.lo, y.lo}; };
        group r{};
        r.z = firsts(a.z, b.z);
        if constexpr (SMOOTH)
            r.k0 = firsts(a.k0, b.k0);
        if constexpr (SMOOTH == K_RGB)
            r.k1 = firsts(a.k1, b.k1), r.k2 = firsts(a.k2, b.k2);
        if constexpr (TX != B_NONE)
            r.u = firsts(a.u, b.u), r.v = firsts(a.v, b.v);
        return r;
    };
    const sr_walk w = walkOf(t.width, s);
    row_starts4 b;
    for (int y0 = s.r0; y0 < s.r2; y0 += 4) {
        rowStarts4<SMOOTH, TX>(&b, s, w, y0);
        const int rows = s.r2 - y0 < 4 ? s.r2 - y0 : 4;
        for (int j = 0; j < rows; j++) {
            const int y = y0 + j, xs = b.xs[j], xe = b.xe[j];
            if (xs >= xe)
                continue;
            group i{};
            i.z = from(b.a[0][j], ramp.z);
            if constexpr (SMOOTH)
                i.k0 = from(b.a[1][j], ramp.k0);
            if constexpr (SMOOTH == K_RGB)
                i.k1 = from(b.a[2][j], ramp.k1), i.k2 = from(b.a[3][j], ramp.k2);
            if constexpr (TX != B_NONE)
                i.u = from(b.t[0][j], ramp.u), i.v = from(b.t[1][j], ramp.v);
            vt_uint_8 *crow = t.colour + ptrdiff_t(y) * t.colour_row + 2 * xs;
            vt_uint_8 *zrow = DEPTH ? t.depth + ptrdiff_t(y) * t.depth_row + 2 * xs : nullptr;
            if (xe - xs <= 4) {
                // A short span waits for another to share a group with:
                // the first's four lanes, then the second's.
                if (!waiting) {
                    waiting = true;
                    wi = i, wn = xe - xs, wc = crow, wz = zrow;
                    continue;
                }
                const __m128i mask =
                    _mm_cmpgt_epi16(_mm_setr_epi16(short(wn), short(wn), short(wn), short(wn), short(xe - xs),
                                                   short(xe - xs), short(xe - xs), short(xe - xs)),
                                    quads);
                group8<DEPTH, SMOOTH, TX>(g, mask, both(wi, i), wc, wz, rows4x2{crow - wc, true},
                                          rows4x2{DEPTH ? zrow - wz : 0, true});
                waiting = false;
                continue;
            }
            for (int n = xe - xs;; n -= 8) {
                group8<DEPTH, SMOOTH, TX>(g, _mm_cmpgt_epi16(_mm_set1_epi16(short(n)), lane), i, crow, zrow);
                if (n <= 8)
                    break;
                i = add<SMOOTH, TX>(i, step);
                crow += 16;
                if constexpr (DEPTH)
                    zrow += 16;
            }
        }
    }
    if (waiting)
        group8<DEPTH, SMOOTH, TX>(g, _mm_cmpgt_epi16(_mm_set1_epi16(short(wn)), quads), both(wi, wi), wc, wz,
                                  rows4x2{0, false}, rows4x2{0, false});
}

// A triangle of at most four columns, two rows of its bounding box at a
// time: a group holds four pixels of each, the lanes holding what the
// row-at-a-time kernel's lanes of those columns hold.
template <bool DEPTH, int SMOOTH, int TX>
void block4x2(const sr_target &__restrict t, const sr_paint &__restrict p, const sr_tri &__restrict s) {
    const group_state g = groupOf<TX>(p, s);
    const int bx = s.c0;
    const v4f scale = {65536, kColourUnit, kColourUnit, kColourUnit};
    const v4f a = s.a0 * scale, adx = s.adx * scale;
    const v4i ady = (v4i)_mm_cvttps_epi32(s.ady * scale);
    // A row's four lanes, the next row's (a row's step on), and the step of
    // two rows (wrapping, as two steps of one).
    auto rows01 = [](float at, float dx, vt_int_32 dy) {
        const __m128i r = lanesOf(at, dx).lo;
        return lanes{r, _mm_add_epi32(r, _mm_set1_epi32(dy))};
    };
    auto twice = [](vt_int_32 d) {
        const __m128i e = _mm_set1_epi32(vt_int_32(2 * vt_uint_32(d)));
        return lanes{e, e};
    };
    group i{}, d{};
    i.z = rows01(a[0], adx[0], ady[0]), d.z = twice(ady[0]);
    if constexpr (SMOOTH)
        i.k0 = rows01(a[1], adx[1], ady[1]), d.k0 = twice(ady[1]);
    if constexpr (SMOOTH == K_RGB) {
        i.k1 = rows01(a[2], adx[2], ady[2]), i.k2 = rows01(a[3], adx[3], ady[3]);
        d.k1 = twice(ady[2]), d.k2 = twice(ady[3]);
    }
    if constexpr (TX != B_NONE) {
        const v4f ta = s.t0 * 65536, tdx = s.tdx * 65536;
        const v4i tdy = (v4i)_mm_cvttps_epi32(s.tdy * 65536);
        i.u = rows01(ta[0], tdx[0], tdy[0]), i.v = rows01(ta[1], tdx[1], tdy[1]);
        d.u = twice(tdy[0]), d.v = twice(tdy[1]);
    }
    const __m128 px = _mm_setr_ps(float(bx) + 0.5f, float(bx) + 1.5f, float(bx) + 2.5f, float(bx) + 3.5f);
    const sr_walk w = walkOf(t.width, s);
    vt_uint_8 *crow = t.colour + ptrdiff_t(s.r0) * t.colour_row + 2 * bx;
    vt_uint_8 *zrow = DEPTH ? t.depth + ptrdiff_t(s.r0) * t.depth_row + 2 * bx : nullptr;
    for (int y0 = s.r0; y0 < s.r2; y0 += 4) {
        // The edges' places on four rows at a time, a row a lane.
        const v4i y = v4i{y0, y0 + 1, y0 + 2, y0 + 3};
        const v4f yc = __builtin_convertvector(y, v4f) + 0.5f;
        const __m128 lower = _mm_castsi128_ps(_mm_cmpgt_epi32((__m128i)y, _mm_set1_epi32(s.r1 - 1)));
        const v4f xl = edgeAt4(w.left, yc, lower), xr = edgeAt4(w.right, yc, lower);
        const int rows = s.r2 - y0 < 4 ? s.r2 - y0 : 4;
        for (int j = 0; j < rows; j += 2) {
            // Covered: centre at or right of the left edge, left of the
            // right one (as the scan lines decide it).
            const bool second = j + 1 < rows;
            const __m128 in0 = _mm_and_ps(_mm_cmpge_ps(px, _mm_set1_ps(xl[j])), _mm_cmplt_ps(px, _mm_set1_ps(xr[j])));
            __m128 in1 = _mm_and_ps(_mm_cmpge_ps(px, _mm_set1_ps(xl[j + 1])), _mm_cmplt_ps(px, _mm_set1_ps(xr[j + 1])));
            if (!second)
                in1 = _mm_setzero_ps();
            group8<DEPTH, SMOOTH, TX>(g, _mm_packs_epi32(_mm_castps_si128(in0), _mm_castps_si128(in1)), i, crow, zrow,
                                      rows4x2{t.colour_row, second}, rows4x2{t.depth_row, second});
            i = add<SMOOTH, TX>(i, d);
            crow += 2 * ptrdiff_t(t.colour_row);
            if constexpr (DEPTH)
                zrow += 2 * ptrdiff_t(t.depth_row);
        }
    }
}

// Index: depth x 9 + colour (K_*) x 3 + texture, as the wide kernels'.
#define SR_KERNELS(K)                                                                                                  \
    {                                                                                                                  \
        &K<false, K_FLAT, B_NONE>, &K<false, K_FLAT, B_565>, &K<false, K_FLAT, B_LUT>, &K<false, K_RGB, B_NONE>,       \
            &K<false, K_RGB, B_565>, &K<false, K_RGB, B_LUT>, &K<false, K_GREY, B_NONE>, &K<false, K_GREY, B_565>,     \
            &K<false, K_GREY, B_LUT>, &K<true, K_FLAT, B_NONE>, &K<true, K_FLAT, B_565>, &K<true, K_FLAT, B_LUT>,      \
            &K<true, K_RGB, B_NONE>, &K<true, K_RGB, B_565>, &K<true, K_RGB, B_LUT>, &K<true, K_GREY, B_NONE>,         \
            &K<true, K_GREY, B_565>, &K<true, K_GREY, B_LUT>                                                           \
    }
constexpr block_fn *kBlocks[18] = SR_KERNELS(block16);
constexpr block_fn *kBlocks4x2[18] = SR_KERNELS(block4x2);
constexpr block_fn *kSpans[18] = SR_KERNELS(span16);
#undef SR_KERNELS

// A triangle of a drawing state the groups can draw, one row at a time.
template <bool DEPTH, bool SMOOTH, int TX>
void route(const sr_target &t, const sr_paint &p, const sr_svert *a, const sr_svert *b, const sr_svert *c,
           const sr_flat &flat) {
    sr_tri s;
    if (!groupSetUp<SMOOTH, TX != B_NONE>(t, p, a, b, c, flat, s))
        return;
    // Kernels follow one channel where the three are the same.
    const int kind = (DEPTH ? 9 : 0) + (SMOOTH ? (greyPlanes(s) ? 6 : 3) : 0) + TX;
    if (s.c1 - s.c0 <= 8 && s.c0 + 8 <= t.width && blockFits<TX != B_NONE>(s)) {
        if (s.c1 - s.c0 <= 4 && s.r2 - s.r0 > 1)
            kBlocks4x2[kind](t, p, s);
        else
            kBlocks[kind](t, p, s);
        return;
    }
    // A span's last group reaches at most seven pixels past the triangle.
    if (s.c1 + 7 > t.width)
        return drawScanLines(t, p, s);
    kSpans[kind](t, p, s);
}

// Index: depth x 6 + smooth x 3 + texture.
template <std::size_t... I> constexpr std::array<tri_route *, sizeof...(I)> makeRoutes(std::index_sequence<I...>) {
    return {&route<(I / 6) != 0, (I / 3 % 2) != 0, int(I % 3)>...};
}
constexpr auto kRoutes = makeRoutes(std::make_index_sequence<12>());

} // namespace

namespace sr {

tri_route *findRoute(const sr_target &t, const sr_paint &p) {
    if (p.target != VT_PMT_RGB_565 || t.type != VT_PMT_RGB_565 || p.blend != SR_BLEND_NONE)
        return nullptr;
    const int zm = zModeOf(t, p);
    if (zm != Z_LE && zm != Z_NONE)
        return nullptr;
    int tx = B_NONE;
    if (p.tex != SR_TEX_NONE && p.texels != nullptr) {
        // (Shaded maps carry levels, not colours.)
        const int bytes = p.tex == SR_TEX_565 ? 2 : 1;
        if ((p.tex != SR_TEX_565 && p.tex != SR_TEX_INDEX) ||
            (p.tex == SR_TEX_INDEX && p.shade_table && p.shade != SR_SHADE_NONE) || p.wrap_u != SR_WRAP ||
            p.wrap_v != SR_WRAP || !pow2(p.tex_w) || !pow2(p.tex_h) || p.tex_row != p.tex_w * bytes ||
            p.tex_w * p.tex_h > 65536)
            return nullptr;
        tx = p.tex == SR_TEX_565 ? B_565 : B_LUT;
    }
    const std::size_t kind = std::size_t((zm == Z_LE ? 6 : 0) + (p.shade == SR_SHADE_SMOOTH ? 3 : 0) + tx);
    if (tri_route *const *wide = wideRoutes())
        return wide[kind];
    return kRoutes[kind];
}

block_fn *const *rowBlocks() { return kBlocks; }

} // namespace sr
