#pragma once

#include <cstdint>
#include <vector>

#include "quonda/renderer/IndexedRenderable.h"
#include "runtime/Dynamic.h"

namespace rt {
class Float32Array;
}

namespace render {

// A unit sphere made by subdividing an octahedron, every new vertex pushed out to the
// sphere. The caller picks the vertex layout and the function that writes one vertex, which
// windings the index buffer holds, and may deform it with a radius function of (x, y, z).
class Sphere : public quonda::renderer::IndexedRenderable {
    RT_CLASS(Sphere)
public:
    // Each pass multiplies the triangles by four; scripts may build spheres, so deeper
    // meshes (beyond two million triangles) are refused.
    static constexpr int32_t MAX_SUBDIVISIONS = 8;

    // setVertex: (data, index, x, y, z), null for setVertex3; radius: (x, y, z) -> scale.
    Sphere(int32_t subdivisions, rt::Ref<platform::graphics4::VertexStructure> structure = {},
           const rt::Dynamic& setVertex = {}, bool outer = true, bool inner = false, const rt::Dynamic& radius = {});

    // Stores x, y, z as floats 3 index to 3 index + 2 of a three-float layout.
    static void setVertex3(rt::Float32Array* data, int32_t index, double x, double y, double z);

    // The mesh before it is written: distinct vertices (x, y, z each) and triangles in
    // generation order.
    struct Mesh {
        std::vector<double> coords;
        std::vector<int32_t> tris;
    };

private:
    Sphere(Mesh mesh, rt::Ref<platform::graphics4::VertexStructure> structure, const rt::Dynamic& setVertex, bool outer,
           bool inner);
};

}  // namespace render
