#pragma once

#include <cstdint>

namespace platform::graphics4 {

// How often the CPU rewrites a GPU resource; a hint the driver uses to place it.
enum class Usage : int32_t {
    StaticUsage = 0,
    DynamicUsage = 1,
    ReadableUsage = 2,
};

}  // namespace platform::graphics4
