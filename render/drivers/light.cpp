// Lighting in view space: the enabled lights made ready for a draw, and
// the colour or intensity of a point.
#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

#include "render/drivers/light_diffuse.h"
#include "render/drivers/output.h"
#include "render/drivers/srstate.h"
#include "render/drivers/triset.h"

namespace {

vt_vector3 colourOf(vt_colour c) {
    return {{((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f}};
}

vt_float brightest(const vt_vector3 &c) { return std::max(c.v[0], std::max(c.v[1], c.v[2])); }

vt_vector3 unit(const vt_vector3 &v) {
    vt_float l = std::sqrt(v.v[0] * v.v[0] + v.v[1] * v.v[1] + v.v[2] * v.v[2]);
    if (!(l > 1e-20f))
        return {{0, 0, 1}};
    return {{v.v[0] / l, v.v[1] / l, v.v[2] / l}};
}

vt_float dot(const vt_vector3 &a, const vt_vector3 &b) { return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2]; }

// What one light gives a point: the unit vector towards it and its
// strength there (attenuation and spot cone).
bool towards(const sr_lit_light &li, const vt_vector3 &p, vt_vector3 *L, vt_float *strength) {
    if (li.type == VTT_DIRECT) {
        *L = li.direction;
        *strength = 1;
        return true;
    }
    vt_vector3 d = {{li.position.v[0] - p.v[0], li.position.v[1] - p.v[1], li.position.v[2] - p.v[2]}};
    vt_float dist = std::sqrt(dot(d, d));
    if (!(dist > 1e-20f))
        return false;
    *L = {{d.v[0] / dist, d.v[1] / dist, d.v[2] / dist}};
    vt_float att = li.c + li.l * dist + li.q * dist * dist;
    vt_float s = att > 0 ? 1 / att : 1;
    if (li.type == VTT_SPOT) {
        // The cosine of the angle between the spot's axis (minus its
        // direction) and the way to the point (minus L).
        vt_float cosine = dot(*L, li.direction);
        if (cosine < li.outer)
            return false;
        if (cosine < li.inner && li.inner > li.outer)
            s *= (cosine - li.outer) / (li.inner - li.outer);
    }
    *strength = s;
    return true;
}

// The unit vector from a point towards the eye.
vt_vector3 towardsEye(const sr_lighting &l, const vt_vector3 &p) {
    return l.parallel ? vt_vector3{{0, 0, 1}} : unit({{-p.v[0], -p.v[1], -p.v[2]}});
}

vt_float specular(const sr_surface &surf, const vt_vector3 &L, const vt_vector3 &eye, const vt_vector3 &n) {
    vt_vector3 h = unit({{L.v[0] + eye.v[0], L.v[1] + eye.v[1], L.v[2] + eye.v[2]}});
    vt_float nh = dot(n, h);
    if (!(nh > 0))
        return 0;
    return surf.ks * std::pow(nh, surf.power);
}

} // namespace

void SrLightingPrepare(sr_lighting *l, const sr_state &s) {
    l->n = 0;
    l->ambient = {{0, 0, 0}};
    bool anyAmbient = false;
    l->parallel = s.matrix.view_to_screen_hint == VTT_PARALLEL;
    l->directional = true;
    for (const sr_light &src : s.light) {
        if (src.type == VTT_AMBIENT) {
            vt_vector3 c = colourOf(src.colour);
            for (int i = 0; i < 3; i++)
                l->ambient.v[i] += c.v[i];
            anyAmbient = true;
            continue;
        }
        if (src.type != VTT_DIRECT && src.type != VTT_POINT && src.type != VTT_SPOT)
            continue;
        sr_lit_light &d = l->light[l->n++];
        d.type = src.type;
        l->directional = l->directional && src.type == VTT_DIRECT;
        d.colour = colourOf(src.colour);
        d.bright = brightest(d.colour);
        d.position = src.position;
        d.direction = unit(src.direction);
        d.c = src.att_c;
        d.l = src.att_l;
        d.q = src.att_q;
        d.outer = src.spot_outer;
        d.inner = src.spot_inner;
    }
    if (!anyAmbient)
        l->ambient = {{1, 1, 1}};
    l->ambient_bright = brightest(l->ambient);
    l->combine = VtOutputLightScale();
}

namespace {

// Calls f(light, diffuse factor, specular factor) for each light that
// reaches the point: kd N.L and ks (N.H)^power, times its strength there.
template <class F>
void eachLight(const sr_lighting &l, const sr_surface &surf, const vt_vector3 &p, const vt_vector3 &n, F f) {
    // No light reaches a point without a normal (N.L is 0, or NaN): the
    // colour a group gives faces unlit is asked for so, once a group.
    if (n.v[0] == 0 && n.v[1] == 0 && n.v[2] == 0)
        return;
    // The way to the eye, found once for the lights that shine here.
    vt_vector3 eye = {{0, 0, 0}};
    bool haveEye = false;
    for (int i = 0; i < l.n; i++) {
        const sr_lit_light &li = l.light[i];
        vt_vector3 L;
        vt_float s;
        if (!towards(li, p, &L, &s))
            continue;
        vt_float nl = dot(n, L);
        if (!(nl > 0))
            continue;
        vt_float shine = 0;
        if (surf.ks > 0) {
            if (!haveEye)
                eye = towardsEye(l, p), haveEye = true;
            shine = specular(surf, L, eye, n) * s;
        }
        f(li, surf.kd * nl * s, shine);
    }
}

} // namespace

void SrLightRGB(vt_float rgb[3], const sr_lighting &l, const sr_surface &surf, const vt_float base[3],
                const vt_vector3 &p, const vt_vector3 &n) {
    if (SrDiffuseOnly(l, surf)) {
        SrLightDiffuseRGB(rgb, l, surf, base, n);
        return;
    }
    vt_float diffuse[3] = {surf.ka * l.ambient.v[0], surf.ka * l.ambient.v[1], surf.ka * l.ambient.v[2]};
    vt_float shine[3] = {0, 0, 0};
    eachLight(l, surf, p, n, [&](const sr_lit_light &li, vt_float kd, vt_float ks) {
        for (int c = 0; c < 3; c++) {
            diffuse[c] += kd * li.colour.v[c];
            shine[c] += ks * li.colour.v[c];
        }
    });
    for (int c = 0; c < 3; c++)
        rgb[c] = std::clamp(base[c] * std::max(diffuse[c] * l.combine, kSrLeastLight) + shine[c], 0.0f, 1.0f);
}

vt_float SrLightIntensity(const sr_lighting &l, const sr_surface &surf, const vt_vector3 &p, const vt_vector3 &n) {
    vt_float i = surf.ka * l.ambient_bright * l.combine;
    eachLight(l, surf, p, n,
              [&](const sr_lit_light &li, vt_float kd, vt_float ks) { i += (kd * l.combine + ks) * li.bright; });
    return i > 0 ? i : 0;
}

// ---- Four points at once -------------------------------------------------------------------
//
// The same operations as above in the same order, a point a lane: a light
// that does not reach a lane's point leaves that lane's sums as they were,
// and the power function runs for the lanes that need it only, so each
// lane comes out as its point would alone.

namespace {

using lane = __m128;

lane pick(lane mask, lane a, lane b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

lane dot4(const lane a[3], const lane b[3]) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[0], b[0]), _mm_mul_ps(a[1], b[1])), _mm_mul_ps(a[2], b[2]));
}

void unit4(lane out[3], const lane v[3]) {
    const lane l = _mm_sqrt_ps(dot4(v, v));
    const lane ok = _mm_cmpgt_ps(l, _mm_set1_ps(1e-20f));
    out[0] = pick(ok, _mm_div_ps(v[0], l), _mm_setzero_ps());
    out[1] = pick(ok, _mm_div_ps(v[1], l), _mm_setzero_ps());
    out[2] = pick(ok, _mm_div_ps(v[2], l), _mm_set1_ps(1));
}

// The lanes whose specular term ks (N.H)^power s provably rounds away in
// a sum with at least x (normal) in it, so that the power function need
// not run: (N.H)^power is at most exp(2 power (N.H - 1) / (N.H + 1)) for
// 0 < N.H <= 1 (there ln y <= 2 (y - 1) / (y + 1), the two equal at 1 and
// the difference's slope (y - 1)^2 / (y (y + 1)^2) never below nothing),
// and a term of at most x 2^-26 is under a quarter of
// x's last place. The exponent of x 2^-26 / (ks s), less one, bounds its
// logarithm from below with room for every rounding on the way. Never
// where x or the strength s is not finite.
lane negligible(const sr_surface &surf, lane nh, lane s, lane x) {
    const lane r = _mm_div_ps(_mm_mul_ps(x, _mm_set1_ps(0x1p-26f / 1.001f)), _mm_mul_ps(_mm_set1_ps(surf.ks), s));
    const __m128i e = _mm_sub_epi32(_mm_srli_epi32(_mm_castps_si128(r), 23), _mm_set1_epi32(128));
    const lane bound = _mm_mul_ps(_mm_cvtepi32_ps(e), _mm_set1_ps(0.6931471f));
    const lane one = _mm_set1_ps(1);
    const lane rises = _mm_mul_ps(_mm_set1_ps(surf.power),
                                  _mm_div_ps(_mm_mul_ps(_mm_set1_ps(2), _mm_sub_ps(nh, one)), _mm_add_ps(nh, one)));
    const lane big = _mm_set1_ps(3.40282347e38f);
    const lane finite = _mm_and_ps(_mm_cmple_ps(x, big), _mm_cmple_ps(s, big));
    return _mm_and_ps(_mm_and_ps(finite, _mm_and_ps(_mm_cmpge_ps(x, _mm_set1_ps(0x1p-126f)), _mm_cmple_ps(nh, one))),
                      _mm_cmple_ps(rises, bound));
}

// The integer powers whose squares, multiplied in double from the
// exponent's lowest bit up, were checked against the library's power
// function for every positive float and +inf: where r (1 - 2^-28) and
// r (1 + 2^-28) round to the float r rounds to, that float is the
// library's (it is off by more than r's own error only near the half way
// between two floats). About one highlight in eleven near its peak still
// asks the library.
constexpr int kExactPowers[] = {12, 20, 45, 76, 96, 100};

int exactPower(vt_float power) {
    for (int n : kExactPowers)
        if (power == vt_float(n))
            return n;
    return 0;
}

// The lanes `slow` marks raised by the power function, of n lanes: a lane
// whose N.H an earlier raised lane has (the same vertex in the lanes left
// over, or a twin) takes that lane's power.
inline void slowPowers(const vt_float *x, vt_float *r, int slow, int n, const sr_surface &surf) {
    for (int k = 0; k < n; k++) {
        if (!(slow & (1 << k)))
            continue;
        int j = 0;
        while (j < k && !((slow >> j & 1) && x[j] == x[k]))
            j++;
        r[k] = j < k ? r[j] : surf.ks * std::pow(x[k], surf.power);
    }
}

// x^n in four lanes for n one of kExactPowers, as exactPowers8 finds them
// (two lanes of doubles a register): the lanes whose result is the power
// function's to the bit come back set.
int exactPowers4(lane *out, lane x, int n) {
    __m128d s[2] = {_mm_cvtps_pd(x), _mm_cvtps_pd(_mm_movehl_ps(x, x))};
    __m128d r[2] = {s[0], s[1]};
    bool first = true;
    for (unsigned b = unsigned(n);;) {
        if (b & 1) {
            for (int h = 0; h < 2; h++)
                r[h] = first ? s[h] : _mm_mul_pd(r[h], s[h]);
            first = false;
        }
        b >>= 1;
        if (b == 0)
            break;
        for (int h = 0; h < 2; h++)
            s[h] = _mm_mul_pd(s[h], s[h]);
    }
    const __m128d up = _mm_set1_pd(1 + 0x1p-28), down = _mm_set1_pd(1 - 0x1p-28);
    const lane near = _mm_movelh_ps(_mm_cvtpd_ps(r[0]), _mm_cvtpd_ps(r[1]));
    const lane above = _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(r[0], up)), _mm_cvtpd_ps(_mm_mul_pd(r[1], up)));
    const lane below = _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(r[0], down)), _mm_cvtpd_ps(_mm_mul_pd(r[1], down)));
    *out = near;
    return _mm_movemask_ps(_mm_and_ps(_mm_cmpeq_ps(above, near), _mm_cmpeq_ps(below, near)));
}

lane laneBits4(int bits) {
    const __m128i each = _mm_setr_epi32(1, 2, 4, 8);
    return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(bits), each), each));
}

// Calls f(light, reaches, diffuse factor, specular factor, whether that
// is anything but +0) for each light, the lanes its light reaches set in
// `reaches`. floor(diffuse factor) is what the caller's sum holds at least
// beside the specular term (nothing: every power is raised); with
// `together`, beside all the lights' specular terms added up, each of
// which is then left out of a lane only where every one is negligible
// there. Lanes not in `wanted` raise no power (their specular terms
// nothing).
template <bool together, class Floor, class F>
void eachLight4(const sr_lighting &l, const sr_surface &surf, const lane p[3], const lane n[3], int wanted, Floor floor,
                F f) {
    const bool shiny = surf.ks > 0;
    const int exact = shiny ? exactPower(surf.power) : 0;
    lane eye[3] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_set1_ps(1)};
    if (shiny && !l.parallel) {
        // Negated by the sign bit, as -p is: not subtracted from zero.
        const lane sign = _mm_set1_ps(-0.0f);
        const lane away[3] = {_mm_xor_ps(p[0], sign), _mm_xor_ps(p[1], sign), _mm_xor_ps(p[2], sign)};
        unit4(eye, away);
    }
    // Each light's lanes first, the powers they need after.
    struct lit {
        lane reaches, kd, s, nh;
        int raise, negligible;
    } lights[SR_LIGHTS];
    for (int i = 0; i < l.n; i++) {
        const sr_lit_light &li = l.light[i];
        lit &o = lights[i];
        lane L[3], s, reaches;
        if (li.type == VTT_DIRECT) {
            for (int k = 0; k < 3; k++)
                L[k] = _mm_set1_ps(li.direction.v[k]);
            s = _mm_set1_ps(1);
            reaches = _mm_castsi128_ps(_mm_set1_epi32(-1));
        } else {
            lane d[3];
            for (int k = 0; k < 3; k++)
                d[k] = _mm_sub_ps(_mm_set1_ps(li.position.v[k]), p[k]);
            const lane dist = _mm_sqrt_ps(dot4(d, d));
            reaches = _mm_cmpgt_ps(dist, _mm_set1_ps(1e-20f));
            for (int k = 0; k < 3; k++)
                L[k] = _mm_div_ps(d[k], dist);
            const lane att = _mm_add_ps(_mm_add_ps(_mm_set1_ps(li.c), _mm_mul_ps(_mm_set1_ps(li.l), dist)),
                                        _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(li.q), dist), dist));
            s = pick(_mm_cmpgt_ps(att, _mm_setzero_ps()), _mm_div_ps(_mm_set1_ps(1), att), _mm_set1_ps(1));
            if (li.type == VTT_SPOT) {
                lane axis[3];
                for (int k = 0; k < 3; k++)
                    axis[k] = _mm_set1_ps(li.direction.v[k]);
                const lane cosine = dot4(L, axis);
                reaches = _mm_and_ps(reaches, _mm_cmpnlt_ps(cosine, _mm_set1_ps(li.outer)));
                if (li.inner > li.outer)
                    s = pick(_mm_cmplt_ps(cosine, _mm_set1_ps(li.inner)),
                             _mm_mul_ps(s, _mm_div_ps(_mm_sub_ps(cosine, _mm_set1_ps(li.outer)),
                                                      _mm_set1_ps(li.inner - li.outer))),
                             s);
            }
        }
        const lane nl = dot4(n, L);
        o.reaches = _mm_and_ps(reaches, _mm_cmpgt_ps(nl, _mm_setzero_ps()));
        const int any = _mm_movemask_ps(o.reaches);
        o.raise = o.negligible = 0;
        if (!any)
            continue;
        o.kd = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(surf.kd), nl), s);
        o.s = s;
        if (shiny) {
            const lane sum[3] = {_mm_add_ps(L[0], eye[0]), _mm_add_ps(L[1], eye[1]), _mm_add_ps(L[2], eye[2])};
            lane h[3];
            unit4(h, sum);
            o.nh = dot4(n, h);
            o.raise = any & wanted & _mm_movemask_ps(_mm_cmpgt_ps(o.nh, _mm_setzero_ps()));
            if (o.raise && surf.power > 0)
                o.negligible = _mm_movemask_ps(negligible(surf, o.nh, s, floor(o.kd)));
        }
    }
    // The lanes whose every raised power is negligible.
    int spared = 15;
    for (int i = 0; i < l.n; i++)
        spared &= ~lights[i].raise | lights[i].negligible;
    for (int i = 0; i < l.n; i++) {
        const lit &o = lights[i];
        if (!_mm_movemask_ps(o.reaches))
            continue;
        lane shine = _mm_setzero_ps();
        bool shines = false;
        if (shiny) {
            const int raise = o.raise & ~(together ? spared : o.negligible);
            lane raised = _mm_setzero_ps();
            int slow = raise;
            if (raise && exact) {
                lane power;
                slow &= ~exactPowers4(&power, o.nh, exact);
                raised = _mm_and_ps(laneBits4(raise & ~slow), _mm_mul_ps(_mm_set1_ps(surf.ks), power));
            }
            if (slow) {
                alignas(16) vt_float x[4], r[4];
                _mm_store_ps(x, o.nh);
                _mm_store_ps(r, raised);
                slowPowers(x, r, slow, 4, surf);
                // (Gathered a float at a time: a whole load of the four just
                // stored one by one would wait on each store.)
                raised = _mm_setr_ps(r[0], r[1], r[2], r[3]);
            }
            shine = _mm_mul_ps(raised, o.s);
            // Nothing raised and every strength finite: the term is +0 in
            // every lane.
            shines = raise || _mm_movemask_ps(
                                  _mm_cmpnle_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), o.s), _mm_set1_ps(3.40282347e38f)));
        }
        f(l.light[i], o.reaches, o.kd, shine, shines);
    }
}

} // namespace

void SrLightRGB4(__m128 rgb[3], const sr_lighting &l, const sr_surface &surf, const vt_float base[3], const __m128 P[3],
                 const __m128 N[3], int wanted) {
    lane diffuse[3], shine[3];
    for (int c = 0; c < 3; c++) {
        diffuse[c] = _mm_set1_ps(surf.ka * l.ambient.v[c]);
        shine[c] = _mm_setzero_ps();
    }
    // The lights' specular terms are added up, then to base times a light
    // of at least kSrLeastLight: each term is held to its share of that.
    vt_float lowest = base[0] * kSrLeastLight;
    for (int c = 1; c < 3; c++)
        lowest = std::min(lowest, base[c] * kSrLeastLight);
    const lane atLeast = _mm_set1_ps(l.n > 0 ? lowest / vt_float(l.n) : 0);
    auto floor = [&](lane) { return atLeast; };
    // A lane a light does not reach adds +0 instead of being left alone:
    // that turns a -0 sum into +0 and nothing else, and either ends the
    // same (the diffuse sum under the least light, the highlights added to
    // a positive or +0 product).
    eachLight4<true>(l, surf, P, N, wanted, floor,
                     [&](const sr_lit_light &li, lane reaches, lane kd, lane ks, bool shines) {
                         const lane kdr = _mm_and_ps(kd, reaches), ksr = _mm_and_ps(ks, reaches);
                         for (int c = 0; c < 3; c++) {
                             const lane colour = _mm_set1_ps(li.colour.v[c]);
                             diffuse[c] = _mm_add_ps(diffuse[c], _mm_mul_ps(kdr, colour));
                             if (shines)
                                 shine[c] = _mm_add_ps(shine[c], _mm_mul_ps(ksr, colour));
                         }
                     });
    // std::max(a, b) is a < b ? b : a; std::min(a, b) is b < a ? b : a.
    const lane least = _mm_set1_ps(kSrLeastLight), zero = _mm_setzero_ps(), one = _mm_set1_ps(1);
    for (int c = 0; c < 3; c++) {
        const lane lit = _mm_mul_ps(diffuse[c], _mm_set1_ps(l.combine));
        const lane kept = pick(_mm_cmplt_ps(lit, least), least, lit);
        const lane v = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(base[c]), kept), shine[c]);
        const lane low = pick(_mm_cmplt_ps(v, zero), zero, v);
        rgb[c] = pick(_mm_cmplt_ps(one, low), one, low);
    }
}

void SrLightRGB4(vt_float rgb[3][4], const sr_lighting &l, const sr_surface &surf, const vt_float base[3],
                 const vt_float p[3][4], const vt_float n[3][4]) {
    lane P[3], N[3], out[3];
    for (int c = 0; c < 3; c++) {
        P[c] = _mm_loadu_ps(p[c]);
        N[c] = _mm_loadu_ps(n[c]);
    }
    SrLightRGB4(out, l, surf, base, P, N);
    for (int c = 0; c < 3; c++)
        _mm_storeu_ps(rgb[c], out[c]);
}

__m128 SrLightIntensity4(const sr_lighting &l, const sr_surface &surf, const __m128 P[3], const __m128 N[3],
                         int wanted) {
    const lane combine = _mm_set1_ps(l.combine);
    lane i = _mm_set1_ps(surf.ka * l.ambient_bright * l.combine);
    // Each light's specular term is added to its diffuse one first.
    auto floor = [&](lane kd) { return _mm_mul_ps(kd, combine); };
    // (An unreached lane adds +0, as in SrLightRGB4: a -0 sum ends as 0 all
    // the same.)
    eachLight4<false>(l, surf, P, N, wanted, floor, [&](const sr_lit_light &li, lane reaches, lane kd, lane ks, bool) {
        i = _mm_add_ps(
            i, _mm_and_ps(reaches, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(kd, combine), ks), _mm_set1_ps(li.bright))));
    });
    return pick(_mm_cmpgt_ps(i, _mm_setzero_ps()), i, _mm_setzero_ps());
}

void SrLightIntensity4(vt_float out[4], const sr_lighting &l, const sr_surface &surf, const vt_float p[3][4],
                       const vt_float n[3][4]) {
    lane P[3], N[3];
    for (int c = 0; c < 3; c++) {
        P[c] = _mm_loadu_ps(p[c]);
        N[c] = _mm_loadu_ps(n[c]);
    }
    _mm_storeu_ps(out, SrLightIntensity4(l, surf, P, N));
}

// ---- Eight points at once ------------------------------------------------------------------
//
// SrLightRGB4 and SrLightIntensity4 for eight lanes where the processor has
// AVX2: the same operations in the same order a lane (no fused
// multiply-adds), so each lane comes out as it does there.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

namespace {

#define SR_LIGHT_WIDE __attribute__((target("avx2"))) SR_ALWAYS_INLINE inline

using lane8 = __m256;

SR_LIGHT_WIDE lane8 set8(vt_float v) { return _mm256_set1_ps(v); }

SR_LIGHT_WIDE lane8 pick8(lane8 mask, lane8 a, lane8 b) {
    return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b));
}

SR_LIGHT_WIDE lane8 dot8(const lane8 a[3], const lane8 b[3]) {
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a[0], b[0]), _mm256_mul_ps(a[1], b[1])),
                         _mm256_mul_ps(a[2], b[2]));
}

SR_LIGHT_WIDE void unit8(lane8 out[3], const lane8 v[3]) {
    const lane8 l = _mm256_sqrt_ps(dot8(v, v));
    const lane8 ok = _mm256_cmp_ps(l, set8(1e-20f), _CMP_GT_OQ);
    out[0] = pick8(ok, _mm256_div_ps(v[0], l), _mm256_setzero_ps());
    out[1] = pick8(ok, _mm256_div_ps(v[1], l), _mm256_setzero_ps());
    out[2] = pick8(ok, _mm256_div_ps(v[2], l), set8(1));
}

// negligible() a lane at a time.
SR_LIGHT_WIDE lane8 negligible8(const sr_surface &surf, lane8 nh, lane8 s, lane8 x) {
    const lane8 r = _mm256_div_ps(_mm256_mul_ps(x, set8(0x1p-26f / 1.001f)), _mm256_mul_ps(set8(surf.ks), s));
    const __m256i e = _mm256_sub_epi32(_mm256_srli_epi32(_mm256_castps_si256(r), 23), _mm256_set1_epi32(128));
    const lane8 bound = _mm256_mul_ps(_mm256_cvtepi32_ps(e), set8(0.6931471f));
    const lane8 one = set8(1);
    const lane8 rises = _mm256_mul_ps(
        set8(surf.power), _mm256_div_ps(_mm256_mul_ps(set8(2), _mm256_sub_ps(nh, one)), _mm256_add_ps(nh, one)));
    const lane8 big = set8(3.40282347e38f);
    const lane8 finite = _mm256_and_ps(_mm256_cmp_ps(x, big, _CMP_LE_OQ), _mm256_cmp_ps(s, big, _CMP_LE_OQ));
    return _mm256_and_ps(_mm256_and_ps(finite, _mm256_and_ps(_mm256_cmp_ps(x, set8(0x1p-126f), _CMP_GE_OQ),
                                                             _mm256_cmp_ps(nh, one, _CMP_LE_OQ))),
                         _mm256_cmp_ps(rises, bound, _CMP_LE_OQ));
}

SR_LIGHT_WIDE __m256 laneBits8(int bits) {
    const __m256i each = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(bits), each), each));
}

// SrExactPowers8, within the lighting.
SR_LIGHT_WIDE int exactPowers8(lane8 *out, lane8 x, int n) {
    __m256d s[2] = {_mm256_cvtps_pd(_mm256_castps256_ps128(x)), _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1))};
    __m256d r[2] = {s[0], s[1]};
    bool first = true;
    for (unsigned b = unsigned(n);;) {
        if (b & 1) {
            for (int h = 0; h < 2; h++)
                r[h] = first ? s[h] : _mm256_mul_pd(r[h], s[h]);
            first = false;
        }
        b >>= 1;
        if (b == 0)
            break;
        for (int h = 0; h < 2; h++)
            s[h] = _mm256_mul_pd(s[h], s[h]);
    }
    const __m256d up = _mm256_set1_pd(1 + 0x1p-28), down = _mm256_set1_pd(1 - 0x1p-28);
    const __m256 near = _mm256_set_m128(_mm256_cvtpd_ps(r[1]), _mm256_cvtpd_ps(r[0]));
    const __m256 above =
        _mm256_set_m128(_mm256_cvtpd_ps(_mm256_mul_pd(r[1], up)), _mm256_cvtpd_ps(_mm256_mul_pd(r[0], up)));
    const __m256 below =
        _mm256_set_m128(_mm256_cvtpd_ps(_mm256_mul_pd(r[1], down)), _mm256_cvtpd_ps(_mm256_mul_pd(r[0], down)));
    *out = near;
    return _mm256_movemask_ps(
        _mm256_and_ps(_mm256_cmp_ps(above, near, _CMP_EQ_OQ), _mm256_cmp_ps(below, near, _CMP_EQ_OQ)));
}

// exactPowers8 with the power known where it is built, for each of
// kExactPowers: the same products in the same order, without the walk of
// the power's bits.
SR_LIGHT_WIDE int exactPowers8Known(lane8 *out, lane8 x, int n) {
    switch (n) {
    case 12:
        return exactPowers8(out, x, 12);
    case 20:
        return exactPowers8(out, x, 20);
    case 45:
        return exactPowers8(out, x, 45);
    case 76:
        return exactPowers8(out, x, 76);
    case 96:
        return exactPowers8(out, x, 96);
    case 100:
        return exactPowers8(out, x, 100);
    default:
        return exactPowers8(out, x, n);
    }
}

// eachLight4 with SrLightRGB4's sums (kRgb: rgb out, the highlights held
// together against a constant floor) or SrLightIntensity4's (each light's
// highlight against its own diffuse term), eight lanes at once.
template <bool kRgb>
__attribute__((target("avx2"))) void light8(lane8 *out, const sr_lighting &l, const sr_surface &surf,
                                            const vt_float base[3], const lane8 p[3], const lane8 n[3], int wanted) {
    const bool shiny = surf.ks > 0;
    const int exact = shiny ? exactPower(surf.power) : 0;
    lane8 eye[3] = {_mm256_setzero_ps(), _mm256_setzero_ps(), set8(1)};
    if (shiny && !l.parallel) {
        const lane8 sign = set8(-0.0f);
        const lane8 away[3] = {_mm256_xor_ps(p[0], sign), _mm256_xor_ps(p[1], sign), _mm256_xor_ps(p[2], sign)};
        unit8(eye, away);
    }
    const lane8 combine = set8(l.combine);
    lane8 atLeast = _mm256_setzero_ps();
    if constexpr (kRgb) {
        vt_float lowest = base[0] * kSrLeastLight;
        for (int c = 1; c < 3; c++)
            lowest = std::min(lowest, base[c] * kSrLeastLight);
        atLeast = set8(l.n > 0 ? lowest / vt_float(l.n) : 0);
    }
    struct lit {
        lane8 reaches, kd, s, nh;
        int raise, negligible;
    } lights[SR_LIGHTS];
    for (int i = 0; i < l.n; i++) {
        const sr_lit_light &li = l.light[i];
        lit &o = lights[i];
        lane8 L[3], s, reaches;
        if (li.type == VTT_DIRECT) {
            for (int k = 0; k < 3; k++)
                L[k] = set8(li.direction.v[k]);
            s = set8(1);
            reaches = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
        } else {
            lane8 d[3];
            for (int k = 0; k < 3; k++)
                d[k] = _mm256_sub_ps(set8(li.position.v[k]), p[k]);
            const lane8 dist = _mm256_sqrt_ps(dot8(d, d));
            reaches = _mm256_cmp_ps(dist, set8(1e-20f), _CMP_GT_OQ);
            for (int k = 0; k < 3; k++)
                L[k] = _mm256_div_ps(d[k], dist);
            const lane8 att = _mm256_add_ps(_mm256_add_ps(set8(li.c), _mm256_mul_ps(set8(li.l), dist)),
                                            _mm256_mul_ps(_mm256_mul_ps(set8(li.q), dist), dist));
            s = pick8(_mm256_cmp_ps(att, _mm256_setzero_ps(), _CMP_GT_OQ), _mm256_div_ps(set8(1), att), set8(1));
            if (li.type == VTT_SPOT) {
                lane8 axis[3];
                for (int k = 0; k < 3; k++)
                    axis[k] = set8(li.direction.v[k]);
                const lane8 cosine = dot8(L, axis);
                reaches = _mm256_and_ps(reaches, _mm256_cmp_ps(cosine, set8(li.outer), _CMP_NLT_UQ));
                if (li.inner > li.outer)
                    s = pick8(_mm256_cmp_ps(cosine, set8(li.inner), _CMP_LT_OQ),
                              _mm256_mul_ps(
                                  s, _mm256_div_ps(_mm256_sub_ps(cosine, set8(li.outer)), set8(li.inner - li.outer))),
                              s);
            }
        }
        const lane8 nl = dot8(n, L);
        o.reaches = _mm256_and_ps(reaches, _mm256_cmp_ps(nl, _mm256_setzero_ps(), _CMP_GT_OQ));
        const int any = _mm256_movemask_ps(o.reaches);
        o.raise = o.negligible = 0;
        if (!any)
            continue;
        o.kd = _mm256_mul_ps(_mm256_mul_ps(set8(surf.kd), nl), s);
        o.s = s;
        if (shiny) {
            const lane8 sum[3] = {_mm256_add_ps(L[0], eye[0]), _mm256_add_ps(L[1], eye[1]),
                                  _mm256_add_ps(L[2], eye[2])};
            lane8 h[3];
            unit8(h, sum);
            o.nh = dot8(n, h);
            o.raise = any & wanted & _mm256_movemask_ps(_mm256_cmp_ps(o.nh, _mm256_setzero_ps(), _CMP_GT_OQ));
            if (o.raise && surf.power > 0)
                o.negligible =
                    _mm256_movemask_ps(negligible8(surf, o.nh, s, kRgb ? atLeast : _mm256_mul_ps(o.kd, combine)));
        }
    }
    int spared = 255;
    for (int i = 0; i < l.n; i++)
        spared &= ~lights[i].raise | lights[i].negligible;
    lane8 diffuse[3], shine[3], level = set8(surf.ka * l.ambient_bright * l.combine);
    // (The nothing passed through a register: the compiler would otherwise
    // clear the three with a string store, slow to start for so few.)
    lane8 nothing = _mm256_setzero_ps();
    __asm__("" : "+x"(nothing));
    for (int c = 0; c < 3; c++) {
        diffuse[c] = set8(surf.ka * l.ambient.v[c]);
        shine[c] = nothing;
    }
    for (int i = 0; i < l.n; i++) {
        const lit &o = lights[i];
        if (!_mm256_movemask_ps(o.reaches))
            continue;
        lane8 ks = _mm256_setzero_ps();
        bool shines = false;
        if (shiny) {
            const int raise = o.raise & ~(kRgb ? spared : o.negligible);
            lane8 raised = _mm256_setzero_ps();
            int slow = raise;
            if (raise && exact) {
                lane8 power;
                slow &= ~exactPowers8Known(&power, o.nh, exact);
                raised = _mm256_and_ps(laneBits8(raise & ~slow), _mm256_mul_ps(set8(surf.ks), power));
            }
            if (slow) {
                alignas(32) vt_float x[8], r[8];
                _mm256_store_ps(x, o.nh);
                _mm256_store_ps(r, raised);
                slowPowers(x, r, slow, 8, surf);
                raised = _mm256_load_ps(r);
            }
            ks = _mm256_mul_ps(raised, o.s);
            shines = raise || _mm256_movemask_ps(
                                  _mm256_cmp_ps(_mm256_andnot_ps(set8(-0.0f), o.s), set8(3.40282347e38f), _CMP_NLE_UQ));
        }
        const sr_lit_light &li = l.light[i];
        if constexpr (kRgb) {
            const lane8 kdr = _mm256_and_ps(o.kd, o.reaches), ksr = _mm256_and_ps(ks, o.reaches);
            for (int c = 0; c < 3; c++) {
                const lane8 colour = set8(li.colour.v[c]);
                diffuse[c] = _mm256_add_ps(diffuse[c], _mm256_mul_ps(kdr, colour));
                if (shines)
                    shine[c] = _mm256_add_ps(shine[c], _mm256_mul_ps(ksr, colour));
            }
        } else {
            level = _mm256_add_ps(
                level, _mm256_and_ps(o.reaches,
                                     _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(o.kd, combine), ks), set8(li.bright))));
        }
    }
    if constexpr (kRgb) {
        const lane8 least = set8(kSrLeastLight), zero = _mm256_setzero_ps(), one = set8(1);
        for (int c = 0; c < 3; c++) {
            const lane8 lit = _mm256_mul_ps(diffuse[c], combine);
            const lane8 kept = pick8(_mm256_cmp_ps(lit, least, _CMP_LT_OQ), least, lit);
            const lane8 v = _mm256_add_ps(_mm256_mul_ps(set8(base[c]), kept), shine[c]);
            const lane8 low = pick8(_mm256_cmp_ps(v, zero, _CMP_LT_OQ), zero, v);
            out[c] = pick8(_mm256_cmp_ps(one, low, _CMP_LT_OQ), one, low);
        }
    } else {
        out[0] = pick8(_mm256_cmp_ps(level, _mm256_setzero_ps(), _CMP_GT_OQ), level, _mm256_setzero_ps());
    }
}

} // namespace

__attribute__((target("avx2"))) int SrExactPowers8(__m256 *out, const __m256 *x, int n) {
    return exactPowers8(out, *x, n);
}

// With the triangles' wide kernels: switched off together, the renderer
// runs as on a processor without AVX2.
bool SrLightWide() { return sr::vectorRuns(); }

void SrLightRGB8(__m256 rgb[3], const sr_lighting &l, const sr_surface &surf, const vt_float base[3], const __m256 p[3],
                 const __m256 n[3], int wanted) {
    light8<true>(rgb, l, surf, base, p, n, wanted);
}

void SrLightIntensity8(__m256 *out, const sr_lighting &l, const sr_surface &surf, const __m256 p[3], const __m256 n[3],
                       int wanted) {
    light8<false>(out, l, surf, nullptr, p, n, wanted);
}

namespace {

template <bool kRgb>
__attribute__((target("avx2"))) void light8Rows(vt_float out[][8], const sr_lighting &l, const sr_surface &surf,
                                                const vt_float base[3], const vt_float p[3][8], const vt_float n[3][8],
                                                int wanted) {
    lane8 P[3], N[3], o[3];
    for (int c = 0; c < 3; c++) {
        P[c] = _mm256_loadu_ps(p[c]);
        N[c] = _mm256_loadu_ps(n[c]);
    }
    light8<kRgb>(o, l, surf, base, P, N, wanted);
    for (int c = 0; c < (kRgb ? 3 : 1); c++)
        _mm256_storeu_ps(out[c], o[c]);
}

} // namespace

void SrLightRGB8(vt_float rgb[3][8], const sr_lighting &l, const sr_surface &surf, const vt_float base[3],
                 const vt_float p[3][8], const vt_float n[3][8], int wanted) {
    light8Rows<true>(rgb, l, surf, base, p, n, wanted);
}

void SrLightIntensity8(vt_float out[8], const sr_lighting &l, const sr_surface &surf, const vt_float p[3][8],
                       const vt_float n[3][8], int wanted) {
    light8Rows<false>(reinterpret_cast<vt_float(*)[8]>(out), l, surf, nullptr, p, n, wanted);
}

#else

bool SrLightWide() { return false; }
void SrLightRGB8(__m256[3], const sr_lighting &, const sr_surface &, const vt_float[3], const __m256[3],
                 const __m256[3], int) {}
void SrLightIntensity8(__m256 *, const sr_lighting &, const sr_surface &, const __m256[3], const __m256[3], int) {}
int SrExactPowers8(__m256 *, const __m256 *, int) { return 0; }

#endif
