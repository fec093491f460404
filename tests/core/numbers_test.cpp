/*
 * Runs ClampToInt over a table of doubles with expected int32 results: NaN of either sign gives 0,
 * infinities and anything past either end of the int32 range saturate at that end, and
 * 2147483646.5 still only loses its fraction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/numbers.h"

namespace {

TEST(Numbers, ClampToIntSaturatesWhatNoIntHolds) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double in;
        int32_t out;
    } cases[] = {
        {std::nan(""), 0},
        {-std::nan(""), 0},
        {inf, INT32_MAX},
        {-inf, INT32_MIN},
        {1e29, INT32_MAX},
        {-1e29, INT32_MIN},
        {double(std::numeric_limits<float>::max()), INT32_MAX},
        {2147483647.0, INT32_MAX},
        {2147483648.0, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {2147483646.5, 2147483646},
        // Ordinary figures lose their fraction toward zero, as a cast does.
        {12.9, 12},
        {-12.9, -12},
        {-0.5, 0},
        {0.0, 0},
    };
    // Each failure prints its input, since the rows carry no names.
    for (const auto &c : cases) EXPECT_EQ(ClampToInt(c.in), c.out) << c.in;
}

}  // namespace
