// Scissor clipping: rectangles in window pixels, rounding, nesting with the enclosing clip
// restored, the cases that draw nothing, masks, and a subtree whose drawing fails.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "quonda/display/Rectangle.h"
#include "runtime/Values.h"
#include "support/ScriptError.h"

namespace quonda::display::test {

using renderer::Matrix2D;

namespace {

// Logs its name with the scissor applied while it draws ("name x y w h", or "name off").
class ClipProbe final : public ManagedDisplayable {
public:
    ClipProbe(std::string name, Log* log, bool fail = false) : name_(std::move(name)), log_(log), fail_(fail) {}
    bool canRender() override { return true; }
    void render(platform::Framebuffer*, Matrix2D*, renderer::ColorMatrix*, renderer::BlendMode*) override {
        const Rectangle* r = ScissorSprite::currentScissor.get();
        log_->push_back(r ? name_ + " " + text(r->x) + " " + text(r->y) + " " + text(r->width) + " " + text(r->height)
                          : name_ + " off");
        if (fail_) rt::throwValue(rt::Dynamic("draw failed"));
    }
    rt::Ref<Rectangle2D> getBounds() override { return rt::make<Rectangle2D>(); }
    void destroy() override {}

private:
    static std::string text(const rt::Dynamic& v) { return std::string(rt::toText(v).view()); }
    std::string name_;
    Log* log_;
    bool fail_;
};

class ScissorSpriteTest : public DisplayFixture {
protected:
    rt::Ref<ScissorSprite> sprite(double x, double y, double w, double h, DisplayObjectContainer* into) {
        auto s = rt::make<ScissorSprite>(w, h);
        s->set_x(x);
        s->set_y(y);
        into->addChild(s.get());
        return s;
    }
    void content(DisplayObjectContainer* into, const std::string& name, bool fail = false) {
        into->addChild(rt::make<DisplayObject>(rt::make<ClipProbe>(name, &log, fail).get()).get());
    }
    // The scissor calls of the frame after the one that switches it off at the start.
    static Log scissors() {
        Log all = gpuCalls("scissor");
        EXPECT_FALSE(all.empty());
        if (!all.empty()) {
            EXPECT_EQ(all.front(), "scissor 0 0 -1 -1");
        }
        return Log(all.begin() + (all.empty() ? 0 : 1), all.end());
    }
};

TEST_F(ScissorSpriteTest, ClipsItsSubtreeToWholeWindowPixelsAndSwitchesOffAfter) {
    auto s = sprite(10, 20, 100, 50, app->root.get());
    content(s.get(), "in");
    drawRoot();
    EXPECT_EQ(log, Log{"in 10 20 100 50"});
    EXPECT_EQ(scissors(), (Log{"scissor 10 20 100 50", "scissor 0 0 -1 -1"}));
    EXPECT_FALSE(ScissorSprite::currentScissor);

    // Corners round to the nearest pixel, halves upwards. A window of powers of two keeps
    // the way through global space exact.
    platform::FakeBackend::current()->resizeWindow(1024, 512);
    app->resize(1024, 512);
    log.clear();
    s->set_x(10.5);
    s->set_y(20.4);
    drawRoot();
    EXPECT_EQ(log, Log{"in 11 20 100 50"});
}

TEST_F(ScissorSpriteTest, AnInnerClipIsTheOverlapAndTheOuterComesBackAfterIt) {
    auto outer = sprite(0, 0, 80, 80, app->root.get());
    auto inner = sprite(50, 0, 100, 100, outer.get());
    content(inner.get(), "inner");
    content(outer.get(), "after");
    // Entirely outside the outer clip: skipped, the outer one stays.
    auto away = sprite(200, 0, 10, 10, outer.get());
    content(away.get(), "away");
    content(outer.get(), "last");
    drawRoot();
    EXPECT_EQ(log, (Log{"inner 50 0 30 80", "after 0 0 80 80", "last 0 0 80 80"}));
}

TEST_F(ScissorSpriteTest, WhatCannotBeSeenIsSkippedWithoutTouchingTheScissor) {
    auto left = sprite(-100, 0, 100, 50, app->root.get());
    content(left.get(), "left");
    auto empty = sprite(10, 10, 100, 50, app->root.get());
    auto flat = sprite(10, 10, 0, 50, app->root.get());
    content(flat.get(), "flat");
    for (double scale : {-1.0, 0.0}) {
        auto flipped = sprite(10, 10, 100, 50, app->root.get());
        flipped->set_scaleX(scale);
        content(flipped.get(), "flipped");
    }
    // Off stage the mask has no stage.
    auto offStage = rt::make<ScissorSprite>(100, 50);
    content(offStage.get(), "offStage");
    drawRoot();
    offStage->render(fb, renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(scissors().empty());

    // Past the right edge of the canvas the rectangle is passed on unclamped.
    auto overhang = sprite(1250, 700, 100, 50, app->root.get());
    content(overhang.get(), "overhang");
    gpu().calls.clear();
    drawRoot();
    EXPECT_EQ(log, Log{"overhang 1250 700 100 50"});
}

TEST_F(ScissorSpriteTest, TheClipFollowsItsMaskNotTheSprite) {
    auto maskNode = rt::make<DisplayObject>();
    app->root->addChild(maskNode.get());
    maskNode->set_x(30);
    auto s = rt::make<ScissorSprite>(100, 50, maskNode.get(), 5, 6);
    app->root->addChild(s.get());
    s->set_x(500);
    content(s.get(), "in");
    drawRoot();
    maskNode->set_x(40);
    drawRoot();
    EXPECT_EQ(log, (Log{"in 35 6 100 50", "in 45 6 100 50"}));
}

TEST_F(ScissorSpriteTest, AFailingSubtreeStillRestoresTheEnclosingClip) {
    auto outer = sprite(0, 0, 80, 80, app->root.get());
    auto inner = sprite(10, 10, 20, 20, outer.get());
    content(inner.get(), "boom", true);
    EXPECT_ANY_THROW(drawRoot());
    EXPECT_EQ(gpuCalls("scissor").back(), "scissor 0 0 -1 -1");
    EXPECT_FALSE(ScissorSprite::currentScissor);

    // A rectangle a screen left applied does not clip the next frame's tree.
    inner->remove();
    content(app->root.get(), "free");
    ScissorSprite::setScissor(
        fb, rt::make<Rectangle>(rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(1)).get());
    log.clear();
    drawRoot();
    EXPECT_EQ(log, Log{"free off"});
}

TEST_F(ScissorSpriteTest, IntersectGivesANegativeSizeForRectanglesApart) {
    auto a = rt::make<Rectangle>(rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(10), rt::Dynamic(10));
    auto b = rt::make<Rectangle>(rt::Dynamic(20), rt::Dynamic(5), rt::Dynamic(10), rt::Dynamic(10));
    ScissorSprite::intersect(a.get(), b.get());
    EXPECT_EQ(rt::toInt(a->x), 20);
    EXPECT_EQ(rt::toInt(a->y), 5);
    EXPECT_EQ(rt::toInt(a->width), -10);
    EXPECT_EQ(rt::toInt(a->height), 5);
    EXPECT_FALSE(ScissorSprite::pushScissor(fb, a.get()));
}

}  // namespace
}  // namespace quonda::display::test
