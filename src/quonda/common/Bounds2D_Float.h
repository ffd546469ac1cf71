#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::common {

// Axis-aligned 2D box kept as its smallest and largest corner. The point test and the
// cell view treat the largest corner as outside, the overlap tests as inside.
class Bounds2D_Float : public rt::RefObj {
    RT_CLASS(Bounds2D_Float)
public:
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;

    Bounds2D_Float(double x = 0, double y = 0, double width = 0, double height = 0);

    void set(double x, double y, double width, double height);
    void copy(const Bounds2D_Float* b);
    rt::Ref<Bounds2D_Float> clone() const;
    void reset();
    void add(double x, double y, double width, double height);
    void scaleBy(double s);
    double getWidth() const;
    double getHeight() const;
    double getArea() const;
    void move(double dx, double dy);
    bool isEmpty(double eps = 0) const;
    bool contains(double x, double y, double eps = 0) const;
    double boundX(double x) const;
    double boundY(double y) const;
    double getIdx(double x, double y) const;
    void intersectBounds(Bounds2D_Float* out, const Bounds2D_Float* b) const;
    void intersection(Bounds2D_Float* out, double x, double y, double width, double height) const;
    bool intersects(const Bounds2D_Float* b) const;
    bool intersects2(double x, double y, double width, double height) const;
    rt::String toString() const;
    bool equalsBounds(const Bounds2D_Float* b) const;
};

}  // namespace quonda::common
