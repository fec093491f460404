// Triangles two rows at a time, where the processor has AVX2. The
// triangles of at most eight columns that triblock.cpp draws a row of their
// bounding box at a time are most of a detailed model's, and each row of
// one is a group of eight pixels: with 256-bit registers two rows go
// together, the lanes of the second row one row's step on from the first.
// Larger triangles go a span at a time, two short spans together or a long
// one sixteen pixels a group. Every lane holds what the one-row kernels
// compute for it, by the same operations in the same order, so the two
// draw the same pixels; the build stays portable (only these functions use
// AVX2, and only when the processor says it has it).
//
// Most of a routine's set-up is used on one of the paths that choose a
// kernel. Moved above those choices, as GCC's hoisting and partial
// redundancy passes move it, it is done for every triangle and kept on the
// stack across them: about 40 instructions a small triangle more than
// where it is written (about 6% of its drawing).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-code-hoisting", "no-tree-pre")
#endif
#include <cstdint>
#include <utility>

#include "render/drivers/triset.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include "os/machine/cpuinfo.h"
#include "render/drivers/triset8.h"

#define SR_WIDE __attribute__((target("avx2"))) SR_ALWAYS_INLINE inline
// A lambda inside an AVX2 kernel: clang does not give it its function's
// target, so it says its own.
#define SR_WIDE_LAMBDA __attribute__((target("avx2"))) SR_ALWAYS_INLINE

namespace sr {

// The constants of the kernels' loops. Where the compiler knows a
// constant it builds it in a register before the loop, several
// instructions each, and keeps it on the stack, for every triangle: as an
// object other files could change it is an operand the loops read where
// they use it, for nothing.
typedef short v16s __attribute__((vector_size(32)));
typedef int v8s __attribute__((vector_size(32)));
struct wide_constants {
    v16s bias, red, green, half5, half6, red5, green6;
    v8s one, three, low8, low16;
    v8s plane[6]; // a plane's place in the set-up's lanes, in every lane
};
// (Spelt out: a function returning these would pass them in AVX
// registers, which the file's portable code may not use.)
#define SR_K16(v)                                                                                                      \
    v16s { v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v }
#define SR_K32(v)                                                                                                      \
    v8s { v, v, v, v, v, v, v, v }
alignas(32) constinit wide_constants gWideConstants = {
    SR_K16(short(0x8000)),
    SR_K16(short(0xF800)),
    SR_K16(0x07E0),
    SR_K16(512),
    SR_K16(256),
    SR_K16(short(31 << 11)),
    SR_K16(short(63 << 10)),
    SR_K32(1),
    SR_K32(3),
    SR_K32(0xFF),
    SR_K32(0xFFFF),
    {SR_K32(0), SR_K32(1), SR_K32(2), SR_K32(3), SR_K32(4), SR_K32(5)}};
#undef SR_K16
#undef SR_K32

} // namespace sr

namespace {

using namespace sr;

enum : int { W_NONE, W_565, W_LUT };

// How colour varies across a triangle: not at all, by three channels, or
// by one that all three follow (grey light: the three channels' planes the
// same to the bit, so one channel's lanes are the others' too); or, an
// unlit map, not at all and not applied: a texel scaled by a whole colour
// (32767 of 2^15) and rounded is the texel again, channel by channel, so
// its groups leave the scaling out.
enum : int { S_FLAT, S_RGB, S_GREY, S_TEXEL };
// Whether colour varies across the triangle.
constexpr bool varies(int smooth) { return smooth == S_RGB || smooth == S_GREY; }

// A constant as the loops read it.
#define SR_K(name) __m256i(gWideConstants.name)

// Sixteen 16-bit lanes packed from two registers of eight 32-bit ones,
// first and second, in the order of the pixels: the packing takes four
// of first, four of second, the next four of each; unless SPLIT (first
// holding the first and third fours, second the others) put back in order.
template <bool SPLIT> SR_WIDE __m256i inOrder(__m256i packed) {
    if constexpr (SPLIT)
        return packed;
    else
        return _mm256_permute4x64_epi64(packed, 0xD8);
}

// The whole parts of two rows of eight 16.16 lanes (or, with shift 9, 2^24
// fractions as 2^15 ones) as sixteen 16-bit lanes, saturated: the first
// row in the low half.
template <int SHIFT, bool SPLIT = false> SR_WIDE __m256i narrow2(__m256i first, __m256i second) {
    return inOrder<SPLIT>(_mm256_packs_epi32(_mm256_srai_epi32(first, SHIFT), _mm256_srai_epi32(second, SHIFT)));
}

// An interpolant's eight lanes on a row: value at lane 0 and its step a
// pixel, both already scaled.
SR_WIDE __m256i lanes8(float at, float dx) {
    const __m256 j = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_set1_ps(at), _mm256_mul_ps(j, _mm256_set1_ps(dx))));
}

// Eight 16-bit entries of a table by eight lanes of entry numbers, with
// the processor's gather: each lane reads the four bytes of the pair its
// entry is in (so no read passes a table of an even count of entries) and
// keeps its half.
SR_WIDE __m256i gather16(const vt_uint_16 *table, __m256i n) {
    const __m256i pairs = _mm256_i32gather_epi32(reinterpret_cast<const int *>(table), _mm256_srli_epi32(n, 1), 4);
    const __m256i shift = _mm256_slli_epi32(_mm256_and_si256(n, SR_K(one)), 4);
    return _mm256_and_si256(_mm256_srlv_epi32(pairs, shift), SR_K(low16));
}
// The same for 8-bit entries: the four bytes of the group of four.
SR_WIDE __m256i gather8(const vt_uint_8 *table, __m256i n) {
    const __m256i quads = _mm256_i32gather_epi32(reinterpret_cast<const int *>(table), _mm256_srli_epi32(n, 2), 4);
    const __m256i shift = _mm256_slli_epi32(_mm256_and_si256(n, SR_K(three)), 3);
    return _mm256_and_si256(_mm256_srlv_epi32(quads, shift), SR_K(low8));
}

// The same where the bytes just before the table may be read (not the
// first of a page, so on the same page as it): each lane reads the four
// bytes that end with its entry, which it then finds in the top bits.
SR_WIDE __m256i gather16Before(const vt_uint_16 *table, __m256i n) {
    const __m256i v = _mm256_i32gather_epi32(reinterpret_cast<const int *>(table - 1), n, 2);
    return _mm256_srli_epi32(v, 16);
}
SR_WIDE __m256i gather8Before(const vt_uint_8 *table, __m256i n) {
    return _mm256_srli_epi32(_mm256_i32gather_epi32(reinterpret_cast<const int *>(table - 3), n, 1), 24);
}
// Whether the four bytes before p lie on p's page.
inline bool readableBefore(const void *p) { return (reinterpret_cast<uintptr_t>(p) & 4095) >= 4; }

// How a triangle's texels are fetched.
// (G_ANY: the kernel asks the state; the common way has kernels of its own,
// with no question a group.)
enum : int { G_SCALAR, G_PAIRS, G_BEFORE, G_ANY };

// The texels of sixteen lanes of texel numbers (32 bits each: the first
// eight lanes' in first, the others' in second) as sixteen 16-bit lanes:
// gathered from a map of four texels or more (the lookup table has 256
// entries), else the numbers taken out four to a general register and the
// texels put together there.
template <int TX, bool SPLIT = false>
SR_WIDE __m256i fetch16(__m256i first, __m256i second, const vt_uint_8 *texels, const vt_uint_16 *lut, int gather) {
    if (gather != G_SCALAR) {
        __m256i n[2] = {first, second};
        for (__m256i &v : n)
            if (gather == G_BEFORE)
                v = TX == W_LUT ? gather16Before(lut, gather8Before(texels, v))
                                : gather16Before(reinterpret_cast<const vt_uint_16 *>(texels), v);
            else
                v = TX == W_LUT ? gather16(lut, gather8(texels, v))
                                : gather16(reinterpret_cast<const vt_uint_16 *>(texels), v);
        return inOrder<SPLIT>(_mm256_packus_epi32(n[0], n[1]));
    }
    const __m256i idx = inOrder<SPLIT>(_mm256_packus_epi32(first, second));
    const __m128i lo = _mm256_castsi256_si128(idx), hi = _mm256_extracti128_si256(idx, 1);
    const uint64_t n0 = uint64_t(_mm_cvtsi128_si64(lo)), n1 = uint64_t(_mm_extract_epi64(lo, 1));
    const uint64_t n2 = uint64_t(_mm_cvtsi128_si64(hi)), n3 = uint64_t(_mm_extract_epi64(hi, 1));
    constexpr bool kLut = TX == W_LUT;
    const __m128i a = _mm_insert_epi64(_mm_cvtsi64_si128(int64_t(fourTexels<kLut>(n0, texels, lut))),
                                       int64_t(fourTexels<kLut>(n1, texels, lut)), 1);
    const __m128i b = _mm_insert_epi64(_mm_cvtsi64_si128(int64_t(fourTexels<kLut>(n2, texels, lut))),
                                       int64_t(fourTexels<kLut>(n3, texels, lut)), 1);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

// RGB565 lanes scaled by colour lanes (fractions of 2^15), rounded. (Blue
// moved to the top leaves the rest out.)
SR_WIDE __m256i modulate16(__m256i t, __m256i r, __m256i g, __m256i b) {
    const __m256i red = _mm256_mulhi_epu16(_mm256_and_si256(t, SR_K(red)), r);
    const __m256i grn = _mm256_mulhi_epu16(_mm256_slli_epi16(_mm256_and_si256(t, SR_K(green)), 5), g);
    const __m256i blu = _mm256_mulhi_epu16(_mm256_slli_epi16(t, 11), b);
    const __m256i r5 = _mm256_slli_epi16(_mm256_srli_epi16(_mm256_add_epi16(red, SR_K(half5)), 10), 11);
    const __m256i g6 = _mm256_slli_epi16(_mm256_srli_epi16(_mm256_add_epi16(grn, SR_K(half6)), 9), 5);
    const __m256i b5 = _mm256_srli_epi16(_mm256_add_epi16(blu, SR_K(half5)), 10);
    return _mm256_or_si256(_mm256_or_si256(r5, g6), b5);
}

// Colour fractions of 2^15 as RGB565 lanes, rounded.
SR_WIDE __m256i pack16(__m256i r, __m256i g, __m256i b) {
    const __m256i r5 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(r, SR_K(red5)), SR_K(half5)), 10);
    const __m256i g6 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(g, SR_K(green6)), SR_K(half6)), 9);
    const __m256i b5 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(b, SR_K(red5)), SR_K(half5)), 10);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r5, 11), _mm256_slli_epi16(g6, 5)), b5);
}

// Colour fractions of 2^24 as fractions of 2^15 (a little below nothing is
// nothing).
template <bool SPLIT = false> SR_WIDE __m256i fraction15(__m256i first, __m256i second) {
    return _mm256_max_epi16(narrow2<9, SPLIT>(first, second), _mm256_setzero_si256());
}

// Sixteen 16-bit pixels: a row's eight at p and the next row's at p + row;
// only the first row's when there is no second.
template <bool TWO> SR_WIDE __m256i load2(const vt_uint_8 *p, ptrdiff_t row) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    if constexpr (TWO)
        return _mm256_inserti128_si256(_mm256_castsi128_si256(lo),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + row)), 1);
    else
        return _mm256_castsi128_si256(lo);
}
template <bool TWO> SR_WIDE void store2(vt_uint_8 *p, ptrdiff_t row, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm256_castsi256_si128(v));
    if constexpr (TWO)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + row), _mm256_extracti128_si256(v, 1));
}

// Where a group's sixteen pixels lie: a row's eight and, with TWO, the
// next row's eight `row` bytes on; or four pixels of each of `rows` rows
// (1 to 4), the rows not there neither read nor written.
template <bool TWO> struct rows2 {
    static constexpr bool kSplit = false;
    SR_WIDE __m256i load(const vt_uint_8 *p, ptrdiff_t row) const { return load2<TWO>(p, row); }
    SR_WIDE void store(vt_uint_8 *p, ptrdiff_t row, __m256i v) const { store2<TWO>(p, row, v); }
};
// (The lanes of a group of four rows: the first register's the first and
// third rows', the second's the second and fourth: packed, they fall in
// the rows' order.)
struct rows4 {
    static constexpr bool kSplit = true;
    int rows;
    SR_WIDE __m256i load(const vt_uint_8 *p, ptrdiff_t row) const {
        auto at = [&](int r)
                      SR_ALWAYS_INLINE { return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + r * row)); };
        __m128i lo = at(0), hi = _mm_setzero_si128();
        if (rows > 1)
            lo = _mm_unpacklo_epi64(lo, at(1));
        if (rows > 2)
            hi = at(2);
        if (rows > 3)
            hi = _mm_unpacklo_epi64(hi, at(3));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    }
    SR_WIDE void store(vt_uint_8 *p, ptrdiff_t row, __m256i v) const {
        const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(p), lo);
        if (rows > 1)
            _mm_storel_epi64(reinterpret_cast<__m128i *>(p + row), _mm_unpackhi_epi64(lo, lo));
        if (rows > 2)
            _mm_storel_epi64(reinterpret_cast<__m128i *>(p + 2 * row), hi);
        if (rows > 3)
            _mm_storel_epi64(reinterpret_cast<__m128i *>(p + 3 * row), _mm_unpackhi_epi64(hi, hi));
    }
};

// Four pixels of each of four rows.
struct rows4full {
    static constexpr bool kSplit = true;
    SR_WIDE __m256i load(const vt_uint_8 *p, ptrdiff_t row) const {
        auto at = [&](int r)
                      SR_ALWAYS_INLINE { return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + r * row)); };
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(at(0), at(1))),
                                       _mm_unpacklo_epi64(at(2), at(3)), 1);
    }
    SR_WIDE void store(vt_uint_8 *p, ptrdiff_t row, __m256i v) const {
        const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(p), lo);
        _mm_storeh_pi(reinterpret_cast<__m64 *>(p + row), _mm_castsi128_ps(lo));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(p + 2 * row), hi);
        _mm_storeh_pi(reinterpret_cast<__m64 *>(p + 3 * row), _mm_castsi128_ps(hi));
    }
};

// What the groups of one triangle share.
struct wide_state {
    __m256i kr, kg, kb, flat;
    // A lane's texel number: its u's whole part and wm, and its v's whole
    // part and hm moved up by the width's power of two (vshift: 16 less
    // it; the map has at most 65536 texels).
    __m256i wm, hmUp, vshift;
    const vt_uint_8 *texels;
    const vt_uint_16 *lut;
    int gather; // G_*
};

// The interpolants' lanes on the first row of a pair: depth 16.16, colour
// fractions of 2^24, texels 16.16.
struct wide_group {
    __m256i z, k0, k1, k2, u, v;
};

template <int SMOOTH, int TX> SR_WIDE wide_group step(const wide_group &a, const wide_group &d) {
    wide_group r = a;
    r.z = _mm256_add_epi32(a.z, d.z);
    if constexpr (varies(SMOOTH))
        r.k0 = _mm256_add_epi32(a.k0, d.k0);
    if constexpr (SMOOTH == S_RGB) {
        r.k1 = _mm256_add_epi32(a.k1, d.k1);
        r.k2 = _mm256_add_epi32(a.k2, d.k2);
    }
    if constexpr (TX != W_NONE) {
        r.u = _mm256_add_epi32(a.u, d.u);
        r.v = _mm256_add_epi32(a.v, d.v);
    }
    return r;
}

// Eight lanes' texel numbers from their u and v, 16.16.
SR_WIDE __m256i texelNumbers(const wide_state &g, __m256i u, __m256i v) {
    return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(u, 16), g.wm),
                           _mm256_and_si256(_mm256_srlv_epi32(v, g.vshift), g.hmUp));
}

// a less d where m's lanes are all ones (a row back), else a.
template <int SMOOTH, int TX> SR_WIDE wide_group unstep(const wide_group &a, const wide_group &d, __m256i m) {
    wide_group r = a;
    r.z = _mm256_sub_epi32(a.z, _mm256_and_si256(d.z, m));
    if constexpr (varies(SMOOTH))
        r.k0 = _mm256_sub_epi32(a.k0, _mm256_and_si256(d.k0, m));
    if constexpr (SMOOTH == S_RGB) {
        r.k1 = _mm256_sub_epi32(a.k1, _mm256_and_si256(d.k1, m));
        r.k2 = _mm256_sub_epi32(a.k2, _mm256_and_si256(d.k2, m));
    }
    if constexpr (TX != W_NONE) {
        r.u = _mm256_sub_epi32(a.u, _mm256_and_si256(d.u, m));
        r.v = _mm256_sub_epi32(a.v, _mm256_and_si256(d.v, m));
    }
    return r;
}

// Draws the covered lanes of the sixteen pixels lying as mem says from
// crow (and zrow) on that pass the depth test: lanes i the first eight,
// lanes n the second.
template <bool DEPTH, int SMOOTH, int TX, class M, int GATHER = G_ANY>
SR_WIDE void pairIn(const M &mem, const wide_state &g, __m256i mask, const wide_group &i, const wide_group &n,
                    vt_uint_8 *crow, ptrdiff_t crowStep, vt_uint_8 *zrow, ptrdiff_t zrowStep) {
    const __m256i bias = SR_K(bias);
    __m256i zs = _mm256_setzero_si256(), stored = zs;
    if constexpr (DEPTH) {
        zs = narrow2<16, M::kSplit>(i.z, n.z);
        stored = mem.load(zrow, zrowStep);
        mask = _mm256_andnot_si256(_mm256_cmpgt_epi16(zs, _mm256_xor_si256(stored, bias)), mask);
    }
    __m256i kr = g.kr, kg = g.kg, kb = g.kb, colour;
    if constexpr (SMOOTH == S_GREY)
        kr = kg = kb = fraction15<M::kSplit>(i.k0, n.k0);
    else if constexpr (varies(SMOOTH))
        kr = fraction15<M::kSplit>(i.k0, n.k0), kg = fraction15<M::kSplit>(i.k1, n.k1),
        kb = fraction15<M::kSplit>(i.k2, n.k2);
    if constexpr (TX != W_NONE) {
        colour = fetch16<TX, M::kSplit>(texelNumbers(g, i.u, i.v), texelNumbers(g, n.u, n.v), g.texels, g.lut,
                                        GATHER == G_ANY ? g.gather : GATHER);
        if constexpr (SMOOTH != S_TEXEL)
            colour = modulate16(colour, kr, kg, kb);
    } else if constexpr (varies(SMOOTH)) {
        colour = pack16(kr, kg, kb);
    } else {
        colour = g.flat;
    }
    const __m256i old = mem.load(crow, crowStep);
    mem.store(crow, crowStep, _mm256_or_si256(_mm256_and_si256(mask, colour), _mm256_andnot_si256(mask, old)));
    if constexpr (DEPTH)
        mem.store(
            zrow, zrowStep,
            _mm256_or_si256(_mm256_and_si256(mask, _mm256_xor_si256(zs, bias)), _mm256_andnot_si256(mask, stored)));
}

// Eight pixels at crow (lanes i) and, with TWO, eight at crow + crowStep
// (lanes n).
template <bool TWO, bool DEPTH, int SMOOTH, int TX, int GATHER = G_ANY>
SR_WIDE void pair16(const wide_state &g, __m256i mask, const wide_group &i, const wide_group &n, vt_uint_8 *crow,
                    ptrdiff_t crowStep, vt_uint_8 *zrow, ptrdiff_t zrowStep) {
    pairIn<DEPTH, SMOOTH, TX, rows2<TWO>, GATHER>(rows2<TWO>{}, g, mask, i, n, crow, crowStep, zrow, zrowStep);
}

// The same where the second eight lanes are the first's one step d on (the
// next row's, or the next eight pixels').
template <bool TWO, bool DEPTH, int SMOOTH, int TX, int GATHER = G_ANY>
SR_WIDE void group16(const wide_state &g, __m256i mask, const wide_group &i, const wide_group &d, vt_uint_8 *crow,
                     ptrdiff_t crowStep, vt_uint_8 *zrow, ptrdiff_t zrowStep) {
    pair16<TWO, DEPTH, SMOOTH, TX, GATHER>(g, mask, i, step<SMOOTH, TX>(i, d), crow, crowStep, zrow, zrowStep);
}

// How a triangle's texels are fetched (G_*): a map of four texels or more
// is gathered; reading before it where that cannot leave its page saves
// the picking of halves.
template <int TX> SR_WIDE int gatherOf(const sr_paint &p, const sr_tri &s) {
    const bool before = readableBefore(s.texels) && (TX != W_LUT || readableBefore(p.lut));
    return p.tex_w * p.tex_h < 4 ? G_SCALAR : before ? G_BEFORE : G_PAIRS;
}

// What the groups of one triangle share, from its set-up.
// (Field by field: the whole record zeroed at once became a string store,
// whose start-up costs more than a tiny triangle's group.)
template <int TX> SR_WIDE wide_state wideStateOf(const sr_paint &p, const sr_tri &s) {
    wide_state g;
    g.kr = g.kg = g.kb = g.flat = g.wm = g.hmUp = g.vshift = _mm256_setzero_si256();
    g.texels = nullptr;
    g.lut = nullptr;
    g.gather = 0;
    if (p.shade == SR_SHADE_NONE && TX != W_NONE) {
        g.kr = g.kg = g.kb = _mm256_set1_epi16(32767);
    } else if (p.shade != SR_SHADE_SMOOTH) {
        short k[3];
        for (int c = 0; c < 3; c++)
            k[c] = short(s.flat[c] >> 9 > 32767 ? 32767 : s.flat[c] >> 9);
        g.kr = _mm256_set1_epi16(k[0]), g.kg = _mm256_set1_epi16(k[1]), g.kb = _mm256_set1_epi16(k[2]);
        g.flat = _mm256_set1_epi16(short(s.flat565));
    }
    if constexpr (TX != W_NONE) {
        const int lw = __builtin_ctz(unsigned(p.tex_w));
        g.wm = _mm256_set1_epi32(s.wm), g.hmUp = _mm256_set1_epi32(s.hm << lw);
        g.vshift = _mm256_set1_epi32(16 - lw);
        g.texels = s.texels;
        g.lut = p.lut;
        g.gather = gatherOf<TX>(p, s);
    }
    return g;
}

// (A lambda would not take the functions' target: these are written out.)
// An edge's x at the rows' centres yc, the upper half's edge e[0] in the
// lanes not in lower, the lower half's e[1] in those.
SR_WIDE __m256 edgeAt8(const sr_edge *const e[2], __m256 yc, __m256 lower) {
    const __m256 x = _mm256_blendv_ps(_mm256_set1_ps(e[0]->x), _mm256_set1_ps(e[1]->x), lower);
    const __m256 y = _mm256_blendv_ps(_mm256_set1_ps(e[0]->y), _mm256_set1_ps(e[1]->y), lower);
    const __m256 slope = _mm256_blendv_ps(_mm256_set1_ps(e[0]->slope), _mm256_set1_ps(e[1]->slope), lower);
    return _mm256_add_ps(x, _mm256_mul_ps(_mm256_sub_ps(yc, y), slope));
}
// The left and right edges' places at the centres of eight rows from y0
// on, a row a lane: the long edge's on every row, the other side's from
// the upper edge above the middle vertex's row and the lower one from it
// on (each as edgeAt8 finds it). With ABOVE, rows above the triangle's
// first (a group's padding) get a left edge past every pixel: they cover
// nothing, with no mask to keep in the groups.
template <bool ABOVE = false> SR_WIDE void edges8(const sr_tri &s, int y0, float *xl, float *xr) {
    const __m256i y = _mm256_add_epi32(_mm256_set1_epi32(y0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256 yc = _mm256_add_ps(_mm256_cvtepi32_ps(y), _mm256_set1_ps(0.5f));
    const __m256 lower = _mm256_castsi256_ps(_mm256_cmpgt_epi32(y, _mm256_set1_epi32(s.r1 - 1)));
    const __m256 lng = _mm256_add_ps(_mm256_set1_ps(s.lng.x), _mm256_mul_ps(_mm256_sub_ps(yc, _mm256_set1_ps(s.lng.y)),
                                                                            _mm256_set1_ps(s.lng.slope)));
    const __m256 x = _mm256_blendv_ps(_mm256_set1_ps(s.upper.x), _mm256_set1_ps(s.lower.x), lower);
    const __m256 ey = _mm256_blendv_ps(_mm256_set1_ps(s.upper.y), _mm256_set1_ps(s.lower.y), lower);
    const __m256 slope = _mm256_blendv_ps(_mm256_set1_ps(s.upper.slope), _mm256_set1_ps(s.lower.slope), lower);
    const __m256 other = _mm256_add_ps(x, _mm256_mul_ps(_mm256_sub_ps(yc, ey), slope));
    const __m256 right = _mm256_castsi256_ps(_mm256_set1_epi32(s.long_right ? -1 : 0));
    __m256 left = _mm256_blendv_ps(lng, other, right);
    if constexpr (ABOVE)
        left = _mm256_blendv_ps(left, _mm256_set1_ps(__builtin_inff()),
                                _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(s.r0), y)));
    _mm256_store_ps(xl, left);
    _mm256_store_ps(xr, _mm256_blendv_ps(other, lng, right));
}
// firstCentres, eight lanes.
SR_WIDE __m256i firstCentres8(__m256 c, __m256 limit) {
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 f = _mm256_sub_ps(_mm256_min_ps(_mm256_max_ps(c, half), limit), half);
    const __m256i i = _mm256_cvttps_epi32(f);
    return _mm256_sub_epi32(i, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(i), f, _CMP_LT_OS)));
}
// The covered lanes of eight pixels whose centres are px on the row whose
// left and right edges are at xl[0] and xr[0] and, with TWO, of the next
// row's, whose are at xl[1] and xr[1]: a centre at or right of the left
// edge and left of the right one.
SR_WIDE __m256 covered8(__m256 px, const float *xl, const float *xr) {
    return _mm256_and_ps(_mm256_cmp_ps(px, _mm256_broadcast_ss(xl), _CMP_GE_OS),
                         _mm256_cmp_ps(px, _mm256_broadcast_ss(xr), _CMP_LT_OS));
}
template <bool TWO> SR_WIDE __m256i coverage2(__m256 px, const float *xl, const float *xr) {
    const __m256 first = covered8(px, xl, xr), second = TWO ? covered8(px, xl + 1, xr + 1) : first;
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(_mm256_castps_si256(first), _mm256_castps_si256(second)), 0xD8);
}

// A triangle's planes at the centre of its bounding box's first pixel,
// and their steps a pixel along x and y: depth and colour in lanes 0 to 3,
// the map's u and v in lanes 4 and 5.
struct wide_planes {
    __m256 at, dx, dy;
};

// The interpolants' lanes on the first row, and their steps a row.
// Plane k's lanes on a row from its value at lane 0 (a) and its step a
// pixel (dx), spread across the register where they are (not through
// memory); and its step a row (dy).
SR_WIDE __m256i planeLanes(__m256 a, __m256 dx, int k) {
    const __m256i at = __m256i(gWideConstants.plane[k]);
    const __m256 j = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_permutevar8x32_ps(a, at), _mm256_mul_ps(j, _mm256_permutevar8x32_ps(dx, at))));
}
SR_WIDE __m256i planeRows(__m256i dy, int k) {
    return _mm256_permutevar8x32_epi32(dy, __m256i(gWideConstants.plane[k]));
}

template <int SMOOTH, int TX> SR_WIDE void firstLanes(const wide_planes &w, wide_group *i, wide_group *d) {
    const __m256 scale = _mm256_setr_ps(65536, kColourUnit, kColourUnit, kColourUnit, 65536, 65536, 65536, 65536);
    const __m256 a = _mm256_mul_ps(w.at, scale), dx = _mm256_mul_ps(w.dx, scale);
    const __m256i dy = _mm256_cvttps_epi32(_mm256_mul_ps(w.dy, scale));
    i->z = planeLanes(a, dx, 0), d->z = planeRows(dy, 0);
    if constexpr (varies(SMOOTH))
        i->k0 = planeLanes(a, dx, 1), d->k0 = planeRows(dy, 1);
    if constexpr (SMOOTH == S_RGB) {
        i->k1 = planeLanes(a, dx, 2), i->k2 = planeLanes(a, dx, 3);
        d->k1 = planeRows(dy, 2), d->k2 = planeRows(dy, 3);
    }
    if constexpr (TX != W_NONE) {
        i->u = planeLanes(a, dx, 4), i->v = planeLanes(a, dx, 5);
        d->u = planeRows(dy, 4), d->v = planeRows(dy, 5);
    }
}

// A triangle of at most eight columns, two rows of its bounding box at a
// time (the last alone when they are odd). (The set-up is not __restrict:
// most triangles take one pass of eight rows, and a set-up that may change
// under the stores is read where the pass needs it, not copied beside the
// pass before it.)
template <bool DEPTH, int SMOOTH, int TX, int GATHER>
SR_WIDE void block2(const sr_target &__restrict t, const sr_paint &__restrict p, const sr_tri &s,
                    const wide_planes &w) {
    const wide_state g = wideStateOf<TX>(p, s);
    const int bx = s.c0;
    wide_group i{}, d{};
    firstLanes<SMOOTH, TX>(w, &i, &d);
    const wide_group d2 = step<SMOOTH, TX>(d, d);
    // Lane centres; the edges' places on eight rows at a time, a row a
    // lane, and a row's coverage from them as the one-row kernels find it.
    const __m256 px =
        _mm256_add_ps(_mm256_set1_ps(float(bx)), _mm256_setr_ps(0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f));
    alignas(32) float xl[8], xr[8];
    const ptrdiff_t crowStep = t.colour_row, zrowStep = DEPTH ? t.depth_row : 0;
    vt_uint_8 *crow = t.colour + ptrdiff_t(s.r0) * t.colour_row + 2 * bx;
    vt_uint_8 *zrow = DEPTH ? t.depth + ptrdiff_t(s.r0) * t.depth_row + 2 * bx : nullptr;
    if (s.r2 - s.r0 <= 8 && s.r0 > 0) {
        // Of an odd count of rows the first goes in the second half of a
        // group, the row above it in the first half drawing nothing (its
        // pixels stored as they were): one way through every count.
        const int odd = (s.r2 - s.r0) & 1;
        const __m256i back = _mm256_set1_epi32(-odd);
        i = unstep<SMOOTH, TX>(i, d, back);
        crow -= odd * crowStep;
        if constexpr (DEPTH)
            zrow -= odd * zrowStep;
        edges8<true>(s, s.r0 - odd, xl, xr);
        for (int j = 0, rows = s.r2 - s.r0 + odd; j < rows; j += 2) {
            group16<true, DEPTH, SMOOTH, TX, GATHER>(g, coverage2<true>(px, xl + j, xr + j), i, d, crow, crowStep, zrow,
                                                     zrowStep);
            i = step<SMOOTH, TX>(i, d2);
            crow += 2 * crowStep;
            if constexpr (DEPTH)
                zrow += 2 * zrowStep;
        }
        return;
    }
    for (int y0 = s.r0; y0 < s.r2; y0 += 8) {
        edges8(s, y0, xl, xr);
        const int rows = s.r2 - y0 < 8 ? s.r2 - y0 : 8;
        int j = 0;
        for (; j + 1 < rows; j += 2) {
            const __m256i mask = coverage2<true>(px, xl + j, xr + j);
            group16<true, DEPTH, SMOOTH, TX, GATHER>(g, mask, i, d, crow, crowStep, zrow, zrowStep);
            i = step<SMOOTH, TX>(i, d2);
            crow += 2 * crowStep;
            if constexpr (DEPTH)
                zrow += 2 * zrowStep;
        }
        if (j < rows)
            group16<false, DEPTH, SMOOTH, TX, GATHER>(g, coverage2<false>(px, xl + j, xr + j), i, d, crow, crowStep,
                                                      zrow, zrowStep);
    }
}

// The covered lanes of four pixels whose centres are px (twice over) on
// each of four rows, the rows' edges at xl[0..3] and xr[0..3], as a group
// of rows4 holds them; none on rows from `rows` on. (Each half of a
// register of lanes takes a row and the one two rows on, as rows4 lays
// them out.)
SR_WIDE __m256i coveredTwo(__m256 px, const float *xl, const float *xr) {
    const __m256 l = _mm256_set_m128(_mm_broadcast_ss(xl + 2), _mm_broadcast_ss(xl));
    const __m256 h = _mm256_set_m128(_mm_broadcast_ss(xr + 2), _mm_broadcast_ss(xr));
    return _mm256_castps_si256(_mm256_and_ps(_mm256_cmp_ps(px, l, _CMP_GE_OS), _mm256_cmp_ps(px, h, _CMP_LT_OS)));
}
SR_WIDE __m256i coverage4(__m256 px, const float *xl, const float *xr, int rows) {
    const __m256i in = _mm256_packs_epi32(coveredTwo(px, xl, xr), coveredTwo(px, xl + 1, xr + 1));
    const __m256i lane = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm256_and_si256(in, _mm256_cmpgt_epi16(_mm256_set1_epi16(short(4 * rows)), lane));
}

// A row's first four lanes moved by whole rows' steps dy: by rows[k] in
// half k. (A product's low half is what that many steps one at a time
// add up to, wrapping.)
SR_WIDE __m256i rowsOn(__m256i row, __m256i dy, __m256i rows) {
    return _mm256_add_epi32(_mm256_permute4x64_epi64(row, 0x44), _mm256_mullo_epi32(dy, rows));
}

// A triangle of at most four columns, four rows of its bounding box at a
// time: a group holds four pixels of each, the lanes holding what the
// two-row kernel's lanes of those columns hold.
template <bool DEPTH, int SMOOTH, int TX, int GATHER>
SR_WIDE void block4(const sr_target &__restrict t, const sr_paint &__restrict p, const sr_tri &s,
                    const wide_planes &w) {
    const wide_state g = wideStateOf<TX>(p, s);
    const int bx = s.c0;
    wide_group i{}, d{};
    firstLanes<SMOOTH, TX>(w, &i, &d);
    // Up to sixteen rows go as a multiple of four, the rows above the
    // first making up the count (below).
    const int pad = (s.r0 - s.r2) & 3;
    const bool padded = s.r2 - s.r0 <= 16 && s.r0 >= pad;
    const int back = padded ? pad : 0;
    // The lanes of the first group's first and third rows; the second and
    // fourth are a row's step on. A group's step is four rows'.
    const __m256i rows = _mm256_add_epi32(_mm256_set1_epi32(-back), _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2));
    wide_group d4{};
    i.z = rowsOn(i.z, d.z, rows), d4.z = _mm256_slli_epi32(d.z, 2);
    if constexpr (varies(SMOOTH))
        i.k0 = rowsOn(i.k0, d.k0, rows), d4.k0 = _mm256_slli_epi32(d.k0, 2);
    if constexpr (SMOOTH == S_RGB) {
        i.k1 = rowsOn(i.k1, d.k1, rows), d4.k1 = _mm256_slli_epi32(d.k1, 2);
        i.k2 = rowsOn(i.k2, d.k2, rows), d4.k2 = _mm256_slli_epi32(d.k2, 2);
    }
    if constexpr (TX != W_NONE) {
        i.u = rowsOn(i.u, d.u, rows), d4.u = _mm256_slli_epi32(d.u, 2);
        i.v = rowsOn(i.v, d.v, rows), d4.v = _mm256_slli_epi32(d.v, 2);
    }
    const __m256 px =
        _mm256_add_ps(_mm256_set1_ps(float(bx)), _mm256_setr_ps(0.5f, 1.5f, 2.5f, 3.5f, 0.5f, 1.5f, 2.5f, 3.5f));
    alignas(32) float xl[16], xr[16];
    const ptrdiff_t crowStep = t.colour_row, zrowStep = DEPTH ? t.depth_row : 0;
    vt_uint_8 *crow = t.colour + ptrdiff_t(s.r0) * t.colour_row + 2 * bx;
    vt_uint_8 *zrow = DEPTH ? t.depth + ptrdiff_t(s.r0) * t.depth_row + 2 * bx : nullptr;
    if (padded) {
        // The rows above the first draw nothing in the first group (their
        // pixels stored as they were): whole groups, with no branch to
        // guess on the count.
        crow -= pad * crowStep;
        if constexpr (DEPTH)
            zrow -= pad * zrowStep;
        const int rows = s.r2 - s.r0 + pad;
        edges8<true>(s, s.r0 - pad, xl, xr);
        if (rows > 8)
            edges8(s, s.r0 - pad + 8, xl + 8, xr + 8);
        for (int j = 0; j < rows; j += 4) {
            const __m256i mask = coverage4(px, xl + j, xr + j, 4);
            pairIn<DEPTH, SMOOTH, TX, rows4full, GATHER>(rows4full{}, g, mask, i, step<SMOOTH, TX>(i, d), crow,
                                                         crowStep, zrow, zrowStep);
            i = step<SMOOTH, TX>(i, d4);
            crow += 4 * crowStep;
            if constexpr (DEPTH)
                zrow += 4 * zrowStep;
        }
        return;
    }
    for (int y0 = s.r0; y0 < s.r2; y0 += 8) {
        edges8(s, y0, xl, xr);
        const int rows = s.r2 - y0 < 8 ? s.r2 - y0 : 8;
        for (int j = 0; j < rows; j += 4) {
            const int k = rows - j < 4 ? rows - j : 4;
            pairIn<DEPTH, SMOOTH, TX, rows4, GATHER>(rows4{k}, g, coverage4(px, xl + j, xr + j, k), i,
                                                     step<SMOOTH, TX>(i, d), crow, crowStep, zrow, zrowStep);
            i = step<SMOOTH, TX>(i, d4);
            crow += 4 * crowStep;
            if constexpr (DEPTH)
                zrow += 4 * zrowStep;
        }
    }
}

// For a step d a pixel: lane j of eight d times j, and d times 8 and 16
// (wrapping, as the one-row kernels step).
// (A product's low half is the wrapped one; lanes put together from eight
// scalar products cost several times the one multiply.)
SR_WIDE void steps(vt_int_32 d, __m256i *ramp, __m256i *half, __m256i *next) {
    const __m256i e = _mm256_set1_epi32(d);
    *ramp = _mm256_mullo_epi32(e, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    *half = _mm256_slli_epi32(e, 3);
    *next = _mm256_slli_epi32(e, 4);
}

// The runs [xs, xe) of sixteen rows from y0 on and their first pixels'
// depth, colour and texels in 16.16: the scan-line walk's and the span
// set-up's arithmetic with a row in each lane, the same operations in the
// same order, so each row starts where the one-row span kernel starts it.
// (Sixteen: most larger triangles' rows, found eight at a time, go in one
// loop with one count to guess.)
struct row_starts {
    alignas(32) vt_int_32 xs[16], xe[16], a[4][16], t[2][16];
};
// A plane at (fx, fy) from the top vertex, held to [lo, hi] and scaled to
// whole numbers, as toFixed does it.
SR_WIDE void plane8(vt_int_32 *out, float at, float dx, float dy, __m256 fx, __m256 fy, float lo, float hi,
                    float scale) {
    const __m256 v = _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(at), _mm256_mul_ps(_mm256_set1_ps(dx), fx)),
                                   _mm256_mul_ps(_mm256_set1_ps(dy), fy));
    const __m256 c = _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(lo)), _mm256_set1_ps(hi));
    _mm256_store_si256(reinterpret_cast<__m256i *>(out), _mm256_cvttps_epi32(_mm256_mul_ps(c, _mm256_set1_ps(scale))));
}
// (The left and right edges are chosen lane by lane, as edges8 does: a
// branch on the long edge's side is a guess on every triangle, half of
// them wrong, and leads the compiler to a copy of the whole loop for each
// side.)
// Rows y0 + h to y0 + h + 7 (h: 0 or 8).
template <int SMOOTH, int TX> SR_WIDE void rowStarts(row_starts *o, const sr_tri &s, float width, int y0, int h) {
    y0 += h;
    const __m256i y = _mm256_add_epi32(_mm256_set1_epi32(y0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256 yc = _mm256_add_ps(_mm256_cvtepi32_ps(y), _mm256_set1_ps(0.5f));
    // Rows from the middle vertex's on walk the lower half's edges.
    const __m256 lower = _mm256_castsi256_ps(_mm256_cmpgt_epi32(y, _mm256_set1_epi32(s.r1 - 1)));
    const __m256 limit = _mm256_set1_ps(width + 0.5f);
    const __m256 lng = _mm256_add_ps(_mm256_set1_ps(s.lng.x), _mm256_mul_ps(_mm256_sub_ps(yc, _mm256_set1_ps(s.lng.y)),
                                                                            _mm256_set1_ps(s.lng.slope)));
    const sr_edge *const halves[2] = {&s.upper, &s.lower};
    const __m256 other = edgeAt8(halves, yc, lower);
    const __m256 right = _mm256_castsi256_ps(_mm256_set1_epi32(-int(s.long_right)));
    const __m256i xs = firstCentres8(_mm256_blendv_ps(lng, other, right), limit);
    _mm256_store_si256(reinterpret_cast<__m256i *>(o->xs + h), xs);
    _mm256_store_si256(reinterpret_cast<__m256i *>(o->xe + h),
                       firstCentres8(_mm256_blendv_ps(other, lng, right), limit));
    const __m256 fx = _mm256_sub_ps(_mm256_add_ps(_mm256_cvtepi32_ps(xs), _mm256_set1_ps(0.5f)), _mm256_set1_ps(s.x0));
    const __m256 fy = _mm256_sub_ps(yc, _mm256_set1_ps(s.y0));
    for (int k = 0; k < (SMOOTH == S_RGB ? 4 : varies(SMOOTH) ? 2 : 1); k++)
        plane8(o->a[k] + h, s.a[k], s.adx[k], s.ady[k], fx, fy, kRangeRGB.lo[k], kRangeRGB.hi[k], kRangeRGB.scale[k]);
    if constexpr (TX != W_NONE)
        for (int k = 0; k < 2; k++)
            plane8(o->t[k] + h, s.t[k], s.tdx[k], s.tdy[k], fx, fy, -kTexLimit, kTexLimit, 65536);
}

// Row j's lanes of a batch: its first pixel's values, and lane j that
// plus j steps (ramp).
template <int SMOOTH, int TX> SR_WIDE wide_group spanStart(const row_starts &b, const wide_group &ramp, int j) {
    wide_group i{};
    i.z = _mm256_add_epi32(_mm256_set1_epi32(b.a[0][j]), ramp.z);
    if constexpr (varies(SMOOTH))
        i.k0 = _mm256_add_epi32(_mm256_set1_epi32(b.a[1][j]), ramp.k0);
    if constexpr (SMOOTH == S_RGB) {
        i.k1 = _mm256_add_epi32(_mm256_set1_epi32(b.a[2][j]), ramp.k1);
        i.k2 = _mm256_add_epi32(_mm256_set1_epi32(b.a[3][j]), ramp.k2);
    }
    if constexpr (TX != W_NONE) {
        i.u = _mm256_add_epi32(_mm256_set1_epi32(b.t[0][j]), ramp.u);
        i.v = _mm256_add_epi32(_mm256_set1_epi32(b.t[1][j]), ramp.v);
    }
    return i;
}

// Larger triangles a span at a time. Most of their spans are short (the
// rows of a thin triangle a few pixels each), so two spans of at most
// eight pixels go together, one in each half of the registers; a longer
// span goes alone, sixteen pixels a group. Each lane starts from its
// span's first pixel by the same whole-number steps as the one-row span
// kernel's, so the two draw the same, and no group reaches more than
// seven pixels past its span, as theirs do not. (The set-up is not
// __restrict: its planes are read where the rows need them, not copied
// beside the pass first.)
template <bool DEPTH, int SMOOTH, int TX, int GATHER>
__attribute__((target("avx2"))) void span2(const sr_target &__restrict t, const sr_paint &__restrict p,
                                           const sr_tri &s) {
    const wide_state g = wideStateOf<TX>(p, s);
    const v4f scale = {65536, kColourUnit, kColourUnit, kColourUnit};
    const v4i dx = toFixed(s.adx, v4f{-32767, -255, -255, -255}, v4f{32767, 255, 255, 255}, scale);
    // Each lane's offset from lane 0 of its half, the step from the first
    // half to the second, and from a group to the next.
    wide_group ramp{}, half{}, next{};
    steps(dx[0], &ramp.z, &half.z, &next.z);
    if constexpr (varies(SMOOTH))
        steps(dx[1], &ramp.k0, &half.k0, &next.k0);
    if constexpr (SMOOTH == S_RGB) {
        steps(dx[2], &ramp.k1, &half.k1, &next.k1);
        steps(dx[3], &ramp.k2, &half.k2, &next.k2);
    }
    if constexpr (TX != W_NONE) {
        steps(vt_int_32(s.du), &ramp.u, &half.u, &next.u);
        steps(vt_int_32(s.dv), &ramp.v, &half.v, &next.v);
    }
    const __m256i lane = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i halves = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    // Where every row has sixteen pixels from any of the triangle's on, a
    // long span's last group is whole: a store of what was there where it
    // does not draw costs less than a branch on the span's length.
    const bool whole = s.c1 + 15 <= t.width;
    // A short span waiting for another.
    bool waiting = false;
    wide_group wi{};
    int wn = 0;
    vt_uint_8 *wc = nullptr, *wz = nullptr;
    // The rows as the scan-line walk gives them, their runs and first
    // pixels found eight rows at a time, drawn sixteen at a time.
    const float width = float(t.width);
    row_starts b;
    for (int y0 = s.r0; y0 < s.r2; y0 += 16) {
        const int rows = s.r2 - y0 < 16 ? s.r2 - y0 : 16;
        rowStarts<SMOOTH, TX>(&b, s, width, y0, 0);
        // The rows from the first with pixels to the last: a thin
        // triangle's first or last row is often empty, which a test in the
        // loop would guess wrong as often as not. (The rows between are
        // not.)
        auto spanned = [&](int h) SR_WIDE_LAMBDA {
            const __m256i xs = _mm256_load_si256(reinterpret_cast<const __m256i *>(b.xs + h));
            const __m256i xe = _mm256_load_si256(reinterpret_cast<const __m256i *>(b.xe + h));
            return unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(xe, xs)))) << h;
        };
        unsigned full = spanned(0);
        if (rows > 8) {
            rowStarts<SMOOTH, TX>(&b, s, width, y0, 8);
            full |= spanned(8);
        }
        full &= (1u << rows) - 1;
        if (full == 0)
            continue;
        // A row at a time, a short span waiting for the next.
        auto row = [&](int j) SR_WIDE_LAMBDA {
            if (b.xs[j] >= b.xe[j])
                return;
            const int y = y0 + j, xs = b.xs[j];
            int n = b.xe[j] - xs;
            wide_group i = spanStart<SMOOTH, TX>(b, ramp, j);
            vt_uint_8 *crow = t.colour + ptrdiff_t(y) * t.colour_row + 2 * xs;
            vt_uint_8 *zrow = DEPTH ? t.depth + ptrdiff_t(y) * t.depth_row + 2 * xs : nullptr;
            if (n <= 8) {
                if (!waiting) {
                    waiting = true;
                    wi = i, wn = n, wc = crow, wz = zrow;
                    return;
                }
                const __m256i mask =
                    _mm256_cmpgt_epi16(_mm256_set_m128i(_mm_set1_epi16(short(n)), _mm_set1_epi16(short(wn))), halves);
                pair16<true, DEPTH, SMOOTH, TX, GATHER>(g, mask, wi, i, wc, crow - wc, wz, DEPTH ? zrow - wz : 0);
                waiting = false;
                return;
            }
            for (; n > 16; n -= 16) {
                group16<true, DEPTH, SMOOTH, TX, GATHER>(g, _mm256_set1_epi16(-1), i, half, crow, 16, zrow, 16);
                i = step<SMOOTH, TX>(i, next);
                crow += 32;
                if constexpr (DEPTH)
                    zrow += 32;
            }
            const __m256i mask = _mm256_cmpgt_epi16(_mm256_set1_epi16(short(n)), lane);
            if (n > 8 || whole)
                group16<true, DEPTH, SMOOTH, TX, GATHER>(g, mask, i, half, crow, 16, zrow, 16);
            else
                group16<false, DEPTH, SMOOTH, TX, GATHER>(g, mask, i, half, crow, 16, zrow, 16);
        };
        const int first = __builtin_ctz(full), end = 32 - __builtin_clz(full);
        if (((full >> first) & ((full >> first) + 1)) != 0) {
            for (int j = first; j < end; j++)
                row(j);
            continue;
        }
        // Every row from first to end has pixels (as a triangle's do): two
        // rows a group, the last of an odd count twice over (both halves
        // the same lanes, pixels and values, so the second store repeats
        // the first), with no row waiting to guess about.
        for (int j = first; j < end; j += 2) {
            const int j1 = j + 1 < end ? j + 1 : j;
            const int n0 = b.xe[j] - b.xs[j], n1 = b.xe[j1] - b.xs[j1];
            if (n0 > 8 || n1 > 8) {
                row(j);
                if (j1 != j)
                    row(j1);
                continue;
            }
            const __m256i mask =
                _mm256_cmpgt_epi16(_mm256_set_m128i(_mm_set1_epi16(short(n1)), _mm_set1_epi16(short(n0))), halves);
            vt_uint_8 *c0 = t.colour + ptrdiff_t(y0 + j) * t.colour_row + 2 * b.xs[j];
            vt_uint_8 *c1 = t.colour + ptrdiff_t(y0 + j1) * t.colour_row + 2 * b.xs[j1];
            vt_uint_8 *z0 = DEPTH ? t.depth + ptrdiff_t(y0 + j) * t.depth_row + 2 * b.xs[j] : nullptr;
            vt_uint_8 *z1 = DEPTH ? t.depth + ptrdiff_t(y0 + j1) * t.depth_row + 2 * b.xs[j1] : nullptr;
            pair16<true, DEPTH, SMOOTH, TX, GATHER>(g, mask, spanStart<SMOOTH, TX>(b, ramp, j),
                                                    spanStart<SMOOTH, TX>(b, ramp, j1), c0, c1 - c0, z0,
                                                    DEPTH ? z1 - z0 : 0);
        }
    }
    if (waiting)
        pair16<false, DEPTH, SMOOTH, TX, GATHER>(g, _mm256_cmpgt_epi16(_mm256_set1_epi16(short(wn)), lane), wi, wi, wc,
                                                 0, wz, 0);
}

// The set-up of a triangle the groups may draw (groupSetUp, with the
// planes of depth, colour and the map side by side); false when it is
// done.
//
// A triangle of one row is not asked first whether it holds a pixel
// centre: every way on draws only the pixels whose centres it holds, so
// one that holds none is drawn as nothing. The answer comes at the end of
// the edges' arithmetic, and a third of such rows hold none, at random:
// each guess the processor lost there threw away all it had begun of the
// triangle, which cost more than drawing the empty ones.
template <bool SMOOTH, bool TEXTURED>
SR_WIDE bool wideSetUp(const sr_target &t, const sr_paint &p, const sr_svert *a, const sr_svert *b, const sr_svert *c,
                       const sr_flat &flat, sr_tri &s, wide_planes &w) {
    sr_corners k;
    if (!edgesOf<false, false>(t, a, b, c, s, k))
        return false;
    if (!SMOOTH)
        flatOf(s, flat, true, 255.0f);
    s.affine = true;
    s.du = s.dv = 0;
    s.wrapped = TEXTURED;
    if constexpr (!TEXTURED) {
        colourPlanes(s, *a, *b, *c, k, true);
        w.at = _mm256_castps128_ps256(s.a), w.dx = _mm256_castps128_ps256(s.adx);
        w.dy = _mm256_castps128_ps256(s.ady);
        return true;
    }
    v4f ta, tb, tc;
    if (!textureCorners(s, p, *a, *b, *c, &ta, &tb, &tc)) {
        colourPlanes(s, *a, *b, *c, k, true);
        textureSetUp(s, p, *a, *b, *c, k);
        drawScanLines(t, p, s);
        return false;
    }
    textureMap(s, p);
    // planesOf, both at once.
    const __m256 vbias = _mm256_setzero_ps();
    const __m256 va = _mm256_set_m128(ta, _mm_add_ps(load4(&a->z), _mm256_castps256_ps128(vbias)));
    const __m256 vb = _mm256_set_m128(tb, _mm_add_ps(load4(&b->z), _mm256_castps256_ps128(vbias)));
    const __m256 vc = _mm256_set_m128(tc, _mm_add_ps(load4(&c->z), _mm256_castps256_ps128(vbias)));
    if (k.needle) {
        w.at = _mm256_mul_ps(_mm256_add_ps(_mm256_add_ps(va, vb), vc), _mm256_set1_ps(1.0f / 3));
        w.dx = w.dy = _mm256_setzero_ps();
    } else {
        const __m256 ab = _mm256_sub_ps(vb, va), ac = _mm256_sub_ps(vc, va), inv = _mm256_set1_ps(k.inv);
        w.at = va;
        w.dx = _mm256_mul_ps(
            _mm256_sub_ps(_mm256_mul_ps(ab, _mm256_set1_ps(k.dxy[3])), _mm256_mul_ps(ac, _mm256_set1_ps(k.dxy[1]))),
            inv);
        w.dy = _mm256_mul_ps(
            _mm256_sub_ps(_mm256_mul_ps(ac, _mm256_set1_ps(k.dxy[0])), _mm256_mul_ps(ab, _mm256_set1_ps(k.dxy[2]))),
            inv);
    }
    return true;
}

// A textured triangle's planes as the set-up record holds them, for the
// kernels that read them there (the groups take them from w).
SR_WIDE void recordPlanes(sr_tri &s, const wide_planes &w) {
    s.a = _mm256_castps256_ps128(w.at), s.adx = _mm256_castps256_ps128(w.dx), s.ady = _mm256_castps256_ps128(w.dy);
    s.t = _mm256_extractf128_ps(w.at, 1), s.tdx = _mm256_extractf128_ps(w.dx, 1);
    s.tdy = _mm256_extractf128_ps(w.dy, 1);
}

// For a triangle of at most eight columns: its planes moved to the centre
// of its bounding box's first pixel, and whether every lane of every row
// holds its value without wrapping (blockFits, both at once).
template <bool TEXTURED> SR_WIDE bool wideFits(const sr_tri &s, wide_planes &w) {
    const float fx = float(s.c0) + 0.5f - s.x0, fy = float(s.r0) + 0.5f - s.y0, rows = float(s.r2 - s.r0);
    w.at = _mm256_add_ps(_mm256_add_ps(w.at, _mm256_mul_ps(w.dx, _mm256_set1_ps(fx))),
                         _mm256_mul_ps(w.dy, _mm256_set1_ps(fy)));
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 extent = _mm256_add_ps(
        _mm256_add_ps(_mm256_andnot_ps(sign, w.at), _mm256_mul_ps(_mm256_andnot_ps(sign, w.dx), _mm256_set1_ps(7))),
        _mm256_mul_ps(_mm256_andnot_ps(sign, w.dy), _mm256_set1_ps(rows - 1)));
    const __m256 limits = _mm256_setr_ps(32767, 30000, 30000, 30000, 30000, 30000, 30000, 30000);
    return (_mm256_movemask_ps(_mm256_cmp_ps(extent, limits, _CMP_NLT_US)) & (TEXTURED ? 0x3F : 0x0F)) == 0;
}

// Whether a map's kernels take its texels as they are: unlit, each is
// drawn unscaled.
template <int TX> SR_WIDE bool unlitMap(const sr_paint &p) { return TX != W_NONE && p.shade == SR_SHADE_NONE; }

// A larger triangle a span at a time.
template <bool DEPTH, bool SMOOTH, int TX, int GATHER>
SR_WIDE void spans(const sr_target &t, const sr_paint &p, const sr_tri &s, bool grey) {
    constexpr int kBare = TX != W_NONE ? S_TEXEL : S_FLAT;
    !SMOOTH ? (unlitMap<TX>(p) ? span2<DEPTH, kBare, TX, GATHER>(t, p, s) : span2<DEPTH, S_FLAT, TX, GATHER>(t, p, s))
    : grey  ? span2<DEPTH, S_GREY, TX, GATHER>(t, p, s)
            : span2<DEPTH, S_RGB, TX, GATHER>(t, p, s);
}

// A triangle of at most eight columns and two rows or more: four rows a
// group where it has at most four columns and more than two rows, else two.
template <bool DEPTH, bool SMOOTH, int TX, int GATHER>
SR_WIDE void blocks(const sr_target &t, const sr_paint &p, const sr_tri &s, const wide_planes &w, bool grey) {
    constexpr int kBare = TX != W_NONE ? S_TEXEL : S_FLAT;
    const bool bare = unlitMap<TX>(p);
    if (s.c1 - s.c0 <= 4 && s.r2 - s.r0 > 2) {
        !SMOOTH ? (bare ? block4<DEPTH, kBare, TX, GATHER>(t, p, s, w) : block4<DEPTH, S_FLAT, TX, GATHER>(t, p, s, w))
        : grey  ? block4<DEPTH, S_GREY, TX, GATHER>(t, p, s, w)
                : block4<DEPTH, S_RGB, TX, GATHER>(t, p, s, w);
    } else {
        !SMOOTH ? (bare ? block2<DEPTH, kBare, TX, GATHER>(t, p, s, w) : block2<DEPTH, S_FLAT, TX, GATHER>(t, p, s, w))
        : grey  ? block2<DEPTH, S_GREY, TX, GATHER>(t, p, s, w)
                : block2<DEPTH, S_RGB, TX, GATHER>(t, p, s, w);
    }
}

// A set-up triangle of the two-row routes drawn: by the groups where it
// fits them (w: its planes at its bounding box's first pixel), else span by
// span; its planes in s (and, textured, recordPlanes's).
template <bool DEPTH, bool SMOOTH, int TX>
SR_WIDE void wideDraw(const sr_target &t, const sr_paint &p, sr_tri &s, const wide_planes &w, bool fits, bool grey) {
    if (fits) {
        // An untextured row goes through the two-row groups too (its lanes
        // and coverage are the one-row kernel's): most are a few pixels,
        // and the table's call and its set-up cost more than the group.
        if (TX != W_NONE && s.r2 - s.r0 <= 1) {
            s.a0 = _mm256_castps256_ps128(w.at), s.t0 = _mm256_extractf128_ps(w.at, 1);
            rowBlocks()[(DEPTH ? 9 : 0) + (SMOOTH ? (grey ? 6 : 3) : 0) + TX](t, p, s);
        } else if (TX != W_NONE && gatherOf<TX>(p, s) == G_BEFORE) {
            blocks<DEPTH, SMOOTH, TX, G_BEFORE>(t, p, s, w, grey);
        } else {
            blocks<DEPTH, SMOOTH, TX, G_ANY>(t, p, s, w, grey);
        }
        return;
    }
    if constexpr (TX != W_NONE)
        textureSteps(s);
    // A span's last group reaches at most seven pixels past the triangle.
    if (s.c1 + 7 > t.width)
        return drawScanLines(t, p, s);
    if (TX != W_NONE && gatherOf<TX>(p, s) == G_BEFORE)
        return spans<DEPTH, SMOOTH, TX, G_BEFORE>(t, p, s, grey);
    spans<DEPTH, SMOOTH, TX, G_ANY>(t, p, s, grey);
}

// A triangle of a drawing state the groups can draw, two rows at a time:
// the set-up and the kernels of at most eight columns in one routine.
template <bool DEPTH, bool SMOOTH, int TX>
__attribute__((target("avx2"))) void wideRoute(const sr_target &t, const sr_paint &p, const sr_svert *a,
                                               const sr_svert *b, const sr_svert *c, const sr_flat &flat) {
    sr_tri s;
    wide_planes w;
    if (!wideSetUp<SMOOTH, TX != W_NONE>(t, p, a, b, c, flat, s, w))
        return;
    // Kernels follow one channel where the three are the same.
    const bool grey =
        SMOOTH && greyPlanes(_mm256_castps256_ps128(w.at), _mm256_castps256_ps128(w.dx), _mm256_castps256_ps128(w.dy));
    const wide_planes top = w;
    const bool fits = s.c1 - s.c0 <= 8 && s.c0 + 8 <= t.width && wideFits<TX != W_NONE>(s, w);
    if constexpr (TX != W_NONE)
        recordPlanes(s, top);
    wideDraw<DEPTH, SMOOTH, TX>(t, p, s, w, fits, grey);
}

// Index: depth x 6 + smooth x 3 + texture.
constexpr tri_route *kWideRoutes[12] = {
    &wideRoute<false, false, W_NONE>, &wideRoute<false, false, W_565>, &wideRoute<false, false, W_LUT>,
    &wideRoute<false, true, W_NONE>,  &wideRoute<false, true, W_565>,  &wideRoute<false, true, W_LUT>,
    &wideRoute<true, false, W_NONE>,  &wideRoute<true, false, W_565>,  &wideRoute<true, false, W_LUT>,
    &wideRoute<true, true, W_NONE>,   &wideRoute<true, true, W_565>,   &wideRoute<true, true, W_LUT>};

// ---- Lists of triangles ---------------------------------------------------------

// Eight triangles' corners' x and y, depth, three colours and, TEXTURED,
// the map's u and v: lane j triangle j's.
struct wide_corners {
    v8f x[3], y[3], z[3], r[3], g[3], b[3], u[3], v[3], q[3];
};
template <bool TEXTURED> SR_WIDE wide_corners wideCorners(const sr_tri_todo *f, bool perspective) {
    wide_corners e;
    for (int v = 0; v < 3; v++) {
        eightPairs(f, v, offsetof(sr_svert, x), &e.x[v], &e.y[v]);
        eightPairs(f, v, offsetof(sr_svert, z), &e.z[v], &e.r[v]);
        eightPairs(f, v, offsetof(sr_svert, c) + sizeof(vt_float), &e.g[v], &e.b[v]);
        if (TEXTURED)
            eightPairs(f, v, offsetof(sr_svert, u), &e.u[v], &e.v[v]);
        if (TEXTURED && perspective) {
            v8f vz;
            eightPairs(f, v, offsetof(sr_svert, q), &e.q[v], &vz);
        }
    }
    return e;
}

// The set-up of eight triangles at once, lane by lane the same operations
// on the same values as wideRoute's: edgesOf's rows, columns and edges,
// the depth and colour planes, greyPlanes, and wideFits' planes at the
// first pixel and its answer; TEXTURED, an affinely stepped map's too
// (textureCorners' period offsets and planesOf's planes of u and v, in
// lanes 0 and 1 of t, tdx, tdy and tfirst). The triangles to draw (a
// pixel centre in the bounding box, or on the row of one of one row, and
// an area), those the groups of at most eight columns take, and the grey
// ones a bit each.
struct wide_eight : sr_eight_sides {
    int drawn, fits, grey;
    int perspective; // (TEXTURED) stepped on the screen, the map would err too far
    alignas(16) v4f at[8], dx[8], dy[8], first[8];
    alignas(16) v4f t[8], tdx[8], tdy[8], tfirst[8];
};
template <bool TEXTURED>
SR_WIDE void wideEight(const sr_target &t, const sr_paint &p, const sr_tri_todo *f, wide_eight &__restrict e) {
    const bool perspective = TEXTURED && p.perspective;
    wide_corners k = wideCorners<TEXTURED>(f, perspective);
    // edgesOf's swaps: where q lies above p.
    auto order = [&](int p, int q) SR_WIDE_LAMBDA {
        const __m256 m = _mm256_cmp_ps(k.y[q], k.y[p], _CMP_LT_OQ);
        auto swap = [&](v8f &u, v8f &v) SR_WIDE_LAMBDA { eightSwap(m, u, v); };
        swap(k.x[p], k.x[q]);
        swap(k.y[p], k.y[q]);
        swap(k.z[p], k.z[q]);
        swap(k.r[p], k.r[q]);
        swap(k.g[p], k.g[q]);
        swap(k.b[p], k.b[q]);
        if (TEXTURED) {
            swap(k.u[p], k.u[q]);
            swap(k.v[p], k.v[q]);
        }
        if (perspective)
            swap(k.q[p], k.q[q]);
    };
    order(0, 1);
    order(1, 2);
    order(0, 1);
    const sr_eight_frame g = eightFrame(t, k.x, k.y, e);
    const v8i r0 = g.r0, rm = g.rm, r2 = g.r2, c0 = g.c0, c1 = g.c1, drawn = g.drawn, right = g.right;
    const v8f *const slope = g.slope;
    const __m256 width = _mm256_set1_ps(float(t.width) + 0.5f);
    // A triangle of one row: its row's span as rowCovers finds it, by the
    // long edge and the upper one (or, with the row below the middle
    // corner, the lower one).
    auto pick = [&](v8i m, v8f yes, v8f no) SR_WIDE_LAMBDA { return (v8f)_mm256_blendv_ps(no, yes, (__m256)m); };
    const v8i upperRow = r0 < rm;
    const v8f yc = __builtin_convertvector(r0, v8f) + 0.5f;
    const v8f ox = pick(upperRow, k.x[0], k.x[1]), oy = pick(upperRow, k.y[0], k.y[1]);
    const v8i byLong = (v8i)firstCentres8(k.x[0] + (yc - k.y[0]) * slope[0], width);
    const v8i byOther = (v8i)firstCentres8(ox + (yc - oy) * pick(upperRow, slope[1], slope[2]), width);
    const v8i covers = (v8i)_mm256_blendv_ps((__m256)(byLong < byOther), (__m256)(byOther < byLong), (__m256)right);
    e.drawn = _mm256_movemask_ps((__m256)(drawn & ((r2 - r0 != 1) | covers)));
    // colourPlanes' (the corners' depth and colours plus nought) by
    // planesOf's operations.
    v8f at[4], gx[4], gy[4];
    for (int q = 0; q < 4; q++) {
        v8f c[3];
        for (int v = 0; v < 3; v++)
            c[v] = (q == 0 ? k.z[v] : q == 1 ? k.r[v] : q == 2 ? k.g[v] : k.b[v]) + 0.0f;
        eightPlane(g, c, &at[q], &gx[q], &gy[q]);
    }
    // textureCorners' wrapped offsets by the top corner's u and v (whole
    // periods of the map, none where out of range), then the u and v
    // planes as the others.
    v8f tat[4], tgx[4], tgy[4];
    if constexpr (TEXTURED) {
        const v8f off[2] = {eightPeriod(k.u[0], p.tex_w), eightPeriod(k.v[0], p.tex_h)};
        for (int q = 0; q < 2; q++) {
            v8f c[3];
            for (int v = 0; v < 3; v++)
                c[v] = (q == 0 ? k.u[v] : k.v[v]) - off[q];
            eightPlane(g, c, &tat[q], &tgx[q], &tgy[q]);
        }
        tat[2] = tat[3] = tgx[2] = tgx[3] = tgy[2] = tgy[3] = (v8f)_mm256_setzero_ps();
        // textureCorners' question where the map is corrected: whether
        // stepping on the screen errs by little enough.
        e.perspective = 0;
        if (perspective) {
            auto spread = [&](const v8f *c, v8f *hi, v8f *lo) SR_WIDE_LAMBDA {
                *hi = c[0] > c[1] ? (c[0] > c[2] ? c[0] : c[2]) : (c[1] > c[2] ? c[1] : c[2]);
                *lo = c[0] < c[1] ? (c[0] < c[2] ? c[0] : c[2]) : (c[1] < c[2] ? c[1] : c[2]);
                return *hi - *lo;
            };
            v8f cu[3], cv[3], hi, lo;
            for (int v = 0; v < 3; v++)
                cu[v] = k.u[v] - off[0], cv[v] = k.v[v] - off[1];
            const v8f su = spread(cu, &hi, &lo), sv = spread(cv, &hi, &lo), sq = spread(k.q, &hi, &lo);
            const v8i affine = (su + sv) * sq <= 2 * kAffineError * (hi + lo);
            e.perspective = ~_mm256_movemask_ps((__m256)affine) & 0xFF;
        }
    }
    eightByTriangle(at, e.at);
    eightByTriangle(gx, e.dx);
    eightByTriangle(gy, e.dy);
    if constexpr (TEXTURED) {
        eightByTriangle(tat, e.t);
        eightByTriangle(tgx, e.tdx);
        eightByTriangle(tgy, e.tdy);
    }
    // greyPlanes: the three colours' planes the same to the bit.
    auto same = [&](const v8f *v) SR_WIDE_LAMBDA { return ((v8i)v[1] == (v8i)v[2]) & ((v8i)v[2] == (v8i)v[3]); };
    e.grey = _mm256_movemask_ps((__m256)(same(at) & same(gx) & same(gy)));
    // wideFits: the planes at the centre of the bounding box's first pixel,
    // and whether every lane of every row holds its value.
    const v8f fx = __builtin_convertvector(c0, v8f) + 0.5f - k.x[0], fy = yc - k.y[0];
    const v8f rows = __builtin_convertvector(r2 - r0, v8f);
    v8i fits = (c1 - c0 <= 8) & (c0 + 8 <= t.width);
    v8f first[4];
    for (int q = 0; q < 4; q++) {
        first[q] = at[q] + gx[q] * fx + gy[q] * fy;
        const v8f extent = eightAbs(first[q]) + eightAbs(gx[q]) * 7.0f + eightAbs(gy[q]) * (rows - 1.0f);
        fits &= (v8i)_mm256_cmp_ps(extent, _mm256_set1_ps(q == 0 ? 32767.0f : 30000.0f), _CMP_LT_OQ);
    }
    v8f tfirst[4];
    if constexpr (TEXTURED) {
        for (int q = 0; q < 2; q++) {
            tfirst[q] = tat[q] + tgx[q] * fx + tgy[q] * fy;
            const v8f extent = eightAbs(tfirst[q]) + eightAbs(tgx[q]) * 7.0f + eightAbs(tgy[q]) * (rows - 1.0f);
            fits &= (v8i)_mm256_cmp_ps(extent, _mm256_set1_ps(30000.0f), _CMP_LT_OQ);
        }
        tfirst[2] = tfirst[3] = (v8f)_mm256_setzero_ps();
        eightByTriangle(tfirst, e.tfirst);
    }
    e.fits = _mm256_movemask_ps((__m256)fits);
    eightByTriangle(first, e.first);
}

// wideRoute for a list of triangles: their set-ups eight at once, then
// each one's kernel in the list's order. A model's triangles are small:
// set up one at a time, each waits on a long chain of its own (corners,
// edges, planes) and on a guess at its corners' order. (A map corrected
// for perspective is stepped affinely or not triangle by triangle: those
// it is not go alone, in their place.)
template <bool DEPTH, bool SMOOTH, int TX>
__attribute__((target("avx2"))) void wideBatch(const sr_target &t, const sr_paint &p, const sr_tri_todo *tris, int n,
                                               const sr_flat *flats, const sr_flat &constant) {
    constexpr bool kTextured = TX != W_NONE;
    const bool unlit = unlitMap<TX>(p);
    for (int start = 0; start < n; start += 8) {
        sr_tri_todo eight[8];
        const int m = eightFrom(tris, n, start, eight);
        wide_eight e;
        wideEight<kTextured>(t, p, eight, e);
        for (int todo = e.drawn & ((1 << m) - 1); todo; todo &= todo - 1) {
            const int j = __builtin_ctz(unsigned(todo));
            if (kTextured && ((e.perspective >> j) & 1)) {
                const sr_tri_todo &f = eight[j];
                wideRoute<DEPTH, SMOOTH, TX>(t, p, f.a, f.b, f.c, flats ? flats[f.i] : constant);
                continue;
            }
            sr_tri s;
            eightSidesOf(e, j, s);
            // (An unlit map's kernels read no colour of the triangle.)
            if (!SMOOTH && !unlit)
                flatOf(s, flats ? flats[eight[j].i] : constant, true, 255.0f);
            s.affine = true;
            s.du = s.dv = 0;
            s.wrapped = kTextured;
            s.a = e.at[j], s.adx = e.dx[j], s.ady = e.dy[j];
            if constexpr (kTextured) {
                textureMap(s, p);
                s.t = e.t[j], s.tdx = e.tdx[j], s.tdy = e.tdy[j];
            }
            // From here as wideRoute draws the triangle.
            const bool grey = SMOOTH && ((e.grey >> j) & 1);
            wide_planes w{_mm256_castps128_ps256(e.first[j]), _mm256_castps128_ps256(s.adx),
                          _mm256_castps128_ps256(s.ady)};
            if constexpr (kTextured)
                w = wide_planes{_mm256_set_m128(e.tfirst[j], e.first[j]), _mm256_set_m128(s.tdx, s.adx),
                                _mm256_set_m128(s.tdy, s.ady)};
            wideDraw<DEPTH, SMOOTH, TX>(t, p, s, w, (e.fits >> j) & 1, grey);
        }
    }
}

// Index: as kWideRoutes.
constexpr sr_tri_batch_fn *kWideBatches[12] = {
    &wideBatch<false, false, W_NONE>, &wideBatch<false, false, W_565>, &wideBatch<false, false, W_LUT>,
    &wideBatch<false, true, W_NONE>,  &wideBatch<false, true, W_565>,  &wideBatch<false, true, W_LUT>,
    &wideBatch<true, false, W_NONE>,  &wideBatch<true, false, W_565>,  &wideBatch<true, false, W_LUT>,
    &wideBatch<true, true, W_NONE>,   &wideBatch<true, true, W_565>,   &wideBatch<true, true, W_LUT>};

bool hasWide() { return osCpuHasAvx2(); }
int gUseWide = -1; // -1: as the processor allows

} // namespace

namespace sr {

tri_route *const *wideRoutes() {
    if (gUseWide < 0)
        gUseWide = hasWide() ? 1 : 0;
    return gUseWide ? kWideRoutes : nullptr;
}

bool vectorRuns() {
    if (gUseWide < 0)
        gUseWide = hasWide() ? 1 : 0;
    return gUseWide != 0;
}

sr_tri_batch_fn *wideBatchOf(tri_route *route) {
    if (!route || !vectorRuns())
        return nullptr;
    for (int kind = 0; kind < 12; kind++)
        if (kWideRoutes[kind] == route)
            return kWideBatches[kind];
    return nullptr;
}

} // namespace sr

bool SrUseWideKernels(bool use) {
    gUseWide = use && hasWide() ? 1 : 0;
    sr::forgetRoute();
    return gUseWide != 0;
}

#else

namespace sr {

tri_route *const *wideRoutes() { return nullptr; }
bool vectorRuns() { return false; }
sr_tri_batch_fn *wideBatchOf(tri_route *) { return nullptr; }

} // namespace sr

bool SrUseWideKernels(bool) {
    sr::forgetRoute();
    return false;
}

#endif
