#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace platform::graphics4 {
class PipelineState;
}

namespace quonda::renderer::shader {

// Stencil test and write settings a shader copies into every pipeline it builds. Codes are
// the platform's: comparisons 0 always, 1 never, 2 equal, 3 not equal, 4 less, 5 less or
// equal, 6 greater, 7 greater or equal; actions 0 keep, 1 zero, 2 replace, 3 increment
// wrapping, 4 increment saturating, 5 decrement wrapping, 6 decrement saturating, 7 invert.
// Codes are checked when a pipeline is built from them.
class StencilData : public rt::RefObj {
    RT_CLASS(StencilData)
public:
    int32_t stencilFrontMode = 0;
    int32_t stencilFrontBothPass = 0;
    int32_t stencilFrontDepthFail = 0;
    int32_t stencilFrontFail = 0;
    int32_t stencilBackMode = 0;
    int32_t stencilBackBothPass = 0;
    int32_t stencilBackDepthFail = 0;
    int32_t stencilBackFail = 0;
    int32_t stencilReferenceValue = 0;  // always a fixed reference
    int32_t stencilReadMask = 255;
    int32_t stencilWriteMask = 255;

    explicit StencilData(int32_t mode = 0, int32_t reference = 0, int32_t bothPass = 0, int32_t depthFail = 0,
                         int32_t fail = 0);

    // Front and back alike; the masks stay as they are.
    void setOp(int32_t mode, int32_t reference, int32_t bothPass, int32_t depthFail, int32_t fail);
    // Copies the eleven settings into the pipeline's fields of the same names; compiles
    // nothing.
    void apply(platform::graphics4::PipelineState* pipeline) const;
};

}  // namespace quonda::renderer::shader
