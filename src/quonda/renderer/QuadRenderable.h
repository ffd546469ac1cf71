#pragma once

#include <cstdint>

#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/VertexStructure.h"
#include "quonda/renderer/CachedVertices.h"
#include "quonda/renderer/IRenderable.h"
#include "runtime/TypedArray.h"

namespace quonda::renderer {

// A batch of quads drawn with one indexed draw. Quad q is vertices 4q to 4q + 3 (its
// corners 0 to 3) in any vertex structure; its triangles are (0, 1, 2) and (2, 1, 3), read
// from one index buffer that every quad batch shares.
class QuadRenderable : public IRenderable {
    RT_CLASS(QuadRenderable)
public:
    rt::Ref<CachedVertices> vertices;
    int32_t quad_count = 0;

    // The shared quad index buffer and its index count (-1 before the first draw).
    static rt::Ref<platform::graphics4::IndexBuffer>& ibo;
    static int32_t ibo_count;
    // The full-screen quad, made on first request.
    static rt::Ref<QuadRenderable>& SCREEN_QUAD;

    QuadRenderable(int32_t quadCount, rt::Ref<platform::graphics4::VertexStructure> structure, int32_t usage = 0);

    // Draws n quads; new, unfilled vertex storage when 4n differs from the vertex count.
    void setSize(int32_t n);
    // Draws n quads; new, unfilled vertex storage only when 4n exceeds the vertex count.
    void ensureSize(int32_t n);
    int32_t getQuadCount() const { return quad_count; }
    rt::Ref<rt::Float32Array> lock();
    void unlock();

    bool canRender() override;
    // Never reads beyond the batch's vertices: a quad count above the vertex storage
    // draws only the quads the storage holds.
    void render(platform::graphics4::Graphics* g) override;
    // Releases the batch's GPU vertex buffer; the shared index buffer stays.
    void dispose() override;

    // The shared index buffer with at least count indices: the buffer grows to exactly
    // count when asked for more than it holds, and never shrinks.
    static rt::Ref<platform::graphics4::IndexBuffer> getQuadIndices(int32_t count);

    // Corner writers for an interleaved float array of stride floats per vertex, the
    // attribute starting at float offset. Writes that fall outside the array are dropped.
    static void setQuad(rt::Float32Array* a, int32_t q, double x1, double y1, double x2, double y2, int32_t stride,
                        int32_t offset);
    static void setQuadVerts(rt::Float32Array* a, int32_t q, double x0, double y0, double x1, double y1, double x2,
                             double y2, double x3, double y3, int32_t stride, int32_t offset);
    static void setQuadData(rt::Float32Array* a, int32_t q, double v0, double v1, double v2, double v3, int32_t stride,
                            int32_t offset);

    // A one-quad batch covering clip space, in the 2D solid-colour vertex structure.
    static rt::Ref<QuadRenderable> createScreenQuad();
    static rt::Ref<QuadRenderable> screenQuad();
};

}  // namespace quonda::renderer
