#pragma once

#include <cstdint>

#include "quonda/common/Bounds3D_Float.h"
#include "quonda/particles/AParticleSystem.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Mat4.h"
#include "runtime/TypedArray.h"

namespace platform {
class Image;
}
namespace platform::graphics4 {
class Graphics;
class VertexStructure;
}  // namespace platform::graphics4

namespace quonda::renderer {
class BlendMode;
class Camera;
class QuadRenderable;
namespace shader {
class Shader;
}
}  // namespace quonda::renderer

namespace quonda::particles {

class AnimatedParticle;

// A particle system in the 3D world: its particles move, fall and fade, and are drawn as one
// batch of quads facing the camera, each showing its tile of the system's sheet. Positions
// are in the system's own space, which `transform` places in the world.
class ParticleSystem3D : public AParticleSystem {
    RT_CLASS(ParticleSystem3D)
public:
    rt::Ref<common::Bounds3D_Float> bounds;
    bool dirty = false;      // the quads must be rebuilt
    rt::Dynamic renderable;  // the QuadRenderable of the quads, made by the first update
    rt::Dynamic image;       // the sheet's image, or null for untextured particles
    int32_t color = -1;      // the definition's tint, -1 without one
    rt::Ref<renderer::ColorMatrix> colorMatrix;
    rt::Ref<renderer::Mat4> transform;

    // The programs of the plain drawing, made on first use.
    static rt::Ref<renderer::shader::Shader> uvShader;     // textured particles
    static rt::Ref<renderer::shader::Shader> solidShader;  // untextured particles
    static rt::Ref<platform::graphics4::VertexStructure> uvStructure;

    // Floats per vertex of getUVStructure: position 3, colour 4, corner offset 2 and texture 2.
    static constexpr int32_t STRIDE = 11;
    // The empty box that bounds start from and return to.
    static constexpr double EMPTY_MIN = 100000, EMPTY_MAX = -100000;

    ParticleSystem3D(rt::Ref<ParticleInfo> info = nullptr, const rt::String& name = {}, const rt::Dynamic& value = {});

    // Moves, falls, fades and shrinks one particle; false once it is invisible for good.
    bool handleParticle(const rt::Dynamic& particle, double amount) override;
    // The world box of the particles' quads; empty on every axis without particles.
    virtual common::Bounds3D_Float* getBounds();
    void addParticle(const rt::Dynamic& particle) override;

    // "vPos" 3 floats, "vColor" 4, "vTex" 4 (corner offset x, y; texture u, v).
    static rt::Ref<platform::graphics4::VertexStructure> getUVStructure();
    // Rewrites the quads from the particles with some alpha left.
    void update();
    // The plain drawing: the image's program (or the solid one without image) with the
    // camera's transform, the colour matrix and the caller's blend mode.
    void render(platform::graphics4::Graphics* g, renderer::Camera* camera, renderer::BlendMode* blend);

protected:
    // The sheet's image once it has loaded (the definition may name one still on its way),
    // with the definition's colour.
    void takeSheetImage();
    // Rebuilds the quads when dirty; the batch, or null while there is nothing to draw.
    renderer::QuadRenderable* refreshBatch();
    // "transform" (the camera's, brought up to date), "colorTransform" and "texScale".
    void setViewUniforms(renderer::shader::Shader& s, platform::graphics4::Graphics* g, renderer::Camera& camera);

private:
    void writeQuad(rt::Float32Array& out, int32_t q, const AnimatedParticle& p) const;
};

}  // namespace quonda::particles
