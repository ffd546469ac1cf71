#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"
#include "runtime/RefObj.h"

namespace rt {

// What scripts see as an array: ArrayObj and the fixed-length typed arrays.
class ArrayBase : public RefObj {
public:
    virtual int32_t length() const = 0;
    // The element, or null outside 0..length-1.
    virtual Dynamic get(int32_t index) const = 0;
    // Stores an element; what happens outside the current length depends on the kind.
    virtual void set(int32_t index, const Dynamic& value) = 0;

    ValueKind valueKind() const override { return ValueKind::Array; }
    // "[" elements joined by "," "]"
    String scriptText() const override;
};

}  // namespace rt
