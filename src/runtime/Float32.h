#pragma once

#include <limits>

namespace rt {

// A double as a 32-bit float. Narrowing a double beyond the float range is undefined:
// saturate to infinity as the hardware conversion would.
inline float toFloat32(double d) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (d > kMax) return std::numeric_limits<float>::infinity();
    if (d < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

}  // namespace rt
