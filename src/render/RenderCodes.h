#pragma once

#include <cstdint>

// The platform's render-state codes as the frame passes write them.
namespace render::codes {

// Depth and stencil compare modes.
constexpr int32_t ALWAYS = 0, NEVER = 1, EQUAL = 2, NOT_EQUAL = 3, LESS = 4, LESS_EQUAL = 5, GREATER = 6,
                  GREATER_EQUAL = 7;
// Cull modes.
constexpr int32_t CLOCKWISE = 0, COUNTER_CLOCKWISE = 1, CULL_NONE = 2;
// Stencil actions.
constexpr int32_t KEEP = 0, ZERO = 1, REPLACE = 2, DECREMENT = 5;

}  // namespace render::codes
