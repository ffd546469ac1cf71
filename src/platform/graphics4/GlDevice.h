#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/graphics4/Device.h"

namespace platform::graphics4 {

// The GPU of the SDL back end, over an OpenGL 3.3 core context that is current on the
// main thread for the device's whole life. Destroy it before the context.
class GlDevice : public Device {
public:
    GlDevice();
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    GpuHandle createVertexBuffer(const VertexStructure& structure, int32_t vertexCount, Usage usage) override;
    void uploadVertices(GpuHandle buffer, std::span<const float> data) override;
    GpuHandle createIndexBuffer(int32_t indexCount, Usage usage) override;
    void uploadIndices(GpuHandle buffer, std::span<const uint32_t> data) override;
    GpuHandle createTexture(int32_t width, int32_t height, TextureFormat format, Usage usage) override;
    GpuHandle createTextureArray(int32_t width, int32_t height, int32_t layers, TextureFormat format,
                                 Usage usage) override;
    void uploadTexture(GpuHandle texture, std::span<const uint8_t> bytes) override;
    void generateMipmaps(GpuHandle texture, int32_t levels) override;
    GpuHandle createTexture3D(int32_t width, int32_t height, int32_t depth, TextureFormat format,
                              Usage usage) override;
    GpuHandle createRenderTarget(int32_t width, int32_t height, TextureFormat format,
                                 DepthStencilFormat depthStencil) override;
    void shareDepth(GpuHandle target, GpuHandle source) override;
    bool readTarget(GpuHandle target, std::span<uint8_t> out) override;
    bool copyTarget(GpuHandle to, GpuHandle from) override;
    void beginTarget(std::span<const GpuHandle> targets) override;
    void clear(std::optional<uint32_t> argb, std::optional<double> depth, std::optional<int> stencil) override;
    void endTarget() override;
    GpuHandle compilePipeline(const PipelineState& pipeline) override;
    void release(GpuHandle handle) override;
    bool owns(GpuHandle handle) const override;
    void drawIndexed(const DrawCall& call) override;
    void setTexture(int32_t unit, GpuHandle texture) override;
    void setTextureDepth(int32_t unit, GpuHandle texture) override;
    void setSampler(int32_t unit, const SamplerState& sampler) override;
    ConstantSlot findConstant(GpuHandle pipeline, const std::string& name) override;
    int32_t findTextureUnit(GpuHandle pipeline, const std::string& name) override;
    void setConstant(const ConstantLocation& location, std::span<const float> values) override;
    void setConstantInt(const ConstantLocation& location, int32_t value) override;
    void setScissor(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void beginSampleCount() override;
    int64_t endSampleCount() override;
    bool readDepth(int32_t width, int32_t height, std::span<uint16_t> out) override;

private:
    // One linked program per pair of program texts, shared by every pipeline built from
    // the pair; it goes when the last of them is released.
    struct LinkedProgram {
        unsigned name = 0;
        int32_t pipelines = 0;
        std::map<std::string, ConstantSlot> uniforms;  // every active uniform
        std::map<std::string, int32_t> units;          // samplers, numbered in name order
        std::map<std::string, int32_t> attributes;     // active vertex inputs
    };
    using ProgramKey = std::pair<std::string, std::string>;
    // The fixed-function state of a pipeline, applied before each of its draws.
    struct PipelineGl {
        int32_t blend[6] = {};
        int32_t depthMode = 0;
        bool depthWrite = false;
        int32_t cullMode = 2;
        bool depthClip = true;
        uint8_t colorMasks[8] = {};  // bits 0 red, 1 green, 2 blue, 3 alpha
        int32_t stencil[2][4] = {};  // per face: mode, both pass, depth fail, fail
        int32_t stencilReference = 0;
        int32_t stencilReadMask = 255;
        int32_t stencilWriteMask = 255;
    };
    enum class Kind : uint8_t { VertexBuffer, IndexBuffer, Texture, Program };
    struct Resource {
        Kind kind;
        unsigned name = 0;  // the GL object
        int64_t bytes = 0;  // buffers: their size; textures: what they take (Device::textureBytes)
        int32_t width = 0;  // textures
        int32_t height = 0;
        int32_t format = 0;
        int32_t layers = 0;         // texture arrays; 0 for a plain texture
        int32_t depth = 0;          // 3D textures; 0 for the others
        unsigned framebuffer = 0;   // render targets: the frame buffer drawing into them
        unsigned depthStencil = 0;  // colour render targets: the depth (and stencil) texture drawn with
        bool ownsDepth = false;     // depthStencil is the target's own, not another target's
        bool hasStencil = false;    // depthStencil carries a stencil
        bool depthOnly = false;
        std::map<ProgramKey, LinkedProgram>::iterator program{};  // pipelines
        PipelineGl state{};
    };

    const Resource* find(GpuHandle handle, Kind kind) const;
    GpuHandle add(const Resource& resource);
    GpuHandle createBuffer(Kind kind, int64_t bytes, Usage usage);
    void upload(GpuHandle buffer, Kind kind, const void* data, int64_t bytes);
    std::map<ProgramKey, LinkedProgram>::iterator linkProgram(const PipelineState& pipeline);
    void applyState(const PipelineGl& state);
    void bindAttributes(const LinkedProgram& program, const VertexStructure& structure);
    unsigned samplerOf(int32_t unit);

    unsigned vertexArray_ = 0;
    unsigned sampleQuery_ = 0;  // made on first use
    bool counting_ = false;
    unsigned scratchUnit_ = 0;  // the texture unit resources are made and filled on
    // The frame buffer and viewport a render target pass replaced, restored at its end.
    int previousFramebuffer_ = 0;
    int previousViewport_[4] = {};
    bool inTarget_ = false;
    uint32_t enabledAttributes_ = 0;  // bit per attribute slot
    std::unordered_map<GpuHandle, Resource> resources_;
    std::map<ProgramKey, LinkedProgram> programs_;
    std::map<int32_t, unsigned> samplers_;  // sampler object per texture unit
};

}  // namespace platform::graphics4
