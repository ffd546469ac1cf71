#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::common {

// Axis-aligned 2D box kept as its smallest and largest corner. The point test and the
// cell view treat the largest corner as outside, the overlap tests as inside.
class Bounds2D_Int : public rt::RefObj {
    RT_CLASS(Bounds2D_Int)
public:
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;

    Bounds2D_Int(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0);

    void set(int32_t x, int32_t y, int32_t width, int32_t height);
    void copy(const Bounds2D_Int* b);
    rt::Ref<Bounds2D_Int> clone() const;
    void reset();
    void add(int32_t x, int32_t y, int32_t width, int32_t height);
    void scaleBy(int32_t s);
    int32_t getWidth() const;
    int32_t getHeight() const;
    int32_t getArea() const;
    void move(int32_t dx, int32_t dy);
    bool isEmpty(double eps = 0) const;
    bool contains(double x, double y, double eps = 0) const;
    int32_t boundX(int32_t x) const;
    int32_t boundY(int32_t y) const;
    int32_t getIdx(int32_t x, int32_t y) const;
    void intersectBounds(Bounds2D_Int* out, const Bounds2D_Int* b) const;
    void intersection(Bounds2D_Int* out, int32_t x, int32_t y, int32_t width, int32_t height) const;
    bool intersects(const Bounds2D_Int* b) const;
    bool intersects2(int32_t x, int32_t y, int32_t width, int32_t height) const;
    rt::String toString() const;
    bool equalsBounds(const Bounds2D_Int* b) const;
};

}  // namespace quonda::common
