#include "quonda/common/Bounds2D_Int.h"

#include "quonda/common/Bounds2DOps.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

namespace ops = bounds2d;

Bounds2D_Int::Bounds2D_Int(int32_t x, int32_t y, int32_t width, int32_t height) {
    ops::set(*this, x, y, width, height);
}

void Bounds2D_Int::set(int32_t x, int32_t y, int32_t width, int32_t height) {
    ops::set(*this, x, y, width, height);
}
void Bounds2D_Int::copy(const Bounds2D_Int* b) {
    ops::copy(*this, b);
}

rt::Ref<Bounds2D_Int> Bounds2D_Int::clone() const {
    return rt::make<Bounds2D_Int>(min_x, min_y, ops::minus(max_x, min_x), ops::minus(max_y, min_y));
}

void Bounds2D_Int::reset() {
    ops::reset(*this);
}
void Bounds2D_Int::add(int32_t x, int32_t y, int32_t width, int32_t height) {
    ops::add(*this, x, y, width, height);
}
void Bounds2D_Int::scaleBy(int32_t s) {
    ops::scaleBy(*this, s);
}
int32_t Bounds2D_Int::getWidth() const {
    return ops::minus(max_x, min_x);
}
int32_t Bounds2D_Int::getHeight() const {
    return ops::minus(max_y, min_y);
}
int32_t Bounds2D_Int::getArea() const {
    return ops::times(getHeight(), getWidth());
}
void Bounds2D_Int::move(int32_t dx, int32_t dy) {
    ops::move(*this, dx, dy);
}
bool Bounds2D_Int::isEmpty(double eps) const {
    return ops::isEmpty(*this, eps);
}
bool Bounds2D_Int::contains(double x, double y, double eps) const {
    return ops::contains(*this, x, y, eps);
}
int32_t Bounds2D_Int::boundX(int32_t x) const {
    return ops::clampCell(x, min_x, max_x);
}
int32_t Bounds2D_Int::boundY(int32_t y) const {
    return ops::clampCell(y, min_y, max_y);
}
int32_t Bounds2D_Int::getIdx(int32_t x, int32_t y) const {
    return ops::getIdx(*this, x, y);
}

void Bounds2D_Int::intersectBounds(Bounds2D_Int* out, const Bounds2D_Int* b) const {
    ops::intersectBounds(*this, out, b);
}

void Bounds2D_Int::intersection(Bounds2D_Int* out, int32_t x, int32_t y, int32_t width, int32_t height) const {
    ops::intersection(*this, out, x, y, width, height);
}

bool Bounds2D_Int::intersects(const Bounds2D_Int* b) const {
    return ops::intersects(*this, b);
}
bool Bounds2D_Int::intersects2(int32_t x, int32_t y, int32_t width, int32_t height) const {
    return ops::intersects2(*this, x, y, width, height);
}
rt::String Bounds2D_Int::toString() const {
    return rt::String(ops::toString(*this));
}
bool Bounds2D_Int::equalsBounds(const Bounds2D_Int* b) const {
    return ops::equalsBounds(*this, b);
}

void Bounds2D_Int::reflect(rt::ClassBuilder<Bounds2D_Int>& c) {
    c.name("com.brellwick.quonda.common.Bounds2D_Int")
        .ctor<int32_t, int32_t, int32_t, int32_t>()
        .field("min_x", &Bounds2D_Int::min_x)
        .field("min_y", &Bounds2D_Int::min_y)
        .field("max_x", &Bounds2D_Int::max_x)
        .field("max_y", &Bounds2D_Int::max_y)
        .method("set", &Bounds2D_Int::set)
        .method("copy", &Bounds2D_Int::copy)
        .method("clone", &Bounds2D_Int::clone)
        .method("reset", &Bounds2D_Int::reset)
        .method("add", &Bounds2D_Int::add)
        .method("scaleBy", &Bounds2D_Int::scaleBy)
        .method("getWidth", &Bounds2D_Int::getWidth)
        .method("getHeight", &Bounds2D_Int::getHeight)
        .method("getArea", &Bounds2D_Int::getArea)
        .method("move", &Bounds2D_Int::move)
        .method("isEmpty", &Bounds2D_Int::isEmpty)
        .method("contains", &Bounds2D_Int::contains)
        .method("boundX", &Bounds2D_Int::boundX)
        .method("boundY", &Bounds2D_Int::boundY)
        .method("getIdx", &Bounds2D_Int::getIdx)
        .method("intersectBounds", &Bounds2D_Int::intersectBounds)
        .method("intersection", &Bounds2D_Int::intersection)
        .method("intersects", &Bounds2D_Int::intersects)
        .method("intersects2", &Bounds2D_Int::intersects2)
        .method("toString", &Bounds2D_Int::toString)
        .method("equalsBounds", &Bounds2D_Int::equalsBounds);
}

}  // namespace quonda::common
