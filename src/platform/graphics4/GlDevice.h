#pragma once

#include <cstdint>
#include <unordered_map>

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
    GpuHandle compilePipeline(const PipelineState& pipeline) override;
    void release(GpuHandle handle) override;
    bool owns(GpuHandle handle) const override;
    void drawIndexed(const DrawCall& call) override;
    void setTexture(int32_t unit, GpuHandle texture) override;

private:
    enum class Kind : uint8_t { VertexBuffer, IndexBuffer, Texture, Program };
    struct Resource {
        Kind kind;
        unsigned name = 0;  // the GL object
        int64_t bytes = 0;  // buffers: their size
        int32_t width = 0;  // textures
        int32_t height = 0;
        int32_t format = 0;
        int32_t layers = 0;     // texture arrays; 0 for a plain texture
        int32_t blend[6] = {};  // programs: the pipeline's blend codes
    };

    const Resource* find(GpuHandle handle, Kind kind) const;
    GpuHandle add(const Resource& resource);
    GpuHandle createBuffer(Kind kind, int64_t bytes, Usage usage);
    void upload(GpuHandle buffer, Kind kind, const void* data, int64_t bytes);
    void applyBlend(const Resource& program);
    void bindAttributes(const VertexStructure& structure);

    unsigned vertexArray_ = 0;
    int32_t enabledAttributes_ = 0;
    std::unordered_map<GpuHandle, Resource> resources_;
};

}  // namespace platform::graphics4
