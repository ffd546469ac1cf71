#include "platform/graphics4/Graphics.h"

#include <algorithm>

#include "platform/Backend.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/graphics4/Device.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/VertexBuffer.h"
#include "runtime/ClassBuilder.h"

namespace platform::graphics4 {

Graphics::Graphics() = default;
Graphics::~Graphics() = default;

void Graphics::begin() {
    if (Backend* b = System::backend()) b->beginFrame();
    if (Device* d = Device::current()) d->releasePending();
}

void Graphics::clear(std::optional<uint32_t> argb, std::optional<double> depth, std::optional<int> stencil) {
    if (Backend* b = System::backend()) b->clear(argb, depth, stencil);
}

void Graphics::end() {
    if (Backend* b = System::backend()) b->endFrame();
}

void Graphics::setPipeline(PipelineState* pipeline) {
    pipeline_ = pipeline;
}

void Graphics::setVertexBuffer(VertexBuffer* buffer) {
    vertices_ = buffer;
}

void Graphics::setIndexBuffer(IndexBuffer* buffer) {
    indices_ = buffer;
}

void Graphics::setTexture(int32_t unit, Image* image) {
    Device* d = Device::current();
    // Every GPU offers at least 16 units to fragment programs.
    if (!d || unit < 0 || unit >= 16) return;
    d->setTexture(unit, image ? image->texture() : 0);
}

void Graphics::drawIndexedVertices(int32_t start, int32_t count) {
    Device* d = Device::current();
    if (!d || !pipeline_ || !vertices_ || !indices_) return;
    if (pipeline_->handle() == 0 || vertices_->handle() == 0 || indices_->handle() == 0) return;
    const int32_t total = indices_->count();
    start = std::clamp(start, 0, total);
    const int32_t available = total - start;
    count = count < 0 ? available : std::min(count, available);
    if (count == 0) return;
    DrawCall call;
    call.pipeline = pipeline_->handle();
    call.vertexBuffer = vertices_->handle();
    call.structure = &vertices_->structure();
    call.indexBuffer = indices_->handle();
    call.start = start;
    call.count = count;
    d->drawIndexed(call);
}

void Graphics::reflect(rt::ClassBuilder<Graphics>& c) {
    c.name("platform.graphics4.Graphics")
        .method("begin", &Graphics::begin)
        .method("end", &Graphics::end)
        .method("setPipeline", &Graphics::setPipeline)
        .method("setVertexBuffer", &Graphics::setVertexBuffer)
        .method("setIndexBuffer", &Graphics::setIndexBuffer)
        .method("setTexture", &Graphics::setTexture)
        .method("drawIndexedVertices", &Graphics::drawIndexedVertices,
                {rt::Dynamic::fromInt(0), rt::Dynamic::fromInt(-1)});
}

}  // namespace platform::graphics4
