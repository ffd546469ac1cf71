#pragma once

#include <cstdint>

namespace platform::graphics4 {

// Blend factor codes of a pipeline; 0 (unset) counts as one.
enum class BlendingFactor : int32_t {
    Undefined = 0,
    BlendOne = 1,
    BlendZero = 2,
    SourceAlpha = 3,
    DestinationAlpha = 4,
    InverseSourceAlpha = 5,
    InverseDestinationAlpha = 6,
    SourceColor = 7,
    DestinationColor = 8,
    InverseSourceColor = 9,
    InverseDestinationColor = 10,
};

// Blend operation codes of a pipeline.
enum class BlendingOperation : int32_t {
    Add = 0,
    Subtract = 1,
    ReverseSubtract = 2,
    Min = 3,
    Max = 4,
};

}  // namespace platform::graphics4
