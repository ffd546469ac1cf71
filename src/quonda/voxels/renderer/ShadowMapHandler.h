#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"

namespace platform::graphics4 {
class Graphics;
}

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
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
    // A digest of everything the next renderResult would draw through `matrix`, asked once
    // per split after getTransformedBounds: a map keeps a split last drawn from the same
    // digest. 0 when the handler cannot tell, and the split is drawn. The handler does here
    // the split's work that is not drawing (meshes made, chunks marked as seen), so that it
    // is done whether the split is then drawn or kept.
    virtual uint64_t contentDigest(quonda::renderer::Mat4* matrix) {
        (void)matrix;
        return 0;
    }
    // In place of renderResult for a split kept as it was drawn.
    virtual void keepResult() {}

    static ShadowMapHandler* of(const rt::Dynamic& value);
    // The two operations on a handler, native or by name; a null handler or result is a
    // null-reference error. The box is held by the returned value.
    static rt::Dynamic transformedBounds(const rt::Dynamic& handler, quonda::renderer::Mat4* lightTrans,
                                         common::Bounds3D_Float* box);
    static void render(const rt::Dynamic& handler, platform::graphics4::Graphics* g, quonda::renderer::Mat4* matrix);
};

}  // namespace quonda::voxels::renderer
