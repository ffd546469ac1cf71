/*
 * Holds stencil settings for both faces and copies them into a pipeline. The constructor and setOp
 * give front and back the same values, while the separate fields let the two differ when set
 * directly. A shader's settings reach a pipeline through apply, which has to run before that
 * pipeline is compiled.
 */
#include "quonda/renderer/shader/StencilData.h"

#include "platform/graphics4/PipelineState.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::renderer::shader {

// setOp leaves the masks alone, so they are set here. With all arguments 0 the test always passes
// and every action keeps the stored value.
StencilData::StencilData(int32_t mode, int32_t reference, int32_t bothPass, int32_t depthFail, int32_t fail) {
    setOp(mode, reference, bothPass, depthFail, fail);
    stencilReadMask = 255;
    stencilWriteMask = 255;
}

// The reference comes second here. For example setOp(2, 1, 0, 0, 0) passes only where the stencil
// equals 1 and leaves the buffer unchanged on both faces. A mask changed earlier still applies
// afterwards.
void StencilData::setOp(int32_t mode, int32_t reference, int32_t bothPass, int32_t depthFail, int32_t fail) {
    stencilFrontMode = stencilBackMode = mode;
    stencilFrontBothPass = stencilBackBothPass = bothPass;
    stencilFrontDepthFail = stencilBackDepthFail = depthFail;
    stencilFrontFail = stencilBackFail = fail;
    stencilReferenceValue = reference;
}

// Plain values are copied, so a later setOp does not alter a pipeline already filled. The null
// check comes before the first write.
void StencilData::apply(platform::graphics4::PipelineState* pipeline) const {
    rt::checkNotNull(pipeline);
    pipeline->stencilFrontMode = stencilFrontMode;
    pipeline->stencilFrontBothPass = stencilFrontBothPass;
    pipeline->stencilFrontDepthFail = stencilFrontDepthFail;
    pipeline->stencilFrontFail = stencilFrontFail;
    pipeline->stencilBackMode = stencilBackMode;
    pipeline->stencilBackBothPass = stencilBackBothPass;
    pipeline->stencilBackDepthFail = stencilBackDepthFail;
    pipeline->stencilBackFail = stencilBackFail;
    pipeline->stencilReferenceValue = stencilReferenceValue;
    pipeline->stencilReadMask = stencilReadMask;
    pipeline->stencilWriteMask = stencilWriteMask;
}

void StencilData::reflect(rt::ClassBuilder<StencilData>& c) {
    // One zero for each constructor parameter, matching the C++ defaults; the two lists have to be
    // changed together.
    const rt::Defaults zeros{rt::Dynamic::fromInt(0), rt::Dynamic::fromInt(0), rt::Dynamic::fromInt(0),
                             rt::Dynamic::fromInt(0), rt::Dynamic::fromInt(0)};
    c.name("com.brellwick.quonda.renderer.shader.StencilData")
        .ctor<int32_t, int32_t, int32_t, int32_t, int32_t>(zeros)
        .field("stencilFrontMode", &StencilData::stencilFrontMode)
        .field("stencilFrontBothPass", &StencilData::stencilFrontBothPass)
        .field("stencilFrontDepthFail", &StencilData::stencilFrontDepthFail)
        .field("stencilFrontFail", &StencilData::stencilFrontFail)
        .field("stencilBackMode", &StencilData::stencilBackMode)
        .field("stencilBackBothPass", &StencilData::stencilBackBothPass)
        .field("stencilBackDepthFail", &StencilData::stencilBackDepthFail)
        .field("stencilBackFail", &StencilData::stencilBackFail)
        .field("stencilReferenceValue", &StencilData::stencilReferenceValue)
        .field("stencilReadMask", &StencilData::stencilReadMask)
        .field("stencilWriteMask", &StencilData::stencilWriteMask)
        .method("setOp", &StencilData::setOp)
        .method("apply", &StencilData::apply);
}

}  // namespace quonda::renderer::shader
