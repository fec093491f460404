// The scan-line kernels: one routine per combination of depth mode,
// shading, texture and blending, on RGB565 and INDEX_8 targets, each
// walking a set-up triangle's scan lines and filling each span with
// fixed-point steps; and the choice of one for a triangle.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "render/drivers/trispan.h"

namespace {

using namespace sr;

// The pixels the kernels write are none of what they read: restrict says
// so, which keeps the steps and the map's particulars in registers.
template <int ZM, int SH, int TX, bool BLEND>
void tri16(const sr_target &__restrict t, const sr_paint &__restrict p, const sr_tri &__restrict s) {
    const vt_uint_32 dz = vt_uint_32(s.astep[0]), dk0 = vt_uint_32(s.astep[1]), dk1 = vt_uint_32(s.astep[2]),
                     dk2 = vt_uint_32(s.astep[3]);
    // Unshaded blended ARGB4444 maps (explosions, glows) go sixteen or
    // eight pixels at a time where they can.
    if constexpr (ZM == Z_LE && SH == SR_SHADE_NONE && TX == TX_4444 && BLEND)
        if (blendedRunsDrawn(t, p, s))
            return;
    walk(t.width, s, [&](int y, int xs, int xe) SR_ALWAYS_INLINE {
        auto *crow = reinterpret_cast<vt_uint_16 *>(t.colour + ptrdiff_t(y) * t.colour_row);
        vt_uint_16 *zrow = depthRow<ZM>(t, y);
        spanOf<TX != TX_NONE>(s, kRangeRGB, y, xs, xe, [&](int x0, int n, run &r) SR_ALWAYS_INLINE {
            vt_uint_32 z = r.z, k0 = r.k0, k1 = r.k1, k2 = r.k2, u = r.u, v = r.v;
            for (int x = x0; x < x0 + n; x++, z += dz, k0 += dk0, k1 += dk1, k2 += dk2, u += r.du, v += r.dv) {
                const vt_uint_32 d = depthOf(z);
                if constexpr (ZM != Z_NONE)
                    if (!depthOk<ZM>(p, d, zrow[x]))
                        continue;
                vt_uint_32 src;
                int a = p.opacity;
                if constexpr (TX != TX_NONE) {
                    int alpha;
                    fetch<TX>(p, s, u, v, &src, &alpha);
                    if constexpr (BLEND) {
                        a = ((alpha + (alpha >> 7)) * p.opacity) >> 8;
                        if (a == 0)
                            continue;
                    }
                    if constexpr (SH == SR_SHADE_SMOOTH)
                        src = modulateK(src, vt_int_32(k0), vt_int_32(k1), vt_int_32(k2));
                    else if constexpr (SH == SR_SHADE_FLAT)
                        src = modulateK(src, s.flat[0], s.flat[1], s.flat[2]);
                } else {
                    if constexpr (SH == SR_SHADE_SMOOTH)
                        src = packK(vt_int_32(k0), vt_int_32(k1), vt_int_32(k2));
                    else
                        src = s.flat565;
                    if constexpr (BLEND)
                        if (a == 0)
                            continue;
                }
                if constexpr (BLEND)
                    src = blend565(p.blend, crow[x], src, a);
                crow[x] = vt_uint_16(src);
                depthWrite<ZM>(p, zrow, x, d);
            }
            r.z = z, r.k0 = k0, r.k1 = k1, r.k2 = k2;
        });
    });
}

typedef void tri_fn(const sr_target &t, const sr_paint &p, const sr_tri &s);

constexpr int kTex16[] = {TX_NONE, TX_565, TX_LUT, TX_4444, TX_ANY};
// Index: depth mode x 30 + shading x 10 + texture x 2 + blending.
template <std::size_t... I> constexpr std::array<tri_fn *, sizeof...(I)> makeTri16(std::index_sequence<I...>) {
    return {&tri16<int(I / 30), int(I / 10 % 3), kTex16[I / 2 % 5], (I % 2) != 0>...};
}
constexpr auto kTri16 = makeTri16(std::make_index_sequence<90>());

// The 8-bit kinds: what is done with the texel, and how it is fetched.
constexpr int kKind8[][2] = {{T8_NONE, TX_NONE},  {T8_RAW, TX_RAW},    {T8_RAW, TX_ANY},
                             {T8_SHADED, TX_RAW}, {T8_SHADED, TX_ANY}, {T8_RAMP, TX_ANY}};
// Index: depth mode x 18 + shading x 6 + kind.
template <std::size_t... I> constexpr std::array<tri_fn *, sizeof...(I)> makeTri8(std::index_sequence<I...>) {
    return {&tri8<int(I / 18), int(I / 6 % 3), kKind8[I % 6][0], kKind8[I % 6][1]>...};
}
constexpr auto kTri8 = makeTri8(std::make_index_sequence<54>());

// Indexed maps shaded onto RGB565. Index: depth mode x 8 + smooth x 4 +
// any map x 2 + blending.
template <std::size_t... I> constexpr std::array<tri_fn *, sizeof...(I)> makeTri16Shaded(std::index_sequence<I...>) {
    return {&tri8 < int(I / 8), (I / 4 % 2) ? int(SR_SHADE_SMOOTH) : int(SR_SHADE_FLAT), T8_SHADED,
            (I / 2 % 2) ? TX_ANY : TX_RAW, (I % 2) ? OUT_565_BLEND : OUT_565 > ...};
}
constexpr auto kTri16Shaded = makeTri16Shaded(std::make_index_sequence<24>());

int fetchOf(const sr_paint &p) {
    if (p.target == VT_PMT_RGB_565)
        return p.tex == SR_TEX_565 ? F_565 : p.tex == SR_TEX_INDEX ? F_LUT : F_4444;
    return p.tex == SR_TEX_INDEX ? F_RAW : p.tex == SR_TEX_565 ? F_GREY565 : F_GREY4444;
}

} // namespace

namespace sr {

void drawScanLines(const sr_target &t, const sr_paint &p, sr_tri &s) {
    const bool textured = p.tex != SR_TEX_NONE && p.texels != nullptr;
    // Shaded maps carry levels as INDEX_8 targets do.
    const bool shaded =
        p.target == VT_PMT_RGB_565 && textured && p.tex == SR_TEX_INDEX && p.shade_table && p.shade != SR_SHADE_NONE;
    const bool rgb = p.target == VT_PMT_RGB_565 && !shaded;
    const sr_ranges &rg = rgb ? kRangeRGB : textured ? kRangeLevel : kRangeIndex;
    const float hi = rgb ? 255.0f : (textured ? kLevelHi : kIndexHi);
    if (textured)
        s.fetch = shaded ? F_RAW : fetchOf(p);
    const int zm = zModeOf(t, p);
    // The scan lines' steps: at most the whole range a pixel (half of it
    // for depth, whose range fills 16.16).
    const v4f range = {32767, hi, hi, hi};
    s.astep = toFixed(s.adx, -range, range, rg.scale);
    const int sh = textured || p.shade != SR_SHADE_NONE ? int(p.shade) : int(SR_SHADE_FLAT);
    const bool fast = s.wrapped;
    if (shaded) {
        kTri16Shaded[std::size_t(zm * 8 + (sh == SR_SHADE_SMOOTH ? 4 : 0) + (fast ? 0 : 2) +
                                 (p.blend != SR_BLEND_NONE ? 1 : 0))](t, p, s);
    } else if (rgb) {
        int tx = 0; // index into kTex16
        if (textured)
            tx = !fast ? 4 : p.tex == SR_TEX_565 ? 1 : p.tex == SR_TEX_INDEX ? 2 : 3;
        const int blend = p.blend != SR_BLEND_NONE ? 1 : 0;
        kTri16[std::size_t(zm * 30 + sh * 10 + tx * 2 + blend)](t, p, s);
    } else {
        int kind = 0; // index into kKind8
        if (textured) {
            if (p.tex != SR_TEX_INDEX)
                kind = 5;
            else if (p.shade_table && p.shade != SR_SHADE_NONE)
                kind = fast ? 3 : 4;
            else
                kind = fast ? 1 : 2;
        }
        kTri8[std::size_t(zm * 18 + sh * 6 + kind)](t, p, s);
    }
}

} // namespace sr
