// The sun's glare and its lens flares: the star model's render callback
// draws the glare and queues the sun as a flare source; after the objects
// the lens-flare pass reads five depth samples round each source and, while
// any is clear, throws six reflections along the line through the screen
// centre. On the 3D card the sprites are quads batched into three models;
// at 8 bits shaded sprites; at 16 bits added glows.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "RES/util.h"
#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/numbers.h"
#include "core/options.h"
#include "os/machine/cpuinfo.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/frame_passes.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/sky/flares.h"
#include "present/sky/sky_state.h"
#include "render/vantor.h"
#include "world/records.h"

const uint8_t kFlareTints[8][4] = {{127, 0, 0, 0},     {127, 40, 47, 255},  {127, 47, 255, 47},  {127, 47, 255, 255},
                                   {127, 255, 36, 47}, {127, 255, 47, 255}, {127, 255, 207, 47}, {127, 255, 255, 255}};
const float kFlareSpritePlaces[kFlareSpriteCount][2] = {{1.95f, 0.3f}, {0.5f, 0.5f}, {0.7f, 0.9f},
                                                        {0.85f, 0.3f}, {0.9f, 1.0f}, {1.6f, 0.7f}};

namespace {

constexpr int kGlareMinimum = 23, kFlareMinimum = 28, kFlareMaximum = 54;
constexpr uint8_t kReflectionBits[kFlareSpriteCount] = {0, 16, 22, 0, 16, 16};
constexpr float kSampleOffsets[5][2] = {{0, 0}, {0, 0.17f}, {0.17f, 0}, {0, -0.17f}, {-0.17f, 0}};
constexpr float kFlareDepth[kFlareBatches] = {9899990.0f, 100.0f, 100.0f};
// A depth sample within five steps of the cleared far value sees the sky.
constexpr uint32_t kClearDepth = 0xFFFF - 4;

// The depth under a screen point of the current view, or the far value
// outside the target.
uint32_t DepthAt(int sx, int sy) {
    vt_pixelmap *depth = gCoreState.options.CardMode ? gPresentState.p3d.depth : gPresentState.p3d.depthTarget;
    if (!depth || !depth->pixels) return 0xFFFF;
    const int tx = sx - gPresentState.p3d.viewRect[0] + gPresentState.p3d.viewRectInTarget[0];
    const int ty = sy - gPresentState.p3d.viewRect[1] + gPresentState.p3d.viewRectInTarget[1];
    if (tx < -depth->origin_x || ty < -depth->origin_y || tx >= depth->width - depth->origin_x ||
        ty >= depth->height - depth->origin_y)
        return 0xFFFF;
    return VtPixelmapPixelGet(depth, tx, ty) & 0xFFFF;
}

uint16_t Add565(uint16_t pixel, int r, int g, int b) {
    const int pr = std::min(31, (pixel >> 11) + r), pg = std::min(63, ((pixel >> 5) & 63) + g),
              pb = std::min(31, (pixel & 31) + b);
    return uint16_t(pr << 11 | pg << 5 | pb);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The channels' lanes of eight pixels narrowed to 16 bits, in order.
__attribute__((target("avx2"))) inline __m128i Narrow8(__m256i v) {
    return _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// Eight pixels' tint added to a 16-bit row from p on, where mask is set:
// Add565's sums and limits, a pixel a 16-bit lane.
__attribute__((target("avx2"))) inline void AddGlow8(uint16_t *p, __m128i r, __m128i g, __m128i b, __m128i mask) {
    const __m128i cap = _mm_set1_epi16(63), full = _mm_set1_epi16(31);
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i pr = _mm_min_epi16(_mm_add_epi16(_mm_srli_epi16(old, 11), r), full);
    const __m128i pg = _mm_min_epi16(_mm_add_epi16(_mm_and_si128(_mm_srli_epi16(old, 5), cap), g), cap);
    const __m128i pb = _mm_min_epi16(_mm_add_epi16(_mm_and_si128(old, full), b), full);
    const __m128i out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(pr, 11), _mm_slli_epi16(pg, 5)), pb);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p),
                     _mm_or_si128(_mm_and_si128(mask, out), _mm_andnot_si128(mask, old)));
}

// Eight pixels of a glow row from dx, those of them at or past `first`, by
// the same operations in the same order as four at a time (no fused
// multiply-adds), so every pixel comes out as it would there; and, when
// mirror is not null, the same pixels of the row as far on the other side
// of the centre, whose glow is the same.
__attribute__((target("avx2"))) inline void GlowEightAvx2(uint16_t *at, uint16_t *mirror, int dx, int first, int dy,
                                                          int radius, float alpha, const uint8_t *tint) {
    const __m256 one = _mm256_set1_ps(1);
    const __m256i lane = _mm256_add_epi32(_mm256_set1_epi32(dx), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256 fdx = _mm256_cvtepi32_ps(lane);
    const __m256 d =
        _mm256_div_ps(_mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(fdx, fdx), _mm256_set1_ps(float(dy * dy)))),
                      _mm256_set1_ps(float(radius)));
    const __m256i inside = _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(first), lane),
                                               _mm256_castps_si256(_mm256_cmp_ps(d, one, _CMP_LT_OS)));
    if (_mm256_testz_si256(inside, inside)) return;
    const __m256 k = _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(alpha), _mm256_sub_ps(one, d)), _mm256_sub_ps(one, d));
    const __m128i cap = _mm_set1_epi16(63);
    const __m128i r = _mm_min_epi16(
        Narrow8(_mm256_srai_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(_mm256_set1_ps(float(tint[1])), k)), 3)), cap);
    const __m128i g = _mm_min_epi16(
        Narrow8(_mm256_srai_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(_mm256_set1_ps(float(tint[2])), k)), 2)), cap);
    const __m128i b = _mm_min_epi16(
        Narrow8(_mm256_srai_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(_mm256_set1_ps(float(tint[3])), k)), 3)), cap);
    const __m128i mask = Narrow8(inside);
    AddGlow8(at + dx, r, g, b, mask);
    if (mirror) AddGlow8(mirror + dx, r, g, b, mask);
}

// A glow row's pixels fromX..toX (at least eight), eight at a time, and
// the same of the mirror row when there is one; where the count is no
// multiple of eight the last eight are taken again, the pixels already
// drawn left out.
__attribute__((target("avx2"))) void GlowRowAvx2(uint16_t *at, uint16_t *mirror, int fromX, int toX, int dy, int radius,
                                                 float alpha, const uint8_t *tint) {
    int dx = fromX;
    for (; dx + 7 <= toX; dx += 8) GlowEightAvx2(at, mirror, dx, dx, dy, radius, alpha, tint);
    if (dx <= toX) GlowEightAvx2(at, mirror, toX - 7, dx, dy, radius, alpha, tint);
}

bool HasAvx2Glow() { return osCpuHasAvx2(); }
#else
void GlowRowAvx2(uint16_t *, uint16_t *, int, int, int, int, float, const uint8_t *) {}
bool HasAvx2Glow() { return false; }
#endif

// A round glow added to the 16-bit screen: the tint, brightest at the
// centre, scaled by alpha.
void Glow16(int x, int y, int colour, int size, float alpha) {
    const Surface &s = gPlatformState.ScreenSurface;
    if (!s.pixels || size <= 0) return;
    const uint8_t *tint = kFlareTints[colour & 7];
    const int radius = std::max(1, size / 2);
    const ClipRect &c = gRes.ViewClipRect;
    // Only the rows and columns on the view are walked.
    const auto within = [radius](int64_t v) { return int(std::clamp<int64_t>(v, -radius - 1, radius + 1)); };
    const int firstY = within(std::max<int64_t>(c.top, 0) - y), lastY = within(int64_t(c.bottom) - y);
    const int firstX = within(std::max<int64_t>(c.left, 0) - x), lastX = within(int64_t(c.right) - x);
    // Up to this radius a pixel's distance over the radius, in floats, is
    // under 1 exactly where dx^2 + dy^2 < radius^2 (the square root of a
    // whole number below radius^2 rounds below the radius, and the quotient
    // below 1): each row walks only the pixels inside the glow.
    constexpr int kExactRadius = 2047;
    const int64_t r2 = int64_t(radius) * radius;
    const bool wide = HasAvx2Glow();
    // The screen row dy from the centre, or null off the view or screen.
    const auto rowAt = [&](int dy) -> uint16_t * {
        const int py = y + dy;
        if (py < c.top || py > c.bottom || py < 0 || py >= s.height) return nullptr;
        return reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(s.pixels) + ptrdiff_t(py) * s.pitch);
    };
    for (int dy = firstY; dy <= lastY; ++dy) {
        uint16_t *const row = rowAt(dy);
        if (!row) continue;
        int fromX = firstX, toX = lastX;
        if (radius <= kExactRadius) {
            const int64_t room = r2 - int64_t(dy) * dy;  // dx^2 below this is inside
            if (room <= 0) continue;
            int half = int(std::sqrt(double(room)));
            while (int64_t(half) * half >= room) --half;
            while (int64_t(half + 1) * (half + 1) < room) ++half;
            fromX = std::max(fromX, -half);
            toX = std::min(toX, half);
        }
        // The columns on the view and the screen.
        const int64_t left = std::max<int64_t>({fromX, int64_t(c.left) - x, -int64_t(x)}),
                      right = std::min<int64_t>({toX, int64_t(c.right) - x, int64_t(s.width) - 1 - x});
        if (left > right) continue;
        fromX = int(left), toX = int(right);  // within the two before
        int dx = fromX;
        if (radius <= kExactRadius && wide && toX - fromX >= 7) {
            // Rows dy and -dy have the same columns and the same glow: the
            // one above the centre draws both, where both are on the view.
            uint16_t *const mirror = dy != 0 && -dy >= firstY && -dy <= lastY ? rowAt(-dy) : nullptr;
            if (dy > 0 && mirror) continue;
            GlowRowAvx2(row + x, mirror ? mirror + x : nullptr, fromX, toX, dy, radius, alpha, tint);
            continue;
        }
        if (radius <= kExactRadius) {
            // Four pixels at once by the same operations: dx^2 + dy^2 (below
            // 2^24 here) is made exactly in floats.
            const __m128 fdy2 = _mm_set1_ps(float(dy * dy)), rad = _mm_set1_ps(float(radius));
            const __m128 one = _mm_set1_ps(1), a = _mm_set1_ps(alpha);
            const __m128 tr = _mm_set1_ps(float(tint[1])), tg = _mm_set1_ps(float(tint[2])),
                         tb = _mm_set1_ps(float(tint[3]));
            for (; dx + 3 <= toX; dx += 4) {
                const __m128 fdx = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(dx), _mm_setr_epi32(0, 1, 2, 3)));
                const __m128 d = _mm_div_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(fdx, fdx), fdy2)), rad);
                const __m128i inside = _mm_castps_si128(_mm_cmplt_ps(d, one));
                if (_mm_movemask_epi8(inside) == 0) continue;
                const __m128 k = _mm_mul_ps(_mm_mul_ps(a, _mm_sub_ps(one, d)), _mm_sub_ps(one, d));
                const __m128i r = _mm_srai_epi32(_mm_cvttps_epi32(_mm_mul_ps(tr, k)), 3),
                              g = _mm_srai_epi32(_mm_cvttps_epi32(_mm_mul_ps(tg, k)), 2),
                              b = _mm_srai_epi32(_mm_cvttps_epi32(_mm_mul_ps(tb, k)), 3);
                uint16_t *at = row + x + dx;
                const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(at));
                // (Each at most 63: the sums stay in 16 bits and reach the limits as before.)
                const __m128i add = _mm_min_epi16(_mm_packs_epi32(r, g), _mm_set1_epi16(63));
                const __m128i addB = _mm_min_epi16(_mm_packs_epi32(b, b), _mm_set1_epi16(63));
                // Add565's sums and limits, a pixel a 16-bit lane.
                const __m128i pr = _mm_min_epi16(_mm_add_epi16(_mm_srli_epi16(old, 11), add), _mm_set1_epi16(31));
                const __m128i pg =
                    _mm_min_epi16(_mm_add_epi16(_mm_and_si128(_mm_srli_epi16(old, 5), _mm_set1_epi16(63)),
                                                _mm_unpackhi_epi64(add, add)),
                                  _mm_set1_epi16(63));
                const __m128i pb =
                    _mm_min_epi16(_mm_add_epi16(_mm_and_si128(old, _mm_set1_epi16(31)), addB), _mm_set1_epi16(31));
                const __m128i out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(pr, 11), _mm_slli_epi16(pg, 5)), pb);
                const __m128i mask = _mm_packs_epi32(inside, inside);
                _mm_storel_epi64(reinterpret_cast<__m128i *>(at),
                                 _mm_or_si128(_mm_and_si128(mask, out), _mm_andnot_si128(mask, old)));
            }
        }
        for (; dx <= toX; ++dx) {
            const int px = x + dx;
            const float d = std::sqrt(float(dx * dx + dy * dy)) / float(radius);
            if (d >= 1) continue;
            const float k = alpha * (1 - d) * (1 - d);
            row[px] = Add565(row[px], int(tint[1] * k) >> 3, int(tint[2] * k) >> 2, int(tint[3] * k) >> 3);
        }
    }
}

void QueueQuad(int x, int y, int colour, int batch, int size, float alpha) {
    FlareBatch &b = gPresentSkyState.lightFx.batches[batch];
    if (!b.model || b.count >= kFlareBatchQuads) return;
    const int texture = (colour >> 3) & 3;
    vt_material *material = gPresentState.p3d.effectMaterials[texture == 0 ? 0 : texture == 1 ? 1 : 2];
    const uint8_t *tint = kFlareTints[colour & 7];
    const int width = std::max<int>(1, gPlatformState.ScreenSurface.width),
              height = gPlatformState.ScreenSurface.height;
    const int scale = 64000 / width;
    const float cx = float((x - width / 2) * scale), cy = float((y - height / 2) * scale);
    const float r = float(size) * 50, z = kFlareDepth[batch];
    const float a = float(dunRand15() % 90) / 2;
    const int n = b.count * 4;
    static const float kCorner[4] = {0, 270, 180, 90};
    static const float kMap[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        vt_vertex &v = b.model->vertices[n + k];
        v.p = vt_vector3{{cx + r * CosDeg(a + kCorner[k]), cy + r * SinDeg(a + kCorner[k]), z}};
        v.map = vt_vector2{{kMap[k][0], kMap[k][1]}};
        v.index = uint8_t(tint[0] * alpha);
        v.red = uint8_t(tint[1] * alpha);
        v.grn = uint8_t(tint[2] * alpha);
        v.blu = uint8_t(tint[3] * alpha);
    }
    vt_face *f = b.model->faces + b.count * 2;
    const uint16_t faces[2][3] = {{uint16_t(n), uint16_t(n + 1), uint16_t(n + 3)},
                                  {uint16_t(n + 3), uint16_t(n + 1), uint16_t(n + 2)}};
    for (int k = 0; k < 2; ++k) {
        std::memcpy(f[k].vertices, faces[k], sizeof f[k].vertices);
        f[k].material = material;
    }
    ++b.count;
    b.model->nvertices = uint16_t(4 * b.count);
    b.model->nfaces = uint16_t(2 * b.count);
}

}  // namespace

void P3DDrawFlareSprite(int x, int y, int colour, int batch, int size, float alpha) {
    if (batch < 0 || batch >= kFlareBatches) return;
    if (gCoreState.options.CardMode) {
        QueueQuad(x, y, colour, batch, size, alpha);
    } else if (gCoreState.options.PixelDepth == 8) {
        DrawShadedSprite(&gPlatformState.ScreenSurface, 34, colour, 0, x, y, int16_t(size), 0, &gRes.ViewClipRect);
    } else {
        Glow16(x, y, colour, size, alpha);
    }
}

void P3DQueueStarFlare(vt_actor *actor, vt_model *, vt_material *, vt_order_table *, uint8_t, uint32_t) {
    vt_matrix34 m;
    if (VtModelToViewQuery(&m) != VT_E_OK) return;
    P3DStarFlareAt(actor ? static_cast<const TDP *>(actor->user) : nullptr, m.m[3][0], m.m[3][1], m.m[3][2]);
}

void P3DStarFlareAt(const TDP *tdp, float x, float y, float z) {
    if (z > 0 || z == 0) return;
    const float p = gPresentState.p3d.projectionScale;
    const ClipRect &clip = gRes.ViewClipRect;
    const float cx = float(clip.left + clip.right) / 2, cy = float(clip.top + clip.bottom) / 2;
    const float sx = -x * p / z + cx, sy = y * p / z + cy;
    if (!(sx >= clip.left && sx <= clip.right && sy >= clip.top && sy <= clip.bottom)) return;
    float r = tdp ? tdp->radius : 0;
    if (r == 0 && tdp && tdp->owner && tdp->owner->avatar && tdp->owner->avatar->root)
        r = tdp->owner->avatar->root->radius;
    const Vec3 v = tdp ? tdp->viewPosition : Vec3{0, 0, 0};
    const float d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A glare is drawn no larger than a sprite can be.
    int size = d > 0 ? std::min(ClampToInt(r * 1800 / 2.0f / d * (p / 322)), 32767) : 0;
    if (size < kGlareMinimum) size = kGlareMinimum;
    const uint8_t colour = tdp ? uint8_t(tdp->colourIndex) : 0;
    P3DDrawFlareSprite(ClampToInt(sx), ClampToInt(sy), colour, 0, size / 2, 1.0f);
    P3DDrawFlareSprite(ClampToInt(sx), ClampToInt(sy), 15, 0, size / 5, 1.0f);
    if (gPresentSkyState.lightFx.sourceCount >= kLensFlareSources || size < kFlareMinimum) return;
    LensFlareSource &s = gPresentSkyState.lightFx.sources[gPresentSkyState.lightFx.sourceCount++];
    s = LensFlareSource{int16_t(sx), int16_t(sy), 255, int16_t(std::min(size, kFlareMaximum)), colour};
}

void P3DDrawLensFlares() {
    gPresentSkyState.lightFx.reflectionsDrawn = 0;
    const float cx = gPresentState.p3d.viewCentre[0], cy = gPresentState.p3d.viewCentre[1];
    for (int i = gPresentSkyState.lightFx.sourceCount - 1; i >= 0; --i) {
        LensFlareSource &s = gPresentSkyState.lightFx.sources[i];
        int clear = 5;
        if (!gCoreState.options.optNoZLock) {
            clear = 0;
            for (const auto &o : kSampleOffsets)
                clear += DepthAt(s.x + ClampToInt(s.size * o[0]), s.y + ClampToInt(s.size * o[1])) >= kClearDepth;
        }
        // One clear sample in five is enough to see the flares.
        if (clear > 0) {
            const float visibility = float(clear) * 0.2f;
            const float ox = s.x - cx, oy = s.y - cy;
            for (int k = 0; k < kFlareSpriteCount; ++k) {
                const float place = kFlareSpritePlaces[k][0], scale = kFlareSpritePlaces[k][1];
                const int colour =
                    gCoreState.options.CardMode ? (s.colour | kReflectionBits[k]) : ((s.colour & 7) | 32);
                P3DDrawFlareSprite(ClampToInt(cx - ox * place), ClampToInt(cy - oy * place), colour, 1,
                                   ClampToInt(s.size * scale), visibility);
                ++gPresentSkyState.lightFx.reflectionsDrawn;
            }
        }
        s.active = 0;
    }
    gPresentSkyState.lightFx.sourceCount = 0;
}

void P3DLensFlarePass() { P3DDrawLensFlares(); }

void P3DCreateFlareModels() {
    for (FlareBatch &b : gPresentSkyState.lightFx.batches) {
        b.count = 0;
        b.model = nullptr;
        vt_model *m = VtModelAllocate("LensReflec", 4 * kFlareBatchQuads, 2 * kFlareBatchQuads);
        if (!m) continue;
        m->flags |= 134;
        m->nvertices = m->nfaces = 0;
        b.model = VtModelAdd(m);
    }
}

// The batch drawn by the flare world's camera (the cockpit world's, on the
// 3D card), then emptied.
void P3DRenderFlareBatch(int batch) {
    if (batch < 0 || batch >= kFlareBatches) return;
    FlareBatch &b = gPresentSkyState.lightFx.batches[batch];
    if (b.count < 1 || !b.model) return;
    if (gPresentState.p3d.cockpitWorld && gPresentState.p3d.cockpitCamera && gPresentState.p3d.screen) {
        VtModelUpdate(b.model, 0x7FFF);
        vt_actor *a = VtActorAllocate(VT_ACTOR_MODEL, nullptr);
        if (a) {
            a->model = b.model;
            VtActorAdd(gPresentState.p3d.cockpitWorld, a);
            vt_actor *panel = gPresentState.p3d.panelActor;
            if (panel) VtActorRemove(panel);
            VtZsSceneRender(gPresentState.p3d.cockpitWorld, gPresentState.p3d.cockpitCamera, gPresentState.p3d.screen);
            if (panel) VtActorAdd(gPresentState.p3d.cockpitWorld, panel);
            VtActorRemove(a);
            VtActorFree(a);
        }
    }
    b.count = 0;
    b.model->nvertices = b.model->nfaces = 0;
}
