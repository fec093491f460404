/*
 * Tests for the IFF PBM picture path. SaveIffPicture writes a file, IffPictureSize gives the block
 * size a load needs at the current display depth, and LoadIffPicture fills a caller's block with a
 * Raster header followed by the pixels. At 2 bytes per pixel, pixels are converted through
 * gRes.CurrentPalette. Form and Bmhd build files by hand, so run-length edges, pad bytes,
 * malformed files and cut-short files can reach the loader. The fixture resets options and clears
 * the current palette, so depth and palette don't carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/pictures/picture.h"
#include "RES/res_state.h"
#include "common/temp_dir.h"
#include "core/core_state.h"
#include "core/options.h"
#include "res_helpers.h"

using restest::WriteBytes;

namespace {

struct IffTest : ::testing::Test {
    ruvotest::TempDir dir;
    // SetUp and TearDown both reset options, because the round-trip test changes BytesPerPixel.
    // TearDown also clears the palette, which that test sets for its 16-bit loads.
    void SetUp() override { ResetOptions(); }
    void TearDown() override {
        ResetOptions();
        gRes.CurrentPalette = nullptr;
    }
};

// Each 4-byte entry i is (i, 3i mod 256, 255 - i) with a zero fourth byte. For example, entry 100
// is (100, 44, 155).
std::vector<uint8_t> Palette() {
    std::vector<uint8_t> p(PaletteBytes, 0);
    for (int i = 0; i < 256; ++i) {
        p[i * 4] = uint8_t(i);
        p[i * 4 + 1] = uint8_t(i * 3);
        p[i * 4 + 2] = uint8_t(255 - i);
    }
    return p;
}

// FORM / PBM with the given chunks (id, data), lengths big-endian.
std::vector<uint8_t> Form(const char *kind, const std::vector<std::pair<const char *, std::vector<uint8_t>>> &chunks) {
    // The body starts with the 4-byte form kind, such as "PBM " or "ILBM", followed by each
    // chunk's id, its length and its data.
    std::vector<uint8_t> body(kind, kind + 4);
    for (auto &[id, data] : chunks) {
        body.insert(body.end(), id, id + 4);
        uint32_t n = uint32_t(data.size());
        for (int s : {24, 16, 8, 0}) body.push_back(uint8_t(n >> s));
        body.insert(body.end(), data.begin(), data.end());
        // An odd-length chunk gets one pad byte so the next chunk starts on an even offset. The
        // length field still holds the unpadded size.
        if (n & 1) body.push_back(0);
    }
    // The FORM size field is left at zero, and the loads in these tests still succeed with it.
    std::vector<uint8_t> f = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

// Width goes in bytes 0-1 and height in bytes 2-3, both big-endian. The compression byte goes in
// byte 10: the tests below use 0 for raw rows and 1 for byte-run rows.
std::vector<uint8_t> Bmhd(uint16_t w, uint16_t h, uint8_t compression) {
    std::vector<uint8_t> b(20, 0);
    b[0] = uint8_t(w >> 8);
    b[1] = uint8_t(w);
    b[2] = uint8_t(h >> 8);
    b[3] = uint8_t(h);
    b[10] = compression;
    return b;
}

TEST_F(IffTest, RoundTripsRawPackedOddAndEvenAtBothDepths) {
    std::vector<uint8_t> pal = Palette();
    // Width 7 is odd, 8 is even, and 300 gives long rows. Each is saved both raw and packed, with
    // hotspot (3, 4).
    for (uint16_t w : {7, 8, 300}) {
        const uint16_t h = 5;
        std::vector<uint8_t> px(size_t(w) * h);
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i % 5 == 0 ? 17 : i * 31);
        for (bool packed : {false, true}) {
            ASSERT_TRUE(SaveIffPicture("p.bbm", px.data(), w, h, pal.data(), packed, 3, 4));
            for (int bpp : {1, 2}) {
                gCoreState.options.BytesPerPixel = uint16_t(bpp);
                // At 2 bytes per pixel the loader converts through the current palette, so the
                // file's own palette is set. At 1 byte it is cleared.
                gRes.CurrentPalette = bpp == 2 ? pal.data() : nullptr;
                // The upper-case name still finds the lower-case file. The size is
                // RasterHeaderBytes plus w*h*bpp; for w=7, h=5 at 2 bytes that is
                // RasterHeaderBytes + 70.
                uint32_t size = IffPictureSize("P.BBM");
                ASSERT_EQ(size, RasterHeaderBytes + px.size() * bpp);
                std::vector<uint8_t> block(size + 8, 0);
                uint32_t got = size;
                // On success the load returns the block pointer and writes the bytes used back
                // through got. The 8 spare bytes in the block are not counted.
                ASSERT_EQ(LoadIffPicture("p.bbm", block.data(), &got), block.data());
                EXPECT_EQ(got, size);
                Raster r;
                std::memcpy(&r, block.data(), sizeof r);
                EXPECT_EQ(r.width, w);
                EXPECT_EQ(r.height, h);
                EXPECT_EQ(r.hotspotX, 3);
                EXPECT_EQ(r.hotspotY, 4);
                // The header's pixels pointer points into the same block, just past the header.
                EXPECT_EQ(r.pixels, block.data() + RasterHeaderBytes);
                for (size_t i = 0; i < px.size(); ++i) {
                    if (bpp == 1) {
                        ASSERT_EQ(r.pixels[i], px[i]) << w << " " << packed << " " << i;
                    } else {
                        uint16_t v;
                        std::memcpy(&v, r.pixels + 2 * i, 2);
                        ASSERT_EQ(v, PaletteRgb565(pal.data(), px[i]));
                    }
                }
            }
        }
    }
    // The palette is read back at 1 byte per pixel. Each entry's first three bytes must match the
    // saved palette and the fourth must be 0.
    gCoreState.options.BytesPerPixel = 1;
    std::vector<uint8_t> out(PaletteBytes, 0);
    uint32_t size = PaletteBytes;
    ASSERT_EQ(LoadIffPalette("p.bbm", out.data(), &size), out.data());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(0, std::memcmp(&out[i * 4], &pal[i * 4], 3));
        EXPECT_EQ(out[i * 4 + 3], 0);
    }
}

TEST_F(IffTest, ByteRunEdgesPadBytesAndRefusals) {
    // -128 repeats 129 times; odd width 3 loses the pad byte of each row.
    std::vector<uint8_t> body = {0x80, 6};
    WriteBytes("r.bbm", Form("PBM ", {{"BMHD", Bmhd(129, 1, 1)}, {"BODY", body}}));
    // The block is one byte longer than the picture and filled with 0xEE. Byte 129 staying 0xEE
    // shows nothing is written past the run.
    std::vector<uint8_t> block(RasterHeaderBytes + 130, 0xEE);
    uint32_t size = RasterHeaderBytes + 129;
    ASSERT_NE(LoadIffPicture("r.bbm", block.data(), &size), nullptr);
    EXPECT_EQ(block[RasterHeaderBytes + 128], 6);
    EXPECT_EQ(block[RasterHeaderBytes + 129], 0xEE);

    // Each 3-pixel row carries a 99 pad byte in the file. The loader drops both pads, giving
    // pixels 1 to 6.
    WriteBytes("o.bbm", Form("PBM ", {{"BMHD", Bmhd(3, 2, 0)}, {"BODY", {1, 2, 3, 99, 4, 5, 6, 99}}}));
    std::vector<uint8_t> b2(RasterHeaderBytes + 6, 0);
    size = uint32_t(b2.size());
    ASSERT_NE(LoadIffPicture("o.bbm", b2.data(), &size), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(b2.begin() + RasterHeaderBytes, b2.end()), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

    // Not FORM / PBM, no BMHD, a chunk longer than the file, a block too small.
    WriteBytes("ilbm.bbm", Form("ILBM", {{"BMHD", Bmhd(2, 2, 0)}, {"BODY", {1, 2, 3, 4}}}));
    WriteBytes("nohd.bbm", Form("PBM ", {{"BODY", {1, 2, 3, 4}}}));
    std::vector<uint8_t> lying = Form("PBM ", {{"BMHD", Bmhd(4, 4, 0)}, {"BODY", {1, 2, 3, 4}}});
    // BODY's four data bytes end the file, so the byte at size-7 is the second-highest byte of its
    // big-endian length. That byte turns the length into 0x007F0004.
    lying[lying.size() - 7] = 0x7F;  // BODY claims 8 MB
    WriteBytes("lie.bbm", lying);
    // missing.bbm is never written. Each of these names must fail both the load (null) and the
    // size query (0).
    for (const char *name : {"ilbm.bbm", "nohd.bbm", "missing.bbm"}) {
        size = uint32_t(b2.size());
        EXPECT_EQ(LoadIffPicture(name, b2.data(), &size), nullptr) << name;
        EXPECT_EQ(IffPictureSize(name), 0u) << name;
    }
    size = uint32_t(b2.size());  // 6 pixels of room for 16: cut, not overrun
    EXPECT_NE(LoadIffPicture("lie.bbm", b2.data(), &size), nullptr);
    // The fourth pixel is BODY's last real byte, so the load used what the file holds.
    EXPECT_EQ(b2[RasterHeaderBytes + 3], 4);
}

// The "debug.txt" lines that name `name` as a file used only in part.
int ShortLines(const std::string &name, std::string *text) {
    // The whole log is handed back through text so failed expectations can print it. Every
    // occurrence of the mark is counted.
    const std::vector<uint8_t> log = restest::ReadBytes("debug.txt");
    *text = std::string(log.begin(), log.end());
    const std::string mark = "Short data file " + name + ": ";
    int n = 0;
    for (size_t at = text->find(mark); at != std::string::npos; at = text->find(mark, at + 1)) ++n;
    return n;
}

// A file that ends inside a chunk is used as far as it goes, and the log
// names it once, saying where it ends; a whole file goes unnamed.
TEST_F(IffTest, AFileCutShortIsUsedAsFarAsItGoesAndNamedOnce) {
    // The 4 x 4 picture's body holds the bytes 1 to 16, and its CMAP holds 768 bytes of 40.
    std::vector<uint8_t> cmap(768, 40), body(16);
    for (int i = 0; i < 16; ++i) body[i] = uint8_t(i + 1);
    const std::vector<uint8_t> whole = Form("PBM ", {{"BMHD", Bmhd(4, 4, 0)}, {"CMAP", cmap}, {"BODY", body}});
    std::vector<uint8_t> block(RasterHeaderBytes + 16);
    auto picture = [&](const char *n) {
        // The block is refilled with 0xEE before each load, so pixels the file lacks stay visible.
        std::fill(block.begin(), block.end(), 0xEE);
        uint32_t size = uint32_t(block.size());
        return LoadIffPicture(n, block.data(), &size) != nullptr;
    };
    // This passes only if the size query still reports the full 4 x 4 size from the header, even
    // when the body is cut.
    auto sizeOnly = [](const char *n) { return IffPictureSize(n) == RasterHeaderBytes + 16; };
    auto palette = [&](const char *n) {
        uint32_t size = PaletteBytes;
        std::vector<uint8_t> out(PaletteBytes);
        return LoadIffPalette(n, out.data(), &size) != nullptr;
    };
    const struct {
        const char *name;
        size_t keep;  // bytes of the whole file
        std::function<bool(const char *)> read;
        const char *said;  // null: not named
    } cases[] = {
        {"whole.bbm", whole.size(), picture, nullptr},
        {"body.bbm", whole.size() - 10, picture, "it ends inside its \"BODY\" chunk, after 6 of the chunk's 16 bytes"},
        {"sized.bbm", whole.size() - 10, sizeOnly,
         "it ends inside its \"BODY\" chunk, after 6 of the chunk's 16 bytes"},
        {"cmap.bbm", 12 + 28 + 8 + 300, palette,
         "it ends inside its \"CMAP\" chunk, after 300 of the chunk's 768 bytes"},
    };
    // Each case deletes the log, writes the file's first keep bytes and reads it twice. The log
    // must name the file once for both reads, not once per read.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("debug.txt");
        // whole.size() - 10 leaves 6 of BODY's 16 bytes. For cmap.bbm: 12 bytes of FORM header and
        // kind, plus 28 for the BMHD chunk, plus CMAP's 8-byte chunk header, plus 300 of its 768
        // bytes.
        WriteBytes(c.name, std::vector<uint8_t>(whole.begin(), whole.begin() + long(c.keep)));
        ASSERT_TRUE(c.read(c.name));
        ASSERT_TRUE(c.read(c.name));
        std::string log;
        EXPECT_EQ(ShortLines(c.name, &log), c.said ? 1 : 0) << log;
        if (c.said) {
            EXPECT_NE(log.find(c.said), std::string::npos) << log;
        }
    }
    // The picture cut in its pixels holds those the file has.
    ASSERT_TRUE(picture("body.bbm"));
    // Six pixels come from the file; the seventh is still the 0xEE fill.
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + RasterHeaderBytes, block.begin() + RasterHeaderBytes + 7),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0xEE}));
}

}  // namespace
