#pragma once

#include "runtime/Dynamic.h"

namespace platform::graphics4 {
class Graphics;
}

namespace quonda::common {
class Bounds3D_Float;
}

namespace quonda::renderer {
class Mat4;
}

namespace quonda::voxels::renderer {

// The scene side of the shadow pass: reports the light-space box of what may cast shadows
// into a split and then draws that content into the split's map. A role beside the single
// object root; a script object answering the same names by method serves as well.
class ShadowMapHandler {
public:
    virtual ~ShadowMapHandler() = default;

    // The box (through lightTrans) of the content overlapping `box`, inverted when none
    // does; the content is remembered for the following renderResult. The result may be a
    // reused scratch box.
    virtual common::Bounds3D_Float* getTransformedBounds(quonda::renderer::Mat4* lightTrans,
                                                         common::Bounds3D_Float* box) = 0;
    virtual void renderResult(platform::graphics4::Graphics* g, quonda::renderer::Mat4* matrix) = 0;

    static ShadowMapHandler* of(const rt::Dynamic& value);
    // The two operations on a handler, native or by name; a null handler or result is a
    // null-reference error. The box is held by the returned value.
    static rt::Dynamic transformedBounds(const rt::Dynamic& handler, quonda::renderer::Mat4* lightTrans,
                                         common::Bounds3D_Float* box);
    static void render(const rt::Dynamic& handler, platform::graphics4::Graphics* g, quonda::renderer::Mat4* matrix);
};

}  // namespace quonda::voxels::renderer
