/*
 * Checks the renderer that plays a tile animation: how its clock maps to frames, when it reports
 * completion, and how it passes reference counts, tile changes and transforms on to the frames'
 * drawables. Most tests build it with a maker that returns named probes instead of real drawables,
 * so counts and the last transform can be read back per frame. The clock counts frame events, not
 * animation time; deltaFrame converts between them. Setting the animation comes first, since
 * without one there is nothing to step or draw.
 */
#include <string>
#include <vector>

#include "TileFixture.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/tile/Frame.h"
#include "quonda/tile/render/TileAnimationRenderer.h"
#include "runtime/ArrayObj.h"

namespace quonda::tile::test {
namespace {

using render::TileAnimationRenderer;

class RendererTest : public TileFixture {
protected:
    // Both tiles are cut from the one 64 x 64 sheet, t at the first cell and u one row down, so a
    // change of tile shows as a different drawable. The sheet must be loaded before its image
    // arrives.
    void SetUp() override {
        TileFixture::SetUp();
        Tile::loadTilesheet(rt::String("data/core/s.png"), view("<tilesheet/>"));
        arrive("data/core/s.png", 64, 64);
        Tile::setTile(rt::String("t"), rt::String("data/core/"), element("<tile sheet=\"s.png\"/>"));
        Tile::setTile(rt::String("u"), rt::String("data/core/"), element("<tile sheet=\"s.png\" y=\"1\"/>"));
        tile = Tile::find(rt::String("t"));
        anim("three", "<animation><frame x=\"0\"/><frame x=\"1\" offsetX=\"3\"/><frame x=\"2\"/></animation>");
        // Each frame's drawable is a probe named by its offsets, made once per offsets.
        maker = rt::makeFunction([this](rt::Args a) {
            // The second and third arguments are the frame's x and y, so the middle frame of
            // "three" gets the probe "1,0". Its offsetX of 3 is not part of the name.
            const std::string name = std::to_string(rt::toInt(a[1])) + "," + std::to_string(rt::toInt(a[2]));
            for (auto& p : probes)
                if (p.first == name) return rt::Dynamic(p.second);
            probes.emplace_back(name, probe(name));
            return rt::Dynamic(probes.back().second);
        });
    }
    static void anim(const std::string& id, const std::string& xml) {
        TileAnimation::setAnimation(rt::String(id), view(xml));
    }
    // Centres of -0.5 shift the 16-pixel tile by -8 on both axes, which the render test relies on.
    rt::Ref<TileAnimationRenderer> renderer(double rate = 30) {
        return rt::make<TileAnimationRenderer>(tile, rate, -0.5, -0.5, maker);
    }
    // An unknown name fails the test but lets it carry on with the first probe, so at least one
    // must have been made.
    display::test::ProbeDrawable& probeOf(const std::string& name) {
        for (auto& p : probes)
            if (p.first == name) return *p.second;
        ADD_FAILURE() << name;
        return *probes.front().second;
    }
    // Records the names onComplete receives.
    rt::Dynamic recorder() {
        return rt::makeFunction([this](rt::Args a) {
            completions.push_back(rt::toText(a[0]).str());
            return rt::Dynamic();
        });
    }

    rt::Ref<Tile> tile;
    rt::Dynamic maker;
    // Holding a reference here keeps a probe readable after the renderer has dropped its frames.
    std::vector<std::pair<std::string, rt::Ref<display::test::ProbeDrawable>>> probes;
    std::vector<std::string> completions;
};

TEST_F(RendererTest, RatesComeFromTheAnimationOrThePlayer) {
    auto r = renderer(30);
    // Display objects reach it by value both as a drawable and as an animated one.
    EXPECT_TRUE(rt::Dynamic(r).as<display::Displayable>());
    EXPECT_TRUE(rt::Dynamic(r).as<display::AnimatedDisplayable>());
    EXPECT_EQ(r->getMaxFrame(), 1.0);
    r->setAnimation(rt::String("three"));
    // "three" names no fps, so the player's rate applies: 30 / 60 = 0.5 of a frame length per
    // event. "slow" overrides it with 15 / 60 = 0.25.
    EXPECT_EQ(r->deltaFrame, 0.5);
    EXPECT_EQ(r->getFramesPerSecond(), 30);
    anim("slow", "<animation fps=\"15\"><frame/></animation>");
    r->setAnimation(rt::String("slow"));
    EXPECT_EQ(r->deltaFrame, 0.25);
    // A rate of zero or below falls back to a step of 1.
    EXPECT_EQ(renderer(0)->_deltaFrame, 1);
    EXPECT_EQ(renderer(-3)->_deltaFrame, 1);
    r->deltaFrame = 0.258;
    // The rate is reported as a whole number: 0.258 * 60 = 15.48 gives 15.
    EXPECT_EQ(r->getFramesPerSecond(), 15);
}

// Lengths 1, 1, 1 at 0.5 per frame event: the clock runs from 0 up to 6 and wraps.
TEST_F(RendererTest, ClockWrapsAndReportsEachPass) {
    auto r = renderer(30);
    r->setAnimation(rt::String("three"));
    r->setOnComplete(recorder());
    EXPECT_EQ(r->getMaxFrame(), 6);
    struct Case {
        double set, frame;
        int32_t current;
        size_t completions;
    };
    // The cases run in order on one renderer, so completions add up. 2.5 events * 0.5 = 1.25,
    // inside frame 1; 7 wraps to 7 - 6 = 1; -1 wraps backwards to 5 and also counts as a pass; 5
    // stays in range and reports nothing.
    for (const Case c : {Case{2.5, 2.5, 1, 0}, Case{7, 1, 0, 1}, Case{-1, 5, 2, 2}, Case{5, 5, 2, 2}}) {
        r->setFrameTime(c.set);
        EXPECT_EQ(r->frame, c.frame) << c.set;
        EXPECT_EQ(r->current, c.current) << c.set;
        EXPECT_EQ(completions.size(), c.completions) << c.set;
    }
    EXPECT_EQ(completions.front(), "three");
    r->incFrame(1.5);
    // From 5, a step of 1.5 reaches 6.5 and wraps to 0.5, the third completion.
    EXPECT_EQ(r->frame, 0.5);
    EXPECT_EQ(completions.size(), 3u);
    EXPECT_EQ(r->getCurrentFrame()->x, 0);
    // Asking for the playing animation again keeps the clock.
    r->setAnimation(rt::String("three"));
    EXPECT_EQ(r->frame, 0.5);
}

// A callback that clears the renderer ends the step there.
TEST_F(RendererTest, CompletionMayClearTheRenderer) {
    auto r = renderer(30);
    r->setAnimation(rt::String("three"));
    // A plain pointer is enough, because r outlives every call of the callback.
    TileAnimationRenderer* raw = r.get();
    r->setOnComplete(rt::makeFunction([raw](rt::Args) {
        raw->clearAll();
        return rt::Dynamic();
    }));
    // 100 is past the end at 6, so the callback runs inside this call and takes the animation away
    // before it returns.
    r->setFrameTime(100);
    EXPECT_FALSE(r->anim);
    EXPECT_FALSE(r->canRender());
    // Stepping a cleared renderer must simply do nothing; there is no result to compare.
    r->incFrame(1);
}

// Frames of negative length last no time, a negative rate runs no clock and the frames past
// the bound are dropped with one warning: the last frame shows and nothing completes.
TEST_F(RendererTest, AnAnimationWithoutAClockShowsItsLastFrame) {
    anim("broken",
         "<animation fps=\"-30\"><repeat count=\"70000\"><frame x=\"1\" length=\"-2\"/></repeat></animation>");
    rt::Ref<TileAnimation> broken = TileAnimation::find(rt::String("broken"));
    EXPECT_EQ(broken->getFrameCount(), TileAnimation::MAX_FRAMES);
    // All lengths count as 0, so the total is 0 and there is no span to wrap the clock in.
    EXPECT_EQ(broken->getMaxTime(), 0);
    EXPECT_EQ(count("WARNING: Too many frames in animation broken: only the first 65536 are kept"), 1);
    auto r = renderer(30);
    r->setAnimation(rt::String("broken"));
    r->setOnComplete(recorder());
    for (double t : {0.0, 3.0, -1.0}) {
        r->setFrameTime(t);
        EXPECT_EQ(r->current, TileAnimation::MAX_FRAMES - 1) << t;
    }
    r->incFrame(100);
    EXPECT_EQ(r->current, TileAnimation::MAX_FRAMES - 1);
    EXPECT_TRUE(completions.empty());
    // The warning belongs to reading the animation; stepping the renderer must not repeat it.
    EXPECT_EQ(traces.size(), 1u);
}

TEST_F(RendererTest, UnknownNamesFallBackToSingle) {
    auto r = renderer();
    r->setAnimation(rt::String("nope"));
    EXPECT_FALSE(r->anim);
    // The message names the fallback "single", not the requested "nope", because the fallback was
    // the last one looked up.
    EXPECT_EQ(traces, std::vector<std::string>{"No Animation found: single"});
    EXPECT_FALSE(r->canRender());
    r->incFrame(3);
    anim("single", "<animation><frame/></animation>");
    r->setAnimation(rt::String("other"));
    ASSERT_TRUE(r->anim);
    EXPECT_EQ(r->anim->id.str(), "single");
    // The requested name is kept although "single" is what plays, so animation and anim->id can
    // differ.
    EXPECT_EQ(r->animation.str(), "other");
}

TEST_F(RendererTest, ReferenceCountsReachTheFrameDrawables) {
    auto r = renderer();
    r->incRef(2);
    r->setAnimation(rt::String("three"));
    // The count was raised before any frames existed, so new drawables must take over the
    // renderer's current count.
    EXPECT_EQ(probeOf("1,0").refCount, 2);
    r->incRef();
    EXPECT_EQ(probeOf("0,0").refCount, 3);
    r->decRef(3);
    EXPECT_EQ(r->refCount, 0);
    EXPECT_EQ(probeOf("2,0").refCount, 0);
    // At 0 the renderer's own count stays, while the frames' counts are still lowered.
    probeOf("2,0").incRef(1);
    r->decRef();
    EXPECT_EQ(probeOf("2,0").refCount, 0);

    r->incRef(1);
    anim("hidden", "<animation><frame x=\"5\"/><frame visible=\"false\"/></animation>");
    r->setAnimation(rt::String("hidden"));
    // Switching animations lowers the old drawables by the renderer's count of 1 and raises the
    // new ones by the same.
    EXPECT_EQ(probeOf("0,0").refCount, 0);
    EXPECT_EQ(probeOf("5,0").refCount, 1);
    EXPECT_TRUE(r->canRender());
    r->setFrameTime(3);
    // 3 events * 0.5 = 1.5 falls in the second frame, which is invisible, so there is nothing to
    // render.
    EXPECT_EQ(r->current, 1);
    EXPECT_FALSE(r->canRender());
    r->clearAll();
    EXPECT_EQ(probeOf("5,0").refCount, 0);
    // With no animation the same empty rectangle object comes back each time instead of a new one.
    EXPECT_EQ(r->getBounds().get(), r->getBounds().get());
    EXPECT_EQ(rect(r->getBounds().get()), (std::vector<double>{0, 0, 0, 0}));
}

TEST_F(RendererTest, ChangingTheTileRebuildsFrames) {
    auto r = rt::make<TileAnimationRenderer>(tile, 30);  // the tile's own cached drawables
    r->setAnimation(rt::String("three"));
    const rt::Dynamic first = r->frames->items[0];
    EXPECT_EQ(first.asObject(), tile->createDisplay(0, 0).asObject());
    r->setTile(tile);
    // Setting the same tile again leaves the frames as they are; a different one rebuilds them
    // under the same animation name.
    EXPECT_EQ(r->frames->items[0].asObject(), first.asObject());
    rt::Ref<Tile> u = Tile::find(rt::String("u"));
    r->setTile(u);
    EXPECT_EQ(r->animation.str(), "three");
    EXPECT_EQ(r->frames->items[0].asObject(), u->createDisplay(0, 0).asObject());
    r->setTile(nullptr);
    EXPECT_TRUE(r->animation.isNull());
    // Removing the tile forgets the animation's name, yet the frame list keeps its length.
    EXPECT_EQ(r->frames->length(), 3);
}

// The frame is drawn through the animation's transform, its offsets and the centring, then
// the owner's matrix; a tinted animation multiplies its colour in.
TEST_F(RendererTest, RenderComposesOffsetsAndOwnerMatrix) {
    auto r = renderer();
    r->setAnimation(rt::String("three"));
    r->setFrameTime(2.5);
    auto owner = rt::make<renderer::Matrix2D>(2, 0, 0, 2, 100, 50);
    r->render(fb, owner.get(), nullptr, nullptr);
    const renderer::Matrix2D& m = *probeOf("1,0").lastTransform;
    // 2.5 events select frame 1, whose local shift is 3 - 8 = -5 across and -8 down. The owner
    // doubles that before adding its own position, giving 100 - 10 = 90 and 50 - 16 = 34; the
    // other order would not scale the offsets.
    EXPECT_EQ((std::vector<double>{m.a, m.d, m.tx, m.ty}), (std::vector<double>{2, 2, 100 + 2 * (3 - 8), 50 - 16}));
    EXPECT_EQ(log, std::vector<std::string>{"1,0"});
}

}  // namespace
}  // namespace quonda::tile::test
