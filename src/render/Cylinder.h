#pragma once

#include <cstdint>

#include "quonda/renderer/IndexedRenderable.h"
#include "runtime/Dynamic.h"

namespace render {

// A closed cylinder around the y axis, radius 1, caps at y = -1 and y = +1, built from n ring
// positions (vertex 2j below, 2j + 1 above). The caller picks the vertex layout and the
// function that writes one vertex.
class Cylinder : public quonda::renderer::IndexedRenderable {
    RT_CLASS(Cylinder)
public:
    // Scripts may build cylinders, so the ring is bounded both ways.
    static constexpr int32_t MIN_SEGMENTS = 2, MAX_SEGMENTS = 65536;

    // setVertex: (data, index, x, y, z), null for Sphere.setVertex3.
    Cylinder(int32_t segments, rt::Ref<platform::graphics4::VertexStructure> structure = {},
             const rt::Dynamic& setVertex = {});

private:
    void writeVertices(int32_t segments, const rt::Dynamic& setVertex);
    void writeIndices(int32_t segments);
};

}  // namespace render
