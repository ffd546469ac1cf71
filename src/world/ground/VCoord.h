#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace world {

// One cell with a noise value, as generation's point lists hold them.
class VCoord : public rt::RefObj {
    RT_CLASS(VCoord)
public:
    int32_t x = 0, y = 0, z = 0;
    double noise = 0;

    VCoord(int32_t x = 0, int32_t y = 0, int32_t z = 0, double noise = 0) : x(x), y(y), z(z), noise(noise) {}
};

}  // namespace world
