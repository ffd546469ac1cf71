#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Image;
namespace graphics4 {
class Graphics;
class VertexStructure;
}  // namespace graphics4
}  // namespace platform

namespace quonda::renderer {
class Point;
namespace shader {
class Shader;
}
}  // namespace quonda::renderer

namespace render {

// A coarse grid of light around the camera, rebuilt every frame on the GPU: seeded with
// sky light from the area's height maps, given the area's lights, spread through open
// cells and combined with the sky colour. Point light sits in red, green and blue, sky
// light in alpha; the DEPTH layers of SIZE x SIZE cells lie side by side along the width
// of a pair of targets used in turn, and `front` holds the finished grid.
class IndirectRenderer : public rt::RefObj {
    RT_CLASS(IndirectRenderer)
public:
    int32_t SIZE = 64;
    int32_t DEPTH = 32;
    rt::Ref<platform::Image> front;
    rt::Ref<platform::Image> back;
    rt::Ref<quonda::renderer::Point> offset;  // the window's lowest cell

    static constexpr int32_t ITER = 20;
    static constexpr double SKY = 2.0;
    // The grid scale is held to this range: a larger one passes the texture size limit.
    static constexpr int32_t MAX_SCALE = 8;
    static rt::Ref<quonda::renderer::shader::Shader> light;
    static rt::Ref<quonda::renderer::shader::Shader> blur;
    static rt::Ref<quonda::renderer::shader::Shader> skylight;
    static rt::Ref<quonda::renderer::shader::Shader> finish_light;
    static rt::Ref<platform::graphics4::VertexStructure> _structure;

    IndirectRenderer();

    void render(const rt::Dynamic& area, const rt::Dynamic& camera, const rt::Dynamic& atmosphere, int32_t s);
    void iterate(quonda::renderer::shader::Shader* shader, platform::Image* mask, double ix, double iy, double iz);
    void bind(quonda::renderer::shader::Shader* shader, platform::graphics4::Graphics* g4);
    // What `render` does for its propagation: the mask's part of a step worked out once for
    // the window (`weigh`), then the ITER steps (`propagate`) as `iterate` with `blur`
    // computes them, leaving the last one in `front`.
    void weigh(platform::Image* mask, double ix, double iy, double iz);
    void propagate();
    // "vPos" then "vColor", three floats each: the light points of the grid.
    static rt::Ref<platform::graphics4::VertexStructure> getStructure();

private:
    // The factors of `weigh`, one texel per cell in the grid's layout, four floats each; the
    // pair of half-float targets, as the grid's own, the steps before the last pass between;
    // the programs that write and read them. Made and let go with the targets.
    rt::Ref<platform::Image> weights, steps[2];
    rt::Ref<quonda::renderer::shader::Shader> weightsShader, stepShader;

    void step(platform::Image* from, platform::Image* to);

    void place(const rt::Dynamic& area, const rt::Dynamic& camera, double& ix, double& iy, double& iz);
    void makeTargets();
    void seed(const rt::Dynamic& area, const rt::Dynamic& atmosphere, double ix, double iy);
    void finish(const rt::Dynamic& atmosphere);
    void swap();
};

}  // namespace render
