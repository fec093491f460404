// The software particle pass: every system hung on the scene's objects is
// drawn into the view after the objects, as shaded sprites, streaks from
// each point's last place on the screen, or filled triangles, each tested
// against the view's depth buffer. The stand-in model the systems show in
// the scene projects their points while the scene renders.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "core/core_state.h"
#include "core/numbers.h"
#include "core/options.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/effects/effect_models.h"
#include "present/effects/effects_state.h"
#include "present/effects/nav_lights.h"
#include "present/effects/particle_draw.h"
#include "present/effects/particles.h"
#include "present/frame_passes.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/sky/flares.h"
#include "present/sky/sky.h"
#include "present/sky/sky_state.h"
#include "present/sky/stars.h"
#include "render/vantor.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace {

constexpr float kSpriteMax = 5000;

// Where the view's colour and depth targets put a projected point on the
// screen, and the depth the scene left there.
struct Target {
    int baseX = 0, baseY = 0, width = 0, height = 0;
    const vt_pixelmap *depth = nullptr;
    ClipRect clip = {0, 0, 0, 0};
    const uint8_t *palette = nullptr;
    bool wide = false;  // 16-bit display
};

Target CurrentTarget() {
    Target t;
    const vt_pixelmap *c = gPresentState.p3d.colourTarget;
    if (c) {
        t.baseX = c->base_x;
        t.baseY = c->base_y;
        t.width = c->width;
        t.height = c->height;
    } else {
        t.width = gPlatformState.ScreenSurface.width;
        t.height = gPlatformState.ScreenSurface.height;
    }
    t.depth = gPresentState.p3d.depthTarget;
    t.clip = {gPresentState.p3d.viewRect[0], gPresentState.p3d.viewRect[1], gPresentState.p3d.viewRect[2],
              gPresentState.p3d.viewRect[3]};
    if (t.clip.right <= t.clip.left || t.clip.bottom <= t.clip.top)
        t.clip = {int16_t(t.baseX), int16_t(t.baseY), int16_t(t.baseX + t.width - 1), int16_t(t.baseY + t.height - 1)};
    t.palette = gRes.CurrentPalette ? gRes.CurrentPalette : gPlatformState.LastPalette;
    t.wide = SurfaceBytesPerPixel(&gPlatformState.ScreenSurface) == 2;
    return t;
}

float CameraDepth(float screenZ) {
    const float d = gPresentState.p3d.mainCamera ? VtZbScreenZToDepth(screenZ, gPresentState.p3d.mainCamera) : 0;
    return std::fabs(d);
}

// The brightness of a streak after its length: a long one is dimmed, but
// never below the floor (nor brightened to it).
float Dimmed(float brightness, float length, float from, float floor) {
    if (length <= from) return brightness;
    const float dimmed = brightness * from / length;
    const float least = brightness < floor ? brightness : floor;
    return dimmed < least ? least : dimmed;
}

// What every streak of a system shares, settled once for the system.
struct StreakStyle {
    bool ownColour, stream, card;
    int16_t particleLife;
    // A live point's life x 54 over the system's point life, as one
    // multiply: 2^40 / particleLife rounded up is exact for every quotient
    // of a 16-bit life (numerators under 2^21, divisors under 2^15).
    uint64_t lifeScale;
    const uint8_t *ramp;
    // At 16 bits: the screen pixels a streak's end may be plotted on, the
    // view's clip within the screen.
    int left, top, right, bottom;
    uint8_t *pixels;
    ptrdiff_t pitch;
    // The whole target lies within those: a point on the target (as every
    // streak's end drawn is) needs no test against them.
    bool within;
};

StreakStyle StyleOf(const Target &t, const ParticleSystem *ps) {
    const Surface &screen = gPlatformState.ScreenSurface;
    StreakStyle s = {(ps->flags & ParticleFlag::OwnColour) != 0,
                     (ps->flags & ParticleFlag::Stream) != 0,
                     gCoreState.options.CardMode != 0,
                     ps->particleLife,
                     ps->particleLife > 0 ? (uint64_t(1) << 40) / uint64_t(ps->particleLife) + 1 : 0,
                     ps->ramp,
                     std::max<int>(t.clip.left, 0),
                     std::max<int>(t.clip.top, 0),
                     std::min<int>(t.clip.right, screen.width - 1),
                     std::min<int>(t.clip.bottom, screen.height - 1),
                     screen.pixels,
                     screen.pitch,
                     false};
    s.within = s.left <= t.baseX && s.top <= t.baseY && int64_t(t.baseX) + t.width - 1 <= s.right &&
               int64_t(t.baseY) + t.height - 1 <= s.bottom;
    return s;
}

// Plain: the streak of most systems, known before its points are met: a
// ramp's colours by the point life, the short streak's dimming, plotted at
// 16 bits on a target within the view's clip. Its rules are not asked again
// at each point.
template <bool Plain>
void DrawStreak(const Target &t, const StreakStyle &s, Particle &p, int x, int y) {
    const bool ownColour = !Plain && s.ownColour, stream = !Plain && s.stream, card = !Plain && s.card,
               wide = Plain || t.wide, within = Plain || s.within;
    const bool had = p.local.z != 0;
    const float fromX = p.local.x, fromY = p.local.y;
    p.local = {float(x), float(y), 1};
    if (!had) return;
    int row;
    float brightness;
    if (ownColour) {
        const int c = p.colour & 0xFF;
        row = ((c + 16) & 0xE0) - 16;
        brightness = float(c - row);
    } else {
        // The ramp step by the point's life left.
        // The pass draws live points only: the life is above 0.
        int step = Plain || s.particleLife > 0 ? int((uint64_t(p.life * 54) * s.lifeScale) >> 40) : 31;
        if (step > 31) step = 31;
        if (step < 0) step = 0;
        row = ((s.ramp[step] + 16) & 0xE0) - 16;
        brightness = float(step) * 0.8f;
    }
    const float dx = float(x) - fromX, dy = float(y) - fromY;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length >= 40) return;
    if (stream) brightness = Dimmed(brightness, length, 16, 8);
    else if (!card) brightness = Dimmed(brightness, length, 4, 4);
    // Between 0 and 31 here: the whole part is the level.
    const int level = int(brightness);
    if (level <= 0) return;
    const int colour = row + level;
    const int ax = t.baseX + x, ay = t.baseY + y;
    if (!wide) {
        DrawLineClipped(&gPlatformState.ScreenSurface, t.baseX + ClampToInt(fromX), t.baseY + ClampToInt(fromY), ax, ay,
                        colour & 0xFF, &t.clip);
        return;
    }
    if (!within && (ax < s.left || ax > s.right || ay < s.top || ay > s.bottom)) return;
    const uint16_t pixel = PaletteToRgb565(t.palette, unsigned(colour));
    std::memcpy(s.pixels + ptrdiff_t(ay) * s.pitch + 2 * ptrdiff_t(ax), &pixel, 2);
}

}  // namespace

// Before a set-up has begun the library (a world run alone) there is no
// scene to hang systems on, and a model made then would outlive it.
vt_model *P3DParticleDummyModel() {
    if (gPresentEffectsState.dummy) return gPresentEffectsState.dummy;
    if (!VtSceneDbRoot()) return nullptr;
    vt_model *m = VtModelAllocate("particledummy", 8, 8);
    if (!m) return nullptr;
    // Never culled: the callback runs whenever the scene is drawn.
    m->flags |= 0x26 | VT_MODF_CUSTOM_BOUNDS;
    m->custom = reinterpret_cast<vt_model_custom_cbfn *>(P3DRenderParticleDummy);
    for (int k = 0; k < 3; ++k) {
        m->bounds.min.v[k] = -1e32f;
        m->bounds.max.v[k] = 1e32f;
    }
    m->radius = 1e32f;
    gPresentEffectsState.dummy = VtModelAdd(m);
    // Without a scene database to keep it the model would be lost.
    if (!gPresentEffectsState.dummy) VtModelFree(m);
    return gPresentEffectsState.dummy;
}

ParticleShown *P3DParticleShownOf(const ParticleSystem *ps) {
    const ParticleSystem *large = gWorldPoolsState.dunLargeParticlePool;
    const ParticleSystem *small = gWorldPoolsState.dunSmallParticlePool;
    int slot;
    if (ps >= large && ps < large + kMaxLargeParticleSystems) slot = int(ps - large);
    else if (ps >= small && ps < small + kMaxSmallParticleSystems) slot = kMaxLargeParticleSystems + int(ps - small);
    else return nullptr;
    ParticleShown *shown = &gPresentEffectsState.shown[slot];
    // A slot taken again is another system: nothing it recorded holds.
    if (shown->system != ps) {
        shown->system = ps;
        shown->hasList = shown->hasLive = false;
    }
    return shown;
}

void P3DParticlePointsChanged(const ParticleSystem *ps) {
    if (ParticleShown *shown = P3DParticleShownOf(ps)) shown->hasList = shown->hasLive = false;
}

void P3DRenderParticleDummy(vt_actor *actor, vt_model *, vt_material *, vt_order_table *, uint8_t, uint32_t) {
    const auto *tdp = actor ? static_cast<const TDP *>(actor->user) : nullptr;
    ParticleSystem *ps = ParticleSystemOf(tdp);
    if (!ps) return;
    // The points worth the particle pass's look are listed as they are
    // projected, when nothing may move them before the pass: the system's
    // update of this frame is behind it (a frame's one update stamps it;
    // frame 0 is also the stamp of a record never updated). The pass
    // otherwise met every record again, cold, dead or off the screen as
    // most are.
    ParticleShown *shown = P3DParticleShownOf(ps);
    const uint32_t frame = gCoreState.frame.dunFrameCounter;
    const bool listing = shown && frame != 0 && ps->frameStamp == frame && ps->count <= kLargeParticleCount;
    // The update's list of the points it left alive, of this frame, spares
    // the walk over the dead; a burst, nav lights and a swarm wake and put
    // out points after the mover made it.
    const bool fromLive = listing && shown->hasLive && shown->listed == frame && shown->count == ps->count &&
                          !(ps->flags & (ParticleFlag::RingBurst | ParticleFlag::NavLights | ParticleFlag::Swarm));
    if (shown) shown->hasList = shown->hasLive = false;
    // With every point alive the list names them all: the plain walk.
    const bool fromList = fromLive && shown->n < ps->count;
    const int walked = fromList ? shown->n : ps->count;
    int listed = 0;
    // The live points are gathered and projected in one batch: the camera's
    // matrix and viewport are fetched once for the system, not per point.
    constexpr int kBatch = 256;
    vt_vector3 at[kBatch], screen[kBatch];
    vt_uint_32 codes[kBatch];
    int index[kBatch];
    for (int from = 0; from < walked; from += kBatch) {
        const int to = std::min<int>(walked, from + kBatch);
        int n = 0;
        // Every point is copied and only a live one kept: the live and the
        // dead lie mixed, and a branch on each life was a guess missed.
        for (int j = from; j < to; ++j) {
            const int i = fromList ? shown->index[j] : j;
            const Particle &p = ps->points[i];
            at[n] = {{p.pos.x, p.pos.y, p.pos.z}};
            index[n] = i;
            n += p.life > 0;
        }
        VtModelPointsToScreen(screen, codes, at, vt_uint_32(n));
        for (int k = 0; k < n; ++k) {
            Particle &p = ps->points[index[k]];
            const bool outside = codes[k] & VT_OUTCODE_OUTSIDE;
            if (outside) p.screen.z = 0;
            else p.screen = {screen[k].v[0], screen[k].v[1], screen[k].v[2]};
            if (!listing) continue;
            // Off the screen, the pass only clears a last streak place: a
            // point without one (every bit of its z zero) is left out.
            uint32_t lastPlace;
            std::memcpy(&lastPlace, &p.local.z, sizeof lastPlace);
            const bool near = !outside && screen[k].v[1] > 0 && screen[k].v[2] > 0;
            shown->index[listed] = uint8_t(index[k]);
            listed += near || lastPlace != 0;
        }
    }
    if (!listing) return;
    shown->n = int16_t(listed);
    shown->count = ps->count;
    shown->listed = frame;
    shown->hasList = true;
}

void P3DParticlePass(int) { P3DRenderParticles(false); }

void P3DRenderParticles(bool sky) {
    gPresentEffectsState.particleFillCounter = 0;
    const uint32_t mask = sky ? (TDPFlag::SkyWorld | TDPFlag::Particle) : TDPFlag::Particle;
    SceneItem *head = dunSceneListHead();
    for (SceneItem *item = head->next; item && item != head; item = item->next)
        if ((item->flags & SceneFlag::InUse) && item->avatar && item->avatar->root)
            P3DDrawParticleTree(item->avatar->root, mask);
}

void P3DDrawParticleTree(TDP *tdp, uint32_t mask) {
    for (; tdp; tdp = tdp->sibling) {
        if ((tdp->flags & mask) == mask) P3DDrawParticleSystem(tdp);
        if (tdp->child) P3DDrawParticleTree(tdp->child, mask);
    }
}

void P3DDrawParticleSystem(TDP *tdp) {
    ParticleSystem *ps = ParticleSystemOf(tdp);
    if (!ps || (ps->flags & ParticleFlag::Hidden) || ps->kind == ParticleKind::Geometry) return;
    if (ps->flags & ParticleFlag::Ring) {
        P3DFillPolygon(ps);
        return;
    }
    // The projection's list, when it holds, names every point the walk
    // below would act on, in the same order; the rest it would pass over.
    const ParticleShown *shown = P3DParticleShownOf(ps);
    if (shown && !(shown->hasList && shown->listed == gCoreState.frame.dunFrameCounter && shown->count == ps->count))
        shown = nullptr;
    // A list of every point is the plain walk.
    if (shown && shown->n == ps->count) shown = nullptr;
    const int walked = shown ? shown->n : ps->count;
    // A nav lights' system often lists no point on the screen: nothing
    // below is settled for one that does not (the owner's records it reads
    // lie far apart and out of the cache).
    if (walked == 0) return;
    const SceneItem *owner = tdp->owner;
    bool skipBlinking = false;
    // A bolt's trail runs back along its flight: fired at or past the
    // viewer, its nearest glows came up to the eye, and one glow hundreds of
    // pixels across hid the whole view. Its glows are drawn no bigger than
    // at four times the distance a bolt's beam keeps from the viewer.
    const bool boltTrail = (ps->flags & ParticleFlag::NavLights) && owner && owner->avatar &&
                           (owner->avatar->flags & AvatarFlag::LaunchedRound);
    if (ps->flags & ParticleFlag::NavLights) {
        // A far object's blinking lights are too small to show. Far means
        // its actor shows the far model kept in the last slot; a shape
        // without one keeps its own model in every slot and is never far.
        const TDP *root = owner && owner->avatar ? owner->avatar->root : nullptr;
        const bool far = root && root->actor && root->savedModel[2] && root->savedModel[2] != root->savedModel[0] &&
                         root->actor->model == root->savedModel[2];
        skipBlinking = far && !boltTrail;
    }
    const Target t = CurrentTarget();
    const bool cross = !(ps->flags & ParticleFlag::NoBlend);
    const float perspective = gPresentState.p3d.projectionScale / 322;
    // The stored depths are read by row and column straight from the view's
    // buffer: its presence is settled once for the system.
    const uint8_t *depthRows = nullptr;
    ptrdiff_t depthPitch = 0;
    if (!gCoreState.options.CardMode && t.depth && t.depth->pixels) {
        depthPitch = t.depth->row_bytes;
        depthRows = static_cast<const uint8_t *>(t.depth->pixels) + ptrdiff_t(t.depth->base_y) * depthPitch +
                    2 * ptrdiff_t(t.depth->base_x);
    }
    const auto storedAt = [&](int x, int y) -> uint32_t {
        if (!depthRows) return 0xFFFF;
        uint16_t v;
        std::memcpy(&v, depthRows + ptrdiff_t(y) * depthPitch + 2 * ptrdiff_t(x), 2);
        return v;
    };
    // Streak ends are single pixels at 16 bits: their place on the screen is
    // fetched ahead with the depth under it. The screen's figures are held
    // here: the points' stores could be the screen's words for all the
    // compiler knows, and each point read them again.
    const bool plots = ps->kind == ParticleKind::Streaks && t.wide && gPlatformState.ScreenSurface.pixels;
    const uint8_t *const plotRows = plots ? gPlatformState.ScreenSurface.pixels +
                                                ptrdiff_t(t.baseY) * gPlatformState.ScreenSurface.pitch +
                                                2 * ptrdiff_t(t.baseX)
                                          : nullptr;
    const ptrdiff_t plotPitch = gPlatformState.ScreenSurface.pitch;
    const float width = float(t.width), height = float(t.height);
    const StreakStyle streaks = StyleOf(t, ps);
    // The triangle fan's ring of three slots: a point, whether it passed.
    int slot[3][2] = {};
    bool valid[3] = {false, false, false};
    int next = 0;
    // The points are taken a run at a time: first the run's visible points
    // are found, and the depth (and pixel) under each is asked for from
    // memory, then they are drawn in the same order. The scene's drawing
    // has pushed the records and the depth buffer out of the cache, and
    // one point after another each waited for its own.
    constexpr int kRun = 32;
    struct Visible {
        int index, x, y;
    } run[kRun];
    // The walk is built once for each kind, the kind's drawing alone in it:
    // a streak's point is no longer asked its system's kind, and the
    // streaks' style stays in registers.
    const auto drawAll = [&](auto kindOf, auto plainOf) {
        constexpr int16_t kind = decltype(kindOf)::value;
        constexpr bool plain = decltype(plainOf)::value;
        for (int top = walked - 1; top >= 0; top -= kRun) {
            const int bottom = std::max(top - kRun + 1, 0);
            int n = 0;
            for (int j = top; j >= bottom; --j) {
                const int i = shown ? shown->index[j] : j;
                Particle &p = ps->points[i];
                if (p.life <= 0 || (skipBlinking && p.blink.onTicks != 0)) continue;
                if (!(p.screen.y > 0 && p.screen.z > 0) ||
                    !(p.screen.x >= 0 && p.screen.x < width && p.screen.y < height)) {
                    p.local.z = 0;
                    continue;
                }
                // On the target: the whole parts need no clamping.
                const int x = int(p.screen.x), y = int(p.screen.y);
                run[n++] = {i, x, y};
                if (depthRows) __builtin_prefetch(depthRows + ptrdiff_t(y) * depthPitch + 2 * ptrdiff_t(x));
                if (plots) __builtin_prefetch(plotRows + ptrdiff_t(y) * plotPitch + 2 * ptrdiff_t(x), 1);
            }
            for (int k = 0; k < n; ++k) {
                Particle &p = ps->points[run[k].index];
                const int x = run[k].x, y = run[k].y;
                const float stored = float(storedAt(x, y));
                const float depth = p.screen.z + 32768;
                if constexpr (kind == ParticleKind::Sprites) {
                    if (!(depth - 2 < stored)) continue;
                    const float d = CameraDepth(p.screen.z);
                    float scale = d > 0 ? 1250000 / d * perspective : kSpriteMax;
                    if (scale > kSpriteMax) scale = kSpriteMax;
                    if (boltTrail) scale = std::min(scale, 1250000 / kBoltGlowNearest * perspective);
                    const float size = scale * p.size;
                    DrawShadedSprite(&gPlatformState.ScreenSurface, int16_t(p.shade), p.colour & 0xFF, 0, t.baseX + x,
                                     t.baseY + y, int16_t(std::clamp(ClampToInt(size), -32768, 32767)), cross, &t.clip);
                    gPresentEffectsState.particleFillCounter += uint32_t(std::max(ClampToInt(scale * scale), 0));
                } else if constexpr (kind == ParticleKind::Triangles) {
                    const bool pass = depth < stored;
                    slot[next][0] = t.baseX + x;
                    slot[next][1] = t.baseY + y;
                    valid[next] = pass;
                    next = (next + 1) % 3;
                    if (valid[0] && valid[1] && valid[2])
                        FillTriangleChecked(&gPlatformState.ScreenSurface, slot[0][0], slot[0][1], slot[1][0],
                                            slot[1][1], slot[2][0], slot[2][1], 1, 15, 7, 4);
                } else if constexpr (kind == ParticleKind::Streaks) {
                    if (depth < stored) {
                        DrawStreak<plain>(t, streaks, p, x, y);
                    } else {
                        p.local.z = 0;
                    }
                }
            }
        }
    };
    switch (ps->kind) {
    case ParticleKind::Sprites:
        drawAll(std::integral_constant<int16_t, ParticleKind::Sprites>{}, std::false_type{});
        break;
    case ParticleKind::Streaks:
        if (!streaks.ownColour && !streaks.stream && !streaks.card && plots && streaks.within &&
            streaks.particleLife > 0)
            drawAll(std::integral_constant<int16_t, ParticleKind::Streaks>{}, std::true_type{});
        else drawAll(std::integral_constant<int16_t, ParticleKind::Streaks>{}, std::false_type{});
        break;
    case ParticleKind::Triangles:
        drawAll(std::integral_constant<int16_t, ParticleKind::Triangles>{}, std::false_type{});
        break;
    // Another kind draws nothing; its points off the screen still forget
    // their last place.
    default: drawAll(std::integral_constant<int16_t, -1>{}, std::false_type{}); break;
    }
}

void P3DResetEffectState() {
    ParticleResetState();
    P3DForgetEffectModels();
    P3DResetStarState();
    P3DResetSkyState();
    gPresentEffectsState.navPhaseBase = 0;
    gPresentEffectsState.dummy = nullptr;
    gPresentEffectsState.particleFillCounter = 0;
    // The lens flares' queue and batches, the light slots and the sun
    // light, and the unlit scroll start again with each set-up.
    gPresentSkyState.lightFx = LightEffects{};
    gPresentSkyState.sunPlaced = 0;
}
