#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {

class VectorIterator;

// A fixed-size 3D grid in one flat vector: cell (x, y, z) is element
// (z * height + y) * width + x. Coordinates are not checked against the dimensions.
class Array3D : public rt::RefObj {
    RT_CLASS(Array3D)
public:
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    rt::Ref<rt::ArrayObj> array;

    Array3D(int32_t width = 0, int32_t height = 0, int32_t depth = 0);

    void fill(const rt::Dynamic& value);
    void set(int32_t x, int32_t y, int32_t z, const rt::Dynamic& value);
    rt::Dynamic get(int32_t x, int32_t y, int32_t z);
    rt::Ref<VectorIterator> iterator();
};

}  // namespace quonda::common
