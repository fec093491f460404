// The full-screen scaling into the window's pixels: the frame fits the
// output keeping its shape, every output pixel is the frame pixel under its
// centre (both roads, 32-bit and RGB565 frames, enlarging and shrinking),
// nothing outside the place is written, and with changed rows only those
// rows are written and reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "os/display/display.h"

namespace {

TEST(FramePlace, FitsKeepingTheShapeAndCentres) {
    struct Case {
        int w, h, outW, outH;
        OsFramePlace want;
    };
    const Case cases[] = {
        {640, 480, 1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
        {1024, 768, 1920, 1080, {240, 0, 1440, 1080}},
        {640, 480, 640, 480, {0, 0, 640, 480}},      // a window: as it is
        {640, 480, 1280, 1024, {0, 32, 1280, 960}},  // bars above and below
        {800, 600, 640, 480, {0, 0, 640, 480}},      // shrunk
        {640, 480, 0, 480, {0, 0, 0, 0}},            // no output
    };
    for (const Case &c : cases) {
        const OsFramePlace p = osFramePlace(c.w, c.h, c.outW, c.outH);
        EXPECT_EQ(p, c.want) << c.w << "x" << c.h << " in " << c.outW << "x" << c.outH;
    }
}

uint32_t From565(uint16_t p) {
    const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

class ScaleFrame : public testing::TestWithParam<bool> {
protected:
    void TearDown() override { osConvertUseSimd(true); }
};

TEST_P(ScaleFrame, EachPixelIsTheFramePixelUnderItsCentre) {
    osConvertUseSimd(GetParam());
    struct Case {
        int w, h, outW, outH;
    };
    // Odd widths leave pixels after the last four and the last pair.
    const Case cases[] = {{640, 480, 1920, 1080}, {1024, 768, 1920, 1080}, {800, 600, 1920, 1080}, {64, 48, 64, 48},
                          {37, 11, 200, 97},      {64, 48, 128, 96},       {800, 600, 640, 480},   {9, 7, 1000, 3},
                          {5, 4, 13, 40},         {17, 3, 39, 7},          {640, 480, 1600, 1200}};
    for (bool rgb565 : {false, true})
        for (const Case &c : cases) {
            const int pitch = rgb565 ? ((c.w * 2 + 3) & ~3) + 4 : c.w * 4 + 8;
            std::vector<uint32_t> frame(size_t(pitch / 4) * c.h);
            uint32_t seed = 99;
            for (uint32_t &v : frame) v = seed = seed * 1664525u + 1013904223u;
            const int outPitch = c.outW + 5;
            std::vector<uint32_t> out(size_t(outPitch) * c.outH, 0xDEADBEEFu);
            const OsFramePlace p = osFramePlace(c.w, c.h, c.outW, c.outH);
            OsFramePlace runs[4];
            const int n =
                osScaleFrame(frame.data(), pitch, c.w, c.h, rgb565, out.data(), outPitch * 4, p, nullptr, runs, 4);
            ASSERT_EQ(n, 1);
            EXPECT_EQ(runs[0], p);
            int wrong = 0;
            for (int y = 0; y < c.outH; y++)
                for (int x = 0; x < c.outW; x++) {
                    uint32_t want = 0xDEADBEEFu;
                    if (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h) {
                        const int sx = int(int64_t(2 * (x - p.x) + 1) * c.w / (2 * int64_t(p.w)));
                        const int sy = int(int64_t(2 * (y - p.y) + 1) * c.h / (2 * int64_t(p.h)));
                        const auto *row = reinterpret_cast<const uint8_t *>(frame.data()) + size_t(sy) * pitch;
                        want = rgb565 ? From565(reinterpret_cast<const uint16_t *>(row)[sx])
                                      : reinterpret_cast<const uint32_t *>(row)[sx];
                    }
                    wrong += out[size_t(y) * outPitch + x] != want;
                }
            EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " to " << c.outW << "x" << c.outH << " 565 " << rgb565;
        }
}

TEST_P(ScaleFrame, OnlyChangedRowsAreWrittenAndReported) {
    osConvertUseSimd(GetParam());
    const int w = 640, h = 480, outW = 1920, outH = 1080;
    std::vector<uint32_t> frame(size_t(w) * h, 0xFF123456u);
    std::vector<uint32_t> out(size_t(outW) * outH, 0);
    const OsFramePlace p = osFramePlace(w, h, outW, outH);
    std::vector<uint8_t> changed(h, 0);
    changed[0] = changed[100] = changed[101] = changed[479] = 1;
    OsFramePlace runs[8];
    const int n = osScaleFrame(frame.data(), w * 4, w, h, false, out.data(), outW * 4, p, changed.data(), runs, 8);
    // 2.25 output rows a frame row: rows 0, 100-101 and 479 of the frame.
    ASSERT_EQ(n, 3);
    EXPECT_EQ(runs[0], (OsFramePlace{240, 0, 1440, 2}));
    EXPECT_EQ(runs[1], (OsFramePlace{240, 225, 1440, 4}));
    EXPECT_EQ(runs[2], (OsFramePlace{240, 1078, 1440, 2}));
    int written = 0;
    for (int y = 0; y < outH; y++) {
        bool inRun = false;
        for (int i = 0; i < n; i++) inRun = inRun || (y >= runs[i].y && y < runs[i].y + runs[i].h);
        const uint32_t v = out[size_t(y) * outW + 700];
        EXPECT_EQ(v, inRun ? 0xFF123456u : 0u) << "row " << y;
        written += v != 0;
    }
    EXPECT_EQ(written, 8);
    // Fewer runs than the changes: the last one grows to take the rest.
    const int one = osScaleFrame(frame.data(), w * 4, w, h, false, out.data(), outW * 4, p, changed.data(), runs, 1);
    ASSERT_EQ(one, 1);
    EXPECT_EQ(runs[0], (OsFramePlace{240, 0, 1440, 1080}));
}

INSTANTIATE_TEST_SUITE_P(Roads, ScaleFrame, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &i) { return i.param ? "Vector" : "Plain"; });

}  // namespace

namespace {

// Where the display server scales, only the window rows that can show the
// changed frame rows are drawn again: every row whose centre lies in them
// must be among those, whatever the sizes.
TEST(ServerScale, TheRowsDrawnAgainHoldEveryRowThatShowsTheChangedOnes) {
    struct Case {
        int srcH, dstH;
    };
    const Case cases[] = {{768, 1080}, {480, 1080}, {600, 1080}, {480, 960}, {600, 480}, {7, 1000}, {40, 4}};
    for (const Case &c : cases)
        for (int a = 0; a < c.srcH; a += std::max(1, c.srcH / 37))
            for (int b : {a + 1, a + 2, std::min(c.srcH, a + 13), c.srcH}) {
                if (b <= a || b > c.srcH) continue;
                int y0 = 0, y1 = 0;
                osXScaleRowsShown(a, b, c.srcH, c.dstH, &y0, &y1);
                EXPECT_GE(y0, 0);
                EXPECT_LE(y1, c.dstH);
                for (int y = 0; y < c.dstH; y++) {
                    // The server's fixed-point scale may move a centre by
                    // a little (under a 64th of a frame row here).
                    const double centre = (y + 0.5) * c.srcH / c.dstH;
                    for (double near : {centre - 1.0 / 64, centre, centre + 1.0 / 64}) {
                        const int row = int(std::floor(near));
                        if (row >= a && row < b) {
                            EXPECT_TRUE(y >= y0 && y < y1)
                                << c.srcH << "->" << c.dstH << " rows " << a << ".." << b << " miss window row " << y;
                        }
                    }
                }
            }
}

}  // namespace
