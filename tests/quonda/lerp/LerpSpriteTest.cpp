/*
 * Tests of a sprite that tweens its own properties as frame events reach it from the stage. A
 * tween is started with lerp, which files the target keyframe under its class; each frame event
 * then advances the tweens by the event's amount times the sprite's speed, and the drawable with
 * them. Frames count only while the sprite is on the stage, so most tests show it first and then
 * send events through the application. The static mode selects which of two events it listens to,
 * and several tests check that leaving the stage removes that listener.
 */
#include <functional>
#include <string>
#include <vector>

#include "LerpFixture.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/XKeyframe.h"

namespace quonda::lerp::test {
namespace {

using namespace keyframe;

// Adds a sprite with a recording drawable to the fixture. The sprite starts off the stage, and a
// test calls show when it wants frames to count.
class LerpSpriteTest : public LerpFixture {
protected:
    void SetUp() override {
        LerpFixture::SetUp();
        // The test keeps its own reference to the drawable so that it can read the recorded steps.
        anim = rt::make<ProbeAnimation>();
        sprite = rt::make<LerpSprite>(anim.get());
    }
    void TearDown() override {
        // The stage is emptied first, while the application still exists; the base class drops it
        // and then collects what is left.
        app->root->removeAll();
        sprite = nullptr;
        anim = nullptr;
        LerpFixture::TearDown();
    }
    void show() { app->root->addChild(sprite.get()); }
    double x() const { return sprite->transform->x; }
    rt::Ref<ProbeAnimation> anim;
    rt::Ref<LerpSprite> sprite;
};

TEST_F(LerpSpriteTest, ATweenOffStageWaitsForTheStage) {
    sprite->lerp(rt::make<XKeyframe>(10), 10, logger("done"));
    EXPECT_TRUE(sprite->hasLerp());
    // Off the stage the sprite hears no frame events, so these three do not count towards the ten.
    enterFrames(3);
    EXPECT_EQ(x(), 0);
    show();
    enterFrames(9);
    // The default easing is 3t^2 - 2t^3. Nine frames of ten give t = 0.9 and 2.43 - 1.458 = 0.972,
    // so x is 9.72.
    EXPECT_DOUBLE_EQ(x(), 10 * (3 * 0.81 - 2 * 0.729));
    EXPECT_TRUE(log.empty());
    enterFrames(1);
    // The last frame lands exactly on the target, without rounding error from the easing.
    EXPECT_EQ(x(), 10);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    EXPECT_FALSE(sprite->hasLerp());
    // The drawable advanced for the ten frames on the stage and not for the three before them.
    EXPECT_EQ(anim->steps.size(), 10u);
}

TEST_F(LerpSpriteTest, FrameSpeedScalesDirectsOrStopsTheSprite) {
    show();
    // Each frame now counts as two, so a tween of ten frames ends on the fifth, and the drawable
    // is advanced by 2 each time.
    sprite->frameSpeed = 2;
    sprite->lerp(rt::make<XKeyframe>(10), 10, logger("done"));
    enterFrames(4);
    EXPECT_TRUE(log.empty());
    enterFrames(1);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    EXPECT_EQ(anim->steps, std::vector<double>(5, 2.0));

    anim->steps.clear();
    // At speed 0 neither the tween nor the drawable moves; the drawable does not even get a step
    // of 0.
    sprite->frameSpeed = 0;
    sprite->lerp(rt::make<XKeyframe>(0), 10);
    enterFrames(3);
    EXPECT_EQ(x(), 10);
    EXPECT_TRUE(anim->steps.empty());

    sprite->frameSpeed = 1;
    enterFrames(4);
    const double partWay = x();
    // A negative speed runs the tween backwards. Ten frames back from frame 4 stop at the start
    // and do not end the tween, and the drawable is not driven backwards: it keeps its four steps.
    sprite->frameSpeed = -1;
    enterFrames(10);
    EXPECT_EQ(x(), 10);  // back at the start, still running
    EXPECT_TRUE(sprite->hasLerp());
    EXPECT_EQ(anim->steps.size(), 4u);
    EXPECT_LT(partWay, 10);

    // A frame amount of 0 applies the present state again without moving the drawable.
    sprite->frameSpeed = 1;
    // Moves the sprite by hand, so that the write made by a frame of amount 0 can be seen.
    sprite->transform->x = 55;
    frame(event::Event::ENTER_FRAME, 0);
    EXPECT_EQ(x(), 10);
    EXPECT_EQ(anim->steps.size(), 4u);
}

TEST_F(LerpSpriteTest, FinishTrackAppliesTheTargetAtOnceEvenOffStage) {
    sprite->lerp(rt::make<XKeyframe>(7), 30, logger("x"));
    sprite->lerp(rt::make<AlphaKeyframe>(0), 20000, logger("alpha"));
    // Needs no stage and no frame event: the target is applied and the callback runs within the
    // call.
    sprite->finishTrack(classOf<XKeyframe>());
    EXPECT_EQ(x(), 7);
    EXPECT_EQ(log, std::vector<std::string>{"x"});
    sprite->finishTrack(classOf<AlphaKeyframe>());
    // Finishing advances the tween by 9999 frames, so one of 20000 is still under way and its
    // callback has not run.
    EXPECT_EQ(sprite->getFrame(classOf<AlphaKeyframe>()), 9999);
    sprite->finishTrack(classOf<XKeyframe>());  // no tween of it: nothing
    EXPECT_EQ(log.size(), 1u);
    sprite->clearLerp();
    // With no set left, finishing does nothing and does not create one.
    sprite->finishTrack(classOf<XKeyframe>());
    EXPECT_FALSE(sprite->hasLerp());

    // The set stays after finishTrack ended the last tween, until a pass on a stage.
    sprite->lerp(rt::make<XKeyframe>(1), 5);
    sprite->finishTrack(classOf<XKeyframe>());
    // Finishing takes the tween out but leaves the now empty set, so hasLerp stays true until the
    // next frame removes it.
    EXPECT_TRUE(sprite->hasLerp());
    show();
    enterFrames(1);
    EXPECT_FALSE(sprite->hasLerp());
}

TEST_F(LerpSpriteTest, CallbacksSeeTheSetUntilThePassEnds) {
    show();
    // The callback runs inside the frame's pass over the tweens, and the set is dropped after that
    // pass, so hasLerp is still true in here.
    sprite->lerp(rt::make<XKeyframe>(5), 2,
                 rt::makeFunction(
                     [this](rt::Args) {
                         log.push_back(sprite->hasLerp() ? "has" : "none");
                         return rt::Dynamic();
                     },
                     0));
    enterFrames(2);
    EXPECT_EQ(log, std::vector<std::string>{"has"});
    EXPECT_FALSE(sprite->hasLerp());

    // clearLerp inside a callback drops the set; the other callbacks of the pass still run.
    log.clear();
    sprite->lerp(rt::make<XKeyframe>(0), 1,
                 rt::makeFunction(
                     [this](rt::Args) {
                         sprite->clearLerp();
                         log.push_back("cleared");
                         return rt::Dynamic();
                     },
                     0));
    sprite->lerp(rt::make<AlphaKeyframe>(0.5), 1, logger("alpha"));
    enterFrames(1);
    // Both tweens end on the same frame. The first callback clears the set, yet the pass carries
    // on to the second.
    EXPECT_EQ(log, (std::vector<std::string>{"cleared", "alpha"}));
    EXPECT_FALSE(sprite->hasLerp());
}

TEST_F(LerpSpriteTest, LookupsMakeIdleEntriesThatThePassRemoves) {
    show();
    auto target = rt::make<XKeyframe>(4);
    sprite->lerp(target, 10);
    // The keyframe is held as passed, not copied, and lerp writes the duration into its frame.
    EXPECT_EQ(sprite->getLerp(classOf<XKeyframe>()).get(), target.get());
    EXPECT_EQ(target->frame, 10);
    // Asking for a kind that has no tween returns null but leaves an entry behind, which is why
    // hasTrack is true next.
    EXPECT_FALSE(sprite->getLerp(classOf<AlphaKeyframe>()));
    EXPECT_TRUE(sprite->hasTrack(classOf<AlphaKeyframe>()));
    EXPECT_TRUE(sprite->getOnComplete(classOf<AlphaKeyframe>()).isNull());
    enterFrames(1);
    // The frame removes the entry that has no tween and keeps the running one, now at frame 1.
    EXPECT_FALSE(sprite->hasTrack(classOf<AlphaKeyframe>()));
    EXPECT_EQ(sprite->getFrame(classOf<XKeyframe>()), 1);
    sprite->clearTrack(classOf<XKeyframe>());
    EXPECT_FALSE(sprite->hasTrack(classOf<XKeyframe>()));
    EXPECT_EQ(errorOf([&] { sprite->lerp(nullptr, 3, rt::Dynamic()); }), "Null Object Reference");
}

TEST_F(LerpSpriteTest, TheFrameListenerFollowsTheStageAndTheStaticMode) {
    sprite->lerp(rt::make<XKeyframe>(100), 100);
    show();
    sprite->init(nullptr);  // twice: still one listener
    enterFrames(1);
    // A second listener would have advanced the tween twice and given 2.
    EXPECT_EQ(sprite->getFrame(classOf<XKeyframe>()), 1);

    // Moves the listener from ENTER_FRAME to UPDATE, so the next ENTER_FRAME leaves the tween at
    // 1, and an UPDATE of 2 takes it to 3.
    sprite->setStatic(false);
    enterFrames(1);
    EXPECT_EQ(sprite->getFrame(classOf<XKeyframe>()), 1);
    frame(event::Event::UPDATE, 2);
    EXPECT_EQ(sprite->getFrame(classOf<XKeyframe>()), 3);
    sprite->setStatic(false);
    frame(event::Event::UPDATE, 1);
    // Setting the mode it already has adds no second listener: one step, from 3 to 4.
    EXPECT_EQ(sprite->getFrame(classOf<XKeyframe>()), 4);

    app->root->removeChild(sprite.get());
    frame(event::Event::UPDATE, 1);
    EXPECT_EQ(sprite->getFrame(classOf<XKeyframe>()), 4);
    // Off stage only the flag changes.
    sprite->setStatic(true);
    // The sprite has no listener off the stage; the mode set above takes effect when it is shown
    // again.
    enterFrames(1);
    EXPECT_EQ(sprite->getFrame(classOf<XKeyframe>()), 4);
    show();
    enterFrames(1);
    EXPECT_EQ(sprite->getFrame(classOf<XKeyframe>()), 5);
    rt::writeMember(rt::Dynamic(sprite), "__static", rt::Dynamic(false), false);
    EXPECT_FALSE(sprite->isStatic());
}

// `__static` written by name changes the mode without moving the listener; leaving the stage
// must still take the listener away, whichever event it was on.
TEST_F(LerpSpriteTest, LeavingTheStageLeavesNoFrameListenerWhateverTheMode) {
    // Looks at both events, since a listener left on either would keep the sprite running.
    const auto listening = [&] {
        return app->hasEventListener(rt::String(event::Event::ENTER_FRAME)) ||
               app->hasEventListener(rt::String(event::Event::UPDATE));
    };
    // The first way changes the flag alone and leaves the listener on ENTER_FRAME; the second
    // moves it to UPDATE as well.
    const std::function<void()> unsetStatic[] = {
        [&] { rt::writeMember(rt::Dynamic(sprite), "__static", rt::Dynamic(false), false); },
        [&] { sprite->setStatic(false); },
    };
    for (const auto& change : unsetStatic) {
        // The round before left the mode unset; resetting it makes every round join on
        // ENTER_FRAME.
        sprite->static_ = true;
        sprite->lerp(rt::make<XKeyframe>(100), 100);
        ASSERT_FALSE(listening());
        show();
        enterFrames(1);
        change();
        app->root->removeChild(sprite.get());
        EXPECT_FALSE(listening());
        const double at = sprite->getFrame(classOf<XKeyframe>());
        // Both events are sent, so a listener left on either one would move the tween.
        enterFrames(1);
        frame(event::Event::UPDATE, 1);
        EXPECT_EQ(sprite->getFrame(classOf<XKeyframe>()), at);
        // The next round starts a tween of its own and must not find this one.
        sprite->clearLerp();
    }
}

// A script that empties the sprite's own listener table while it is on the stage takes away
// the listener that unhooks it; leaving the stage still does, so the frame events do not keep
// the sprite for good. The table a script gave it itself is left alone.
TEST_F(LerpSpriteTest, LeavingTheStageUnhooksASpriteWhoseListenersAScriptReplaced) {
    const auto listening = [&] { return app->hasEventListener(rt::String(event::Event::ENTER_FRAME)); };
    for (bool ownListener : {false, true}) {
        SCOPED_TRACE(ownListener);
        // A new sprite for each round, because the one before has lost the listeners it was made
        // with.
        auto s = rt::make<LerpSprite>();
        app->root->addChild(s.get());
        ASSERT_TRUE(listening());
        // Drops every listener on the sprite at once, including those it set on itself to follow
        // the stage.
        rt::writeMember(rt::Dynamic(s), "__eventMap", rt::Dynamic(), false);
        if (ownListener) s->addEventListener(rt::String(event::Event::REMOVED_FROM_STAGE), logger("removed"));
        app->root->removeChild(s.get());
        EXPECT_FALSE(listening());
        // The script's own listener still runs, and runs once.
        EXPECT_EQ(log, ownListener ? std::vector<std::string>{"removed"} : std::vector<std::string>{});
        log.clear();
        // Back on the stage nothing hooks it again: it stays still.
        app->root->addChild(s.get());
        EXPECT_FALSE(listening());
        app->root->removeChild(s.get());
    }
}

// A sprite that joined a stage, changed its mode there and left leaves nothing alive once
// it is dropped.
TEST_F(LerpSpriteTest, ASpriteThatLeftTheStageIsReclaimed) {
    // Collects before it returns, so garbage held together by cycles does not count as alive.
    const auto joinAndLeave = [&] {
        auto s = rt::make<LerpSprite>();
        app->root->addChild(s.get());
        s->setStatic(false);
        app->root->removeChild(s.get());
        rt::Collector::collect();
    };
    // The first round also creates whatever is made once and kept. The count is taken after it, so
    // growth in the second round can come only from what a sprite leaves behind.
    joinAndLeave();
    const int64_t before = rt::RefObj::liveCount();
    joinAndLeave();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

TEST_F(LerpSpriteTest, TheAnimationFollowsTheDrawable) {
    show();
    enterFrames(1);
    EXPECT_EQ(anim->steps.size(), 1u);
    // Without a drawable there is nothing to advance, so the frame below leaves the recorded steps
    // at one.
    sprite->set_displayable(nullptr);
    EXPECT_FALSE(sprite->animated_);
    enterFrames(1);
    EXPECT_EQ(anim->steps.size(), 1u);
    // Writing the field by name has the same effect as the setter: the animated side of the
    // drawable is found again.
    rt::writeMember(rt::Dynamic(sprite), "displayable", rt::Dynamic(static_cast<rt::RefObj*>(anim.get())), false);
    EXPECT_TRUE(sprite->animated_);
    EXPECT_EQ(rt::readMember(rt::Dynamic(sprite), "__animated", false).asObject(), anim.get());
}

TEST_F(LerpSpriteTest, TheBaseClassCannotJoinAStage) {
    auto base = rt::make<LerpSpriteBase>();
    // Joining a stage is left to the derived sprite; the base holds the mode but raises an error
    // here.
    EXPECT_EQ(errorOf([&] { base->init(nullptr); }), "This should never be called.");
    EXPECT_TRUE(base->isStatic());
    // Made by name, a sprite is a sprite.
    const rt::ClassInfo* c = rt::ClassRegistry::find("com.brellwick.quonda.lerp.LerpSprite");
    ASSERT_NE(c, nullptr);
    // The drawable is optional, so no arguments are needed, and the registered name gives the full
    // sprite and not its base.
    EXPECT_TRUE(c->construct(rt::Args()).as<LerpSprite>());
}

}  // namespace
}  // namespace quonda::lerp::test
