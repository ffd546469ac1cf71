#include "quonda/renderer/QuadRenderable.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Float32.h"
#include "runtime/ScriptException.h"

namespace quonda::renderer {

using platform::graphics4::Graphics;
using platform::graphics4::IndexBuffer;
using platform::graphics4::Usage;
using platform::graphics4::VertexStructure;

// Shared GPU resources live as long as the program, never destroyed on exit: the graphics
// context is gone by then and a destroyed holder would warn of a buffer not cleaned up.
rt::Ref<IndexBuffer>& QuadRenderable::ibo = *new rt::Ref<IndexBuffer>();
int32_t QuadRenderable::ibo_count = -1;
rt::Ref<QuadRenderable>& QuadRenderable::SCREEN_QUAD = *new rt::Ref<QuadRenderable>();

namespace {

// Float positions are computed wide enough that no quad index, stride or offset a script
// passes can overflow them.
using FloatIndex = __int128;

// Stores a corner value at a float index of the array, as 32-bit float with the array's own
// conversion; an index outside the array writes nothing.
void putCornerValue(rt::Float32Array& a, FloatIndex index, double value) {
    if (index < 0 || index >= static_cast<FloatIndex>(a.data.size())) return;
    a.data[static_cast<size_t>(index)] = rt::toFloat32(value);
}

// Float index where corner 0 of quad q begins.
FloatIndex quadStart(int32_t q, int32_t stride, int32_t offset) {
    return FloatIndex{offset} + 4 * FloatIndex{q} * stride;
}

// Where the `width` values of each corner of a quad starting at float index p begin, when
// every one of them lies inside the array: the common case, written without a check per
// value. Null when some would fall outside (or the stride runs backwards).
float* wholeQuad(rt::Float32Array& a, FloatIndex p, int32_t stride, int32_t width) {
    if (p < 0 || stride < 0) return nullptr;
    if (p + 3 * FloatIndex{stride} + width > static_cast<FloatIndex>(a.data.size())) return nullptr;
    return a.data.data() + static_cast<size_t>(p);
}

}  // namespace

QuadRenderable::QuadRenderable(int32_t quadCount, rt::Ref<VertexStructure> structure, int32_t usage)
    : vertices(rt::make<CachedVertices>(static_cast<int32_t>(4u * static_cast<uint32_t>(quadCount)),
                                        std::move(structure), usage)),
      quad_count(quadCount) {}

void QuadRenderable::setSize(int32_t n) {
    quad_count = n;
    rt::checkNotNull(vertices.get())->resize(static_cast<int32_t>(4u * static_cast<uint32_t>(n)));
}

void QuadRenderable::ensureSize(int32_t n) {
    quad_count = n;
    const int32_t needed = static_cast<int32_t>(4u * static_cast<uint32_t>(n));
    if (needed > rt::checkNotNull(vertices.get())->vertexCount) vertices->resize(needed);
}

rt::Ref<rt::Float32Array> QuadRenderable::lock() {
    return rt::checkNotNull(vertices.get())->lock();
}

void QuadRenderable::unlock() {
    rt::checkNotNull(vertices.get())->unlock();
}

bool QuadRenderable::canRender() {
    return quad_count > 0;
}

void QuadRenderable::render(Graphics* g) {
    rt::checkNotNull(g);
    CachedVertices& v = *rt::checkNotNull(vertices.get());
    // Indices of quads beyond the vertex storage would make the GPU read past the buffer.
    const int32_t quads =
        std::clamp(std::min(quad_count, v.vertexCount / 4), 0, std::numeric_limits<int32_t>::max() / 6);
    g->setIndexBuffer(getQuadIndices(6 * quads).get());
    g->setVertexBuffer(v.get().get());
    g->drawIndexedVertices(0, 6 * quads);
}

void QuadRenderable::dispose() {
    rt::checkNotNull(vertices.get())->delete_();
}

rt::Ref<IndexBuffer> QuadRenderable::getQuadIndices(int32_t count) {
    if (ibo && ibo_count >= count) return ibo;
    if (ibo) ibo->delete_();
    ibo = rt::make<IndexBuffer>(count, Usage::StaticUsage);
    ibo_count = count;
    rt::Ref<rt::Uint32Array> locked = ibo->lock();
    std::vector<uint32_t>& a = locked->data;
    // Only multiples of six are asked for; another count gets the whole quads that fit
    // and a partial last one, never a write past the buffer.
    for (size_t i = 0; i < a.size(); i += 6) {
        const uint32_t v = static_cast<uint32_t>(4 * (i / 6));
        const uint32_t six[6] = {v, v + 1, v + 2, v + 2, v + 1, v + 3};
        std::copy_n(six, std::min<size_t>(6, a.size() - i), a.begin() + static_cast<std::ptrdiff_t>(i));
    }
    ibo->unlock();
    return ibo;
}

void QuadRenderable::setQuad(rt::Float32Array* a, int32_t q, double x1, double y1, double x2, double y2, int32_t stride,
                             int32_t offset) {
    setQuadVerts(a, q, x1, y1, x2, y1, x1, y2, x2, y2, stride, offset);
}

void QuadRenderable::setQuadVerts(rt::Float32Array* a, int32_t q, double x0, double y0, double x1, double y1, double x2,
                                  double y2, double x3, double y3, int32_t stride, int32_t offset) {
    rt::Float32Array& array = *rt::checkNotNull(a);
    const FloatIndex p = quadStart(q, stride, offset);
    const double xy[4][2] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
    if (float* d = wholeQuad(array, p, stride, 2)) {
        for (std::ptrdiff_t k = 0; k < 4; ++k) {
            d[k * stride] = rt::toFloat32(xy[k][0]);
            d[k * stride + 1] = rt::toFloat32(xy[k][1]);
        }
        return;
    }
    for (int k = 0; k < 4; ++k) {
        putCornerValue(array, p + k * FloatIndex{stride}, xy[k][0]);
        putCornerValue(array, p + k * FloatIndex{stride} + 1, xy[k][1]);
    }
}

void QuadRenderable::setQuadData(rt::Float32Array* a, int32_t q, double v0, double v1, double v2, double v3,
                                 int32_t stride, int32_t offset) {
    rt::Float32Array& array = *rt::checkNotNull(a);
    const FloatIndex p = quadStart(q, stride, offset);
    const double values[4] = {v0, v1, v2, v3};
    if (float* d = wholeQuad(array, p, stride, 1)) {
        for (std::ptrdiff_t k = 0; k < 4; ++k) d[k * stride] = rt::toFloat32(values[k]);
        return;
    }
    for (int k = 0; k < 4; ++k) putCornerValue(array, p + k * FloatIndex{stride}, values[k]);
}

rt::Ref<QuadRenderable> QuadRenderable::createScreenQuad() {
    auto quad = rt::make<QuadRenderable>(1, shader::SolidColorShader2D::getStructure(), 0);
    setQuadVerts(quad->lock().get(), 0, -1, -1, 1, -1, -1, 1, 1, 1, 2, 0);
    quad->unlock();
    return quad;
}

rt::Ref<QuadRenderable> QuadRenderable::screenQuad() {
    if (!SCREEN_QUAD) SCREEN_QUAD = createScreenQuad();
    return SCREEN_QUAD;
}

void QuadRenderable::reflect(rt::ClassBuilder<QuadRenderable>& c) {
    const rt::Defaults strideOffset{rt::Dynamic(int32_t(2)), rt::Dynamic(int32_t(0))};
    c.name("com.brellwick.quonda.renderer.QuadRenderable")
        .parent<IRenderable>()
        .ctor<int32_t, rt::Ref<VertexStructure>, int32_t>({rt::Dynamic(int32_t(0))})
        .field("vertices", &QuadRenderable::vertices)
        .field("quad_count", &QuadRenderable::quad_count)
        .method("setSize", &QuadRenderable::setSize)
        .method("ensureSize", &QuadRenderable::ensureSize)
        .method("getQuadCount", &QuadRenderable::getQuadCount)
        .method("lock", &QuadRenderable::lock)
        .method("unlock", &QuadRenderable::unlock)
        .method("canRender", &QuadRenderable::canRender)
        .method("render", &QuadRenderable::render)
        .method("dispose", &QuadRenderable::dispose)
        .staticField("ibo", &ibo)
        .staticField("ibo_count", &ibo_count)
        .staticMethod("getQuadIndices", &QuadRenderable::getQuadIndices)
        .staticMethod("setQuad", &QuadRenderable::setQuad, strideOffset)
        .staticMethod("setQuadVerts", &QuadRenderable::setQuadVerts, strideOffset)
        .staticMethod("setQuadData", &QuadRenderable::setQuadData, strideOffset)
        .staticField("SCREEN_QUAD", &SCREEN_QUAD)
        .staticMethod("createScreenQuad", &QuadRenderable::createScreenQuad)
        .staticMethod("screenQuad", &QuadRenderable::screenQuad);
}

}  // namespace quonda::renderer
