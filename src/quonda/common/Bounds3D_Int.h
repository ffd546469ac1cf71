/*
 * Declares the box with int32_t corners, where extents count cells and the maximum lies one past
 * the last cell. Coordinates go through boundX, boundY and boundZ and then getIdx to become a cell
 * number. Points, margins, radii and segment fractions stay double.
 */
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
class Bounds3D_Int : public rt::RefObj {
    // The class body shows no declaration of reflect, which the source defines; it comes from this
    // macro.
    RT_CLASS(Bounds3D_Int)
public:
    // Can be written directly without any update call, because width, height and depth are derived
    // from these on each request.
    int32_t min_x = 0, min_y = 0, min_z = 0, max_x = 0, max_y = 0, max_z = 0;

    Bounds3D_Int(int32_t x = 0, int32_t y = 0, int32_t z = 0, int32_t width = 0, int32_t height = 0, int32_t depth = 0);

    void set(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height, int32_t depth);
    void copy(const Bounds3D_Int* other);
    rt::Ref<Bounds3D_Int> clone() const;
    void reset();
    void add(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height, int32_t depth);
    void scaleBy(int32_t factor);
    int32_t getWidth() const;
    int32_t getHeight() const;
    int32_t getDepth() const;
    void move(int32_t dx, int32_t dy, int32_t dz);
    bool isEmpty(double margin = 0) const;
    bool contains(double x, double y, double z) const;
    int32_t boundX(int32_t x) const;
    int32_t boundY(int32_t y) const;
    int32_t boundZ(int32_t z) const;
    // Takes absolute coordinates, as the box's minimum is subtracted inside; x varies fastest,
    // then y, then z.
    int32_t getIdx(int32_t x, int32_t y, int32_t z) const;
    void intersectBounds(Bounds3D_Int* result, const Bounds3D_Int* other) const;
    void intersection(Bounds3D_Int* result, int32_t x, int32_t y, int32_t z, int32_t width, int32_t height,
                      int32_t depth) const;
    bool intersects(const Bounds3D_Int* other) const;
    // Tests a position and size without building a box; touching counts, as in intersects.
    bool intersects2(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height, int32_t depth) const;
    // The shared SBounds3D::range, filled for this segment; read it before the next test.
    Range* issect(const renderer::Point* start, const renderer::Point* end, double tmin = 0, double tmax = 1) const;
    rt::String toString() const;
    bool equalsBounds(const Bounds3D_Int* other) const;
    void inflate(int32_t dx, int32_t dy, int32_t dz);
    bool issectSphere(double radius) const;
};

}  // namespace quonda::common
