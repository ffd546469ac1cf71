#include "quonda/common/Bounds2D.h"

#include <cstdint>
#include <type_traits>

#include "quonda/common/Bounds2DOps.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

namespace ops = bounds2d;

template <class N>
Bounds2D<N>::Bounds2D(N x, N y, N width, N height) {
    ops::set(*this, x, y, width, height);
}

template <class N>
void Bounds2D<N>::set(N x, N y, N width, N height) {
    ops::set(*this, x, y, width, height);
}
template <class N>
void Bounds2D<N>::copy(const Bounds2D* b) {
    ops::copy(*this, b);
}

template <class N>
rt::Ref<Bounds2D<N>> Bounds2D<N>::clone() const {
    return rt::make<Bounds2D>(min_x, min_y, ops::minus(max_x, min_x), ops::minus(max_y, min_y));
}

template <class N>
void Bounds2D<N>::reset() {
    ops::reset(*this);
}
template <class N>
void Bounds2D<N>::add(N x, N y, N width, N height) {
    ops::add(*this, x, y, width, height);
}
template <class N>
void Bounds2D<N>::scaleBy(N s) {
    ops::scaleBy(*this, s);
}
template <class N>
N Bounds2D<N>::getWidth() const {
    return ops::minus(max_x, min_x);
}
template <class N>
N Bounds2D<N>::getHeight() const {
    return ops::minus(max_y, min_y);
}
template <class N>
N Bounds2D<N>::getArea() const {
    return ops::times(getHeight(), getWidth());
}
template <class N>
void Bounds2D<N>::move(N dx, N dy) {
    ops::move(*this, dx, dy);
}
template <class N>
bool Bounds2D<N>::isEmpty(double eps) const {
    return ops::isEmpty(*this, eps);
}
template <class N>
bool Bounds2D<N>::contains(double x, double y, double eps) const {
    return ops::contains(*this, x, y, eps);
}
template <class N>
N Bounds2D<N>::boundX(N x) const {
    return ops::clampCell(x, min_x, max_x);
}
template <class N>
N Bounds2D<N>::boundY(N y) const {
    return ops::clampCell(y, min_y, max_y);
}
template <class N>
N Bounds2D<N>::getIdx(N x, N y) const {
    return ops::getIdx(*this, x, y);
}

template <class N>
void Bounds2D<N>::intersectBounds(Bounds2D* out, const Bounds2D* b) const {
    ops::intersectBounds(*this, out, b);
}

template <class N>
void Bounds2D<N>::intersection(Bounds2D* out, N x, N y, N width, N height) const {
    ops::intersection(*this, out, x, y, width, height);
}

template <class N>
bool Bounds2D<N>::intersects(const Bounds2D* b) const {
    return ops::intersects(*this, b);
}
template <class N>
bool Bounds2D<N>::intersects2(N x, N y, N width, N height) const {
    return ops::intersects2(*this, x, y, width, height);
}
template <class N>
rt::String Bounds2D<N>::toString() const {
    return rt::String(ops::toString(*this));
}
template <class N>
bool Bounds2D<N>::equalsBounds(const Bounds2D* b) const {
    return ops::equalsBounds(*this, b);
}

template <class N>
void Bounds2D<N>::reflect(rt::ClassBuilder<Bounds2D>& c) {
    c.name(std::is_same_v<N, double> ? "com.brellwick.quonda.common.Bounds2D_Float"
                                     : "com.brellwick.quonda.common.Bounds2D_Int")
        .template ctor<N, N, N, N>()
        .field("min_x", &Bounds2D::min_x)
        .field("min_y", &Bounds2D::min_y)
        .field("max_x", &Bounds2D::max_x)
        .field("max_y", &Bounds2D::max_y)
        .method("set", &Bounds2D::set)
        .method("copy", &Bounds2D::copy)
        .method("clone", &Bounds2D::clone)
        .method("reset", &Bounds2D::reset)
        .method("add", &Bounds2D::add)
        .method("scaleBy", &Bounds2D::scaleBy)
        .method("getWidth", &Bounds2D::getWidth)
        .method("getHeight", &Bounds2D::getHeight)
        .method("getArea", &Bounds2D::getArea)
        .method("move", &Bounds2D::move)
        .method("isEmpty", &Bounds2D::isEmpty)
        .method("contains", &Bounds2D::contains)
        .method("boundX", &Bounds2D::boundX)
        .method("boundY", &Bounds2D::boundY)
        .method("getIdx", &Bounds2D::getIdx)
        .method("intersectBounds", &Bounds2D::intersectBounds)
        .method("intersection", &Bounds2D::intersection)
        .method("intersects", &Bounds2D::intersects)
        .method("intersects2", &Bounds2D::intersects2)
        .method("toString", &Bounds2D::toString)
        .method("equalsBounds", &Bounds2D::equalsBounds);
}

template class Bounds2D<double>;
template class Bounds2D<int32_t>;

}  // namespace quonda::common
