// Lines: plain Bresenham lines, anti-aliased colour lines and light lines,
// with outcode clipping.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/draw/gfx2d_detail.h"
#include "RES/res_state.h"

using namespace gfx;

namespace {

enum : int { kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };

int OutCode(int64_t x, int64_t y, const Box &b) {
    int c = 0;
    if (x < b.left) c |= kLeft;
    else if (x > b.right) c |= kRight;
    if (y < b.top) c |= kAbove;
    else if (y > b.bottom) c |= kBelow;
    return c;
}

// a * b / c, truncated. The wide product's division is a library call:
// factors under 2^31 keep the product within 64 bits, the HUD's lines
// always.
inline int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
    constexpr int64_t kHalf = int64_t(1) << 31;
    if (a > -kHalf && a < kHalf && b > -kHalf && b < kHalf) return a * b / c;
    return int64_t((__int128)a * b / c);
}

bool ClipOutside(int &x0, int &y0, int &x1, int &y1, const Box &b) {
    int64_t ax = x0, ay = y0, bx = x1, by = y1;
    int c0 = OutCode(ax, ay, b), c1 = OutCode(bx, by, b);
    while (c0 | c1) {
        if (c0 & c1) return false;
        int c = c0 ? c0 : c1;
        int64_t x, y;
        // Wide products: coordinates may come from anywhere in the int range.
        if (c & kBelow) {
            y = b.bottom;
            x = ax + MulDiv(bx - ax, y - ay, by - ay);
        } else if (c & kAbove) {
            y = b.top;
            x = ax + MulDiv(bx - ax, y - ay, by - ay);
        } else if (c & kRight) {
            x = b.right;
            y = ay + MulDiv(by - ay, x - ax, bx - ax);
        } else {
            x = b.left;
            y = ay + MulDiv(by - ay, x - ax, bx - ax);
        }
        if (c == c0) {
            ax = x, ay = y, c0 = OutCode(ax, ay, b);
        } else {
            bx = x, by = y, c1 = OutCode(bx, by, b);
        }
    }
    x0 = int(ax), y0 = int(ay), x1 = int(bx), y1 = int(by);
    return true;
}

inline bool In(int v, int low, int high) { return unsigned(v) - unsigned(low) <= unsigned(high) - unsigned(low); }

// Most lines (a bracket's strokes, a text's pen strokes) lie inside their box
// whole: they are known so before any outcode is worked out.
inline bool ClipToBox(int &x0, int &y0, int &x1, int &y1, const Box &b) {
    if (b.Empty()) return false;
    if (In(x0, b.left, b.right) && In(x1, b.left, b.right) && In(y0, b.top, b.bottom) && In(y1, b.top, b.bottom))
        return true;
    return ClipOutside(x0, y0, x1, y1, b);
}

// Integer Bresenham along the major axis; both ends are visited.
template <class Plot>
void Bresenham(int x0, int y0, int x1, int y1, Plot plot) {
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    if (dx >= dy) {
        int err = dx / 2;
        for (int x = x0, y = y0;; x += sx) {
            plot(x, y);
            if (x == x1) break;
            err -= dy;
            if (err < 0) y += sy, err += dx;
        }
    } else {
        int err = dy / 2;
        for (int x = x0, y = y0;; y += sy) {
            plot(x, y);
            if (y == y1) break;
            err -= dx;
            if (err < 0) x += sx, err += dy;
        }
    }
}

// The same walk as Bresenham's above, by a pointer that steps one pixel
// along the major axis and one row or column across it.
template <class Put>
void WalkInside(uint8_t *p, int x0, int y0, int x1, int y1, ptrdiff_t bpp, ptrdiff_t stride, Put put) {
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const ptrdiff_t stepX = x0 < x1 ? bpp : -bpp, stepY = y0 < y1 ? stride : -stride;
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const ptrdiff_t along = xMajor ? stepX : stepY, across = xMajor ? stepY : stepX;
    int err = major / 2;
    for (int i = 0;; ++i, p += along) {
        put(p);
        if (i == major) break;
        err -= minor;
        if (err < 0) p += across, err += major;
    }
}

// A far-away end would take forever to walk pixel by pixel: such lines are
// cut to the surface first.
constexpr int kNear = 1 << 16;
bool Near(int v) { return v > -kNear && v < kNear; }

inline bool Inside(const Surface *s, int x, int y) { return x >= 0 && y >= 0 && x < s->width && y < s->height; }

// A level run of pixels from..to of row y, and an upright one of rows
// from..to of column x, both on the surface.
inline void DrawRun(Surface *surface, int y, int from, int to, int colour) {
    const size_t n = size_t(to - from) + 1;
    if (!Is16(surface)) {
        std::memset(surface->pixels + ptrdiff_t(y) * Stride(surface) + from, uint8_t(colour), n);
        return;
    }
    uint8_t *const p = surface->pixels + ptrdiff_t(y) * Stride(surface) + from * 2;
    if (n < 16) FillShort16(p, Rgb565(colour), n);
    else FillRows16(p, 0, 1, Rgb565(colour), n);
}
inline void DrawColumn(Surface *surface, int x, int from, int to, int colour) {
    const ptrdiff_t stride = Stride(surface);
    const int n = to - from + 1;
    if (Is16(surface)) {
        uint8_t *p = surface->pixels + ptrdiff_t(from) * stride + x * 2;
        const uint16_t v = Rgb565(colour);
        for (int i = 0; i < n; i++, p += stride) Put16(p, v);
    } else {
        uint8_t *p = surface->pixels + ptrdiff_t(from) * stride + x;
        for (int i = 0; i < n; i++, p += stride) *p = uint8_t(colour);
    }
}

// A line whose ends are both on the surface. Most of the HUD's are level
// runs of two to five pixels: inlined, their call costs less than the pixels.
[[gnu::always_inline]] inline void DrawInside(Surface *surface, int x0, int y0, int x1, int y1, int colour) {
    if (y0 == y1) {
        DrawRun(surface, y0, std::min(x0, x1), std::max(x0, x1), colour);
        return;
    }
    if (x0 == x1) {
        DrawColumn(surface, x0, std::min(y0, y1), std::max(y0, y1), colour);
        return;
    }
    const ptrdiff_t stride = Stride(surface);
    const bool wide = Is16(surface);
    const ptrdiff_t bpp = wide ? 2 : 1;
    uint8_t *p = surface->pixels + ptrdiff_t(y0) * stride + x0 * bpp;
    if (wide) WalkInside(p, x0, y0, x1, y1, bpp, stride, [v = Rgb565(colour)](uint8_t *q) { Put16(q, v); });
    else WalkInside(p, x0, y0, x1, y1, bpp, stride, [c = uint8_t(colour)](uint8_t *q) { *q = c; });
}

}  // namespace

bool ClipLine(int &x0, int &y0, int &x1, int &y1, const ClipRect *clip) {
    if (!clip) return false;
    Box b{clip->left, clip->top, clip->right, clip->bottom};
    return ClipToBox(x0, y0, x1, y1, b);
}

void DrawLine(Surface *surface, int x0, int y0, int x1, int y1, int colour) {
    if (!Usable(surface)) return;
    if (!(Near(x0) && Near(y0) && Near(x1) && Near(y1)) && !ClipToBox(x0, y0, x1, y1, SurfaceBox(surface))) return;
    int stride = Stride(surface);
    // The panels' frames and rules are level or upright: their pixels in
    // the surface are a run of one row or column, written without a walk
    // that tests each one.
    if (y0 == y1 || x0 == x1) {
        const bool level = y0 == y1;
        const int along = level ? surface->width : surface->height, across = level ? surface->height : surface->width;
        const int at = level ? y0 : x0;
        const int from = std::max(std::min(level ? x0 : y0, level ? x1 : y1), 0);
        const int to = std::min(std::max(level ? x0 : y0, level ? x1 : y1), along - 1);
        if (at < 0 || at >= across || from > to) return;
        const size_t bpp = size_t(Bpp(surface)), step = level ? bpp : size_t(stride);
        uint8_t *p = surface->pixels + (level ? size_t(at) * stride + from * bpp : size_t(from) * stride + at * bpp);
        const int n = to - from + 1;
        if (bpp == 2 && level) {
            FillRows16(p, 0, 1, Rgb565(colour), size_t(n));
        } else if (bpp == 2) {
            const uint16_t v = Rgb565(colour);
            for (int i = 0; i < n; i++) Put16(p + i * step, v);
        } else {
            for (int i = 0; i < n; i++) p[i * step] = uint8_t(colour);
        }
        return;
    }
    // Both ends on the surface: the walk between them stays on it.
    if (Inside(surface, x0, y0) && Inside(surface, x1, y1)) {
        DrawInside(surface, x0, y0, x1, y1, colour);
        return;
    }
    if (Is16(surface)) {
        uint16_t v = Rgb565(colour);
        Bresenham(x0, y0, x1, y1, [&](int x, int y) {
            if (Inside(surface, x, y)) Put16(surface->pixels + size_t(y) * stride + x * 2, v);
        });
    } else {
        Bresenham(x0, y0, x1, y1, [&](int x, int y) {
            if (Inside(surface, x, y)) surface->pixels[size_t(y) * stride + x] = uint8_t(colour);
        });
    }
}

void DrawBoxSides(Surface *surface, int x0, int y0, int x1, int y1, int colour) {
    DrawLine(surface, x0 + 1, y0, x1 - 1, y0, colour);
    DrawLine(surface, x1 - 1, y1, x0 + 1, y1, colour);
    // The upright sides of a box on the surface are written together, row
    // by row down the screen, each row met once for both: a box as wide as
    // the screen has its right side's pixel and the left side's on the next
    // row side by side in memory, where one side after the other met the
    // rows cold twice.
    if (Usable(surface) && x0 >= 0 && y0 >= 0 && x0 <= x1 && x1 < surface->width && y1 < surface->height &&
        y1 - y0 >= 2) {
        const ptrdiff_t stride = Stride(surface), bpp = Bpp(surface);
        uint8_t *left = surface->pixels + ptrdiff_t(y0 + 1) * stride + x0 * bpp;
        uint8_t *right = surface->pixels + ptrdiff_t(y0 + 1) * stride + x1 * bpp;
        auto sides = [&](auto put) {
            put(left);
            for (int y = y0 + 1; y < y1 - 1; ++y, left += stride, right += stride) {
                put(right);
                put(left + stride);
            }
            put(right);
        };
        if (Is16(surface)) sides([v = Rgb565(colour)](uint8_t *p) { Put16(p, v); });
        else sides([c = uint8_t(colour)](uint8_t *p) { *p = c; });
        return;
    }
    DrawLine(surface, x1, y0 + 1, x1, y1 - 1, colour);
    DrawLine(surface, x0, y1 - 1, x0, y0 + 1, colour);
}

namespace {

// A sloped line, or one with an end outside its box, cut to the box: apart
// from the level and upright ones, so that theirs is a short path.
[[gnu::noinline]] void DrawSloped(Surface *surface, int x0, int y0, int x1, int y1, int colour, int left, int top,
                                  int right, int bottom) {
    if (In(x0, left, right) && In(x1, left, right) && In(y0, top, bottom) && In(y1, top, bottom)) {
        DrawInside(surface, x0, y0, x1, y1, colour);
        return;
    }
    if (ClipOutside(x0, y0, x1, y1, Box{left, top, right, bottom})) DrawInside(surface, x0, y0, x1, y1, colour);
}

}  // namespace

void DrawLineClipped(Surface *surface, int x0, int y0, int x1, int y1, int colour, const ClipRect *clip) {
    if (!Usable(surface) || !clip) return;
    // The box lies on the surface, so the clipped ends do too.
    const Box b = ClipBox(surface, clip);
    if (b.Empty()) return;
    // Level and upright lines (most of the HUD's strokes) are cut to the box
    // by their ends alone: the general cut leaves them so.
    if (y0 == y1) {
        const int from = std::max(std::min(x0, x1), b.left), to = std::min(std::max(x0, x1), b.right);
        if (In(y0, b.top, b.bottom) && from <= to) DrawRun(surface, y0, from, to, colour);
        return;
    }
    if (x0 == x1) {
        const int from = std::max(std::min(y0, y1), b.top), to = std::min(std::max(y0, y1), b.bottom);
        if (In(x0, b.left, b.right) && from <= to) DrawColumn(surface, x0, from, to, colour);
        return;
    }
    DrawSloped(surface, x0, y0, x1, y1, colour, b.left, b.top, b.right, b.bottom);
}

// ---- Anti-aliased colour lines ---------------------------------------------

void DrawLineRgb(Surface *surface, int16_t x0, int16_t y0, int16_t x1, int16_t y1, Rgb colour, const uint8_t *cube) {
    if (!Usable(surface) || !cube || Is16(surface)) return;
    uint8_t ci = cube[ColourCubeIndex(colour.red, colour.green, colour.blue)];
    if (!gRes.ramp.built || gRes.ramp.cube != cube || gRes.ramp.colour.red != colour.red ||
        gRes.ramp.colour.green != colour.green || gRes.ramp.colour.blue != colour.blue) {
        for (int k = 1; k <= 16; k++)
            gRes.ramp.ramp[k - 1] =
                cube[ColourCubeIndex((colour.red * k) >> 4, (colour.green * k) >> 4, (colour.blue * k) >> 4)];
        gRes.ramp.built = true;
        gRes.ramp.cube = cube;
        gRes.ramp.colour = colour;
    }
    const uint8_t *ramp = gRes.ramp.ramp;
    int w = surface->width;
    auto set = [&](int x, int y, uint8_t v) {
        if (Inside(surface, x, y)) surface->pixels[size_t(y) * w + x] = v;
    };
    int adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
    if (x0 == x1 || y0 == y1 || adx == ady) {
        Bresenham(x0, y0, x1, y1, [&](int x, int y) { set(x, y, ci); });
        return;
    }
    int sx = x0, sy = y0, ex = x1, ey = y1;
    if (y1 < y0) sx = x1, sy = y1, ex = x0, ey = y0;
    int dx = ex - sx, dy = ey - sy;
    bool steep = std::abs(dx) < dy;
    int n = steep ? dy : std::abs(dx);
    set(sx, sy, ci);
    int64_t a = (steep && dx > 0) ? 0x8000 : 0x8012;
    int64_t step = steep ? (int64_t(dx) << 16) / dy : (int64_t(dy) << 16) / std::abs(dx);
    int xdir = dx > 0 ? 1 : -1;
    for (int i = 1; i < n; i++) {
        a += step;
        int mx, my;
        if (steep) {
            my = sy + i;
            mx = sx + int(a >> 16);
        } else {
            mx = sx + i * xdir;
            my = sy + int(a >> 16);
        }
        unsigned frac = unsigned(a & 0xFFFF);
        unsigned f = frac >> 12;
        if (frac < 0x8000) {
            set(mx, my, ramp[8 + f]);
            if (steep) set(mx - 1, my, ramp[8 - f]);
            else set(mx, my - 1, ramp[8 - f]);
        } else {
            set(mx, my, ramp[22 - f]);
            if (steep) set(mx + 1, my, ramp[f - 7]);
            else set(mx, my + 1, ramp[f - 7]);
        }
    }
}

void DrawLineRgbClipped(Surface *surface, int x0, int y0, int x1, int y1, Rgb colour, const uint8_t *cube,
                        const ClipRect *clip) {
    if (!Usable(surface) || !clip) return;
    if (!ClipToBox(x0, y0, x1, y1, ClipBox(surface, clip))) return;
    DrawLineRgb(surface, int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1), colour, cube);
}

// ---- Light lines -------------------------------------------------------------

void DrawLightLine(Surface *surface, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int table) {
    if (!Usable(surface) || Is16(surface)) return;
    int w = surface->width;
    uint16_t a = 512;
    int dy = std::abs(y1 - y0), ry = y1 < y0 ? -1 : 1;
    int dx = std::abs(x1 - x0), rx = x1 < x0 ? -1 : 1;
    int e = 0, x = x0, y = y0;
    auto light = [&] {
        if (!Inside(surface, x, y)) return;
        uint8_t &p = surface->pixels[size_t(y) * w + x];
        p = Light(table, a >> 8, p);
    };
    if (dx > dy) {
        int n = dx + 1, inc = 3072 / n;
        for (int i = 0; i < n; i++) {
            a = uint16_t(a + inc);
            light();
            x += rx;
            e += dy;
            if (e > dx) e -= dx, y += ry;
        }
    } else {
        int n = dy + 1, inc = 3072 / n;
        for (int i = 0; i < n; i++) {
            a = uint16_t(a + inc);
            light();
            y += ry;
            e += dx;
            if (e > 0) e -= dy, x += rx;
        }
    }
}

void DrawLightLineClipped(Surface *surface, int x0, int y0, int x1, int y1, int table, const ClipRect *clip) {
    if (!Usable(surface) || !clip) return;
    if (!ClipToBox(x0, y0, x1, y1, ClipBox(surface, clip))) return;
    DrawLightLine(surface, int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1), table);
}
