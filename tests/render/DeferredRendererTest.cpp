/*
 * Checks how the deferred renderer makes, replaces and begins its render targets. resize makes six
 * images and three lists; a begin method then starts a pass on one image, with a list naming the
 * further outputs of that pass. A resize therefore has to come before any begin. The tests compare
 * the images by pointer and read the recorded device calls to see what was begun, cleared or
 * released, and in which order.
 */
#include "render/DeferredRenderer.h"

#include "platform/Image.h"
#include "quonda/renderer/BlendMode.h"
#include "render/RenderFixture.h"
#include "runtime/ScriptException.h"

namespace render::testing {
namespace {

using platform::Image;
using platform::TextureFormat;

class DeferredRendererTest : public RenderTest {
protected:
    rt::Ref<DeferredRenderer> d = rt::make<DeferredRenderer>();

    // The format and depth tables and the expected release order below all follow this order, so a
    // change here has to be made there too.
    std::vector<Image*> images() const {
        return {d->color.get(), d->normal.get(),      d->texture.get(),
                d->water.get(), d->water_block.get(), d->water_mask.get()};
    }
    static std::vector<Image*> listed(const rt::ArrayObj* list) {
        std::vector<Image*> out;
        for (const auto& v : list->items) out.push_back(v.as<Image>());
        return out;
    }
};

TEST_F(DeferredRendererTest, ResizeClampsToOnePixelAndMakesTheSixTargetsAndLists) {
    EXPECT_FALSE(d->color);
    // Zero and negative sizes both end up as 1, for width and height separately.
    d->resize(0, -5);
    using platform::DepthStencilFormat;
    // Entry i belongs to images()[i]. The normal target, entry 1, is the one with depth and
    // stencil, and the water target, entry 3, has depth alone.
    const TextureFormat formats[] = {TextureFormat::RGBA32, TextureFormat::RGBA32, TextureFormat::RGBA32,
                                     TextureFormat::RGBA32, TextureFormat::R16F,   TextureFormat::R16F};
    const DepthStencilFormat depths[] = {DepthStencilFormat::NoDepthAndStencil, DepthStencilFormat::Depth24Stencil8,
                                         DepthStencilFormat::NoDepthAndStencil, DepthStencilFormat::Depth24,
                                         DepthStencilFormat::NoDepthAndStencil, DepthStencilFormat::NoDepthAndStencil};
    auto all = images();
    for (size_t i = 0; i < all.size(); ++i) {
        ASSERT_TRUE(all[i]) << i;
        EXPECT_TRUE(all[i]->isRenderTarget());
        EXPECT_EQ(all[i]->get_width(), 1);
        EXPECT_EQ(all[i]->get_height(), 1);
        EXPECT_EQ(all[i]->format(), formats[i]) << i;
        EXPECT_EQ(all[i]->depthStencilFormat(), depths[i]) << i;
    }
    // Each list leaves out the image its pass begins on: normal here, color for texTargets and
    // water_block for blockTargets.
    EXPECT_EQ(listed(d->targets.get()), (std::vector<Image*>{d->color.get(), d->texture.get()}));
    EXPECT_EQ(listed(d->texTargets.get()), (std::vector<Image*>{d->texture.get()}));
    EXPECT_EQ(listed(d->blockTargets.get()), (std::vector<Image*>{d->water_mask.get()}));
}

TEST_F(DeferredRendererTest, SameSizeKeepsEverythingAndANewSizeReleasesTheOldTargetsFirst) {
    d->resize(8, 4);
    // Set by hand so that the last check can show that a resize leaves the flag as it was.
    d->water_cleared = true;
    const auto first = images();
    rt::ArrayObj* lists[] = {d->targets.get(), d->texTargets.get(), d->blockTargets.get()};
    std::vector<platform::graphics4::GpuHandle> handles;
    // Read before the resize, because the expected release lines are built from the old handles
    // afterwards.
    for (Image* i : first) handles.push_back(i->texture());
    gpu().calls.clear();

    d->resize(8, 4);
    EXPECT_EQ(images(), first);
    EXPECT_EQ(d->targets.get(), lists[0]);
    EXPECT_EQ(d->texTargets.get(), lists[1]);
    EXPECT_EQ(d->blockTargets.get(), lists[2]);
    // Asking for the size already in place must not touch the device at all, so a caller may
    // repeat it without cost there.
    EXPECT_TRUE(gpu().calls.empty());

    // Held here, so a release can only come from the resize itself.
    const std::vector<rt::Ref<Image>> held(first.begin(), first.end());
    // Swapping the sides keeps the area at 32 pixels, so the change is seen only if width and
    // height are compared one by one.
    d->resize(4, 8);
    std::vector<std::string> released;
    for (auto h : handles) released.push_back("release " + std::to_string(h));
    EXPECT_EQ(callsFrom(0, {"release"}), released);
    for (Image* i : images()) {
        EXPECT_EQ(i->get_width(), 4);
        EXPECT_EQ(i->get_height(), 8);
    }
    // The lists have to name the new images, or a pass would go on writing to released targets.
    EXPECT_EQ(listed(d->targets.get()), (std::vector<Image*>{d->color.get(), d->texture.get()}));
    EXPECT_EQ(listed(d->blockTargets.get()), (std::vector<Image*>{d->water_mask.get()}));
    EXPECT_TRUE(d->water_cleared);
}

TEST_F(DeferredRendererTest, BeginWritesTheGBufferInOrderAndClearsOnlyWhenAsked) {
    d->resize(4, 4);
    const auto n = d->normal->texture(), c = d->color->texture(), t = d->texture->texture();
    // The normal target leads because the pass is begun on it and it carries the depth and stencil
    // buffer; color and texture follow in list order.
    const std::string gbuffer = "beginTarget " + std::to_string(n) + " " + std::to_string(c) + " " + std::to_string(t);

    gpu().calls.clear();
    auto g = d->begin(true, rt::Dynamic());
    EXPECT_TRUE(g);
    // A shader is bound inside the pass so that the check on Shader::current after end has
    // something to see cleared.
    shader->bind(g.get(), quonda::renderer::BlendMode::NONE().get());
    d->end();
    EXPECT_EQ(callsFrom(0, {"beginTarget", "clear", "endTarget"}),
              (std::vector<std::string>{gbuffer, "clear", "endTarget"}));
    EXPECT_FALSE(quonda::renderer::shader::Shader::current);

    gpu().calls.clear();
    // The flag alone decides about clearing: the first pass cleared with an empty colour, and this
    // one gets a colour but does not clear.
    d->begin(false, rt::Dynamic(int32_t(0xff000000)));
    d->end();
    EXPECT_EQ(callsFrom(0, {"beginTarget", "clear"}), (std::vector<std::string>{gbuffer}));

    gpu().calls.clear();
    // Each pass is ended at once, so the two beginTarget lines stand for two separate passes.
    d->beginColorTexture()->end();
    d->beginWaterBlock()->end();
    EXPECT_EQ(callsFrom(0, {"beginTarget"}),
              (std::vector<std::string>{"beginTarget " + std::to_string(c) + " " + std::to_string(t),
                                        "beginTarget " + std::to_string(d->water_block->texture()) + " " +
                                            std::to_string(d->water_mask->texture())}));
}

TEST_F(DeferredRendererTest, BeginningBeforeTheFirstResizeIsAnErrorWithNothingBegun) {
    gpu().calls.clear();
    EXPECT_THROW(d->begin(true, rt::Dynamic()), rt::ScriptException);
    EXPECT_THROW(d->beginColorTexture(), rt::ScriptException);
    EXPECT_THROW(d->beginWaterBlock(), rt::ScriptException);
    // end throws as well, since none of the failed calls above left a pass open.
    EXPECT_THROW(d->end(), rt::ScriptException);
    // The errors are raised before the device is reached, so there is no target left begun that
    // somebody would have to end.
    EXPECT_TRUE(callsFrom(0, {"beginTarget"}).empty());
}

}  // namespace
}  // namespace render::testing
