// The triangle routine itself: triangles that share an edge cover each
// pixel along it exactly once (small ones go eight pixels at a time, large
// ones by scan lines, and the two must agree), and no triangle, whatever
// its corners, draws outside its target.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "render/drivers/srstate.h"

namespace {

constexpr int kGuard = 8;
constexpr vt_uint_8 kBorder = 0xA5;

// A w x h target (and its depth buffer) inside a border that drawing must
// leave alone.
struct canvas {
    int w, h, bytes;
    std::vector<vt_uint_8> colour, depth;
    sr_target t{};

    canvas(int width, int height, vt_uint_8 type)
        : w(width),
          h(height),
          bytes(type == VT_PMT_RGB_565 ? 2 : 1),
          colour(size_t(width + 2 * kGuard) * (height + 2 * kGuard) * bytes, kBorder),
          depth(size_t(width + 2 * kGuard) * (height + 2 * kGuard) * 2, kBorder) {
        t.colour_row = (w + 2 * kGuard) * bytes;
        t.depth_row = (w + 2 * kGuard) * 2;
        t.colour = colour.data() + kGuard * t.colour_row + kGuard * bytes;
        t.depth = depth.data() + kGuard * t.depth_row + kGuard * 2;
        t.width = w;
        t.height = h;
        t.type = type;
        clear();
    }
    void clear() {
        for (int y = 0; y < h; y++) {
            memset(t.colour + y * t.colour_row, 0, size_t(w) * bytes);
            memset(t.depth + y * t.depth_row, 0xFF, size_t(w) * 2);
        }
    }
    bool drawn(int x, int y) const {
        const vt_uint_8 *p = t.colour + y * t.colour_row + x * bytes;
        return p[0] != 0 || (bytes == 2 && p[1] != 0);
    }
    bool borderIntact() const {
        for (const auto *buf : {&colour, &depth}) {
            const int px = buf == &colour ? bytes : 2, row = (w + 2 * kGuard) * px;
            for (int y = 0; y < h + 2 * kGuard; y++)
                for (int x = 0; x < row; x++) {
                    const bool inside = y >= kGuard && y < kGuard + h && x >= kGuard * px && x < (kGuard + w) * px;
                    if (!inside && (*buf)[size_t(y) * row + x] != kBorder) return false;
                }
        }
        return true;
    }
};

sr_paint flatPaint(vt_uint_8 target) {
    sr_paint p{};
    p.target = target;
    p.shade = SR_SHADE_FLAT;
    p.depth_test = VTT_LESS_OR_EQUAL;
    p.depth_write = 1;
    p.opacity = 256;
    return p;
}

// Tables of scattered values for indexed maps shaded through a table:
// texels, a shade table and a lookup onto RGB565 (each entry i times its
// own odd number, with `bias` added to the lookup's).
std::vector<vt_uint_8> scatteredTexels(size_t n) {
    std::vector<vt_uint_8> map(n);
    for (size_t i = 0; i < n; i++) map[i] = vt_uint_8(i * 2654435761u >> 11);
    return map;
}
std::vector<vt_uint_8> scatteredShades(size_t n) {
    std::vector<vt_uint_8> shades(n);
    for (size_t i = 0; i < n; i++) shades[i] = vt_uint_8(i * 40503u >> 3);
    return shades;
}
std::vector<vt_uint_16> scatteredLut(vt_uint_16 bias) {
    std::vector<vt_uint_16> lut(256);
    for (size_t i = 0; i < lut.size(); i++) lut[i] = vt_uint_16(i * 977u + bias);
    return lut;
}

// A ship's paint: an indexed map of w by h texels, rows `row` apart,
// smooth shaded through a table of rows 256 apart onto RGB565; wrapped,
// or clamped both ways.
sr_paint shadedPaint(const std::vector<vt_uint_8> &map, int w, int h, int row, const std::vector<vt_uint_8> &shades,
                     const std::vector<vt_uint_16> &lut, bool clamped) {
    sr_paint p = flatPaint(VT_PMT_RGB_565);
    p.shade = SR_SHADE_SMOOTH;
    p.shade_row = 256;
    p.tex = SR_TEX_INDEX;
    p.texels = map.data();
    p.tex_w = w, p.tex_h = h, p.tex_row = row;
    p.lut = lut.data();
    p.shade_table = shades.data();
    if (clamped) p.wrap_u = p.wrap_v = SR_CLAMP;
    return p;
}

sr_svert at(float x, float y) {
    sr_svert v{};
    v.x = x;
    v.y = y;
    v.q = 1;
    v.c[0] = v.c[1] = v.c[2] = 200;
    return v;
}

struct pt {
    float x, y;
};

struct sharing_case {
    const char *what;
    std::vector<pt> corners;
    std::vector<std::array<int, 3>> triangles;  // corners of each
    std::vector<int> outline;                   // the union: a convex polygon, clockwise on the screen
};

// How far (x, y) lies inside the convex outline: the least distance to
// its edges, negative outside.
float inside(const sharing_case &c, float x, float y) {
    float d = std::numeric_limits<float>::max();
    for (size_t i = 0; i < c.outline.size(); i++) {
        const pt a = c.corners[size_t(c.outline[i])], b = c.corners[size_t(c.outline[(i + 1) % c.outline.size()])];
        const float ex = b.x - a.x, ey = b.y - a.y;
        d = std::min(d, ((x - a.x) * ey - (y - a.y) * ex) / std::sqrt(ex * ex + ey * ey));
    }
    return d;
}

std::vector<sharing_case> sharingCases() {
    std::vector<sharing_case> cases;
    cases.push_back({"square on pixel centres, split corner to corner",
                     {{2.5f, 2.5f}, {2.5f, 12.5f}, {12.5f, 12.5f}, {12.5f, 2.5f}},
                     {{0, 1, 2}, {0, 2, 3}},
                     {0, 1, 2, 3}});
    cases.push_back({"edge along a row of centres",
                     {{7.3f, 1.2f}, {2.5f, 6.5f}, {6.1f, 11.9f}, {12.5f, 6.5f}},
                     {{0, 1, 3}, {1, 2, 3}},
                     {0, 1, 2, 3}});
    cases.push_back({"edge along a column of centres",
                     {{6.5f, 2.5f}, {1.2f, 7.7f}, {6.5f, 13.5f}, {11.9f, 9.1f}},
                     {{0, 1, 2}, {0, 2, 3}},
                     {0, 1, 2, 3}});
    cases.push_back({"a wide triangle beside a narrow one",
                     {{20.5f, 3.1f}, {2.2f, 9.4f}, {23.9f, 17.8f}, {26.1f, 10.3f}},
                     {{0, 1, 2}, {0, 2, 3}},
                     {0, 1, 2, 3}});
    // A band one row high cut into slivers narrower than a pixel, many of
    // them between two centres: those draw nothing, the rest each centre
    // once.
    {
        sharing_case c{"slivers one row high", {}, {}, {0, 41, 81, 40}};
        for (float y : {4.2f, 4.9f})
            for (int i = 0; i <= 40; i++) c.corners.push_back({2.1f + 0.7f * float(i), y});
        for (int i = 0; i < 40; i++) {
            c.triangles.push_back({i, 41 + i, i + 1});
            c.triangles.push_back({i + 1, 41 + i, 42 + i});
        }
        cases.push_back(c);
    }
    // Fans around a centre: eight around a pixel centre (spokes through
    // centres), twelve around a pixel corner, seven at odd angles.
    struct fan {
        const char *what;
        float cx, cy, r0, r1;
        int n;
        float turn;
    };
    for (const fan &f : {fan{"eight around a pixel centre", 16.5f, 11.5f, 8, 8, 8, 0},
                         fan{"twelve around a pixel corner", 16, 11, 9.3f, 9.3f, 12, 0.1f},
                         fan{"seven at odd angles", 17.37f, 10.81f, 6.2f, 9.9f, 7, 0.37f}}) {
        sharing_case c{f.what, {{f.cx, f.cy}}, {}, {}};
        for (int i = 0; i < f.n; i++) {
            const float a = f.turn + 6.2831853f * float(i) / float(f.n), r = i % 2 ? f.r1 : f.r0;
            c.corners.push_back({f.cx + r * std::cos(a), f.cy - r * std::sin(a)});
            c.triangles.push_back({0, 1 + i, 1 + (i + 1) % f.n});
            c.outline.push_back(1 + i);
        }
        cases.push_back(c);
    }
    return cases;
}

TEST(SoftCoverage, TrianglesSharingAnEdgeCoverEachPixelOnce) {
    for (vt_uint_8 type : {vt_uint_8(VT_PMT_RGB_565), vt_uint_8(VT_PMT_INDEX_8)})
        for (const sharing_case &c : sharingCases()) {
            canvas cv(40, 24, type);
            std::vector<int> count(size_t(cv.w) * cv.h, 0);
            const sr_paint p = flatPaint(type);
            const sr_flat flat = {{200, 200, 200}};
            for (const auto &tri : c.triangles) {
                cv.clear();
                const sr_svert a = at(c.corners[size_t(tri[0])].x, c.corners[size_t(tri[0])].y);
                const sr_svert b = at(c.corners[size_t(tri[1])].x, c.corners[size_t(tri[1])].y);
                const sr_svert d = at(c.corners[size_t(tri[2])].x, c.corners[size_t(tri[2])].y);
                SrTriangle(cv.t, p, &a, &b, &d, flat);
                for (int y = 0; y < cv.h; y++)
                    for (int x = 0; x < cv.w; x++) count[size_t(y) * cv.w + x] += cv.drawn(x, y) ? 1 : 0;
            }
            int shared = 0;
            for (int y = 0; y < cv.h; y++)
                for (int x = 0; x < cv.w; x++) {
                    const int n = count[size_t(y) * cv.w + x];
                    const float d = inside(c, float(x) + 0.5f, float(y) + 0.5f);
                    // Centres on the outline itself go by the fill rule.
                    if (d > 1e-3f)
                        EXPECT_EQ(n, 1) << c.what << " at " << x << "," << y
                                        << (type == VT_PMT_INDEX_8 ? " (8-bit)" : "");
                    else if (d < -1e-3f) EXPECT_EQ(n, 0) << c.what << " at " << x << "," << y;
                    else EXPECT_LE(n, 1) << c.what << " at " << x << "," << y;
                    shared += n;
                }
            EXPECT_GT(shared, 20) << c.what;
            EXPECT_TRUE(cv.borderIntact()) << c.what;
        }
}

TEST(SoftCoverage, TheFillRuleTakesLeftAndTopEdges) {
    // A square whose edges run through pixel centres: the centres on its
    // left and top edges are in, those on its right and bottom edges out.
    canvas cv(16, 16, VT_PMT_RGB_565);
    const sr_svert a = at(2.5f, 3.5f), b = at(2.5f, 9.5f), c = at(8.5f, 9.5f), d = at(8.5f, 3.5f);
    const sr_paint p = flatPaint(VT_PMT_RGB_565);
    const sr_flat flat = {{255, 255, 255}};
    SrTriangle(cv.t, p, &a, &b, &c, flat);
    SrTriangle(cv.t, p, &a, &c, &d, flat);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) EXPECT_EQ(cv.drawn(x, y), x >= 2 && x < 8 && y >= 3 && y < 9) << x << "," << y;
}

TEST(SoftCoverage, BadCornersDrawNothingOutsideTheTarget) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        const char *what;
        float v[3][2];
    } cases[] = {
        {"no area", {{1, 1}, {10, 10}, {20, 20}}},
        {"one point", {{5.5f, 5.5f}, {5.5f, 5.5f}, {5.5f, 5.5f}}},
        {"needle", {{-3, 2}, {40, 20.001f}, {40, 20.002f}}},
        {"needle across", {{0.1f, 0.2f}, {30.7f, 19.6f}, {30.7001f, 19.6002f}}},
        {"a NaN", {{nan, 3}, {10, 10}, {2, 15}}},
        {"infinities", {{-inf, -inf}, {inf, 3}, {4, inf}}},
        {"huge", {{-1e30f, -1e30f}, {1e30f, 5}, {5, 1e30f}}},
        {"far beyond", {{-5000, -4000}, {6000, 10}, {20, 7000}}},
        {"sliver of a pixel", {{3.2f, 3.2f}, {3.3f, 3.21f}, {3.25f, 3.9f}}},
    };
    std::vector<vt_uint_16> texels(16 * 16, 0x7BEF);
    std::vector<vt_uint_8> index(16 * 16, 7), shade(256 * 64, 9);
    for (const auto &c : cases)
        for (int kind = 0; kind < 5; kind++) {
            const vt_uint_8 type = kind < 2 ? VT_PMT_RGB_565 : VT_PMT_INDEX_8;
            canvas cv(24, 18, type);
            sr_paint p = flatPaint(type);
            if (kind == 1) {  // smooth, textured with perspective
                p.shade = SR_SHADE_SMOOTH;
                p.tex = SR_TEX_565;
                p.texels = reinterpret_cast<const vt_uint_8 *>(texels.data());
                p.tex_row = 32, p.tex_w = 16, p.tex_h = 16, p.perspective = 1;
            } else if (kind == 4) {  // a colour map down a ramp of a range no index holds
                p.shade = SR_SHADE_SMOOTH;
                p.tex = SR_TEX_565;
                p.texels = reinterpret_cast<const vt_uint_8 *>(texels.data());
                p.tex_row = 32, p.tex_w = 16, p.tex_h = 16;
                p.index_base = 100;
                p.index_range = 1 << 30;
            } else if (kind == 3) {  // smooth, through a shade table
                p.shade = SR_SHADE_SMOOTH;
                p.tex = SR_TEX_INDEX;
                p.texels = index.data();
                p.tex_row = 16, p.tex_w = 16, p.tex_h = 16, p.wrap_u = SR_MIRROR;
                p.shade_table = shade.data();
                p.shade_row = 256;
            }
            sr_svert v[3];
            for (int k = 0; k < 3; k++) {
                v[k] = at(c.v[k][0], c.v[k][1]);
                // Attributes as wild as the corners.
                v[k].z = k == 0 ? 32767 : -32767;
                v[k].u = c.v[k][0] * 1e5f;
                v[k].v = c.v[k][1] * 3;
                v[k].q = k == 1 ? 1e-30f : 1;
                v[k].c[0] = k == 2 ? 255 : 0;
            }
            const sr_flat flat = {{255, 0, 128}};
            SrTriangle(cv.t, p, &v[0], &v[1], &v[2], flat);
            SrTriangle(cv.t, p, &v[2], &v[1], &v[0], flat);
            EXPECT_TRUE(cv.borderIntact()) << c.what << " kind " << kind;
        }
}

// The maps the two-row routes' tests draw with: 64 x 32 of RGB565 and of
// indexes with their table; maps of two texels apart from the others, so
// that a read past them is one the sanitizer sees; and the larger maps and
// the table again, each at the start of a page, which no fetch may read
// before.
struct wide_maps {
    static constexpr size_t kPage = 4096;
    std::vector<vt_uint_16> map565 = std::vector<vt_uint_16>(64 * 32), lut = std::vector<vt_uint_16>(256);
    std::vector<vt_uint_8> map8 = std::vector<vt_uint_8>(64 * 32);
    const std::vector<vt_uint_16> tiny565 = {0xF81F, 0x07E0};
    const std::vector<vt_uint_8> tiny8 = {3, 200};
    std::unique_ptr<vt_uint_8, decltype(&std::free)> paged{
        static_cast<vt_uint_8 *>(std::aligned_alloc(kPage, 3 * kPage)), &std::free};

    wide_maps() {
        for (size_t i = 0; i < map565.size(); i++) {
            map565[i] = vt_uint_16(i * 2654435761u >> 7);
            map8[i] = vt_uint_8(i * 40503u >> 5);
        }
        for (size_t i = 0; i < lut.size(); i++) lut[i] = vt_uint_16(i * 977u);
        if (!paged) return;
        std::memcpy(paged.get(), map565.data(), map565.size() * 2);
        std::memcpy(paged.get() + kPage, map8.data(), map8.size());
        std::memcpy(paged.get() + 2 * kPage, lut.data(), lut.size() * 2);
    }

    // A paint's map: RGB565 or indexed, of two texels or at a page's start.
    void mapOf(sr_paint &p, bool rgb, bool tiny, bool atPage) const {
        p.tex = rgb ? SR_TEX_565 : SR_TEX_INDEX;
        p.texels = atPage ? paged.get() + (rgb ? 0 : kPage)
                   : rgb  ? reinterpret_cast<const vt_uint_8 *>((tiny ? tiny565 : map565).data())
                          : (tiny ? tiny8 : map8).data();
        p.tex_w = tiny ? 2 : 64, p.tex_h = tiny ? 1 : 32;
        p.tex_row = p.tex_w * (rgb ? 2 : 1);
        p.wrap_u = p.wrap_v = SR_WRAP;
        p.lut = atPage ? reinterpret_cast<const vt_uint_16 *>(paged.get() + 2 * kPage) : lut.data();
    }
};

}  // namespace

// Small triangles go two rows at a time where the processor can, and the
// spans of larger ones two at a time or sixteen pixels a group: the pixels
// and depths they leave are the same as a row at a time, flat or smooth
// (in colour or grey), with and without depth, untextured or through either
// kind of map (one of two texels too, which no fetch may read past; and
// maps that start a page, which no fetch may read before; and unlit maps,
// whose texels go unscaled), on odd and even rows, up to the target's last
// row and column.
TEST(SoftCoverage, WideKernelsDrawWhatOneRowAtATimeDraws) {
    if (!SrUseWideKernels(true)) GTEST_SKIP() << "the processor has no two-row kernels";
    const wide_maps maps;
    ASSERT_TRUE(maps.paged);
    uint32_t seed = 99;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    int drawnPixels = 0;
    for (int kind = 0; kind < 28; kind++) {
        // Kinds 12 to 19: the textured ones again with a map of two
        // texels; 20 to 23: four of them with the maps starting a page; 24
        // on: the flat textured ones unlit.
        const bool tiny = kind >= 12 && kind < 20, atPage = kind >= 20 && kind < 24, unlit = kind >= 24;
        const int k = unlit    ? std::array<int, 4>{1, 2, 7, 8}[size_t(kind - 24)]
                      : atPage ? std::array<int, 4>{1, 5, 10, 11}[size_t(kind - 20)]
                      : tiny   ? (kind - 12) / 2 * 3 + 1 + kind % 2
                               : kind;
        const bool depth = k >= 6, smooth = k % 6 >= 3;
        const int tex = k % 3;
        canvas wide(61, 29, VT_PMT_RGB_565), narrow(61, 29, VT_PMT_RGB_565);
        sr_paint p = flatPaint(VT_PMT_RGB_565);
        p.shade = unlit ? SR_SHADE_NONE : smooth ? SR_SHADE_SMOOTH : SR_SHADE_FLAT;
        if (tex) maps.mapOf(p, tex == 1, tiny, atPage);
        for (canvas *cv : {&wide, &narrow}) {
            SrUseWideKernels(cv == &wide);
            if (!depth) cv->t.depth = nullptr;
            seed = 99u + unsigned(kind);
            for (int n = 0; n < 600; n++) {
                // Within eight columns, or (every third) up to forty; one
                // to a dozen rows, anywhere up to the edges.
                const float x = next(-2, 62), y = next(-2, 30), w = next(0.5f, n % 3 ? 7.9f : 40.0f),
                            h = next(0.5f, 12);
                sr_svert v[3] = {at(x, y), at(x + next(0, w), y + h), at(x + w, y + next(0, h))};
                for (sr_svert &c : v) {
                    c.z = next(-30000, 30000);
                    for (float &k : c.c) k = next(0, 255);
                    // Every other one in grey light: its channels alike.
                    if (n % 2) c.c[1] = c.c[2] = c.c[0];
                    c.u = next(-100, 100), c.v = next(-100, 100);
                }
                const sr_flat flat = {{next(0, 255), next(0, 255), next(0, 255)}};
                SrTriangle(cv->t, p, &v[0], &v[1], &v[2], flat);
            }
        }
        SrUseWideKernels(true);
        EXPECT_EQ(wide.colour, narrow.colour) << "kind " << kind;
        EXPECT_EQ(wide.depth, narrow.depth) << "kind " << kind;
        EXPECT_TRUE(wide.borderIntact()) << "kind " << kind;
        for (int y = 0; y < wide.h; y++)
            for (int x = 0; x < wide.w; x++) drawnPixels += wide.drawn(x, y);
    }
    EXPECT_GT(drawnPixels, 12 * 300);
}

// Tiny untextured triangles (most of a distant ship's faces): each shape of
// a row or two within eight columns, its corners on pixel centres or just
// either side of them (where the fill rule decides), on the first row, in
// the middle and against the last row and column, flat or smooth (colour
// or grey), with and without depth. The two-row kernels leave what a row
// at a time leaves, pixel for pixel and depth for depth.
TEST(SoftCoverage, TinyTrianglesNearPixelCentresDrawAsOneRowAtATime) {
    if (!SrUseWideKernels(true)) GTEST_SKIP() << "the processor has no two-row kernels";
    struct shape {
        const char *what;
        pt c[3];
    };
    const shape shapes[] = {
        {"one pixel", {{0.5f, 0.5f}, {1.5f, 0.5f}, {0.5f, 1.5f}}},
        {"one pixel, right-angled the other way", {{1.5f, 0.5f}, {1.5f, 1.5f}, {0.5f, 1.5f}}},
        {"a row of three", {{0.5f, 0.5f}, {3.5f, 0.5f}, {2.0f, 1.4f}}},
        {"a row of eight, flat-topped", {{0.5f, 0.5f}, {8.4f, 0.5f}, {4.0f, 1.3f}}},
        {"a row of eight, flat-bottomed", {{4.0f, -0.3f}, {0.4f, 1.5f}, {8.4f, 1.5f}}},
        {"a sliver along a row", {{0.2f, 0.45f}, {7.9f, 0.55f}, {3.0f, 0.6f}}},
        {"two by two", {{0.5f, 0.5f}, {2.5f, 0.5f}, {0.5f, 2.5f}}},
        {"a wedge over two rows", {{0.5f, 0.5f}, {6.5f, 1.5f}, {1.0f, 2.5f}}},
        {"a needle down two rows", {{1.5f, 0.5f}, {1.6f, 2.5f}, {1.55f, 1.5f}}},
        {"a point", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}},
    };
    // Corners moved together by these in x and y: onto the centres, a
    // hair either side, a quarter and a half of a pixel.
    const float nudges[] = {0.0f, 1e-4f, -1e-4f, 0.25f, -0.25f, 0.5f, -0.5f};
    constexpr int kW = 48, kH = 24;
    // Where the shapes go: the first row and column, inside, and the last
    // row and column (the last column only where eight lanes fit).
    const pt places[] = {{0, 0}, {20, 11}, {kW - 9.0f, kH - 2.0f}, {3, kH - 1.5f}};
    int drawn = 0, n = 0;
    canvas wide(kW, kH, VT_PMT_RGB_565), narrow(kW, kH, VT_PMT_RGB_565);
    for (int kind = 0; kind < 6; kind++) {
        const bool depth = kind >= 3, smooth = kind % 3 != 0, grey = kind % 3 == 2;
        sr_paint p = flatPaint(VT_PMT_RGB_565);
        p.shade = smooth ? SR_SHADE_SMOOTH : SR_SHADE_FLAT;
        for (const shape &sh : shapes)
            for (const pt &place : places)
                for (float nx : nudges)
                    for (float ny : nudges) {
                        sr_svert v[3];
                        for (int i = 0; i < 3; i++) {
                            v[i] = at(place.x + sh.c[i].x + nx, place.y + sh.c[i].y + ny);
                            v[i].z = float((n * 977 + i * 6151) % 60000 - 30000);
                            for (int k = 0; k < 3; k++) v[i].c[k] = float((n * 37 + i * 91 + k * 53) % 256);
                            if (grey) v[i].c[1] = v[i].c[2] = v[i].c[0];
                        }
                        const sr_flat flat = {{float(n % 256), float(n * 7 % 256), float(n * 13 % 256)}};
                        n++;
                        for (canvas *cv : {&wide, &narrow}) {
                            SrUseWideKernels(cv == &wide);
                            cv->t.depth = cv->depth.data() + kGuard * cv->t.depth_row + kGuard * 2;
                            cv->clear();
                            if (!depth) cv->t.depth = nullptr;
                            SrTriangle(cv->t, p, &v[0], &v[1], &v[2], flat);
                        }
                        SrUseWideKernels(true);
                        ASSERT_EQ(wide.colour, narrow.colour) << sh.what << ", kind " << kind << ", nudged " << nx
                                                              << ", " << ny << " at " << place.x << ", " << place.y;
                        ASSERT_EQ(wide.depth, narrow.depth) << sh.what << ", kind " << kind << ", nudged " << nx << ", "
                                                            << ny << " at " << place.x << ", " << place.y;
                        ASSERT_TRUE(wide.borderIntact()) << sh.what << ", kind " << kind;
                        for (int y = 0; y < kH; y++)
                            for (int x = 0; x < kW; x++) drawn += wide.drawn(x, y);
                    }
    }
    EXPECT_GT(drawn, 6 * 1000);
}

// Unshaded blended ARGB4444 maps (explosions, glows) go eight pixels at a
// time where they can: over a background and depths of every kind, in
// each blend mode, at full and partial opacity, affine and corrected for
// perspective, they leave what the pixel loop leaves.
TEST(SoftCoverage, BlendedMapsEightAtATimeDrawWhatThePixelLoopDraws) {
    if (!SrUseWideKernels(true)) GTEST_SKIP() << "the vector runs are off where the wide kernels are";
    std::vector<vt_uint_16> map(64 * 32);
    for (size_t i = 0; i < map.size(); i++) map[i] = vt_uint_16(i * 2654435761u >> 9);
    uint32_t seed = 7;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    int changed = 0;
    for (vt_uint_8 blend : {SR_BLEND_STANDARD, SR_BLEND_SUMMED, SR_BLEND_DIMMED, SR_BLEND_PREMULTIPLIED})
        for (int opacity : {256, 100})
            for (int perspective = 0; perspective < 2; perspective++) {
                canvas vec(61, 29, VT_PMT_RGB_565), loop(61, 29, VT_PMT_RGB_565);
                sr_paint p = flatPaint(VT_PMT_RGB_565);
                p.shade = SR_SHADE_NONE;
                p.tex = SR_TEX_4444;
                p.texels = reinterpret_cast<const vt_uint_8 *>(map.data());
                p.tex_w = 64, p.tex_h = 32, p.tex_row = 128;
                p.wrap_u = p.wrap_v = SR_WRAP;
                p.blend = blend;
                p.opacity = opacity;
                p.perspective = vt_uint_8(perspective);
                for (canvas *cv : {&vec, &loop}) {
                    SrUseWideKernels(cv == &vec);
                    seed = 7u + blend * 10u + unsigned(opacity) + unsigned(perspective);
                    for (int y = 0; y < cv->h; y++)
                        for (int x = 0; x < cv->w; x++) {
                            const vt_uint_16 c = vt_uint_16(next(0, 65535)), d = vt_uint_16(next(0, 65535));
                            memcpy(cv->t.colour + y * cv->t.colour_row + 2 * x, &c, 2);
                            memcpy(cv->t.depth + y * cv->t.depth_row + 2 * x, &d, 2);
                        }
                    for (int n = 0; n < 300; n++) {
                        const float x = next(-2, 62), y = next(-2, 30), w = next(0.5f, 40), h = next(0.5f, 12);
                        sr_svert v[3] = {at(x, y), at(x + next(0, w), y + h), at(x + w, y + next(0, h))};
                        for (sr_svert &c : v) {
                            c.z = next(-32000, 32000);
                            c.q = next(0.2f, 2);
                            c.u = next(-100, 100), c.v = next(-100, 100);
                        }
                        SrTriangle(cv->t, p, &v[0], &v[1], &v[2], sr_flat{});
                    }
                }
                SrUseWideKernels(true);
                EXPECT_EQ(vec.colour, loop.colour) << "blend " << int(blend) << " opacity " << opacity;
                EXPECT_EQ(vec.depth, loop.depth) << "blend " << int(blend) << " opacity " << opacity;
                EXPECT_TRUE(vec.borderIntact());
                // Something was drawn: the canvas is not its background.
                canvas bare(61, 29, VT_PMT_RGB_565);
                seed = 7u + blend * 10u + unsigned(opacity) + unsigned(perspective);
                for (int y = 0; y < bare.h; y++)
                    for (int x = 0; x < bare.w; x++) {
                        const vt_uint_16 c = vt_uint_16(next(0, 65535));
                        next(0, 65535);
                        vt_uint_16 now;
                        memcpy(&now, vec.t.colour + y * vec.t.colour_row + 2 * x, 2);
                        changed += now != c;
                    }
            }
    EXPECT_GT(changed, 16 * 200);
}

// Triangles of one drawing state share the way they are drawn, kept from
// the last triangle: a state that differs in any one thing that decides it
// is drawn its own way, as if it came first. Each case changes one thing
// where the two ways draw differently (a clamped map read past its edge,
// blending, a depth test that lets a farther triangle through, no depth
// buffer, a map whose rows are padded, one shaded through a table). A
// way asked for once for a group (SrTriangleRoute) is the state's own too,
// and stays so when another state's is asked for after it.
TEST(SoftCoverage, TheNextDrawingStateIsDrawnItsOwnWay) {
    std::vector<vt_uint_16> map(64 * 32 * 2);
    for (size_t i = 0; i < map.size(); i++) map[i] = vt_uint_16(i * 2654435761u >> 7);
    const std::vector<vt_uint_8> shades = scatteredShades(256 * 64);
    const std::vector<vt_uint_16> lut = scatteredLut(0);
    sr_paint base = flatPaint(VT_PMT_RGB_565);
    base.shade = SR_SHADE_SMOOTH;
    base.tex = SR_TEX_565;
    base.texels = reinterpret_cast<const vt_uint_8 *>(map.data());
    base.tex_w = 64, base.tex_h = 32, base.tex_row = 128;
    base.lut = lut.data();
    // Each case changes one thing of the paint or of the target.
    const char *const changes[] = {
        "clamped across",        "clamped down",    "blended",     "depth test always",
        "no depth written",      "no depth buffer", "rows padded", "width not a power of two",
        "shaded through a table"};
    for (int k = 0; k < 9; k++) {
        // after: the changed state straight after the first; alone: each
        // state drawn as if first (switching the kernels forgets the way);
        // routed: both states' ways asked for once, the first's first.
        canvas after(40, 24, VT_PMT_RGB_565), alone(40, 24, VT_PMT_RGB_565), routed(40, 24, VT_PMT_RGB_565);
        for (canvas *cv : {&after, &alone, &routed}) {
            sr_paint changed = base;
            sr_target target = cv->t;
            switch (k) {
            case 0: changed.wrap_u = SR_CLAMP; break;
            case 1: changed.wrap_v = SR_CLAMP; break;
            case 2: changed.blend = SR_BLEND_STANDARD, changed.opacity = 100; break;
            case 3: changed.depth_test = VTT_ALWAYS; break;
            case 4: changed.depth_write = 0; break;
            case 5: target.depth = nullptr; break;
            case 6: changed.tex_row = 256; break;
            case 7: changed.tex_w = 48; break;
            default: changed.tex = SR_TEX_INDEX, changed.tex_row = 64, changed.shade_table = shades.data(); break;
            }
            sr_tri_fn *const ways[2] = {SrTriangleRoute(cv->t, base), SrTriangleRoute(target, changed)};
            for (int n = 0; n < 40; n++) {
                // The changed state's triangles half over the first's,
                // behind them.
                const float x = float(n % 5) * 7 + float(n % 2) * 3 + 1, y = float(n / 5 % 3) * 7 + 1;
                sr_svert v[3] = {at(x, y), at(x + 1.5f, y + 6.3f), at(x + 6.7f, y + 2.1f)};
                for (sr_svert &c : v) {
                    c.z = float(n % 2 ? 1000 : -1000) + c.x * 31;
                    c.u = c.x * 9 - 120, c.v = c.y * 7 - 60;
                    c.c[1] = float(n * 5 % 255);
                }
                if (cv == &alone) SrUseWideKernels(true);
                if (cv == &routed)
                    ways[n % 2](n % 2 ? target : cv->t, n % 2 ? changed : base, &v[0], &v[1], &v[2],
                                sr_flat{{90, 160, 230}});
                else
                    SrTriangle(n % 2 ? target : cv->t, n % 2 ? changed : base, &v[0], &v[1], &v[2],
                               sr_flat{{90, 160, 230}});
            }
        }
        EXPECT_EQ(after.colour, alone.colour) << changes[k];
        EXPECT_EQ(after.depth, alone.depth) << changes[k];
        EXPECT_EQ(routed.colour, alone.colour) << changes[k];
        EXPECT_EQ(routed.depth, alone.depth) << changes[k];
    }
}

// Indexed maps lit through a shade table onto RGB565, wrapped on
// power-of-two sizes, have a routine of their own: where no texel needs
// wrapping they draw what a clamped map of the same texels, drawn a scan
// line at a time, draws: flat or smooth, with depth tested, tested always
// or none, corrected for perspective or not, with table rows 256 apart or
// wider.
TEST(SoftCoverage, ShadedMapsOnTheirOwnRouteDrawWhatTheScanLinesDraw) {
    const std::vector<vt_uint_8> map = scatteredTexels(64 * 32), shades = scatteredShades(300 * 64);
    const std::vector<vt_uint_16> lut = scatteredLut(0);
    for (int k = 0; k < 24; k++) {
        canvas wrapped(40, 24, VT_PMT_RGB_565), clamped(40, 24, VT_PMT_RGB_565);
        for (canvas *cv : {&wrapped, &clamped}) {
            sr_paint p = shadedPaint(map, 64, 32, 64, shades, lut, cv == &clamped);
            sr_target target = cv->t;
            p.shade = k % 2 ? SR_SHADE_SMOOTH : SR_SHADE_FLAT;
            if (k / 2 % 3 == 1) p.depth_test = VTT_ALWAYS;
            if (k / 2 % 3 == 2) target.depth = nullptr;
            p.perspective = vt_uint_8(k / 6 % 2);
            p.shade_row = k / 12 ? 300 : 256;
            SrUseWideKernels(true);
            for (int n = 0; n < 40; n++) {
                const float x = float(n % 5) * 7 + float(n % 2) * 3 + 1, y = float(n / 5 % 3) * 7 + 1;
                sr_svert v[3] = {at(x, y), at(x + 1.5f, y + 6.3f), at(x + 6.7f, y + 2.1f)};
                for (int j = 0; j < 3; j++) {
                    sr_svert &c = v[j];
                    c.z = float(n % 2 ? 1000 : -1000) + c.x * 31;
                    // Within the map, a little apart from its edges.
                    c.u = 2 + c.x * 1.5f, c.v = 1 + c.y;
                    c.q = 1.0f / float(1 + j + n % 3);
                    c.c[0] = float((n * 7 + j * 23) % 70);
                }
                SrTriangle(target, p, &v[0], &v[1], &v[2], sr_flat{{float(n % 64), 0, 0}});
            }
        }
        EXPECT_EQ(wrapped.colour, clamped.colour) << "case " << k;
        EXPECT_EQ(wrapped.depth, clamped.depth) << "case " << k;
    }
}

// Shaded maps on their own route go a stage at a time (every row's span,
// then every span's first values, then the pixels; the map's common sizes
// with the size known beforehand): they draw the scan lines' pixels for
// spans of every width from one pixel up, starting on any column,
// triangles taller than a stage's rows, maps of the common sizes (each
// width with each height: each has a routine of its own) and others, and
// a second triangle at the same depth as the first (a tie, which the
// depth test lets through); with the wide instructions and without.
TEST(SoftCoverage, ShadedMapsDrawTheScanLinesPixelsAtEveryWidthAndHeight) {
    struct map_case {
        int w, h, row;
    } const maps[] = {{64, 32, 64},   {128, 64, 128}, {256, 256, 256}, {32, 128, 32},   {16, 16, 16},
                      {64, 32, 96},   {32, 32, 32},   {32, 64, 32},    {32, 256, 32},   {64, 64, 64},
                      {64, 128, 64},  {64, 256, 64},  {128, 32, 128},  {128, 128, 128}, {128, 256, 128},
                      {256, 32, 256}, {256, 64, 256}, {256, 128, 256}};
    const std::vector<vt_uint_8> shades = scatteredShades(256 * 64);
    const std::vector<vt_uint_16> lut = scatteredLut(5);
    for (const bool wide : {true, false})
        for (const map_case &m : maps) {
            const std::vector<vt_uint_8> map = scatteredTexels(size_t(m.row) * m.h);
            canvas wrapped(53, 150, VT_PMT_RGB_565), clamped(53, 150, VT_PMT_RGB_565);
            for (canvas *cv : {&wrapped, &clamped}) {
                const sr_paint p = shadedPaint(map, m.w, m.h, m.row, shades, lut, cv == &clamped);
                SrUseWideKernels(wide);
                uint32_t seed = 5u + unsigned(m.w + m.row);
                auto next = [&seed](float lo, float hi) {
                    seed = seed * 1664525u + 1013904223u;
                    return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
                };
                for (int y = 0; y < cv->h; y++)
                    for (int x = 0; x < cv->w; x++) {
                        const vt_uint_16 d = vt_uint_16(next(20000, 65535));
                        memcpy(cv->t.depth + y * cv->t.depth_row + 2 * x, &d, 2);
                    }
                for (int n = 0; n < 160; n++) {
                    // Thin and wide, short and up to the canvas's height, on
                    // any column; some hanging off its edges.
                    const float x = next(-4, 52), y = next(-4, 148);
                    const float w = n % 4 == 0 ? next(0.2f, 3) : next(1, 24),
                                h = n % 5 == 0 ? next(60, 150) : next(0.3f, 12);
                    sr_svert v[3] = {at(x, y), at(x + next(-w, w), y + h), at(x + w, y + next(0, h))};
                    for (sr_svert &c : v) {
                        c.z = next(-30000, 30000);
                        c.c[0] = next(0, 70);
                        c.u = next(1, float(m.w - 1)), c.v = next(1, float(m.h - 1));
                    }
                    SrTriangle(cv->t, p, &v[0], &v[1], &v[2], sr_flat{});
                    // The same triangle at the same depth with other texels
                    // and levels: it ties with the first everywhere.
                    if (n % 3 == 0) {
                        for (sr_svert &c : v) c.c[0] = next(0, 70), c.u = next(1, float(m.w - 1));
                        SrTriangle(cv->t, p, &v[0], &v[1], &v[2], sr_flat{});
                    }
                }
            }
            EXPECT_EQ(wrapped.colour, clamped.colour) << m.w << "x" << m.h << " rows " << m.row << " wide " << wide;
            EXPECT_EQ(wrapped.depth, clamped.depth) << m.w << "x" << m.h << " rows " << m.row << " wide " << wide;
            EXPECT_TRUE(wrapped.borderIntact());
            int drawn = 0;
            for (int y = 0; y < wrapped.h; y++)
                for (int x = 0; x < wrapped.w; x++) drawn += wrapped.drawn(x, y);
            EXPECT_GT(drawn, wrapped.w * wrapped.h / 2) << m.w << "x" << m.h;
        }
    SrUseWideKernels(true);
}

// A ship's pixels are listed before they are drawn, a triangle's rows
// together up to a limit: rows that fill the list (it is drawn and begun
// again), rows longer than the whole list, and rows at the target's right
// edge draw what the scan lines draw, with the wide instructions and
// without. Each case is a triangle's corners on a wide, short target.
TEST(SoftCoverage, ShadedMapsRowsPastTheListDrawTheScanLinesPixels) {
    struct tri_case {
        float x[3], y[3];
    } const cases[] = {
        {{0, 1100, 0}, {0, 0, 9}},           // rows longer than the list, down to one pixel
        {{3, 700, 3}, {0.2f, 0.5f, 8.7f}},   // rows of hundreds: the list fills
        {{1094, 1100, 1093}, {0, 4, 9}},     // a narrow triangle at the right edge
        {{-20, 1130, 560}, {-3, 2, 12}},     // hanging off both ends and the bottom
        {{550, 551.3f, 549.2f}, {1, 8, 5}},  // a few pixels a row
    };
    const std::vector<vt_uint_8> map = scatteredTexels(128 * 64);
    const std::vector<vt_uint_8> shades = scatteredShades(256 * 64);
    const std::vector<vt_uint_16> lut = scatteredLut(5);
    for (const bool wide : {true, false}) {
        canvas wrapped(1100, 10, VT_PMT_RGB_565), clamped(1100, 10, VT_PMT_RGB_565);
        for (canvas *cv : {&wrapped, &clamped}) {
            const sr_paint p = shadedPaint(map, 128, 64, 128, shades, lut, cv == &clamped);
            SrUseWideKernels(wide);
            for (const tri_case &c : cases) {
                sr_svert v[3];
                for (int j = 0; j < 3; j++) {
                    v[j] = at(c.x[j], c.y[j]);
                    // Depth across the row (each later triangle in front of
                    // some of an earlier one), levels and texels within the
                    // map, a little apart from its edges.
                    v[j].z = c.x[j] * 20 - 10000 - c.y[j] * 300;
                    v[j].c[0] = float(10 + 20 * j);
                    v[j].u = 1 + float(j % 2) * 120, v[j].v = 1 + c.y[j] * 5;
                }
                SrTriangle(cv->t, p, &v[0], &v[1], &v[2], sr_flat{});
            }
        }
        EXPECT_EQ(wrapped.colour, clamped.colour) << "wide " << wide;
        EXPECT_EQ(wrapped.depth, clamped.depth) << "wide " << wide;
        EXPECT_TRUE(wrapped.borderIntact());
    }
    SrUseWideKernels(true);
}

// A ship's triangles are sorted from the top by masks rather than
// branches: corners given in every order, with two at the same height
// (a flat top or bottom) or all apart, draw what the scan lines draw.
TEST(SoftCoverage, ShadedMapsCornersInEveryOrderDrawTheScanLinesPixels) {
    struct corners {
        float x[3], y[3];
    } const shapes[] = {
        {{3, 20, 30}, {2, 25, 9.3f}},    // all apart
        {{3, 30, 15}, {2, 2, 25}},       // a flat top
        {{15, 3, 30}, {2, 25, 25}},      // a flat bottom
        {{4, 5.5f, 34}, {3, 27, 3.2f}},  // a thin one
    };
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const std::vector<vt_uint_8> map = scatteredTexels(64 * 32);
    const std::vector<vt_uint_8> shades = scatteredShades(256 * 64);
    const std::vector<vt_uint_16> lut = scatteredLut(5);
    for (const corners &c : shapes)
        for (const auto &order : orders) {
            canvas wrapped(40, 30, VT_PMT_RGB_565), clamped(40, 30, VT_PMT_RGB_565);
            for (canvas *cv : {&wrapped, &clamped}) {
                const sr_paint p = shadedPaint(map, 64, 32, 64, shades, lut, cv == &clamped);
                sr_svert v[3];
                for (int j = 0; j < 3; j++) {
                    const int k = order[j];
                    v[j] = at(c.x[k], c.y[k]);
                    v[j].z = float(k * 900 - 1000);
                    v[j].c[0] = float(10 + 20 * k);
                    v[j].u = 1 + c.x[k] * 1.5f, v[j].v = 1 + c.y[k];
                }
                SrTriangle(cv->t, p, &v[0], &v[1], &v[2], sr_flat{});
            }
            EXPECT_EQ(wrapped.colour, clamped.colour) << c.x[0] << " order " << order[0] << order[1] << order[2];
            EXPECT_EQ(wrapped.depth, clamped.depth) << c.x[0] << " order " << order[0] << order[1] << order[2];
        }
}

// Where a shaded map's texels wrap (coordinates over several periods, both
// ways), the wide instructions' routine for each common size draws what
// the one without them draws: a routine that took the map for another
// size would read other rows or wrap at another period.
TEST(SoftCoverage, ShadedMapsWrapAlikeWithTheWideInstructionsAndWithout) {
    if (!SrUseWideKernels(true)) GTEST_SKIP() << "the processor has no wide kernels";
    const std::vector<vt_uint_8> shades = scatteredShades(256 * 64);
    const std::vector<vt_uint_16> lut = scatteredLut(5);
    for (const int w : {32, 64, 128, 256})
        for (const int h : {32, 64, 128, 256}) {
            const std::vector<vt_uint_8> map = scatteredTexels(size_t(w) * h);
            canvas wide(48, 40, VT_PMT_RGB_565), plain(48, 40, VT_PMT_RGB_565);
            for (canvas *cv : {&wide, &plain}) {
                const sr_paint p = shadedPaint(map, w, h, w, shades, lut, false);
                SrUseWideKernels(cv == &wide);
                uint32_t seed = 7u + unsigned(w * 3 + h);
                auto next = [&seed](float lo, float hi) {
                    seed = seed * 1664525u + 1013904223u;
                    return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
                };
                for (int n = 0; n < 60; n++) {
                    const float x = next(-4, 44), y = next(-4, 36), s = next(1, 20);
                    sr_svert v[3] = {at(x, y), at(x + next(-s, s), y + s), at(x + s, y + next(0, s))};
                    for (sr_svert &c : v) {
                        c.z = next(-30000, 30000);
                        c.c[0] = next(0, 70);
                        c.u = next(float(-2 * w), float(3 * w)), c.v = next(float(-2 * h), float(3 * h));
                    }
                    SrTriangle(cv->t, p, &v[0], &v[1], &v[2], sr_flat{});
                }
            }
            EXPECT_EQ(wide.colour, plain.colour) << w << "x" << h;
            EXPECT_EQ(wide.depth, plain.depth) << w << "x" << h;
        }
    SrUseWideKernels(true);
}

// A ship's hull triangles are set up several at once (their edges eight
// at a time) and drawn in their order: lists of every length up to past
// two eights draw what the triangles draw one at a time, for each common
// map size, with small triangles overlapping (later ones in front, tied
// and behind), taller ones, needles, and ones that draw nothing (no area,
// no pixel centre, a corner not a number), and lists of wide ones whose
// pixels fill the room listed before their colours are drawn; corrected
// for perspective, the list goes one at a time.
TEST(SoftCoverage, ShadedMapsSetUpTogetherDrawWhatEachDrawsAlone) {
    if (!SrUseWideKernels(true)) GTEST_SKIP() << "the processor has no wide kernels";
    const std::vector<vt_uint_8> shades = scatteredShades(256 * 64);
    const std::vector<vt_uint_16> lut = scatteredLut(5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Corners drawing nothing, and needles (edges so nearly one line that
    // each plane is the corners' mean), each put in a list in place of a
    // random one.
    const pt special[][3] = {{{3, 3}, {9, 9}, {15, 15}},                        // no area
                             {{4.6f, 7.1f}, {5.4f, 7.3f}, {4.9f, 9.4f}},        // between the centres
                             {{2, 2}, {nan, 6}, {8, 3}},                        // not a number
                             {{0.5f, 0.5f}, {20.5f, 20.5f}, {20.5f, 20.501f}},  // needles along centres
                             {{0.5f, 0.5f}, {20.5f, 20.5f}, {20.501f, 20.5f}},
                             {{3.5f, 3.5f}, {9.5f, 9.5f}, {9.5f, 9.5005f}}};
    for (const int lw : {32, 64, 128, 256})
        for (const int lh : {32, 64, 128, 256}) {
            const std::vector<vt_uint_8> map = scatteredTexels(size_t(lw) * lh);
            for (const bool perspective : {false, true}) {
                if (perspective && (lw != 64 || lh != 32)) continue;
                canvas together(48, 40, VT_PMT_RGB_565), alone(48, 40, VT_PMT_RGB_565);
                for (canvas *cv : {&together, &alone}) {
                    sr_paint p = shadedPaint(map, lw, lh, lw, shades, lut, false);
                    p.perspective = perspective;
                    sr_tri_batch_fn *const many = SrTriangleBatchRoute(cv->t, p);
                    ASSERT_NE(many, nullptr) << lw << "x" << lh;
                    sr_tri_fn *const one = SrTriangleRoute(cv->t, p);
                    uint32_t seed = 11u + unsigned(lw * 5 + lh);
                    auto next = [&seed](float lo, float hi) {
                        seed = seed * 1664525u + 1013904223u;
                        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
                    };
                    for (int length = 1; length <= 22; length++) {
                        std::vector<sr_svert> v(3 * size_t(length));
                        std::vector<sr_tri_todo> list;
                        for (int n = 0; n < length; n++) {
                            sr_svert *c = &v[3 * size_t(n)];
                            const float x = next(-3, 46), y = next(-3, 38), s = next(0.5f, n % 7 ? 7 : 16);
                            const float wide = length > 19 ? 40 : 0;
                            c[0] = at(x - wide, y), c[1] = at(x + next(-s, s), y + s),
                            c[2] = at(x + s + wide, y + next(0, s));
                            if (n == length / 2 && length % 3 == 2 && wide == 0)
                                for (int j = 0; j < 3; j++)
                                    c[j] = at(special[length / 3][j].x, special[length / 3][j].y);
                            for (int j = 0; j < 3; j++) {
                                // Depths in a few layers, so that some tie.
                                c[j].z = float(int(next(0, 4)) * 5000 - 9000);
                                c[j].c[0] = next(0, 70);
                                c[j].u = next(float(-lw), float(2 * lw)), c[j].v = next(float(-lh), float(2 * lh));
                            }
                            // Any of the three corners first.
                            std::swap(c[0], c[n % 3]);
                            list.push_back({&c[0], &c[1], &c[2], n});
                        }
                        if (cv == &together) {
                            many(cv->t, p, list.data(), length, nullptr, sr_flat{});
                        } else {
                            for (const sr_tri_todo &t : list) one(cv->t, p, t.a, t.b, t.c, sr_flat{});
                        }
                    }
                }
                EXPECT_EQ(together.colour, alone.colour) << lw << "x" << lh << " perspective " << perspective;
                EXPECT_EQ(together.depth, alone.depth) << lw << "x" << lh << " perspective " << perspective;
                EXPECT_TRUE(together.borderIntact());
            }
        }
}

// Triangles of the two-row routes are set up eight at once too: lists of
// every length up to past two eights draw what the triangles draw one at
// a time, flat (each its own colour, or the constant one) and smooth
// (grey and coloured), with depth and without, untextured and mapped
// (RGB565 or indexed, a map of two texels, one starting a page, corrected
// for perspective or not, the map's u and v in many periods), with small
// overlapping triangles, ones of more than eight columns, ones reaching
// the right edge, and ones that draw nothing.
TEST(SoftCoverage, ListsSetUpTogetherDrawWhatEachDrawsAlone) {
    if (!SrUseWideKernels(true)) GTEST_SKIP() << "the processor has no wide kernels";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const pt special[][3] = {{{3, 3}, {9, 9}, {15, 15}},                        // no area
                             {{4, 5.05f}, {8, 5.9f}, {8, 5.95f}},               // one row, between the centres
                             {{2, 2}, {nan, 6}, {8, 3}},                        // not a number
                             {{0.5f, 0.5f}, {20.5f, 20.5f}, {20.5f, 20.501f}},  // needle
                             {{44.2f, 3}, {47.5f, 30}, {38, 12}},               // at the right edge
                             {{4.2f, 5.1f}, {9.7f, 5.4f}, {6, 5.9f}}};          // one row
    struct route_case {
        bool depth;
        vt_uint_8 shade;
        bool grey, flats;
        vt_uint_8 tex;
        bool perspective, tiny, atPage;
    };
    const route_case cases[] = {{true, SR_SHADE_FLAT, false, true, SR_TEX_NONE, false, false, false},
                                {true, SR_SHADE_FLAT, false, false, SR_TEX_NONE, false, false, false},
                                {true, SR_SHADE_SMOOTH, false, false, SR_TEX_NONE, false, false, false},
                                {true, SR_SHADE_SMOOTH, true, false, SR_TEX_NONE, false, false, false},
                                {false, SR_SHADE_FLAT, false, true, SR_TEX_NONE, false, false, false},
                                {false, SR_SHADE_SMOOTH, false, false, SR_TEX_NONE, false, false, false},
                                {true, SR_SHADE_SMOOTH, false, false, SR_TEX_565, false, false, false},
                                {true, SR_SHADE_SMOOTH, true, false, SR_TEX_565, true, false, false},
                                {false, SR_SHADE_FLAT, false, true, SR_TEX_565, true, false, true},
                                {true, SR_SHADE_NONE, false, false, SR_TEX_565, false, true, false},
                                {true, SR_SHADE_SMOOTH, false, false, SR_TEX_INDEX, true, false, false},
                                {false, SR_SHADE_SMOOTH, true, false, SR_TEX_INDEX, false, false, true},
                                {true, SR_SHADE_FLAT, false, false, SR_TEX_INDEX, false, true, false}};
    const wide_maps maps;
    ASSERT_TRUE(maps.paged);
    for (const route_case &rc : cases) {
        canvas together(48, 40, VT_PMT_RGB_565), alone(48, 40, VT_PMT_RGB_565);
        for (canvas *cv : {&together, &alone}) {
            sr_target t = cv->t;
            if (!rc.depth) t.depth = nullptr;
            sr_paint p = flatPaint(VT_PMT_RGB_565);
            p.shade = rc.shade;
            if (rc.tex != SR_TEX_NONE) {
                maps.mapOf(p, rc.tex == SR_TEX_565, rc.tiny, rc.atPage);
                p.perspective = rc.perspective;
            }
            sr_tri_batch_fn *const many = SrTriangleBatchRoute(t, p);
            ASSERT_NE(many, nullptr) << rc.depth << " " << int(rc.shade) << " " << int(rc.tex);
            sr_tri_fn *const one = SrTriangleRoute(t, p);
            uint32_t seed = 7u + unsigned(rc.shade) * 3u + (rc.depth ? 1u : 0u) + unsigned(rc.tex) * 17u +
                            (rc.perspective ? 5u : 0u);
            auto next = [&seed](float lo, float hi) {
                seed = seed * 1664525u + 1013904223u;
                return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
            };
            const sr_flat constant{{90, 160, 40}};
            for (int length = 1; length <= 19; length++) {
                std::vector<sr_svert> v(3 * size_t(length));
                std::vector<sr_flat> flats(static_cast<size_t>(length));
                std::vector<sr_tri_todo> list;
                for (int n = 0; n < length; n++) {
                    sr_svert *c = &v[3 * size_t(n)];
                    const float x = next(-3, 46), y = next(-3, 38), s = next(0.5f, n % 5 ? 7 : 20);
                    c[0] = at(x, y), c[1] = at(x + next(-s, s), y + s), c[2] = at(x + s, y + next(0, s));
                    if (n == length / 2 && length % 3 != 0)
                        for (int j = 0; j < 3; j++) c[j] = at(special[length % 6][j].x, special[length % 6][j].y);
                    for (int j = 0; j < 3; j++) {
                        // Depths in a few layers, so that some tie.
                        c[j].z = float(int(next(0, 4)) * 5000 - 9000);
                        for (int k = 0; k < 3; k++) c[j].c[k] = rc.grey && k ? c[j].c[0] : next(0, 255);
                    }
                    if (rc.tex != SR_TEX_NONE) {
                        // Near one place of the map (some far from it, in
                        // other periods), nearly level or not in depth.
                        const float far = n % 3 ? 300 : 40000, u = next(-far, far), v = next(-far, far),
                                    spread = n % 4 ? 3 : 40;
                        for (int j = 0; j < 3; j++) {
                            c[j].u = u + next(0, spread), c[j].v = v + next(0, spread);
                            c[j].q = 1 + next(0, n % 2 ? 0.02f : 1);
                        }
                    }
                    flats[size_t(n)] = sr_flat{{next(0, 255), next(0, 255), next(0, 255)}};
                    // Any of the three corners first.
                    std::swap(c[0], c[n % 3]);
                    list.push_back({&c[0], &c[1], &c[2], n});
                }
                const sr_flat *const f = rc.flats ? flats.data() : nullptr;
                if (cv == &together) {
                    many(t, p, list.data(), length, f, constant);
                } else {
                    for (const sr_tri_todo &d : list) one(t, p, d.a, d.b, d.c, f ? f[d.i] : constant);
                }
            }
        }
        EXPECT_EQ(together.colour, alone.colour)
            << rc.depth << " " << int(rc.shade) << " " << rc.grey << " " << int(rc.tex) << " " << rc.perspective;
        EXPECT_EQ(together.depth, alone.depth)
            << rc.depth << " " << int(rc.shade) << " " << rc.grey << " " << int(rc.tex) << " " << rc.perspective;
        EXPECT_TRUE(together.borderIntact());
    }
}

// Blended ARGB4444 maps corrected for perspective go a stage at a time
// (every row's span, then every span's first values and first chunk, then
// the later chunks, then the pixels): spans of any width, of one chunk or
// many (more than the later chunks' stage holds on the wide canvas), and
// triangles taller than a stage's rows leave what the pixel loop leaves.
TEST(SoftCoverage, BlendedMapsInPerspectiveDrawWhatThePixelLoopDrawsAtAnyHeight) {
    if (!SrUseWideKernels(true)) GTEST_SKIP() << "the vector runs are off where the wide kernels are";
    std::vector<vt_uint_16> map(64 * 32);
    for (size_t i = 0; i < map.size(); i++) map[i] = vt_uint_16(i * 2654435761u >> 9);
    // Every blend (dimmed ones go by the pixel loop either way), and a
    // canvas whose rows reach 19 chunks.
    for (int width : {61, 300})
        for (vt_uint_8 blend : {SR_BLEND_SUMMED, SR_BLEND_STANDARD, SR_BLEND_PREMULTIPLIED, SR_BLEND_DIMMED}) {
            canvas vec(width, 150, VT_PMT_RGB_565), loop(width, 150, VT_PMT_RGB_565);
            sr_paint p = flatPaint(VT_PMT_RGB_565);
            p.shade = SR_SHADE_NONE;
            p.tex = SR_TEX_4444;
            p.texels = reinterpret_cast<const vt_uint_8 *>(map.data());
            p.tex_w = 64, p.tex_h = 32, p.tex_row = 128;
            p.wrap_u = p.wrap_v = SR_WRAP;
            p.blend = blend;
            p.opacity = 256;
            p.perspective = 1;
            for (canvas *cv : {&vec, &loop}) {
                SrUseWideKernels(cv == &vec);
                uint32_t seed = 11u + blend;
                auto next = [&seed](float lo, float hi) {
                    seed = seed * 1664525u + 1013904223u;
                    return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
                };
                for (int y = 0; y < cv->h; y++)
                    for (int x = 0; x < cv->w; x++) {
                        const vt_uint_16 c = vt_uint_16(next(0, 65535)), d = vt_uint_16(next(0, 65535));
                        memcpy(cv->t.colour + y * cv->t.colour_row + 2 * x, &c, 2);
                        memcpy(cv->t.depth + y * cv->t.depth_row + 2 * x, &d, 2);
                    }
                for (int n = 0; n < 150; n++) {
                    const float x = next(-4, float(width) - 1), y = next(-4, 148),
                                w = next(0.3f, float(width) * 50 / 61);
                    const float h = n % 3 == 0 ? next(60, 150) : next(0.3f, 20);
                    sr_svert v[3] = {at(x, y), at(x + next(-w, w), y + h), at(x + w, y + next(0, h))};
                    for (sr_svert &c : v) {
                        c.z = next(-32000, 32000);
                        c.q = next(0.1f, 3);
                        c.u = next(-100, 100), c.v = next(-100, 100);
                    }
                    SrTriangle(cv->t, p, &v[0], &v[1], &v[2], sr_flat{});
                }
            }
            SrUseWideKernels(true);
            EXPECT_EQ(vec.colour, loop.colour) << "blend " << int(blend) << " width " << width;
            EXPECT_EQ(vec.depth, loop.depth) << "blend " << int(blend) << " width " << width;
            EXPECT_TRUE(vec.borderIntact());
        }
}
