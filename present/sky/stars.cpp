// The star list and the star pass.
#include "present/sky/stars.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "RES/util.h"
#include "core/core_state.h"
#include "core/numbers.h"
#include "core/options.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/frame_passes.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/sky/sky_state.h"
#include "render/vantor.h"
#include "world/records.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

// A 16-bit star moving this far (half its larger step plus one) in a frame
// is not drawn that frame.
constexpr float kWideBlurLimit = 20;

const uint8_t *Palette() { return gRes.CurrentPalette ? gRes.CurrentPalette : gPlatformState.LastPalette; }

struct Rgb {
    int r, g, b;
};

Rgb PaletteRgb(const uint8_t *palette, int index) {
    if (!palette) return {0, 0, 0};
    const uint8_t *e = palette + 4 * (index & 0xFF);
    return {e[0], e[1], e[2]};
}

uint16_t Pack565(int r, int g, int b) {
    return uint16_t((std::min(r, 255) >> 3) << 11 | (std::min(g, 255) >> 2) << 5 | std::min(b, 255) >> 3);
}

// The colour of a 16-bit streak star over what the pixel holds: added to a
// lit pixel, alone over a black one. Both take the star's own ramp entry.
uint16_t WideColour(uint32_t existing, int entry, float k) {
    const Rgb c = PaletteRgb(Palette(), entry);
    if (existing == 0) return Pack565(int(float(c.r) / k), int(float(c.g) / k), int(float(c.b) / k));
    const int r = int((existing >> 11) & 31) * 8, g = int((existing >> 5) & 63) * 4, b = int(existing & 31) * 8;
    return Pack565(r + int(float(c.r) / k), g + int(float(c.g) / k), b + int(float(c.b) / k));
}

// A star's pixels read and written in place where the target is plain memory
// of one or two bytes a pixel, by the memory device's own clip and layout;
// any other target through its device. A pass plots a few hundred stars,
// and a call through the device's table for each cost more than the star.
struct StarPixels {
    vt_pixelmap *pm;
    uint8_t *pixels;
    ptrdiff_t pitch;
    int64_t originX, originY, width, height;
    int bytes;

    explicit StarPixels(vt_pixelmap *target) : pm(target), pixels(nullptr), pitch(0), bytes(0) {
        const vt_device_pixelmap_dispatch *d = target->dispatch;
        const int b = VtPixelmapTypeBytes(target->type);
        originX = target->origin_x, originY = target->origin_y, width = target->width, height = target->height;
        if (!d || d->pixelSet != _M_br_device_pixelmap_mem_pixelSet ||
            d->pixelQuery != _M_br_device_pixelmap_mem_pixelQuery || !target->pixels || (b != 1 && b != 2))
            return;
        bytes = b;
        pitch = target->row_bytes;
        pixels =
            static_cast<uint8_t *>(target->pixels) + ptrdiff_t(target->base_y) * pitch + ptrdiff_t(target->base_x) * b;
    }

    // The pixel's address, null where it lies off the target.
    uint8_t *at(int x, int y) const {
        const int64_t px = originX + x, py = originY + y;
        if (px < 0 || py < 0 || px >= width || py >= height) return nullptr;
        return pixels + ptrdiff_t(py) * pitch + ptrdiff_t(px) * bytes;
    }

    uint32_t get(int x, int y) const {
        if (!bytes) return VtPixelmapPixelGet(pm, x, y);
        const uint8_t *p = at(x, y);
        if (!p) return 0;
        if (bytes == 1) return *p;
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }

    void set(int x, int y, uint32_t colour) const {
        if (!bytes) return VtPixelmapPixelSet(pm, x, y, colour);
        uint8_t *p = at(x, y);
        if (!p) return;
        if (bytes == 1) {
            *p = uint8_t(colour);
            return;
        }
        const uint16_t v = uint16_t(colour);
        std::memcpy(p, &v, 2);
    }
};

}  // namespace

uint8_t P3DStarBrightness(float magnitude) {
    // A magnitude value outside 12..21 (or none at all) would wrap in the
    // byte into a star of any brightness: it is held at the ends instead.
    if (std::isnan(magnitude)) return kStarDimmest;
    const double top = std::pow(2.512, 33.0 - double(magnitude)) - std::pow(2.512, 12.0);
    const double value = 8 + 24 - top * 24 / (std::pow(2.512, 21.0) - std::pow(2.512, 12.0));
    if (!(value >= kStarDimmest)) return kStarDimmest;
    if (value >= kStarBrightest) return kStarBrightest;
    return uint8_t(value);
}

void P3DGenerateStarfieldFrom(int count, P3DCatalogueReader catalogue) {
    gPresentSkyState.starResetStreaks = 0;
    const int n = std::clamp(count, 0, kStarMax);
    gPresentSkyState.stars.count = int16_t(n);
    int made = 0;
    if (catalogue) {
        P3DCatalogueStar record;
        for (int index = 1; made < n && catalogue(index, &record); ++index) {
            if (!(record.flags & 0x100)) continue;
            // A record at the origin or out of all reach points nowhere: it
            // is no star of the sky.
            const double length = VecLengthApproxDouble({record.x, record.y, record.z});
            if (!(length > 0) || !std::isfinite(length)) continue;
            const double scale = kStarDistance / length;
            gPresentSkyState.stars.direction[made][0] = float(record.x * scale);
            gPresentSkyState.stars.direction[made][1] = float(record.y * scale);
            gPresentSkyState.stars.direction[made][2] = float(record.z * scale);
            gPresentSkyState.stars.brightness[made] = P3DStarBrightness(record.magnitude);
            gPresentSkyState.stars.rampBase[made] = kStarRampBase;
            ++made;
        }
        // A catalogue with fewer seen stars than asked for gives fewer.
        gPresentSkyState.stars.count = int16_t(made);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const float a = float(dunRand15()) * 2 * 3.1415f / 32767;
        const float t = std::pow(float(dunRand15()) / 32767, 1.5f);
        const float b = (float(dunRand15()) * 3.1415f / 32767 - 1.57075f) * t;
        gPresentSkyState.stars.direction[i][0] = std::cos(b) * std::cos(a) * kStarDistance;
        gPresentSkyState.stars.direction[i][1] = std::sin(b) * kStarDistance;
        gPresentSkyState.stars.direction[i][2] = std::cos(b) * std::sin(a) * kStarDistance;
        gPresentSkyState.stars.brightness[i] = uint8_t(8 + dunRand15() * 28 / 32767);
        gPresentSkyState.stars.rampBase[i] = kStarRampBase;
    }
}

bool P3DReadStarCatalogue(int index, P3DCatalogueStar *out) {
    if (index < 0 || index >= kStarCount) return false;
    const StarRecord &s = gWorldUniverseState.dunStars[index];
    *out = {s.x, s.y, s.z, s.magnitude, s.flags};
    return true;
}

// The universe's star catalogue once it is read; random stars without it.
void P3DGenerateStarfield(int count) {
    P3DGenerateStarfieldFrom(int16_t(count),
                             gWorldUniverseState.dunStarCatalogueLoaded ? P3DReadStarCatalogue : nullptr);
}

void P3DDrawStarsInto(vt_pixelmap *pm, const float view[3][3], float scale, int pixelDepth) {
    --gPresentSkyState.starStreakCounter;
    if (!pm) return;
    const float halfW = float(pm->width / 2), halfH = float(pm->height / 2);
    const int n = std::clamp(int(gPresentSkyState.stars.count), 0, kStarMax);
    // Every star is projected and its place kept only where it lies ahead
    // (a star behind keeps its last one), four stars at a time: the same
    // operations in the same order as one at a time, so the same places.
    StarList &stars = gPresentSkyState.stars;
    const float a = view[0][0], b = view[0][1], c = view[0][2], e = view[1][0], f = view[1][1], g = view[1][2],
                h = view[2][0], k = view[2][1], l = view[2][2];
    int i = 0;
#if defined(__SSE2__)
    {
        const __m128 va = _mm_set1_ps(a), vb = _mm_set1_ps(b), vc = _mm_set1_ps(c), ve = _mm_set1_ps(e),
                     vf = _mm_set1_ps(f), vg = _mm_set1_ps(g), vh = _mm_set1_ps(h), vk = _mm_set1_ps(k),
                     vl = _mm_set1_ps(l), vs = _mm_set1_ps(scale), w = _mm_set1_ps(halfW), nw = _mm_set1_ps(-halfW),
                     t = _mm_set1_ps(halfH), nt = _mm_set1_ps(-halfH);
        for (; i + 4 <= n; i += 4) {
            const float *d = stars.direction[i];
            const __m128 dx = _mm_setr_ps(d[0], d[3], d[6], d[9]), dy = _mm_setr_ps(d[1], d[4], d[7], d[10]),
                         dz = _mm_setr_ps(d[2], d[5], d[8], d[11]);
            const __m128 vx = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, va), _mm_mul_ps(dy, vb)), _mm_mul_ps(dz, vc));
            const __m128 vy = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, ve), _mm_mul_ps(dy, vf)), _mm_mul_ps(dz, vg));
            const __m128 vz = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, vh), _mm_mul_ps(dy, vk)), _mm_mul_ps(dz, vl));
            const __m128 ahead = _mm_cmpgt_ps(vz, _mm_setzero_ps());
            const __m128 sx = _mm_div_ps(_mm_mul_ps(vx, vs), vz), sy = _mm_div_ps(_mm_mul_ps(vy, vs), vz);
            float *place = stars.screen[i];
            const __m128 keepLo = _mm_unpacklo_ps(ahead, ahead), keepHi = _mm_unpackhi_ps(ahead, ahead);
            const __m128 oldLo = _mm_loadu_ps(place), oldHi = _mm_loadu_ps(place + 4);
            _mm_storeu_ps(place, _mm_or_ps(_mm_and_ps(keepLo, _mm_unpacklo_ps(sx, sy)), _mm_andnot_ps(keepLo, oldLo)));
            _mm_storeu_ps(place + 4,
                          _mm_or_ps(_mm_and_ps(keepHi, _mm_unpackhi_ps(sx, sy)), _mm_andnot_ps(keepHi, oldHi)));
            const __m128 inside = _mm_and_ps(_mm_and_ps(ahead, _mm_and_ps(_mm_cmple_ps(nw, sx), _mm_cmple_ps(sx, w))),
                                             _mm_and_ps(_mm_cmple_ps(nt, sy), _mm_cmple_ps(sy, t)));
            const int bits = _mm_movemask_ps(inside);
            for (int j = 0; j < 4; ++j) stars.visible[i + j] = uint8_t((bits >> j) & 1);
        }
    }
#endif
    for (; i < n; ++i) {
        const float *d = stars.direction[i];
        const float vx = d[0] * a + d[1] * b + d[2] * c;
        const float vy = d[0] * e + d[1] * f + d[2] * g;
        const float vz = d[0] * h + d[1] * k + d[2] * l;
        const bool ahead = vz > 0;
        const float sx = vx * scale / vz, sy = vy * scale / vz;
        stars.screen[i][0] = ahead ? sx : stars.screen[i][0];
        stars.screen[i][1] = ahead ? sy : stars.screen[i][1];
        stars.visible[i] = ahead & (-halfW <= sx) & (sx <= halfW) & (-halfH <= sy) & (sy <= halfH);
    }
    if (gPresentSkyState.starResetStreaks) {
        std::memcpy(gPresentSkyState.stars.previouslyVisible, gPresentSkyState.stars.visible,
                    sizeof gPresentSkyState.stars.visible);
        for (int i = 0; i < n; ++i) {
            gPresentSkyState.stars.previous[i][0] = std::trunc(gPresentSkyState.stars.screen[i][0]);
            gPresentSkyState.stars.previous[i][1] = std::trunc(gPresentSkyState.stars.screen[i][1]);
        }
        gPresentSkyState.starResetStreaks = 0;
    }
    const bool wide = pixelDepth != 8;
    const uint8_t *palette = Palette();
    const StarPixels target(pm);
    if (gPresentSkyState.starStreakCounter != 0) {
        for (int i = 0; i < n; ++i) {
            if (!gPresentSkyState.stars.visible[i]) continue;
            const int index =
                gPresentSkyState.stars.rampBase[i] + std::min<int>(gPresentSkyState.stars.brightness[i], 31);
            target.set(ClampToInt(gPresentSkyState.stars.screen[i][0]), ClampToInt(gPresentSkyState.stars.screen[i][1]),
                       wide ? PaletteToRgb565(palette, unsigned(index)) : uint32_t(index));
        }
        return;
    }
    // The streaks first, of the stars seen in both frames, in the stars'
    // order; then every star takes its place and sight of this frame, all
    // at once. A star passed over keeps its last place (the next frame
    // measures its move from there): it was seen in both, so its sight is
    // the same either way.
    struct Kept {
        int index;
        float x, y;
    };
    Kept kept[kStarMax];
    int keptCount = 0;
    const auto streak = [&](int i) {
        const int cx = ClampToInt(stars.screen[i][0]), cy = ClampToInt(stars.screen[i][1]);
        const int px = ClampToInt(stars.previous[i][0]), py = ClampToInt(stars.previous[i][1]);
        const int dx = std::abs(px - cx), dy = std::abs(py - cy);
        const int s = dx + dy;
        float k = float(std::max(dx, dy)) * 0.5f + 1;
        const int base = stars.rampBase[i];
        const int brightness = stars.brightness[i];
        uint32_t colour;
        bool draw = true;
        if (wide) {
            if (k >= kWideBlurLimit) {
                kept[keptCount++] = {i, stars.previous[i][0], stars.previous[i][1]};
                return;
            }
            uint32_t existing = 0;
            if (gCoreState.options.optNoStreaks) k = std::max(k / 2, 1.0f);
            else existing = target.get(cx, cy);
            colour = WideColour(existing, base + std::min(brightness, 31), k);
        } else {
            // Over a lit pixel the star adds the pixel's place in its ramp.
            const int p = int(target.get(cx, cy));
            const int rampStart = ((p - 16) & ~31) + 16;
            float v = float(brightness) / k;
            if (p != kStarRampBase) v += float((p - rampStart) * 13 / 32);
            v = std::min(v, 31.0f);
            colour = uint32_t(base + int(v));
            draw = v >= 3;
        }
        if (!draw) {
            // too faint over what is there
        } else if (s < 1 || gCoreState.options.optNoStreaks) {
            target.set(cx, cy, colour);
        } else if (s <= 2) {
            target.set(cx, cy, colour);
            target.set(px, py, colour);
        } else {
            VtPixelmapLine(pm, px, py, cx, cy, colour);
        }
    };
    // Sixteen stars' sights at a time: most stars are seen in neither frame.
    static_assert(kStarMax % 16 == 0, "the sights are read sixteen at a time");
    for (int from = 0; from < n; from += 16) {
        unsigned both = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i *>(stars.visible + from)),
                      before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(stars.previouslyVisible + from));
        both = ~unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(now, zero), _mm_cmpeq_epi8(before, zero)))) &
               0xFFFFu;
#else
        for (int l = 0; l < 16; ++l)
            both |= unsigned(stars.visible[from + l] != 0 && stars.previouslyVisible[from + l] != 0) << l;
#endif
        if (n - from < 16) both &= (1u << (n - from)) - 1;
        for (; both; both &= both - 1) streak(from + __builtin_ctz(both));
    }
    // Each place's whole pixels, as ClampToInt takes them: past the integers'
    // top the largest, not a number nought.
    int at = 0;
#if defined(__SSE2__)
    {
        const __m128 top = _mm_set1_ps(2147483648.0f);
        const __m128i largest = _mm_set1_epi32(INT32_MAX);
        // Two stars' places at a time.
        for (; at + 2 <= n; at += 2) {
            const __m128 v = _mm_loadu_ps(&stars.screen[at][0]);
            const __m128i above = _mm_castps_si128(_mm_cmpge_ps(v, top)),
                          none = _mm_castps_si128(_mm_cmpunord_ps(v, v));
            __m128i whole = _mm_cvttps_epi32(v);
            whole = _mm_or_si128(_mm_and_si128(above, largest), _mm_andnot_si128(above, whole));
            _mm_storeu_ps(&stars.previous[at][0], _mm_cvtepi32_ps(_mm_andnot_si128(none, whole)));
        }
    }
#endif
    for (; at < n; ++at)
        for (int c = 0; c < 2; ++c) stars.previous[at][c] = float(ClampToInt(stars.screen[at][c]));
    std::memcpy(stars.previouslyVisible, stars.visible, size_t(n));
    for (int k = 0; k < keptCount; ++k) {
        stars.previous[kept[k].index][0] = kept[k].x;
        stars.previous[kept[k].index][1] = kept[k].y;
    }
}

void P3DDrawStarField() {
    const SceneItem *viewer = gPresentState.p3d.viewObject;
    if (!viewer || !viewer->sim) {
        --gPresentSkyState.starStreakCounter;
        return;
    }
    // Another viewer, or a cut of the camera (the end of a scripted cut, a
    // change of the view), is a jump of the view: no streak across it. A
    // streak measured across the jump is too long to show, and the frame of
    // the cut had no star at all: one flat frame of the view's ground.
    if (viewer != gPresentSkyState.lastViewer || gPresentState.cameraCut[0]) gPresentSkyState.starResetStreaks = 1;
    gPresentState.cameraCut[0] = 0;
    gPresentSkyState.lastViewer = viewer;
    const Mat4 &m = viewer->sim->matrix;
    const float view[3][3] = {{m.m[0], m.m[1], m.m[2]}, {m.m[4], m.m[5], m.m[6]}, {m.m[8], m.m[9], m.m[10]}};
    P3DDrawStarsInto(gPresentState.p3d.colourTarget, view, gPresentState.p3d.projectionScale,
                     gCoreState.options.PixelDepth);
}

void P3DResetStarState() {
    gPresentSkyState.starStreakCounter = 0;
    gPresentSkyState.starResetStreaks = 0;
    gPresentSkyState.lastViewer = nullptr;
}
