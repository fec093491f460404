// Drawing state, colour remapping, pixels, rectangles, noise and jitter.
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "RES/draw/gfx2d.h"
#include "RES/draw/gfx2d_detail.h"
#include "RES/res_state.h"
#include "RES/util.h"
#include "core/core_state.h"
#include "os/machine/cpuinfo.h"
#include "platform/display.h"
#include "platform/platform_state.h"

using namespace gfx;

// Each pixel becomes base plus its palette colour's brightness in `steps` levels: the entry's
// first three bytes are summed (0..765) and divided by 768 / steps. With steps 16 the divisor is
// 48, so white (765) gives base + 15 and black gives base. Palette entries are four bytes apart,
// and 16-bit rasters are left unchanged.
void RemapToShadeRamp(Surface *raster, const uint8_t *palette, int base, int steps) {
    if (!Usable(raster) || Is16(raster) || !palette || steps <= 0) return;
    int divisor = 768 / steps;
    // Above 768 steps the divisor is 0, and the return keeps the loop from dividing by it.
    if (divisor == 0) return;
    size_t n = size_t(raster->width) * raster->height;
    for (size_t i = 0; i < n; i++) {
        const uint8_t *e = palette + raster->pixels[i] * 4;
        raster->pixels[i] = uint8_t(int64_t(base) + (e[0] + e[1] + e[2]) / divisor);
    }
}

void TintRasterThroughCube(Surface *raster, const uint8_t *palette, const uint8_t *cube, int redFactor, int greenFactor,
                           int blueFactor) {
    if (!Usable(raster) || !palette || !cube) return;
    // Scales a channel by f / 256, so 256 keeps it and 128 halves it (200 becomes 100). The 64-bit
    // product cannot overflow, and the clamp turns negative or oversized results into 0 or 255.
    auto scale = [](int c, int f) { return unsigned(std::clamp<int64_t>(int64_t(c) * f / 256, 0, 255)); };
    size_t n = size_t(raster->width) * raster->height;
    for (size_t i = 0; i < n; i++) {
        const uint8_t *e = palette + raster->pixels[i] * 4;
        raster->pixels[i] =
            cube[ColourCubeIndex(scale(e[0], redFactor), scale(e[1], greenFactor), scale(e[2], blueFactor))];
    }
}

// Stores row * pitch for rows 0..1023 of the row-offset surface, or of the screen when none is
// set. The put functions below read this table but pick the surface at call time, so the table
// must be rebuilt after that surface or its pitch changes. The pitch goes through uint16_t, so a
// negative int16 pitch is used as its unsigned value.
void BuildRowOffsetTable() {
    Surface *s = gRes.RowOffsetSurface ? gRes.RowOffsetSurface : &gPlatformState.ScreenSurface;
    for (uint32_t i = 0; i < 1024; i++) gRes.RowOffsets[i] = i * uint32_t(uint16_t(s->pitch));
}

static Surface *RowSurface() { return gRes.RowOffsetSurface ? gRes.RowOffsetSurface : &gPlatformState.ScreenSurface; }

void PutScreenPixel16(uint16_t colour, int x, int y) {
    Surface *s = RowSurface();
    if (!Usable(s) || x < 0 || y < 0 || x >= s->width || y >= s->height || y >= 1024) return;
    // A pitch shorter than a row of 2-byte pixels would let x * 2 run into the next row.
    if (s->pitch < s->width * 2) return;
    Put16(s->pixels + x * 2 + gRes.RowOffsets[y], colour);
}

void PutScreenPixel8(uint8_t colour, int x, int y) {
    Surface *s = RowSurface();
    if (!Usable(s) || x < 0 || y < 0 || x >= s->width || y >= s->height || y >= 1024) return;
    if (s->pitch < s->width) return;
    s->pixels[x + gRes.RowOffsets[y]] = colour;
}

void PutPixel(Surface *surface, int colourIndex, int x, int y) {
    if (!Usable(surface) || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return;
    // At 16 bits the index is converted to RGB565 and rows are Stride bytes apart; at 8 bits rows
    // are taken as width bytes apart.
    if (Is16(surface)) Put16(surface->pixels + x * 2 + size_t(y) * Stride(surface), Rgb565(colourIndex));
    else surface->pixels[x + size_t(y) * surface->width] = uint8_t(colourIndex);
}

void PutPixelClipped(Surface *surface, int colourIndex, int x, int y, const ClipRect *clip) {
    // The clip rectangle is inclusive on all four sides, and a null clip draws nothing. PutPixel
    // then checks the surface bounds as well.
    if (!clip || x < clip->left || x > clip->right || y < clip->top || y > clip->bottom) return;
    PutPixel(surface, colourIndex, x, y);
}

// A row of 16-bit pixels of one value, eight bytes at a time: the pixel
// pointer and the count live in locals, so the compiler need not fear that
// a store changes them.
static void FillRow16(uint8_t *row, uint16_t v, size_t count) {
    // A short run (a gauge's bar, a frame's edge) is cheaper stored than
    // handed to memset.
    if (count >= 64 && uint8_t(v) == uint8_t(v >> 8)) {
        // When both bytes of the value are equal, as in 0x0000 or 0xFFFF, a byte fill gives the
        // same pixels.
        std::memset(row, uint8_t(v), count * 2);
        return;
    }
    // The multiplication repeats the pixel in all four 16-bit lanes, so 0x1234 becomes
    // 0x1234123412341234. memcpy stores it at any alignment.
    const uint64_t four = uint64_t(v) * 0x0001000100010001ull;
    size_t x = 0;
    for (; x + 4 <= count; x += 4) std::memcpy(row + x * 2, &four, 8);
    // The last 0..3 pixels are stored one at a time.
    for (; x < count; x++) Put16(row + x * 2, v);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The panels' boxes (the contact rows, the level bars, the frames' fills)
// are a few hundred pixels wide: sixteen pixels a store, the row's last
// sixteen stored again over the ones before where the width is no multiple
// (so a row is at least sixteen wide).
__attribute__((target("avx2"))) static void FillRows16Avx2(uint8_t *first, size_t stride, int rows, uint16_t v,
                                                           size_t count) {
    const __m256i all = _mm256_set1_epi16(int16_t(v));
    for (int y = 0; y < rows; y++) {
        uint8_t *const row = first + size_t(y) * stride;
        size_t x = 0;
        for (; x + 16 <= count; x += 16) _mm256_storeu_si256(reinterpret_cast<__m256i *>(row + x * 2), all);
        // For example, with count 20 the loop stores pixels 0..15, and this store writes 4..19,
        // covering 16..19.
        if (x != count) _mm256_storeu_si256(reinterpret_cast<__m256i *>(row + (count - 16) * 2), all);
    }
}

// A runtime check, so the AVX2 code runs only on processors that report it.
static bool HasAvx2Fill() { return osCpuHasAvx2(); }
#else
static void FillRows16Avx2(uint8_t *, size_t, int, uint16_t, size_t) {}
// Without AVX2 support the stub above is never reached, because this always answers false.
static bool HasAvx2Fill() { return false; }
#endif

void gfx::FillRows16(uint8_t *first, size_t stride, int rows, uint16_t v, size_t count) {
    // The HUD's marks and the text's rules are runs of a few pixels: a
    // vector routine's call and set-up cost them more than the pixels.
    if (count >= 16 && HasAvx2Fill()) {
        FillRows16Avx2(first, stride, rows, v, count);
        return;
    }
    // A count of 0 falls through to FillRow16, which stores nothing.
    if (count > 0 && count < 16) {
        for (int y = 0; y < rows; y++) FillShort16(first + size_t(y) * stride, v, count);
        return;
    }
    for (int y = 0; y < rows; y++) FillRow16(first + size_t(y) * stride, v, count);
}

// Fills an inclusive box already inside the surface.
static void FillBox(Surface *s, int colourIndex, const Box &b) {
    if (b.Empty()) return;
    int stride = Stride(s);
    if (Is16(s)) {
        FillRows16(s->pixels + size_t(b.top) * stride + b.left * 2, size_t(stride), b.bottom - b.top + 1,
                   Rgb565(colourIndex), size_t(b.right - b.left) + 1);
    } else {
        // 8-bit rows use the stride here, where PutPixel steps by width.
        for (int y = b.top; y <= b.bottom; y++)
            std::memset(s->pixels + size_t(y) * stride + b.left, uint8_t(colourIndex), b.right - b.left + 1);
    }
}

void ClearSurface(Surface *surface, int colourIndex) {
    // In card mode the clear goes to the 3D display, and the surface is not looked at, even when
    // it is null.
    if (gCoreState.options.CardMode) {
        Display3dClear(colourIndex);
        return;
    }
    if (!Usable(surface)) return;
    FillBox(surface, colourIndex, SurfaceBox(surface));
}

// Accepts the corners in any order: (10, 5) and (2, 8) give left 2, top 5, right 10, bottom 8.
static Box SortedBox(int x0, int y0, int x1, int y1) {
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// Boxes that do not overlap give left above right or top above bottom.
static Box Intersect(Box a, const Box &b) {
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    return a;
}

void FillRect(Surface *surface, int colourIndex, int x0, int y0, int x1, int y1) {
    if (!Usable(surface)) return;
    FillBox(surface, colourIndex, Intersect(SortedBox(x0, y0, x1, y1), SurfaceBox(surface)));
}

void FillRectClipped(Surface *surface, int colourIndex, const ClipRect *clip, int x0, int y0, int x1, int y1) {
    if (!Usable(surface) || !clip) return;
    FillBox(surface, colourIndex, Intersect(SortedBox(x0, y0, x1, y1), ClipBox(surface, clip)));
}

void DrawStaticNoise(Surface *surface, int colour, int x0, int y0, int x1, int y1) {
    if (!Usable(surface) || Is16(surface)) return;
    // The noise spans 32 values when dunRand15() % 7 is 6, else 16.
    unsigned mask = dunRand15() % 7 == 6 ? 31 : 15;
    // Rounds the colour to the nearest multiple of 32 and steps 16 below it. Colour 40 gives (56 &
    // 0xE0) - 16 = 16, so pixels fall in 16..31 or 16..47.
    int base = int(((int64_t(colour) + 16) & 0xE0) - 16);
    Box b = Intersect(SortedBox(x0, y0, x1, y1), SurfaceBox(surface));
    for (int y = b.top; y <= b.bottom; y++) {
        uint8_t *row = surface->pixels + size_t(y) * surface->width;
        for (int x = b.left; x <= b.right; x++) row[x] = uint8_t((dunRandom32() & mask) + base);
    }
}

void JitterRect(Surface *surface, int strength, int x0, int y0, int x1, int y1) {
    if (gCoreState.options.CardMode || strength <= 0 || !Usable(surface)) return;
    // Strength is capped at 10. Each row's shift is dunRand15() % strength - strength / 2, so with
    // 10 it lies in -5..4.
    strength = std::min(strength, 10);
    Box b = SortedBox(x0, y0, x1, y1);
    int64_t left = int64_t(b.left) + 1, top = int64_t(b.top) + 1;
    int64_t right = int64_t(b.right) - 1, bottom = int64_t(b.bottom) - 1;
    // A box two pixels wide or high leaves no interior.
    if (left == right || top == bottom) return;
    // The rows y0 .. y1 - 1, pixels x0 .. x1, cut to the surface.
    left = std::max<int64_t>(left, 0);
    right = std::min<int64_t>(right, surface->width - 1);
    int64_t rowEnd = std::min<int64_t>(bottom, surface->height);
    if (left > right) return;
    int bpp = Bpp(surface), stride = Stride(surface);
    size_t count = size_t(right - left + 1);
    // One buffer holds a row while it is rotated and is reused for every row.
    std::vector<uint8_t> tmp(count * bpp);
    for (int64_t y = std::max<int64_t>(top, 0); y < rowEnd; y++) {
        int s = dunRand15() % strength - strength / 2;
        uint8_t *row = surface->pixels + size_t(y) * stride + left * bpp;
        // A negative shift becomes a left rotation by count + s. With count 8 and s = -3 the shift
        // is 5, and pixel i takes old pixel (i + 5) % 8, which is the row turned right by 3.
        long shift = long(((s % long(count)) + long(count)) % long(count));  // left rotation
        // A zero shift leaves the row as it was, so the copy is skipped.
        if (shift == 0) continue;
        std::memcpy(tmp.data(), row, count * bpp);
        for (size_t i = 0; i < count; i++) std::memcpy(row + i * bpp, tmp.data() + ((i + shift) % count) * bpp, bpp);
    }
}
