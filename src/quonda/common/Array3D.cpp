/*
 * Stores a box of cells in one array and sends both reads and writes through a single index
 * function, so the two cannot disagree about the layout. Filling and iterating work on the flat
 * array and ignore the dimensions.
 */
#include "quonda/common/Array3D.h"

#include <vector>

#include "quonda/common/VectorIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"

namespace quonda::common {

namespace {

// With width 4 and height 3, cell (1, 2, 1) is element (1 * 3 + 2) * 4 + 1 = 21. Depth takes no
// part in the index; it only sets the array's size. The wrapping helpers avoid signed overflow,
// which C++ leaves undefined.
int32_t cellIndex(const Array3D& a, int32_t x, int32_t y, int32_t z) {
    return rt::wrapAdd(rt::wrapMul(rt::wrapAdd(rt::wrapMul(z, a.height), y), a.width), x);
}

}  // namespace

Array3D::Array3D(int32_t width_, int32_t height_, int32_t depth_)
    : width(width_),
      height(height_),
      depth(depth_),
      array(rt::makeNullArray(rt::wrapMul(rt::wrapMul(width_, height_), depth_))) {}

void Array3D::fill(const rt::Dynamic& value) {
    vectorFill(array.get(), value);
}

void Array3D::set(int32_t x, int32_t y, int32_t z, const rt::Dynamic& value) {
    vectorWrite(array.get(), cellIndex(*this, x, y, z), value);
}

rt::Dynamic Array3D::get(int32_t x, int32_t y, int32_t z) {
    return vectorRead(array.get(), cellIndex(*this, x, y, z));
}

rt::Ref<VectorIterator> Array3D::iterator() {
    return rt::make<VectorIterator>(array);
}

void Array3D::reflect(rt::ClassBuilder<Array3D>& c) {
    c.name("com.brellwick.quonda.common.Array3D")
        .ctor<int32_t, int32_t, int32_t>()
        .field("width", &Array3D::width)
        .field("height", &Array3D::height)
        .field("depth", &Array3D::depth)
        .field("array", &Array3D::array)
        .method("fill", &Array3D::fill)
        .method("set", &Array3D::set)
        .method("get", &Array3D::get)
        .method("iterator", &Array3D::iterator);
}

}  // namespace quonda::common
