// Light effects at 8 bits per pixel: glows, glow crosses and translucent
// shaded triangles through the light tables; glows at 16 bits too.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/draw/gfx2d_detail.h"
#include "RES/res_state.h"
#include "RES/util.h"
#include "os/machine/cpuinfo.h"

using namespace gfx;

const uint8_t GlowColours[16] = {72, 136, 104, 64, 72, 242, 160, 47, 64, 128, 96, 160, 64, 242, 160, 47};

namespace {
constexpr int kOffsets = 800;
// Tall glows and triangles (600 rows and more) would run past the table's
// end: the index wraps instead.
inline uint32_t Offset(int64_t r) { return gRes.RandomOffsets[size_t(r % kOffsets)]; }

constexpr int kAimPoints[4][2] = {{254, 200}, {112, 360}, {531, 97}, {7, 245}};
}  // namespace

// The table is drawn once, when the first glow is: from the generator as it
// stands at start-up, and without moving it on, so that what is on the
// screen never changes the random draws of the simulation.
void InitRandomOffsets() {
    const uint32_t saved = gRes.dunRand15State;
    dunSeedRand15(1);
    for (auto &o : gRes.RandomOffsets) o = uint32_t(dunRand15()) & 0x1FF;
    gRes.dunRand15State = saved;
    gRes.RandomOffsetsReady = true;
}

namespace {

// A 16-bit pixel with a palette colour added, each channel held at full.
uint16_t Add565(uint16_t dst, const uint8_t *rgb) {
    const int r = std::min(31, (dst >> 11) + (rgb[0] >> 3));
    const int g = std::min(63, ((dst >> 5) & 63) + (rgb[1] >> 2));
    const int b = std::min(31, (dst & 31) + (rgb[2] >> 3));
    return uint16_t(r << 11 | g << 5 | b);
}

// A 16-bit pixel's channels with a spare bit above each: green at bit 21,
// red at 11, blue at 0.
constexpr uint32_t kSpread565 = 0x07E0F81F;

// A 16-bit pixel with channels added (spread as kSpread565 spreads them,
// each at most its channel's full), each held at full: what Add565 does,
// the three channels at once. A channel's sum carries into its spare bit
// only where it passes full, and that bit less one is the channel full.
inline uint16_t AddSpread565(uint16_t dst, uint32_t add) {
    uint32_t sum = ((dst | uint32_t(dst) << 16) & kSpread565) + add;
    const uint32_t redBlue = sum & 0x00010020, green = sum & 0x08000000;
    sum |= (redBlue - (redBlue >> 5)) | (green - (green >> 6));
    sum &= kSpread565;
    return uint16_t(sum | sum >> 16);
}

// AddSpread565 on four pixels at once.
inline void AddSpread565x4(uint16_t *dst, const uint32_t *add) {
    const __m128i spread = _mm_set1_epi32(int(kSpread565));
    const __m128i d = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(dst)), _mm_setzero_si128());
    __m128i sum = _mm_add_epi32(_mm_and_si128(_mm_or_si128(d, _mm_slli_epi32(d, 16)), spread),
                                _mm_loadu_si128(reinterpret_cast<const __m128i *>(add)));
    const __m128i redBlue = _mm_and_si128(sum, _mm_set1_epi32(0x00010020));
    const __m128i green = _mm_and_si128(sum, _mm_set1_epi32(0x08000000));
    sum = _mm_or_si128(sum, _mm_or_si128(_mm_sub_epi32(redBlue, _mm_srli_epi32(redBlue, 5)),
                                         _mm_sub_epi32(green, _mm_srli_epi32(green, 6))));
    sum = _mm_and_si128(sum, spread);
    // Each lane's pixel in its low half, sign-extended so that the pack
    // keeps it whole.
    const __m128i pixel = _mm_srai_epi32(_mm_slli_epi32(_mm_or_si128(sum, _mm_srli_epi32(sum, 16)), 16), 16);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(dst), _mm_packs_epi32(pixel, pixel));
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// AddSpread565 on eight pixels at once, each lane's add taken where keep
// is set and none elsewhere (which leaves that pixel as it was).
__attribute__((target("avx2"))) inline void AddSpread565x8(uint16_t *at, __m256i add, __m256i keep) {
    const __m256i spread = _mm256_set1_epi32(int(kSpread565));
    const __m256i d = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at)));
    __m256i sum = _mm256_add_epi32(_mm256_and_si256(_mm256_or_si256(d, _mm256_slli_epi32(d, 16)), spread),
                                   _mm256_and_si256(add, keep));
    const __m256i redBlue = _mm256_and_si256(sum, _mm256_set1_epi32(0x00010020));
    const __m256i green = _mm256_and_si256(sum, _mm256_set1_epi32(0x08000000));
    sum = _mm256_or_si256(sum, _mm256_or_si256(_mm256_sub_epi32(redBlue, _mm256_srli_epi32(redBlue, 5)),
                                               _mm256_sub_epi32(green, _mm256_srli_epi32(green, 6))));
    sum = _mm256_and_si256(sum, spread);
    const __m256i pixel = _mm256_and_si256(_mm256_or_si256(sum, _mm256_srli_epi32(sum, 16)), _mm256_set1_epi32(0xFFFF));
    // Packed within each half; the halves' low quarters hold the eight.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(pixel, pixel), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(at), _mm256_castsi256_si128(packed));
}

// AddSpread565 on a run's pixels eight at a time. A run of eight or more
// ends with its last eight taken again, those already done adding nothing:
// the few left over cost no steps of their own. Returns the pixels done.
__attribute__((target("avx2"))) int AddSpread565Avx2(uint16_t *at, const uint32_t *add, int n) {
    const __m256i all = _mm256_set1_epi32(-1);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        AddSpread565x8(at + i, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(add + i)), all);
    if (i == n || n < 8) return i;
    // Lane k is pixel n - 8 + k: done already below i.
    const __m256i lane = _mm256_add_epi32(_mm256_set1_epi32(n - 8), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i keep = _mm256_cmpgt_epi32(lane, _mm256_set1_epi32(i - 1));
    AddSpread565x8(at + n - 8, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(add + n - 8)), keep);
    return n;
}

bool HasAvx2Shade() { return osCpuHasAvx2(); }
#else
int AddSpread565Avx2(uint16_t *, const uint32_t *, int) { return 0; }
bool HasAvx2Shade() { return false; }
#endif

// The glow on a 16-bit surface: the same mask walk as at 8 bits, each lit
// pixel taking the colour the light table gives over black, added to what
// is there (the light tables map palette colours, which a 16-bit pixel no
// longer has). Without it a 16-bit display showed no glow at all: no
// explosion cloud, no engine glow, no lights.
void DrawShadedSprite16(Surface *surface, int16_t intensity, int t, int x, int y, int size, const Box &box,
                        int64_t maskBase, int64_t maskEnd) {
    const uint8_t *palette = gRes.CurrentPalette;
    if (!palette) return;
    const int stride = Stride(surface) / 2;
    auto *pixels = reinterpret_cast<uint16_t *>(surface->pixels);
    if (size == 5) {
        const int64_t px = std::clamp<int64_t>(int64_t(x) - 1, box.left, box.right);
        const int64_t py = std::clamp<int64_t>(int64_t(y) - 1, box.top, box.bottom);
        uint16_t &d = pixels[size_t(py) * stride + px];
        d = Add565(d, palette + size_t(GlowColours[t]) * 4);
        return;
    }
    if (intensity < 4) intensity = 4;
    const int step = 32768 / size;
    int64_t x0 = int64_t(x) - size / 2, y0 = int64_t(y) - size / 2;
    int64_t x1 = x0 + size;
    int64_t mc = 0, my = 0;
    if (x0 < box.left) {
        mc = ((box.left - x0) * step) >> 8;
        x0 = box.left;
    }
    if (x1 <= box.left || x0 >= box.right || y > box.bottom || y < box.top) return;
    if (x1 > box.right) x1 = box.right;
    if (y0 < box.top) {
        my = (box.top - y0) * step;
        y0 = box.top;
    }
    int64_t r = dunRand15() % 200;
    // What each lit level adds: the light table's colour over black (levels
    // past 15 as 15), found once for the glow, its channels spread as
    // Spread565 spreads a pixel's. An unlit one (0, or above the intensity)
    // adds nothing, which leaves the pixel as it was.
    uint32_t add[16];
    add[0] = 0;
    for (unsigned level = 1; level < 16; level++) {
        const uint8_t *rgb = palette + size_t(Light(t, level, 0)) * 4;
        add[level] = uint32_t(rgb[1] >> 2) << 21 | uint32_t(rgb[0] >> 3) << 11 | uint32_t(rgb[2] >> 3);
    }
    // What each mask value adds: its lit level's (levels 1..intensity
    // light), found once for the glow so that a pixel's is one look-up.
    uint32_t addOf[256];
    const unsigned top = std::min<unsigned>(unsigned(intensity), 255), past = std::max(top + 1, 16u);
    for (unsigned v = 0; v < 16; v++) addOf[v] = v <= top ? add[v] : 0;
    std::fill(addOf + 16, addOf + past, add[15]);
    std::fill(addOf + past, addOf + 256, 0u);
    const uint8_t *masks = gRes.GlowMasks;
    const int64_t yb = std::min<int64_t>(int64_t(y) + size / 2, box.bottom);
    // The rows are asked for from memory before the first is drawn: a
    // glow's rows lie a screen's width apart and each would wait for its own.
    for (int64_t row = y0; row < yb; row++) __builtin_prefetch(pixels + size_t(row) * stride + x0, 1);
    constexpr int kChunk = 256;
    uint32_t adds[kChunk];
    const bool wide = HasAvx2Shade();
    // The rows' offsets are taken in turn from the table, wrapping at its
    // end as Offset() wraps.
    size_t offsetAt = size_t(r % kOffsets);
    for (int64_t row = y0; row < yb; row++) {
        int64_t c = gRes.RandomOffsets[offsetAt];
        if (++offsetAt == kOffsets) offsetAt = 0;
        uint16_t *dst = pixels + size_t(row) * stride;
        const int64_t mrow = maskBase + (my >> 8) * 128 + mc;
        // A chunk's mask values are read first, one by one (they lie where
        // the offsets put them: gathering them in vector registers was
        // slower), then its pixels take their adds eight or four at a time.
        for (int64_t from = x0; from < x1; from += kChunk) {
            const int n = int(std::min<int64_t>(kChunk, x1 - from));
            uint16_t *at = dst + from;
            // The reads climb along the row: where the chunk's last stays
            // within the masks, none is held at their end.
            if (mrow + ((c + int64_t(n - 1) * step) >> 8) <= maskEnd) {
                const uint8_t *maskRow = masks + mrow;
                // Four at a time, each from its own multiple of the step:
                // the loop's own count and test are a third of its work
                // taken one by one.
                int i = 0;
                for (; i + 4 <= n; i += 4) {
                    adds[i] = addOf[maskRow[c >> 8]];
                    adds[i + 1] = addOf[maskRow[(c + step) >> 8]];
                    adds[i + 2] = addOf[maskRow[(c + 2 * int64_t(step)) >> 8]];
                    adds[i + 3] = addOf[maskRow[(c + 3 * int64_t(step)) >> 8]];
                    c += 4 * int64_t(step);
                }
                for (; i < n; i++) {
                    adds[i] = addOf[maskRow[c >> 8]];
                    c += step;
                }
            } else {
                for (int i = 0; i < n; i++) {
                    adds[i] = addOf[masks[std::min(mrow + (c >> 8), maskEnd)]];
                    c += step;
                }
            }
            int i = wide ? AddSpread565Avx2(at, adds, n) : 0;
            for (; i + 4 <= n; i += 4) AddSpread565x4(at + i, adds + i);
            for (; i < n; i++) at[i] = AddSpread565(at[i], adds[i]);
        }
        my += step;
    }
}

}  // namespace

void DrawShadedSprite(Surface *surface, int16_t intensity, int colour, int, int x, int y, int16_t size, uint8_t cross,
                      const ClipRect *clip) {
    if (!Usable(surface) || !clip) return;
    if (Is16(surface)) {
        if (!gRes.RandomOffsetsReady) InitRandomOffsets();
        if (intensity <= 0) return;
        const Box box = ClipBox(surface, clip);
        if (box.Empty()) return;
        DrawShadedSprite16(surface, intensity, colour & 15, x, y, size < 5 ? 5 : size, box,
                           (colour & 8) ? 128 * 128 : 0, int64_t(sizeof gRes.GlowMasks) - 1);
        return;
    }
    if (!gRes.RandomOffsetsReady) InitRandomOffsets();
    if (size < 5) size = 5;
    if (intensity <= 0) return;
    Box box = ClipBox(surface, clip);
    if (box.Empty()) return;
    int t = colour & 15;
    // Reads past a mask's last row run on into the next; past mask 1 they
    // stay on its last byte.
    const int64_t maskBase = (colour & 8) ? 128 * 128 : 0;
    const int64_t maskEnd = int64_t(sizeof gRes.GlowMasks) - 1;
    int w = surface->width;
    if (size == 5) {
        int64_t px = std::clamp<int64_t>(int64_t(x) - 1, box.left, box.right);
        int64_t py = std::clamp<int64_t>(int64_t(y) - 1, box.top, box.bottom);
        surface->pixels[size_t(py) * w + px] = GlowColours[t];
    } else {
        if (intensity < 4) intensity = 4;
        int step = 32768 / size;
        int64_t x0 = int64_t(x) - size / 2, y0 = int64_t(y) - size / 2;
        int64_t x1 = x0 + size;
        int64_t mc = 0, my = 0;
        bool draw = true;
        if (x0 < box.left) {
            mc = ((box.left - x0) * step) >> 8;
            x0 = box.left;
        }
        if (x1 <= box.left || x0 >= box.right) draw = false;
        if (x1 > box.right) x1 = box.right;
        if (y0 < box.top) {
            my = (box.top - y0) * step;
            y0 = box.top;
        }
        if (y > box.bottom || y < box.top) draw = false;
        if (draw) {
            int64_t r = dunRand15() % 200;
            int64_t yb = std::min<int64_t>(int64_t(y) + size / 2, box.bottom);
            for (int64_t row = y0; row < yb; row++) {
                int64_t c = Offset(r++);
                uint8_t *dst = surface->pixels + size_t(row) * w;
                const int64_t mrow = maskBase + (my >> 8) * 128 + mc;
                for (int64_t col = x0; col < x1; col++) {
                    int v = gRes.GlowMasks[std::min(mrow + (c >> 8), maskEnd)];
                    if (v >= 1 && v <= intensity) dst[col] = Light(t, v, dst[col]);
                    c += step;
                }
                my += step;
            }
        }
    }
    if (cross && size > 8 && t < 8) DrawGlowCross(surface, t, x, y, size);
}

void DrawGlowCross(Surface *surface, int table, int x, int y, int size) {
    if (!Usable(surface)) return;
    int64_t len = int64_t(size * 1.2);
    for (int i = 0; i < 4 && len > 8; i++) {
        int64_t dx = int64_t(kAimPoints[i][0]) - x, dy = int64_t(kAimPoints[i][1]) - y;
        int64_t s = std::llabs(dx) + std::llabs(dy);
        if (s == 0) continue;
        int64_t ex = dx * len / s, ey = dy * len / s;
        DrawLightLineClipped(surface, x, y, ClampInt(x + ex), ClampInt(y + ey), table, &gRes.ViewClipRect);
        if (i == 0) DrawLightLineClipped(surface, x, y, ClampInt(x - ex), ClampInt(y - ey), table, &gRes.ViewClipRect);
        len = int64_t(len * 0.8);
    }
}

void FillTriangleHalf(Surface *surface, int ax, int ay, int h, int xa, int xb, int apexShade, int shadeA, int shadeB,
                      int table) {
    if (!Usable(surface) || Is16(surface) || h == 0) return;
    if (xa > xb) std::swap(xa, xb), std::swap(shadeA, shadeB);
    if (!gRes.RandomOffsetsReady) InitRandomOffsets();
    int64_t r0 = dunRand15() % 200;
    int dir = h > 0 ? 1 : -1;
    int64_t H = std::llabs(int64_t(h));
    int64_t wStep = ((int64_t(xb) - xa) * 256) / H;
    int64_t apex = int64_t(apexShade) * 256;
    int64_t lStep = ((int64_t(shadeA) - apexShade) * 256) / H;
    int64_t rStep = ((int64_t(shadeB) - apexShade) * 256) / H;
    int64_t dX = (std::llabs(int64_t(xa) - ax) * 256) / H;
    int xdir = xa > ax ? 1 : -1;
    // Every per-row quantity has a closed form in the row number k, so rows
    // outside the surface are never walked.
    int64_t kFirst, kLast;
    if (dir > 0) {
        kFirst = std::max<int64_t>(0, -int64_t(ay));
        kLast = std::min<int64_t>(H - 1, int64_t(surface->height) - 1 - ay);
    } else {
        kFirst = std::max<int64_t>(0, int64_t(ay) - (surface->height - 1));
        kLast = std::min<int64_t>(H - 1, ay);
    }
    int w = surface->width;
    for (int64_t k = kFirst; k <= kLast; k++) {
        int64_t y = int64_t(ay) + dir * k;
        int64_t W = 256 + k * wStep;
        int64_t L = apex + k * lStep, R = apex + k * rStep;
        int64_t xs = int64_t(ax) + xdir * ((k * dX) >> 8);
        uint16_t a = uint16_t(L + (Offset(r0 + k) & 0xFF));
        int64_t n = W >> 8;
        int64_t d = (R - L) / (n + 1);
        int64_t first = std::max<int64_t>(0, -xs);
        int64_t last = std::min<int64_t>(n - 1, int64_t(w) - 1 - xs);
        if (first > last) continue;
        a = uint16_t(a + first * d);
        uint8_t *p = surface->pixels + size_t(y) * w;
        for (int64_t i = first; i <= last; i++) {
            a = uint16_t(a + d);
            uint8_t &px = p[xs + i];
            px = Light(table, a >> 8, px);
        }
    }
}

void FillTriangle(Surface *surface, int x0, int y0, int x1, int y1, int x2, int y2, int s0, int s1, int s2, int table) {
    if (!Usable(surface) || Is16(surface)) return;
    struct P {
        int x, y;
    } p[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
    // A stable sort of three by y: equal rows keep their given order.
    if (p[1].y < p[0].y) std::swap(p[0], p[1]);
    if (p[2].y < p[1].y) {
        std::swap(p[1], p[2]);
        if (p[1].y < p[0].y) std::swap(p[0], p[1]);
    }
    if (p[2].y == p[0].y) return;  // all on one row
    float f = float(int64_t(p[1].y) - p[0].y) / float(int64_t(p[2].y) - p[0].y);
    auto trunc = [](float v) { return std::isfinite(v) ? ClampInt(int64_t(std::clamp(v, -4e18f, 4e18f))) : 0; };
    int xm = trunc(float(p[0].x) + float(int64_t(p[2].x) - p[0].x) * f);
    int sm = trunc(float(s0) + float(int64_t(s2) - s0) * f);
    FillTriangleHalf(surface, p[0].x, p[0].y, ClampInt(int64_t(p[1].y) - p[0].y), p[1].x, xm, s0, s1, sm, table);
    if (p[2].y > p[1].y)
        FillTriangleHalf(surface, p[2].x, p[2].y, ClampInt(int64_t(p[1].y) - p[2].y - 1), p[1].x, xm, s2, s1, sm,
                         table);
}

void FillTriangleChecked(Surface *surface, int x0, int y0, int x1, int y1, int x2, int y2, int s0, int s1, int s2,
                         int table) {
    if (!Usable(surface)) return;
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < surface->width && y < surface->height; };
    if (inside(x0, y0) && inside(x1, y1) && inside(x2, y2))
        FillTriangle(surface, x0, y0, x1, y1, x2, y2, s0, s1, s2, table);
}
