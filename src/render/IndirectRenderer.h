#pragma once

#include <cstdint>
#include <vector>

#include "platform/Image.h"
#include "render/GridLights.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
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

// A coarse grid of light around the camera, made on the GPU: seeded with sky light from
// the area's height maps, given the area's lights, spread through open cells and combined
// with the sky colour. Point light sits in red, green and blue, sky light in alpha; the
// DEPTH layers of SIZE x SIZE cells lie side by side along the width of a pair of targets
// used in turn, and `front` holds the finished grid.
//
// Each frame compares what the spread reads (the window, the maps' revisions, the light
// quads) with what the last grid of the same view was made from, and spreads again only
// when it differs; the finish runs again when the sky colour or a flicker changed. A grid
// whose flickering lights are all that change is kept in parts (the steady lights and sky,
// and each flicker's lights at full strength), summed with the flickers in the finish.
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
    // Made on its first read by name (iterate's one-step program); the frame never uses it.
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

    // Views whose grids are kept at once (the split screen's players); a further one takes
    // the place of the one served longest ago.
    static constexpr size_t kViews = 4;
    // Frames a kept grid serves at most before it is made again whatever the inputs say.
    static constexpr int32_t kMaxAge = 600;

private:
    // One view's grid: its targets and what it was made from.
    struct View {
        enum class Made { Nothing, Whole, Parts };
        const void* camera = nullptr;
        uint64_t used = 0;  // the render call it last served
        rt::Ref<platform::Image> front, back;
        // The parts: the steady lights with the sky, then one per flicker group.
        std::vector<rt::Ref<platform::Image>> parts;
        Made made = Made::Nothing;
        uint64_t inputs = 0, finished = 0;
        std::vector<double> factors;  // of the flickers the whole grid was made at
        int32_t age = 0;
    };
    // What one frame's grid is made from.
    struct Inputs {
        Inputs(const rt::Dynamic& area, const rt::Dynamic& atmosphere) : area(area), atmosphere(atmosphere) {}
        const rt::Dynamic& area;
        const rt::Dynamic& atmosphere;
        rt::Ref<platform::Image> mask;
        GridLights lights;
        double ix = 0, iy = 0, iz = 0;
        uint64_t signature = 0;
        std::vector<double> factors;
    };

    // The factors of `weigh`, one texel per cell in the grid's layout, four floats each; the
    // pair of half-float targets, as the grid's own, the steps before the last pass between;
    // the programs that write and read them. Made and let go with the targets.
    rt::Ref<platform::Image> weights, steps[2];
    rt::Ref<quonda::renderer::shader::Shader> weightsShader, stepShader, partsShader;
    std::vector<View> views;
    uint64_t renders = 0;

    void step(platform::Image* from, platform::Image* to);
    // The steps of propagate from the seed in grid, the last one back into grid.
    void propagateIn(platform::Image* grid);

    void place(const rt::Dynamic& area, const rt::Dynamic& camera, double& ix, double& iy, double& iz);
    void makeTargets();
    void releaseTargets();
    View& viewOf(const void* camera);
    void sign(Inputs& in);
    void makeWhole(View& v, Inputs& in);
    void makeParts(View& v, Inputs& in);
    void finishWhole(View& v, const rt::Dynamic& atmosphere);
    void finishParts(View& v, Inputs& in);
    // The sky seed (with an atmosphere) or a clear, then the quads, into grid.
    void seed(platform::Image* grid, const Inputs& in, const std::vector<float>& quads, bool sky);
    void finish(platform::Image* from, platform::Image* to, const rt::Dynamic& atmosphere);
    uint64_t finishSignature(const rt::Dynamic& atmosphere, const std::vector<double>& factors) const;
    void swap();
};

}  // namespace render
