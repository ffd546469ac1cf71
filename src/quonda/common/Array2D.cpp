/*
 * Maps a cell to one index on each access and leaves the reading, writing and filling to the
 * shared vector helpers. The index uses the current width, so changing that field regroups the
 * same elements without resizing the array.
 */
#include "quonda/common/Array2D.h"

#include <vector>

#include "quonda/common/VectorIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"

namespace quonda::common {

Array2D::Array2D(int32_t width_, int32_t height_)
    : width(width_), height(height_), array(rt::makeNullArray(rt::wrapMul(width_, height_))) {}

void Array2D::fill(const rt::Dynamic& value) {
    vectorFill(array.get(), value);
}

// With width 4, cell (1, 2) is element 2 * 4 + 1 = 9. An x past the row runs into the next one:
// (5, 0) and (1, 1) are both element 5.
void Array2D::set(int32_t x, int32_t y, const rt::Dynamic& value) {
    vectorWrite(array.get(), rt::wrapAdd(rt::wrapMul(y, width), x), value);
}

rt::Dynamic Array2D::get(int32_t x, int32_t y) {
    return vectorRead(array.get(), rt::wrapAdd(rt::wrapMul(y, width), x));
}

rt::Ref<VectorIterator> Array2D::iterator() {
    return rt::make<VectorIterator>(array);
}

void Array2D::reflect(rt::ClassBuilder<Array2D>& c) {
    c.name("com.brellwick.quonda.common.Array2D")
        .ctor<int32_t, int32_t>()
        .field("width", &Array2D::width)
        .field("height", &Array2D::height)
        .field("array", &Array2D::array)
        .method("fill", &Array2D::fill)
        .method("set", &Array2D::set)
        .method("get", &Array2D::get)
        .method("iterator", &Array2D::iterator);
}

}  // namespace quonda::common
