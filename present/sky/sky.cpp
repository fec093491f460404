// The sky of a star system: the backdrop tables, the backdrop loader, the
// per-system and per-kind sky set-ups with their palette ramps, freeing the
// backdrops, the sky sphere's brightness steps, and the star dummy model.
#include "present/sky/sky.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/options.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/effects/effect_models.h"
#include "present/frame_passes.h"
#include "present/lwo/lwo.h"
#include "present/lwo/lwo_state.h"
#include "present/lwo/shade.h"
#include "present/model_adjust.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/sky/sky_state.h"
#include "render/vantor.h"
#include "world/services.h"

// Indexed by the backdrop numbers in kSkyRows triples and by NebulaKind::backdrop. Only
// FirestarGal (index 11) has a non-zero brightness, so it alone sets the sky sphere's opacity step
// in ApplyBackdrop. The light triple becomes the packed directional light colour; for example
// {255, 0, 0} gives 0xFF0000.
const SkyBackdrop kSkyBackdrops[kBackdropCount] = {
    {"BlueGal", 0, {13, 94, 246}},     {"GreenGal", 0, {5, 109, 102}},  {"BlueGal2", 0, {13, 94, 246}},
    {"MetalakeGal", 0, {255, 20, 20}}, {"AlienGal", 0, {27, 127, 49}},  {"GoldGal", 0, {177, 102, 53}},
    {"RedGiant", 0, {255, 0, 0}},      {"PurpleGal", 0, {255, 0, 255}}, {"SpiderGal", 0, {238, 62, 53}},
    {"CyanGal", 0, {94, 207, 207}},    {"ChaosGal", 0, {5, 109, 102}},  {"FirestarGal", 140, {255, 0, 0}},
    {"PeaGreen", 0, {90, 140, 22}},    {"BlueBrown", 0, {58, 74, 90}},  {"DarkRed", 0, {151, 0, 0}},
    {"Bgold", 0, {155, 127, 114}},     {"Orange", 0, {205, 113, 54}},   {"Yellow", 0, {200, 190, 0}},
    {"PurpBlue", 0, {83, 4, 154}},     {"RedBalls", 0, {115, 2, 6}},    {"BlueCrab", 0, {84, 123, 196}},
    {"RedChaos", 0, {221, 99, 26}},
};

// A row with one backdrop triple. The two unused slots hold -1, so P3DSetSkyForSystem's loop stops
// after the first slot.
#define ONE(b, x, y)                        \
    {                                       \
        {b, x, y}, {-1, 0, 0}, { -1, 0, 0 } \
    }
// P3DFindSkyRow scans this table up to the system -1 sentinel. System 1 shows backdrop 2 twice, at
// second angles 0 and 180, and system 25 has no row. Each triple's second and third fields are
// passed to P3DLoadNebula as angleX and angleY.
const P3DSkyRow kSkyRows[kSkyRowCount + 1] = {
    {1, {{2, 0, 0}, {2, 0, 180}, {-1, 0, 0}}},
    {2, ONE(3, 26, 0)},
    {3, ONE(13, 26, 0)},
    {4, ONE(1, 26, 0)},
    {5, ONE(8, 26, 0)},
    {6, ONE(15, 26, 180)},
    {7, ONE(3, 26, 0)},
    {8, ONE(7, 26, 0)},
    {9, ONE(18, 26, 0)},
    {10, ONE(3, 26, 0)},
    {11, ONE(14, 26, 0)},
    {12, ONE(12, 0, 0)},
    {13, ONE(2, 26, 0)},
    {14, ONE(20, 0, 90)},
    {15, ONE(11, 26, 0)},
    {16, ONE(13, 26, 0)},
    {17, ONE(11, 26, 0)},
    {18, ONE(1, 26, 0)},
    {19, ONE(3, 26, 0)},
    {20, ONE(1, 26, 0)},
    {21, ONE(4, 26, 0)},
    {22, ONE(12, 26, 0)},
    {23, ONE(17, 26, 0)},
    {24, ONE(17, 26, 0)},
    {26, ONE(21, 26, 0)},
    {-1, ONE(-1, 0, 0)},
};
#undef ONE

// Indexed by the kind from P3DNebulaKindOf or by a caller's kind. The b colour matters only where
// twoPart is true. The last entry is all zero with backdrop 0.
const NebulaKind kNebulaKinds[kNebulaKindCount] = {
    {{146, 10, 0}, {65, 0, 0}, true, 3},
    {{24, 62, 52}, {20, 24, 20}, true, 1},
    {{0, 0, 198}, {}, false, 17},
    {{79, 0, 113}, {}, false, 7},
    {{148, 115, 115}, {}, false, 2},
    {{0, 140, 107}, {}, false, 12},
    {{77, 77, 77}, {}, false, 2},
    {{198, 0, 0}, {}, false, 11},
    {{133, 133, 92}, {82, 51, 26}, true, 17},
    {{141, 87, 28}, {}, false, 17},
    {{225, 41, 8}, {80, 34, 58}, true, 7},
    {{161, 161, 0}, {0, 64, 0}, true, 12},
    {{72, 0, 177}, {79, 0, 72}, true, 18},
    {{56, 64, 25}, {24, 38, 14}, true, 13},
    {{99, 0, 0}, {}, false, 14},
    {{120, 44, 0}, {64, 18, 18}, true, 16},
    {{141, 87, 28}, {99, 34, 12}, true, 3},
    {{121, 87, 28}, {68, 34, 58}, true, 15},
    {{113, 51, 0}, {56, 8, 8}, true, 3},
    {{79, 100, 108}, {15, 28, 51}, true, 20},
    {{113, 125, 130}, {58, 91, 64}, true, 4},
    {{64, 113, 128}, {0, 59, 59}, true, 1},
    {{122, 54, 61}, {59, 15, 10}, true, 9},
    {{0, 0, 0}, {}, false, 0},
};

namespace {

// Maps a system number to a nebula kind. The system field is unsigned so the table can end at
// 65535.
struct SystemKind {
    uint16_t system;
    int16_t kind;
};
// Systems 12, 25 and 26 are not listed, so P3DNebulaKindOf gives them kind 3.
constexpr SystemKind kSystemKinds[] = {{1, 19}, {2, 18},  {3, 13},  {4, 21},  {5, 4},   {6, 15}, {7, 0},   {8, 10},
                                       {9, 12}, {10, 16}, {11, 14}, {13, 4},  {14, 19}, {15, 0}, {16, 13}, {17, 0},
                                       {18, 1}, {19, 16}, {20, 21}, {21, 20}, {22, 5},  {23, 2}, {24, 8},  {65535, 0}};

// Bounds of ±1e32 make the bounding box cover any view. P3DLoadNebula also relies on this value,
// as the 1e8 test there shows.
constexpr float kSkyBound = 1e32f;
// The radius that NormaliseModelRadius scales a freshly built backdrop grid to.
constexpr float kBackdropRadius = 20000;
// Degrees are multiplied by this before the integer rotation calls; for example, 26 degrees
// becomes 4732.
constexpr int kAngleUnits = 182;
// Each dim or brighten step moves the 16.16 adjustment by 13 whole units.
constexpr float kSkyStep = 13.0f;

// Backdrops are used only in card mode, and only while the sky state still allows them.
bool CardBackdrops() { return gCoreState.options.CardMode && gPresentSkyState.sky.backdropsOn; }

vt_material *SphereMaterial() { return gPresentSkyState.sky.sphere ? gPresentSkyState.sky.sphere->material : nullptr; }

// Token 1 carries the adjustment. ApplyBackdrop hangs the token list on the sphere material as
// extra_prim, and the update makes the material re-read it.
void UpdateSphereMaterial() {
    gPresentSkyState.skyTokens.list[1].v = VtValueI32(gPresentSkyState.sky.adjustment);
    if (vt_material *m = SphereMaterial()) VtMaterialUpdate(m, VT_MATU_EXTRA_PRIM);
}

// Looks the name up through the script's symbolValue. A null handle gives null; otherwise the
// resource manager loads the model.
vt_model *NamedModel(const char *name) {
    auto *handle = static_cast<ResourceHandle *>(dunCall(dunScript().symbolValue, name));
    return handle ? static_cast<vt_model *>(resmanLoad(handle)) : nullptr;
}

void CustomBounds(vt_model *m) {
    m->flags |= VT_MODF_CUSTOM_BOUNDS;
    for (int k = 0; k < 3; ++k) {
        m->bounds.min.v[k] = -kSkyBound;
        m->bounds.max.v[k] = kSkyBound;
    }
}

// The backdrop's brightness on the sky sphere's material, and its light
// colour for the card's directional sky light when its files were loaded.
void ApplyBackdrop(const SkyBackdrop &b, int result) {
    // A zero brightness leaves the material and the adjustment as they were. FirestarGal's 140
    // becomes 140 * 65536 = 9175040 in 16.16.
    if (b.brightness != 0) {
        if (vt_material *m = SphereMaterial()) m->extra_prim = gPresentSkyState.skyTokens.list;
        gPresentSkyState.sky.adjustment = int32_t(b.brightness) * 65536;
        UpdateSphereMaterial();
    }
    // Only a backdrop loaded from its own files (result 2) tints the sky light. Result 0 or 1
    // returns here.
    if (result != 2) return;
    std::memcpy(gPresentState.p3d.skyLight, b.light, 3);
    if (gPresentState.p3d.light2) {
        auto *light = static_cast<vt_light *>(gPresentState.p3d.light2->type_data);
        light->type = VT_LIGHT_DIRECT;
        light->colour = vt_colour(b.light[0]) << 16 | vt_colour(b.light[1]) << 8 | b.light[2];
    }
}

// For kind 0, entries 176..191 run from black towards (65, 0, 0), and 192..207 run from there
// towards (146, 10, 0). A one-part kind spreads black to a over all 32 entries.
void KindRamps(int kind) {
    const NebulaKind &k = kNebulaKinds[kind];
    if (k.twoPart) {
        P3DSetPaletteGradient(176, 16, k.b[0], k.b[1], k.b[2], 0, 0, 0);
        P3DSetPaletteGradient(192, 16, k.a[0], k.a[1], k.a[2], k.b[0], k.b[1], k.b[2]);
    } else {
        P3DSetPaletteGradient(176, 32, k.a[0], k.a[1], k.a[2], 0, 0, 0);
    }
}

// The shade table follows the sky's ramps; before a set-up has begun the
// library (a world run alone) there is no table to tint.
void Shade(int first, int strength) {
    // Without a scene database root, the ramps still change but the shade table is left alone.
    if (VtSceneDbRoot()) P3DMakeShadeTable(first, strength);
}

// The shade table's special tint stands for the palette step of the
// special skies.
void SpecialTint() { Shade(-1, 8); }

// Cleared at the start of each sky set-up, by both P3DSetSkyForSystem and P3DSetSkyColours.
void SetSunUnplaced() { gPresentSkyState.sunPlaced = 0; }

// A backdrop's grid carries its picture on its faces' material.
bool HasPicture(const vt_model *grid) {
    // A grid with no faces, or a null face array, counts as having no picture.
    const vt_material *m = grid->nfaces && grid->faces ? grid->faces[0].material : nullptr;
    return m && m->colour_map;
}

// A backdrop without its picture is left out of the sky, said once a run.
void SayMissingPicture(const char *name) {
    // The list lives in the sky state, so each backdrop name is printed at most once until that
    // list is cleared.
    std::vector<std::string> &said = gPresentSkyState.backdropsSaidMissing;
    if (std::find(said.begin(), said.end(), name) != said.end()) return;
    said.emplace_back(name);
    dunDebugPrintf("Backdrop %s: its picture is missing; the sky shows without it\n", name);
}

}  // namespace

// Linear search. An unlisted system, such as 25, gets null.
const P3DSkyRow *P3DFindSkyRow(int16_t system) {
    for (const P3DSkyRow *row = kSkyRows; row->system != -1; ++row)
        if (row->system == system) return row;
    return nullptr;
}

// The comparison is made as uint16_t. A system that is not listed, including a negative one, falls
// through to kind 3.
int P3DNebulaKindOf(int16_t system) {
    for (const SystemKind *e = kSystemKinds; e->system != 65535; ++e)
        if (e->system == uint16_t(system)) return e->kind;
    return 3;
}

const uint8_t *P3DSkyPalette() { return gPresentSkyState.skyPalette; }

// The current palette (or the platform's last one) is copied in first, so entries outside the ramp
// keep their colours. Entry i gets c0 + (c1 - c0) * i / count with integer division, so i never
// reaches count. For first 176, count 16 and red 0 to 65, entry 191 gets 65 * 15 / 16 = 60.
// Entries outside 0..255 are skipped. A count of 0 writes nothing but still loads the palette.
void P3DSetPaletteGradient(int first, int count, int r1, int g1, int b1, int r0, int g0, int b0) {
    const uint8_t *current = gRes.CurrentPalette ? gRes.CurrentPalette : gPlatformState.LastPalette;
    if (current && current != gPresentSkyState.skyPalette)
        std::memcpy(gPresentSkyState.skyPalette, current, sizeof gPresentSkyState.skyPalette);
    for (int i = 0; i < count; ++i) {
        const int entry = first + i;
        if (entry < 0 || entry > 255) continue;
        uint8_t *e = gPresentSkyState.skyPalette + 4 * entry;
        e[0] = uint8_t(r0 + (r1 - r0) * i / count);
        e[1] = uint8_t(g0 + (g1 - g0) * i / count);
        e[2] = uint8_t(b0 + (b1 - b0) * i / count);
    }
    // The copy becomes the current palette and goes to the display, so later gradients build on
    // it.
    gRes.CurrentPalette = gPresentSkyState.skyPalette;
    DisplayLoadPalette(gPresentSkyState.skyPalette);
}

int P3DLoadNebula(const char *name, float angleX, float angleY, float angleZ) {
    // A null name loads nothing and returns 0.
    if (!name) return 0;
    // The script's models are tried first. Only if either one is missing are both backdrop files
    // loaded, and the result becomes 2.
    vt_model *grid = NamedModel("NebGridMd"), *sphere = NamedModel("SphMd");
    int result = 1;
    if (!grid || !sphere) {
        char spherePath[160], gridPath[160];
        std::snprintf(spherePath, sizeof spherePath, "vek\\resource\\shapes\\%sSphere.lwo", name);
        std::snprintf(gridPath, sizeof gridPath, "vek\\resource\\shapes\\%sGrid.lwo", name);
        // Texture messages are silenced with 255 while the two files load, and the previous value
        // is put back afterwards.
        const uint8_t quiet = gPresentLwoState.lwoQuietTextures;
        gPresentLwoState.lwoQuietTextures = 255;
        sphere = static_cast<vt_model *>(LwoLoadModel(spherePath, nullptr, nullptr));
        grid = static_cast<vt_model *>(LwoLoadModel(gridPath, nullptr, nullptr));
        gPresentLwoState.lwoQuietTextures = quiet;
        result = 2;
    }
    if (!grid || !sphere) return 0;
    vt_material *material;
    // A grid that has already passed through CustomBounds has max 1e32, so it skips the rebuild
    // and reuses the current sphere's material.
    if (grid->bounds.max.v[0] < 1e8f) {
        // Only a file-loaded grid is checked for its picture; the script's grid is not.
        if (result == 2 && !HasPicture(grid)) {
            SayMissingPicture(name);
            return 0;
        }
        // The grid takes the sphere's shape: the same vertices, one for one.
        if (grid->nvertices != sphere->nvertices || !grid->vertices || !sphere->vertices) {
            dunDebugPrintf("P3DLoadNebula: %s: sphere of %d vertices, grid of %d: not used\n", name,
                           int(sphere->nvertices), int(grid->nvertices));
            return 0;
        }
        // The material comes from the inside-out copy of the sphere's vertices into the grid,
        // before the grid's radius is normalised.
        material = P3DCopyModelInsideOut(grid, sphere);
        NormaliseModelRadius(grid, kBackdropRadius);
    } else {
        // A grid that was already built, with no sphere actor yet, returns its result without
        // adding an actor.
        if (!gPresentSkyState.sky.sphere) return result;
        material = gPresentSkyState.sky.sphere->material;
    }
    // Without a nebula world nothing is added, even when the models loaded.
    if (!gPresentState.p3d.nebulaWorld) return 0;
    vt_actor *a = VtActorAllocate(VT_ACTOR_MODEL, nullptr);
    if (!a) return 0;
    VtActorAdd(gPresentState.p3d.nebulaWorld, a);
    // The newest actor becomes the sky sphere. For system 1 the second backdrop replaces the first
    // here.
    gPresentSkyState.sky.sphere = a;
    a->t.type = VT_TRANSFORM_MATRIX34;
    a->model = grid;
    a->material = material;
    CustomBounds(grid);
    vt_matrix34 &m = a->t.t.mat;
    // A zero translation keeps the backdrop centred on the nebula world's origin.
    for (float &c : m.m[3]) c = 0;
    // Rotations are applied about Z, then a post-rotation about Y, then about X. Both callers pass
    // 0 for angleZ.
    P3DRotateAboutZ(&m, int(angleZ * kAngleUnits));
    P3DMatrixPostRotateY(&m, int(angleY * kAngleUnits));
    P3DRotateAboutX(&m, int(angleX * kAngleUnits));
    return result;
}

void P3DSetSkyForSystem(int16_t system) {
    if (!gPresentState.p3d.nebulaOn) return;
    SetSunUnplaced();
    const int kind = P3DNebulaKindOf(system);
    if (CardBackdrops()) {
        const P3DSkyRow *row = P3DFindSkyRow(system);
        if (!row) return;
        for (const auto &triple : row->backdrops) {
            // Stops at the first negative or out-of-range backdrop number, which is the -1 slots
            // left by ONE.
            if (triple[0] < 0 || triple[0] >= kBackdropCount) break;
            const SkyBackdrop &b = kSkyBackdrops[triple[0]];
            ApplyBackdrop(b, P3DLoadNebula(b.name, triple[1], triple[2], 0));
        }
    }
    // The kind's ramps and the shade table are set whether or not backdrops were loaded.
    KindRamps(kind);
    Shade(176, 31);
    if (system == 15) SpecialTint();
    // Entering system 26 sets special. Leaving it puts light1 back to a directional light with
    // constant attenuation 1 and no linear term, then clears special.
    if (system == kSpecialSystem) {
        gPresentSkyState.sky.special = 1;
    } else if (gPresentSkyState.sky.special) {
        if (gPresentState.p3d.light1) {
            auto *light = static_cast<vt_light *>(gPresentState.p3d.light1->type_data);
            light->type = VT_LIGHT_DIRECT;
            light->attenuation_c = 1.0f;
            light->attenuation_l = 0.0f;
        }
        gPresentSkyState.sky.special = 0;
    }
    // The frame flashes the background and lights a lamp at the viewer
    // while the player is in the special system.
    gPresentState.p3d.backgroundFlash = gPresentSkyState.sky.special ? 0xFF : 0;
    // In the special system these ramps overwrite the kind ramps set above.
    if (gPresentSkyState.sky.special) {
        P3DSetPaletteGradient(176, 16, 48, 36, 14, 0, 0, 0);
        P3DSetPaletteGradient(192, 16, 52, 64, 76, 48, 36, 12);
        SpecialTint();
    }
}

void P3DSetSkyColours(int16_t kind, float angleX, float angleY) {
    if (!gPresentState.p3d.nebulaOn) return;
    SetSunUnplaced();
    if (CardBackdrops()) {
        // The special kinds and a kind past the table have no backdrop.
        if (kind < 0 || kind >= kNebulaKindCount) return;
        const SkyBackdrop &b = kSkyBackdrops[kNebulaKinds[kind].backdrop];
        ApplyBackdrop(b, P3DLoadNebula(b.name, angleX, angleY, 0));
        return;
    }
    // While in the special system, any kind is treated as -2.
    if (gPresentSkyState.sky.special) kind = -2;
    if (kind == -1) {
        SpecialTint();
        P3DSetPaletteGradient(176, 32, 140, 0, 24, 30, 0, 0);
    } else if (kind == -2) {
        P3DSetPaletteGradient(176, 16, 0, 40, 80, 0, 0, 0);
        P3DSetPaletteGradient(192, 16, 30, 60, 120, 0, 40, 80);
        SpecialTint();
    } else if (kind >= 0 && kind < kNebulaKindCount) {
        KindRamps(kind);
        Shade(176, 31);
    }
}

// A material or model two backdrops share (system 1's pair) is freed once.
void P3DFreeSkyResources() {
    if (!CardBackdrops() || !gPresentState.p3d.nebulaWorld) return;
    // Up to 64 distinct pointers are remembered. once() is true only the first time it sees a
    // pointer.
    constexpr int kMost = 64;
    const void *freed[kMost];
    int n = 0;
    auto once = [&](const void *p) {
        for (int i = 0; i < n; ++i)
            if (freed[i] == p) return false;
        if (n < kMost) freed[n++] = p;
        return true;
    };
    // Walks the nebula world's children until it reaches an actor without a model or the hard
    // stars actor. next is read before the actor is freed.
    for (vt_actor *a = gPresentState.p3d.nebulaWorld->children; a;) {
        if (!a->model || a == gPresentState.p3d.hardStars) break;
        vt_actor *next = a->next;
        if (vt_material *m = a->material; m && once(m)) {
            // The colour map is detached and freed before its material, and once only, however
            // many materials share it.
            if (vt_pixelmap *map = m->colour_map; map && once(map)) {
                m->colour_map = nullptr;
                VtMapRemove(map);
                VtPixelmapFree(map);
            }
            VtMaterialRemove(m);
            VtMaterialFree(m);
        }
        if (vt_model *model = a->model; once(model)) {
            VtModelRemove(model);
            VtModelFree(model);
        }
        // The sky sphere pointer is cleared so that SphereMaterial never reaches a freed actor.
        if (a == gPresentSkyState.sky.sphere) gPresentSkyState.sky.sphere = nullptr;
        VtActorRemove(a);
        VtActorFree(a);
        a = next;
    }
}

void P3DDimSkySphere() {
    // For example, 140 becomes 127, stored as 8323072. A value of 5 is clamped to 0.
    const float value = std::max(float(gPresentSkyState.sky.adjustment) / 65536 - kSkyStep, 0.0f);
    gPresentSkyState.sky.adjustment = int32_t(value * 65536);
    UpdateSphereMaterial();
}

void P3DBrightenSkySphere() {
    // For example, 250 plus 13 is clamped to 255.
    const float value = std::min(float(gPresentSkyState.sky.adjustment) / 65536 + kSkyStep, 255.0f);
    gPresentSkyState.sky.adjustment = int32_t(value * 65536);
    UpdateSphereMaterial();
}

void P3DFindAntiMatterModel() { gPresentSkyState.antiMatterModel = NamedModel("AntiMatterMd"); }

// The model is built on the first call and cached, so later calls return the same model until
// P3DResetSkyState clears it.
vt_model *P3DCreateStarDummy() {
    if (gPresentSkyState.starDummy) return gPresentSkyState.starDummy;
    vt_model *m = VtModelAllocate("stardummy", 8, 8);
    if (!m) return nullptr;
    m->flags |= 38;
    // P3DQueueStarFlare is the model's custom callback.
    m->custom = P3DQueueStarFlare;
    CustomBounds(m);
    // The radius and the bounds both use kSkyBound.
    m->radius = kSkyBound;
    gPresentSkyState.starDummy = VtModelAdd(m);
    return gPresentSkyState.starDummy;
}

// Backdrops are allowed again, special is cleared, the sphere is forgotten and the adjustment is
// 0. Token 0 is 1 and token 1 is 0, matching that adjustment.
void P3DResetSkyState() {
    gPresentSkyState.sky = SkyState{1, 0, nullptr, 0};
    gPresentState.p3d.backgroundFlash = 0;
    gPresentSkyState.skyTokens.list[0].v = VtValueU32(1);
    gPresentSkyState.skyTokens.list[1].v = VtValueI32(0);
    gPresentSkyState.starDummy = nullptr;
    gPresentSkyState.antiMatterModel = nullptr;
}
