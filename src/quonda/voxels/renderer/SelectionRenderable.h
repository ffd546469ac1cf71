#pragma once

#include <cstdint>

#include "quonda/renderer/QuadRenderable.h"

namespace quonda::voxels::renderer {

// The one shared outline mesh of a selected cell: the twelve edges of the unit cube as
// thin boxes (positions only, three floats a vertex), 56 quads. The edges along x run the
// full length over the corners; those along y and z stop short, so no two boxes overlap.
class SelectionRenderable : public quonda::renderer::QuadRenderable {
    RT_CLASS(SelectionRenderable)
public:
    static constexpr int32_t QUADS = 56;
    static rt::Ref<SelectionRenderable>& instance;

    SelectionRenderable();

    static rt::Ref<SelectionRenderable> get();
    // Writes the faces of the box (x, y, z)..(x + w, y + h, z + d) as quads from `index` on
    // (the two x faces always, the z and y faces when asked) and returns the next free
    // quad. Any array, index and stride may arrive by name: a negative index or stride, or
    // quads reaching past the array's end, is a script error before anything is written.
    static int32_t addCube(rt::Float32Array* vertices, int32_t index, double x, double y, double z, double w, double h,
                           double d, bool yFaces, bool zFaces, int32_t stride = 3);
};

}  // namespace quonda::voxels::renderer
