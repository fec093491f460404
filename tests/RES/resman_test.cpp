/*
 * Checks the resource manager: names registered with a type become handles, loads run through
 * converters and are cached in the handle, a bump pool hands out 8-byte-aligned blocks, and
 * mark/release rolls handles and pool back together. Each fixture test runs in a fresh temporary
 * folder and seeds the generator with 1 before resmanInit, because the name hash table is built
 * from that generator. Test pictures come from WritePcx as run-length PCX files whose pixels all
 * share one value, so a loaded raster shows which file it came from. A separate test runs the same
 * calls against the generated sample data tree and restores the working folder afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/pictures/picture.h"
#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "RES/util.h"
#include "common/fatal_hook.h"
#include "common/temp_dir.h"
#include "core/core_state.h"
#include "core/options.h"
#include "os/files/paths.h"
#include "res_helpers.h"

using restest::PcxFile;
using restest::SlabFile;
using restest::WriteBytes;
using restest::WriteText;

namespace {

// Options are reset before init, and the generator is seeded before init so the hash table is the
// same in every test; init reports the pool size it took.
struct ResmanTest : ::testing::Test {
    ruvotest::TempDir dir;
    void SetUp() override {
        ResetOptions();
        dunSeedRand15(1);
        ASSERT_EQ(resmanInit(), ResourcePoolLimit);
    }
    void TearDown() override {
        // Shutdown comes first so the handles and the current palette are dropped before options
        // go back to their defaults.
        resmanShutdown();
        ResetOptions();
    }
    template <typename Fn>
    static void ExpectFatal(Fn fn) {
        try {
            fn();
            ADD_FAILURE() << "no fatal error";
        } catch (const ruvotest::FatalError &e) {
            EXPECT_EQ(e.exitCode, 1);
        }
    }
};

// A w x h 8-bit picture whose pixels are all `v`.
void WritePcx(const char *path, uint8_t v, int w = 4, int h = 2) {
    // Each row is coded as runs of at most 63 pixels, a 0xC0|count byte then the value: a
    // 2000-wide row becomes 31 runs of 63 and one of 47.
    std::vector<uint8_t> data;
    for (int y = 0; y < h; ++y)
        for (int left = w; left > 0; left -= 63) {
            data.push_back(uint8_t(0xC0 | std::min(left, 63)));
            data.push_back(v);
        }
    WriteBytes(path, PcxFile(w, h, 1, data));
}

// Entry i of the hash table holds i in its low byte and the next generator value mod 256 in the
// byte above; the name hash is the sum of entries in its low bits plus bits 8 to 15 of their
// product moved to the top byte.
TEST_F(ResmanTest, HashTableFromTheRuntimeGeneratorAndTheHash) {
    // The generator's first values from seed 1: 41, 18467, 6334, 26500.
    EXPECT_EQ(gRes.RESMAN.hashTable[0], 0u | (41u << 8));
    EXPECT_EQ(gRes.RESMAN.hashTable[1], 1u | ((18467u % 256) << 8));
    EXPECT_EQ(gRes.RESMAN.hashTable[2], 2u | ((6334u % 256) << 8));
    EXPECT_EQ(resmanHashName(""), 0u);
    const uint32_t *t = gRes.RESMAN.hashTable;
    // For "ab" the low part is t['a'] + t['b'] and the top byte comes from (t['a'] * t['b']) &
    // 0xFF00 shifted up 16.
    uint32_t low = t['a'] + t['b'], pair = t['a'] * t['b'];
    EXPECT_EQ(resmanHashName("ab"), low | ((pair & 0xFF00) << 16));
}

TEST_F(ResmanTest, RegistrationFindsNamesAndTypes) {
    WritePcx("pic.pcx", 5);
    // The palette size is known at registration without loading, and a leading backslash is
    // dropped, so "\pic.pcx" finds the same handle.
    ResourceHandle *a = resmanRegister("pic.pcx", ResPcx2Palette);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(resmanRegister("\\pic.pcx", ResPcx2Palette), a);
    EXPECT_STREQ(a->name, "pic.pcx");
    EXPECT_EQ(a->size, PaletteBytes);
    EXPECT_EQ(a->loaderClass, 0u);
    // The same file as another type is another resource.
    ResourceHandle *r = resmanRegister("pic.pcx", ResPcx2Raster);
    EXPECT_NE(r, a);
    // The raster size is worked out from the picture header at registration: header plus 4 x 2 = 8
    // pixel bytes.
    EXPECT_EQ(r->size, RasterHeaderBytes + 8);
    // Bitmap fonts always get a handle of their own.
    EXPECT_NE(resmanRegister("f.fnt", ResFnt2RFont), resmanRegister("f.fnt", ResFnt2RFont));
    // A 128-character name is refused with null rather than a fatal error.
    EXPECT_EQ(resmanRegister(std::string(128, 'x').c_str(), ResPcx2Palette), nullptr);
    ResourceHandle *bg = resmanRegister("pic.pcx", ResPcx2BackRaster);
    // A background raster counts only its header, since its pixels go into the shared background
    // buffer, and it starts flagged for reload.
    EXPECT_EQ(bg->reloadNeeded, 255);
    EXPECT_EQ(bg->size, RasterHeaderBytes);
    // Each of these type values ends in a fatal error at registration.
    for (uint32_t bad : {0u, 13u, 20u}) ExpectFatal([&] { resmanRegister("x", bad); });
}

// Anagrams always share the low sum, so trying the 5040 orders of "abcdefg" finds two with equal
// full hashes; an empty x would mean none collided.
TEST_F(ResmanTest, NamesWithEqualHashesStayApart) {
    // Anagrams share the character sum; find two whose pair byte agrees too.
    std::map<uint32_t, std::string> seen;
    std::string s = "abcdefg", x, y;
    do {
        auto [it, fresh] = seen.emplace(resmanHashName(s.c_str()), s);
        if (!fresh) {
            x = it->second;
            y = s;
            break;
        }
    } while (std::next_permutation(s.begin(), s.end()));
    ASSERT_FALSE(x.empty());
    ASSERT_EQ(resmanHashName(x.c_str()), resmanHashName(y.c_str()));
    // Equal hashes still give two handles, so lookup compares the names as well.
    EXPECT_NE(resmanRegister(x.c_str(), ResCm2ColourMap), resmanRegister(y.c_str(), ResCm2ColourMap));
}

TEST_F(ResmanTest, OutOfHandlesIsFatal) {
    // Filling every handle slot makes the next registration fatal, and a sized block needs a slot
    // too.
    for (int i = 0; i < ResourceHandleCount; ++i)
        ASSERT_NE(resmanRegister(("r" + std::to_string(i)).c_str(), ResCm2ColourMap), nullptr);
    ExpectFatal([] { resmanRegister("one more", ResCm2ColourMap); });
    ExpectFatal([] { resmanRegisterSized(0, 16); });
}

// A load of a missing file returns null and leaves data null, but keeps the handle, so a later
// load retries once the file exists.
TEST_F(ResmanTest, LoadingConvertsOnceAndRetriesMissingFiles) {
    ResourceHandle *h = resmanRegister("later.pcx", ResPcx2Raster);
    EXPECT_EQ(resmanLoad(h), nullptr);  // "Could not find resource"
    EXPECT_EQ(h->data, nullptr);
    EXPECT_EQ(resmanLoad(nullptr), nullptr);

    WritePcx("pic.pcx", 7);
    ResourceHandle *p = resmanRegister("pic.pcx", ResPcx2Raster);
    Raster *r = static_cast<Raster *>(resmanLoad(p));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, 4);
    // Pixel 7 is the last of the 4 x 2 picture, so the whole decode carried the value.
    EXPECT_EQ(r->pixels[7], 7);
    std::filesystem::remove("pic.pcx");
    // The cached pointer comes back without touching the file, which is already deleted.
    EXPECT_EQ(resmanLoad(p), r);  // already loaded: the file is not needed

    ResourceHandle *pal = resmanRegisterLoad("pic2.pcx", ResPcx2Palette);
    EXPECT_EQ(pal->data, nullptr);
    WritePcx("pic2.pcx", 1);
    uint8_t *entries = static_cast<uint8_t *>(resmanLoad(pal));
    ASSERT_NE(entries, nullptr);
    // Palette entries sit four bytes apart, so entry 9's second byte is at 9 * 4 + 1.
    EXPECT_EQ(entries[9 * 4 + 1], 255 - 9);

    // A type that no converter serves is fatal at load too.
    WritePcx("pic.pcx", 7);
    p->type = ResScr2Avt;
    p->data = nullptr;
    ExpectFatal([&] { resmanLoad(p); });
}

TEST_F(ResmanTest, BackgroundPicturesDecodeOncePerHolder) {
    // Both back rasters decode into gRes.BackgroundRasterBuffer; a load is skipped only while the
    // same handle last filled it: a gives 1, a again stays 1 though the file now says 9, b gives
    // 2, then a decodes afresh and gives 9.
    WritePcx("a.pcx", 1, 8, 4);
    WritePcx("b.pcx", 2, 8, 4);
    ResourceHandle *a = resmanRegister("a.pcx", ResPcx2BackRaster);
    ResourceHandle *b = resmanRegister("b.pcx", ResPcx2BackRaster);
    Raster *ra = static_cast<Raster *>(resmanLoad(a));
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(ra->pixels, gRes.BackgroundRasterBuffer);
    EXPECT_EQ(ra->pitch, 8);
    EXPECT_EQ(gRes.BackgroundRasterBuffer[0], 1);
    WritePcx("a.pcx", 9, 8, 4);
    EXPECT_EQ(resmanLoad(a), ra);  // same holder: not decoded again
    EXPECT_EQ(gRes.BackgroundRasterBuffer[0], 1);
    resmanLoad(b);
    EXPECT_EQ(gRes.BackgroundRasterBuffer[0], 2);
    resmanLoad(a);
    EXPECT_EQ(gRes.BackgroundRasterBuffer[0], 9);

    // A picture larger than the buffer is cut to what the buffer holds.
    WritePcx("huge.pcx", 3, 2000, 1000);
    Raster *big = static_cast<Raster *>(resmanLoad(resmanRegister("huge.pcx", ResPcx2BackRaster)));
    ASSERT_NE(big, nullptr);
    EXPECT_LE(uint32_t(big->width) * big->height, gRes.BackgroundRasterBytes);
}

TEST_F(ResmanTest, MarkAndReleaseGiveBackHandlesAndMemory) {
    WritePcx("perm.pcx", 4);
    WritePcx("late.pcx", 5);
    WritePcx("mission.pcx", 6);
    // perm is loaded before the mark, late only registered before it, and the back raster's pixels
    // live outside the pool.
    ResourceHandle *perm = resmanRegisterLoad("perm.pcx", ResPcx2Raster);
    ResourceHandle *late = resmanRegister("late.pcx", ResPcx2Raster);  // registered now, loaded later
    ResourceHandle *bg = resmanRegisterLoad("perm.pcx", ResPcx2BackRaster);
    // The mark records the handle count and pool top; release rolls both back to these values.
    resmanMark();
    const int16_t count = gRes.RESMAN.count;
    uint8_t *top = gRes.RESMAN.poolTop;
    void *permData = perm->data;

    ResourceHandle *m = resmanRegisterLoad("mission.pcx", ResPcx2Raster);
    // The script value maps back to the handle only while the handle lives; after release it gives
    // null.
    int32_t script = resmanScriptValue(m);
    EXPECT_EQ(resmanFromScript(script), m);
    // late's block is taken above the mark, so release drops it even though the handle itself
    // predates the mark.
    ASSERT_NE(resmanLoad(late), nullptr);
    EXPECT_NE(resmanLoad(bg), nullptr);
    resmanRelease();

    EXPECT_EQ(gRes.RESMAN.count, count);
    EXPECT_EQ(gRes.RESMAN.poolTop, top);
    EXPECT_EQ(perm->data, permData);
    EXPECT_EQ(late->data, nullptr);  // its block was given back with the mission
    EXPECT_EQ(resmanFromScript(script), nullptr);
    ResourceHandle *next = resmanRegister("other.pcx", ResPcx2Palette);
    // Handles beyond the mark are freed, so the next registration takes m's slot.
    EXPECT_EQ(next, m);  // the slot is reused
    // The reused memory belongs to the new owner; the old one loads afresh.
    WritePcx("other.pcx", 0);
    // next now owns the pool memory late used to hold; late reloads into a new block, and both
    // results are checked to show neither overwrote the other.
    resmanLoad(next);
    Raster *again = static_cast<Raster *>(resmanLoad(late));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pixels[0], 5);
    EXPECT_EQ(static_cast<uint8_t *>(next->data)[4 * 9 + 1], 255 - 9);
}

// The current palette never outlives its resource: the mission's goes with
// the release, a kept one stays, and none is left after the shutdown.
TEST_F(ResmanTest, CurrentPaletteGoesWithItsResource) {
    WritePcx("kept.pcx", 1);
    WritePcx("flight.pcx", 2);
    auto *kept = static_cast<const uint8_t *>(resmanLoad(resmanRegister("kept.pcx", ResPcx2Palette)));
    ASSERT_NE(kept, nullptr);
    // The mark is taken after kept is loaded, so kept lies below it and survives every release.
    resmanMark();
    gRes.CurrentPalette = static_cast<const uint8_t *>(resmanLoad(resmanRegister("flight.pcx", ResPcx2Palette)));
    ASSERT_NE(gRes.CurrentPalette, nullptr);
    resmanRelease();
    EXPECT_EQ(gRes.CurrentPalette, nullptr);
    gRes.CurrentPalette = kept;
    // Nothing was added since the mark, so this release leaves the kept palette as current.
    resmanRelease();
    EXPECT_EQ(gRes.CurrentPalette, kept);
    resmanShutdown();
    EXPECT_EQ(gRes.CurrentPalette, nullptr);
}

TEST_F(ResmanTest, PoolFitsExactlyWhenAllocationSucceeds) {
    // All but 8 bytes of the pool are taken, so each size below is judged against the same last 8
    // bytes.
    ASSERT_NE(resmanPoolAlloc(ResourcePoolLimit - 8), nullptr);
    // 8 bytes are left, of which none may be the last: sizes 1..8 round to 8.
    for (uint32_t n : {0u, 1u, 3u, 4u, 5u, 8u, 9u}) {
        bool fits = resmanPoolFits(n);
        uint8_t *before = gRes.RESMAN.poolTop;
        void *block = resmanPoolAlloc(n);
        EXPECT_EQ(fits, block != nullptr) << n;
        // The top is put back after each try so later sizes see the same 8 bytes free.
        gRes.RESMAN.poolTop = before;
    }
    // Size 1 rounds up to 8, which the last 8 bytes may not give, so no block and no handle come
    // back.
    EXPECT_EQ(resmanRegisterSized(0, 1), nullptr);  // no zero-fill of a null block
    // No mark was taken in this test, so release returns the pool to its base, as the 16 bytes
    // counted below show.
    resmanRelease();
    // A sized block gets the name "Sized", is locked, and is filled with zeros; its 10 bytes round
    // up to 16.
    ResourceHandle *s = resmanRegisterSized(3, 10);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "Sized");
    EXPECT_EQ(s->locked, 255);
    EXPECT_EQ(static_cast<uint8_t *>(s->data)[9], 0);
    EXPECT_EQ(gRes.RESMAN.poolTop - gRes.RESMAN.poolBase, 16);  // blocks start on 8 bytes
}

TEST_F(ResmanTest, TextsFromSlabOrLooseFile) {
    WriteBytes("vek/resource/text.slb", SlabFile({{"\\a.txt", "from slab"}}));
    WriteBytes("vek/resource/frn_.slb", SlabFile({{"\\a.txt", "du slab"}}));
    WriteText("vek/resource/text/a.txt", "loose a, longer");
    WriteText("vek/resource/text/b.txt", "loose b");
    WriteText("vek/resource/frn_/b.txt", "b libre");

    // The slab entry wins over the loose file; its size is taken at registration, 10 for the 9
    // characters of "from slab".
    ResourceHandle *a = resmanRegister("vek\\resource\\text\\a.txt", ResTxt2Txt);
    EXPECT_EQ(a->size, 10u);
    EXPECT_STREQ(static_cast<char *>(resmanLoad(a)), "from slab");
    ResourceHandle *b = resmanRegisterLoad("vek\\resource\\text\\b.txt", ResTxt2Txt);
    EXPECT_STREQ(static_cast<char *>(b->data), "loose b");
    EXPECT_EQ(b->size, 7u);

    // Language 1 looks in the frn_ slab and folder; b.txt is not in that slab, so the loose frn_
    // copy is read.
    gCoreState.options.language = 1;
    EXPECT_STREQ(static_cast<char *>(resmanRegisterLoad("vek\\resource\\frn_\\a.txt", ResTxt2Txt)->data), "du slab");
    EXPECT_STREQ(static_cast<char *>(resmanRegisterLoad("vek\\resource\\frn_\\b.txt", ResTxt2Txt)->data), "b libre");
    gCoreState.options.language = 0;

    // With slabs off, registering again still returns the old handle with its slab size; only
    // after unload and release does a new registration read the loose file, 16 for its 15
    // characters.
    gCoreState.options.optNoSlab = 0xFF;
    ResourceHandle *n = resmanRegister("vek\\resource\\text\\a.txt", ResTxt2Txt);
    EXPECT_EQ(n, a);  // already registered
    resmanUnload(a);
    EXPECT_EQ(a->data, nullptr);
    resmanRelease();
    ResourceHandle *fresh = resmanRegister("vek\\resource\\text\\a.txt", ResTxt2Txt);
    EXPECT_EQ(fresh->size, 16u);
    EXPECT_STREQ(static_cast<char *>(resmanLoad(fresh)), "loose a, longer");
}

TEST_F(ResmanTest, UnloadKeepsModelsAndSoundsAndLocks) {
    ResourceHandle *model = resmanRegister("m.lwo", ResLwo2Brm);
    ResourceHandle *sound = resmanRegister("s.wav", ResWav2Snd);
    ResourceHandle *map = resmanRegister("c.cm", ResCm2ColourMap);
    int token = 0;
    // One local's address goes into all three handles, so which pointers survive shows what unload
    // keeps.
    model->data = sound->data = map->data = &token;
    resmanUnload(model);
    resmanUnload(sound);
    resmanUnload(map);
    EXPECT_EQ(model->data, &token);
    EXPECT_EQ(sound->data, &token);
    EXPECT_EQ(map->data, nullptr);
    resmanLock(map);
    EXPECT_EQ(map->locked, 255);
    resmanUnlock(map);
    EXPECT_EQ(map->locked, 0);
    EXPECT_EQ(model->loaderClass, 6u);
    // resmanFileExists answers 0 or 255 and accepts a leading backslash.
    EXPECT_EQ(resmanFileExists("\\c.cm"), 0);
    WriteBytes("c.cm", std::vector<uint8_t>(ColourMapBytes, 3));
    EXPECT_EQ(resmanFileExists("\\c.cm"), 255);
    uint8_t *cube = static_cast<uint8_t *>(resmanLoad(map));
    ASSERT_NE(cube, nullptr);
    // A colour cube is read straight from the file; every byte was written as 3, so the last entry
    // checked is too.
    EXPECT_EQ(cube[65535], 3);
}

}  // namespace

namespace {

// The generated sample data loads through the resource manager.
TEST(ResmanSampleData, StartUpPicturesTextsAndColourCube) {
    // RUVO_DATA names the sample tree, else "data" under the working folder; the path cache is
    // flushed after each folder change so no path from the other folder is reused.
    const char *root = std::getenv("RUVO_DATA");
    if (!root) root = "data";
    std::string old = std::filesystem::current_path().string();
    std::filesystem::current_path(root);
    osFlushPathCache();
    ResetOptions();
    dunSeedRand15(1);
    ASSERT_NE(resmanInit(), 0u);

    uint8_t *pal = static_cast<uint8_t *>(resmanRegisterLoad("\\vek\\resource\\art\\tovstd.pcx", ResPcx2Palette)->data);
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(pal[255 * 4], 255);  // white at the top of the system colours
    Raster *screen = static_cast<Raster *>(resmanRegisterLoad("vek\\resource\\art\\loadscrn.pcx", ResPcx2Raster)->data);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->width, 640);
    EXPECT_EQ(screen->height, 480);
    Raster *icon =
        static_cast<Raster *>(resmanRegisterLoad("vek\\resource\\art\\icons\\gsv_stc.bbm", ResLbm2Raster)->data);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 15);
    EXPECT_EQ(icon->hotspotX, 7);
    EXPECT_EQ(icon->pixels[5 * 15 + 7], 251);
    uint8_t *cube = static_cast<uint8_t *>(resmanRegisterLoad("vek\\resource\\art\\tovstd.cm", ResCm2ColourMap)->data);
    ASSERT_NE(cube, nullptr);
    // The cube entry for index 0xFFFF leads to a palette colour whose first byte is 255.
    EXPECT_EQ(pal[cube[0xFFFF] * 4], 255);  // white maps to white
    char *text = static_cast<char *>(resmanRegisterLoad("vek\\resource\\text\\sample\\slabonly.txt", ResTxt2Txt)->data);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "text slab only\r\n");

    // A 16-bit decode writes two bytes per pixel into the caller's buffer, so bytesPerPixel is set
    // before the call and the buffer holds 640 x 480 x 2 bytes.
    std::vector<uint8_t> px(640 * 480 * 2);
    Raster r{};
    r.bytesPerPixel = 2;
    ASSERT_TRUE(pcxDecode("vek\\resource\\art\\loadscrn16.pcx", &r, nullptr, px.data(), px.size()));
    // The progress band's steel plate, light over the dark sky round it.
    const uint16_t band = uint16_t(px[(240 * 640 + 320) * 2] | px[(240 * 640 + 320) * 2 + 1] << 8);
    const uint16_t sky = uint16_t(px[(470 * 640 + 630) * 2] | px[(470 * 640 + 630) * 2 + 1] << 8);
    EXPECT_GE(band >> 11, 16);
    EXPECT_GE((band >> 5) & 63, 32);
    EXPECT_GE(band & 31, 16);
    EXPECT_LT((sky >> 5) & 63, 16);
    PcxImage *header = pcxLoad("vek\\resource\\art\\screens\\header.pcx");
    ASSERT_NE(header, nullptr);
    pcxFree(header);

    // Shutdown happens before leaving the data folder, then the old folder and a clean path cache
    // are restored for the tests that follow.
    resmanShutdown();
    ResetOptions();
    std::filesystem::current_path(old);
    osFlushPathCache();
}

}  // namespace

TEST_F(ResmanTest, PoolBlocksStartOnEightBytes) {
    // Sizes that are not multiples of 8 still leave the next block on an 8-byte boundary.
    for (uint32_t n : {1u, 3u, 12u, 13u}) {
        auto at = reinterpret_cast<uintptr_t>(resmanPoolAlloc(n));
        ASSERT_NE(at, 0u);
        EXPECT_EQ(at % 8, 0u) << n;
    }
}
