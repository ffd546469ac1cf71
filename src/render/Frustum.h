#pragma once

#include "quonda/renderer/IndexedRenderable.h"
#include "runtime/Dynamic.h"

namespace render {

// A truncated square pyramid, closed, wound outwards: the square of half-size a at z = 0
// and the square of half-size 1 at z = 1. Spot lights draw it as their light volume.
class Frustum : public quonda::renderer::IndexedRenderable {
    RT_CLASS(Frustum)
public:
    // setVertex: (data, i, x, y, z) writing into the locked vertex data, null for
    // Sphere.setVertex3 (which suits only the default three-float structure).
    explicit Frustum(double a, rt::Ref<platform::graphics4::VertexStructure> structure = {},
                     const rt::Dynamic& setVertex = {});
};

}  // namespace render
