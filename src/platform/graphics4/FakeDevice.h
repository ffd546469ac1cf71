#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics4/Device.h"

namespace platform::graphics4 {

// The recording fake's GPU: keeps what each resource received and records every call,
// so tests can see what reached the GPU without one.
class FakeDevice : public Device {
public:
    struct Buffer {
        bool indices = false;
        int32_t count = 0;
        Usage usage = Usage::StaticUsage;
        std::vector<float> vertices;
        std::vector<uint32_t> indexData;
        int uploads = 0;
    };
    struct Texture {
        int32_t width = 0;
        int32_t height = 0;
        int32_t format = 0;
        int32_t layers = 0;  // texture arrays
        int32_t depth = 0;   // 3D textures
        int32_t depthStencil = 0;       // render targets: their DepthStencilFormat
        GpuHandle depthFrom = 0;        // render targets: the target whose depth they draw with
        std::vector<uint8_t> texels;
        int uploads = 0;
    };
    struct Pipeline {
        int32_t blend[6] = {};  // source, destination, operation; alpha the same
        // The rest of the fixed-function state, as compiled.
        int32_t depthMode = 0;
        bool depthWrite = false;
        int32_t cullMode = 2;
        bool depthClip = true;
        uint8_t colorMasks[8] = {};  // bits 0 red, 1 green, 2 blue, 3 alpha
        int32_t stencil[11] = {};    // front mode, pass, depth fail, fail; back the same; ref, masks
        // The last values each uniform received, by name. The fake's programs declare every
        // name, so the values are kept as given.
        std::map<std::string, std::vector<float>> constants;
    };

    // In call order: "createVertexBuffer H", "uploadVertices H N", "createIndexBuffer H",
    // "uploadIndices H N", "createTexture H WxH F",
    // "createTextureArray H WxHxL F", "createTexture3D H WxHxD F", "uploadTexture H N", "compilePipeline H",
    // "release H", "draw START COUNT", "setTexture UNIT H",
    // "setSampler UNIT U V W MIN MAG MIP COMPARE", "setConstant H NAME V...",
    // "scissor X Y W H", "setPipeline H", "createRenderTarget H WxH F D", "shareDepth H S",
    // "beginTarget H...", "clear", "endTarget", "beginSampleCount", "endSampleCount". Every
    // sample of a draw passes its tests here: a count is 0 when no draw came, else -1 (how
    // many samples a draw has, the fake does not know). Recording can be turned off (benchmarks).
    bool recording = true;
    std::vector<std::string> calls;
    std::map<GpuHandle, Buffer> buffers;
    std::map<GpuHandle, Texture> textures;
    std::map<GpuHandle, Pipeline> pipelines;
    std::vector<DrawCall> draws;

    // Calls whose text starts with prefix.
    int count(const std::string& prefix) const;

    GpuHandle createVertexBuffer(const VertexStructure& structure, int32_t vertexCount, Usage usage) override;
    void uploadVertices(GpuHandle buffer, std::span<const float> data) override;
    GpuHandle createIndexBuffer(int32_t indexCount, Usage usage) override;
    void uploadIndices(GpuHandle buffer, std::span<const uint32_t> data) override;
    GpuHandle createTexture(int32_t width, int32_t height, TextureFormat format, Usage usage) override;
    GpuHandle createTextureArray(int32_t width, int32_t height, int32_t layers, TextureFormat format,
                                 Usage usage) override;
    GpuHandle createTexture3D(int32_t width, int32_t height, int32_t depth, TextureFormat format,
                              Usage usage) override;
    void uploadTexture(GpuHandle texture, std::span<const uint8_t> bytes) override;
    GpuHandle createRenderTarget(int32_t width, int32_t height, TextureFormat format,
                                 DepthStencilFormat depthStencil) override;
    void shareDepth(GpuHandle target, GpuHandle source) override;
    void beginTarget(std::span<const GpuHandle> targets) override;
    void clear(std::optional<uint32_t> argb, std::optional<double> depth, std::optional<int> stencil) override;
    void endTarget() override;
    GpuHandle compilePipeline(const PipelineState& pipeline) override;
    void release(GpuHandle handle) override;
    bool owns(GpuHandle handle) const override;
    void pipelineSet(GpuHandle pipeline) override;
    void drawIndexed(const DrawCall& call) override;
    void setTexture(int32_t unit, GpuHandle texture) override;
    void setSampler(int32_t unit, const SamplerState& sampler) override;
    ConstantSlot findConstant(GpuHandle pipeline, const std::string& name) override;
    int32_t findTextureUnit(GpuHandle pipeline, const std::string& name) override;
    void setConstant(const ConstantLocation& location, std::span<const float> values) override;
    void setConstantInt(const ConstantLocation& location, int32_t value) override;
    void setScissor(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void beginSampleCount() override;
    int64_t endSampleCount() override;
    ~FakeDevice() override;

private:
    // Counts a buffer or texture it holds as live (sign 1) or no longer (sign -1).
    void live(GpuHandle h, int32_t sign);
    void record(const std::string& what, GpuHandle handle, const std::string& detail = "");

    std::map<GpuHandle, std::map<std::string, int32_t>> units_;
    bool counting_ = false, counted_ = false;
};

}  // namespace platform::graphics4
