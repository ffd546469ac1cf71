#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/TypedArray.h"

namespace platform::graphics4 {
class Graphics;
}

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}

namespace quonda::renderer {
class Camera;
class Mat4;
class Point;
namespace shader {
class Shader;
}
}  // namespace quonda::renderer

namespace quonda::voxels::renderer {

class Vec3;

// Parallel-split shadow maps of the one directional light: the camera's view range is cut
// into consecutive depth slices, each with its own square depth map rendered through an
// orthographic projection along the light, fitted to the slice's piece of the frustum and
// clamped to what may cast shadows into it (asked of a ShadowMapHandler).
class PSSMShadowMap : public rt::RefObj {
    RT_CLASS(PSSMShadowMap)
public:
    // Weight of the logarithmic split scheme against the uniform one.
    static constexpr double LAMBDA = 0.9;

    rt::Ref<common::Bounds3D_Float> bounds;
    rt::Ref<quonda::renderer::Point> point;
    rt::Ref<quonda::renderer::Point> lightDir;
    rt::Ref<quonda::renderer::Mat4> lightTrans;
    rt::Ref<rt::ArrayObj> maps;
    rt::Ref<rt::ArrayObj> matrices;
    rt::Ref<rt::Float32Array> splitPane;

    // size x size DEPTH16 maps, `splits` of them. A size outside 1 to the largest texture
    // or a negative count is a script error.
    PSSMShadowMap(int32_t size, int32_t splits);

    // Rebuilds the light basis from the direction the light travels; a direction with no
    // basis (zero, NaN, or straight up or down) leaves the old one. Always true.
    bool setLightDir(Vec3* dir);
    // setLightDir for a light that turns a little every frame: the basis is built again only
    // once the direction has turned more than `step` radians from the one it was built from,
    // so that splits drawn of an unchanged scene can be kept between the steps. Shadows then
    // fall from a light at most `step` away from the given one. True when the basis changed.
    bool followLight(Vec3* dir, double step);
    // Each split's box is widened to a grid of its own scale (snapSpan), so that a camera that
    // moved less than a grid step gives the same matrix. A split whose native handler gives
    // the content digest the split was last drawn from is kept as drawn (keepResult) in
    // place of being cleared and drawn again.
    void generate(const rt::Dynamic& handler, quonda::renderer::Camera* camera);
    // Hands split depths, split matrices and maps to the program bound on g.
    void bind(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader);
    // Only "splitPane", the depth values where the splits end, on the bound shader.
    void bindSplitDepths(platform::graphics4::Graphics* g);

    // The distance of split boundary i of n between near and far.
    static double splitPlane(double near, double far, int32_t i, int32_t n);
    // Widens [lo, hi] outward to whole steps of a 64th of the largest power of two not above
    // its length: at most a 32nd longer, and the same for any move of the ends that stays
    // within their steps.
    static void snapSpan(double& lo, double& hi);

private:
    quonda::renderer::Mat4& matrixAt(int32_t i) const;

    // What split i holds: the map image it was drawn into, through which matrix, and the
    // handler's digest of what was drawn; 0 when unknown or cleared.
    struct Drawn {
        const void* map = nullptr;
        std::array<double, 16> matrix{};
        uint64_t digest = 0;
    };
    std::vector<Drawn> drawn_;
};

}  // namespace quonda::voxels::renderer
