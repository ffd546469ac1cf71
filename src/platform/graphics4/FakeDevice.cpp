#include "platform/graphics4/FakeDevice.h"

#include <algorithm>

#include "platform/Image.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/VertexStructure.h"

namespace platform::graphics4 {

int FakeDevice::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

void FakeDevice::record(const std::string& what, GpuHandle handle, const std::string& detail) {
    calls.push_back(what + " " + std::to_string(handle) + (detail.empty() ? "" : " " + detail));
}

GpuHandle FakeDevice::createVertexBuffer(const VertexStructure& structure, int32_t vertexCount, Usage usage) {
    GpuHandle h = newHandle();
    Buffer& b = buffers[h];
    b.count = vertexCount;
    b.usage = usage;
    b.vertices.assign(static_cast<size_t>(vertexCount) * static_cast<size_t>(structure.byteSize() / 4), 0.0f);
    record("createVertexBuffer", h);
    return h;
}

void FakeDevice::uploadVertices(GpuHandle buffer, std::span<const float> data) {
    auto it = buffers.find(buffer);
    if (it == buffers.end() || it->second.indices) return;
    Buffer& b = it->second;
    // Like the GPU: what does not fit is dropped.
    std::copy_n(data.begin(), std::min(data.size(), b.vertices.size()), b.vertices.begin());
    ++b.uploads;
    record("uploadVertices", buffer, std::to_string(data.size()));
}

GpuHandle FakeDevice::createIndexBuffer(int32_t indexCount, Usage usage) {
    GpuHandle h = newHandle();
    Buffer& b = buffers[h];
    b.indices = true;
    b.count = indexCount;
    b.usage = usage;
    b.indexData.assign(static_cast<size_t>(indexCount), 0u);
    record("createIndexBuffer", h);
    return h;
}

void FakeDevice::uploadIndices(GpuHandle buffer, std::span<const uint32_t> data) {
    auto it = buffers.find(buffer);
    if (it == buffers.end() || !it->second.indices) return;
    Buffer& b = it->second;
    std::copy_n(data.begin(), std::min(data.size(), b.indexData.size()), b.indexData.begin());
    ++b.uploads;
    record("uploadIndices", buffer, std::to_string(data.size()));
}

GpuHandle FakeDevice::createTexture(int32_t width, int32_t height, TextureFormat format, Usage) {
    GpuHandle h = newHandle();
    Texture& t = textures[h];
    t.width = width;
    t.height = height;
    t.format = static_cast<int32_t>(format);
    record("createTexture", h,
           std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(static_cast<int32_t>(format)));
    return h;
}

GpuHandle FakeDevice::createTextureArray(int32_t width, int32_t height, int32_t layers, TextureFormat format, Usage) {
    GpuHandle h = newHandle();
    Texture& t = textures[h];
    t.width = width;
    t.height = height;
    t.format = static_cast<int32_t>(format);
    t.layers = layers;
    record("createTextureArray", h,
           std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(layers) + " " +
               std::to_string(static_cast<int32_t>(format)));
    return h;
}

void FakeDevice::uploadTexture(GpuHandle texture, std::span<const uint8_t> bytes) {
    auto it = textures.find(texture);
    if (it == textures.end()) return;
    it->second.texels.assign(bytes.begin(), bytes.end());
    ++it->second.uploads;
    record("uploadTexture", texture, std::to_string(bytes.size()));
}

GpuHandle FakeDevice::compilePipeline(const PipelineState& pipeline) {
    GpuHandle h = newHandle();
    pipelines[h] = Pipeline{{pipeline.blendSource, pipeline.blendDestination, pipeline.blendOperation,
                             pipeline.alphaBlendSource, pipeline.alphaBlendDestination, pipeline.alphaBlendOperation}};
    record("compilePipeline", h);
    return h;
}

void FakeDevice::release(GpuHandle handle) {
    if (!owns(handle)) return;
    buffers.erase(handle);
    textures.erase(handle);
    pipelines.erase(handle);
    record("release", handle);
}

bool FakeDevice::owns(GpuHandle handle) const {
    return buffers.count(handle) || textures.count(handle) || pipelines.count(handle);
}

void FakeDevice::drawIndexed(const DrawCall& call) {
    draws.push_back(call);
    calls.push_back("draw " + std::to_string(call.start) + " " + std::to_string(call.count));
}

void FakeDevice::setTexture(int32_t unit, GpuHandle texture) {
    calls.push_back("setTexture " + std::to_string(unit) + " " + std::to_string(texture));
}

}  // namespace platform::graphics4
