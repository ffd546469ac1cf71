#include "quonda/common/Bounds3D.h"

#include <cstdint>
#include <type_traits>

#include "quonda/common/Bounds3DOps.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

namespace ops3d = bounds3d;

template <class N>
Bounds3D<N>::Bounds3D(N x, N y, N z, N width, N height, N depth) {
    ops3d::set(*this, x, y, z, width, height, depth);
}

template <class N>
void Bounds3D<N>::set(N x, N y, N z, N width, N height, N depth) {
    ops3d::set(*this, x, y, z, width, height, depth);
}
template <class N>
void Bounds3D<N>::copy(const Bounds3D* other) {
    ops3d::copy(*this, other);
}

template <class N>
rt::Ref<Bounds3D<N>> Bounds3D<N>::clone() const {
    return rt::make<Bounds3D>(min_x, min_y, min_z, getWidth(), getHeight(), getDepth());
}

template <class N>
void Bounds3D<N>::reset() {
    ops3d::reset(*this);
}
template <class N>
void Bounds3D<N>::add(N x, N y, N z, N width, N height, N depth) {
    ops3d::add(*this, x, y, z, width, height, depth);
}
template <class N>
void Bounds3D<N>::scaleBy(N factor) {
    ops3d::scaleBy(*this, factor);
}
template <class N>
N Bounds3D<N>::getWidth() const {
    return ops3d::minus(max_x, min_x);
}
template <class N>
N Bounds3D<N>::getHeight() const {
    return ops3d::minus(max_y, min_y);
}
template <class N>
N Bounds3D<N>::getDepth() const {
    return ops3d::minus(max_z, min_z);
}
template <class N>
void Bounds3D<N>::move(N dx, N dy, N dz) {
    ops3d::move(*this, dx, dy, dz);
}
template <class N>
bool Bounds3D<N>::isEmpty(double margin) const {
    return ops3d::isEmpty(*this, margin);
}
template <class N>
bool Bounds3D<N>::contains(double x, double y, double z) const {
    return ops3d::contains(*this, x, y, z);
}
template <class N>
N Bounds3D<N>::boundX(N x) const {
    return ops3d::clampCell(x, min_x, max_x);
}
template <class N>
N Bounds3D<N>::boundY(N y) const {
    return ops3d::clampCell(y, min_y, max_y);
}
template <class N>
N Bounds3D<N>::boundZ(N z) const {
    return ops3d::clampCell(z, min_z, max_z);
}
template <class N>
N Bounds3D<N>::getIdx(N x, N y, N z) const {
    return ops3d::getIdx(*this, x, y, z);
}
template <class N>
void Bounds3D<N>::intersectBounds(Bounds3D* result, const Bounds3D* other) const {
    ops3d::intersectBounds(*this, result, other);
}

template <class N>
void Bounds3D<N>::intersection(Bounds3D* result, N x, N y, N z, N width, N height,
                                N depth) const {
    ops3d::intersection(*this, result, x, y, z, width, height, depth);
}

template <class N>
bool Bounds3D<N>::intersects(const Bounds3D* other) const {
    return ops3d::intersects(*this, other);
}

template <class N>
bool Bounds3D<N>::intersects2(N x, N y, N z, N width, N height, N depth) const {
    return ops3d::intersects2(*this, x, y, z, width, height, depth);
}

template <class N>
Range* Bounds3D<N>::issect(const renderer::Point* start, const renderer::Point* end, double tmin, double tmax) const {
    return &ops3d::issect(*this, start, end, tmin, tmax);
}

template <class N>
rt::String Bounds3D<N>::toString() const {
    return rt::String(ops3d::toString(*this));
}
template <class N>
bool Bounds3D<N>::equalsBounds(const Bounds3D* other) const {
    return ops3d::equalsBounds(*this, other);
}
template <class N>
void Bounds3D<N>::inflate(N dx, N dy, N dz) {
    ops3d::inflate(*this, dx, dy, dz);
}
template <class N>
bool Bounds3D<N>::issectSphere(double radius) const {
    return ops3d::issectSphere(*this, radius);
}

template <class N>
void Bounds3D<N>::reflect(rt::ClassBuilder<Bounds3D>& c) {
    c.name(std::is_same_v<N, double> ? "com.brellwick.quonda.common.Bounds3D_Float"
                                     : "com.brellwick.quonda.common.Bounds3D_Int")
        .template ctor<N, N, N, N, N, N>()
        .field("min_x", &Bounds3D::min_x)
        .field("min_y", &Bounds3D::min_y)
        .field("min_z", &Bounds3D::min_z)
        .field("max_x", &Bounds3D::max_x)
        .field("max_y", &Bounds3D::max_y)
        .field("max_z", &Bounds3D::max_z)
        .method("set", &Bounds3D::set)
        .method("copy", &Bounds3D::copy)
        .method("clone", &Bounds3D::clone)
        .method("reset", &Bounds3D::reset)
        .method("add", &Bounds3D::add)
        .method("scaleBy", &Bounds3D::scaleBy)
        .method("getWidth", &Bounds3D::getWidth)
        .method("getHeight", &Bounds3D::getHeight)
        .method("getDepth", &Bounds3D::getDepth)
        .method("move", &Bounds3D::move)
        .method("isEmpty", &Bounds3D::isEmpty)
        .method("contains", &Bounds3D::contains)
        .method("boundX", &Bounds3D::boundX)
        .method("boundY", &Bounds3D::boundY)
        .method("boundZ", &Bounds3D::boundZ)
        .method("getIdx", &Bounds3D::getIdx)
        .method("intersectBounds", &Bounds3D::intersectBounds)
        .method("intersection", &Bounds3D::intersection)
        .method("intersects", &Bounds3D::intersects)
        .method("intersects2", &Bounds3D::intersects2)
        .method("issect", &Bounds3D::issect, {0.0, 1.0})
        .method("toString", &Bounds3D::toString)
        .method("equalsBounds", &Bounds3D::equalsBounds)
        .method("inflate", &Bounds3D::inflate)
        .method("issectSphere", &Bounds3D::issectSphere);
}

template class Bounds3D<double>;
template class Bounds3D<int32_t>;

}  // namespace quonda::common
