#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/TypedArray.h"

namespace platform::graphics4 {
class Graphics;
}

namespace quonda::common {
class Bounds3D_Float;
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
    void generate(const rt::Dynamic& handler, quonda::renderer::Camera* camera);
    // Hands split depths, split matrices and maps to the program bound on g.
    void bind(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader);

    // The distance of split boundary i of n between near and far.
    static double splitPlane(double near, double far, int32_t i, int32_t n);

private:
    quonda::renderer::Mat4& matrixAt(int32_t i) const;
};

}  // namespace quonda::voxels::renderer
