#pragma once

#include <cstdint>

namespace platform::graphics4 {

// The kind of one vertex attribute: a vector of 32-bit floats.
enum class VertexData : int32_t {
    Float32_1X = 0,
    Float32_2X = 1,
    Float32_3X = 2,
    Float32_4X = 3,
};

// Floats in one attribute of the kind; 0 for a code no kind has.
int32_t floatsOf(VertexData kind);

}  // namespace platform::graphics4
