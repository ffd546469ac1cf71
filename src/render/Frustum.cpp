/*
 * Builds the eight corners and twelve triangles of a truncated pyramid in its constructor. The
 * corners go through the caller's function or the default writer, then a fixed index table is
 * copied; the table depends on the order of the corners, so neither can change alone.
 */
#include "render/Frustum.h"

#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "render/Sphere.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/TypedArray.h"

namespace render {

namespace {

// Six faces of two triangles each. The bits of a corner's number tell its place: 1 for positive x,
// 2 for positive y, 4 for the square at z = 1. Corner 6 is thus (-1, 1, 1).
constexpr uint32_t kFrustumIndices[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 6, 5, 7, 0, 4, 2, 2, 4, 6,
                                          0, 1, 4, 4, 1, 5, 1, 3, 5, 5, 3, 7, 2, 6, 3, 3, 6, 7};

rt::Ref<platform::graphics4::VertexStructure> frustumStructure(rt::Ref<platform::graphics4::VertexStructure> s) {
    return s ? s : quonda::renderer::shader::SolidColorShader2DAlpha::getStructure();
}

}  // namespace

Frustum::Frustum(double a, rt::Ref<platform::graphics4::VertexStructure> structure, const rt::Dynamic& setVertex)
    : IndexedRenderable(8, 36, frustumStructure(std::move(structure))) {
    // With a = 0.1, corner 3 lies at (0.1, 0.1, 0); with a = 0 the first four corners meet in one
    // point.
    const double corners[24] = {-a, -a, 0, a, -a, 0, -a, a, 0, a, a, 0, -1, -1, 1, 1, -1, 1, -1, 1, 1, 1, 1, 1};
    rt::Ref<rt::Float32Array> data = vertices->lock();
    for (int32_t i = 0; i < 8; ++i) {
        const double* p = corners + 3 * i;
        if (setVertex.isNull())
            Sphere::setVertex3(data.get(), i, p[0], p[1], p[2]);
        else
            rt::call(setVertex,
                     {rt::Dynamic(data), rt::Dynamic(i), rt::Dynamic(p[0]), rt::Dynamic(p[1]), rt::Dynamic(p[2])});
    }
    vertices->unlock();
    rt::Ref<rt::Uint32Array> idx = indices->lock();
    for (size_t i = 0; i < 36 && i < idx->data.size(); ++i) idx->data[i] = kFrustumIndices[i];
    indices->unlock();
}

void Frustum::reflect(rt::ClassBuilder<Frustum>& c) {
    c.name("render.Frustum")
        .parent<quonda::renderer::IndexedRenderable>()
        .ctor<double, rt::Ref<platform::graphics4::VertexStructure>, rt::Dynamic>({rt::Dynamic(), rt::Dynamic()});
}

}  // namespace render
