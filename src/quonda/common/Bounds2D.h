#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::common {

// Axis-aligned 2D box kept as its smallest and largest corner. The point test and the
// cell view treat the largest corner as outside, the overlap tests as inside.
template <class N>
class Bounds2D : public rt::RefObj {
    RT_CLASS(Bounds2D)
public:
    N min_x = 0, min_y = 0, max_x = 0, max_y = 0;

    Bounds2D(N x = 0, N y = 0, N width = 0, N height = 0);

    void set(N x, N y, N width, N height);
    void copy(const Bounds2D* b);
    rt::Ref<Bounds2D> clone() const;
    void reset();
    void add(N x, N y, N width, N height);
    void scaleBy(N s);
    N getWidth() const;
    N getHeight() const;
    N getArea() const;
    void move(N dx, N dy);
    bool isEmpty(double eps = 0) const;
    bool contains(double x, double y, double eps = 0) const;
    N boundX(N x) const;
    N boundY(N y) const;
    N getIdx(N x, N y) const;
    void intersectBounds(Bounds2D* out, const Bounds2D* b) const;
    void intersection(Bounds2D* out, N x, N y, N width, N height) const;
    bool intersects(const Bounds2D* b) const;
    bool intersects2(N x, N y, N width, N height) const;
    rt::String toString() const;
    bool equalsBounds(const Bounds2D* b) const;
};

// The two kinds scripts know, by their registered names.
using Bounds2D_Float = Bounds2D<double>;
using Bounds2D_Int = Bounds2D<int32_t>;
extern template class Bounds2D<double>;
extern template class Bounds2D<int32_t>;

}  // namespace quonda::common
