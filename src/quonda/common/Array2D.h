#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {

class VectorIterator;

// A fixed-size grid in one flat vector, row after row: cell (x, y) is element
// y * width + x. Coordinates are not checked against the dimensions.
class Array2D : public rt::RefObj {
    RT_CLASS(Array2D)
public:
    int32_t width = 0;
    int32_t height = 0;
    rt::Ref<rt::ArrayObj> array;

    Array2D(int32_t width = 0, int32_t height = 0);

    void fill(const rt::Dynamic& value);
    void set(int32_t x, int32_t y, const rt::Dynamic& value);
    rt::Dynamic get(int32_t x, int32_t y);
    rt::Ref<VectorIterator> iterator();
};

}  // namespace quonda::common
