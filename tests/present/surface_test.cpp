// Surface materials from SURF sub-chunks: lighting, the 8-bit ramps and the
// 16-bit colours, flags, self-lit and transparent surfaces; texture lookup
// through the six folders in order, the missing-texture warning, and
// texture replacements.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "RES/library/libload.h"
#include "core/core_state.h"
#include "core/options.h"
#include "os/files/paths.h"
#include "present/diaghandler.h"
#include "present/lwo/lwo.h"
#include "present/lwo/lwo_state.h"
#include "present/lwo/shade.h"
#include "present/p3d.h"
#include "render/pmap/pixelmap.h"
#include "render/scene/scene.h"
#include "render/tokens/token.h"
#include "shape_files.h"

using namespace presenttest;

namespace {

// Each test starts with options reset, 8-bit pixel depth, no cached shade table, the library begun
// and P3DFindMapHook as the map lookup hook. TearDown undoes each of these, along with the
// replacement list and the quiet flag, so no test sees another test's textures, materials or
// settings.
class Surfaces : public testing::Test {
protected:
    void SetUp() override {
        ResetOptions();
        P3DResetStateDefaults();
        // The depth is set after both resets, so 8 bits is the value every test starts from unless
        // it changes it.
        gCoreState.options.PixelDepth = 8;
        P3DForgetShadeTable();
        // If the library fails to begin, the assertion ends SetUp and the test body does not run.
        ASSERT_EQ(VtBeginAll(), VT_E_OK);
        VtMapFindHook(P3DFindMapHook);
    }
    void TearDown() override {
        FreeTextureReplacements();
        P3DForgetShadeTable();
        // AMissingTextureIsReportedUnlessQuieted sets this flag to 1, and it would otherwise
        // silence the warnings that later tests search for.
        gPresentLwoState.lwoQuietTextures = 0;
        VtEndAll();
        ResetOptions();
    }

    // The material a one-triangle object with this surface gets.
    vt_material *MaterialOf(const lwob::Surface &surface) {
        lwob::Object o;
        const int16_t s = o.AddSurface(surface);
        o.AddPoint(0, 0, 0);
        o.AddPoint(1, 0, 0);
        o.AddPoint(0, 1, 0);
        o.AddPolygon({0, 1, 2}, s);
        char name[32];
        // The counter gives each call a new file (s1.lwo, s2.lwo, ...), so each call is a separate
        // load. GlossinessPicksTheLastOfItsBits relies on this when it expects a fresh material
        // from every load.
        std::snprintf(name, sizeof name, "s%d.lwo", ++shapes);
        auto *m = static_cast<vt_model *>(LwoLoadModel(WriteShape(name, o).c_str(), nullptr, nullptr));
        EXPECT_NE(m, nullptr);
        return m ? m->faces[0].material : nullptr;
    }

    // The name matters as well as the colour: at 16 bits, only surfaces named with the "c_" prefix
    // take their own colour.
    static lwob::Surface Coloured(const char *name, int r, int g, int b) {
        lwob::Surface s = NamedSurface(name);
        s.colour[0] = uint8_t(r);
        s.colour[1] = uint8_t(g);
        s.colour[2] = uint8_t(b);
        return s;
    }
    static lwob::Surface WithImage(const char *name, const char *image) {
        lwob::Surface s = NamedSurface(name);
        s.image = image;
        return s;
    }

    // An 8-bit texture file at a game path.
    static void WriteTexture(const std::string &gamePath) {
        const std::string host = osResolvePath(gamePath.c_str(), true);
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        vt_pixelmap *pm = VtPixelmapAllocate(VT_PMT_INDEX_8, 8, 8, nullptr, 0);
        pm->identifier = "t";
        ASSERT_EQ(VtPixelmapSave(host.c_str(), pm), 1u);
        VtPixelmapFree(pm);
        osFlushPathCache();
    }

    ruvotest::TempDir dir;
    int shapes = 0;
};

// A GLOS value and the specular power its material is expected to get.
struct GlossCase {
    int glossiness;
    float power;
};

TEST_F(Surfaces, GlossinessPicksTheLastOfItsBits) {
    // 0x50 holds both 0x10 and 0x40 and gets 45, the power of 0x40 alone. Likewise 0x0110 and
    // 0x0410 get the power of their higher bit. 0 and 0x8 give a power of 0.
    const GlossCase cases[] = {{0x10, 12}, {0x40, 45}, {0x0110, 76}, {0x0410, 100}, {0x0050, 45}, {0, 0}, {0x8, 0}};
    for (const GlossCase &c : cases) {
        lwob::Surface s = NamedSurface("g");
        s.glossiness = c.glossiness;
        EXPECT_EQ(MaterialOf(s)->power, c.power) << std::hex << c.glossiness;
    }
    // Without GLOS: the "standard" material's terms, else the built-in ones.
    vt_material *plain = MaterialOf(NamedSurface("plain"));
    // With no "standard" material registered, these built-in terms apply: power 96, ka 0.2, kd
    // 0.62.
    EXPECT_EQ(plain->power, 96);
    EXPECT_FLOAT_EQ(plain->ka, 0.2f);
    EXPECT_FLOAT_EQ(plain->kd, 0.62f);
    // Once a material named "standard" is registered, later loads take their terms from it.
    vt_material *standard = VtMaterialAllocate("standard");
    standard->ka = 0.05f;
    standard->power = 30;
    VtMaterialAdd(standard);
    vt_material *m = MaterialOf(NamedSurface("plain"));
    EXPECT_FLOAT_EQ(m->ka, 0.05f);
    EXPECT_EQ(m->power, 30);
    EXPECT_NE(m, plain) << "each load registers materials of its own";
}

struct RampCase {
    int r, g, b;
    int base, range;
};

// At 8 bits a colour picks a palette base and range, not a packed colour. For example, 255,0,0
// gives base 48 and range 31; grey 120 gives 16 and 15; black gives 16 and 0. In every case colour
// stays 0 and opacity stays 255.
TEST_F(Surfaces, AtEightBitsColoursChooseAPaletteRamp) {
    const RampCase cases[] = {
        {255, 0, 0, 48, 31},    {120, 120, 120, 16, 15}, {0, 0, 0, 16, 0},       {0, 200, 10, 80, 25},
        {20, 20, 240, 112, 31}, {112, 16, 128, 144, 16}, {200, 200, 0, 144, 25}, {240, 150, 90, 208, 31},
    };
    for (const RampCase &c : cases) {
        vt_material *m = MaterialOf(Coloured("c_paint", c.r, c.g, c.b));
        EXPECT_EQ(m->index_base, c.base) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(m->index_range, c.range) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(m->colour, 0u);
        EXPECT_EQ(m->opacity, 255);
    }
}

// At 16 bits, "c_panel" with 16,32,48 is packed as 0x102030. "panel", without the prefix, gets the
// default material's colour. In card mode the colour is packed the same way, but ka, ks and power
// take other values and the 0x20020 flags are set.
TEST_F(Surfaces, OnSixteenBitScreensColoursAreTakenByTheirPrefix) {
    gCoreState.options.PixelDepth = 16;
    EXPECT_EQ(MaterialOf(Coloured("c_panel", 16, 32, 48))->colour, 0x102030u);
    EXPECT_EQ(MaterialOf(Coloured("panel", 16, 32, 48))->colour, VtDefaultMaterial()->colour);
    gCoreState.options.CardMode = 0xFF;
    vt_material *card = MaterialOf(Coloured("c_panel", 16, 32, 48));
    EXPECT_EQ(card->colour, 0x102030u);
    EXPECT_FLOAT_EQ(card->ka, 0.02f) << "the card's own lighting terms";
    EXPECT_FLOAT_EQ(card->ks, 4.0f);
    EXPECT_EQ(card->power, 128);
    EXPECT_EQ(card->flags & 0x20020u, 0x20020u);
}

TEST_F(Surfaces, FlagsMakeSmoothTwoSidedLitMaterials) {
    // Flag value 0x104 gives smooth, two-sided and lit. Decal and perspective stay off until
    // optPerspective is set.
    lwob::Surface s = NamedSurface("f", 0x104);
    vt_material *m = MaterialOf(s);
    EXPECT_EQ(m->flags & (VT_MATF_SMOOTH | VT_MATF_TWO_SIDED | VT_MATF_LIT),
              VT_MATF_SMOOTH | VT_MATF_TWO_SIDED | VT_MATF_LIT);
    EXPECT_EQ(m->flags & (VT_MATF_DECAL | VT_MATF_PERSPECTIVE), 0u);
    gCoreState.options.optPerspective = 0xFF;
    EXPECT_NE(MaterialOf(NamedSurface("p"))->flags & VT_MATF_PERSPECTIVE, 0u);
}

TEST_F(Surfaces, LuminosityAbove128IsSelfLit) {
    // 128 is still lit. At 129 the surface is self-lit: it loses the lit flag, packs 255,200,100
    // as 0xFFC864 even at 8 bits and without a "c_" name, and gets ka 0.5 with kd and ks at 0.
    lwob::Surface dim = Coloured("lamp", 255, 200, 100), bright = dim;
    dim.luminosity = 128;
    bright.luminosity = 129;
    vt_material *d = MaterialOf(dim), *b = MaterialOf(bright);
    EXPECT_NE(d->flags & VT_MATF_LIT, 0u);
    EXPECT_EQ(b->flags & VT_MATF_LIT, 0u);
    EXPECT_EQ(b->colour, 0xFFC864u);
    EXPECT_FLOAT_EQ(b->ka, 0.5f);
    EXPECT_EQ(b->kd, 0);
    EXPECT_EQ(b->ks, 0);
}

// With transparency 128, the software path gets no extra primitive list. Card mode at 16 bits
// gives a blend token, then an opacity of 128 × 65536 = 8388608, then the end token.
TEST_F(Surfaces, TransparencyBlendsOnlyOnTheCard) {
    lwob::Surface s = NamedSurface("glass");
    s.transparency = 128;
    EXPECT_EQ(MaterialOf(s)->extra_prim, nullptr);
    gCoreState.options.CardMode = 0xFF;
    gCoreState.options.PixelDepth = 16;
    const vt_token_value *list = MaterialOf(s)->extra_prim;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0].t, VTT_BLEND_B);
    EXPECT_NE(list[0].v.u32, 0u);
    EXPECT_EQ(list[1].t, VTT_OPACITY_X);
    EXPECT_EQ(list[1].v.i32, 128 * 65536);
    EXPECT_EQ(list[2].t, VTT_END);
}

TEST_F(Surfaces, TexturesAreLookedUpInTheFoldersInOrder) {
    // plate.pix exists in both indieships and voyger, and the indieships copy is chosen. hull.pix
    // exists only in voyger and is still found, so the search goes past the first folder. Both the
    // drive and folder of the image path and its .iff extension give way: "c:\art\plate.iff" is
    // looked up as plate.pix.
    WriteTexture("vek\\resource\\art\\textures\\indieships\\plate.pix");
    WriteTexture("vek\\resource\\art\\textures\\voyger\\plate.pix");
    WriteTexture("vek\\resource\\art\\textures\\voyger\\hull.pix");
    // debug.txt is removed first, so DebugLog shows only what this test writes.
    std::remove("debug.txt");
    vt_material *m = MaterialOf(WithImage("a", "c:\\art\\plate.iff"));
    ASSERT_NE(m->colour_map, nullptr);
    EXPECT_STREQ(m->colour_map->identifier, "vek\\resource\\art\\textures\\indieships\\plate.pix");
    EXPECT_EQ(m->index_shade, P3DShadeTable()) << "the shared shade table, made on first need";
    ASSERT_NE(P3DShadeTable(), nullptr);
    vt_material *last = MaterialOf(WithImage("b", "hull.bmp"));
    ASSERT_NE(last->colour_map, nullptr);
    EXPECT_STREQ(last->colour_map->identifier, "vek\\resource\\art\\textures\\voyger\\hull.pix");
    EXPECT_EQ(DebugLog().find("unable to find"), std::string::npos);
}

TEST_F(Surfaces, AMissingTextureIsReportedUnlessQuieted) {
    std::remove("debug.txt");
    // The warning names the .pix file it looked for, not the .iff name on the surface.
    EXPECT_EQ(MaterialOf(WithImage("a", "art\\gone.iff"))->colour_map, nullptr);
    EXPECT_NE(DebugLog().find("Warning - unable to find gone.pix for texture map"), std::string::npos);
    std::remove("debug.txt");
    // "(none)" yields no map and writes no warning. With the quiet flag set, a missing file yields
    // no map and no warning either.
    EXPECT_EQ(MaterialOf(WithImage("b", "(none)"))->colour_map, nullptr);
    gPresentLwoState.lwoQuietTextures = 1;
    EXPECT_EQ(MaterialOf(WithImage("c", "art\\gone.iff"))->colour_map, nullptr);
    EXPECT_EQ(DebugLog().find("unable to find"), std::string::npos) << "(none) is no texture; quiet says nothing";
    gPresentLwoState.lwoQuietTextures = 0;
    // A name no longer than its extension is not cut before its start.
    EXPECT_EQ(MaterialOf(WithImage("d", "x\\.pix"))->colour_map, nullptr);
    // The folder stays in the name and ".pix" is appended to the whole name, giving "x\.pix.pix".
    EXPECT_NE(DebugLog().find("Warning - unable to find x\\.pix.pix"), std::string::npos);
}

// A texture whose file is there but damaged is named once, by its
// refusal, however many surfaces ask for it: not again as a texture not
// found.
TEST_F(Surfaces, ADamagedTextureIsNamedOnceByItsRefusal) {
    // The handler is set so that the refusal is written to debug.txt. Refusals are forgotten
    // before and after the test so that one recorded elsewhere cannot hide or repeat this one.
    VtDiagHandlerSet(&WindowsDiagHandler);
    LibraryLoadForgetRefusals();
    const std::string host = osResolvePath("vek\\resource\\art\\textures\\ships\\dented.pix", true);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    // The file exists but holds plain text rather than a pixel map.
    if (FILE *f = std::fopen(host.c_str(), "wb")) {
        std::fputs("no pixel map of the library's", f);
        std::fclose(f);
    }
    osFlushPathCache();
    std::remove("debug.txt");
    for (const char *surface : {"a", "b", "c"})
        EXPECT_EQ(MaterialOf(WithImage(surface, "art\\dented.iff"))->colour_map, nullptr) << surface;
    const std::string log = DebugLog();
    size_t named = 0;
    // Counts every mention of dented.pix in the log. Three surfaces ask for the file, but exactly
    // one mention is expected: the refusal.
    for (size_t at = log.find("dented.pix"); at != std::string::npos; at = log.find("dented.pix", at + 1)) ++named;
    EXPECT_EQ(named, 1u) << log;
    EXPECT_NE(log.find("Refused data file vek\\resource\\art\\textures\\ships\\dented.pix"), std::string::npos) << log;
    LibraryLoadForgetRefusals();
    VtDiagHandlerSet(nullptr);
}

TEST_F(Surfaces, OnTheCardTexturesComeFromTheMirrorFolder) {
    // The file exists only under textur_h, yet in card mode the map loads and its identifier gives
    // the textures path.
    WriteTexture("vek\\resource\\art\\textur_h\\ships\\plate.pix");
    gCoreState.options.CardMode = 0xFF;
    gCoreState.options.PixelDepth = 16;
    vt_material *m = MaterialOf(WithImage("a", "plate.iff"));
    ASSERT_NE(m->colour_map, nullptr);
    EXPECT_STREQ(m->colour_map->identifier, "vek\\resource\\art\\textures\\ships\\plate.pix");
}

TEST_F(Surfaces, AReplacementWinsOverTheSurfacesOwnTexture) {
    WriteTexture("vek\\resource\\art\\textures\\planets\\earth2.pix");
    WriteTexture("vek\\resource\\art\\textures\\planets\\mars2.pix");
    WriteTexture("vek\\resource\\art\\textures\\ships\\plate.pix");
    std::string key = "INDEX_PLANET2";
    LoadTextureReplacement(key.c_str(), "\\vek\\resource\\art\\textures\\planets\\earth2.pix");
    key = "overwritten";  // the node keeps its own copy of the key
    const TextureReplacement *node = FindTextureReplacement("INDEX_PLANET2");
    ASSERT_NE(node, nullptr);
    vt_material *m = MaterialOf(WithImage("INDEX_PLANET2", "plate.iff"));
    EXPECT_EQ(m->colour_map, node->pixelmap);
    EXPECT_STREQ(m->colour_map->identifier, "vek\\resource\\art\\textures\\planets\\earth2.pix");
    EXPECT_EQ(FindTextureReplacement("index_planet2"), nullptr) << "keys match exactly";
    // Refreshed: the same node, the new picture.
    LoadTextureReplacement("INDEX_PLANET2", "vek\\resource\\art\\textures\\planets\\mars2.pix");
    EXPECT_EQ(FindTextureReplacement("INDEX_PLANET2"), node);
    EXPECT_STREQ(node->pixelmap->identifier, "vek\\resource\\art\\textures\\planets\\mars2.pix");
    // A picture not found leaves a node without one, and the surface without a map.
    std::remove("debug.txt");
    // The node is kept even though its picture is missing. A surface with this name then gets no
    // map, even though plate.pix exists.
    LoadTextureReplacement("INDEX_PLANET3", "planets\\nowhere3.pix");
    EXPECT_NE(DebugLog().find("Warning - unable to find nowhere3.pix for texture map replacement"), std::string::npos);
    ASSERT_NE(FindTextureReplacement("INDEX_PLANET3"), nullptr);
    EXPECT_EQ(MaterialOf(WithImage("INDEX_PLANET3", "plate.iff"))->colour_map, nullptr);
    FreeTextureReplacements();
    // After freeing, the keys are gone and the surface's own plate.pix applies again.
    EXPECT_EQ(FindTextureReplacement("INDEX_PLANET2"), nullptr);
    EXPECT_NE(MaterialOf(WithImage("INDEX_PLANET2", "plate.iff"))->colour_map, nullptr);
}

}  // namespace
