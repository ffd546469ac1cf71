#pragma once

#include <cstdint>

#include "quonda/display/ManagedDisplayable.h"
#include "quonda/particles/ParticleArray.h"
#include "runtime/ArrayObj.h"

namespace platform::graphics4 {
class VertexStructure;
}

namespace quonda::renderer {
class Matrix2D;
}

namespace quonda::display {
class Rectangle2D;
}  // namespace quonda::display

namespace quonda::particles {

// The drawable of a 2D particle effect and the container of its emitter's particles: it
// draws them as quads of one vertex buffer in the display object's local pixels, textured
// from the definition's sheet image or, without one, in one colour.
class ParticleDisplayable : public display::ManagedDisplayable, public ParticleArray {
    RT_CLASS(ParticleDisplayable)
public:
    rt::Ref<display::Rectangle2D> bounds;  // (0, 0, 0, 0), whatever the particles do
    rt::Ref<rt::ArrayObj> particles;
    rt::Dynamic renderable;  // the QuadRenderable of the quads, made by the first update
    rt::Dynamic image;       // null draws untextured quads
    int32_t color = -1;      // colour of untextured quads
    bool dirty = false;      // the vertex data no longer matches the particles

    // Scratch values that each particle's transform and tile are written into.
    static rt::Ref<renderer::Matrix2D> matrix;
    static rt::Ref<display::Rectangle2D> tile;

    ParticleDisplayable(rt::Dynamic image = {}, int32_t color = -1);

    int32_t count() override;
    void handleParticles(const rt::Dynamic& fn) override;
    // Appends the particle as it is.
    void addParticle(const rt::Dynamic& particle) override;
    void clear();
    // Rewrites the vertex data of the particles with some alpha; leaves `dirty` alone.
    void update();
    void checkDirty();

    bool canRender() override;
    void render(platform::Framebuffer* target, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override;
    rt::Ref<display::Rectangle2D> getBounds() override;
    // Frees the GPU buffer of the quads; a later draw makes a new one.
    void destroy() override;
    rt::Ref<platform::graphics4::VertexStructure> getStructure() const;
};

}  // namespace quonda::particles
