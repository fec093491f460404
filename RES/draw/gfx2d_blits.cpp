// Raster copies: grabs, doubled pictures, plain, masked and clipped blits,
// glyphs and silhouettes, and run-length sprites.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "RES/draw/gfx2d.h"
#include "RES/draw/gfx2d_detail.h"
#include "RES/res_state.h"

using namespace gfx;

bool ClipCopy(int64_t x, int64_t y, int w, int h, const PixelBox &box, CopySpan *out) {
    if (box.Empty() || w <= 0 || h <= 0) return false;
    int64_t left = std::max<int64_t>(x, box.left), top = std::max<int64_t>(y, box.top);
    int64_t right = std::min<int64_t>(x + w - 1, box.right);
    int64_t bottom = std::min<int64_t>(y + h - 1, box.bottom);
    if (left > right || top > bottom) return false;
    *out = {int(left), int(top), int(left - x), int(top - y), int(right - left + 1), int(bottom - top + 1)};
    return true;
}

namespace {

using Span2D = CopySpan;

bool Place(int64_t px, int64_t py, int w, int h, const Box &box, Span2D &out) {
    return ClipCopy(px, py, w, h, box, &out);
}

inline bool Transparent8(uint8_t v) { return v <= 16; }

// Mode 0 copies a raster of the surface's own 16 bits pixel for pixel; any
// other mode, or a raster that is 8-bit after all, goes through the palette.
bool Wide(const Surface *surface, const Surface *raster, int mode) {
    return Is16(surface) && mode == 0 && Is16(raster);
}

// A raster drawn with its hot spot at (x, y), cut to the clip rectangle.
bool PlaceRaster(const Surface *surface, const Surface *raster, const ClipRect *clip, int x, int y, Span2D &out) {
    return Place(int64_t(x) - raster->hotX, int64_t(y) - raster->hotY, raster->width, raster->height,
                 ClipBox(surface, clip), out);
}

// One row of w pixels, leaving the destination where the source is clear.
void CopyKeyed16(uint8_t *d, const uint8_t *s, int w) {
    for (int c = 0; c < w; c++) {
        uint16_t v = Get16(s + c * 2);
        if (v) Put16(d + c * 2, v);
    }
}
void CopyKeyed8(uint8_t *d, const uint8_t *s, int w) {
    for (int c = 0; c < w; c++)
        if (!Transparent8(s[c])) d[c] = s[c];
}

}  // namespace

void GrabRasterFromSurface(Surface *raster, const Surface *surface, int x, int y) {
    if (!Usable(raster) || !Usable(surface)) return;
    // The raster takes the surface's pixels, so it takes their size too.
    raster->bytesPerPixel = int16_t(Bpp(surface));
    int bpp = Bpp(surface);
    Span2D sp;
    // The raster sees the surface through a window at (x, y).
    if (!Place(-int64_t(x), -int64_t(y), surface->width, surface->height, {0, 0, raster->width - 1, raster->height - 1},
               sp))
        return;
    int sstride = Stride(surface), rstride = RasterStride(raster, bpp);
    for (int r = 0; r < sp.h; r++)
        std::memcpy(raster->pixels + size_t(sp.dy + r) * rstride + sp.dx * bpp,
                    surface->pixels + size_t(sp.sy + r) * sstride + sp.sx * bpp, size_t(sp.w) * bpp);
}

void BlitDoubled(const uint8_t *pixels, int w, int h, Surface *destination, const uint8_t *palette) {
    if (!Usable(destination)) return;
    int64_t ox = (int64_t(destination->width) - 2 * int64_t(w)) / 2;
    int64_t oy = (int64_t(destination->height) - 2 * int64_t(h)) / 2;
    BlitDoubledAt(pixels, w, h, destination, ox, oy, palette);
}

void BlitDoubledAt(const uint8_t *pixels, int w, int h, Surface *destination, int64_t x, int64_t y,
                   const uint8_t *palette) {
    if (!pixels || !Usable(destination) || w <= 0 || h <= 0) return;
    int bpp = Bpp(destination), pitch = Stride(destination);
    if (!palette) palette = gRes.CurrentPalette;
    Span2D sp;
    if (!Place(x, y, 2 * w, 2 * h, SurfaceBox(destination), sp)) return;
    for (int r = 0; r < sp.h; r++) {
        const uint8_t *src = pixels + size_t((sp.sy + r) / 2) * w;
        uint8_t *dst = destination->pixels + size_t(sp.dy + r) * pitch + size_t(sp.dx) * bpp;
        if (bpp == 2) {
            for (int c = 0; c < sp.w; c++) Put16(dst + c * 2, PaletteToRgb565(palette, src[(sp.sx + c) / 2]));
        } else {
            for (int c = 0; c < sp.w; c++) dst[c] = src[(sp.sx + c) / 2];
        }
    }
}

void BlitRasterColouredClipped(Surface *surface, const Surface *raster, const ClipRect *clip, int x, int y, int colour,
                               int mode) {
    if (!Usable(surface) || !Usable(raster) || !clip) return;
    Span2D sp;
    if (!PlaceRaster(surface, raster, clip, x, y, sp)) return;
    int stride = Stride(surface);
    bool wide = Wide(surface, raster, mode);
    int rbpp = wide ? 2 : 1, rstride = RasterStride(raster, rbpp);
    uint16_t v16 = Rgb565(colour);
    if (Is16(surface)) {
        // The HUD's sight and marks: every pixel of the span is written, a
        // clear one with what was there, by a select the compiler makes
        // many pixels wide, where a branch a pixel missed along the icon's
        // edges.
        for (int r = 0; r < sp.h; r++) {
            const uint8_t *__restrict src = raster->pixels + size_t(sp.sy + r) * rstride + size_t(sp.sx) * rbpp;
            uint16_t *__restrict dst =
                reinterpret_cast<uint16_t *>(surface->pixels + size_t(sp.dy + r) * stride) + sp.dx;
            if (wide) {
                for (int c = 0; c < sp.w; c++) dst[c] = Get16(src + c * 2) == 0 ? dst[c] : v16;
            } else {
                for (int c = 0; c < sp.w; c++) dst[c] = Transparent8(src[c]) ? dst[c] : v16;
            }
        }
        return;
    }
    for (int r = 0; r < sp.h; r++) {
        const uint8_t *src = raster->pixels + size_t(sp.sy + r) * rstride + size_t(sp.sx) * rbpp;
        uint8_t *dst = surface->pixels + size_t(sp.dy + r) * stride;
        for (int c = 0; c < sp.w; c++) {
            bool clear = wide ? Get16(src + c * 2) == 0 : Transparent8(src[c]);
            if (clear) continue;
            if (Is16(surface)) Put16(dst + (sp.dx + c) * 2, v16);
            else dst[sp.dx + c] = uint8_t(colour);
        }
    }
}

void BlitSurface(Surface *destination, const Surface *source, int x, int y) {
    if (!Usable(destination) || !Usable(source) || destination->pixels == source->pixels) return;
    if (Bpp(destination) != Bpp(source)) return;
    Span2D sp;
    if (!Place(x, y, source->width, source->height, SurfaceBox(destination), sp)) return;
    int bpp = Bpp(destination), dstride = Stride(destination), sstride = Stride(source);
    for (int r = 0; r < sp.h; r++)
        std::memcpy(destination->pixels + size_t(sp.dy + r) * dstride + size_t(sp.dx) * bpp,
                    source->pixels + size_t(sp.sy + r) * sstride + size_t(sp.sx) * bpp, size_t(sp.w) * bpp);
}

void BlitMaskedSprite(Surface *destination, const Surface *source, int dx, int dy, int sx, int sy, int w, int h) {
    if (!Usable(destination) || !Usable(source) || Bpp(destination) != Bpp(source)) return;
    // First the block is cut to the source, then its destination to the surface.
    Span2D src;
    if (!Place(sx, sy, w, h, SurfaceBox(source), src)) return;
    int64_t ddx = int64_t(dx) + (src.dx - int64_t(sx)), ddy = int64_t(dy) + (src.dy - int64_t(sy));
    Span2D sp;
    if (!Place(ddx, ddy, src.w, src.h, SurfaceBox(destination), sp)) return;
    int bpp = Bpp(destination), dstride = Stride(destination), sstride = Stride(source);
    for (int r = 0; r < sp.h; r++) {
        const uint8_t *s = source->pixels + size_t(src.dy + sp.sy + r) * sstride + size_t(src.dx + sp.sx) * bpp;
        uint8_t *d = destination->pixels + size_t(sp.dy + r) * dstride + size_t(sp.dx) * bpp;
        if (bpp == 2) CopyKeyed16(d, s, sp.w);
        else CopyKeyed8(d, s, sp.w);
    }
}

void BlitGlyphClipped(Surface *surface, const Surface *raster, const ClipRect *clip, int x, int y, int mode) {
    if (!Usable(surface) || !Usable(raster) || !clip) return;
    Span2D sp;
    if (!PlaceRaster(surface, raster, clip, x, y, sp)) return;
    int stride = Stride(surface);
    bool wide = Wide(surface, raster, mode);
    int rbpp = wide ? 2 : 1, rstride = RasterStride(raster, rbpp);
    for (int r = 0; r < sp.h; r++) {
        const uint8_t *src = raster->pixels + size_t(sp.sy + r) * rstride + size_t(sp.sx) * rbpp;
        uint8_t *dst = surface->pixels + size_t(sp.dy + r) * stride;
        if (wide) {
            CopyKeyed16(dst + sp.dx * 2, src, sp.w);
        } else if (Is16(surface)) {
            for (int c = 0; c < sp.w; c++)
                if (!Transparent8(src[c])) Put16(dst + (sp.dx + c) * 2, Rgb565(src[c]));
        } else {
            CopyKeyed8(dst + sp.dx, src, sp.w);
        }
    }
}

void BlitSpriteClipped(Surface *surface, const Surface *raster, const ClipRect *clip, int x, int y) {
    if (surface && Is16(surface)) {
        BlitGlyphClipped(surface, raster, clip, x, y, 0);
        return;
    }
    if (!Usable(surface) || !Usable(raster) || !clip) return;
    Span2D sp;
    if (!PlaceRaster(surface, raster, clip, x, y, sp)) return;
    for (int r = 0; r < sp.h; r++)
        std::memcpy(surface->pixels + size_t(sp.dy + r) * surface->width + sp.dx,
                    raster->pixels + size_t(sp.sy + r) * raster->width + sp.sx, size_t(sp.w));
}

bool gfx::PrepareGlyphInk(Surface *surface, const ClipRect *clip, int colour, GlyphInk &ink) {
    if (!Usable(surface) || !clip) return false;
    ink.surface = surface;
    ink.box = ClipBox(surface, clip);
    ink.stride = size_t(Stride(surface));
    ink.wide = Is16(surface);
    ink.v16 = ink.wide ? Rgb565(colour) : 0;
    ink.v8 = uint8_t(colour);
    return true;
}

void gfx::PaintGlyph(const GlyphInk &ink, const Surface *glyph, int x, int y) {
    if (!Usable(glyph)) return;
    Span2D sp;
    // Most glyphs lie inside their box whole: their span is the glyph's.
    const int64_t left = int64_t(x) - glyph->hotX, top = int64_t(y) - glyph->hotY;
    const Box &box = ink.box;
    if (left >= box.left && top >= box.top && left + glyph->width - 1 <= box.right &&
        top + glyph->height - 1 <= box.bottom)
        sp = {int(left), int(top), 0, 0, glyph->width, glyph->height};
    else if (!Place(left, top, glyph->width, glyph->height, box, sp)) return;
    const Surface *const surface = ink.surface;
    const size_t stride = ink.stride, from = size_t(glyph->width);
    const uint8_t *const glyphPixels = glyph->pixels;
    uint8_t *const pixels = surface->pixels;
    if (ink.wide) {
        // Every pixel of the span is written, the glyph's clear ones with
        // what was there: a select the compiler makes eight pixels wide,
        // where a branch per pixel mispredicted along each glyph's edges.
        const uint16_t v16 = ink.v16;
        int r = 0;
#if defined(__SSE2__)
        // The HUD's glyphs are narrower than the compiler's eight-pixel
        // step, so it would select them one by one: eight at a time here,
        // the pixels past the span's end written with what they held. That
        // writes whole steps beyond the span, so only where the steps stay
        // inside the surface's row; the glyph's rows are read eight bytes
        // at a time where that stays inside its pixels (all the rows but
        // the last one or two of a glyph), the last ones from a copy of
        // their span.
        const int steps = (sp.w + 7) & ~7;
        const size_t size = from * size_t(glyph->height), firstAt = size_t(sp.sy) * from + size_t(sp.sx);
        if (sp.dx + steps <= surface->width) {
            // Counted down from the last row, without a division: only the
            // last one or two fall short.
            int fast = sp.h;
            while (fast > 0 && firstAt + size_t(fast - 1) * from + size_t(steps) > size) --fast;
            const uint8_t *src = glyphPixels + firstAt;
            uint8_t *dst = pixels + size_t(sp.dy) * stride + size_t(sp.dx) * 2;
            const __m128i ink16 = _mm_set1_epi16(int16_t(v16)), clear = _mm_set1_epi8(16);
            const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
            auto step = [&](const uint8_t *s, uint8_t *d, __m128i inSpan) {
                __m128i isClear = _mm_cmpeq_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(s)), clear);
                isClear = _mm_unpacklo_epi8(isClear, isClear);
                const __m128i put = _mm_andnot_si128(isClear, inSpan);
                const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d),
                                 _mm_or_si128(_mm_and_si128(put, ink16), _mm_andnot_si128(put, was)));
            };
            auto span = [&](int c) { return _mm_cmpgt_epi16(_mm_set1_epi16(int16_t(sp.w - c)), lanes); };
            if (steps == 8) {
                const __m128i span0 = span(0);
                for (; r < fast; r++, src += from, dst += stride) step(src, dst, span0);
            } else if (steps == 16) {
                const __m128i span0 = span(0), span1 = span(8);
                for (; r < fast; r++, src += from, dst += stride) {
                    step(src, dst, span0);
                    step(src + 8, dst + 16, span1);
                }
            } else {
                for (; r < fast; r++, src += from, dst += stride)
                    for (int c = 0; c < sp.w; c += 8) step(src + c, dst + c * 2, span(c));
            }
            // The last rows: a step's eight bytes read to end where the
            // span ends and shifted down to its start (the lanes past the
            // span are never put). A glyph too small for that takes a copy.
            auto ending = [](const uint8_t *p, int n) {
                uint64_t bits;
                std::memcpy(&bits, p + n - 8, 8);
                return bits >> (8 * (8 - n));
            };
            if (steps == 8)
                for (; r < sp.h; r++, src += from, dst += stride) {
                    uint64_t bits = 0;
                    if (size_t(src - glyphPixels) + size_t(sp.w) >= 8) bits = ending(src, sp.w);
                    else std::memcpy(&bits, src, size_t(sp.w));
                    step(reinterpret_cast<const uint8_t *>(&bits), dst, span(0));
                }
            else if (steps == 16)
                for (; r < sp.h; r++, src += from, dst += stride) {
                    const uint64_t bits = ending(src + 8, sp.w - 8);
                    step(src, dst, span(0));
                    step(reinterpret_cast<const uint8_t *>(&bits), dst + 16, span(8));
                }
        }
#endif
        for (; r < sp.h; r++) {
            const uint8_t *__restrict src = glyphPixels + size_t(sp.sy + r) * from + sp.sx;
            uint16_t *__restrict dst = reinterpret_cast<uint16_t *>(pixels + size_t(sp.dy + r) * stride) + sp.dx;
            for (int c = 0; c < sp.w; c++) dst[c] = src[c] == 16 ? dst[c] : v16;
        }
        return;
    }
    for (int r = 0; r < sp.h; r++) {
        const uint8_t *__restrict src = glyphPixels + size_t(sp.sy + r) * from + sp.sx;
        uint8_t *__restrict dst = pixels + size_t(sp.dy + r) * stride + sp.dx;
        for (int c = 0; c < sp.w; c++) dst[c] = src[c] == 16 ? dst[c] : ink.v8;
    }
}

void BlitGlyph(Surface *surface, const Surface *glyph, const ClipRect *clip, int x, int y, int colour) {
    GlyphInk ink;
    if (PrepareGlyphInk(surface, clip, colour, ink)) PaintGlyph(ink, glyph, x, y);
}

// ---- Run-length sprites --------------------------------------------------------

int CountRun(const uint8_t *row, int start, int value, int width) {
    int n = 0;
    while (start + n < width && row[start + n] == uint8_t(value)) n++;
    return n;
}

int CountNonRun(const uint8_t *row, int start, int value, int width) {
    int n = 0;
    while (start + n < width && row[start + n] != uint8_t(value)) n++;
    return n;
}

namespace {

constexpr size_t kSpriteHeader = sizeof(const Surface *);

inline void PutU16(uint8_t *sprite, size_t at, uint16_t v) {
    if (sprite) std::memcpy(sprite + at, &v, 2);
}
inline void PutU32(uint8_t *sprite, size_t at, uint32_t v) {
    if (sprite) std::memcpy(sprite + at, &v, 4);
}
inline uint16_t GetU16(const uint8_t *p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline uint32_t GetU32(const uint8_t *p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

bool MadeFrom(const uint8_t *sprite, const Surface *raster) {
    const Surface *owner;
    std::memcpy(&owner, sprite, sizeof owner);
    return owner == raster;
}

// Walks the sprite's rows, calling run(destX, destY, sourceOffset, length)
// for each opaque run, cut to the box.
template <class Run>
void WalkSprite(const Surface *raster, const uint8_t *sprite, int64_t px, int64_t py, const Box &box, Run run) {
    const uint8_t *p = sprite + kSpriteHeader;
    const uint32_t limit = uint32_t(raster->width) * uint32_t(raster->height);
    for (int r = 0; r < raster->height; r++) {
        int64_t y = py + r;
        if (y > box.bottom) return;
        unsigned count = GetU16(p);
        p += 2;
        bool visible = y >= box.top;
        int64_t x = px;
        for (unsigned e = 0; e < count; e++) {
            if ((e & 1) == 0) {  // skip
                x += GetU16(p);
                p += 2;
                continue;
            }
            int len = GetU16(p);
            uint32_t offset = GetU32(p + 2);
            p += 6;
            if (visible && offset <= limit && len <= int(limit - offset)) {
                int64_t left = std::max<int64_t>(x, box.left);
                int64_t right = std::min<int64_t>(x + len - 1, box.right);
                if (left <= right) run(int(left), int(y), offset + uint32_t(left - x), int(right - left + 1));
            }
            x += len;
        }
    }
}

}  // namespace

size_t MakeSpriteFromRaster(const Surface *raster, uint8_t *sprite, int transparent) {
    if (!Usable(raster)) return 0;
    if (sprite) std::memcpy(sprite, &raster, sizeof raster);
    size_t at = kSpriteHeader;
    int w = raster->width;
    for (int y = 0; y < raster->height; y++) {
        const uint8_t *row = raster->pixels + size_t(y) * w;
        size_t countAt = at;
        at += 2;
        uint16_t count = 0;
        int x = 0;
        while (x < w) {
            int skip = CountRun(row, x, transparent, w);
            PutU16(sprite, at, uint16_t(skip));
            at += 2, count++, x += skip;
            if (x >= w) break;
            int run = CountNonRun(row, x, transparent, w);
            PutU16(sprite, at, uint16_t(run));
            PutU32(sprite, at + 2, uint32_t(size_t(y) * w + x));
            at += 6, count++, x += run;
        }
        PutU16(sprite, countAt, count);
    }
    return at;
}

void DrawRunLengthSpriteClipped(Surface *surface, const Surface *raster, int x, int y, const uint8_t *sprite,
                                const ClipRect *clip) {
    if (!Usable(surface) || Is16(surface) || !Usable(raster) || !sprite || !clip || !MadeFrom(sprite, raster)) return;
    int w = surface->width;
    WalkSprite(raster, sprite, int64_t(x) - raster->hotX, int64_t(y) - raster->hotY, ClipBox(surface, clip),
               [&](int dx, int dy, uint32_t offset, int len) {
                   std::memcpy(surface->pixels + size_t(dy) * w + dx, raster->pixels + offset, size_t(len));
               });
}

void DrawSpriteA(Surface *surface, const Surface *raster, int x, int y, const uint8_t *sprite) {
    if (!Usable(surface)) return;
    ClipRect whole = ToClipRect(SurfaceBox(surface));
    DrawRunLengthSpriteClipped(surface, raster, x, y, sprite, &whole);
}

void DrawSpriteB(Surface *surface, const Surface *raster, int colour, int x, int y, const uint8_t *sprite) {
    if (!Usable(surface) || !Usable(raster)) return;
    ClipRect whole = ToClipRect(SurfaceBox(surface));
    if (Is16(surface) || !sprite || !MadeFrom(sprite, raster)) {
        BlitRasterColouredClipped(surface, raster, &whole, x, y, colour, 0);
        return;
    }
    int w = surface->width;
    WalkSprite(raster, sprite, int64_t(x) - raster->hotX, int64_t(y) - raster->hotY, SurfaceBox(surface),
               [&](int dx, int dy, uint32_t, int len) {
                   std::memset(surface->pixels + size_t(dy) * w + dx, uint8_t(colour), size_t(len));
               });
}
