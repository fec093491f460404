// The effect textures and materials (unlit glows, shells, the explosion
// set, the wreck's black) and the "Doughball" particle models.
#include <cstdlib>
#include <cstring>

#include "RES/library/libload.h"
#include "RES/util.h"
#include "core/files.h"
#include "present/frame_passes.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/sky/alpha.h"
#include "render/vantor.h"

namespace {

// One zero entry, shared by every material built with tokens: each of them points at this same
// static array.
vt_token_value kEmptyTokens[] = {{0, {}}};

// Bits combined into a tint for Explosions: R | G | B is 7 and G | B is 6, while a tint of 0 means
// the untinted texture.
enum Channel { R = 1, G = 2, B = 4 };

// The alpha bytes of a raw file (at most `limit`) for a map, or false when
// it cannot be read.
bool ReadAlpha(const char *name, size_t limit, const vt_pixelmap *map) {
    // Without the scratch buffer nothing is read, and the caller skips its alpha step, so the map
    // keeps the alpha it had.
    if (!gPresentState.p3d.effectAlpha) return false;
    // The whole 8192-byte buffer is zeroed, so bytes from an earlier, longer file cannot carry
    // into a shorter one.
    std::memset(gPresentState.p3d.effectAlpha, 0, 8192);
    // The count asked for is the map's pixel count capped at the limit. A 64x64 map with limit
    // 4096 asks for 4096, a 128x64 map with limit 8192 asks for 8192, and a null map asks for 0.
    const size_t pixels = map ? size_t(map->width) * size_t(map->height) : 0;
    return P3DReadAlphaFile(name, gPresentState.p3d.effectAlpha, limit, pixels < limit ? pixels : limit);
}

// The gas shell, shaped and registered (which prepares it: a failure there
// is the file's too).
vt_model *LoadGasShell(const char *name) {
    vt_model *shell = VtModelLoad(name);
    // A model that fails to load returns null before anything is flagged or registered.
    if (!shell) return nullptr;
    shell->flags |= VT_MODF_UPDATEABLE;
    ProjectModelOntoSphere(shell, 50);
    VtModelAdd(shell);
    return shell;
}

// The release callback paired with LoadGasShell: the model leaves the registry before it is freed,
// so nothing registered points at freed memory.
void DropModel(vt_model *model) {
    VtModelRemove(model);
    VtModelFree(model);
}

// Returns what VtMaterialAdd returns, or null when allocation fails. A null map is stored as
// given, and the material is still made.
vt_material *EffectMaterial(const char *name, vt_pixelmap *map, uint16_t mode, bool tokens) {
    vt_material *m = VtMaterialAllocate(name);
    if (!m) return nullptr;
    m->colour_map = map;
    m->mode = mode;
    if (tokens) m->extra_prim = kEmptyTokens;
    return VtMaterialAdd(m);
}

vt_pixelmap *WhiteMap(int w, int h, const char *name) {
    vt_pixelmap *map = P3DMakeWhiteAlphaMap(w, h);
    // When the map cannot be made, the name is never set and null goes back to the caller.
    if (!map) return nullptr;
    map->identifier = VtResStrDup(map, name);
    return map;
}

// Explosion materials from the beam texture: the channels of each copy
// forced to full intensity as listed (0: the texture itself).
void Explosions(int first, vt_pixelmap *beam, const int (&tints)[9], int count, int fill) {
    // Writes slots first to first + count - 1, so the three calls fill 0–8, 9–16 and 17–24. A tint
    // of 0 stores beam itself, so that material shows any later change made to beam's alpha.
    for (int i = 0; i < count; ++i) {
        vt_pixelmap *map =
            tints[i] ? P3DMakeTintedAlphaMap(beam, tints[i] & R, tints[i] & G, tints[i] & B, fill) : beam;
        gPresentState.p3d.explosionMaterials[first + i] = EffectMaterial("Explosion", map, 12, true);
    }
}

}  // namespace

void P3DLoadEffectTextures() {
    // The flag is set only after every material is made. Each kept buffer and map, and the gas
    // shell, is made only while its slot is null, so if the flag is cleared again they are reused
    // and the materials are remade.
    if (gPresentState.p3d.effectTexturesLoaded) return;
    // LoadLibraryFile loads the shell with LoadGasShell and releases it with DropModel.
    if (!gPresentState.p3d.gasShell)
        gPresentState.p3d.gasShell = LoadLibraryFile("vantor\\dat\\gasshell.dat", LoadGasShell, DropModel);
    // 8192 zeroed bytes: the size ReadAlpha clears, and the largest limit any read here uses.
    if (!gPresentState.p3d.effectAlpha) gPresentState.p3d.effectAlpha = static_cast<uint8_t *>(std::calloc(1, 8192));
    if (!gPresentState.p3d.whiteAlphaMap) gPresentState.p3d.whiteAlphaMap = WhiteMap(64, 64, "Unlit");
    // The unlit map is 64x64, so 4096 bytes cover it. The alpha is set from them and then scaled
    // by 0.5.
    if (ReadAlpha("vantor\\dat\\ExpUnlitAlpha.raw", 4096, gPresentState.p3d.whiteAlphaMap)) {
        P3DSetAlpha4444(gPresentState.p3d.whiteAlphaMap, gPresentState.p3d.effectAlpha, 4095);
        P3DScaleAlpha4444(gPresentState.p3d.whiteAlphaMap, gPresentState.p3d.effectAlpha, 0.5f);
    }
    // The map is registered even when no alpha was read; only a failed WhiteMap skips this.
    if (gPresentState.p3d.whiteAlphaMap) VtMapAdd(gPresentState.p3d.whiteAlphaMap);
    gPresentState.p3d.unlitMaterial = EffectMaterial("Unlit", gPresentState.p3d.whiteAlphaMap, 12, true);

    vt_pixelmap *shield = VtMapFind("vek\\resource\\art\\textur_h\\ships\\expprim.pix");
    if (ReadAlpha("vantor\\dat\\ShieldAlph.raw", 8192, shield))
        P3DSetAlpha4444(shield, gPresentState.p3d.effectAlpha, 4095);
    // The three PrimUnlit materials share a name and mode 12, take no tokens, and differ only in
    // their map.
    gPresentState.p3d.primUnlit[0] = EffectMaterial("PrimUnlit", shield, 12, false);
    // 128x64 is 8192 pixels, the full limit of the read below.
    if (!gPresentState.p3d.capsuleMap) gPresentState.p3d.capsuleMap = WhiteMap(128, 64, "CapsUnlit");
    if (ReadAlpha("vantor\\dat\\CapsAlph.raw", 8192, gPresentState.p3d.capsuleMap))
        P3DSetAlpha4444(gPresentState.p3d.capsuleMap, gPresentState.p3d.effectAlpha, 4095);
    if (gPresentState.p3d.capsuleMap) VtMapAdd(gPresentState.p3d.capsuleMap);
    gPresentState.p3d.primUnlit[1] = EffectMaterial("PrimUnlit", gPresentState.p3d.capsuleMap, 12, false);
    vt_pixelmap *pocket = VtMapFind("vek\\resource\\art\\textur_h\\ships\\pocketfz.pix");
    if (ReadAlpha("vantor\\dat\\PocketAlph.raw", 8192, pocket))
        P3DSetAlpha4444(pocket, gPresentState.p3d.effectAlpha, 4095);
    gPresentState.p3d.primUnlit[2] = EffectMaterial("PrimUnlit", pocket, 12, false);

    vt_pixelmap *beam = VtMapFind("vantor\\dat\\beam27_.pix");
    if (ReadAlpha("vantor\\dat\\beamalpha.raw", 8192, beam)) P3DSetAlpha4444(beam, gPresentState.p3d.effectAlpha, 4095);
    // beam gets beamalpha.raw before the first nine materials. Its alpha is then rescaled from
    // beamalpha3.raw before the next eight, and from bigfuzzalph2.raw before the last eight, which
    // pass fill 4 instead of 1.
    Explosions(0, beam, {0, R | G | B, B, G, B, R, G | B, R | G, R | G | B}, 9, 1);
    if (ReadAlpha("vantor\\dat\\beamalpha3.raw", 8192, beam))
        P3DScaleAlpha4444(beam, gPresentState.p3d.effectAlpha, 1.0f);
    // Only eight tints are used here; the array's ninth element is zero and is never read.
    Explosions(9, beam, {R | G | B, B, G, B, R, R | B, R | G | B, R | G | B}, 8, 1);
    if (ReadAlpha("vantor\\dat\\bigfuzzalph2.raw", 8192, beam))
        P3DScaleAlpha4444(beam, gPresentState.p3d.effectAlpha, 1.0f);
    Explosions(17, beam, {R | G | B, B, G, B, R, R | B, R | G, R | G | B}, 8, 4);

    // Mode 4, unlike the 12 of every other effect material here, and no tokens.
    gPresentState.p3d.potBlack = EffectMaterial("PotBlack", VtMapFind("vantor\\dat\\wreckg_.pix"), 4, false);
    // Set last, so the doughballs and the frame's unlit scroll only run once the whole set exists.
    gPresentState.p3d.effectTexturesLoaded = 1;
}

void P3DMakeDoughballs() {
    // Called first because the doughballs take material 15 from the explosion set it builds.
    P3DLoadEffectTextures();
    // A set-up that follows another in the same library run makes new ones.
    for (vt_model *&m : gPresentState.p3d.doughballs) {
        // Every slot is freed and nulled before any is remade, the eight smaller models included.
        if (m) VtModelFree(m);
        m = nullptr;
    }
    // Slot 15 is 9 + 6, the seventh material of the second set, whose tint is R | G | B.
    vt_material *material = gPresentState.p3d.explosionMaterials[15];
    for (int n = 0; n < 8; ++n) {
        // 250 quads of 4 vertices and 2 triangles each use exactly the 1000 vertices and 500 faces
        // asked for.
        vt_model *m = VtModelAllocate("Doughball", 1000, 500);
        // A failed allocation leaves its slot null, and the remaining models are still made.
        if (!m) continue;
        m->flags |= 0x291;
        for (int i = 0; i < 250; ++i) {
            // Quad i owns vertices 4i to 4i+3. For i = 1 the faces are (6,5,4) and (4,7,6): two
            // triangles split along the 4–6 diagonal.
            const uint16_t a = uint16_t(4 * i);
            const uint16_t quads[2][3] = {{uint16_t(a + 2), uint16_t(a + 1), a}, {a, uint16_t(a + 3), uint16_t(a + 2)}};
            for (int k = 0; k < 2; ++k) {
                vt_face &f = m->faces[2 * i + k];
                std::memcpy(f.vertices, quads[k], sizeof f.vertices);
                f.material = material;
                f.red = f.grn = f.blu = 0xFF;
            }
        }
        static const float kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Vertex v takes corner v % 4, so each quad's four vertices map to (0,0), (1,0), (1,1) and
        // (0,1) in turn.
        for (int v = 0; v < 1000; ++v) {
            vt_vertex &x = m->vertices[v];
            x.index = uint8_t(dunRand15() % 256);
            x.red = 240;
            x.grn = 180;
            x.blu = 20;
            x.map.v[0] = kCorner[v % 4][0];
            x.map.v[1] = kCorner[v % 4][1];
        }
        gPresentState.p3d.doughballs[n] = m;
    }
    for (int n = 0; n < 8; ++n) {
        // The second eight models get 176 vertices and 88 faces and are left unfilled here.
        gPresentState.p3d.doughballs[8 + n] = VtModelAllocate("Doughball", 176, 88);
        if (gPresentState.p3d.doughballs[8 + n]) gPresentState.p3d.doughballs[8 + n]->flags |= 0x291;
    }
    // Both doughballNext entries restart at 0 for the new set.
    gPresentState.p3d.doughballNext[0] = gPresentState.p3d.doughballNext[1] = 0;
}
