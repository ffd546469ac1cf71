/*
 * Offers the box in whole 32-bit numbers, which suits grids: the bound methods pull a coordinate
 * onto a cell of the box, and getIdx then numbers that cell. Corner arithmetic goes through the
 * shared templates and wraps on overflow, while contains, isEmpty, issect and issectSphere do
 * their final comparisons in doubles. reflect makes the class and its members known to scripts.
 */
#include "quonda/common/Bounds3D_Int.h"

#include "quonda/common/Bounds3DOps.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

namespace ops3d = bounds3d;

Bounds3D_Int::Bounds3D_Int(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height, int32_t depth) {
    ops3d::set(*this, x, y, z, width, height, depth);
}

void Bounds3D_Int::set(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height, int32_t depth) {
    ops3d::set(*this, x, y, z, width, height, depth);
}
void Bounds3D_Int::copy(const Bounds3D_Int* other) {
    ops3d::copy(*this, other);
}

rt::Ref<Bounds3D_Int> Bounds3D_Int::clone() const {
    // Passing sizes loses nothing here: the constructor's wrapped sum undoes the wrapped
    // difference, so the corners come back exact even when a span overflows.
    return rt::make<Bounds3D_Int>(min_x, min_y, min_z, getWidth(), getHeight(), getDepth());
}

// Needed before gathering boxes with add, since the zeros of a new box would keep the origin
// inside the union.
void Bounds3D_Int::reset() {
    ops3d::reset(*this);
}
void Bounds3D_Int::add(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height, int32_t depth) {
    ops3d::add(*this, x, y, z, width, height, depth);
}
// The factor is whole, so a box can be enlarged or mirrored but not halved; 0 collapses it onto
// the origin.
void Bounds3D_Int::scaleBy(int32_t factor) {
    ops3d::scaleBy(*this, factor);
}
// Counts cells, the maximum being exclusive: 2 to 5 is 3 wide and holds cells 2, 3 and 4. A span
// above 2147483647 wraps to a negative width.
int32_t Bounds3D_Int::getWidth() const {
    return ops3d::minus(max_x, min_x);
}
int32_t Bounds3D_Int::getHeight() const {
    return ops3d::minus(max_y, min_y);
}
int32_t Bounds3D_Int::getDepth() const {
    return ops3d::minus(max_z, min_z);
}
void Bounds3D_Int::move(int32_t dx, int32_t dy, int32_t dz) {
    ops3d::move(*this, dx, dy, dz);
}
// With margin 1 a box one cell thick already counts as empty.
bool Bounds3D_Int::isEmpty(double margin) const {
    return ops3d::isEmpty(*this, margin);
}
bool Bounds3D_Int::contains(double x, double y, double z) const {
    return ops3d::contains(*this, x, y, z);
}
// In 0 to 4, 9 becomes 3 and -2 becomes 0. A box without width has no cell to offer and gives max
// - 1, so ask isEmpty first.
int32_t Bounds3D_Int::boundX(int32_t x) const {
    return ops3d::clampCell(x, min_x, max_x);
}
int32_t Bounds3D_Int::boundY(int32_t y) const {
    return ops3d::clampCell(y, min_y, max_y);
}
int32_t Bounds3D_Int::boundZ(int32_t z) const {
    return ops3d::clampCell(z, min_z, max_z);
}
// In a 4 by 3 by 2 box the last cell gives 3 + 4 * (2 + 3 * 1) = 23, one below the cell count.
// Coordinates outside are not refused: an x offset of 4 yields the first cell of the next row.
int32_t Bounds3D_Int::getIdx(int32_t x, int32_t y, int32_t z) const {
    return ops3d::getIdx(*this, x, y, z);
}
// The caller supplies result, so one box can be reused over many clips.
void Bounds3D_Int::intersectBounds(Bounds3D_Int* result, const Bounds3D_Int* other) const {
    ops3d::intersectBounds(*this, result, other);
}

void Bounds3D_Int::intersection(Bounds3D_Int* result, int32_t x, int32_t y, int32_t z, int32_t width, int32_t height,
                                int32_t depth) const {
    ops3d::intersection(*this, result, x, y, z, width, height, depth);
}

// Sharing a face is enough, although such boxes have no cell in common; to ask for common cells,
// use intersectBounds and then isEmpty.
bool Bounds3D_Int::intersects(const Bounds3D_Int* other) const {
    return ops3d::intersects(*this, other);
}

bool Bounds3D_Int::intersects2(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height, int32_t depth) const {
    return ops3d::intersects2(*this, x, y, z, width, height, depth);
}

Range* Bounds3D_Int::issect(const renderer::Point* start, const renderer::Point* end, double tmin, double tmax) const {
    // The tmin and tmax in the range are fractions of the way from start to end, not cell numbers:
    // 0.5 is the midpoint.
    return &ops3d::issect(*this, start, end, tmin, tmax);
}

rt::String Bounds3D_Int::toString() const {
    return rt::String(ops3d::toString(*this));
}
bool Bounds3D_Int::equalsBounds(const Bounds3D_Int* other) const {
    return ops3d::equalsBounds(*this, other);
}
// Both sides move, so dx = 1 turns 2 to 5 into 1 to 6, two cells wider.
void Bounds3D_Int::inflate(int32_t dx, int32_t dy, int32_t dz) {
    ops3d::inflate(*this, dx, dy, dz);
}
bool Bounds3D_Int::issectSphere(double radius) const {
    return ops3d::issectSphere(*this, radius);
}

// Registers the same member names as the double box, so a member added to one must be added to the
// other if scripts are to use both alike.
void Bounds3D_Int::reflect(rt::ClassBuilder<Bounds3D_Int>& c) {
    c.name("com.brellwick.quonda.common.Bounds3D_Int")
        .ctor<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>()
        .field("min_x", &Bounds3D_Int::min_x)
        .field("min_y", &Bounds3D_Int::min_y)
        .field("min_z", &Bounds3D_Int::min_z)
        .field("max_x", &Bounds3D_Int::max_x)
        .field("max_y", &Bounds3D_Int::max_y)
        .field("max_z", &Bounds3D_Int::max_z)
        .method("set", &Bounds3D_Int::set)
        .method("copy", &Bounds3D_Int::copy)
        .method("clone", &Bounds3D_Int::clone)
        .method("reset", &Bounds3D_Int::reset)
        .method("add", &Bounds3D_Int::add)
        .method("scaleBy", &Bounds3D_Int::scaleBy)
        .method("getWidth", &Bounds3D_Int::getWidth)
        .method("getHeight", &Bounds3D_Int::getHeight)
        .method("getDepth", &Bounds3D_Int::getDepth)
        .method("move", &Bounds3D_Int::move)
        .method("isEmpty", &Bounds3D_Int::isEmpty)
        .method("contains", &Bounds3D_Int::contains)
        .method("boundX", &Bounds3D_Int::boundX)
        .method("boundY", &Bounds3D_Int::boundY)
        .method("boundZ", &Bounds3D_Int::boundZ)
        .method("getIdx", &Bounds3D_Int::getIdx)
        .method("intersectBounds", &Bounds3D_Int::intersectBounds)
        .method("intersection", &Bounds3D_Int::intersection)
        .method("intersects", &Bounds3D_Int::intersects)
        .method("intersects2", &Bounds3D_Int::intersects2)
        .method("issect", &Bounds3D_Int::issect, {0.0, 1.0})
        .method("toString", &Bounds3D_Int::toString)
        .method("equalsBounds", &Bounds3D_Int::equalsBounds)
        .method("inflate", &Bounds3D_Int::inflate)
        .method("issectSphere", &Bounds3D_Int::issectSphere);
}

}  // namespace quonda::common
