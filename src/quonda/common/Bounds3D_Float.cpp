/*
 * Gives scripts and C++ a box of doubles by passing the box itself to the shared templates in
 * bounds3d. The extents are worked out here from the corners, and clone feeds them back to the
 * constructor. Corners are public and unchecked, so order matters to callers: reset comes before a
 * run of add calls, and isEmpty tells after intersection whether anything is left. reflect
 * publishes the fields and methods under their script names.
 */
#include "quonda/common/Bounds3D_Float.h"

#include "quonda/common/Bounds3DOps.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

namespace ops3d = bounds3d;

Bounds3D_Float::Bounds3D_Float(double x, double y, double z, double width, double height, double depth) {
    ops3d::set(*this, x, y, z, width, height, depth);
}

void Bounds3D_Float::set(double x, double y, double z, double width, double height, double depth) {
    ops3d::set(*this, x, y, z, width, height, depth);
}
void Bounds3D_Float::copy(const Bounds3D_Float* other) {
    ops3d::copy(*this, other);
}

rt::Ref<Bounds3D_Float> Bounds3D_Float::clone() const {
    // The constructor takes sizes, so each maximum is rebuilt as min + (max - min), which can
    // round in the last digits; copy assigns the corners as they are.
    return rt::make<Bounds3D_Float>(min_x, min_y, min_z, getWidth(), getHeight(), getDepth());
}

void Bounds3D_Float::reset() {
    ops3d::reset(*this);
}
// A NaN position or size leaves the corner it would have moved unchanged, because comparisons with
// NaN fail.
void Bounds3D_Float::add(double x, double y, double z, double width, double height, double depth) {
    ops3d::add(*this, x, y, z, width, height, depth);
}
void Bounds3D_Float::scaleBy(double factor) {
    ops3d::scaleBy(*this, factor);
}
// Negative when the corners are out of order, as after reset: -100000 - 100000 = -200000.
double Bounds3D_Float::getWidth() const {
    return ops3d::minus(max_x, min_x);
}
double Bounds3D_Float::getHeight() const {
    return ops3d::minus(max_y, min_y);
}
double Bounds3D_Float::getDepth() const {
    return ops3d::minus(max_z, min_z);
}
void Bounds3D_Float::move(double dx, double dy, double dz) {
    ops3d::move(*this, dx, dy, dz);
}
// The margin is the largest extent still counted as empty: a side of 0.5 makes the box empty at
// margin 0.5 but not at 0.25.
bool Bounds3D_Float::isEmpty(double margin) const {
    return ops3d::isEmpty(*this, margin);
}
bool Bounds3D_Float::contains(double x, double y, double z) const {
    return ops3d::contains(*this, x, y, z);
}
// Only values at or beyond the maximum drop to max - 1: in 0 to 4, 3.5 stays 3.5 while 4 becomes
// 3.
double Bounds3D_Float::boundX(double x) const {
    return ops3d::clampCell(x, min_x, max_x);
}
double Bounds3D_Float::boundY(double y) const {
    return ops3d::clampCell(y, min_y, max_y);
}
double Bounds3D_Float::boundZ(double z) const {
    return ops3d::clampCell(z, min_z, max_z);
}
// Fractions carry through into the result, so it is a cell number only for whole offsets in a box
// with whole sides.
double Bounds3D_Float::getIdx(double x, double y, double z) const {
    return ops3d::getIdx(*this, x, y, z);
}
void Bounds3D_Float::intersectBounds(Bounds3D_Float* result, const Bounds3D_Float* other) const {
    ops3d::intersectBounds(*this, result, other);
}

void Bounds3D_Float::intersection(Bounds3D_Float* result, double x, double y, double z, double width, double height,
                                  double depth) const {
    ops3d::intersection(*this, result, x, y, z, width, height, depth);
}

// Touching faces count: 0 to 4 and 4 to 8 intersect, though intersection gives them zero width and
// isEmpty then answers true.
bool Bounds3D_Float::intersects(const Bounds3D_Float* other) const {
    return ops3d::intersects(*this, other);
}

bool Bounds3D_Float::intersects2(double x, double y, double z, double width, double height, double depth) const {
    return ops3d::intersects2(*this, x, y, z, width, height, depth);
}

Range* Bounds3D_Float::issect(const renderer::Point* start, const renderer::Point* end, double tmin,
                              double tmax) const {
    // Nothing is allocated: the pointer leads to the one range that the integer boxes fill as
    // well, so a test on either kind overwrites it.
    return &ops3d::issect(*this, start, end, tmin, tmax);
}

rt::String Bounds3D_Float::toString() const {
    return rt::String(ops3d::toString(*this));
}
// Compares with plain ==, so a box with a NaN corner does not even equal itself.
bool Bounds3D_Float::equalsBounds(const Bounds3D_Float* other) const {
    return ops3d::equalsBounds(*this, other);
}
// Negative amounts shrink the box and can push its corners past each other: 2 to 5 with dx = -2
// becomes 4 to 3.
void Bounds3D_Float::inflate(double dx, double dy, double dz) {
    ops3d::inflate(*this, dx, dy, dz);
}
bool Bounds3D_Float::issectSphere(double radius) const {
    return ops3d::issectSphere(*this, radius);
}

void Bounds3D_Float::reflect(rt::ClassBuilder<Bounds3D_Float>& c) {
    c.name("com.brellwick.quonda.common.Bounds3D_Float")
        .ctor<double, double, double, double, double, double>()
        .field("min_x", &Bounds3D_Float::min_x)
        .field("min_y", &Bounds3D_Float::min_y)
        .field("min_z", &Bounds3D_Float::min_z)
        .field("max_x", &Bounds3D_Float::max_x)
        .field("max_y", &Bounds3D_Float::max_y)
        .field("max_z", &Bounds3D_Float::max_z)
        .method("set", &Bounds3D_Float::set)
        .method("copy", &Bounds3D_Float::copy)
        .method("clone", &Bounds3D_Float::clone)
        .method("reset", &Bounds3D_Float::reset)
        .method("add", &Bounds3D_Float::add)
        .method("scaleBy", &Bounds3D_Float::scaleBy)
        .method("getWidth", &Bounds3D_Float::getWidth)
        .method("getHeight", &Bounds3D_Float::getHeight)
        .method("getDepth", &Bounds3D_Float::getDepth)
        .method("move", &Bounds3D_Float::move)
        .method("isEmpty", &Bounds3D_Float::isEmpty)
        .method("contains", &Bounds3D_Float::contains)
        .method("boundX", &Bounds3D_Float::boundX)
        .method("boundY", &Bounds3D_Float::boundY)
        .method("boundZ", &Bounds3D_Float::boundZ)
        .method("getIdx", &Bounds3D_Float::getIdx)
        .method("intersectBounds", &Bounds3D_Float::intersectBounds)
        .method("intersection", &Bounds3D_Float::intersection)
        .method("intersects", &Bounds3D_Float::intersects)
        .method("intersects2", &Bounds3D_Float::intersects2)
        .method("issect", &Bounds3D_Float::issect, {0.0, 1.0})
        .method("toString", &Bounds3D_Float::toString)
        .method("equalsBounds", &Bounds3D_Float::equalsBounds)
        .method("inflate", &Bounds3D_Float::inflate)
        .method("issectSphere", &Bounds3D_Float::issectSphere);
}

}  // namespace quonda::common
