// Indexed maps lit through their shade table onto RGB565 (a ship's hull
// on a 16-bit screen): the stages of a triangle's rows (their spans, their
// first values, then their pixels, listed and drawn), the routes that set
// such a triangle up and draw it, and the lists of them set up eight
// triangles at once.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "render/drivers/trispan.h"

namespace {

using namespace sr;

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

// The steps of a list's groups of eight pixels: the lanes' own from a
// row's first pixel (depth, level, u, v) and a group's, and the texel's
// number from u's and v's whole parts side by side (v's in the top half):
// each masked, v's multiplied by the map's width; with the lanes' numbers
// and the level's mask, made once for all the rows.
struct list_steps {
    __m256i zs, ks, us, vs, z8, k8, u8, v8, uvMask, uvScale;
    __m256i lane, eight, laneNibble, levelMask;
};
template <int LW, int LH> SR_AVX2 SR_ALWAYS_INLINE inline list_steps listStepsOf(const sr_tri &s) {
    const vt_uint_32 dz = vt_uint_32(s.astep[0]), dk = vt_uint_32(s.astep[1]), du = s.du, dv = s.dv;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // (The depth buffer's value, the whole part of z plus 32768, is the
    // top half of z plus 2^31.)
    return {_mm256_add_epi32(_mm256_mullo_epi32(lane, _mm256_set1_epi32(int(dz))), _mm256_set1_epi32(int(0x80000000u))),
            _mm256_mullo_epi32(lane, _mm256_set1_epi32(int(dk))),
            _mm256_mullo_epi32(lane, _mm256_set1_epi32(int(du))),
            _mm256_mullo_epi32(lane, _mm256_set1_epi32(int(dv))),
            _mm256_set1_epi32(int(8 * dz)),
            _mm256_set1_epi32(int(8 * dk)),
            _mm256_set1_epi32(int(8 * du)),
            _mm256_set1_epi32(int(8 * dv)),
            _mm256_set1_epi32(((1 << LH) - 1) << 16 | ((1 << LW) - 1)),
            _mm256_set1_epi32((1 << LW) << 16 | 1),
            lane,
            _mm256_set1_epi32(8),
            _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28),
            _mm256_set1_epi32(0x3F00)};
}

// How many of n rows from row r0 on have eight pixels from any column on
// within the target's rows (pitch pixels apart): the rest go by the pixel
// loop, after them.
SR_ALWAYS_INLINE inline int wholeRows(const sr_target &t, ptrdiff_t pitch, int r0, int n) {
    if (pitch <= 0)
        return 0;
    const ptrdiff_t below = ptrdiff_t(t.height) - (pitch >= 8 ? 1 : (8 + pitch - 1) / pitch) - r0;
    return below < 0 ? 0 : below < n ? int(below) : n;
}

// Each of n rows' first pixel's place from the rows' start and its number
// of pixels, eight rows at once.
SR_AVX2 SR_ALWAYS_INLINE inline void rowPlaces(const stage_rows &__restrict r, int r0, int n, ptrdiff_t pitch,
                                               vt_int_32 *__restrict rowAt, vt_int_32 *__restrict rowPixels) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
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

// Row i's pixels from place first on (colour and depth alike), drawn one
// at a time.
template <int LW, int LH>
SR_AVX2 SR_ALWAYS_INLINE inline void rowDrawn(const sr_paint &__restrict p, const sr_tri &__restrict s,
                                              const stage_rows &__restrict r, int i, vt_uint_16 *colour,
                                              vt_uint_16 *depth, ptrdiff_t first, int pixels) {
    const vt_uint_32 dz = vt_uint_32(s.astep[0]), dk = vt_uint_32(s.astep[1]), du = s.du, dv = s.dv;
    const vt_uint_8 *const texels = s.texels, *const shades = p.shade_table;
    const vt_uint_16 *const lut = p.lut;
    vt_uint_32 z = vt_uint_32(r.z[i]) + 0x80000000u, k = vt_uint_32(r.k[i]), u = vt_uint_32(r.u[i]),
               v = vt_uint_32(r.v[i]);
    for (ptrdiff_t x = first; x < first + pixels; x++, z += dz, k += dk, u += du, v += dv) {
        const vt_uint_32 d = z >> 16;
        if (!(d <= depth[x]))
            continue;
        const ptrdiff_t mapRow = ptrdiff_t(vt_int_32(v >> (16 - LW)) & (((1 << LH) - 1) << LW));
        const vt_uint_32 col = texels[mapRow + (vt_int_32(u >> 16) & ((1 << LW) - 1))];
        colour[x] = lut[shades[ptrdiff_t((vt_int_32(k) >> 8) & 0x3F00) + col]];
        depth[x] = vt_uint_16(d);
    }
}

// Row i's m pixels (the first at place `first`, its depths from zrow on)
// listed from `to` on, eight at a time: each group's depths tested and
// written at once, its passing pixels' places, texels and levels listed;
// the list's count goes up by as many as were listed.
SR_AVX2 SR_ALWAYS_INLINE inline void rowListed(const list_steps &k, const stage_rows &__restrict r, int i,
                                               vt_uint_16 *zrow, vt_int_32 first, int m, vt_int_32 *to, int &count) {
    const __m256i lane = k.lane, eight = k.eight, laneNibble = k.laneNibble, levelMask = k.levelMask;
    __m256i zz = _mm256_add_epi32(_mm256_set1_epi32(r.z[i]), k.zs);
    __m256i kk = _mm256_add_epi32(_mm256_set1_epi32(r.k[i]), k.ks);
    __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(r.u[i]), k.us);
    __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(r.v[i]), k.vs);
    __m256i at = _mm256_add_epi32(_mm256_set1_epi32(first), lane);
    __m256i rest = _mm256_set1_epi32(m);
    auto put = [&](vt_int_32 * to, __m256i x) __attribute__((target("avx2"))) SR_ALWAYS_INLINE {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to), x);
    };
    for (int g = 0;;) {
        const __m256i d = _mm256_srli_epi32(zz, 16);
        __m128i *const zp = reinterpret_cast<__m128i *>(zrow + g);
        const __m256i stored = _mm256_cvtepu16_epi32(_mm_loadu_si128(zp));
        const __m256i in = _mm256_cmpgt_epi32(rest, lane), failed = _mm256_cmpgt_epi32(d, stored);
        const __m256i kept = _mm256_blendv_epi8(stored, d, _mm256_andnot_si256(failed, in));
        _mm_storeu_si128(zp, _mm_packus_epi32(_mm256_castsi256_si128(kept), _mm256_extracti128_si256(kept, 1)));
        put(to, at);
        const __m256i uv = _mm256_blend_epi16(_mm256_srli_epi32(uu, 16), vv, 0xAA);
        const __m256i texel = _mm256_madd_epi16(_mm256_and_si256(uv, k.uvMask), k.uvScale);
        const __m256i level = _mm256_and_si256(_mm256_srli_epi32(kk, 8), levelMask);
        put(to + kListRoom, texel);
        put(to + 2 * kListRoom, level);
        // (Few pixels fail: their group's passing ones are moved up over
        // them, and the row's later ones listed after those.)
        if (!_mm256_testz_si256(failed, in)) [[unlikely]] {
            const unsigned inLanes = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(in)));
            const unsigned passed = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(failed, in))));
            const __m256i order =
                _mm256_and_si256(_mm256_srlv_epi32(_mm256_set1_epi32(int(kPassedOrder.lanes[passed])), laneNibble),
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
        zz = _mm256_add_epi32(zz, k.z8), kk = _mm256_add_epi32(kk, k.k8), uu = _mm256_add_epi32(uu, k.u8),
        vv = _mm256_add_epi32(vv, k.v8), at = _mm256_add_epi32(at, eight), rest = _mm256_sub_epi32(rest, eight);
    }
    count += m;
}

// The pixels of the rows added to a list (drawn first when it has no
// room for a row, or before a row the pixel loop draws).
template <int LW, int LH>
SR_AVX2 __attribute__((noinline)) void shadedPixelsAdded(const sr_target &__restrict t, const sr_paint &__restrict p,
                                                         const sr_tri &__restrict s, const stage_rows &__restrict r,
                                                         int r0, int n, pixel_list &__restrict list) {
    const list_steps steps = listStepsOf<LW, LH>(s);
    // Pixels by their place from the rows' start (colour and depth alike).
    vt_uint_16 *const colour = reinterpret_cast<vt_uint_16 *>(t.colour), *const depth =
                                                                             reinterpret_cast<vt_uint_16 *>(t.depth);
    const ptrdiff_t pitch = t.colour_row / 2;
    const int whole = wholeRows(t, pitch, r0, n);
    alignas(32) vt_int_32 rowAt[kStageRows + 8], rowPixels[kStageRows + 8];
    rowPlaces(r, r0, n, pitch, rowAt, rowPixels);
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
            rowListed(steps, r, i, depth + first, vt_int_32(first), m, list.pixels + count, count);
        }
        if (i == n)
            break;
        list.count = count;
        listDrawn(t, p, s.texels, list);
        count = 0;
        // A row longer than the whole list, or near the target's last row,
        // goes by the pixel loop.
        if (i >= whole || rowPixels[i] > kListPixels) {
            rowDrawn<LW, LH>(p, s, r, i, colour, depth, rowAt[i], rowPixels[i]);
            i++;
        }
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

// What a shaded map's pixel loop reads of its triangle and paint: the
// map's masks and row (LW, LH as shadedStagesBody's), its texels, the
// shade table and the lookup table, and the steps a pixel of depth,
// level, u and v.
struct shaded_map {
    vt_int_32 wm, hm, row;
    const vt_uint_8 *texels, *shades;
    const vt_uint_16 *lut;
    vt_uint_32 step[4];
};
template <int LW, int LH>
SR_ALWAYS_INLINE inline shaded_map shadedMapOf(const sr_paint &__restrict p, const sr_tri &__restrict s) {
    return {LW ? (1 << LW) - 1 : s.wm,
            LH ? (1 << LH) - 1 : s.hm,
            LW ? 1 << LW : s.row,
            s.texels,
            p.shade_table,
            p.lut,
            {vt_uint_32(s.astep[0]), vt_uint_32(s.astep[1]), s.du, s.dv}};
}

// The pixels of n rows of r from row r0 on, as tri8 draws them. The steps
// are added from memory, which leaves the registers to the tables.
template <int LW, int LH>
SR_ALWAYS_INLINE inline void shadedRowsDrawn(const sr_target &__restrict t, const shaded_map &m,
                                             const stage_rows &__restrict r, int r0, int n) {
    auto add = [&](vt_uint_32 &to, const vt_uint_32 &by) SR_ALWAYS_INLINE {
        __asm__("addl %1, %0" : "+r"(to) : "m"(by));
    };
    const vt_int_32 wm = m.wm, hm = m.hm, row = m.row;
    const vt_uint_8 *const texels = m.texels, *const shades = m.shades;
    const vt_uint_16 *const lut = m.lut;
    const vt_uint_32 *const step = m.step;
    // The rows' starts step down the target, and a row's pixels are
    // counted up to its span's end: a small triangle's rows are many
    // and short (a ship's faces seen edge on), and each row's own
    // set-up is most of their cost.
    const ptrdiff_t colourRow = t.colour_row, depthRow = t.depth_row;
    vt_uint_8 *crow = t.colour + ptrdiff_t(r0) * colourRow, *zrow = t.depth + ptrdiff_t(r0) * depthRow;
    for (int i = 0; i < n; i++, crow += colourRow, zrow += depthRow) {
        const int xs = r.xs[i], xe = r.xe[i];
        vt_uint_16 *const cend = reinterpret_cast<vt_uint_16 *>(crow) + xe;
        vt_uint_16 *const zend = reinterpret_cast<vt_uint_16 *>(zrow) + xe;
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
    const shaded_map map = shadedMapOf<LW, LH>(p, s);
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
        shadedRowsDrawn<LW, LH>(t, map, r, s.r0, s.r2 - s.r0);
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
        shadedRowsDrawn<LW, LH>(t, map, r, r0, n);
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
            __attribute__((target("avx2"))) SR_ALWAYS_INLINE {
            auto spread = [&](v4f v) __attribute__((target("avx2"))) SR_ALWAYS_INLINE {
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
// Eight rows of eight lanes turned: out[i] holds lane i of each of in[0..7]
// (each triangle's rows' spans).
SR_AVX2 SR_ALWAYS_INLINE inline void byTriangle8(const v8i *in, vt_int_32 (*out)[8]) {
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
}

// The planes of eight triangles' depth, level, u and v (their corners
// k, their frame g) and their fixed-point steps along x, by triangle
// into e, as shadedSizedAfterEdges sets them up, lane by lane: the
// corners' depth (plus nought, as there), level and a half, and u and v
// less the whole periods of the map near the top corner's.
template <int LW, int LH>
SR_AVX2 SR_ALWAYS_INLINE inline void eightPlanesOf(const sr_eight_frame &g, const sr_eight_corners &k,
                                                   sr_eight_edges &__restrict e) {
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

// The set-up of eight triangles from f on into e (sr_eight_edges).
template <int LW, int LH>
SR_AVX2 SR_ALWAYS_INLINE inline void eightEdges(const sr_target &t, const sr_tri_todo *f,
                                                sr_eight_edges &__restrict e) {
    sr_eight_corners k = eightCorners(f);
    // orderPair's swaps: where q lies above p.
    auto order = [&](int p, int q) __attribute__((target("avx2"))) SR_ALWAYS_INLINE {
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
    byTriangle8(xs, e.xs);
    byTriangle8(xe, e.xe);
    eightPlanesOf<LW, LH>(g, k, e);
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
} // namespace

namespace sr {

tri_route *shadedRouteOf(const sr_target &t, const sr_paint &p) {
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

sr_tri_batch_fn *shadedBatchOf(tri_route *route, const sr_paint &p) {
    if (!pow2(p.tex_w) || !pow2(p.tex_h))
        return nullptr;
    const int lw = __builtin_ctz(unsigned(p.tex_w)) - 5, lh = __builtin_ctz(unsigned(p.tex_h)) - 5;
    return unsigned(lw) < 4 && unsigned(lh) < 4 && route == kShadedSized[lw][lh] ? kShadedBatch[lw][lh] : nullptr;
}

} // namespace sr
