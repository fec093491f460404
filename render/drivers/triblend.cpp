// Unshaded blended ARGB4444 maps (explosions, glows) on RGB565 at depth
// LESS_OR_EQUAL, eight or sixteen pixels at a time: the eight-pixel
// groups (SSE), the sixteen-pixel ones (AVX2), a row at a time where the
// map is stepped affinely, and a stage at a time where it is corrected
// for perspective; and the route that sets such a triangle up and draws
// it.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "render/drivers/trispan.h"

namespace {

using namespace sr;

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
SR_AVX2 inline SR_ALWAYS_INLINE wide4444 wideConstants() {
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
SR_AVX2 inline SR_ALWAYS_INLINE __m256i texels4444(__m256i idx, const vt_uint_8 *texels) {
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
SR_AVX2 inline SR_ALWAYS_INLINE __m256i depth16(const wide4444 &k, __m256i zl, __m256i zh) {
    return _mm256_xor_si256(pack16(_mm256_srai_epi32(zl, 16), _mm256_srai_epi32(zh, 16)), k.bias);
}

// The lanes whose depths d (depth16's) pass LESS_OR_EQUAL against the
// stored depths, as the pixel loop tests each pixel: unsigned 16-bit
// comparisons.
SR_AVX2 inline SR_ALWAYS_INLINE __m256i depthPasses4444(__m256i d, __m256i stored) {
    return _mm256_cmpeq_epi16(_mm256_min_epu16(d, stored), d);
}

// Sixteen ARGB4444 texels t blended over the screen's pixels old as the
// pixel loop blends each; the lanes whose alpha comes to nothing leave
// the mask, as the pixel loop skips them.
//
// SUMMED: the blend is SR_BLEND_SUMMED at full opacity (256), as every
// explosion's is, and the alpha goes unscaled.
template <bool SUMMED>
SR_AVX2 inline SR_ALWAYS_INLINE __m256i blendTexels4444(const wide4444 &k, int blend, __m256i t, __m256i opacity,
                                                        __m256i old, __m256i *mask) {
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
SR_AVX2 inline SR_ALWAYS_INLINE __m256i keep4444(__m256i no, __m256i yes, __m256i mask) {
    __m256i r;
    asm("vpblendvb %3, %2, %1, %0" : "=x"(r) : "x"(no), "x"(yes), "x"(mask));
    return r;
}

// One group of blend4444: the first `left` (1..16) of sixteen pixels from
// cp/zp, whose depth starts at z and steps by dz (zs: ramp16's steps of
// the lanes in lo) and whose texels start at u, v and step by du, dv; each
// lane drawn as the pixel loop draws it.
template <bool SUMMED = false>
SR_AVX2 inline SR_ALWAYS_INLINE void blend4444Group(const run4444 &g, const wide4444 &k, vt_uint_16 *cp, vt_uint_16 *zp,
                                                    int left, vt_uint_32 z, vt_uint_32 dz, __m256i zs, vt_uint_32 u,
                                                    vt_uint_32 du, vt_uint_32 v, vt_uint_32 dv) {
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
SR_AVX2 inline SR_ALWAYS_INLINE int blend4444(const run4444 &g, vt_uint_16 *crow, vt_uint_16 *zrow, int x, int n,
                                              int width, vt_uint_32 z, vt_uint_32 dz, vt_uint_32 u, vt_uint_32 du,
                                              vt_uint_32 v, vt_uint_32 dv) {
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
SR_AVX2 inline SR_ALWAYS_INLINE void runOf4444(const sr_paint &p, const sr_tri &s, const run4444 &g, vt_uint_16 *crow,
                                               vt_uint_16 *zrow, int width, int x0, int n, run &r, vt_uint_32 dz) {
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
SR_AVX2 inline SR_ALWAYS_INLINE __m256i halves4444(vt_int_32 a, vt_int_32 b) {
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
SR_AVX2 inline SR_ALWAYS_INLINE void blend4444Pair(const run4444 &g, const wide4444 &k, vt_uint_16 *c0, vt_uint_16 *z0,
                                                   int n0, vt_uint_16 *c1, vt_uint_16 *z1, int n1, const blend_rows &r,
                                                   int i, int j, vt_uint_32 dz, __m256i zs, __m256i lane) {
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
                __attribute__((target("avx2"))) SR_ALWAYS_INLINE {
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

} // namespace

namespace sr {

bool blendedRunsDrawn(const sr_target &t, const sr_paint &p, const sr_tri &s) {
    run4444 g;
    if (!run4444Of(p, s, &g))
        return false;
    if (s.affine)
        tri16Runs(t, p, s, g);
    else
        tri16Stages(t, p, s, g);
    return true;
}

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

} // namespace sr
