/*
 * Builds a flat square as four vertices and two triangles when constructed, and on render binds
 * both buffers and draws them. It sets no pipeline, so the caller has to bind one that fits the
 * same vertex structure first.
 */
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/VertexBuffer.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "runtime/ClassBuilder.h"
#include "runtime/RefObj.h"

namespace render::testing {

// A water surface over a square of the area at a height, wound as chunk faces are: the mesh
// a chunk's ground hands the water passes.
class WaterQuad : public rt::RefObj {
    RT_CLASS(WaterQuad)
public:
    rt::Ref<platform::graphics4::VertexBuffer> vertices;
    rt::Ref<platform::graphics4::IndexBuffer> indices;
    WaterQuad(float x, float y, float size, float z) {
        vertices = rt::make<platform::graphics4::VertexBuffer>(
            4, quonda::renderer::shader::SolidColorShader2DAlpha::getStructure());
        // Three floats per vertex, filling the buffer in the order near corner, +y, +x, far
        // corner; the indices below depend on this order.
        const float corners[12] = {x, y, z, x, y + size, z, x + size, y, z, x + size, y + size, z};
        auto v = vertices->lock();
        std::copy(corners, corners + 12, v->data.begin());
        vertices->unlock();
        indices = rt::make<platform::graphics4::IndexBuffer>(6);
        // Both triangles run clockwise seen from +z: with x = y = 0 and size 1, the first goes
        // (0,0), (0,1), (1,0). Swapping two indices would flip a face and expose it to culling.
        const uint32_t six[6] = {0, 1, 2, 2, 1, 3};
        auto i = indices->lock();
        std::copy(six, six + 6, i->data.begin());
        indices->unlock();
    }
    bool canRender() { return true; }
    void render(const rt::Ref<platform::graphics4::Graphics>& g) {
        g->setVertexBuffer(vertices.get());
        g->setIndexBuffer(indices.get());
        g->drawIndexedVertices();
    }
};
inline void WaterQuad::reflect(rt::ClassBuilder<WaterQuad>& c) {
    c.name("render.testing.WaterQuad")
        .noCtor()
        .method("canRender", &WaterQuad::canRender)
        .method("render", &WaterQuad::render);
}

}  // namespace render::testing
