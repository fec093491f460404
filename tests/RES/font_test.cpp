/*
 * Tests the font, text, picture-font, vector-font and sound loaders, and the font builder that
 * renders system faces. Most file tests build a font in memory with the fixture's TestFont, write
 * it with fontMake (packed .fnt) or SaveBitmapFont (.fon), and read it back through LoadedFont,
 * which asks the size query first and then loads into a block of that size. Corrupt files go
 * straight to fontParseFnt and fontParseFon, which must return null. Several tests change global
 * state (pixel depth, screen surface, sound flag, font choice, working folder) and put it back
 * before they end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "RES/draw/gfx2d.h"
#include "RES/fonts/font.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "common/temp_dir.h"
#include "core/core_state.h"
#include "core/options.h"
#include "font_fixture.h"
#include "os/media/glyphs.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform/sound.h"

namespace {

using fontfix::LoadedFont;
using fontfix::TestFont;

// A missing or unreadable file gives an empty vector, because the stream fails and the iterator
// starts at end.
std::vector<uint8_t> ReadAll(const char *path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
// The temporary stream is flushed and closed at the end of this statement, so the file is complete
// before the next line reads it.
void WriteAll(const char *path, const std::vector<uint8_t> &v) {
    std::ofstream(path, std::ios::binary).write((const char *)v.data(), (std::streamsize)v.size());
}
// Little-endian. The top byte is cast to uint32_t first so that shifting it by 24 cannot overflow
// a signed int.
uint32_t Rd32(const std::vector<uint8_t> &v, size_t at) {
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | ((uint32_t)v[at + 3] << 24);
}
// Writes x little-endian into the 4 bytes at `at`. The caller must make sure they exist.
void Wr32(std::vector<uint8_t> &v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = (uint8_t)(x >> (8 * i));
}

// A font with distinct pixel patterns so that round trips can compare them.
void MakePatternFont(TestFont &f) {
    // Starts from the box font so every code has a glyph, then replaces 'A' and 'g'.
    fontfix::MakeBoxFont(f);
    Surface *a = f.Add(3, 4, 3, 0);
    // The 12 values run 17, 36, ... 226. They are all different and none is 0 or 16, so a
    // byte-for-byte compare would catch any reordering.
    for (int i = 0; i < 12; ++i) a->pixels[i] = (uint8_t)(17 + i * 19);
    f.Set('A', a, 9);
    f.Set('g', f.Add(4, 6, 4, 77, 1), 5);  // two rows below the baseline
}

TEST(FontFiles, PackedRoundTripSharesTheBlankAndDerivesMetrics) {
    ruvotest::TempDir dir;
    TestFont f;
    MakePatternFont(f);
    // 'x' reuses the blank's Surface pointer, so the writer has to notice the shared picture. Its
    // advance of 3 differs from width + 1, which shows below that the packed format does not store
    // advances.
    f.Set('x', f.font.glyph[32], 3);
    ASSERT_TRUE(fontMake("t.fnt", &f.font));
    std::vector<uint8_t> file = ReadAll("t.fnt");
    ASSERT_GE(file.size(), kFntHeadSize);
    // The blank is written first, right after the table, and shared.
    EXPECT_EQ(Rd32(file, 4 * 32), kFntHeadSize);
    EXPECT_EQ(Rd32(file, 4 * 'x'), kFntHeadSize);
    EXPECT_EQ(Rd32(file, 0), kFntHeadSize);

    // The name is in upper case but the file was written in lower case. The test expects the
    // lookup to ignore case.
    LoadedFont l("T.fnt", false);
    ASSERT_TRUE(l.font);
    const BitmapFont &b = *l.font;
    // Each advance is rebuilt as width + 1. For example, 'x' stored with advance 3 comes back as 4
    // + 1 = 5, the same as space.
    for (int c = 0; c < 256; ++c) ASSERT_EQ(b.advance[c], b.glyph[c]->width + 1) << c;
    EXPECT_EQ(b.advance[32], 5);
    EXPECT_EQ(b.glyph['x'], b.glyph[32]);
    EXPECT_EQ(b.glyph['A']->width, 3);
    EXPECT_EQ(b.glyph['A']->hotY, 3);
    // The pattern glyph survives the round trip byte for byte.
    EXPECT_EQ(0, std::memcmp(b.glyph['A']->pixels, f.font.glyph['A']->pixels, 12));
    EXPECT_EQ(b.glyph['g']->hotX, 1);
    // height('A') + (height('g') - hotY('g') - 1) + 2 = 4 + 1 + 2
    EXPECT_EQ(b.lineHeight, 7);
}

// The .fon format, unlike .fnt, keeps the advances as they were set. The line height is stored in
// the file but recomputed on load.
TEST(FontFiles, FonKeepsAdvancesAndRecomputesLineHeight) {
    ruvotest::TempDir dir;
    TestFont f;
    MakePatternFont(f);
    f.font.lineHeight = 99;
    ASSERT_TRUE(SaveBitmapFont("t.fon", &f.font));
    std::vector<uint8_t> file = ReadAll("t.fon");
    // The stored line height is the 16-bit little-endian value at byte 512. The offset table
    // starts at byte 516.
    EXPECT_EQ(file[512] | (file[513] << 8), 99);
    EXPECT_EQ(Rd32(file, 516 + 4 * 32), kFonHeadSize);

    LoadedFont l("T.FON", true);
    ASSERT_TRUE(l.font);
    // 'A' keeps its advance of 9 even though its width of 3 would give 4.
    EXPECT_EQ(l.font->advance['A'], 9);
    EXPECT_EQ(l.font->advance['B'], 6);
    // tallest capital (B..Z: 7) + deepest lower-case descent ('g': 6 - 4 - 1)
    EXPECT_EQ(l.font->lineHeight, 7 + 1);
    // Glyph 0xE9 keeps its 8-row height through the .fon writer and loader.
    EXPECT_EQ(l.font->glyph[0xE9]->height, 8);
}

TEST(FontFiles, BadFilesAreRejected) {
    ruvotest::TempDir dir;
    TestFont f;
    MakePatternFont(f);
    ASSERT_TRUE(fontMake("good.fnt", &f.font));
    ASSERT_TRUE(SaveBitmapFont("good.fon", &f.font));
    const std::vector<uint8_t> fnt = ReadAll("good.fnt"), fon = ReadAll("good.fon");
    // Byte offset of 'A''s glyph record, used to damage that record in place.
    uint32_t aOff = Rd32(fnt, 4 * 'A');

    struct Case {
        const char *what;
        bool fon;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Each case copies the good file, applies one edit and records the result as a .fnt case.
    auto fntCase = [&](const char *what, auto edit) {
        std::vector<uint8_t> v = fnt;
        edit(v);
        cases.push_back({what, false, v});
    };
    // 1000 bytes is less than the 256 * 4 = 1024-byte offset table.
    fntCase("shorter than the table", [](auto &v) { v.resize(1000); });
    // An offset equal to the file size points just past the last byte.
    fntCase("offset past the end", [&](auto &v) { Wr32(v, 4 * 'A', (uint32_t)v.size()); });
    fntCase("offset inside the table", [](auto &v) { Wr32(v, 4 * 'A', 8); });
    // Close to 2^32, so adding a record size to it would wrap in 32-bit arithmetic.
    fntCase("huge offset", [](auto &v) { Wr32(v, 4 * 'A', 0xFFFFFFF0u); });
    // Bytes 4 and 5 of 'A''s record become 0xFF, so the glyph's extent reaches past the file.
    fntCase("glyph runs past the end", [&](auto &v) {
        v[aOff + 4] = 0xFF;
        v[aOff + 5] = 0xFF;
    });
    fntCase("header cut", [&](auto &v) { v.resize(v.size() - 1); });
    {
        // 1000 is an offset that falls inside the .fon head, where no glyph record can start.
        std::vector<uint8_t> v = fon;
        Wr32(v, 516 + 4 * 'Q', 1000);
        cases.push_back({"fon offset inside the head", true, v});
    }
    for (const Case &c : cases) {
        // The block is sized from the byte count the same way a real load sizes it, so a refusal
        // must come from the bytes themselves and not from a small block.
        std::vector<uint8_t> block(fontParsedSize(c.bytes.size()));
        BitmapFont *got = c.fon ? fontParseFon(c.bytes.data(), c.bytes.size(), block.data(), block.size())
                                : fontParseFnt(c.bytes.data(), c.bytes.size(), block.data(), block.size());
        EXPECT_EQ(got, nullptr) << c.what;
    }
    // The last glyph record is the last in the file, so cutting a byte cuts
    // into some glyph's pixels; the untouched file parses.
    std::vector<uint8_t> block(fontParsedSize(fnt.size()));
    EXPECT_NE(fontParseFnt(fnt.data(), fnt.size(), block.data(), block.size()), nullptr);
    // A block too small for the parsed font is refused.
    EXPECT_EQ(fontParseFnt(fnt.data(), fnt.size(), block.data(), block.size() - 9), nullptr);
    // A converter with a capacity below the file's needs does nothing.
    uint32_t small = 100;
    // The capacity of 100 is below what the file needs, so the load is refused.
    EXPECT_EQ(LoadFntFont("good.fnt", block.data(), &small), nullptr);
    EXPECT_EQ(LoadFntFont("missing.fnt", block.data(), nullptr), nullptr);
    // A size of 0 is what LoadedFont treats as "no file".
    EXPECT_EQ(FntFontSize("missing.fnt"), 0u);
}

// A 200 x 200 glyph has 40000 pixels, more than an int16_t count can hold. Its last pixel, at
// index 199 * 200 + 199 = 39999, must still come back.
TEST(FontFiles, WritersKeepGlyphsOver32767Pixels) {
    ruvotest::TempDir dir;
    TestFont f;
    fontfix::MakeBoxFont(f);
    // The advance of 201 equals width + 1, matching the value the .fnt loader rebuilds.
    f.Set('W', f.Add(200, 200, 100, 99), 201);
    ASSERT_TRUE(fontMake("big.fnt", &f.font));
    LoadedFont l("big.fnt", false);
    ASSERT_TRUE(l.font);
    EXPECT_EQ(l.font->glyph['W']->width, 200);
    EXPECT_EQ(l.font->glyph['W']->pixels[199 * 200 + 199], 99);
}

// Pictures are named pf\cNNN.bbm with the decimal character code. They are loaded by the folder
// name "PF" in a different case.
TEST(PictureFont, LoadsTheCodeRangesWithCapitalsForLowerCase) {
    ruvotest::TempDir dir;
    std::filesystem::create_directory("pf");
    uint8_t palette[1024] = {};
    const uint8_t blank[3] = {16, 16, 16}, letter[20] = {16,  200, 200, 16, 200, 16,  16,  200, 200, 200,
                                                         200, 200, 200, 16, 16,  200, 200, 16,  16,  200};
    // The space picture is 3 x 1 and saved without a grab point. The letter is saved with grab
    // point (1, 4), and its hotY is expected to be one more than that.
    ASSERT_TRUE(SaveIffPicture("pf\\c032.bbm", blank, 3, 1, palette, false, 0, 0));
    // Codes 97, 130 and 200 get pictures too. The asserts below show that 'a' takes the capital's
    // picture anyway and 130 stays blank, so pictures outside the loaded ranges are ignored.
    for (const char *name : {"pf\\c065.bbm", "pf\\c097.bbm", "pf\\c130.bbm", "pf\\c200.bbm"})
        ASSERT_TRUE(SaveIffPicture(name, letter, 4, 5, palette, true, 1, 4));
    // The same pictures are loaded at 8 and at 16 bits per pixel.
    for (int depth : {8, 16}) {
        // The depth is reset to 8 bits right after loading, before any ASSERT can return, so a
        // failure does not leave the 16-bit depth behind for later tests.
        gCoreState.options.PixelDepth = depth, gCoreState.options.BytesPerPixel = (uint16_t)(depth / 8);
        BitmapFont font{};
        // A preset advance must survive the load: the loader only fills in glyph pointers here.
        font.advance['A'] = 77;
        LoadGlyphFont(&font, "PF");
        gCoreState.options.PixelDepth = 8, gCoreState.options.BytesPerPixel = 1;
        ASSERT_TRUE(font.glyph[32] && font.glyph['A'] && font.glyph[200]);
        EXPECT_EQ(font.glyph[32]->width, 3);
        EXPECT_EQ(font.glyph['A']->hotX, 1);
        EXPECT_EQ(font.glyph['A']->hotY, 5);                                      // the picture's grab point + 1
        EXPECT_EQ(0, std::memcmp(font.glyph['A']->pixels, letter, 20)) << depth;  // 8-bit at any depth
        EXPECT_EQ(font.glyph['a'], font.glyph['A']);
        EXPECT_NE(font.glyph[200], font.glyph[32]);
        EXPECT_EQ(font.glyph[130], font.glyph[32]);  // outside the loaded ranges
        EXPECT_EQ(font.glyph['B'], font.glyph[32]);  // no picture
        EXPECT_EQ(font.advance['A'], 77);
        // After FreeGlyphFont the glyph pointers are null, so the font cannot be freed or used
        // twice by accident.
        FreeGlyphFont(&font);
        EXPECT_EQ(font.glyph['A'], nullptr);
    }
}

TEST(VectorFont, PacksPointsAndChecksCodes) {
    ruvotest::TempDir dir;
    std::string text;
    // The text has one entry for each code from 0 to 127 in order: a "code,count" line followed by
    // that many points. Only 'A' and 'B' have points.
    for (int i = 0; i < 128; ++i) {
        if (i == 'A') text += "65,3\nU15,7 D5,3\nU1,2\n";
        else if (i == 'B') text += "66,2\nU2,1 D0,0\n";
        else text += std::to_string(i) + ",0\n";
    }
    WriteAll("v.rvf", std::vector<uint8_t>(text.begin(), text.end()));
    std::vector<uint8_t> block(VectorFontSize("v.rvf"));
    uint32_t size = (uint32_t)block.size();
    VectorFont *v = (VectorFont *)vfontLoad("v.rvf", block.data(), &size);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->strokes['A'][0], 0xFF);
    EXPECT_EQ(v->strokes['A'][1], 0x56);
    EXPECT_EQ(v->strokes['A'][2], 0x15);
    EXPECT_EQ(v->strokes['A'][3], 0x00);
    // A pen-down point at the origin packs to 0 and so ends the glyph.
    EXPECT_EQ(v->strokes['B'][0], 0x23);
    EXPECT_EQ(v->strokes['B'][1], 0x00);
    // 'C' has no points, so its strokes begin with the 0 that ends a glyph.
    EXPECT_EQ(v->strokes['C'][0], 0x00);

    // Three texts that must be refused: code 2 listed right after code 0, a count of 1 with no
    // point after it, and a negative count.
    const char *bad[] = {"0,0\n2,0\n", "0,1\n", "0,-1\n"};
    for (const char *b : bad) EXPECT_EQ(vfontParse(b, std::strlen(b), block.data(), block.size()), nullptr) << b;
    // Strokes that would not fit the block fail instead of running past it.
    std::string big = "0,20000\n";
    for (int i = 0; i < 20000; ++i) big += "D1,1 ";
    EXPECT_EQ(vfontParse(big.data(), big.size(), block.data(), block.size()), nullptr);
    EXPECT_EQ(vfontLoad("none.rvf", block.data(), &size), nullptr);
}

TEST(TextFiles, LoadAddsANulAndIsCutToItsBlock) {
    ruvotest::TempDir dir;
    WriteAll("t.txt", {'a', 'b', 'c', 'd', 'e'});
    // The size query counts one extra byte for the NUL: 5 bytes of text give 6.
    EXPECT_EQ(TextFileSize("T.TXT"), 6u);
    EXPECT_EQ(TextFileSize("none.txt"), 0u);
    std::vector<char> block(6, 'x');
    uint32_t size = 6;
    // On success the loader returns the block itself and sets size to the text length without the
    // NUL.
    ASSERT_EQ(LoadTextFile("t.txt", block.data(), &size), block.data());
    EXPECT_STREQ(block.data(), "abcde");
    EXPECT_EQ(size, 5u);
    // A 4-byte block keeps the first 3 characters and the NUL.
    std::vector<char> small(4, 'x');
    size = 4;
    ASSERT_TRUE(LoadTextFile("t.txt", small.data(), &size));
    EXPECT_EQ(std::string(small.data()), "abc");
    EXPECT_EQ(LoadTextFile("none.txt", block.data(), &size), nullptr);
    char buf[3] = {};
    // ReadWholeFile reads exactly the given count and adds no terminator. buf[2] was zeroed by its
    // initialiser, so "ab" reads as a string.
    EXPECT_EQ(ReadWholeFile("t.txt", buf, 2), buf);
    EXPECT_EQ(std::string(buf), "ab");
    EXPECT_EQ(ReadWholeFile("none.txt", buf, 2), nullptr);
}

TEST(FontBuilder, RendersTheWindows1252Repertoire) {
    // The face asked for is "Arial", but the name checked below is "DejaVu Sans", so the test
    // expects the request to resolve to that face.
    GlyphFace *face = osGlyphFaceOpen("Arial", 120);
    ASSERT_TRUE(face);
    EXPECT_STREQ(osGlyphFaceName(face), "DejaVu Sans");
    BitmapFont *alt = fontBuildFromFace(face, true, 1, 2);
    // Two builds from the same face with different arguments. The second comes out at about half
    // scale, as its line height and glyph heights below show.
    BitmapFont *half = fontBuildFromFace(face, false, 0, 0);
    GlyphTextMetrics tm;
    osGlyphTextMetrics(face, &tm);
    // The face is closed before the built fonts are inspected, so the fonts must not depend on it
    // staying open.
    osGlyphFaceClose(face);
    ASSERT_TRUE(alt && half);
    const Surface *a = alt->glyph['A'];
    EXPECT_GT(a->height, 8);
    EXPECT_EQ(a->width % 2, 0);
    EXPECT_EQ(a->hotY, a->height);  // a capital sits on the baseline
    // Worked through: the full build's line height is the face's text height + 2, and the half
    // build's is (height + 1) / 2. A height of 19, for example, gives 21 and 10.
    EXPECT_EQ(alt->lineHeight, tm.height + 2);
    EXPECT_EQ(half->lineHeight, (tm.height + 1) / 2);
    EXPECT_EQ(alt->advance[32], alt->advance['e']);
    EXPECT_NEAR(half->glyph['A']->height, (a->height + 1) / 2, 1);
    // Accented letters have pictures of their own; the code page's holes
    // and the control codes show the blank.
    for (int c : {0xE9, 0xE8, 0xE4, 0xF6, 0xFC, 0xDF, 0xC9, 0x80}) {
        EXPECT_NE(alt->glyph[c], alt->glyph[32]) << c;
        EXPECT_GT(alt->glyph[c]->height, 0) << c;
    }
    EXPECT_GT(alt->glyph[0xC9]->hotY, alt->glyph['E']->hotY);  // the accent rises above
    // Codes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252, and 10 is a control
    // code, so all of them share the blank.
    for (int c : {0x81, 0x8D, 0x8F, 0x90, 0x9D, 10}) EXPECT_EQ(alt->glyph[c], alt->glyph[32]) << c;
    int maxV = 0;
    for (size_t i = 0; i < (size_t)a->width * a->height; ++i) maxV = std::max(maxV, (int)a->pixels[i]);
    // The brightest pixel in the full build's 'A' must be exactly 252.
    EXPECT_EQ(maxV, 252);
    // Ink begins at the hotspot column.
    bool inkAtHotspot = false;
    // At least one row has a pixel above 144 in the hotspot column, so the glyph's ink starts at
    // hotX and not to its right.
    for (int y = 0; y < a->height; ++y) inkAtHotspot |= a->pixels[y * a->width + a->hotX] > 144;
    EXPECT_TRUE(inkAtHotspot);
}

TEST(FontBuilder, ChooseUsesTheSetFaceAndNamesTheFile) {
    // The chosen file name is the face name plus the size divided by 10: 140 gives "Courier
    // New14.fon", and 120 below gives "...12.fon".
    fontSetChoice("Courier New", 140);
    // The font this builds becomes the current font.
    BitmapFont *f = fontBuildAlt(0, 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(fontCurrent(), f);
    EXPECT_STREQ(fontChosenFileName(), "vek\\resource\\fonts\\Courier New14.fon");
    // A monospaced face: equal advances.
    EXPECT_EQ(f->glyph['i']->width, f->glyph['m']->width);
    // RUVO_FONT_CHOICE, as "name:size", replaces the set choice in fontChoose. It is unset
    // straight away so that no other test sees it.
    setenv("RUVO_FONT_CHOICE", "Times New Roman Bold:120", 1);
    GlyphFace *face = fontChoose();
    unsetenv("RUVO_FONT_CHOICE");
    ASSERT_TRUE(face);
    EXPECT_STREQ(osGlyphFaceName(face), "DejaVu Serif Bold");
    EXPECT_STREQ(fontChosenFileName(), "vek\\resource\\fonts\\Times New Roman Bold12.fon");
    osGlyphFaceClose(face);
    // Puts back a default choice so that later tests do not start from Courier New.
    fontSetChoice("DejaVu Sans", 100);
}

TEST(FontBuilder, ShowsTheGlyphsOnTheScreenAsTheyAreMade) {
    // The canvas is 1 byte per pixel, so the depth is set to match before the canvas becomes the
    // screen.
    gCoreState.options.PixelDepth = 8, gCoreState.options.BytesPerPixel = 1;
    fontfix::Canvas c(640, 480, 1, 77);
    Surface saved = gPlatformState.ScreenSurface;
    // The builder draws on gPlatformState.ScreenSurface. The real surface is saved here and
    // restored before any assertion, so a failure cannot leave the screen pointing at the test
    // canvas.
    gPlatformState.ScreenSurface = c.s;
    GlyphFace *face = osGlyphFaceOpen("DejaVu Sans", 120);
    ASSERT_TRUE(face);
    fontBuildFromFace(face, true, 0, 0);
    osGlyphFaceClose(face);
    gPlatformState.ScreenSurface = saved;
    EXPECT_EQ(c.Count(77), 0);  // cleared to colour 0 first
    // The top 20 rows stay clear, and more than 500 ink pixels land below and to the right of (20,
    // 20).
    EXPECT_EQ(c.Ink(0, 0, 639, 19), 0);
    EXPECT_GT(c.Ink(20, 20, 639, 479), 500);
}

TEST(FontBuilder, Filters) {
    // A single 80 in the centre of a 3 x 3 image shows each filter's weights.
    const uint8_t img[9] = {0, 0, 0, 0, 80, 0, 0, 0, 0};
    uint8_t out[9];
    fontFilterBlur3(img, out, 3, 3);
    // Worked through: the centre keeps half of 80 (40), an edge neighbour gets an eighth (10), and
    // a corner gets nothing from the 3-tap blur but 3 from the 5-tap one.
    EXPECT_EQ(out[4], 40);
    EXPECT_EQ(out[1], 10);
    EXPECT_EQ(out[0], 0);
    fontFilterBlur5(img, out, 3, 3);
    EXPECT_EQ(out[0], 3);
    const uint8_t b[2] = {255, 10};
    fontFilterAverage(b, b + 1, out, 1);
    // Worked through: (255 + 10) / 2 = 132.5, which comes out as 132.
    EXPECT_EQ(out[0], 132);
}

// Runs with the data root as the working folder.
struct InDataRoot {
    // The member initialiser runs before the constructor body, so the old folder is saved before
    // the change. The destructor restores it even when an ASSERT returns early.
    std::filesystem::path old = std::filesystem::current_path();
    // DataPath("") gives the data root followed by "/". The root comes from RUVO_DATA, or "data"
    // when that variable is unset.
    InDataRoot() { std::filesystem::current_path(fontfix::DataPath("")); }
    ~InDataRoot() { std::filesystem::current_path(old); }
};

TEST(SampleFonts, EveryNamedFontLoadsWithAccentedGlyphs) {
    InDataRoot root;
    const char *files[] = {"rfont.fon",     "bfont.fon",     "gfont.fon", "midfont.fon", "consfont.fnt",
                           "consfont1.fnt", "consfont2.fnt", "hfont.fon", "frontb.fon",  "dimfont.fon",
                           "a2font.fon",    "a2dimfont.fon", "tiny.fnt"};
    for (const char *f : files) {
        std::string name = std::string("vek\\resource\\fonts\\") + f;
        // The format is chosen by the ".fon" in the name. Every other file here is loaded as .fnt.
        LoadedFont l(name.c_str(), std::strstr(f, ".fon") != nullptr);
        ASSERT_TRUE(l.font) << f;
        EXPECT_GT(l.font->lineHeight, 4) << f;
        for (int c : {0xE9, 0xE8, 0xE4, 0xF6, 0xFC, 0xDF, 0xC9})
            EXPECT_NE(l.font->glyph[c], l.font->glyph[32]) << f << " " << c;
        // Glyph pictures keep 16 as their empty value.
        const Surface *g = l.font->glyph['M'];
        int empty = 0, ink = 0;
        // Counts glyph 'M''s empty (16) and ink (above 16) pixels. Both counts must be non-zero.
        for (size_t i = 0; i < (size_t)g->width * g->height; ++i) {
            empty += g->pixels[i] == 16;
            ink += g->pixels[i] > 16;
        }
        EXPECT_GT(empty, 0) << f;
        EXPECT_GT(ink, 0) << f;
    }
    // Through the resource manager, as the start-up scripts load them.
    ASSERT_GT(resmanInit(), 0u);
    struct {
        const char *name;
        uint32_t type;
    } resources[] = {{"vek\\resource\\fonts\\rfont.fon", ResFon2RFont},
                     {"\\vek\\resource\\fonts\\consfont.fnt", ResFnt2RFont},
                     {"vek\\resource\\fonts\\vfont.rvf", ResRvf2VFont}};
    for (auto &r : resources) {
        ResourceHandle *h = resmanRegisterLoad(r.name, r.type);
        ASSERT_TRUE(h && h->data) << r.name;
        // The vector font is not a BitmapFont, so its data is not read as one.
        if (r.type != ResRvf2VFont) {
            EXPECT_GT(((BitmapFont *)h->data)->glyph['A']->height, 4) << r.name;
        }
    }
    resmanShutdown();

    LoadedFont tiny("vek\\resource\\fonts\\tiny.fnt", false);
    ASSERT_TRUE(tiny.font);
    // In tiny.fnt, 'a' is the same picture data as 'A', and code 130 is the blank.
    EXPECT_EQ(tiny.font->glyph['a']->width, tiny.font->glyph['A']->width);
    EXPECT_EQ(0, std::memcmp(tiny.font->glyph['a']->pixels, tiny.font->glyph['A']->pixels,
                             (size_t)tiny.font->glyph['A']->width * tiny.font->glyph['A']->height));
    EXPECT_EQ(tiny.font->glyph[130], tiny.font->glyph[32]);

    // The size query is called with no file name, and the block it sizes must hold vfont.rvf.
    std::vector<uint8_t> block(VectorFontSize(nullptr));
    uint32_t size = (uint32_t)block.size();
    VectorFont *v = (VectorFont *)vfontLoad("vek\\resource\\fonts\\vfont.rvf", block.data(), &size);
    ASSERT_TRUE(v);
    EXPECT_NE(v->strokes['A'][0], 0);
    // Stroke lists end in 0, so strlen gives their length. 'a' must have as many stroke bytes as
    // 'A'.
    EXPECT_EQ(std::strlen((const char *)v->strokes['a']), std::strlen((const char *)v->strokes['A']));
}

TEST(SoundResource, FillsASlotOnlyWithSoundOn) {
    InDataRoot root;
    const char *wave = "vek\\resource\\sounds\\1.wav";
    uint32_t n = SoundResourceSize(wave);
    ASSERT_GE(n, sizeof(SoundSlot));
    // 4 spare bytes let the load start at block + 4, so the slot alignment check below is not met
    // just by luck of where the vector's storage begins.
    std::vector<uint8_t> block(n + 4);
    uint8_t saved = gPlatformState.SoundEnabled;
    // With sound off, the loader fills nothing and returns null.
    gPlatformState.SoundEnabled = 0;
    uint32_t size = n;
    EXPECT_EQ(LoadSoundResource(wave, block.data() + 4, &size), nullptr);
    gPlatformState.SoundEnabled = 0xFF;
    size = n;
    SoundSlot *slot = (SoundSlot *)LoadSoundResource(wave, block.data() + 4, &size);
    ASSERT_TRUE(slot);
    // The slot returned is aligned for SoundSlot, even though the block passed in starts 4 bytes
    // into the vector.
    EXPECT_EQ((uintptr_t)slot % alignof(SoundSlot), 0u);
    EXPECT_GT(slot->size, 0u);
    // The slot is released before the undersized load and before SoundEnabled is restored.
    SoundRelease(slot);
    size = 8;
    // 8 bytes cannot hold a SoundSlot, so the load is refused.
    EXPECT_EQ(LoadSoundResource(wave, block.data(), &size), nullptr);  // no room for a slot
    gPlatformState.SoundEnabled = saved;
}

}  // namespace
