#pragma once

#include <cstdint>

#include "quonda/common/Bounds3D.h"
#include "quonda/particles/AParticleSystem.h"
#include "quonda/particles/ParticleArray.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Mat4.h"
#include "runtime/ArrayObj.h"

namespace platform::graphics4 {
class Graphics;
class VertexStructure;
}  // namespace platform::graphics4

namespace quonda::renderer {
class Matrix2D;
}

namespace quonda::display {
class Rectangle2D;
}  // namespace quonda::display

namespace quonda::renderer {
class BlendMode;
class Camera;
class Point;
class QuadRenderable;
namespace shader {
class Shader;
}
}  // namespace quonda::renderer

namespace quonda::particles {

// The emitter of world particles and its own particle container: it keeps its live
// particles and draws them with one draw call, as quads anchored at each particle's 3D
// position and spread after projection by the particle's 2D transform, so they face the
// camera. Textured when the definition has a sheet (tinted by its colour), else solid.
class ParticleSystem3D : public AParticleSystem, public ParticleArray {
    RT_CLASS(ParticleSystem3D)
public:
    rt::Ref<rt::ArrayObj> particles;
    rt::Dynamic renderable;  // the QuadRenderable of the quads, made by the first update
    rt::Dynamic image;       // the sheet's image; null draws solid quads
    int32_t color = -1;      // the definition's colour, opaque white without one
    bool dirty = false;      // the vertex data no longer matches the particles
    rt::Ref<renderer::ColorMatrix> colorMatrix;
    rt::Ref<renderer::Mat4> transform;  // placement applied to each particle as it is added
    rt::Ref<common::Bounds3D_Float> bounds;

    static rt::Ref<renderer::Point> point;
    static rt::Ref<renderer::shader::Shader> solidShader;
    static rt::Ref<renderer::shader::Shader> imageShader;
    static rt::Ref<platform::graphics4::VertexStructure> solid_structure;
    static rt::Ref<platform::graphics4::VertexStructure> uv_structure;
    static rt::Ref<renderer::Matrix2D> matrix;
    static rt::Ref<display::Rectangle2D> tile;

    ParticleSystem3D(rt::Ref<ParticleInfo> info = nullptr, const rt::String& name = {}, const rt::Dynamic& value = {});

    // Marks the quads out of date, then gravity and the particle's own step.
    bool handleParticle(double dt, const rt::Dynamic& particle) override;
    virtual common::Bounds3D_Float* getBounds();
    // Places the particle with `transform` (its velocity too, without the translation)
    // and appends it.
    void addParticle(const rt::Dynamic& particle) override;
    int32_t count() override;
    // Keeps the particles fn answers true for and bounds them by a unit cube each.
    void handleParticles(const rt::Dynamic& fn) override;
    bool handleParticle_(const rt::Dynamic& fn, const rt::Dynamic& particle);
    void clear();

    // Rewrites the vertex data of the particles with some alpha; leaves `dirty` alone.
    void update();
    void checkDirty();
    bool canRender();
    void render(platform::graphics4::Graphics* g, renderer::Camera* camera, renderer::BlendMode* blend);
    // Frees the GPU buffer; the particles and the CPU copy of the vertices stay.
    void destroy();
    rt::Dynamic iterator();

    rt::Ref<platform::graphics4::VertexStructure> getStructure() const;
    // "vPos" 3 floats, "vColor" 4, "vTex" 2 (corner offset).
    static rt::Ref<platform::graphics4::VertexStructure> getSolidStructure();
    // "vPos" 3 floats, "vColor" 4, "vTex" 4 (corner offset, texture coordinates).
    static rt::Ref<platform::graphics4::VertexStructure> getUVStructure();

protected:
    // Brings the vertex data up to date; the renderable when it has quads to draw, else null.
    renderer::QuadRenderable* refreshBatch();
    // "transform" (the camera's, brought up to date), "colorTransform" and "texScale".
    void setViewUniforms(renderer::shader::Shader& s, platform::graphics4::Graphics* g, renderer::Camera& camera);
};

}  // namespace quonda::particles
