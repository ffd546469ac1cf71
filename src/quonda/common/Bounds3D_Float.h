/*
 * Declares the box with double corners, open to direct reading and writing. Operations change the
 * box in place or write into a box the caller supplies; clone is the one that makes a new box.
 * Sizes are passed in or computed on request and never stored.
 */
#pragma once

#include <cstdint>

#include "quonda/common/Range.h"
#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::renderer {
// The name alone is enough because issect takes only pointers to it; the source gets the full type
// through Bounds3DOps.h.
class Point;
}

namespace quonda::common {

// Axis-aligned 3D box kept as its smallest and largest corner; nothing keeps the
// corners ordered. Segment tests answer with the shared SBounds3D::range.
class Bounds3D_Float : public rt::RefObj {
    RT_CLASS(Bounds3D_Float)
public:
    double min_x = 0, min_y = 0, min_z = 0, max_x = 0, max_y = 0, max_z = 0;

    // With no arguments this is a zero-sized box at the origin, not one ready for add, which would
    // keep the origin in the union; call reset for that.
    Bounds3D_Float(double x = 0, double y = 0, double z = 0, double width = 0, double height = 0, double depth = 0);

    void set(double x, double y, double z, double width, double height, double depth);
    void copy(const Bounds3D_Float* other);
    rt::Ref<Bounds3D_Float> clone() const;
    void reset();
    void add(double x, double y, double z, double width, double height, double depth);
    void scaleBy(double factor);
    double getWidth() const;
    double getHeight() const;
    double getDepth() const;
    void move(double dx, double dy, double dz);
    bool isEmpty(double margin = 0) const;
    bool contains(double x, double y, double z) const;
    double boundX(double x) const;
    double boundY(double y) const;
    double boundZ(double z) const;
    double getIdx(double x, double y, double z) const;
    // result must not be null and is overwritten; it may be this box or other.
    void intersectBounds(Bounds3D_Float* result, const Bounds3D_Float* other) const;
    void intersection(Bounds3D_Float* result, double x, double y, double z, double width, double height,
                      double depth) const;
    bool intersects(const Bounds3D_Float* other) const;
    bool intersects2(double x, double y, double z, double width, double height, double depth) const;
    // The shared SBounds3D::range, filled for this segment; read it before the next test.
    Range* issect(const renderer::Point* start, const renderer::Point* end, double tmin = 0, double tmax = 1) const;
    rt::String toString() const;
    // Exact, with no tolerance for rounding.
    bool equalsBounds(const Bounds3D_Float* other) const;
    void inflate(double dx, double dy, double dz);
    bool issectSphere(double radius) const;
};

}  // namespace quonda::common
