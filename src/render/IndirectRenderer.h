#pragma once

#include <cstdint>

#include "quonda/renderer/Point.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Image;
}

namespace render {

// The light grid of an area view. Until the grid is lit from the area's blocks and sky,
// render leaves one cell of uniform light, so the frame composes a steady ambient term.
class IndirectRenderer : public rt::RefObj {
    RT_CLASS(IndirectRenderer)
public:
    rt::Ref<platform::Image> front;           // the grid image, null before the first render
    rt::Ref<quonda::renderer::Point> offset;  // the grid's origin, in cells
    int32_t SIZE = 1;
    int32_t DEPTH = 1;

    IndirectRenderer();

    void render(const rt::Dynamic& area, const rt::Dynamic& camera, const rt::Dynamic& atmosphere, int32_t scale);
};

}  // namespace render
