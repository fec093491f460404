// Four points lit at once come out as each lit alone, to the bit: in
// particular where a shiny surface's specular term is too small to change
// the sum and its power function is left out, where a lane repeats
// another, and in the lanes wanted when only some are.
#include <gtest/gtest.h>

#include <immintrin.h>
#include <xmmintrin.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/drivers/light_diffuse.h"
#include "render/drivers/srstate.h"

namespace {

struct rng {
    uint32_t seed;
    float next(float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    }
};

sr_lit_light directLight(vt_float x, vt_float y, vt_float z, vt_float r, vt_float g, vt_float b) {
    sr_lit_light l{};
    l.type = VTT_DIRECT;
    const vt_float len = std::sqrt(x * x + y * y + z * z);
    l.direction = {{x / len, y / len, z / len}};
    l.colour = {{r, g, b}};
    l.bright = std::max(r, std::max(g, b));
    return l;
}

sr_lit_light pointLight(vt_float x, vt_float y, vt_float z, vt_float q) {
    sr_lit_light l{};
    l.type = VTT_POINT;
    l.position = {{x, y, z}};
    l.colour = {{1, 0.8f, 0.6f}};
    l.bright = 1;
    l.c = 1;
    l.q = q;
    return l;
}

// SrExactPowers8 on eight floats in memory.
__attribute__((target("avx2"))) int exactPowers(vt_float out[8], const vt_float x[8], int n) {
    const __m256 in = _mm256_loadu_ps(x);
    __m256 o;
    const int exact = SrExactPowers8(&o, &in, n);
    _mm256_storeu_ps(out, o);
    return exact;
}

struct lights {
    const char *what;
    int n;
    sr_lit_light light[2];
};

}  // namespace

TEST(SoftLighting, FourPointsAtOnceAreEachPointAlone) {
    const lights kLights[] = {
        {"one direct", 1, {directLight(0.3f, 0.5f, 0.8f, 1, 1, 1)}},
        {"one coloured direct", 1, {directLight(-0.2f, 0.1f, 1, 0.9f, 0.5f, 0.2f)}},
        {"one point", 1, {pointLight(5, 10, 0, 1e-4f)}},
        {"direct and point", 2, {directLight(0.3f, 0.5f, 0.8f, 1, 1, 1), pointLight(-5, 2, -10, 1e-3f)}},
    };
    const vt_float kPowers[] = {4, 12, 20, 45, 76, 96, 100, 500, 0.5f};
    const vt_float kBases[][3] = {{1, 1, 1}, {0.5f, 0.2f, 0.9f}, {0, 0.5f, 1}};
    rng r{12345};
    int raisedNearOne = 0;
    for (const lights &set : kLights)
        for (vt_float power : kPowers)
            for (const vt_float *base : kBases) {
                sr_lighting l{};
                l.n = set.n;
                for (int i = 0; i < set.n; i++) l.light[i] = set.light[i];
                l.ambient = {{0.2f, 0.2f, 0.2f}};
                l.ambient_bright = 0.2f;
                l.directional = set.light[0].type == VTT_DIRECT && (set.n == 1 || set.light[1].type == VTT_DIRECT);
                l.combine = 1;
                sr_surface surf{};
                surf.ka = 0.3f, surf.kd = 0.7f, surf.ks = 0.8f, surf.power = power;
                for (int n = 0; n < 400; n++) {
                    vt_float p[3][4], nv[3][4];
                    for (int k = 0; k < 4; k++) {
                        vt_vector3 normal;
                        if (n % 4 == 0) {
                            // Near the half way between the first light and
                            // the eye, where the power matters.
                            const vt_vector3 &d = set.light[0].direction;
                            normal = {{d.v[0] + r.next(-0.2f, 0.2f), d.v[1] + r.next(-0.2f, 0.2f), d.v[2] + 1}};
                            raisedNearOne++;
                        } else {
                            normal = {{r.next(-1, 1), r.next(-1, 1), r.next(-1, 1)}};
                        }
                        const vt_float len = std::sqrt(normal.v[0] * normal.v[0] + normal.v[1] * normal.v[1] +
                                                       normal.v[2] * normal.v[2]);
                        for (int j = 0; j < 3; j++) nv[j][k] = normal.v[j] / len;
                        p[0][k] = r.next(-20, 20), p[1][k] = r.next(-20, 20), p[2][k] = r.next(-200, -5);
                    }
                    // A lane that repeats another, as the lanes left over
                    // in a group's last four do, takes the other's power.
                    if (n % 3 == 0)
                        for (int j = 0; j < 3; j++) p[j][3] = p[j][1], nv[j][3] = nv[j][1];
                    vt_float rgb4[3][4], level4[4];
                    SrLightRGB4(rgb4, l, surf, base, p, nv);
                    SrLightIntensity4(level4, l, surf, p, nv);
                    // Only some lanes wanted (the others' vertices off the
                    // screen): those come out the same all the same.
                    const int wanted = n % 16;
                    __m128 P[3], N[3], rows[3];
                    for (int j = 0; j < 3; j++) P[j] = _mm_loadu_ps(p[j]), N[j] = _mm_loadu_ps(nv[j]);
                    SrLightRGB4(rows, l, surf, base, P, N, wanted);
                    vt_float someRgb[3][4], someLevel[4];
                    for (int j = 0; j < 3; j++) _mm_storeu_ps(someRgb[j], rows[j]);
                    _mm_storeu_ps(someLevel, SrLightIntensity4(l, surf, P, N, wanted));
                    for (int k = 0; k < 4; k++) {
                        if (!(wanted >> k & 1)) continue;
                        for (int j = 0; j < 3; j++)
                            ASSERT_EQ(0, std::memcmp(&rgb4[j][k], &someRgb[j][k], sizeof rgb4[j][k]))
                                << set.what << " power " << power << " lanes " << wanted << " channel " << j;
                        ASSERT_EQ(0, std::memcmp(&level4[k], &someLevel[k], sizeof level4[k]))
                            << set.what << " power " << power << " lanes " << wanted;
                    }
                    if (SrLightWide()) {
                        // Eight lanes: the four, then the four the other
                        // way round; some lanes wanted.
                        vt_float p8[3][8], n8[3][8], rgb8[3][8], level8[8];
                        for (int j = 0; j < 3; j++)
                            for (int k = 0; k < 4; k++) {
                                p8[j][k] = p8[j][7 - k] = p[j][k];
                                n8[j][k] = n8[j][7 - k] = nv[j][k];
                            }
                        const int wanted8 = n % 5 == 0 ? 255 : (n * 37) % 256;
                        SrLightRGB8(rgb8, l, surf, base, p8, n8, wanted8);
                        SrLightIntensity8(level8, l, surf, p8, n8, wanted8);
                        for (int k = 0; k < 8; k++) {
                            if (!(wanted8 >> k & 1)) continue;
                            const int at = k < 4 ? k : 7 - k;
                            for (int j = 0; j < 3; j++)
                                ASSERT_EQ(0, std::memcmp(&rgb4[j][at], &rgb8[j][k], sizeof rgb8[j][k]))
                                    << set.what << " power " << power << " eight lanes " << wanted8 << " lane " << k;
                            ASSERT_EQ(0, std::memcmp(&level4[at], &level8[k], sizeof level8[k]))
                                << set.what << " power " << power << " eight lanes " << wanted8 << " lane " << k;
                        }
                    }
                    for (int k = 0; k < 4; k++) {
                        const vt_vector3 pk = {{p[0][k], p[1][k], p[2][k]}}, nk = {{nv[0][k], nv[1][k], nv[2][k]}};
                        vt_float rgb[3];
                        SrLightRGB(rgb, l, surf, base, pk, nk);
                        const vt_float level = SrLightIntensity(l, surf, pk, nk);
                        for (int j = 0; j < 3; j++)
                            ASSERT_EQ(0, std::memcmp(&rgb[j], &rgb4[j][k], sizeof rgb[j]))
                                << set.what << " power " << power << " channel " << j << ": " << rgb[j] << " and "
                                << rgb4[j][k];
                        ASSERT_EQ(0, std::memcmp(&level, &level4[k], sizeof level))
                            << set.what << " power " << power << ": " << level << " and " << level4[k];
                    }
                }
            }
    EXPECT_GT(raisedNearOne, 1000);
}

// The highlights' integer powers squared up in double stand for the
// library's power function only where they are its result to the bit:
// where the highlight peaks (bases just under 1), where results turn
// subnormal and overflow, and across every exponent's bases; and they stand
// for it in most lanes near the peak, or they save nothing.
TEST(SoftLighting, ExactPowersAreThePowerFunctionsWhereTheyClaimIt) {
    if (!SrLightWide()) GTEST_SKIP() << "no eight-lane lighting here";
    const int kPowers[] = {12, 20, 45, 76, 96, 100};
    for (int n : kPowers) {
        const vt_float power = vt_float(n);
        // Runs of consecutive floats: below 1, where x^n leaves the normal
        // range, where it underflows to 0, just over 1, towards overflow.
        const double most = 0x1p128, normal = 0x1p-126, zero = 0x1p-150;
        const vt_float starts[] = {0.95f, vt_float(std::pow(normal, 1.0 / n)), vt_float(std::pow(zero, 1.0 / n)), 1.0f,
                                   vt_float(std::pow(most, 1.0 / n))};
        std::vector<vt_float> xs;
        for (vt_float start : starts) {
            uint32_t bits;
            std::memcpy(&bits, &start, sizeof bits);
            for (uint32_t k = 0; k < (1u << 17); k++) {
                const uint32_t b = bits - (1u << 16) + k;
                vt_float x;
                std::memcpy(&x, &b, sizeof x);
                xs.push_back(x);
            }
        }
        rng r{uint32_t(n)};
        for (int k = 0; k < (1 << 17); k++) {
            const uint32_t b = uint32_t(r.next(0, 1) * vt_float(0x7f800000u)) | 1u;
            vt_float x;
            std::memcpy(&x, &b, sizeof x);
            xs.push_back(x);
        }
        xs.push_back(1.0f);
        xs.push_back(HUGE_VALF);
        while (xs.size() % 8) xs.push_back(0.5f);
        long claimed = 0, nearPeak = 0, claimedNearPeak = 0;
        for (size_t i = 0; i < xs.size(); i += 8) {
            vt_float got[8];
            const int exact = exactPowers(got, &xs[i], n);
            for (int k = 0; k < 8; k++) {
                const vt_float x = xs[i + k];
                const bool peak = x > 0.95f && x <= 1.0f;
                nearPeak += peak;
                if (!(exact >> k & 1)) continue;
                claimed++;
                claimedNearPeak += peak;
                const vt_float want = std::pow(x, power);
                ASSERT_EQ(0, std::memcmp(&want, &got[k], sizeof want))
                    << "x " << std::hexfloat << x << " to the " << n << ": " << got[k] << ", the library " << want;
            }
        }
        EXPECT_GT(claimed, long(xs.size() / 2)) << n;
        EXPECT_GT(claimedNearPeak * 10, nearPeak * 8) << n;
    }
}

// The whole proof behind the table of exact powers, for each of them every
// positive float and +inf (minutes; run by hand with
// --gtest_also_run_disabled_tests after changing the table or the library).
TEST(SoftLighting, DISABLED_ExactPowersAreThePowerFunctionsForEveryPositiveFloat) {
    if (!SrLightWide()) GTEST_SKIP() << "no eight-lane lighting here";
    const int kPowers[] = {12, 20, 45, 76, 96, 100};
    for (int n : kPowers) {
        long claimed = 0;
        for (uint64_t first = 1; first <= 0x7f800000u; first += 8) {
            vt_float x[8], got[8];
            for (int k = 0; k < 8; k++) {
                const uint32_t b = uint32_t(std::min<uint64_t>(first + uint64_t(k), 0x7f800000u));
                std::memcpy(&x[k], &b, sizeof b);
            }
            const int exact = exactPowers(got, x, n);
            for (int k = 0; k < 8; k++) {
                if (!(exact >> k & 1)) continue;
                claimed++;
                const vt_float want = std::pow(x[k], vt_float(n));
                ASSERT_EQ(0, std::memcmp(&want, &got[k], sizeof want))
                    << "x " << std::hexfloat << x[k] << " to the " << n << ": " << got[k] << ", the library " << want;
            }
        }
        EXPECT_GT(claimed, 0x7f800000L / 2) << n;
    }
}
