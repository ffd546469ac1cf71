#pragma once

#include <cstdint>

#include "platform/graphics4/BlendingFactor.h"
#include "platform/graphics4/Device.h"
#include "platform/graphics4/FragmentShader.h"
#include "platform/graphics4/VertexShader.h"
#include "platform/graphics4/VertexStructure.h"
#include "runtime/Class.h"

namespace platform::graphics4 {

// A GPU program with the fixed-function state drawn with it. The fields are read by
// compile; changing them afterwards takes effect at the next compile.
class PipelineState : public rt::RefObj {
    RT_CLASS(PipelineState)
public:
    ~PipelineState() override;

    // The vertex layout the vertex program reads: its element names are the program's
    // input names, its element order the attribute slots.
    rt::Ref<VertexStructure> inputLayout;
    rt::Ref<VertexShader> vertexShader;
    rt::Ref<FragmentShader> fragmentShader;

    // Blending of colour and alpha: codes of BlendingFactor and BlendingOperation. The
    // defaults write the source unchanged.
    int32_t blendSource = static_cast<int32_t>(BlendingFactor::BlendOne);
    int32_t blendDestination = static_cast<int32_t>(BlendingFactor::BlendZero);
    int32_t blendOperation = static_cast<int32_t>(BlendingOperation::Add);
    int32_t alphaBlendSource = static_cast<int32_t>(BlendingFactor::BlendOne);
    int32_t alphaBlendDestination = static_cast<int32_t>(BlendingFactor::BlendZero);
    int32_t alphaBlendOperation = static_cast<int32_t>(BlendingOperation::Add);

    // Builds the programs; a program that does not build is a script error carrying the
    // driver's message. Main thread.
    void compile();
    // Releases the GPU program.
    void delete_();

    GpuHandle handle() const { return handle_; }

private:
    GpuHandle handle_ = 0;
};

}  // namespace platform::graphics4
