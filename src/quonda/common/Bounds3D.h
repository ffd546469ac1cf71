#pragma once

#include <cstdint>

#include "quonda/common/Range.h"
#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::renderer {
class Point;
}

namespace quonda::common {

// Axis-aligned 3D box kept as its smallest and largest corner; nothing keeps the
// corners ordered. Segment tests answer with the shared SBounds3D::range.
template <class N>
class Bounds3D : public rt::RefObj {
    RT_CLASS(Bounds3D)
public:
    N min_x = 0, min_y = 0, min_z = 0, max_x = 0, max_y = 0, max_z = 0;

    Bounds3D(N x = 0, N y = 0, N z = 0, N width = 0, N height = 0, N depth = 0);

    void set(N x, N y, N z, N width, N height, N depth);
    void copy(const Bounds3D* other);
    rt::Ref<Bounds3D> clone() const;
    void reset();
    void add(N x, N y, N z, N width, N height, N depth);
    void scaleBy(N factor);
    N getWidth() const;
    N getHeight() const;
    N getDepth() const;
    void move(N dx, N dy, N dz);
    bool isEmpty(double margin = 0) const;
    bool contains(double x, double y, double z) const;
    N boundX(N x) const;
    N boundY(N y) const;
    N boundZ(N z) const;
    N getIdx(N x, N y, N z) const;
    void intersectBounds(Bounds3D* result, const Bounds3D* other) const;
    void intersection(Bounds3D* result, N x, N y, N z, N width, N height,
                      N depth) const;
    bool intersects(const Bounds3D* other) const;
    bool intersects2(N x, N y, N z, N width, N height, N depth) const;
    // The shared SBounds3D::range, filled for this segment; read it before the next test.
    Range* issect(const renderer::Point* start, const renderer::Point* end, double tmin = 0, double tmax = 1) const;
    rt::String toString() const;
    bool equalsBounds(const Bounds3D* other) const;
    void inflate(N dx, N dy, N dz);
    bool issectSphere(double radius) const;
};

// The two kinds scripts know, by their registered names.
using Bounds3D_Float = Bounds3D<double>;
using Bounds3D_Int = Bounds3D<int32_t>;
extern template class Bounds3D<double>;
extern template class Bounds3D<int32_t>;

}  // namespace quonda::common
