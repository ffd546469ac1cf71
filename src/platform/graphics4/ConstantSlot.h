#pragma once

#include <cstdint>

namespace platform::graphics4 {

// The GLSL type a uniform was declared with. GL ignores a set call of another type, so
// every value is written as the declared type, whatever the caller handed over.
enum class ConstantKind : uint8_t { None, Float, Int, Mat2, Mat3, Mat4, Sampler };

// Where a uniform lives in a linked program and what it holds: kind, components per
// element (1 to 4; 4, 9 or 16 for matrices) and array length.
struct ConstantSlot {
    int32_t location = -1;
    ConstantKind kind = ConstantKind::None;
    int32_t components = 0;
    int32_t size = 0;

    // Floats the declaration holds in all: what one set call may write.
    int32_t capacity() const { return components * size; }
};

}  // namespace platform::graphics4
