#include "quonda/common/Bounds2D_Float.h"

#include "quonda/common/Bounds2DOps.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

namespace ops = bounds2d;

Bounds2D_Float::Bounds2D_Float(double x, double y, double width, double height) {
    ops::set(*this, x, y, width, height);
}

void Bounds2D_Float::set(double x, double y, double width, double height) {
    ops::set(*this, x, y, width, height);
}
void Bounds2D_Float::copy(const Bounds2D_Float* b) {
    ops::copy(*this, b);
}

rt::Ref<Bounds2D_Float> Bounds2D_Float::clone() const {
    return rt::make<Bounds2D_Float>(min_x, min_y, ops::minus(max_x, min_x), ops::minus(max_y, min_y));
}

void Bounds2D_Float::reset() {
    ops::reset(*this);
}
void Bounds2D_Float::add(double x, double y, double width, double height) {
    ops::add(*this, x, y, width, height);
}
void Bounds2D_Float::scaleBy(double s) {
    ops::scaleBy(*this, s);
}
double Bounds2D_Float::getWidth() const {
    return ops::minus(max_x, min_x);
}
double Bounds2D_Float::getHeight() const {
    return ops::minus(max_y, min_y);
}
double Bounds2D_Float::getArea() const {
    return ops::times(getHeight(), getWidth());
}
void Bounds2D_Float::move(double dx, double dy) {
    ops::move(*this, dx, dy);
}
bool Bounds2D_Float::isEmpty(double eps) const {
    return ops::isEmpty(*this, eps);
}
bool Bounds2D_Float::contains(double x, double y, double eps) const {
    return ops::contains(*this, x, y, eps);
}
double Bounds2D_Float::boundX(double x) const {
    return ops::clampCell(x, min_x, max_x);
}
double Bounds2D_Float::boundY(double y) const {
    return ops::clampCell(y, min_y, max_y);
}
double Bounds2D_Float::getIdx(double x, double y) const {
    return ops::getIdx(*this, x, y);
}

void Bounds2D_Float::intersectBounds(Bounds2D_Float* out, const Bounds2D_Float* b) const {
    ops::intersectBounds(*this, out, b);
}

void Bounds2D_Float::intersection(Bounds2D_Float* out, double x, double y, double width, double height) const {
    ops::intersection(*this, out, x, y, width, height);
}

bool Bounds2D_Float::intersects(const Bounds2D_Float* b) const {
    return ops::intersects(*this, b);
}
bool Bounds2D_Float::intersects2(double x, double y, double width, double height) const {
    return ops::intersects2(*this, x, y, width, height);
}
rt::String Bounds2D_Float::toString() const {
    return rt::String(ops::toString(*this));
}
bool Bounds2D_Float::equalsBounds(const Bounds2D_Float* b) const {
    return ops::equalsBounds(*this, b);
}

void Bounds2D_Float::reflect(rt::ClassBuilder<Bounds2D_Float>& c) {
    c.name("com.brellwick.quonda.common.Bounds2D_Float")
        .ctor<double, double, double, double>()
        .field("min_x", &Bounds2D_Float::min_x)
        .field("min_y", &Bounds2D_Float::min_y)
        .field("max_x", &Bounds2D_Float::max_x)
        .field("max_y", &Bounds2D_Float::max_y)
        .method("set", &Bounds2D_Float::set)
        .method("copy", &Bounds2D_Float::copy)
        .method("clone", &Bounds2D_Float::clone)
        .method("reset", &Bounds2D_Float::reset)
        .method("add", &Bounds2D_Float::add)
        .method("scaleBy", &Bounds2D_Float::scaleBy)
        .method("getWidth", &Bounds2D_Float::getWidth)
        .method("getHeight", &Bounds2D_Float::getHeight)
        .method("getArea", &Bounds2D_Float::getArea)
        .method("move", &Bounds2D_Float::move)
        .method("isEmpty", &Bounds2D_Float::isEmpty)
        .method("contains", &Bounds2D_Float::contains)
        .method("boundX", &Bounds2D_Float::boundX)
        .method("boundY", &Bounds2D_Float::boundY)
        .method("getIdx", &Bounds2D_Float::getIdx)
        .method("intersectBounds", &Bounds2D_Float::intersectBounds)
        .method("intersection", &Bounds2D_Float::intersection)
        .method("intersects", &Bounds2D_Float::intersects)
        .method("intersects2", &Bounds2D_Float::intersects2)
        .method("toString", &Bounds2D_Float::toString)
        .method("equalsBounds", &Bounds2D_Float::equalsBounds);
}

}  // namespace quonda::common
