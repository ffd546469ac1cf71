// Filled shapes over the recording fake: the quad matrix from the bounds, when a shape can
// draw, the colours it sends, the inverting rectangle, and a frame of unchanged nodes.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "platform/Image.h"
#include "quonda/display/Bitmap.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/GradientDisplayable.h"
#include "quonda/display/InvertRectangle.h"
#include "quonda/display/RectangleDisplayable.h"
#include "runtime/Collector.h"
#include "support/AllocationCount.h"
#include "support/ScriptError.h"

namespace quonda::display::test {

using renderer::Matrix2D;

namespace {

using renderer::BlendMode;
using testsupport::expectScriptError;

class RectangleDisplayableTest : public DisplayFixture {};

std::vector<double> elements(const Matrix2D& m) {
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

TEST_F(RectangleDisplayableTest, TheQuadMatrixFollowsTheBoundsWhenTheyAreSet) {
    auto r = rt::make<RectangleDisplayable>(static_cast<int32_t>(0xFF000000u));
    EXPECT_DOUBLE_EQ(r->bounds->width.asNumber(), 0);
    EXPECT_FALSE(r->canRender());
    r->setRectangle(rt::make<Rectangle2D>(10, 20, 100, 50).get());
    EXPECT_EQ(elements(*r->matrix), (std::vector<double>{50, 0, 0, 25, 60, 45}));
    EXPECT_TRUE(r->canRender());

    // The live bounds object: changing it moves nothing until the bounds are set again,
    // while canRender reads it at once.
    r->getBounds()->width = rt::Dynamic(0.0);
    EXPECT_FALSE(r->canRender());
    EXPECT_DOUBLE_EQ(r->matrix->a, 50);

    // setSize writes into the caller's own rectangle.
    auto mine = rt::make<Rectangle2D>(1, 2, 3, 4);
    auto g = rt::make<GradientDisplayable>(0, 0, mine.get());
    g->setSize(8, 6);
    EXPECT_DOUBLE_EQ(mine->width.asNumber(), 8);
    EXPECT_EQ(elements(*g->matrix), (std::vector<double>{4, 0, 0, 3, 5, 5}));
}

TEST_F(RectangleDisplayableTest, ShapesDrawOnlyWithAreaAndARectangleOnlyWhenNotTransparent) {
    struct Case {
        uint32_t color;
        double width, height;
        bool rectangle, gradient;
    };
    const Case cases[] = {
        {0xFF000000u, 10, 10, true, true},  {0x00FFFFFFu, 10, 10, false, true},  {0x01000000u, 10, 10, true, true},
        {0xFF000000u, 0, 10, false, false}, {0xFF000000u, 10, -1, false, false},
    };
    for (const Case& c : cases) {
        auto bounds = rt::make<Rectangle2D>(0, 0, c.width, c.height);
        const auto color = static_cast<int32_t>(c.color);
        EXPECT_EQ(rt::make<RectangleDisplayable>(color, bounds.get())->canRender(), c.rectangle) << std::hex << c.color;
        EXPECT_EQ(rt::make<GradientDisplayable>(color, color, bounds.get())->canRender(), c.gradient)
            << std::hex << c.color;
    }
}

TEST_F(RectangleDisplayableTest, ColoursGoOutPremultipliedOverTheComposedQuad) {
    auto bounds = rt::make<Rectangle2D>(10, 20, 100, 50);
    auto node =
        rt::make<DisplayObject>(rt::make<RectangleDisplayable>(static_cast<int32_t>(0x80FF0000u), bounds.get()).get());
    node->set_x(1);
    node->render(fb, BlendMode::PREMULTIPLIED_ALPHA().get());
    const float half = 128.0f / 255.0f;
    EXPECT_EQ(constant("color"), (std::vector<float>{half, 0, 0, half}));
    EXPECT_EQ(constant("transform"), (std::vector<float>{50, 0, 0, 0, 25, 0, 61, 45, 1}));
    EXPECT_EQ(gpu().count("draw "), 1);

    auto grad = rt::make<DisplayObject>(rt::make<GradientDisplayable>(static_cast<int32_t>(0xFF0000FFu),
                                                                      static_cast<int32_t>(0xFFFFFFFFu), bounds.get())
                                            .get());
    grad->render(fb, BlendMode::PREMULTIPLIED_ALPHA().get());
    EXPECT_EQ(constant("from"), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(constant("to"), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(RectangleDisplayableTest, AnInvertRectangleIsAWhiteRectangleThatInverts) {
    auto inv = rt::make<InvertRectangle>(rt::make<Rectangle2D>(0, 0, 4, 4).get());
    EXPECT_EQ(inv->blendMode.get(), BlendMode::INVERT().get());
    auto* r = dynamic_cast<RectangleDisplayable*>(inv->displayable.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(r->color), 0xFFFFFFFFu);
    auto moved = rt::make<Rectangle2D>(5, 5, 2, 2);
    inv->setBounds(moved.get());
    EXPECT_EQ(inv->getBounds(), moved);

    inv->set_displayable(rt::make<BitmapDisplayable>().get());
    expectScriptError([&] { inv->setBounds(moved.get()); }, "Invalid Cast");
    inv->set_displayable(nullptr);
    expectScriptError([&] { inv->getBounds(); }, "Null Object Reference");
}

TEST_F(RectangleDisplayableTest, AFrameOfUnchangedNodesAllocatesNothing) {
    auto image = platform::Image::create(16, 16);
    auto shared = rt::make<RectangleDisplayable>(-1, rt::make<Rectangle2D>(0, 0, 5, 5).get());
    auto addBoxes = [&] {
        for (int i = 0; i < 4; ++i) {
            auto box = rt::make<DisplayObjectContainer>();
            box->set_x(i * 10);
            for (int k = 0; k < 5; ++k) {
                box->addChild(rt::make<DisplayObject>(shared.get()).get());
                box->addChild(rt::make<Bitmap>(image.get()).get());
            }
            app->root->addChild(box.get());
        }
    };
    // Nor does a frame hand the cycle collector the drawn nodes as candidates again, which
    // would make it walk the whole interface every few frames: what the shader binds leave
    // is a handful, whatever the number of nodes.
    auto candidatesOfAFrame = [&] {
        drawRoot();
        rt::Collector::collect();
        drawRoot();
        return rt::Collector::candidateCount();
    };
    addBoxes();
    addBoxes();
    const size_t drawn = 8 * 11;
    EXPECT_LT(candidatesOfAFrame(), drawn / 4);

    if (!testsupport::allocationCountAvailable()) GTEST_SKIP() << "no allocation hooks in this build";
    // The fake's record of calls would allocate: it is what a benchmark turns off too.
    gpu().recording = false;
    EXPECT_EQ(testsupport::allocationsOnRepeat([&] { drawRoot(); }), 0);
    gpu().recording = true;
}

}  // namespace
}  // namespace quonda::display::test
