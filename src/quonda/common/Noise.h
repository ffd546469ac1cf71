#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace rt {
class ArrayObj;
}

namespace quonda::common {

// Improved 3D gradient noise over a 512-entry permutation table, and its fractal sum.
// Only static members; the generated worlds depend on the exact arithmetic.
class Noise : public rt::RefObj {
    RT_CLASS(Noise)
public:
    static constexpr int32_t DEFAULT_OCTAVES = 16;
    static constexpr double DEFAULT_LACUNARITY = 1.8715;
    static constexpr double DEFAULT_GAIN = 0.65;

    Noise() = delete;

    // The permutation table; scripts may replace it (or its entries) by name.
    static rt::Ref<rt::ArrayObj>& p_vals();

    static double fade(double t);
    static double grad(int32_t hash, double x, double y, double z);
    static double noise(double x, double y, double z);
    static double fBm(double x, double y, double z, int32_t octaves = DEFAULT_OCTAVES,
                      double lacunarity = DEFAULT_LACUNARITY, double gain = DEFAULT_GAIN);
};

}  // namespace quonda::common
