#include "platform/graphics4/PipelineState.h"

#include <stdexcept>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace platform::graphics4 {

PipelineState::~PipelineState() {
    Device::releaseLater(handle_);
}

void PipelineState::compile() {
    rt::checkNotNull(inputLayout.get());
    rt::checkNotNull(vertexShader.get());
    rt::checkNotNull(fragmentShader.get());
    Device::releaseNow(handle_);
    Device* d = Device::current();
    if (!d) return;
    try {
        handle_ = d->compilePipeline(*this);
    } catch (const std::runtime_error& e) {
        rt::throwError(e.what());
    }
}

void PipelineState::delete_() {
    Device::releaseNow(handle_);
}

void PipelineState::reflect(rt::ClassBuilder<PipelineState>& c) {
    c.name("platform.graphics4.PipelineState")
        .field("inputLayout", &PipelineState::inputLayout)
        .field("vertexShader", &PipelineState::vertexShader)
        .field("fragmentShader", &PipelineState::fragmentShader)
        .field("blendSource", &PipelineState::blendSource)
        .field("blendDestination", &PipelineState::blendDestination)
        .field("blendOperation", &PipelineState::blendOperation)
        .field("alphaBlendSource", &PipelineState::alphaBlendSource)
        .field("alphaBlendDestination", &PipelineState::alphaBlendDestination)
        .field("alphaBlendOperation", &PipelineState::alphaBlendOperation)
        .method("compile", &PipelineState::compile)
        .method("delete", &PipelineState::delete_);
}

}  // namespace platform::graphics4
