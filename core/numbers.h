// The one conversion from a computed figure to a whole number: figures come
// from shapes, scripts and physics that can be broken (NaN, infinities,
// 1e29), and a plain cast of those is undefined, so every float that becomes
// a coordinate, a count or a pixel position goes through here.
#pragma once

#include <cstdint>

// The whole part of a figure, saturated at the ends of the 32-bit range; a
// NaN counts as 0.
inline int32_t ClampToInt(double d) {
    if (!(d == d)) return 0;
    return d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : int32_t(d);
}
