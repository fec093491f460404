// The HUD's own fixed-point number text against the C library's, over ties,
// edges and a sweep of magnitudes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "hud/drawing/draw.h"

namespace {

// Checks hudPrintFixed against snprintf for each pairing of 0 or 1 decimals with an empty or "KK"
// suffix, so four comparisons per value, both written into 64-byte buffers.
void ExpectLikePrintf(float v) {
    for (int decimals = 0; decimals <= 1; ++decimals)
        for (const char *suffix : {"", "KK"}) {
            char want[64], got[64];
            // The "*" takes the precision from the int argument before the value; widening the
            // float to double keeps it exact, so the C library rounds the same number
            // hudPrintFixed gets.
            std::snprintf(want, sizeof want, "%.*f%s", decimals, double(v), suffix);
            hudPrintFixed(got, sizeof got, v, decimals, suffix);
            EXPECT_STREQ(got, want) << v << " to " << decimals << " decimals";
        }
}

TEST(HudNumbers, FixedTextIsPrintfs) {
    // The cases mix exact halves that round to even in printf (0.5, 2.5, 0.25), values whose
    // rounding carries into a new digit (9.95, 99.95), signed zero, negatives, large magnitudes,
    // infinity, NaN and the smallest denormal.
    const float cases[] = {0.0f,
                           -0.0f,
                           0.05f,
                           0.25f,
                           0.5f,
                           1.5f,
                           2.5f,
                           0.95f,
                           9.95f,
                           99.95f,
                           0.45f,
                           1e14f,
                           1e15f,
                           3e38f,
                           -1.0f,
                           -0.25f,
                           123456.789f,
                           std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::denorm_min()};
    for (float v : cases) ExpectLikePrintf(v);
    // A sweep of bit patterns over the magnitudes the range and speed
    // read-outs show.
    uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32, so the sequence is
        // the same on every run.
        seed = seed * 1664525u + 1013904223u;
        float v;
        // Shifting keeps the value below 2^31 and the modulo keeps it under the span, so the bits
        // fall from 0x3C000000 (2^-7 as an IEEE single) up to just below 0x4F000000 (2^31), all
        // positive finite floats.
        const uint32_t bits = (seed >> 1) % (0x4F000000u - 0x3C000000u) + 0x3C000000u;
        std::memcpy(&v, &bits, 4);
        ExpectLikePrintf(v);
    }
}

}  // namespace
