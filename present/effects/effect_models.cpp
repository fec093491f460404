// The vertex shading of the effect objects the world launches (plasma balls
// and gas shells) and of background spheres, the plasma video texture, the
// inside-out copy of a backdrop, and the star shell.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/library/libmodel.h"
#include "RES/res_state.h"
#include "RES/util.h"
#include "core/core_state.h"
#include "core/numbers.h"
#include "core/options.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform/smack.h"
#include "platform/video.h"
#include "present/effects.h"
#include "present/effects/effect_models.h"
#include "present/effects/effects_state.h"
#include "present/frame_passes.h"
#include "present/model_adjust.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/sky/sky_state.h"
#include "present/sky/stars.h"
#include "render/vantor.h"
#include "world/records.h"

namespace {

// Models with more vertices than this are left unshaded by the loops below.
constexpr int kMostShadedVertices = 2000;
constexpr float kDegrees = 3.14159265f / 180;

// Null when the item, its avatar or its root part is missing.
vt_model *ModelOf(const SceneItem *item) {
    const TDP *root = item && item->avatar ? item->avatar->root : nullptr;
    return root ? static_cast<vt_model *>(root->model) : nullptr;
}

const uint8_t *Palette() { return gRes.CurrentPalette ? gRes.CurrentPalette : gPlatformState.LastPalette; }

// Palette entries are 4 bytes with red, green, blue first. With no palette the vertex keeps its
// colour. The index is expected to be 0..255.
void PaletteColour(vt_vertex &v, int index) {
    const uint8_t *p = Palette();
    if (!p) return;
    v.red = p[4 * index];
    v.grn = p[4 * index + 1];
    v.blu = p[4 * index + 2];
}

// The draw divided by 32767.
float Random01() { return float(dunRand15()) / 32767; }

void AllFaces(vt_model *m, vt_material *material) {
    for (int f = 0; f < m->nfaces; ++f) m->faces[f].material = material;
}

// The vertex's height held within the model's bounds on its side of zero,
// as a fraction of the way from the rim (0) to the middle (1).
float Middleness(const vt_model *m, float y, float shrink) {
    // For example, with a top bound of 100 and shrink 1: y = 50 gives 0.5, y = 0 gives 1, and y at
    // or past 100 gives 0. The negative side mirrors this with the bottom bound. A zero bound
    // gives 1.
    const float bound = (y < 0 ? m->bounds.min.v[1] : m->bounds.max.v[1]) * shrink;
    if (bound == 0) return 1;
    const float held = y < 0 ? std::max(y, bound) : std::min(y, bound);
    return (bound - held) / bound;
}

}  // namespace

// Loaded once and kept, with its radius normalised to 50. A failed load stays null and is tried
// again on the next call.
void *P3DPlasmaModel() {
    if (gPresentEffectsState.plasmaModel) return gPresentEffectsState.plasmaModel;
    gPresentEffectsState.plasmaModel =
        static_cast<vt_model *>(LoadDatModel("vantor\\dat\\triball.dat", nullptr, nullptr));
    if (gPresentEffectsState.plasmaModel) NormaliseModelRadius(gPresentEffectsState.plasmaModel, 50);
    return gPresentEffectsState.plasmaModel;
}

// Low and high go into the state every ball shares, so the last set-up sets them for all balls.
// The random factors are drawn even when the model is then skipped; angles and rates are drawn
// only for a model small enough to shade.
void P3DSetupPlasmaBall(SceneItem *item, int low, int high, const char *name) {
    vt_model *m = ModelOf(item);
    if (item && item->avatar && item->avatar->root) item->avatar->root->flags |= TDPFlag::DrawnFromOutside;
    PlasmaBallState &s = gPresentEffectsState.plasmaBall;
    s.low = uint8_t(low);
    s.high = uint8_t(high);
    vt_material *material = name ? VtMaterialFind(name) : nullptr;
    if (material && gCoreState.options.CardMode) {
        material->flags = 0x21006;
        VtMaterialUpdate(material, VT_MATU_ALL);
    }
    if (!m) return;
    s.halfExtent = (m->bounds.max.v[0] - m->bounds.min.v[0]) / 2;
    for (float &f : s.factor) f = 0.25f + Random01() * 0.75f;
    if (m->nvertices > kMostShadedVertices || !m->vertices) return;
    for (int k = 0; k < 3; ++k) {
        s.angle[k] = float(dunRand15() % 7) * kDegrees;
        s.rate[k] = float(dunRand15() % 13 - 6) * kDegrees;
    }
    float lo = 1e30f, hi = -1e30f;
    for (int i = 0; i < m->nvertices; ++i) {
        lo = std::min(lo, m->vertices[i].map.v[0]);
        hi = std::max(hi, m->vertices[i].map.v[0]);
    }
    // A third of the span of u. For u in 0..1 the scale is 0.333, so u / scale runs over 0..3 in
    // the jitter's waves.
    s.textureScale = m->nvertices ? (hi - lo) / 3 : 0;
    for (int i = 0; i < m->nvertices; ++i) m->vertices[i].index = uint8_t(low);
    AllFaces(m, material);
    m->flags = uint16_t((m->flags & ~0x4u) | 0x10u);
    VtModelUpdate(m, VT_MODU_ALL);
}

// A ball whose texture coordinates are all alike (scale 0) or whose model
// has no width shades flat: no division by zero reaches a colour.
void P3DJitterEffectModel(SceneItem *item, int16_t age) {
    vt_model *m = ModelOf(item);
    if (item && item->avatar && item->avatar->root) item->avatar->root->flags |= TDPFlag::DrawnFromOutside;
    PlasmaBallState &s = gPresentEffectsState.plasmaBall;
    if (!m || !m->vertices || m->nvertices > kMostShadedVertices) return;
    // Ages 1..249 fade in linearly (age 125 gives 0.5); any other age is full strength.
    const float fade = age >= 1 && age <= 249 ? float(age) / 250 : 1.0f;
    for (int k = 0; k < 3; ++k) {
        // Each rate takes a random step of up to about ±0.3 degree per call, and the angle follows
        // the rate.
        s.rate[k] += (Random01() - 0.5f) * 0.010471975f;
        s.angle[k] += s.rate[k];
    }
    const float range = float(s.high - s.low);
    const float scale = s.textureScale > 0 ? s.textureScale : 1;
    for (int i = 0; i < m->nvertices; ++i) {
        vt_vertex &v = m->vertices[i];
        // Two sines in -1..1, plus 2, over 4, give a wave in 0..1.
        const float wave = (std::sin((v.map.v[0] / scale + s.angle[0]) * 24 * s.factor[0]) +
                            std::sin((v.map.v[1] / scale + s.angle[1]) * 24 * s.factor[1]) + 2) /
                           4;
        // The edge factor is 1 at y = 0 and 0 at |y| = halfExtent, and goes below 0 past it; the
        // clamp then stops the shade at 0.
        const float edge = s.halfExtent > 0 ? 1 - std::fabs(v.p.v[1]) / s.halfExtent : 1;
        float shade = wave * range * edge * fade;
        shade = std::isfinite(shade) ? std::clamp(shade, 0.0f, std::max(range, 0.0f)) : 0;
        // The index falls from high toward low as the shade grows. For example, low 100, high 140
        // and shade 10 give 130.
        const int index = int(s.high) - int(shade);
        v.index = uint8_t(index);
        if (gCoreState.options.PixelDepth != 8) {
            v.red = 255;
            v.grn = 255;
            v.blu = uint8_t(index);
        }
    }
    VtModelUpdate(m, VT_MODU_VERTEX_COLOURS);
    if (item->avatar) {
        // The rates are in radians, so dividing by kDegrees turns them into degrees for a turn 20
        // times the rate.
        MatRotateZ(20 * s.rate[0] / kDegrees, item->avatar->matrix);
        MatRotateX(20 * s.rate[1] / kDegrees, item->avatar->matrix);
    }
}

void P3DSetupGasShell(SceneItem *item, const char *name) {
    vt_model *m = ModelOf(item);
    vt_material *material = name ? VtMaterialFind(name) : nullptr;
    if (material && gCoreState.options.CardMode) {
        material->flags = 0x20006;
        if (gPresentState.p3d.whiteAlphaMap) material->colour_map = gPresentState.p3d.whiteAlphaMap;
        material->opacity = 255;
        VtMaterialUpdate(material, VT_MATU_ALL);
    }
    // A first face that already carries the material stops the shading, so a repeat call does not
    // draw fresh colours.
    if (!m || !m->vertices || (m->nfaces && m->faces[0].material == material)) return;
    for (int i = 0; i < m->nvertices; ++i) {
        vt_vertex &v = m->vertices[i];
        // The colour is full at y = 0 and fades to the rims. Green is two thirds of red, and the
        // index is drawn from 128..255.
        const float f = Middleness(m, v.p.v[1], 1);
        const int c = dunRand15() % 255;
        v.red = uint8_t(float(c) * f);
        v.grn = uint8_t(float(2 * c / 3) * f);
        v.blu = uint8_t(float(c) * f);
        v.index = uint8_t((dunRand15() & 127) + 128);
    }
    AllFaces(m, material);
    m->flags = uint16_t((m->flags & ~0x4u) | 0x10u);
    VtModelUpdate(m, VT_MODU_ALL);
}

void P3DFadeEffectMaterial(vt_material *material, int32_t fade) {
    if (!material) return;
    // The top bits of the 16.16 fade: 0x800000 gives 128, and the result is held to 0..255.
    material->opacity = uint8_t(std::clamp(fade >> 16, 0, 255));
    VtMaterialUpdate(material, VT_MATU_ALL);
}

void P3DSetupPlasmaVideo(SceneItem *item) {
    vt_material *material = VtMaterialFind("plasmavid");
    vt_model *m = ModelOf(item);
    if (!material || !m) return;
    AllFaces(m, material);
    VtModelUpdate(m, VT_MODU_FACE_MATERIALS);
    // Tried is set even when the open failed, so the update below does not try again.
    if (!gPresentEffectsState.plasmaVideo) gPresentEffectsState.plasmaVideo = SmackOpenByName("plasma.smk");
    gPresentEffectsState.plasmaVideoTried = true;
}

// The film's frame, decoded at its own size, is drawn over the material's
// map at the map's size. Without the film the map keeps its picture.
void P3DUpdatePlasmaVideo(SceneItem *item) {
    const TDP *root = item && item->avatar ? item->avatar->root : nullptr;
    if (!root || !root->actor) return;
    // The film is opened here only if no set-up or earlier update tried.
    if (!gPresentEffectsState.plasmaVideo && !gPresentEffectsState.plasmaVideoTried) {
        gPresentEffectsState.plasmaVideo = SmackOpenByName("plasma.smk");
        gPresentEffectsState.plasmaVideoTried = true;
    }
    vt_material *material = VtMaterialFind("plasmavid");
    vt_pixelmap *map = material ? material->colour_map : nullptr;
    const bool wide = map && (map->type == VT_PMT_RGB_565 || map->type == VT_PMT_ARGB_4444);
    if (!gPresentEffectsState.plasmaVideo || !map || !map->pixels || (map->type != VT_PMT_INDEX_8 && !wide)) return;
    const int w = int(gPresentEffectsState.plasmaVideo->Width), h = int(gPresentEffectsState.plasmaVideo->Height);
    if (w <= 0 || h <= 0) return;
    static std::vector<uint8_t> frame;
    // One buffer, kept across calls and cleared to the film's size on each frame.
    frame.assign(size_t(w) * size_t(h), 0);
    if (!SmackNextFrameToBuffer(gPresentEffectsState.plasmaVideo, frame.data())) return;
    auto *pixels = static_cast<uint8_t *>(map->pixels);
    // A 16-bit map (an effect texture with its alpha) takes the film's
    // colours through the film's palette and keeps its own alpha.
    const uint8_t *palette = gPresentEffectsState.plasmaVideo->Palette;
    for (int y = 0; y < map->height; ++y)
        for (int x = 0; x < map->width; ++x) {
            // Nearest sampling: a film 320 wide over a 64-wide map takes every fifth column.
            const uint8_t index = frame[size_t(y * h / map->height) * size_t(w) + size_t(x * w / map->width)];
            uint8_t *at = pixels + size_t(map->base_y + y) * size_t(map->row_bytes);
            if (!wide) {
                at[map->base_x + x] = index;
                continue;
            }
            const uint8_t *c = palette + 3 * index;
            uint16_t v;
            std::memcpy(&v, at + 2 * size_t(map->base_x + x), 2);
            // RGB 565 keeps the top 5, 6 and 5 bits of red, green and blue. ARGB 4444 keeps the
            // map's alpha nibble and the top 4 bits of each colour. The film's palette has 3 bytes
            // per entry.
            if (map->type == VT_PMT_RGB_565) v = uint16_t((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | c[2] >> 3);
            else v = uint16_t((v & 0xF000) | (c[0] >> 4) << 8 | (c[1] >> 4) << 4 | c[2] >> 4);
            std::memcpy(at + 2 * size_t(map->base_x + x), &v, 2);
        }
    VtMapUpdate(map, VT_MAPU_ALL);
}

// Returns null and changes nothing unless both models have vertices and the counts match.
vt_material *P3DCopyModelInsideOut(vt_model *target, vt_model *source) {
    if (!target || !source || !target->vertices || !source->vertices || target->nvertices != source->nvertices)
        return nullptr;
    vt_material *material = target->nfaces ? target->faces[0].material : nullptr;
    // Only positions are copied; the target's other vertex fields stay as they were.
    for (int i = 0; i < target->nvertices; ++i) target->vertices[i].p = source->vertices[i].p;
    AllFaces(target, nullptr);
    VtModelUpdate(target, VT_MODU_ALL);
    P3DFlipModelFaces(target);
    if (material) {
        material->flags = 0x21004;
        VtMaterialUpdate(material, VT_MATU_ALL);
    }
    return material;
}

void P3DShadeModelVertices(vt_model *m, int low, int high, vt_pixelmap *, bool poles) {
    if (!m || !m->vertices || m->nvertices > kMostShadedVertices) return;
    const int span = high - low;
    for (int i = 0; i < m->nvertices; ++i) {
        vt_vertex &v = m->vertices[i];
        int index;
        // With poles, a random index in the span's upper half is scaled by the middleness (from
        // 0.85 of the bounds). For example, low 0 and high 100 give up to 100 at the middle and 0
        // at the rim, even when low is above 0.
        if (poles) {
            const int f = ClampToInt(Middleness(m, v.p.v[1], 0.85f) * 32768);
            const int half = span / 2;
            index = (dunRand15() * half / 32767 + half + low) * f / 32768;
        } else {
            // Cubing r skews toward the low end: r = 0.5 lands about 21% up the span, and r = 1
            // lands at high.
            const float r = Random01();
            index = ClampToInt(r * r * r * 0.9f * float(span) + 0.1f * float(span) + float(low));
        }
        index = std::clamp(index, 0, 255);
        v.index = uint8_t(index);
        if (gCoreState.options.PixelDepth != 8) PaletteColour(v, index);
    }
    // Vertices on few faces (poles, seams) are dark.
    std::vector<uint8_t> uses(size_t(m->nvertices), 0);
    // Counts are capped at 255, and corner indices past the vertex count are skipped. A vertex on
    // fewer than 6 faces becomes black with index 0.
    for (int f = 0; f < m->nfaces; ++f)
        for (uint16_t c : m->faces[f].vertices)
            if (c < m->nvertices && uses[c] < 255) ++uses[c];
    for (int i = 0; i < m->nvertices; ++i)
        if (uses[size_t(i)] < 6) {
            vt_vertex &v = m->vertices[i];
            v.index = 0;
            v.red = v.grn = v.blu = 0;
        }
    AllFaces(m, nullptr);
    VtModelUpdate(m, VT_MODU_ALL);
}

// Each star is a small triangle facing the centre at its direction, sized
// by the radius / 200 and coloured by its brightness.
vt_model *P3DBuildStarShell(int count, float radius) {
    // No more stars than the sky's table holds; zero or fewer gives null.
    const int n = std::min(count, int(gPresentSkyState.stars.count));
    if (n <= 0) return nullptr;
    // Three vertices and one face per star.
    vt_model *m = VtModelAllocate("StarShell", 3 * n, n);
    if (!m) return nullptr;
    m->flags |= VT_MODF_KEEP_SOURCE | VT_MODF_KEEP_SOURCE_ALT;
    const float size = radius / 200;
    for (int i = 0; i < n; ++i) {
        Vec3 d = {gPresentSkyState.stars.direction[i][0], gPresentSkyState.stars.direction[i][1],
                  gPresentSkyState.stars.direction[i][2]};
        VecNormalise(d);
        // Two directions across the star's.
        Vec3 a = std::fabs(d.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}, b;
        VecCross(d, a, b);
        VecNormalise(b);
        VecCross(b, d, a);
        // The star's ramp base plus its brightness, capped at 31.
        const int index = gPresentSkyState.stars.rampBase[i] + std::min<int>(gPresentSkyState.stars.brightness[i], 31);
        // An equilateral triangle of circumradius 1, scaled by size; for example, a radius of
        // 200000 gives size 1000.
        const float corners[3][2] = {{0, 1}, {0.866f, -0.5f}, {-0.866f, -0.5f}};
        for (int c = 0; c < 3; ++c) {
            vt_vertex &v = m->vertices[3 * i + c];
            v.p.v[0] = d.x * radius + (a.x * corners[c][1] + b.x * corners[c][0]) * size;
            v.p.v[1] = d.y * radius + (a.y * corners[c][1] + b.y * corners[c][0]) * size;
            v.p.v[2] = d.z * radius + (a.z * corners[c][1] + b.z * corners[c][0]) * size;
            v.index = uint8_t(index);
            PaletteColour(v, index);
            m->faces[i].vertices[c] = uint16_t(3 * i + c);
        }
    }
    VtModelAdd(m);
    VtModelUpdate(m, VT_MODU_ALL);
    return m;
}

// Only the film is closed here. Tried is reset, so the next update opens the film again.
void P3DForgetEffectModels() {
    gPresentEffectsState.plasmaModel = nullptr;
    if (gPresentEffectsState.plasmaVideo) SmackClose(gPresentEffectsState.plasmaVideo);
    gPresentEffectsState.plasmaVideo = nullptr;
    gPresentEffectsState.plasmaVideoTried = false;
    gPresentEffectsState.explosionQuad = nullptr;
    std::memset(gPresentEffectsState.beamModels, 0, sizeof gPresentEffectsState.beamModels);
}
