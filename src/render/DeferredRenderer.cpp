/*
 * Keeps a set of equally sized render targets and begins passes that write several of them at
 * once. resize has to run before the other calls, since they raise an error on a target that is
 * not there. begin and end frame the pass on normal, while beginColorTexture and beginWaterBlock
 * start passes on other targets with their own lists of extra images. The lists hold the images
 * themselves, so they are rebuilt together with them.
 */
#include "render/DeferredRenderer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/shader/Shader.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace render {

using platform::DepthStencilFormat;
using platform::Image;
using platform::TextureFormat;
using platform::graphics4::Graphics;

namespace {

void unloadIf(const rt::Ref<Image>& image) {
    if (image) image->unload();
}

}  // namespace

void DeferredRenderer::resize(int32_t width, int32_t height) {
    // A side of 0 or less becomes 1, so 0 by 720 gives targets of 1 by 720. This comes before the
    // comparison below, or an empty output would make new targets at each call.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Colour stands for the whole set here, because the images are only made together.
    if (color && color->get_width() == width && color->get_height() == height) return;
    if (color) {
        // The mark is made on demand and may still be null, which unloadIf lets pass.
        for (const auto* image : {&color, &normal, &texture, &water, &water_block, &water_mask, &waterMark_})
            unloadIf(*image);
    }
    // Forgotten rather than remade, so that waterMark() makes one of the new size when it is next
    // asked for; kept, it would be an unloaded image of the old size.
    waterMark_ = nullptr;
    // Only the G-buffer and the water surfaces keep a depth; the scene depth, and the
    // stencil the mask and selection passes use, live in normal's.
    color = Image::createRenderTarget(width, height, TextureFormat::RGBA32);
    normal = Image::createRenderTarget(width, height, TextureFormat::RGBA32, DepthStencilFormat::Depth24Stencil8);
    texture = Image::createRenderTarget(width, height, TextureFormat::RGBA32);
    water = Image::createRenderTarget(width, height, TextureFormat::RGBA32, DepthStencilFormat::Depth24);
    water_block = Image::createRenderTarget(width, height, TextureFormat::R16F);
    water_mask = Image::createRenderTarget(width, height, TextureFormat::R16F);
    // The lighting composition sorts its pixels by a depth test; the water surfaces' depth
    // is free by then, while normal's is the scene depth the lights still read.
    texture->setDepthStencilFrom(water.get());
    // The old lists still refer to the unloaded images, so new ones must replace them.
    targets = rt::makeArray({rt::Dynamic(color), rt::Dynamic(texture)});
    texTargets = rt::makeArray({rt::Dynamic(texture)});
    blockTargets = rt::makeArray({rt::Dynamic(water_mask)});
}

Image* DeferredRenderer::waterMark() {
    rt::checkNotNull(color.get());
    // The size is read from colour once and needs no later check, since a resize that changes it
    // also drops the mark.
    if (!waterMark_)
        waterMark_ = Image::createRenderTarget(color->get_width(), color->get_height(), TextureFormat::DEPTH16);
    return waterMark_.get();
}

void DeferredRenderer::beginWith(Graphics* g, rt::ArrayObj* extra) {
    // The script array is unpacked into typed references; a null list leaves this empty, and only
    // g's own target is begun.
    std::vector<rt::Ref<Image>> images;
    if (extra)
        for (const rt::Dynamic& v : extra->items) images.emplace_back(v.as<Image>());
    rt::checkNotNull(g)->begin(images);
}

rt::Ref<Graphics> DeferredRenderer::begin(bool clear, const rt::Dynamic& clearColor) {
    rt::Ref<Graphics> g = rt::checkNotNull(normal.get())->get_g4();
    beginWith(g.get(), targets.get());
    if (clear) {
        // Left empty, it tells clear to leave the colours alone while depth and stencil are still
        // reset. A script's colour 0xFF000000 arrives as a negative 32-bit integer, and the cast
        // restores its bits.
        std::optional<uint32_t> argb;
        if (!clearColor.isNull()) argb = static_cast<uint32_t>(rt::toInt(clearColor));
        g->clear(argb, 1.0, 0);
    }
    return g;
}

void DeferredRenderer::end() {
    quonda::renderer::shader::Shader::end(rt::checkNotNull(normal.get())->get_g4().get());
}

rt::Ref<Graphics> DeferredRenderer::beginColorTexture() {
    // Normal is not among the targets of this pass, so what the G-buffer pass stored there stays
    // untouched.
    rt::Ref<Graphics> g = rt::checkNotNull(color.get())->get_g4();
    beginWith(g.get(), texTargets.get());
    return g;
}

rt::Ref<Graphics> DeferredRenderer::beginWaterBlock() {
    rt::Ref<Graphics> g = rt::checkNotNull(water_block.get())->get_g4();
    // The list adds water_mask, so the pass fills it together with water_block.
    beginWith(g.get(), blockTargets.get());
    return g;
}

void DeferredRenderer::reflect(rt::ClassBuilder<DeferredRenderer>& c) {
    c.name("DeferredRenderer")
        .ctor<>()
        .field("color", &DeferredRenderer::color)
        .field("normal", &DeferredRenderer::normal)
        .field("texture", &DeferredRenderer::texture)
        .field("water", &DeferredRenderer::water)
        .field("water_block", &DeferredRenderer::water_block)
        .field("water_mask", &DeferredRenderer::water_mask)
        .field("blockTargets", &DeferredRenderer::blockTargets)
        .field("targets", &DeferredRenderer::targets)
        .field("texTargets", &DeferredRenderer::texTargets)
        .field("water_cleared", &DeferredRenderer::water_cleared)
        .method("begin", &DeferredRenderer::begin)
        .method("end", &DeferredRenderer::end)
        .method("resize", &DeferredRenderer::resize)
        .method("beginWaterBlock", &DeferredRenderer::beginWaterBlock)
        .method("beginColorTexture", &DeferredRenderer::beginColorTexture);
}

}  // namespace render
