/*
 * Turns drawing calls into calls on the current Device, after checking what they were given. An
 * instance without a target image opens, clears and closes frames through the Backend, while one
 * with a target runs a render target pass on the Device. Pipeline and buffers are only remembered
 * when set, and their handles are read at the draw, so a draw needs all three set first. Sampling
 * settings are kept per texture unit and sent whole whenever one changes, and binding a texture
 * puts them back to their defaults. With no current Device the calls do nothing, though null
 * arguments are still refused where they are checked.
 */
#include "platform/graphics4/Graphics.h"

#include <algorithm>

#include "platform/Backend.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/graphics4/ConstantLocation.h"
#include "platform/graphics4/Device.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/TextureUnit.h"
#include "platform/graphics4/VertexBuffer.h"
#include "platform/math/FastMatrix3.h"
#include "platform/math/FastMatrix4.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"

namespace platform::graphics4 {

Graphics::Graphics() = default;
Graphics::Graphics(Image* target) : target_(target) {}
Graphics::~Graphics() = default;

void Graphics::begin() {
    begin(std::vector<rt::Ref<Image>>());
}

void Graphics::begin(const std::vector<rt::Ref<Image>>& extra) {
    // Handles queued by releaseLater(), for instance from the IndexBuffer destructor, are flushed
    // in this frame buffer branch and not when a render target pass begins.
    if (!target_) {
        if (Backend* b = System::backend()) b->beginFrame();
        if (Device* d = Device::current()) d->releasePending();
        return;
    }
    Device* d = Device::current();
    if (!d) return;
    // Up to 8 colour targets, the first this one; extras must be colour targets of its size.
    GpuHandle targets[8] = {target_->texture()};
    // Slot 0 already holds this target, so at most seven extras fit.
    size_t count = 1;
    for (const rt::Ref<Image>& e : extra) {
        if (count == 8) break;
        // A skipped extra leaves no gap, because count moves only on acceptance: with extras A, a
        // null and B, the targets are this image, A and B, and B is colour target 2.
        if (!e || !e->isRenderTarget() || e->format() == TextureFormat::DEPTH16 ||
            e->get_width() != target_->get_width() || e->get_height() != target_->get_height())
            continue;
        targets[count++] = e->texture();
    }
    d->beginTarget(std::span<const GpuHandle>(targets, count));
}

// A null array gives an empty list, so the pass has this target alone. Null entries in the list
// are dropped later by begin().
void Graphics::beginByName(const rt::Ref<rt::ArrayObj>& extra) {
    std::vector<rt::Ref<Image>> images;
    if (extra)
        for (const rt::Dynamic& v : extra->items) images.emplace_back(v.as<Image>());
    begin(images);
}

void Graphics::clear(std::optional<uint32_t> argb, std::optional<double> depth, std::optional<int> stencil) {
    if (target_) {
        if (Device* d = Device::current()) d->clear(argb, depth, stencil);
        return;
    }
    if (Backend* b = System::backend()) b->clear(argb, depth, stencil);
}

void Graphics::end() {
    if (target_) {
        if (Device* d = Device::current()) d->endTarget();
        return;
    }
    if (Backend* b = System::backend()) b->endFrame();
}

// The device is told at once, with 0 for no pipeline, but the draw reads the handle again, so a
// pipeline compiled after being set here is still drawn with its new program.
void Graphics::setPipeline(PipelineState* pipeline) {
    pipeline_ = pipeline;
    if (Device* d = Device::current()) d->pipelineSet(pipeline ? pipeline->handle() : 0);
}

void Graphics::setVertexBuffer(VertexBuffer* buffer) {
    vertices_ = buffer;
}

void Graphics::setIndexBuffer(IndexBuffer* buffer) {
    indices_ = buffer;
}

void Graphics::setTexture(int32_t unit, Image* image) {
    Device* d = Device::current();
    if (!d || unit < 0 || unit >= kUnits) return;
    // Without this reset, a later setTextureCompareMode() would send the filters and addressing
    // chosen for the previous texture along with the compare flag.
    samplers_[unit] = SamplerState{};
    d->setTexture(unit, image ? image->texture() : 0);
}

// All the float and matrix setters end here. The null check comes before the device check, so a
// null location is reported even when there is no device. The span may point at a caller's local
// array, since it is used only during the call.
void Graphics::sendFloats(ConstantLocation* location, std::span<const float> values) {
    rt::checkNotNull(location);
    if (Device* d = Device::current()) d->setConstant(*location, values);
}

void Graphics::setInt(ConstantLocation* location, int32_t value) {
    rt::checkNotNull(location);
    if (Device* d = Device::current()) d->setConstantInt(*location, value);
}

void Graphics::setFloat(ConstantLocation* location, double x) {
    const float v[] = {static_cast<float>(x)};
    sendFloats(location, v);
}

void Graphics::setFloat2(ConstantLocation* location, double x, double y) {
    const float v[] = {static_cast<float>(x), static_cast<float>(y)};
    sendFloats(location, v);
}

void Graphics::setFloat3(ConstantLocation* location, double x, double y, double z) {
    const float v[] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    sendFloats(location, v);
}

void Graphics::setFloat4(ConstantLocation* location, double x, double y, double z, double w) {
    const float v[] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
    sendFloats(location, v);
}

void Graphics::setFloats(ConstantLocation* location, rt::Float32Array* values) {
    rt::checkNotNull(values);
    sendFloats(location, values->data);
}

void Graphics::setMatrix(ConstantLocation* location, math::FastMatrix4* matrix) {
    rt::checkNotNull(matrix);
    sendFloats(location, matrix->values());
}

void Graphics::setMatrix3(ConstantLocation* location, math::FastMatrix3* matrix) {
    rt::checkNotNull(matrix);
    sendFloats(location, matrix->values());
}

// Shared by the three script-facing texture setters; array says which kind the sampler reads and
// depth picks the device call.
void Graphics::bindUnit(TextureUnit* unit, Image* image, bool array, bool depth) {
    rt::checkNotNull(unit);
    Device* d = Device::current();
    const int32_t u = unit->unit();
    if (!d || u < 0 || u >= kUnits) return;
    // An image with 0 layers is a plain texture and one with 4 is an array, so either fits only
    // the matching value of array. A mismatch sends handle 0 to the unit.
    const bool fits = image && (image->layers() > 0) == array;
    samplers_[u] = SamplerState{};
    if (depth)
        d->setTextureDepth(u, fits ? image->texture() : 0);
    else
        d->setTexture(u, fits ? image->texture() : 0);
}

void Graphics::setTextureAt(TextureUnit* unit, Image* image) {
    bindUnit(unit, image, false);
}

void Graphics::setTextureDepth(TextureUnit* unit, Image* image) {
    bindUnit(unit, image, false, true);
}

void Graphics::setTextureArray(TextureUnit* unit, Image* image) {
    bindUnit(unit, image, true);
}

// Indexes samplers_ without a check, so callers must first make sure that unit is from 0 to 15.
void Graphics::sendSampler(int32_t unit) {
    if (Device* d = Device::current()) d->setSampler(unit, samplers_[unit]);
}

namespace {

// Codes outside the tables fall back to the safe choice: clamp, linear, no mipmaps.
int32_t addressingCode(int32_t code) {
    // Addressing 1 stays mirrored, while -1 or 3 becomes 2, clamp.
    return code >= 0 && code <= 2 ? code : 2;
}
int32_t filterCode(int32_t code) {
    // Anything but 0 means linear, so 5 gives 1.
    return code == 0 ? 0 : 1;
}
int32_t mipFilterCode(int32_t code) {
    // An unknown code must become 0 here, not 2 as for addressing, because 0 is the one that needs
    // no mipmaps.
    return code >= 0 && code <= 2 ? code : 0;
}

}  // namespace

void Graphics::setTextureParameters(TextureUnit* unit, int32_t uAddressing, int32_t vAddressing, int32_t minFilter,
                                    int32_t magFilter, int32_t mipFilter) {
    // A 2D texture has no third coordinate, so wAddressing is fixed at 2, clamp.
    setTexture3DParameters(unit, uAddressing, vAddressing, 2, minFilter, magFilter, mipFilter);
}

void Graphics::setTexture3DParameters(TextureUnit* unit, int32_t uAddressing, int32_t vAddressing, int32_t wAddressing,
                                      int32_t minFilter, int32_t magFilter, int32_t mipFilter) {
    rt::checkNotNull(unit);
    const int32_t u = unit->unit();
    if (u < 0 || u >= kUnits) return;
    // Edited in place so that the unit's compare flag survives a change of filters or addressing.
    // In the same way, setTextureCompareMode() keeps these six values.
    SamplerState& s = samplers_[u];
    s.uAddressing = addressingCode(uAddressing);
    s.vAddressing = addressingCode(vAddressing);
    s.wAddressing = addressingCode(wAddressing);
    s.minFilter = filterCode(minFilter);
    s.magFilter = filterCode(magFilter);
    s.mipFilter = mipFilterCode(mipFilter);
    sendSampler(u);
}

void Graphics::setTextureCompareMode(TextureUnit* unit, bool enabled) {
    rt::checkNotNull(unit);
    const int32_t u = unit->unit();
    if (u < 0 || u >= kUnits) return;
    samplers_[u].compare = enabled;
    sendSampler(u);
}

void Graphics::scissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Negative sizes become 0, giving an empty rectangle. Passed on unchanged, a size of -1 by -1
    // would look like the request that disableScissor() sends.
    if (Device* d = Device::current()) d->setScissor(x, y, std::max(width, 0), std::max(height, 0));
}

void Graphics::disableScissor() {
    if (Device* d = Device::current()) d->setScissor(0, 0, -1, -1);
}

void Graphics::beginSampleCount() {
    if (Device* d = Device::current()) d->beginSampleCount();
}

int64_t Graphics::endSampleCount() {
    Device* d = Device::current();
    return d ? d->endSampleCount() : -1;
}

bool Graphics::readDepth(std::vector<uint16_t>& out) {
    Device* d = Device::current();
    out.clear();
    if (!d || !target_) return false;
    const int32_t w = target_->get_width(), h = target_->get_height();
    // The sides are widened to size_t before multiplying, so the product is not computed in 32
    // bits. A target with a zero side leaves out empty, and the result is then false.
    out.resize(size_t(std::max(w, 0)) * size_t(std::max(h, 0)));
    if (!d->readDepth(w, h, out)) out.clear();
    return !out.empty();
}

void Graphics::drawIndexedVertices(int32_t start, int32_t count) {
    Device* d = Device::current();
    if (!d || !pipeline_ || !vertices_ || !indices_) return;
    // An object can be set and still have no GPU resource, such as a pipeline that was never
    // compiled, so the handles are checked as well as the references.
    if (pipeline_->handle() == 0 || vertices_->handle() == 0 || indices_->handle() == 0) return;
    const int32_t total = indices_->count();
    // IndexBuffer keeps its count at 0 or more, so the bounds given to clamp are in order. With 36
    // indices, start 30 and count 12, available is 6 and 6 indices are drawn; start 40 becomes 36
    // and nothing is drawn. Comparing count with available also avoids adding start and count,
    // which could overflow.
    start = std::clamp(start, 0, total);
    const int32_t available = total - start;
    count = count < 0 ? available : std::min(count, available);
    if (count == 0) return;
    DrawCall call;
    call.pipeline = pipeline_->handle();
    call.vertexBuffer = vertices_->handle();
    // This is a pointer into the vertex buffer, which vertices_ keeps alive during the call.
    call.structure = &vertices_->structure();
    call.indexBuffer = indices_->handle();
    call.start = start;
    call.count = count;
    d->drawIndexed(call);
}

// Script names do not always match the C++ ones: setTexture is setTextureAt(), which takes a
// TextureUnit rather than a number, and begin is beginByName(), whose argument may be left out.
void Graphics::reflect(rt::ClassBuilder<Graphics>& c) {
    c.name("platform.graphics4.Graphics")
        .method("begin", &Graphics::beginByName, {rt::Dynamic()})
        .method("end", &Graphics::end)
        .method("setPipeline", &Graphics::setPipeline)
        .method("setVertexBuffer", &Graphics::setVertexBuffer)
        .method("setIndexBuffer", &Graphics::setIndexBuffer)
        .method("setTexture", &Graphics::setTextureAt)
        .method("setTextureDepth", &Graphics::setTextureDepth)
        .method("setTextureArray", &Graphics::setTextureArray)
        .method("setTextureParameters", &Graphics::setTextureParameters)
        .method("setTexture3DParameters", &Graphics::setTexture3DParameters)
        .method("setTextureCompareMode", &Graphics::setTextureCompareMode)
        .method("setInt", &Graphics::setInt)
        .method("setFloat", &Graphics::setFloat)
        .method("setFloat2", &Graphics::setFloat2)
        .method("setFloat3", &Graphics::setFloat3)
        .method("setFloat4", &Graphics::setFloat4)
        .method("setFloats", &Graphics::setFloats)
        .method("setMatrix", &Graphics::setMatrix)
        .method("setMatrix3", &Graphics::setMatrix3)
        .method("scissor", &Graphics::scissor)
        .method("disableScissor", &Graphics::disableScissor)
        .method("drawIndexedVertices", &Graphics::drawIndexedVertices,
                {rt::Dynamic::fromInt(0), rt::Dynamic::fromInt(-1)});
}

}  // namespace platform::graphics4
