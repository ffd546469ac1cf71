#pragma once

#include <cstdint>
#include <optional>

#include "runtime/Class.h"

namespace platform {
class Image;
}

namespace platform::graphics4 {

class IndexBuffer;
class PipelineState;
class VertexBuffer;

// The drawing interface of a frame buffer. It keeps the pipeline and buffers set last
// (references, so they live while they may still be drawn) and checks every draw
// against them.
class Graphics : public rt::RefObj {
    RT_CLASS(Graphics)
public:
    Graphics();
    ~Graphics() override;

    // Starts a frame; GPU resources whose owners were reclaimed since the last frame are
    // released here.
    void begin();
    // Clears the colour (32-bit ARGB), depth and stencil buffers; an absent value leaves
    // its buffer alone. Always clears the whole buffer with every channel, whatever write
    // masks and scissor the last pipeline left behind.
    void clear(std::optional<uint32_t> argb = std::nullopt, std::optional<double> depth = std::nullopt,
               std::optional<int> stencil = std::nullopt);
    void end();

    void setPipeline(PipelineState* pipeline);
    void setVertexBuffer(VertexBuffer* buffer);
    void setIndexBuffer(IndexBuffer* buffer);
    // Binds the image's texture to a texture unit (the programs' samplers use unit 0
    // unless told otherwise).
    void setTexture(int32_t unit, Image* image);
    // Draws triangles from count indices of the index buffer, beginning at start. A
    // negative count means every index from start on; a range reaching past the buffer
    // is cut at its end. Without a compiled pipeline or a live buffer nothing is drawn.
    void drawIndexedVertices(int32_t start = 0, int32_t count = -1);

private:
    rt::Ref<PipelineState> pipeline_;
    rt::Ref<VertexBuffer> vertices_;
    rt::Ref<IndexBuffer> indices_;
};

}  // namespace platform::graphics4
