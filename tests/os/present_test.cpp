// The present at 8 bits: the frame it keeps is the whole frame converted
// through the palette after every present, whether rows, the palette or
// nothing changed, on the vector road and off it. At 16 bits it keeps the
// frame as it is, wherever in a row the pixels changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "os/display/display.h"

namespace {

std::vector<uint8_t> Palette(int salt) {
    std::vector<uint8_t> p(1024);
    for (int i = 0; i < 256; i++) {
        p[i * 4] = uint8_t(i * 7 + salt);
        p[i * 4 + 1] = uint8_t(255 - i);
        p[i * 4 + 2] = uint8_t(i / 3 + salt);
    }
    // Two indices that show the same colour.
    std::memcpy(&p[9 * 4], &p[8 * 4], 4);
    return p;
}

class EightBitPresent : public testing::TestWithParam<bool> {
protected:
    static constexpr int kW = 96, kH = 5, kPitch = 100;  // a vector block and a tail a row; padded rows
    void SetUp() override {
        osConvertUseSimd(GetParam());
        ASSERT_EQ(osDisplayOpen({kW, kH, 8, false, false}), OsDisplayResult::Ok);
    }
    void TearDown() override {
        osDisplayClose();
        osConvertUseSimd(true);
    }
    // The shown frame is the conversion of the pixels through the palette.
    void ExpectShown(const std::vector<uint8_t> &pixels, const std::vector<uint8_t> &palette, const char *what) {
        uint32_t table[256];
        osPaletteTo32(palette.data(), table);
        std::vector<uint32_t> want(size_t(kW) * kH);
        osConvert8To32(pixels.data(), kPitch, want.data(), kW * 4, kW, kH, table);
        int pitch = 0;
        const auto *shown = static_cast<const uint8_t *>(osDisplayLastFrame(&pitch));
        ASSERT_NE(shown, nullptr) << what;
        for (int y = 0; y < kH; y++)
            EXPECT_EQ(std::memcmp(shown + size_t(y) * pitch, want.data() + size_t(y) * kW, kW * 4), 0)
                << what << ", row " << y;
    }
};

TEST_P(EightBitPresent, TheShownFrameFollowsRowsAndPalette) {
    std::vector<uint8_t> pixels(size_t(kPitch) * kH, 0xEE);  // the padding is never shown
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) pixels[size_t(y) * kPitch + x] = uint8_t(x * 3 + y * 11);
    std::vector<uint8_t> palette = Palette(0);
    osDisplayPresent(pixels.data(), kPitch, palette.data());
    ExpectShown(pixels, palette, "first frame");
    osDisplayPresent(pixels.data(), kPitch, palette.data());
    ExpectShown(pixels, palette, "nothing changed");
    const struct {
        int x, y;
        uint8_t index;
        const char *what;
    } changes[] = {{0, 0, 200, "first pixel"},
                   {95, 4, 1, "last pixel"},
                   {64, 2, 77, "first pixel of the tail"},
                   {63, 2, 78, "last of the block"},
                   {5, 1, 9, "an index of the same colour"}};
    for (const auto &c : changes) {
        pixels[size_t(c.y) * kPitch + c.x] = c.index;
        osDisplayPresent(pixels.data(), kPitch, palette.data());
        ExpectShown(pixels, palette, c.what);
    }
    // A row changed at both ends at once: all between is shown anew.
    pixels[size_t(3) * kPitch + 1] = 33;
    pixels[size_t(3) * kPitch + 94] = 34;
    osDisplayPresent(pixels.data(), kPitch, palette.data());
    ExpectShown(pixels, palette, "both ends of a row");
    palette = Palette(40);
    osDisplayPresent(pixels.data(), kPitch, palette.data());
    ExpectShown(pixels, palette, "a new palette");
    pixels[3] = 4;
    osDisplayPresent(pixels.data(), kPitch, palette.data());
    ExpectShown(pixels, palette, "a row after the new palette");
    osDisplayPresent(pixels.data(), kPitch, nullptr);
    ExpectShown(pixels, std::vector<uint8_t>(1024, 0), "no palette");
}

INSTANTIATE_TEST_SUITE_P(Roads, EightBitPresent, testing::Bool());

class SixteenBitPresent : public testing::TestWithParam<bool> {
protected:
    // A row of a whole stretch of 16 blocks, a block more and a tail of 24
    // bytes; padded rows.
    static constexpr int kW = 1100, kH = 4, kPitch = 2240;
    void SetUp() override {
        osConvertUseSimd(GetParam());
        ASSERT_EQ(osDisplayOpen({kW, kH, 16, false, false}), OsDisplayResult::Ok);
    }
    void TearDown() override {
        osDisplayClose();
        osConvertUseSimd(true);
    }
    void ExpectShown(const std::vector<uint16_t> &pixels, const char *what) {
        int pitch = 0;
        const auto *shown = static_cast<const uint8_t *>(osDisplayLastFrame(&pitch));
        ASSERT_NE(shown, nullptr) << what;
        for (int y = 0; y < kH; y++)
            EXPECT_EQ(std::memcmp(shown + size_t(y) * pitch, pixels.data() + size_t(y) * kPitch / 2, kW * 2), 0)
                << what << ", row " << y;
    }
};

TEST_P(SixteenBitPresent, TheShownFrameFollowsEveryChange) {
    std::vector<uint16_t> pixels(size_t(kPitch / 2) * kH, 0xEEEE);  // the padding is never shown
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) pixels[size_t(y) * kPitch / 2 + x] = uint16_t(x * 37 + y * 1001);
    const auto present = [&] { osDisplayPresent(reinterpret_cast<const uint8_t *>(pixels.data()), kPitch, nullptr); };
    present();
    ExpectShown(pixels, "first frame");
    present();
    ExpectShown(pixels, "nothing changed");
    const struct {
        int x, y, count;
        const char *what;
    } changes[] = {{0, 0, 1, "first pixel"},
                   {1099, 3, 1, "last pixel"},
                   {1023, 1, 1, "last pixel of the stretch"},
                   {1024, 1, 1, "first pixel past the stretch"},
                   {1087, 2, 1, "last pixel of the blocks"},
                   {1088, 2, 1, "first pixel of the tail"},
                   {63, 0, 2, "two blocks' edge"},
                   {100, 3, 900, "most of a row"},
                   {0, 2, kW, "a whole row"}};
    for (const auto &c : changes) {
        for (int x = c.x; x < c.x + c.count; x++) pixels[size_t(c.y) * kPitch / 2 + x] ^= 0x5A5A;
        present();
        ExpectShown(pixels, c.what);
    }
    // Rows changed here and there at once, each block of the stretch.
    for (int y = 0; y < kH; y++)
        for (int x = y; x < kW; x += 29) pixels[size_t(y) * kPitch / 2 + x] += 1;
    present();
    ExpectShown(pixels, "scattered changes");
}

INSTANTIATE_TEST_SUITE_P(Roads, SixteenBitPresent, testing::Bool());

}  // namespace
