#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::display {

// A pair of 32-bit integers (a position or a size); arithmetic wraps.
class IPoint2D : public rt::RefObj {
    RT_CLASS(IPoint2D)
public:
    int32_t x = 0, y = 0;

    IPoint2D(int32_t x = 0, int32_t y = 0);

    void set(int32_t x, int32_t y);
    // Unlike Point2D::copy this makes a new pair.
    rt::Ref<IPoint2D> copy() const;
    void mul(int32_t n);
    void add(int32_t n);
    bool equals(const rt::Dynamic& other) const;
    int32_t hashCode() const;
    rt::String toString() const;
};

}  // namespace quonda::display
