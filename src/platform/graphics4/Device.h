#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/graphics4/ConstantSlot.h"
#include "platform/graphics4/Usage.h"

namespace platform {
enum class TextureFormat : int32_t;
enum class DepthStencilFormat : int32_t;
}

namespace platform::graphics4 {

class ConstantLocation;
class PipelineState;
class VertexStructure;

// Sampling of one texture unit: addressing 0 repeat, 1 mirrored, 2 clamp; filters 0 point,
// 1 linear; mipmap filter 0 none, 1 point, 2 linear. Compare mode reads a depth texture as
// a shadow map (less or equal, linear).
struct SamplerState {
    int32_t uAddressing = 2;
    int32_t vAddressing = 2;
    int32_t wAddressing = 2;
    int32_t minFilter = 1;
    int32_t magFilter = 1;
    int32_t mipFilter = 0;
    bool compare = false;
};

// Names a GPU resource of a device. Handles are unique across every device of the run, so
// a handle that outlived its device (a system shut down and started again) names nothing.
using GpuHandle = uint32_t;

// What one indexed draw needs; every handle is live and the range lies inside the
// index buffer (Graphics checks both before it asks).
struct DrawCall {
    GpuHandle pipeline = 0;
    GpuHandle vertexBuffer = 0;
    const VertexStructure* structure = nullptr;
    GpuHandle indexBuffer = 0;
    int32_t start = 0;
    int32_t count = 0;
};

// The GPU side of a back end, as the graphics classes use it. Main thread only, except
// releaseLater.
class Device {
public:
    virtual ~Device() = default;

    virtual GpuHandle createVertexBuffer(const VertexStructure& structure, int32_t vertexCount, Usage usage) = 0;
    // Replaces the buffer's contents from its start.
    virtual void uploadVertices(GpuHandle buffer, std::span<const float> data) = 0;
    virtual GpuHandle createIndexBuffer(int32_t indexCount, Usage usage) = 0;
    virtual void uploadIndices(GpuHandle buffer, std::span<const uint32_t> data) = 0;
    virtual GpuHandle createTexture(int32_t width, int32_t height, TextureFormat format, Usage usage) = 0;
    // An array of layers textures of one size and format, sampled by layer index; its
    // upload takes level 0 of every layer, one after another.
    virtual GpuHandle createTextureArray(int32_t width, int32_t height, int32_t layers, TextureFormat format,
                                         Usage usage) = 0;
    // A volume of width x height x depth texels, sampled with three coordinates; its upload
    // takes the slices one after another (texel x + width (y + height z)).
    virtual GpuHandle createTexture3D(int32_t width, int32_t height, int32_t depth, TextureFormat format,
                                      Usage usage) = 0;
    // The whole of level 0, rows from the top.
    virtual void uploadTexture(GpuHandle texture, std::span<const uint8_t> bytes) = 0;
    // Levels 1 .. levels of a 2D texture made from its level 0, which then samples them
    // when drawn smaller; a device without mipmaps keeps level 0 alone. Levels 0 takes the
    // chain out of use: the texture samples level 0 alone again.
    virtual void generateMipmaps(GpuHandle, int32_t) {}
    // A texture drawn into: RGBA32 as 8-bit, RGBA64 as 16-bit and RGBA128 as 32-bit floats,
    // R16F as one 16-bit float, each with the depth and stencil texture asked for; DEPTH16
    // a depth texture that draws no colour.
    virtual GpuHandle createRenderTarget(int32_t width, int32_t height, TextureFormat format,
                                         DepthStencilFormat depthStencil) = 0;
    // The colour of a colour render target as RGBA bytes, its first row first, into out
    // (4 bytes a texel of the whole target); false, out untouched, when there is none.
    virtual bool readTarget(GpuHandle /*target*/, std::span<uint8_t> /*out*/) { return false; }
    // Copies the whole colour of one render target into another of its size, converting
    // between their formats; false when either is not such a target.
    virtual bool copyTarget(GpuHandle /*to*/, GpuHandle /*from*/) { return false; }
    // The colour target draws with the depth (and stencil) of source from now on; 0 takes
    // it away. The target's own depth, if any, is left alone.
    virtual void shareDepth(GpuHandle target, GpuHandle source) = 0;
    // Draws into the render target targets[0], writing colour target i to targets[i]; the
    // frame buffer drawn before comes back at endTarget.
    virtual void beginTarget(std::span<const GpuHandle> targets) = 0;
    // Clears what is being drawn into (a render target or the frame buffer): every pixel
    // and every channel, whatever write masks and scissor the last pipeline left behind.
    virtual void clear(std::optional<uint32_t> argb, std::optional<double> depth, std::optional<int> stencil) = 0;
    virtual void endTarget() = 0;
    // Throws std::runtime_error with the driver's message when the programs do not build.
    virtual GpuHandle compilePipeline(const PipelineState& pipeline) = 0;
    // Releases any kind of resource; a handle the device does not hold is ignored.
    virtual void release(GpuHandle handle) = 0;
    // Whether the handle names a live resource of this device.
    virtual bool owns(GpuHandle handle) const = 0;

    // A pipeline was set for the draws that follow (they carry it themselves).
    virtual void pipelineSet(GpuHandle /*pipeline*/) {}
    virtual void drawIndexed(const DrawCall& call) = 0;
    // Binds a texture (or array) to a unit with its own sampling, until the unit's sampler
    // is set.
    virtual void setTexture(int32_t unit, GpuHandle texture) = 0;
    // The depth of a render target (a depth-only target's own texture); a device whose
    // targets keep no readable depth binds the target itself.
    virtual void setTextureDepth(int32_t unit, GpuHandle texture) { setTexture(unit, texture); }
    virtual void setSampler(int32_t unit, const SamplerState& sampler) = 0;

    // The uniform a compiled pipeline declares under name (location -1 when none), and the
    // unit of a sampler (-1 when none).
    virtual ConstantSlot findConstant(GpuHandle pipeline, const std::string& name) = 0;
    virtual int32_t findTextureUnit(GpuHandle pipeline, const std::string& name) = 0;
    // Writes values into a declared uniform as its declared type (see ConstantLocation::fit);
    // the values are copied during the call.
    virtual void setConstant(const ConstantLocation& location, std::span<const float> values) = 0;
    virtual void setConstantInt(const ConstantLocation& location, int32_t value) = 0;
    // Restricts drawing to a rectangle of the target, in its pixels from the top left; a
    // negative width turns the restriction off.
    virtual void setScissor(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // Counts, from here to endSampleCount, the samples of the draws that pass every test.
    virtual void beginSampleCount() {}
    // Their number, once the draws since beginSampleCount have finished (it waits for them);
    // -1 from a device that cannot tell, and without a begin.
    virtual int64_t endSampleCount() { return -1; }
    // The depth of the render target being drawn into, width x height of it, as 16-bit values
    // in rows from the top (it waits for the draws before); false from a device without one.
    virtual bool readDepth(int32_t /*width*/, int32_t /*height*/, std::span<uint16_t> /*out*/) { return false; }

    // What the devices hold now: live textures (render targets among them), and the bytes
    // of the live textures and buffers, mipmap chains and the depth of render targets
    // included. Kept apart from the devices, so that reading them needs no running system.
    static int32_t textureCount();
    static int64_t graphicsBytes();

    // The device of the running system, or null (no system: resources keep their CPU side
    // only).
    static Device* current();

    // Releases what releaseLater queued, on the main thread.
    void releasePending();

    // Main thread: releases the resource on the current device and clears the handle.
    static void releaseNow(GpuHandle& handle);

    // Any thread: queues a release for the main thread (a resource whose owner was reclaimed
    // away from it). The next frame's Graphics::begin carries it out.
    static void releaseLater(GpuHandle handle);

protected:
    static GpuHandle newHandle();
    // A device made (positive) or released (negative) textures and bytes of GPU memory.
    static void countLive(int32_t textures, int64_t bytes);
    // What a texture takes on the GPU: levels 0 to mipLevels of every layer (or slice), and
    // for a colour render target its own depth and stencil, 4 bytes a texel.
    static int64_t textureBytes(int32_t width, int32_t height, int32_t layers, TextureFormat format,
                                int32_t mipLevels = 0, bool ownDepth = false);
};

}  // namespace platform::graphics4
