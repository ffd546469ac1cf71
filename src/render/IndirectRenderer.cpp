#include "render/IndirectRenderer.h"

#include "platform/Image.h"
#include "quonda/renderer/Point.h"
#include "runtime/ClassBuilder.h"

namespace render {

IndirectRenderer::IndirectRenderer() : offset(rt::make<quonda::renderer::Point>()) {}

void IndirectRenderer::render(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&, int32_t) {
    if (front) return;
    front = platform::Image::create(1, 1);
    auto texels = front->lock();
    for (auto& b : texels) b = 255;  // full light, full sky visibility
    front->unlock();
}

void IndirectRenderer::reflect(rt::ClassBuilder<IndirectRenderer>& c) {
    c.name("render.IndirectRenderer")
        .ctor<>()
        .field("front", &IndirectRenderer::front)
        .field("offset", &IndirectRenderer::offset)
        .field("SIZE", &IndirectRenderer::SIZE)
        .field("DEPTH", &IndirectRenderer::DEPTH)
        .method("render", &IndirectRenderer::render);
}

}  // namespace render
