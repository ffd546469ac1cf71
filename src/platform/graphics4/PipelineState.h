#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics4/BlendingFactor.h"
#include "platform/graphics4/ConstantLocation.h"
#include "platform/graphics4/Device.h"
#include "platform/graphics4/FragmentShader.h"
#include "platform/graphics4/TextureUnit.h"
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

    // Depth test (comparison codes: 0 always, 1 never, 2 equal, 3 not equal, 4 less,
    // 5 less or equal, 6 greater, 7 greater or equal) and depth writes.
    int32_t depthMode = 0;
    bool depthWrite = false;
    // Culled faces: 0 clockwise, 1 counter-clockwise, 2 none.
    int32_t cullMode = 2;
    // Off: primitives beyond the near and far planes are clamped to them, not clipped.
    bool depthClip = true;

    // Colour channels written, per colour attachment.
    static constexpr int kAttachments = 8;
    std::array<bool, kAttachments> colorWriteMasksRed{true, true, true, true, true, true, true, true};
    std::array<bool, kAttachments> colorWriteMasksGreen{true, true, true, true, true, true, true, true};
    std::array<bool, kAttachments> colorWriteMasksBlue{true, true, true, true, true, true, true, true};
    std::array<bool, kAttachments> colorWriteMasksAlpha{true, true, true, true, true, true, true, true};
    // The four masks of an attachment as bits: 1 red, 2 green, 4 blue, 8 alpha.
    uint8_t colorWriteBits(int attachment) const;

    // Stencil test per face (comparison codes as for depth) and its actions: 0 keep,
    // 1 zero, 2 replace, 3 increment wrapping, 4 increment saturating, 5 decrement
    // wrapping, 6 decrement saturating, 7 invert.
    int32_t stencilFrontMode = 0;
    int32_t stencilFrontBothPass = 0;
    int32_t stencilFrontDepthFail = 0;
    int32_t stencilFrontFail = 0;
    int32_t stencilBackMode = 0;
    int32_t stencilBackBothPass = 0;
    int32_t stencilBackDepthFail = 0;
    int32_t stencilBackFail = 0;
    int32_t stencilReferenceValue = 0;
    int32_t stencilReadMask = 255;
    int32_t stencilWriteMask = 255;

    // Builds the programs; a program that does not build, or a depth, cull, stencil or
    // blend code outside its table, is a script error (the message names the field).
    // Main thread.
    void compile();
    // Releases the GPU program.
    void delete_();

    // The uniform or sampler the programs declare under name; of an uncompiled pipeline or
    // for an undeclared name, one that sets nothing.
    rt::Ref<ConstantLocation> getConstantLocation(const rt::String& name) const;
    rt::Ref<TextureUnit> getTextureUnit(const rt::String& name) const;

    GpuHandle handle() const { return handle_; }

private:
    void checkCodes() const;

    GpuHandle handle_ = 0;
};

}  // namespace platform::graphics4
