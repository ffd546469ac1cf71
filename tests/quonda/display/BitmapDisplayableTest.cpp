// Texture drawables and Bitmap nodes over the recording fake: quad matrices, bounds, the
// crop uniform, sampling, and nodes whose drawable was replaced.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "platform/Image.h"
#include "quonda/display/Bitmap.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/RectangleDisplayable.h"
#include "support/ScriptError.h"

namespace quonda::display::test {

using renderer::Matrix2D;

namespace {

using renderer::BlendMode;
using renderer::shader::BitmapShader2D;
using testsupport::expectScriptError;

class BitmapDisplayableTest : public DisplayFixture {};

TEST_F(BitmapDisplayableTest, TheQuadCoversTheScaledImageFromTheOrigin) {
    auto image = platform::Image::create(100, 50);
    auto d = rt::make<BitmapDisplayable>(image.get(), 2.0);
    const Matrix2D& m = *d->matrix;
    EXPECT_EQ((std::vector<double>{m.a, m.b, m.c, m.d, m.tx, m.ty}), (std::vector<double>{100, 0, 0, 50, 100, 50}));
    rt::Ref<Rectangle2D> r = d->getBounds();
    EXPECT_EQ((std::vector<double>{r->x.asNumber(), r->y.asNumber(), r->width.asNumber(), r->height.asNumber()}),
              (std::vector<double>{0, 0, 200, 100}));
    // A new rectangle each call.
    EXPECT_NE(d->getBounds(), r);

    // Drawn under a node whose world matrix is the identity, the quad matrix is the draw
    // matrix; the default crop shows the whole content.
    auto node = rt::make<DisplayObject>(d.get());
    node->render(fb, BlendMode::PREMULTIPLIED_ALPHA().get());
    EXPECT_EQ(constant("transform"), (std::vector<float>{100, 0, 0, 0, 50, 0, 100, 50, 1}));
    EXPECT_EQ(constant("crop"), (std::vector<float>{0, 0, 1, 1}));

    d->setCrop(0.5, 0, 0.5, 1);
    node->render(fb, BlendMode::PREMULTIPLIED_ALPHA().get());
    EXPECT_EQ(constant("crop"), (std::vector<float>{0.5f, 0, 0.5f, 1}));
    EXPECT_EQ(constant("transform"), (std::vector<float>{100, 0, 0, 0, 50, 0, 100, 50, 1}));

    // A new image keeps the crop fractions and takes the quad of its own size.
    auto other = platform::Image::create(10, 20);
    d->setTexture(other.get());
    EXPECT_DOUBLE_EQ(d->offX, 0.5);
    EXPECT_DOUBLE_EQ(d->matrix->a, 5);
    EXPECT_DOUBLE_EQ(d->matrix->ty, 10);
}

TEST_F(BitmapDisplayableTest, SamplingFollowsTheLinearDefaultWithMipmapsOnlyWhenLinear) {
    auto image = platform::Image::create(8, 8);
    image->generateMipmaps(3);
    auto node = rt::make<DisplayObject>(rt::make<BitmapDisplayable>(image.get()).get());
    auto identity = rt::make<Matrix2D>();
    auto colors = rt::make<renderer::ColorMatrix>();
    for (bool linear : {true, false}) {
        BitmapShader2D::linearDefault = linear;
        node->render(fb, BlendMode::PREMULTIPLIED_ALPHA().get());
        const std::string drawn = lastSampler();
        BitmapShader2D::get(&fb->g4(), identity.get(), colors.get(), BlendMode::PREMULTIPLIED_ALPHA().get(),
                            image.get(), true, linear, linear);
        EXPECT_EQ(drawn, lastSampler()) << linear;
    }
}

TEST_F(BitmapDisplayableTest, WithoutAnImageNothingDrawsAndTheQuadIsMissing) {
    auto d = rt::make<BitmapDisplayable>();
    EXPECT_EQ(d->getTexture(), nullptr);
    EXPECT_FALSE(d->canRender());
    expectScriptError([&] { d->setSize(1, 1); }, "Null Object Reference");
    expectScriptError([&] { d->getBounds(); }, "Null Object Reference");
    // setTexture requires an image: null is stored, then the call fails.
    auto image = platform::Image::create(4, 4);
    d->setTexture(image.get());
    expectScriptError([&] { d->setTexture(nullptr); }, "Null Object Reference");
    EXPECT_FALSE(d->canRender());
}

TEST_F(BitmapDisplayableTest, ABitmapDrawsANewImageAtScaleOneAndNeedsItsOwnDrawable) {
    auto bitmap = rt::make<Bitmap>(platform::Image::create(10, 10).get(), 2.0);
    auto image = platform::Image::create(30, 20);
    bitmap->setTexture(image.get());
    EXPECT_EQ(bitmap->getTexture(), image.get());
    auto* d = dynamic_cast<BitmapDisplayable*>(bitmap->displayable.get());
    ASSERT_NE(d, nullptr);
    EXPECT_DOUBLE_EQ(d->matrix->a, 15);
    EXPECT_DOUBLE_EQ(d->matrix->d, 10);

    bitmap->set_displayable(rt::make<RectangleDisplayable>(-1).get());
    expectScriptError([&] { bitmap->getTexture(); }, "Invalid Cast");
    expectScriptError([&] { bitmap->setTexture(image.get()); }, "Invalid Cast");
    bitmap->set_displayable(nullptr);
    expectScriptError([&] { bitmap->getTexture(); }, "Null Object Reference");
}

}  // namespace
}  // namespace quonda::display::test
