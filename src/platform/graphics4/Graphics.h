#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/graphics4/Device.h"

#include "runtime/Class.h"

namespace platform {
class Image;
namespace math {
class FastMatrix3;
class FastMatrix4;
}  // namespace math
}  // namespace platform

namespace rt {
class ArrayObj;
class Float32Array;
}  // namespace rt

namespace platform::graphics4 {

class ConstantLocation;
class IndexBuffer;
class TextureUnit;
class PipelineState;
class VertexBuffer;

// The drawing interface of a frame buffer. It keeps the pipeline and buffers set last
// (references, so they live while they may still be drawn) and checks every draw
// against them.
class Graphics : public rt::RefObj {
    RT_CLASS(Graphics)
public:
    Graphics();
    // Drawing into a render target image instead of the frame buffer.
    explicit Graphics(Image* target);
    ~Graphics() override;

    // Starts a frame; GPU resources whose owners were reclaimed since the last frame are
    // released here. On a render target, starts drawing into it, writing colour target
    // i + 1 to extra[i] (render targets of its size; others are left out).
    void begin();
    void begin(const std::vector<rt::Ref<Image>>& extra);
    // Clears the colour (32-bit ARGB), depth and stencil buffers; an absent value leaves
    // its buffer alone. Always clears the whole buffer with every channel, whatever write
    // masks and scissor the last pipeline left behind.
    void clear(std::optional<uint32_t> argb = std::nullopt, std::optional<double> depth = std::nullopt,
               std::optional<int> stencil = std::nullopt);
    void end();

    void setPipeline(PipelineState* pipeline);
    void setVertexBuffer(VertexBuffer* buffer);
    void setIndexBuffer(IndexBuffer* buffer);
    // Binds the image's texture to a texture unit by number, with the texture's own
    // sampling (programs with one sampler read unit 0).
    void setTexture(int32_t unit, Image* image);

    // Uniforms of the pipeline a location was found in, written as their declared type:
    // missing components are 0, extras dropped. A null location is a null-reference
    // error; an undeclared one sets nothing. Values are copied during the call.
    void setInt(ConstantLocation* location, int32_t value);
    void setFloat(ConstantLocation* location, double x);
    void setFloat2(ConstantLocation* location, double x, double y);
    void setFloat3(ConstantLocation* location, double x, double y, double z);
    void setFloat4(ConstantLocation* location, double x, double y, double z, double w);
    void setFloats(ConstantLocation* location, rt::Float32Array* values);
    void setMatrix(ConstantLocation* location, math::FastMatrix4* matrix);
    void setMatrix3(ConstantLocation* location, math::FastMatrix3* matrix);

    // Texture units of a sampler. A null image, or one of the wrong kind (an array where a
    // plain texture is read, or the other way round), unbinds the unit. Binding resets the
    // unit's sampling to the texture's own until parameters are set.
    void setTextureAt(TextureUnit* unit, Image* image);
    void setTextureDepth(TextureUnit* unit, Image* image);
    void setTextureArray(TextureUnit* unit, Image* image);
    // Addressing 0 repeat, 1 mirrored, 2 clamp; filters 0 point, 1 linear; mipmap filter
    // 0 none, 1 point, 2 linear.
    void setTextureParameters(TextureUnit* unit, int32_t uAddressing, int32_t vAddressing, int32_t minFilter,
                              int32_t magFilter, int32_t mipFilter);
    void setTexture3DParameters(TextureUnit* unit, int32_t uAddressing, int32_t vAddressing, int32_t wAddressing,
                                int32_t minFilter, int32_t magFilter, int32_t mipFilter);
    // On: the unit reads a depth texture as a shadow map (less or equal, filtered).
    void setTextureCompareMode(TextureUnit* unit, bool enabled);

    // Restricts drawing to a rectangle in the target's pixels, rows from the top.
    void scissor(int32_t x, int32_t y, int32_t width, int32_t height);
    void disableScissor();
    // How many samples of the draws between the two calls pass every test (depth, stencil,
    // scissor); the end waits for those draws to finish. -1 when the device cannot tell.
    void beginSampleCount();
    int64_t endSampleCount();
    // The depth of this render target as 16-bit values, rows from the top, into out (resized
    // to its pixels); false, with out empty, when there is no such depth to read.
    bool readDepth(std::vector<uint16_t>& out);
    // Draws triangles from count indices of the index buffer, beginning at start. A
    // negative count means every index from start on; a range reaching past the buffer
    // is cut at its end. Without a compiled pipeline or a live buffer nothing is drawn.
    void drawIndexedVertices(int32_t start = 0, int32_t count = -1);

private:
    // By name the extra targets come as an array (or nothing).
    void beginByName(const rt::Ref<rt::ArrayObj>& extra);

    static constexpr int32_t kUnits = 16;  // units every GPU offers fragment programs
    void bindUnit(TextureUnit* unit, Image* image, bool array, bool depth = false);
    void sendSampler(int32_t unit);
    void sendFloats(ConstantLocation* location, std::span<const float> values);

    SamplerState samplers_[kUnits];
    rt::Ref<Image> target_;
    rt::Ref<PipelineState> pipeline_;
    rt::Ref<VertexBuffer> vertices_;
    rt::Ref<IndexBuffer> indices_;
};

}  // namespace platform::graphics4
