// Hostile coordinates: every drawer, fed coordinates from anywhere in the int
// range, reversed rectangles and clip rectangles outside the surface, writes
// only inside its surface (AddressSanitizer watches the exactly-sized
// blocks) and, given a clip rectangle inside the surface, only inside that.
#include <climits>

#include "RES/res_state.h"
#include "gfx_fixture.h"

using namespace gfxtest;

namespace {

// The canvas is 37 x 23. The quads and clips below sit on, just outside and far outside these
// edges.
constexpr int W = 37, H = 23;

struct Quad {
    int x0, y0, x1, y1;
};

// Corner pairs in both orders: the whole surface, one pixel beyond each edge, billions out, the
// full int range (where x1 - x0 overflows int), the int16_t range, ±70000 just past int16_t, lines
// one pixel outside each edge, single pixels, a box fully outside, and one straddling the
// bottom-right corner.
const Quad kQuads[] = {
    {0, 0, W - 1, H - 1},
    {W - 1, H - 1, 0, 0},
    {-1, -1, W, H},
    {W, H, -1, -1},
    {-5, 3, 50, 10},
    {10, -40, 12, 60},
    {-1000000000, -1000000000, 1000000000, 1000000000},
    {1000000000, 5, -1000000000, 7},
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {INT_MAX, INT_MIN, INT_MIN, INT_MAX},
    {INT_MIN, 0, INT_MIN, H},
    {-32768, -32768, 32767, 32767},
    {32767, -32768, -32768, 32767},
    {-70000, 11, 70000, 12},
    {3, -70000, 4, 70000},
    {W, 0, W, H - 1},
    {0, H, W - 1, H},
    {-1, 0, -1, H - 1},
    {5, 5, 5, 5},
    {W - 1, H - 1, W - 1, H - 1},
    {-100, -100, -50, -50},
    {36, 22, 37, 23},
};

// Only the first, second and last clips pass Inner, so only those three get the pixel-by-pixel
// check. The others rely on AddressSanitizer alone.
const ClipRect kClips[] = {
    {0, 0, W - 1, H - 1},           {5, 4, 30, 18},   {-100, -100, 500, 500}, {30, 18, 5, 4},  // reversed
    {-32768, -32768, 32767, 32767}, {40, 30, 80, 90},                                          // beside the surface
    {W - 1, H - 1, W - 1, H - 1},
};

// A clip rectangle is "inner" when it lies inside the surface: then nothing
// outside it may change.
bool Inner(const ClipRect &c) {
    // The last two conditions reject reversed clips such as {30, 18, 5, 4}, even though all four
    // of its edges lie inside the surface.
    return c.left >= 0 && c.top >= 0 && c.right < W && c.bottom < H && c.left <= c.right && c.top <= c.bottom;
}

// A fresh set of inputs for each drawing pass. The canvas starts at 0x33 in every byte, and the
// rasters and sprite are sized exactly so that a stray read or write hits a block boundary.
struct Stuff {
    Canvas canvas;
    Canvas raster8{7, 5, 1};
    Canvas raster16{7, 5, 2};
    Canvas glyph{6, 4, 1};
    std::vector<uint8_t> sprite;
    // 65536 entries cover every 16-bit cube index, so a line's colour lookup always stays inside
    // the cube. Entry i holds i * 7 truncated to 8 bits.
    std::vector<uint8_t> cube = std::vector<uint8_t>(65536);
    explicit Stuff(int bpp) : canvas(W, H, bpp, 0x33) {
        // In the 8-bit raster every third pixel (i % 3 == 0) is 0, and the rest are 40 + i. The
        // 16-bit raster has 0 wherever i % 4 == 0.
        for (int i = 0; i < 35; i++) {
            raster8.bytes[i] = uint8_t(i % 3 ? 40 + i : 0);
            raster16.Set(i % 7, i / 7, i % 4 ? 0x1234 + i : 0);
        }
        // The glyph alternates 200 (ink) and 16 (empty).
        for (int i = 0; i < 24; i++) glyph.bytes[i] = uint8_t(i % 2 ? 16 : 200);
        // The first call, with no buffer, returns the size the sprite needs. The second call fills
        // a block of exactly that size.
        sprite.resize(MakeSpriteFromRaster(&raster8.s, nullptr, 0));
        MakeSpriteFromRaster(&raster8.s, sprite.data(), 0);
        for (size_t i = 0; i < cube.size(); i++) cube[i] = uint8_t(i * 7);
    }
    // The test passes (hot, -hot). For hot = -32768, -hot is 32768, which int16_t wraps back to
    // -32768, so that case puts both hotspot coordinates at the minimum.
    void Hotspot(int16_t x, int16_t y) {
        raster8.s.hotX = raster16.s.hotX = glyph.s.hotX = x;
        raster8.s.hotY = raster16.s.hotY = glyph.s.hotY = y;
    }
};

bool Wide(const Surface *s) { return s->bytesPerPixel == 2; }

// Every drawer that takes a clip rectangle.
void DrawClipped(Stuff &st, const Quad &q, const ClipRect &c) {
    Surface *s = &st.canvas.s;
    PutPixelClipped(s, 77, q.x0, q.y0, &c);
    FillRectClipped(s, 78, &c, q.x0, q.y0, q.x1, q.y1);
    DrawLineClipped(s, q.x0, q.y0, q.x1, q.y1, 79, &c);
    DrawLineRgbClipped(s, q.x0, q.y0, q.x1, q.y1, Rgb{200, 100, 50}, st.cube.data(), &c);
    DrawLightLineClipped(s, q.x0, q.y0, q.x1, q.y1, 3, &c);
    BlitRasterColouredClipped(s, &st.raster8.s, &c, q.x0, q.y0, 80, 1);
    BlitRasterColouredClipped(s, Wide(s) ? &st.raster16.s : &st.raster8.s, &c, q.x1, q.y1, 81, 0);
    BlitSpriteClipped(s, Wide(s) ? &st.raster16.s : &st.raster8.s, &c, q.x0, q.y1);
    BlitGlyphClipped(s, Wide(s) ? &st.raster16.s : &st.raster8.s, &c, q.x1, q.y0, 0);
    BlitGlyphClipped(s, &st.raster8.s, &c, q.x0, q.y0, 1);
    BlitGlyph(s, &st.glyph.s, &c, q.x1, q.y1, 82);
    DrawRunLengthSpriteClipped(s, &st.raster8.s, q.x0, q.y0, st.sprite.data(), &c);
    // Shaded sprites are drawn at sizes from 1 up to 32767 in three colours, so large sizes push
    // their extent far past the clip.
    for (int16_t size : {int16_t(1), int16_t(5), int16_t(9), int16_t(40), int16_t(300), int16_t(32767)})
        for (int colour : {2, 9, 255}) DrawShadedSprite(s, 15, colour, 0, q.x0, q.y0, size, 1, &c);
}

// Drawers without a clip rectangle of their own: only the surface bounds them.
void DrawUnclipped(Stuff &st, const Quad &q) {
    Surface *s = &st.canvas.s;
    // Some drawers take int16_t coordinates, so the ints are truncated for them: 70000 becomes
    // 4464, and -70000 becomes -4464.
    auto i16 = [](int v) { return int16_t(v); };
    PutPixel(s, 90, q.x0, q.y0);
    // These two take no surface. They write through the row table that the test builds from
    // gRes.RowOffsetSurface before the call.
    PutScreenPixel8(91, q.x0, q.y0);
    PutScreenPixel16(92, q.x1, q.y1);
    FillRect(s, 93, q.x0, q.y0, q.x1, q.y1);
    DrawStaticNoise(s, 94, q.x0, q.y0, q.x1, q.y1);
    JitterRect(s, 7, q.x0, q.y0, q.x1, q.y1);
    GrabRasterFromSurface(Wide(s) ? &st.raster16.s : &st.raster8.s, s, q.x0, q.y0);
    BlitSurface(s, Wide(s) ? &st.raster16.s : &st.raster8.s, q.x0, q.y1);
    BlitMaskedSprite(s, Wide(s) ? &st.raster16.s : &st.raster8.s, q.x0, q.y0, q.x1, q.y1, q.x1 > q.x0 ? 50 : -3, 9);
    BlitMaskedSprite(s, Wide(s) ? &st.raster16.s : &st.raster8.s, q.x1, q.y1, q.x0, q.y0, INT_MAX, INT_MAX);
    DrawSpriteA(s, &st.raster8.s, q.x0, q.y0, st.sprite.data());
    DrawSpriteB(s, Wide(s) ? &st.raster16.s : &st.raster8.s, 95, q.x1, q.y1, st.sprite.data());
    DrawLine(s, q.x0, q.y0, q.x1, q.y1, 96);
    DrawLineRgb(s, i16(q.x0), i16(q.y0), i16(q.x1), i16(q.y1), Rgb{10, 200, 30}, st.cube.data());
    DrawLightLine(s, i16(q.x0), i16(q.y0), i16(q.x1), i16(q.y1), 5);
    DrawGlowCross(s, 2, q.x0, q.y0, 60);
    // The third vertex halves each coordinate before adding them, so INT_MIN and INT_MAX corners
    // cannot overflow the sum.
    FillTriangle(s, q.x0, q.y0, q.x1, q.y1, (q.x0 / 2 + q.x1 / 2), q.y1 / 3, 1, 9, 15, 4);
    FillTriangle(s, q.x0, q.y1, q.x1, q.y0, q.x1, q.y1, 15, 0, 7, 6);
    // The same halving keeps q.y1 / 2 - q.y0 / 2 inside int for extreme quads.
    FillTriangleHalf(s, q.x0, q.y0, q.y1 / 2 - q.y0 / 2, q.x1, q.x0, 3, 12, 8, 1);
    FillTriangleChecked(s, q.x0, q.y0, q.x1, q.y1, 3, 3, 1, 2, 3, 4);
    BlitDoubled(st.raster8.bytes.data(), 7, 5, s);
    Surface corner = *s;  // a corner of the canvas, rows as far apart as the canvas's
    corner.width = 5;
    corner.height = 3;
    // The corner is smaller than the doubled 7 x 5 picture, so BlitDoubled has to cut it to 5 x 3
    // while rows still step by the canvas's pitch.
    BlitDoubled(st.raster8.bytes.data(), 7, 5, &corner);
    BlitDoubledAt(st.raster8.bytes.data(), 7, 5, s, q.x0, q.y1);
}

class HostileCoordinates : public Depths {};

TEST_P(HostileCoordinates, ClippedDrawersStayInsideTheClip) {
    LevelLightTables();
    std::memset(gRes.GlowMasks, 3, sizeof gRes.GlowMasks);
    for (const ClipRect &c : kClips) {
        gRes.ViewClipRect = c;  // the glow crosses' own clip
        for (const Quad &q : kQuads) {
            // Hotspots of 0, both int16_t extremes and a small value move every raster-based
            // drawer's position by up to 32768 pixels.
            for (int16_t hot : {int16_t(0), int16_t(-32768), int16_t(32767), int16_t(3)}) {
                // A new Stuff for each pass, so the canvas starts at 0x33 again and earlier passes
                // cannot hide a stray write.
                Stuff st(Bpp());
                st.Hotspot(hot, int16_t(-hot));
                DrawClipped(st, q, c);
                // A clip that is not inner has no region to check. Those passes count on
                // AddressSanitizer to catch writes outside the surface.
                if (!Inner(c)) continue;
                for (int y = 0; y < H; y++)
                    for (int x = 0; x < W; x++) {
                        bool in = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                        if (!in) {
                            // A 16-bit canvas filled with 0x33 bytes reads back as 0x3333. ASSERT
                            // stops at the first stray pixel, so the message names only that
                            // pixel.
                            ASSERT_EQ(st.canvas.At(x, y), Bpp() == 1 ? 0x33u : 0x3333u)
                                << "clip " << c.left << "," << c.top << "," << c.right << "," << c.bottom << " quad "
                                << q.x0 << "," << q.y0 << "," << q.x1 << "," << q.y1 << " at " << x << "," << y;
                        }
                    }
            }
        }
    }
}

TEST_P(HostileCoordinates, UnclippedDrawersStayInsideTheSurface) {
    LevelLightTables();
    // The view is larger than the surface, so only the surface bounds what the unclipped drawers
    // write.
    gRes.ViewClipRect = {-1000, -1000, 1000, 1000};  // a view larger than the surface
    for (const Quad &q : kQuads) {
        Stuff st(Bpp());
        // The row table is rebuilt for each new canvas because the canvas's address changes. The
        // pointer is cleared afterwards so that it never refers to a destroyed canvas.
        gRes.RowOffsetSurface = &st.canvas.s;
        BuildRowOffsetTable();
        DrawUnclipped(st, q);
        gRes.RowOffsetSurface = nullptr;
    }
}

// Every test in the suite runs once at 8 and once at 16 bits per pixel.
INSTANTIATE_TEST_SUITE_P(Depth, HostileCoordinates, testing::Values(8, 16));

}  // namespace
