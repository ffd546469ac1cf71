#pragma once

#include "runtime/Class.h"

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
}
namespace quonda::renderer::shader {
class Shader;
}

namespace render {

// Everything the overlay pass draws over the finished scene of an area: cracks, ground
// decals and scripted model overlays. The pass asks each overlay for its box first and
// draws only what is in view; the box may be a scratch object that the next overlay's
// getBounds overwrites.
class Overlay : public rt::RefObj {
    RT_CLASS(Overlay)
public:
    // Sets this overlay's constants on the overlay program the caller bound and draws once.
    virtual void render(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                        quonda::renderer::Camera* camera) = 0;
    // The overlay's world-space box, for the view test.
    virtual quonda::common::Bounds3D_Float* getBounds() = 0;
};

}  // namespace render
