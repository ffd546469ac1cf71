/*
 * Checks a pipeline's shaders and state codes, has the current Device compile them into a handle,
 * and looks up constants and texture units by name in the result. The state fields are plain
 * values that take effect through compile(), so it has to run before lookups can find anything and
 * before Graphics will draw with the pipeline. Lookups return an object even when nothing is
 * found, which lets callers pass it on without a null check.
 */
#include "platform/graphics4/PipelineState.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace platform::graphics4 {

PipelineState::~PipelineState() {
    Device::releaseLater(handle_);
}

namespace {

// Codes reach GL through tables; one outside its table is refused before anything is built.
void checkPipelineCode(const char* field, int32_t code, int32_t last) {
    // Both ends are inclusive: with last 2, a cullMode of 2 passes and 3 raises "Invalid cullMode
    // code 3".
    if (code < 0 || code > last) rt::throwError("Invalid " + std::string(field) + " code " + std::to_string(code));
}

}  // namespace

void PipelineState::checkCodes() const {
    // Each limit is the highest valid code, not the number of codes, so comparisons have eight. A
    // limit has to agree with the table its codes index: raised alone, it would let a code read
    // past the table's end.
    constexpr int32_t kLastComparison = 7, kLastAction = 7, kLastCull = 2, kLastFactor = 10, kLastOperation = 4;
    checkPipelineCode("depthMode", depthMode, kLastComparison);
    checkPipelineCode("cullMode", cullMode, kLastCull);
    checkPipelineCode("stencilFrontMode", stencilFrontMode, kLastComparison);
    checkPipelineCode("stencilBackMode", stencilBackMode, kLastComparison);
    // Each code is paired with its field name so that the error tells the script which one to
    // correct. Checking stops at the first bad code.
    const std::pair<const char*, int32_t> actions[] = {
        {"stencilFrontBothPass", stencilFrontBothPass}, {"stencilFrontDepthFail", stencilFrontDepthFail},
        {"stencilFrontFail", stencilFrontFail},         {"stencilBackBothPass", stencilBackBothPass},
        {"stencilBackDepthFail", stencilBackDepthFail}, {"stencilBackFail", stencilBackFail}};
    for (const auto& [field, code] : actions) checkPipelineCode(field, code, kLastAction);
    const std::pair<const char*, int32_t> factors[] = {{"blendSource", blendSource},
                                                       {"blendDestination", blendDestination},
                                                       {"alphaBlendSource", alphaBlendSource},
                                                       {"alphaBlendDestination", alphaBlendDestination}};
    for (const auto& [field, code] : factors) checkPipelineCode(field, code, kLastFactor);
    checkPipelineCode("blendOperation", blendOperation, kLastOperation);
    checkPipelineCode("alphaBlendOperation", alphaBlendOperation, kLastOperation);
}

// Everything that can be refused up front is checked before the old program is released, so a
// missing shader or a bad code leaves an earlier compiled pipeline usable. A failure inside the
// device comes after that release, and the earlier program is gone by then.
void PipelineState::compile() {
    rt::checkNotNull(inputLayout.get());
    rt::checkNotNull(vertexShader.get());
    rt::checkNotNull(fragmentShader.get());
    checkCodes();
    Device::releaseNow(handle_);
    Device* d = Device::current();
    if (!d) return;
    try {
        handle_ = d->compilePipeline(*this);
    } catch (const std::runtime_error& e) {
        // A runtime_error from the device is raised again as a script error with the same text, so
        // scripts can catch it. Other exception types pass through unchanged.
        rt::throwError(e.what());
    }
}

void PipelineState::delete_() {
    Device::releaseNow(handle_);
}

// Packs the four channel flags in the bit order of GlDevice's colorMasks: red and alpha alone give
// 1 + 8 = 9, all four give 15, and none gives 0. The attachment must be a valid index into the
// mask arrays, as it is not checked here.
uint8_t PipelineState::colorWriteBits(int attachment) const {
    const auto i = static_cast<size_t>(attachment);
    return static_cast<uint8_t>((colorWriteMasksRed[i] ? 1 : 0) | (colorWriteMasksGreen[i] ? 2 : 0) |
                                (colorWriteMasksBlue[i] ? 4 : 0) | (colorWriteMasksAlpha[i] ? 8 : 0));
}

rt::Ref<ConstantLocation> PipelineState::getConstantLocation(const rt::String& name) const {
    Device* d = Device::current();
    // Before compilation, or without a device, the location gets a default slot. It also stores
    // the handle as it is now, so locations should be fetched again after another compile().
    ConstantSlot slot = d && handle_ != 0 ? d->findConstant(handle_, name.str()) : ConstantSlot{};
    return rt::make<ConstantLocation>(handle_, name.str(), slot);
}

rt::Ref<TextureUnit> PipelineState::getTextureUnit(const rt::String& name) const {
    Device* d = Device::current();
    // The unit is -1 when there is nothing to search. Graphics ignores negative units, so binding
    // a texture to such a unit does nothing.
    return rt::make<TextureUnit>(d && handle_ != 0 ? d->findTextureUnit(handle_, name.str()) : -1);
}

// The state is exposed as plain fields, so a script can store any integer in a code; compile() is
// where bad ones are caught.
void PipelineState::reflect(rt::ClassBuilder<PipelineState>& c) {
    c.name("platform.graphics4.PipelineState")
        .field("inputLayout", &PipelineState::inputLayout)
        .field("vertexShader", &PipelineState::vertexShader)
        .field("fragmentShader", &PipelineState::fragmentShader)
        .field("blendSource", &PipelineState::blendSource)
        .field("blendDestination", &PipelineState::blendDestination)
        .field("blendOperation", &PipelineState::blendOperation)
        .field("alphaBlendSource", &PipelineState::alphaBlendSource)
        .field("alphaBlendDestination", &PipelineState::alphaBlendDestination)
        .field("alphaBlendOperation", &PipelineState::alphaBlendOperation)
        .field("depthMode", &PipelineState::depthMode)
        .field("depthWrite", &PipelineState::depthWrite)
        .field("cullMode", &PipelineState::cullMode)
        .field("depthClip", &PipelineState::depthClip)
        .field("stencilFrontMode", &PipelineState::stencilFrontMode)
        .field("stencilFrontBothPass", &PipelineState::stencilFrontBothPass)
        .field("stencilFrontDepthFail", &PipelineState::stencilFrontDepthFail)
        .field("stencilFrontFail", &PipelineState::stencilFrontFail)
        .field("stencilBackMode", &PipelineState::stencilBackMode)
        .field("stencilBackBothPass", &PipelineState::stencilBackBothPass)
        .field("stencilBackDepthFail", &PipelineState::stencilBackDepthFail)
        .field("stencilBackFail", &PipelineState::stencilBackFail)
        .field("stencilReferenceValue", &PipelineState::stencilReferenceValue)
        .field("stencilReadMask", &PipelineState::stencilReadMask)
        .field("stencilWriteMask", &PipelineState::stencilWriteMask)
        .method("compile", &PipelineState::compile)
        .method("getConstantLocation", &PipelineState::getConstantLocation)
        .method("getTextureUnit", &PipelineState::getTextureUnit)
        .method("delete", &PipelineState::delete_);
}

}  // namespace platform::graphics4
