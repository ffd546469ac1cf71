/*
 * Builds the vertex and index buffers of a cylinder in its constructor: the segment count is
 * checked first, then sizes the buffers, then the vertices and the triangles are written. Both
 * writers rely on the same numbering, two vertices for each ring position, and must change
 * together.
 */
#include "render/Cylinder.h"

#include <cmath>
#include <string>

#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "render/Sphere.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"

namespace render {

namespace {

// Returns the count so that the check can run inside the base class's initialiser, before a bad
// number sizes a buffer. The upper bound also keeps 12 * n - 12 far inside int32_t.
int32_t checkedCylinderSegments(int32_t n) {
    if (n < Cylinder::MIN_SEGMENTS || n > Cylinder::MAX_SEGMENTS)
        rt::throwError("A cylinder takes " + std::to_string(Cylinder::MIN_SEGMENTS) + " to " +
                       std::to_string(Cylinder::MAX_SEGMENTS) + " segments, not " + std::to_string(n));
    return n;
}

rt::Ref<platform::graphics4::VertexStructure> cylinderStructureOr(rt::Ref<platform::graphics4::VertexStructure> s) {
    return s ? s : quonda::renderer::shader::SolidColorShader2DAlpha::getStructure();
}

}  // namespace

Cylinder::Cylinder(int32_t segments, rt::Ref<platform::graphics4::VertexStructure> structure,
                   const rt::Dynamic& setVertex)
    : IndexedRenderable(2 * checkedCylinderSegments(segments), 12 * checkedCylinderSegments(segments) - 12,
                        cylinderStructureOr(std::move(structure))) {
    writeVertices(segments, setVertex);
    writeIndices(segments);
}

void Cylinder::writeVertices(int32_t n, const rt::Dynamic& setVertex) {
    rt::Ref<rt::Float32Array> data = vertices->lock();
    const auto put = [&](int32_t i, double x, double y, double z) {
        if (setVertex.isNull())
            Sphere::setVertex3(data.get(), i, x, y, z);
        else
            rt::call(setVertex, {rt::Dynamic(data), rt::Dynamic(i), rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z)});
    };
    // The first position is not repeated at the end, so the side must be closed by index. With n =
    // 4, j = 1 gives a quarter turn, and vertices 2 and 3 lie at about x = 0, z = 1.
    for (int32_t j = 0; j < n; ++j) {
        const double theta = 6.283185307179586 * j / n;
        const double c = std::cos(theta), s = std::sin(theta);
        put(2 * j, c, -1, s);
        put(2 * j + 1, c, 1, s);
    }
    vertices->unlock();
}

void Cylinder::writeIndices(int32_t n) {
    rt::Ref<rt::Uint32Array> out = indices->lock();
    auto& idx = out->data;
    size_t k = 0;
    const auto tri = [&](int32_t a, int32_t b, int32_t c) {
        // Drops a triangle that would run past the end of the locked index data.
        if (k + 3 > idx.size()) return;
        idx[k++] = uint32_t(a), idx[k++] = uint32_t(b), idx[k++] = uint32_t(c);
    };
    // Caps: fans around ring position 0.
    for (int32_t i = 0; i + 3 <= n; ++i) {
        // Each cap takes n - 2 triangles, and the two run in opposite order because they are seen
        // from opposite sides. With n = 4 the lower cap is (0, 4, 2) and (0, 6, 4); with n = 2
        // there are none.
        tri(0, 2 * i + 4, 2 * i + 2);
        tri(1, 2 * i + 3, 2 * i + 5);
    }
    for (int32_t i = 0; i + 2 <= n; ++i) {
        tri(2 * i, 2 * i + 2, 2 * i + 1);
        tri(2 * i + 2, 2 * i + 3, 2 * i + 1);
    }
    // The last side quad joins position n - 1 back to position 0, which the loop's 2 * i + 2 would
    // miss. Caps and sides make 4n - 4 triangles, hence the 12n - 12 indices.
    tri(2 * n - 2, 0, 2 * n - 1);
    tri(0, 1, 2 * n - 1);
    indices->unlock();
}

void Cylinder::reflect(rt::ClassBuilder<Cylinder>& c) {
    c.name("render.Cylinder")
        .parent<quonda::renderer::IndexedRenderable>()
        .ctor<int32_t, rt::Ref<platform::graphics4::VertexStructure>, rt::Dynamic>({rt::Dynamic(), rt::Dynamic()});
}

}  // namespace render
