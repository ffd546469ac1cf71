/*
 * Runs small event scripts with lerp and applyLerp elements against a sprite and checks both the
 * tweens they start and the moment the script goes on. The script reaches the sprite through the
 * variable "s", and its note calls land in the log, which ends with "done" when the chain is
 * through. Tests then advance the sprite by hand, frame by frame, so the log order shows whether a
 * node held the chain, let it pass or ran its children later.
 */
#include <gtest/gtest.h>

#include "AdvNodeFixture.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Transform.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "quonda/lerp/keyframe/ShakeKeyframe.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "quonda/lerp/keyframe/YKeyframe.h"
#include "runtime/ClassInfo.h"

namespace advtest {
namespace {

using quonda::lerp::LerpSprite;
namespace kf = quonda::lerp::keyframe;

// Gives the runtime class value of a keyframe type, the key by which hasTrack finds a running
// tween.
template <class K>
rt::Dynamic kind() {
    return K::staticClassInfo()->classValue();
}

class LerpNodeTest : public AdvNodeTest {
protected:
    void SetUp() override {
        AdvNodeTest::SetUp();
        sprite = rt::make<LerpSprite>();
        // The base SetUp must have run by now, since the variables belong to the base fixture.
        vars->set("s", rt::Dynamic(sprite));
    }
    void TearDown() override {
        sprite = nullptr;
        AdvNodeTest::TearDown();
    }
    rt::Ref<LerpSprite> sprite;
};

TEST_F(LerpNodeTest, TheChainWaitsForTheTweenThenRunsTheChildren) {
    run("<e><lerp object='s' alpha='0' frames='30'><script>note('child')</script></lerp>"
        "<script>note('after')</script></e>");
    EXPECT_TRUE(log.empty());
    // One frame short of the 30, so the chain must still be held.
    advance(*sprite, 29);
    EXPECT_TRUE(log.empty());
    advance(*sprite, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"child", "after", "done"}));
}

TEST_F(LerpNodeTest, NothingToTweenOrNoObjectGoesOnAtOnce) {
    // The two cases differ in their children. With an object but no property to tween the children
    // still run, while with no object they are skipped. Neither holds the chain.
    run("<e><lerp object='s' frames='30'><script>note('child')</script></lerp>"
        "<lerp object='nothing' alpha='0'><script>note('never')</script></lerp>"
        "<script>note('after')</script></e>");
    EXPECT_EQ(log, (std::vector<std::string>{"child", "after", "done"}));
}

TEST_F(LerpNodeTest, AFreeTweenRunsItsChildrenAsANewChainAtItsEnd) {
    run("<e><lerp object='s' alpha='0' frames='10' modal='false'><script>note('child')</script></lerp>"
        "<script>note('after')</script></e>");
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    advance(*sprite, 10);
    // The child comes after "done" because the main chain ended without waiting for the tween.
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done", "child"}));
}

TEST_F(LerpNodeTest, ThePositionTweenMovesOnlyTheAxesThatChange) {
    struct Case {
        const char* attrs;
        double x0;
        rt::Dynamic expected;
        double tx, ty;
    };
    // A track is started just for an axis whose target differs from the current place. In the
    // first case x is already 100, so y moves alone. In the second the absolute x wins over
    // deltaX, and the sprite ends at 40, not 50.
    const Case cases[] = {
        {"x='100' y='50'", 100, kind<kf::YKeyframe>(), 100, 50},
        {"deltaX='10' x='40'", 0, kind<kf::XKeyframe>(), 40, 0},
        {"x='10' y='20'", 0, kind<kf::PositionKeyframe>(), 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        // A new sprite for each case, so that tracks of the previous one cannot satisfy hasTrack.
        // The variable has to be pointed at it again.
        sprite = rt::make<LerpSprite>();
        vars->set("s", rt::Dynamic(sprite));
        sprite->set_x(c.x0);
        run(std::string("<e><lerp object='s' frames='4' modal='false' ") + c.attrs + "/></e>");
        EXPECT_TRUE(sprite->hasTrack(c.expected));
        advance(*sprite, 4);
        EXPECT_DOUBLE_EQ(sprite->get_x(), c.tx);
        EXPECT_DOUBLE_EQ(sprite->get_y(), c.ty);
    }
}

TEST_F(LerpNodeTest, AHorizontalMoveEndsAShakeAlongXOnly) {
    for (bool alongX : {true, false}) {
        SCOPED_TRACE(alongX);
        sprite = rt::make<LerpSprite>();
        vars->set("s", rt::Dynamic(sprite));
        // The last two arguments are the shake's share along x and y.
        sprite->lerp(rt::make<kf::ShakeKeyframe>(10, alongX ? 1 : 0, alongX ? 0 : 1), 100);
        run("<e><lerp object='s' deltaX='5' frames='4' modal='false'/></e>");
        // The move along x replaces a horizontal shake and leaves a vertical one running.
        EXPECT_EQ(sprite->hasTrack(kind<kf::ShakeKeyframe>()), !alongX);
    }
}

TEST_F(LerpNodeTest, ScalingKeepsTheMirror) {
    sprite->transform->set_scaleX(-1);
    run("<e><lerp object='s' scale='2' frames='2' modal='false'/></e>");
    advance(*sprite, 2);
    // The given scale is a size and the sign comes from the sprite: -1 becomes -2 along x, while 1
    // becomes 2 along y.
    EXPECT_DOUBLE_EQ(sprite->transform->scaleX, -2);
    EXPECT_DOUBLE_EQ(sprite->transform->scaleY, 2);

    auto flat = rt::make<LerpSprite>();
    flat->transform->set_scaleX(0);
    vars->set("flat", rt::Dynamic(flat));
    run("<e><applyLerp object='flat' scale='2' deltaX='10' x='40'/></e>");
    // A scale of 0 has no sign to keep, so it stays 0. Unlike the tween, applyLerp adds the delta
    // to the absolute position: 40 + 10 = 50.
    EXPECT_DOUBLE_EQ(flat->transform->scaleX, 0);
    EXPECT_DOUBLE_EQ(flat->transform->scaleY, 2);
    EXPECT_DOUBLE_EQ(flat->get_x(), 50);
}

// An attribute script that gives the sprite another transform while the node reads it: the
// node goes on with the transform it started from, and what it starts or sets reaches the
// sprite as it is now.
TEST_F(LerpNodeTest, AnAttributeScriptMayReplaceTheTransform) {
    auto other = rt::make<LerpSprite>();
    vars->set("other", rt::Dynamic(other));
    // The assignment yields the new transform, which is not null, so the expression takes the
    // branch after the colon. Each attribute thus swaps the transform and still evaluates to the
    // number appended to it.
    const char* swap = "(s.transform = other.transform) == null ? 0 : ";
    run(std::string("<e><applyLerp object='s' scale='") + swap + "2' scaleX='" + swap + "3' x='" + swap + "7'/></e>");
    EXPECT_EQ(sprite->transform, other->transform);
    EXPECT_DOUBLE_EQ(other->get_x(), 7);

    // A fresh transform, so that the swap changes something again in the second run.
    sprite->transform = rt::make<quonda::display::Transform>();
    run(std::string("<e><lerp object='s' scale='") + swap + "2' x='" + swap + "5' frames='2' modal='false'/></e>");
    EXPECT_EQ(sprite->transform, other->transform);
    advance(*sprite, 2);
    EXPECT_DOUBLE_EQ(other->get_x(), 5);
    EXPECT_DOUBLE_EQ(other->transform->scaleY, 2);
}

TEST_F(LerpNodeTest, TheCompletionSurvivesAScaleTweenThatReplacesIt) {
    // The scaleX tween replaces the x part of the one started by scale. If the completion went
    // with the replaced tween, the chain would not go on after the fifth frame.
    run("<e><lerp object='s' scale='2' scaleX='3' frames='5'/><script>note('after')</script></e>");
    advance(*sprite, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
}

TEST_F(LerpNodeTest, ApplyLerpEndsTheRunningTweensOfItsGroupsFirst) {
    sprite->lerp(rt::make<kf::AlphaKeyframe>(0), 50, logger("alpha ended"));
    sprite->lerp(rt::make<kf::XKeyframe>(100), 50, logger("x ended"));
    run("<e><applyLerp object='s' alpha='0.5'/></e>");
    // The alpha tween is ended, with its callback, before the chain is done. The x tween belongs
    // to a group the node does not name and keeps running.
    EXPECT_EQ(log, (std::vector<std::string>{"alpha ended", "done"}));
    EXPECT_TRUE(sprite->hasTrack(kind<kf::XKeyframe>()));
}

TEST_F(LerpNodeTest, AGreySpriteTakesItsNewHueAtOnce) {
    sprite->colorTransform->set_saturation(-100);
    run("<e><lerp object='s' hsv='[30, 0, 0]' frames='10' modal='false'/></e>");
    // At saturation -100 the hue cannot be seen, so it jumps to 30 and the saturation alone is
    // tweened.
    EXPECT_DOUBLE_EQ(sprite->colorTransform->hue, 30);
    advance(*sprite, 10);
    EXPECT_DOUBLE_EQ(sprite->colorTransform->saturation, 0);

    auto coloured = rt::make<LerpSprite>();
    coloured->colorTransform->set_hue(12);
    vars->set("c", rt::Dynamic(coloured));
    run("<e><lerp object='c' hsv='[30, -100, 0, 0]' frames='10' modal='false'/></e>");
    advance(*coloured, 10);
    // The reverse case: a sprite on its way to grey keeps its old hue of 12 instead of turning
    // towards 30.
    EXPECT_DOUBLE_EQ(coloured->colorTransform->hue, 12);
    EXPECT_DOUBLE_EQ(coloured->colorTransform->saturation, -100);

    log.clear();
    // The value is a string where a list is expected. The node would normally hold the chain for
    // 10 frames, yet it finishes here without any advance.
    run("<e><lerp object='c' hsv='\"grey\"' frames='10'/><script>note('after')</script></e>");
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));  // reported, the chain goes on
}

TEST_F(LerpNodeTest, FromAndToTweenBackAndForthWithoutHoldingTheChain) {
    run("<e><lerp object='s' frames='10' modal='true'><from x='0'/><to x='100'/></lerp>"
        "<script>note('after')</script></e>");
    // A tween that swings back and forth has no end to wait for, so modal='true' does not hold the
    // chain.
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    advance(*sprite, 10);
    EXPECT_DOUBLE_EQ(sprite->get_x(), 100);
    advance(*sprite, 10);
    // Each leg takes 10 frames: x is 100 after 10, 0 after 20 and 100 again after 30.
    EXPECT_DOUBLE_EQ(sprite->get_x(), 0);
    advance(*sprite, 10);
    EXPECT_DOUBLE_EQ(sprite->get_x(), 100);
}

}  // namespace
}  // namespace advtest
