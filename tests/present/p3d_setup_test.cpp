// The 3D set-up on the sample data: the effect materials at 8 and 16 bits,
// the effect textures and the Doughball models; the find hooks' names.
#include "RES/pictures/picture.h"
#include "p3d_fixture.h"
#include "present/present_state.h"
#include "render/pmap/pixelmap.h"
#include "shape_files.h"

using namespace presenttest;

namespace {

// Each test checks root.ok() before Start, so the set-up reads the sample files.
class P3DSetUp : public P3DTest {
protected:
    SampleDataRoot root;
};

// Order matters: entries 15 to 20, planet1 to planet6, are compared with effectMaterials slots 15
// to 20.
const char *const kIdentifiers[] = {
    "standard", "nebula_purple", "laser_tex_navy",   "laser_tex_indy", "laser_tex_aln", "laser_tex_newal",
    "Antimo",   "explo_1",       "explo_2",          "plasmaball",     "plasmavid",     "carbon",
    "black",    "grey_flat",     "laser_tex_orange", "planet1",        "planet2",       "planet3",
    "planet4",  "planet5",       "planet6",          "gas_shell",      "starstuff"};

TEST_F(P3DSetUp, TheEffectMaterialsAreRegisteredOpaqueWithTheirMaps) {
    ASSERT_TRUE(root.ok());
    Start(8);
    for (const char *name : kIdentifiers) {
        vt_material *m = VtMaterialFind(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->opacity, 255) << name;
        EXPECT_NE(m->mode, 0) << name << ": mode 0 becomes 4";
    }
    // Only a few entries are checked beyond the loop: standard mode 4, gas_shell mode 12,
    // grey_flat index_base 30.
    EXPECT_EQ(VtMaterialFind("standard")->mode, 4);
    EXPECT_EQ(VtMaterialFind("gas_shell")->mode, 12);
    EXPECT_EQ(VtMaterialFind("grey_flat")->index_base, 30);
    vt_material *navy = VtMaterialFind("laser_tex_navy");
    ASSERT_NE(navy->colour_map, nullptr);
    // At 8 bits the navy laser keeps its named map and gets no extra primitive.
    EXPECT_STREQ(navy->colour_map->identifier, "vantor\\dat\\beamnav.pix");
    EXPECT_EQ(navy->extra_prim, nullptr);
    for (int i = 15; i <= 20; ++i) EXPECT_STREQ(gPresentState.p3d.effectMaterials[i]->identifier, kIdentifiers[i]);
}

TEST_F(P3DSetUp, AtSixteenBitsTheLaserMaterialsDrawTintedBeams) {
    ASSERT_TRUE(root.ok());
    Start(16);
    // The shared beam map must load; each laser's map is then checked to be a different one.
    vt_pixelmap *beam = VtMapFind("vantor\\dat\\beam28_.pix");
    ASSERT_NE(beam, nullptr);
    for (const char *name :
         {"laser_tex_navy", "laser_tex_indy", "laser_tex_aln", "laser_tex_newal", "laser_tex_orange"}) {
        vt_material *m = VtMaterialFind(name);
        ASSERT_NE(m, nullptr) << name;
        // All five lasers get the same flags, mode 12, a white colour, an extra primitive and
        // their own ARGB 4444 map.
        EXPECT_EQ(m->flags, 0x21024u) << name;
        EXPECT_EQ(m->mode, 12) << name;
        EXPECT_EQ(m->colour, 0xFFFFFFFFu) << name;
        EXPECT_NE(m->extra_prim, nullptr) << name;
        ASSERT_NE(m->colour_map, nullptr) << name;
        EXPECT_NE(m->colour_map, beam) << name;
        EXPECT_EQ(m->colour_map->type, VT_PMT_ARGB_4444) << name;
    }
    // Navy is tinted red and green: those channels at full, blue the
    // beam's green (or 1).
    const uint16_t p = *static_cast<uint16_t *>(VtMaterialFind("laser_tex_navy")->colour_map->pixels);
    EXPECT_EQ((p >> 8) & 0xF, 15);
    EXPECT_EQ((p >> 4) & 0xF, 15);
    EXPECT_NE(p & 0xF, 15);
}

TEST_F(P3DSetUp, TheEffectTexturesMakeTheExplosionSetAndTheDoughballs) {
    ASSERT_TRUE(root.ok());
    Start(8);
    EXPECT_EQ(gPresentState.p3d.effectTexturesLoaded, 1);
    // Building the effect textures registers 25 Explosion and 3 PrimUnlit materials.
    EXPECT_EQ(VtMaterialCount("Explosion"), 25);
    EXPECT_EQ(VtMaterialCount("PrimUnlit"), 3);
    for (vt_material *m : gPresentState.p3d.primUnlit) {
        ASSERT_NE(m, nullptr);
        EXPECT_NE(m->colour_map, nullptr) << "the sample tree has every flare texture";
    }
    ASSERT_NE(gPresentState.p3d.unlitMaterial, nullptr);
    EXPECT_EQ(gPresentState.p3d.unlitMaterial->mode, 12);
    ASSERT_NE(gPresentState.p3d.potBlack, nullptr);
    EXPECT_NE(gPresentState.p3d.potBlack->colour_map, nullptr);
    EXPECT_NE(gPresentState.p3d.gasShell, nullptr);
    // The first doughball has 1000 vertices and 500 faces; faces 4 and 5 share vertices 8 and 10,
    // covering vertices 8 to 11 as two triangles.
    vt_model *ball = gPresentState.p3d.doughballs[0];
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->nvertices, 1000);
    EXPECT_EQ(ball->nfaces, 500);
    EXPECT_EQ(ball->flags & 0x291, 0x291);
    const uint16_t face5[3] = {10, 9, 8}, face6[3] = {8, 11, 10};
    EXPECT_TRUE(std::equal(face5, face5 + 3, ball->faces[4].vertices));
    EXPECT_TRUE(std::equal(face6, face6 + 3, ball->faces[5].vertices));
    // Face 4 uses the sixteenth explosion material.
    EXPECT_EQ(ball->faces[4].material, gPresentState.p3d.explosionMaterials[15]);
    EXPECT_FLOAT_EQ(ball->vertices[6].map.v[0], 1);
    EXPECT_FLOAT_EQ(ball->vertices[6].map.v[1], 1);
    EXPECT_FLOAT_EQ(ball->vertices[7].map.v[0], 0);
    EXPECT_FLOAT_EQ(ball->vertices[7].map.v[1], 1);
    EXPECT_EQ(ball->vertices[3].red, 240);
    // The ninth doughball is smaller, 176 vertices; none are registered as models.
    EXPECT_EQ(gPresentState.p3d.doughballs[8]->nvertices, 176);
    EXPECT_EQ(VtModelCount("Doughball"), 0) << "not registered";
    // A second set-up in the same library run makes new ones, not more.
    P3DInitialise();
    // A second P3DInitialise leaves the Explosion count at 25.
    EXPECT_EQ(VtMaterialCount("Explosion"), 25);
}

TEST(P3DHooks, TheCardReadsTexturesFromTheirOwnFolderAndOtherMapsWithAnUnderscore) {
    struct Case {
        const char *name, *file;
    } cases[] = {
        {"vek\\resource\\art\\textures\\ships\\hull.pix", "vek\\resource\\art\\textur_h\\ships\\hull.pix"},
        {"VEK\\Resource\\Art\\Textures\\x.pix", "vek\\resource\\art\\textur_h\\x.pix"},
        {"vantor\\dat\\beamnav.pix", "vantor\\dat\\beamna_.pix"},
        {"vek\\resource\\art\\icons\\x.pix", "vek\\resource\\art\\icons\\x.pix"},
        {"vek", "vek"},
        {"noextension", "noextension"},
        {".pix", ".pix"},
    };
    // Texture paths go to textur_h in lower case, mixed-case input included; beamnav.pix becomes
    // beamna_.pix; the icons path, bare names, a name with no extension and ".pix" alone come back
    // unchanged.
    for (const Case &c : cases) {
        char out[128];
        P3DCardMapName(c.name, out, sizeof out);
        EXPECT_STREQ(out, c.file) << c.name;
    }
}

TEST_F(P3DSetUp, TheMapHookRegistersWhatItLoadsUnderTheNameAskedFor) {
    ASSERT_TRUE(root.ok());
    Start(8);
    // A file not in the sample tree yields null.
    EXPECT_EQ(P3DFindMapHook("vantor\\dat\\nothere.pix"), nullptr);
    const uint32_t before = gPresentState.p3d.textureTotal;
    // The map is registered under the exact name asked for, capitals included, and its width times
    // height is added to textureTotal.
    vt_pixelmap *pm = P3DFindMapHook("VANTOR\\DAT\\WRECKG_.PIX");
    ASSERT_NE(pm, nullptr);
    EXPECT_STREQ(pm->identifier, "VANTOR\\DAT\\WRECKG_.PIX");
    EXPECT_EQ(gPresentState.p3d.textureTotal - before, uint32_t(pm->width) * pm->height);
    EXPECT_EQ(VtMapFind("VANTOR\\DAT\\WRECKG_.PIX"), pm);
}

}  // namespace

namespace {

// The shade tables and the colour ramps of 8-bit materials read the game
// palette as seven dark-to-light ramps of 32 from 16, glows at 240-244 and
// fixed colours outside.
TEST(GamePalette, FollowsTheRampLayout) {
    // A plain test with its own sample root: it reads the palette straight from the picture file,
    // passing the buffer's 1024 bytes as size.
    presenttest::SampleDataRoot root;
    ASSERT_TRUE(root.ok());
    uint8_t pal[1024];
    uint32_t size = sizeof pal;
    ASSERT_NE(pcxLoadPalette("vek\\resource\\art\\tovstd.pcx", pal, &size), nullptr);
    // Brightness is the sum of the three channels, 0 to 765.
    auto brightness = [&pal](int i) { return pal[4 * i] + pal[4 * i + 1] + pal[4 * i + 2]; };
    for (int ramp = 0; ramp < 7; ++ramp) {
        // Ramps start at 16, 48 and so on up to 208; the last ends at 239.
        const int base = 16 + 32 * ramp;
        EXPECT_LT(brightness(base), 60) << "ramp " << ramp << " starts dark";
        for (int k = 1; k < 32; ++k) EXPECT_GE(brightness(base + k), brightness(base + k - 1)) << base + k;
    }
    // The sky ramp from 176 has its own hue: more blue than green.
    EXPECT_GT(pal[4 * 200 + 2], pal[4 * 200 + 1]);
    for (int i = 240; i < 245; ++i) EXPECT_EQ(pal[4 * i], 255) << "glow " << i;
    // Index 0 is black and index 255 is white.
    EXPECT_EQ(brightness(0), 0);
    EXPECT_EQ(brightness(255), 3 * 255);
}

}  // namespace
