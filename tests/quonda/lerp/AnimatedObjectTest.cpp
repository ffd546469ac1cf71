/*
 * Steps an AnimatedObject through enter-frame events and checks where playback wraps, what
 * frameSpeed scales, how lerps are laid out and how leaving the stage pauses it. The fixture gives
 * each test a new object around a ProbeAnimation, whose steps list records how far the drawable
 * was advanced. A test loads tracks or starts a lerp, calls show() so that frame events arrive,
 * then reads x() or the tracks' frame.
 */
#include <string>
#include <vector>

#include "LerpFixture.h"
#include "platform/Xml.h"
#include "quonda/lerp/AnimatedObject.h"
#include "quonda/lerp/AnimationTrack.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/XKeyframe.h"

namespace quonda::lerp::test {
namespace {

using namespace keyframe;

class AnimatedObjectTest : public LerpFixture {
protected:
    void SetUp() override {
        LerpFixture::SetUp();
        anim = rt::make<ProbeAnimation>();
        obj = rt::make<AnimatedObject>(anim.get());
    }
    void TearDown() override {
        // The stage lets go of its children before the fixture drops its references, and the base
        // tear-down runs last because app is still used here.
        app->root->removeAll();
        obj = nullptr;
        anim = nullptr;
        LerpFixture::TearDown();
    }
    void show() { app->root->addChild(obj.get()); }
    // Keys at 0 (x 0) and 20 (x 200): the default end frame is 19.
    void loadRamp() {
        obj->load(rt::Dynamic(
            platform::Xml::parse(
                rt::String(R"(<lerp><track type="x"><key frame="0"/><key frame="20" x="200"/></track></lerp>)"))
                ->firstElement()));
    }
    double x() const { return obj->transform->x; }

    rt::Ref<ProbeAnimation> anim;
    rt::Ref<AnimatedObject> obj;
};

TEST_F(AnimatedObjectTest, PlaysWrapsAtTheEndFrameAndCompletesOnce) {
    loadRamp();
    obj->onComplete = logger("complete");
    show();
    std::vector<double> seen;
    for (int i = 0; i < 21; ++i) {
        enterFrames(1);
        seen.push_back(x());
    }
    // Loaded tracks stand at frame -1, so step i lands on frame i, and the ramp rises 200 / 20 =
    // 10 per frame.
    for (int i = 0; i < 19; ++i) EXPECT_DOUBLE_EQ(seen[size_t(i)], i * 10) << i;
    EXPECT_EQ(seen[19], 0);  // frame 19 wraps to 0
    EXPECT_DOUBLE_EQ(seen[20], 10);
    EXPECT_EQ(log, std::vector<std::string>{"complete"});
    // From frame 1, 40 steps wrap twice more (after 18 and 37), yet the callback stays at one
    // call. The drawable advances on wrapping steps too: 21 + 40 = 61.
    enterFrames(40);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(anim->steps.size(), 61u);
}

TEST_F(AnimatedObjectTest, FrameSpeedScalesTheAnimationAndTheDrawable) {
    loadRamp();
    show();
    obj->frameSpeed = 0.5;
    // Three half steps go from -1 through -0.5 and 0 to 0.5, where x is 0.5 * 10 = 5.
    enterFrames(3);
    EXPECT_EQ(obj->tracks->frame, 0.5);
    EXPECT_EQ(x(), 5);
    EXPECT_EQ(anim->steps, std::vector<double>(3, 0.5));
    obj->frameSpeed = 0;
    obj->transform->x = 77;
    enterFrames(2);
    EXPECT_EQ(x(), 77);  // the same frame is not applied again
    EXPECT_EQ(anim->steps.size(), 3u);
}

TEST_F(AnimatedObjectTest, ALoopingLerpGoesThereAndBack) {
    show();
    obj->colorTransform->alpha = 1;
    obj->lerp(rt::make<AlphaKeyframe>(0.2), 30, true);
    // 30 frames out plus 30 back.
    EXPECT_EQ(obj->tracks->endFrame, 60);
    EXPECT_EQ(obj->colorTransform->alpha, 1);
    // A lerp starts at frame 0, not -1, so 30 steps land exactly on the far key.
    enterFrames(30);
    EXPECT_DOUBLE_EQ(obj->colorTransform->alpha, 0.2);
    enterFrames(29);
    enterFrames(1);
    EXPECT_EQ(obj->tracks->frame, 0);
    EXPECT_DOUBLE_EQ(obj->colorTransform->alpha, 1);

    // Without the loop flag it jumps back to the start once there.
    obj->clearTracks();
    obj->transform->x = 0;
    obj->lerp(rt::make<XKeyframe>(30), 30);
    obj->lerp(rt::make<XKeyframe>(30), 30);  // frame 0 already: not applied again
    // Frame 29 is the last one shown: the next step reaches end frame 30 and wraps, so x never
    // reads 30.
    enterFrames(29);
    EXPECT_DOUBLE_EQ(x(), 29);
    enterFrames(1);
    EXPECT_EQ(x(), 0);
}

TEST_F(AnimatedObjectTest, ACompletionThatClearsTheTracksStopsPlayback) {
    loadRamp();
    show();
    obj->onComplete = rt::makeFunction(
        [this](rt::Args) {
            obj->clearTracks();
            return rt::Dynamic();
        },
        0);
    enterFrames(19);
    EXPECT_DOUBLE_EQ(x(), 180);
    EXPECT_TRUE(obj->hasTracks());
    enterFrames(1);  // reaches the end frame
    EXPECT_FALSE(obj->hasTracks());
    enterFrames(5);
    // Still the value of frame 18: once the callback has emptied the tracks, the wrap to frame 0
    // applies nothing.
    EXPECT_DOUBLE_EQ(x(), 180);
    EXPECT_FALSE(obj->hasTrack(classOf<XKeyframe>()));
}

TEST_F(AnimatedObjectTest, LeavingTheStagePausesAndReturningResumesWithOneListener) {
    loadRamp();
    show();
    enterFrames(3);
    app->root->removeChild(obj.get());
    enterFrames(5);
    EXPECT_EQ(x(), 20);
    show();
    // A second frame listener would advance twice per event and give x 40 below.
    obj->init(nullptr);
    enterFrames(1);
    EXPECT_EQ(x(), 30);
    EXPECT_EQ(anim->steps.size(), 4u);
}

TEST_F(AnimatedObjectTest, AnimationsAreSharedOrCopied) {
    loadRamp();
    rt::Ref<AnimationTracks> a = obj->tracks;
    auto other = rt::make<AnimatedObject>();
    other->setTracks(a.get(), false);
    EXPECT_EQ(other->tracks.get(), a.get());
    show();
    app->root->addChild(other.get());
    // Two objects times two events move the frame from -1 to 3.
    enterFrames(2);
    EXPECT_EQ(a->frame, 3);  // each object's event advances the shared frame

    auto copy = rt::make<AnimatedObject>();
    // A copy keeps the end frame but starts rewound.
    copy->setTracks(a.get(), true);
    EXPECT_NE(copy->tracks.get(), a.get());
    EXPECT_EQ(copy->tracks->frame, -1);
    EXPECT_EQ(copy->tracks->endFrame, 19);
}

TEST_F(AnimatedObjectTest, TheAnimatedDrawableFollowsTheDisplayable) {
    EXPECT_TRUE(obj->animated_);
    obj->set_displayable(nullptr);
    EXPECT_FALSE(obj->animated_);
    obj->set_displayable(anim.get());
    EXPECT_TRUE(obj->animated_);
    // A value of the wrong type written by name leaves the member null.
    rt::writeMember(rt::Dynamic(obj), "tracks", rt::Dynamic(rt::make<AlphaKeyframe>()), false);
    EXPECT_FALSE(obj->tracks);
    // Made by name with a drawable.
    const rt::Dynamic arg[] = {rt::Dynamic(static_cast<rt::RefObj*>(anim.get()))};
    rt::Dynamic made = rt::ClassRegistry::find("com.brellwick.quonda.lerp.AnimatedObject")->construct(rt::Args(arg, 1));
    ASSERT_TRUE(made.as<AnimatedObject>());
    EXPECT_TRUE(made.as<AnimatedObject>()->animated_);
}

}  // namespace
}  // namespace quonda::lerp::test
