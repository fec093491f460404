// Planet textures grown from a type and a seed, the pool of shared planet
// spheres that the nearest planets take turns on, and the sun model.
#include "present/sky/planets.h"
#include "core/options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "RES/pictures/picture.h"
#include "core/core_state.h"
#include "platform/display.h"
#include "present/lwo/lwo.h"
#include "present/lwo/shade.h"
#include "present/model_adjust.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/sky/sky_state.h"
#include "render/vantor.h"
#include "world/records.h"

namespace {

// Slot i takes the effect materials at 15 + 2i and 16 + 2i, so slot 0 uses 15 and 16 and slot 2
// uses 19 and 20.
constexpr int kPlanetMaterialFirst = 15;  // "planet1" among the set-up's effect materials
constexpr const char *kPlanetFolder = "vek\\resource\\art\\textures\\planets\\";

// Both coordinates are masked to the 512 side, so the height map wraps: x = 512 reads column 0 and
// x = -1 reads column 511.
uint8_t &At(uint8_t *heights, int x, int y) {
    return heights[(y & (kPlanetHeightSide - 1)) * kPlanetHeightSide + (x & (kPlanetHeightSide - 1))];
}

// A still-unset point takes the average displaced by the next random step;
// the state advances only for the points filled.
void Fill(uint8_t *heights, int x, int y, int average, int s) {
    // A nonzero byte counts as already set, so edges shared by neighbouring squares are filled
    // only once, by whichever square reaches them first.
    uint8_t &p = At(heights, x, y);
    if (p) return;
    // The offset (random >> 1) % (s + 1) - s / 2 spans -s/2 to s - s/2, e.g. -128 to 128 for s =
    // 256, and the sum is truncated to 8 bits.
    p = uint8_t(average + (PlanetNextRandom() >> 1) % (s + 1) - (s >> 1));
}

// Weight 1 below column 150, falling linearly to 0 at 192; column 171 gets 21 / 42 = 0.5.
void Ramp2(float *r) {
    for (int x = 0; x < kPlanetMapSide; ++x) r[x] = x < 150 ? 1.0f : x < 192 ? float(192 - x) / (192 - 150) : 0.0f;
}

// Weight 0 below column 72, rising linearly to 1 at 118; column 95 gets 23 / 46 = 0.5.
void Ramp3(float *r) {
    for (int x = 0; x < kPlanetMapSide; ++x) r[x] = x < 72 ? 0.0f : x < 118 ? float(x - 72) / (118 - 72) : 1.0f;
}

// A plain 256 x 256 block of pixels into the map.
void WriteMap(vt_pixelmap *map, const uint8_t *in) {
    // Copied a row at a time because the map's rows start at base_x and are row_bytes apart, which
    // need not be 256.
    for (int y = 0; y < kPlanetMapSide; ++y)
        std::memcpy(static_cast<uint8_t *>(map->pixels) + ptrdiff_t(map->base_y + y) * map->row_bytes + map->base_x,
                    in + y * kPlanetMapSide, kPlanetMapSide);
}

void MapName(char *out, size_t size, int type, int seed, int half) {
    // Only the seed's low byte is used, padded to three places, so type 2, seed 300, half 2 gives
    // "$b_2_ 44_2.pix", the same name as seed 44.
    std::snprintf(out, size, "$b_%1i_%3i_%d.pix", type, seed & 255, half);
}

// Returns what VtMapAdd gives back, or nullptr if the allocation fails; in card mode a map without
// a palette gets the standard one.
vt_pixelmap *NewMap(int type, int seed, int half, const uint8_t *pixels) {
    vt_pixelmap *map = VtPixelmapAllocate(VT_PMT_INDEX_8, kPlanetMapSide, kPlanetMapSide, nullptr, 0);
    if (!map) return nullptr;
    char name[64];
    MapName(name, sizeof name, type, seed, half);
    map->identifier = VtResStrDup(map, name);
    if (gCoreState.options.CardMode && !map->map) map->map = gPresentState.p3d.standardPalette;
    WriteMap(map, pixels);
    return VtMapAdd(map);
}

// Only the first count slots are searched, and a null part never matches a free slot.
PlanetPoolSlot *SlotOf(const TDP *tdp) {
    for (int i = 0; i < gPresentSkyState.planetPool.count; ++i)
        if (tdp && gPresentSkyState.planetPool.slots[i].owner == tdp) return &gPresentSkyState.planetPool.slots[i];
    return nullptr;
}

}  // namespace

uint16_t PlanetNextRandom() {
    gPresentSkyState.planetRandom = uint16_t(gPresentSkyState.planetRandom * 13709u + 13849u);
    return gPresentSkyState.planetRandom;
}

// Fills the four edge midpoints and the centre of the square of side 2s at (x, y), then recurses
// into its four quarters. From (0, 0, 256), x2 wraps to 0, so the map tiles. Because Fill draws a
// random number only for unset points, the order of these calls fixes the result.
void PlanetFractal(int x, int y, int s, uint8_t *heights) {
    const int x1 = (x + s) & 511, x2 = (x + 2 * s) & 511, y1 = (y + s) & 511, y2 = (y + 2 * s) & 511;
    auto h = [heights](int px, int py) { return int(At(heights, px, py)); };
    Fill(heights, x1, y, (h(x, y) + h(x2, y)) >> 1, s);
    Fill(heights, x, y1, (h(x, y) + h(x, y2)) >> 1, s);
    Fill(heights, x1, y2, (h(x, y2) + h(x2, y2)) >> 1, s);
    Fill(heights, x2, y1, (h(x2, y) + h(x2, y2)) >> 1, s);
    Fill(heights, x1, y1, (h(x, y1) + h(x2, y1) + h(x1, y) + h(x1, y2)) >> 2, s);
    // At s = 1 the midpoints are one apart, so every point has been reached.
    if (s <= 1) return;
    PlanetFractal(x, y, s / 2, heights);
    PlanetFractal(x1, y, s / 2, heights);
    PlanetFractal(x, y1, s / 2, heights);
    PlanetFractal(x1, y1, s / 2, heights);
}

void PlanetSplitHalves(uint8_t corner, uint8_t *map2, uint8_t *map3) {
    // Zeroed so that every point but the seeded corner reads as unset.
    std::vector<uint8_t> heights(size_t(kPlanetHeightSide) * kPlanetHeightSide, 0);
    heights[0] = corner;
    PlanetFractal(0, 0, 256, heights.data());
    // Texture row y averages height rows 2y and 2y + 1; map2 takes columns 0 to 255 and map3
    // columns 256 to 511.
    for (int y = 0; y < kPlanetMapSide; ++y)
        for (int x = 0; x < kPlanetMapSide; ++x) {
            map2[y * kPlanetMapSide + x] =
                uint8_t((At(heights.data(), x, 2 * y) + At(heights.data(), x, 2 * y + 1)) >> 1);
            map3[y * kPlanetMapSide + x] =
                uint8_t((At(heights.data(), x + 256, 2 * y) + At(heights.data(), x + 256, 2 * y + 1)) >> 1);
        }
}

void PlanetColourise(uint8_t *map, int a, int b, const float ramp[kPlanetMapSide]) {
    for (int y = 0; y < kPlanetMapSide; ++y)
        for (int x = 0; x < kPlanetMapSide; ++x) {
            uint8_t &v = map[y * kPlanetMapSide + x];
            // Heights below 112 give a negative k. For example, with a = 48, height 160 and weight
            // 1 give k = 6 and index 54; with b = 16, height 80 gives k = -4 and index 20.
            const int k = (v >> 3) - 14;
            int value = k >= 0 ? int(float(a) + float(k) * ramp[x]) : int(float(b) - float(k) * ramp[x]);
            // Index 0 is never written; it becomes 16.
            if (value == 0) value = 16;
            v = uint8_t(value);
        }
}

void PlanetApplyBumpImage(uint8_t *map, const PcxImage *image) {
    if (!map || !image || !image->pixels || image->width == 0 || image->height == 0) return;
    const size_t available = image->encodedSize;
    for (int y = 0; y < kPlanetMapSide; ++y)
        for (int x = 0; x < kPlanetMapSide; ++x) {
            // Texels outside a smaller picture read its last row or column, and any index past
            // encodedSize is skipped.
            const size_t at = size_t(std::min<uint32_t>(uint32_t(y), image->height - 1)) * image->width +
                              std::min<uint32_t>(uint32_t(x), image->width - 1);
            if (at >= available) continue;
            uint8_t &v = map[y * kPlanetMapSide + x];
            // The factor (b >> 1) + 128 runs from 128 to 255, so a texel keeps between half and
            // almost all of its value: 200 becomes 100 for b = 0 and 199 for b = 255.
            v = uint8_t(v * ((image->pixels[at] >> 1) + 128) >> 8);
        }
}

void PlanetApplyBump(uint8_t *map, const char *name) {
    char path[128];
    std::snprintf(path, sizeof path, "%s%s", kPlanetFolder, name);
    // The picture is read from disk on every call and freed at once; nothing is cached.
    PcxImage *image = pcxLoad(path);
    PlanetApplyBumpImage(map, image);
    pcxFree(image);
}

void PlanetMakePixels(int type, int seed, uint8_t *map2, uint8_t *map3) {
    // The state is reset here, before the fractal draws from it, so one type and seed always
    // yields the same pixels; e.g. type 3, seed 1000 starts at 3000.
    gPresentSkyState.planetRandom = uint16_t((int16_t(type) * int16_t(seed)) & 0x7FFF);
    PlanetSplitHalves(uint8_t(seed & 0xFF), map2, map3);
    char name[32];
    std::snprintf(name, sizeof name, "bump%1i_2.pcx", type);
    PlanetApplyBump(map2, name);
    std::snprintf(name, sizeof name, "bump%1i_3.pcx", type);
    PlanetApplyBump(map3, name);
    // Drawn after the fractal; each base is one of 16, 48, ..., 208.
    const int a = PlanetNextRandom() % 7 * 32 + 16;
    const int b = PlanetNextRandom() % 7 * 32 + 16;
    float ramp[kPlanetMapSide];
    Ramp2(ramp);
    PlanetColourise(map2, a, b, ramp);
    Ramp3(ramp);
    PlanetColourise(map3, a, b, ramp);
}

void PlanetMakeTextures(int type, int seed, vt_pixelmap **map2, vt_pixelmap **map3) {
    std::vector<uint8_t> m2(kPlanetMapSide * kPlanetMapSide), m3(kPlanetMapSide * kPlanetMapSide);
    PlanetMakePixels(type, seed, m2.data(), m3.data());
    // 131072 is two 256 x 256 byte maps, counted even when an allocation fails.
    gPresentState.p3d.textureTotal += 131072;
    *map2 = NewMap(type, seed, 2, m2.data());
    *map3 = NewMap(type, seed, 3, m3.data());
}

void PlanetChooseTexture(SceneItem *object, vt_model *, const char *name, vt_material **m2, vt_material **m3,
                         int slot) {
    vt_pixelmap *map2 = nullptr, *map3 = nullptr;
    char path2[128], path3[128];
    // A real name is looked up as folder + name + "2.pix" / "3.pix" and never generated. "random"
    // and names starting with '$', as generated ones do, go to the seed path.
    if (name && std::strcmp(name, "random") != 0 && name[0] != '$') {
        std::snprintf(path2, sizeof path2, "%s%s2.pix", kPlanetFolder, name);
        std::snprintf(path3, sizeof path3, "%s%s3.pix", kPlanetFolder, name);
        map2 = VtMapFind(path2);
        map3 = VtMapFind(path3);
    } else if (object && object->avatar) {
        const int type = object->avatar->standoff, seed = object->avatar->planetSeed;
        MapName(path2, sizeof path2, type, seed, 2);
        MapName(path3, sizeof path3, type, seed, 3);
        map2 = VtMapFind(path2);
        map3 = VtMapFind(path3);
        // If either half is missing, both are generated again.
        if (!map2 || !map3) PlanetMakeTextures(type, seed, &map2, &map3);
        TDP *root = object->avatar->root;
        // The part is renamed after its generated map; dunPlanetPoolAcquire reads this name back
        // as the slot's texture name.
        if (root && root->child && map2) root->child->materialName = map2->identifier;
    }
    PlanetPoolSlot &s = gPresentSkyState.planetPool.slots[slot];
    vt_pixelmap *maps[2] = {map2, map3};
    for (int k = 0; k < 2; ++k) {
        vt_material *m = s.material[k];
        if (!m) continue;
        // A missing texture keeps what the material had.
        if (maps[k]) m->colour_map = maps[k];
        m->index_shade = P3DShadeTable();
        VtMaterialUpdate(m, 0x7FFF);
    }
    // The slot's materials are returned even when no texture was found.
    if (m2) *m2 = s.material[0];
    if (m3) *m3 = s.material[1];
}

void PlanetSetMaterialFlags(vt_material *material, bool on) {
    if (!material) return;
    const uint32_t wanted = gCoreState.options.CardMode ? (on ? 0x20020u : 0x20u) : (on ? 0x20u : 0u);
    // Returns early when nothing changed, saving the material update.
    if (material->flags == wanted) return;
    material->flags = wanted;
    VtMaterialUpdate(material, 0x7FFF);
}

void TDPRestoreSavedModel(TDP *tdp) {
    if (!tdp) return;
    tdp->savedModel[0] = nullptr;
    // The part's actor gets back the model kept in savedModel[2].
    if (tdp->actor) tdp->actor->model = static_cast<vt_model *>(tdp->savedModel[2]);
}

// tdp must not be null: a part without a slot is dereferenced below. A part that already owns a
// slot only has its priority refreshed.
vt_model *dunPlanetPoolAcquire(TDP *tdp, float priority) {
    if (PlanetPoolSlot *own = SlotOf(tdp)) {
        own->priority = priority;
        return own->model;
    }
    int lowest = -1;
    // Slots cleared by ClearSystemBodyModels have priority 0, so any non-negative priority can
    // take them.
    float least = 1e25f;
    for (int i = 0; i < gPresentSkyState.planetPool.count; ++i)
        if (gPresentSkyState.planetPool.slots[i].priority < least) {
            least = gPresentSkyState.planetPool.slots[i].priority;
            lowest = i;
        }
    // A tie takes the slot. With priorities {5, 2, 9}, a request of 3 takes slot 1 and a request
    // of 1 gets nullptr.
    if (lowest < 0 || priority < least) return nullptr;
    PlanetPoolSlot &s = gPresentSkyState.planetPool.slots[lowest];
    // The evicted part shows its own model again.
    if (s.owner) TDPRestoreSavedModel(s.owner);
    const char *name = tdp->materialName ? tdp->materialName : "";
    // Textures are rebuilt only when the part's name differs from the slot's last applied name.
    if (std::strcmp(s.textureName, name) != 0) {
        PlanetChooseTexture(tdp->owner, s.model, name, &s.material[0], &s.material[1], lowest);
        // The planet's part may have been renamed after its generated map.
        const char *now = tdp->materialName ? tdp->materialName : "";
        std::snprintf(s.textureName, sizeof s.textureName, "%s", now);
    }
    s.owner = tdp;
    s.priority = priority;
    return s.model;
}

void dunPlanetPoolSetPriority(TDP *tdp, float priority) {
    if (PlanetPoolSlot *s = SlotOf(tdp)) s->priority = priority;
}

void dunPlanetPoolSetMaterialFlags(TDP *tdp, int on) {
    PlanetPoolSlot *s = SlotOf(tdp);
    if (!s) return;
    // The flags go on only if they are asked for and the pool allows them.
    const bool wanted = on != 0 && gPresentSkyState.planetPool.flagsEnabled;
    PlanetSetMaterialFlags(s->material[0], wanted);
    PlanetSetMaterialFlags(s->material[1], wanted);
}

// Models, materials and texture names stay, so the next acquire reuses the spheres and can skip
// rebuilding a texture.
void ClearSystemBodyModels() {
    for (PlanetPoolSlot &s : gPresentSkyState.planetPool.slots) {
        s.priority = 0;
        s.owner = nullptr;
    }
}

void dunLoadPlanetPool() {
    // The flag is set first, so later calls do nothing until P3DResetPlanetPool.
    if (gPresentSkyState.planetPool.loaded) return;
    gPresentSkyState.planetPool.loaded = 1;
    LoadTextureReplacement("INDEX_PLANET2", "vek\\resource\\art\\textures\\planets\\earth2.pix");
    LoadTextureReplacement("INDEX_PLANET3", "vek\\resource\\art\\textures\\planets\\earth3.pix");
    // At least one slot is always used.
    gPresentSkyState.planetPool.count = std::clamp<int16_t>(gPresentSkyState.planetPool.count, 1, kPlanetPoolMax);
    for (int i = 0; i < gPresentSkyState.planetPool.count; ++i) {
        PlanetPoolSlot &s = gPresentSkyState.planetPool.slots[i];
        // Materials are reassigned on every load, even for a slot that keeps its sphere.
        s.material[0] = gPresentState.p3d.effectMaterials[kPlanetMaterialFirst + 2 * i];
        s.material[1] = gPresentState.p3d.effectMaterials[kPlanetMaterialFirst + 2 * i + 1];
        if (s.model) continue;
        vt_model *model = VtModelLoad("vantor\\dat\\triball.dat");
        if (!model) continue;
        // The face class table is loaded before PaintFaceClassMaterials uses it for this slot.
        LoadFaceClassTable();
        model->identifier = VtResStrDup(model, "planet_pool_planet");
        model->flags |= VT_MODF_UPDATEABLE;
        s.model = VtModelAdd(model);
        ProjectModelOntoSphere(s.model, 0.5f);
        PaintFaceClassMaterials(int16_t(i));
    }
    // Every slot starts without an owner, including any beyond count.
    for (PlanetPoolSlot &s : gPresentSkyState.planetPool.slots) s.owner = nullptr;
}

void P3DResetPlanetPool() {
    // Models are cleared too, so the next load builds its spheres again.
    for (PlanetPoolSlot &s : gPresentSkyState.planetPool.slots) s = PlanetPoolSlot{};
    gPresentSkyState.planetPool.loaded = 0;
    gPresentSkyState.planetPool.count = kPlanetPoolMax;
    gPresentSkyState.planetPool.flagsEnabled = 1;
}

// The request flag stays set: it tells later loads that the script's
// planets asked for the pool.
void dunLoadPlanetTexture() { dunLoadPlanetPool(); }

vt_model *dunLoadSunModel() {
    if (gPresentSkyState.sunLoaded) return gPresentSkyState.sunModel;
    // Set before loading, so a failed load is not retried; nullptr is returned until
    // P3DForgetSunModel.
    gPresentSkyState.sunLoaded = true;
    uint32_t status = 0;
    gPresentSkyState.sunModel =
        static_cast<vt_model *>(LwoLoadModel("vek\\resource\\shapes\\quadsuntest.lwo", nullptr, &status));
    if (gPresentSkyState.sunModel) ProjectModelOntoSphere(gPresentSkyState.sunModel, 5e7f);
    return gPresentSkyState.sunModel;
}

void P3DForgetSunModel() {
    // Only the pointer is dropped; the model itself is not released here.
    gPresentSkyState.sunModel = nullptr;
    gPresentSkyState.sunLoaded = false;
}
