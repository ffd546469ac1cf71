/*
 * Exercises one track that eases a display object from its present state to a target keyframe, and
 * then a set that holds such tracks by keyframe class. Starting a tween captures the target's
 * state in `from` and writes the duration into the `to` keyframe; each advance adds to the elapsed
 * `frame` and applies the blended state. The two keyframes use their own frame differently: `to`
 * holds the duration, `from` holds the slope the easing starts with. A finished track only queues
 * its callback in the list it is given, while a set removes its finished tracks first and then
 * runs the queued callbacks.
 */
#include <string>
#include <vector>

#include "LerpFixture.h"
#include "quonda/lerp/LerpTrack.h"
#include "quonda/lerp/LerpTracks.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/NullKeyframe.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "quonda/lerp/keyframe/XKeyframe.h"

namespace quonda::lerp::test {
namespace {

using namespace keyframe;

// Every call of object() wraps the same target, so tracks that run side by side in a test write to
// one shared object.
class LerpTrackTest : public LerpFixture {
protected:
    rt::Ref<display::Animatable> target = rt::make<display::Animatable>();
    rt::Dynamic object() { return rt::Dynamic(target); }
    double x() const { return target->transform->x; }
    rt::Ref<LerpTrack> xTrack() { return rt::make<LerpTrack>(classOf<XKeyframe>()); }
};

// With end slope 0 and start slope m the curve is 3f² - 2f³ + m(f³ - 2f² + f). At f = 0.25 and m =
// 0 that is 0.1875 - 0.03125 = 0.15625. A slope of 1.5 adds 1.5 * 0.125 = 0.1875 at the midpoint,
// which gives 0.6875, and it adds nothing at either end.
TEST_F(LerpTrackTest, DefaultEasingIsTheHermiteCurveFromTheStartSlope) {
    auto t = xTrack();
    t->setLerp(object(), rt::make<XKeyframe>(1), 10);
    EXPECT_EQ(t->interp(0.5), 0.5);
    EXPECT_EQ(t->interp(0.25), 0.15625);
    EXPECT_EQ(t->interp(1), 1);
    t->from->setFrame(1.5);
    EXPECT_EQ(t->interp(0.5), 0.6875);
    EXPECT_EQ(t->interp(0), 0);
}

TEST_F(LerpTrackTest, ATweenPassesTheEasedFractionsAndEndsOnItsTarget) {
    auto t = xTrack();
    auto to = rt::make<XKeyframe>(100);
    auto done = rt::makeArray();
    t->setLerp(object(), to, 10, logger("done"));
    EXPECT_EQ(to->frame, 10);  // the caller's keyframe now holds the duration
    for (int i = 1; i <= 9; ++i) {
        EXPECT_TRUE(t->advanceFrame(object(), 1, done.get()));
        // The elapsed share of the duration is eased, not the step: after 2 of 10 frames f is 0.2
        // and x is 100 * (0.12 - 0.016) = 10.4.
        const double f = i / 10.0;
        EXPECT_DOUBLE_EQ(x(), 100 * (3 * f * f - 2 * f * f * f)) << i;
    }
    // The step that reaches the duration returns false and lands exactly on the target value, so
    // the comparison needs no tolerance.
    EXPECT_FALSE(t->advanceFrame(object(), 1, done.get()));
    EXPECT_EQ(x(), 100);
    EXPECT_FALSE(t->hasKeyframes());
    EXPECT_EQ(done->items.size(), 1u);
    EXPECT_TRUE(t->onComplete.isNull());
    EXPECT_TRUE(log.empty());  // queued, not run
    // Idle: nothing is applied and it reports no run.
    target->transform->x = 7;
    EXPECT_FALSE(t->advanceFrame(object(), 1, done.get()));
    EXPECT_EQ(x(), 7);
    EXPECT_FALSE(t->getKeyframe(1));
}

TEST_F(LerpTrackTest, RetargetingCarriesTheSlopeOfThePointReached) {
    struct Case {
        double old, elapsed, m0;
    };
    // The carried slope is the derivative 6f - 6f² at the share reached. Three of 9 frames give f
    // = 1/3 and 2 - 2/3 = 4/3; 5 of 10 give 3 - 1.5 = 1.5. A zero or negative old duration gives 0
    // instead of a division. The slope is not rescaled for the new distance or the new duration of
    // 4.
    const Case cases[] = {{9, 3, 4.0 / 3}, {10, 5, 1.5}, {0, 0, 0}, {-2, 0, 0}};
    for (const Case& c : cases) {
        auto t = xTrack();
        t->setLerp(object(), rt::make<XKeyframe>(10), c.old);
        // Elapsed time is set directly, without moving the target, so the slope must come from the
        // track's own state and not from where the object is.
        t->frame = c.elapsed;
        t->setLerp(object(), rt::make<XKeyframe>(20), 4);
        EXPECT_NEAR(t->from->getFrame(), c.m0, 1e-12) << c.old << " " << c.elapsed;
        EXPECT_EQ(t->frame, 0);
    }
    // At the start of a tween its own slope is kept.
    auto t = xTrack();
    t->setLerp(object(), rt::make<XKeyframe>(10), 10);
    t->from->setFrame(0.75);
    t->setLerp(object(), rt::make<XKeyframe>(20), 4);
    EXPECT_EQ(t->from->getFrame(), 0.75);
    // An idle track starts at rest.
    t->clear();
    t->setLerp(object(), rt::make<XKeyframe>(20), 4);
    EXPECT_EQ(t->from->getFrame(), 0);
}

// The start keyframe is filled from the live target when the tween starts, so x is 5 here and not
// the constructor default. A kind without values of its own still gets a start keyframe, with
// slope 0.
TEST_F(LerpTrackTest, StartValuesTheKindDoesNotReadComeFromTheTarget) {
    target->transform->x = 5;
    auto t = xTrack();
    t->setLerp(object(), rt::make<XKeyframe>(9), 2);
    EXPECT_EQ(dynamic_cast<XKeyframe&>(*t->from).x, 5);
    auto n = rt::make<LerpTrack>(classOf<NullKeyframe>());
    n->setLerp(object(), rt::make<NullKeyframe>(), 3);
    EXPECT_EQ(n->from->toString().str(), "NULL 0");
}

TEST_F(LerpTrackTest, ZeroAndNegativeAdvances) {
    auto t = xTrack();
    auto done = rt::makeArray();
    t->setLerp(object(), rt::make<XKeyframe>(8), 0, logger("done"));
    // The start value 0 was captured by setLerp, so this later write is overwritten by the next
    // advance. A zero step does not finish even a tween of zero length; half a frame does.
    target->transform->x = 3;
    EXPECT_TRUE(t->advanceFrame(object(), 0, done.get()));  // the start state again
    EXPECT_EQ(x(), 0);
    EXPECT_FALSE(t->advanceFrame(object(), 0.5, done.get()));
    EXPECT_EQ(x(), 8);
    EXPECT_EQ(done->items.size(), 1u);

    // The finished track is reused and now starts from 8. Six steps back from frame 4 would reach
    // -2, but the elapsed time stops at 0, so x does not overshoot behind its start. No completion
    // list is needed while nothing completes.
    t->setLerp(object(), rt::make<XKeyframe>(0), 10);
    t->advanceFrame(object(), 4, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(t->advanceFrame(object(), -1, nullptr));
    EXPECT_EQ(t->frame, 0);
    EXPECT_EQ(x(), 8);  // held at the start
}

TEST_F(LerpTrackTest, RetargetingReplacesTheCallbackAndClearDropsIt) {
    auto t = xTrack();
    auto done = rt::makeArray();
    t->setLerp(object(), rt::make<XKeyframe>(8), 4, logger("first"));
    // Two of the four frames pass before the retarget. The new tween counts from 0 again, so it
    // takes four more steps, and the first callback is never queued.
    t->advanceFrame(object(), 2, done.get());
    t->setLerp(object(), rt::make<XKeyframe>(2), 4, logger("second"));
    for (int i = 0; i < 4; ++i) t->advanceFrame(object(), 1, done.get());
    ASSERT_EQ(done->items.size(), 1u);
    // The queue holds the function itself; calling it by hand shows which of the two survived.
    rt::callFunction(rt::Dynamic(), done->items[0], rt::Args());
    EXPECT_EQ(log, std::vector<std::string>{"second"});

    t->setLerp(object(), rt::make<XKeyframe>(50), 10, logger("never"));
    t->advanceFrame(object(), 5, done.get());
    const double held = x();
    // Clearing stops the tween where it is: the object keeps its halfway value, and the pending
    // callback is dropped without being queued.
    t->clear();
    EXPECT_FALSE(t->advanceFrame(object(), 10, done.get()));
    EXPECT_EQ(x(), held);
    EXPECT_EQ(done->items.size(), 1u);
    // Without a list the callback is dropped.
    t->setLerp(object(), rt::make<XKeyframe>(1), 1, logger("dropped"));
    EXPECT_FALSE(t->advanceFrame(object(), 1, nullptr));
    EXPECT_TRUE(t->onComplete.isNull());
}

TEST_F(LerpTrackTest, TheEasingCanBeReplacedByName) {
    auto t = xTrack();
    t->setLerp(object(), rt::make<XKeyframe>(10), 10);
    EXPECT_TRUE(rt::isFunctionValue(rt::readMember(rt::Dynamic(t), "interp", false)));
    // The track looks up its easing as a member, so a replacement takes effect in the middle of a
    // tween. The identity gives 10 * 0.3 = 3 after 3 of 10 frames, where the default curve would
    // give 2.16.
    rt::writeMember(rt::Dynamic(t), "interp", rt::makeFunction([](rt::Args a) { return a[0]; }, 1), false);
    t->advanceFrame(object(), 3, nullptr);
    EXPECT_DOUBLE_EQ(x(), 3);
    auto fields = rt::fieldNames(rt::Dynamic(t));
    std::vector<std::string> names;
    for (const rt::Dynamic& n : fields->items) names.push_back(n.asString().str());
    // The easing is not enumerated even after it has been overwritten, and neither is the
    // completion callback.
    EXPECT_EQ(names, (std::vector<std::string>{"keyframe_class", "frame", "from", "to"}));
}

// The duration is written into the caller's keyframe, so one keyframe cannot carry a different
// duration for each track: the 5 is replaced by 12. Give each track its own keyframe.
TEST_F(LerpTrackTest, TheSameTargetGivenToTwoTracksEndsWithTheLaterDuration) {
    auto to = rt::make<XKeyframe>(3);
    xTrack()->setLerp(object(), to, 5);
    xTrack()->setLerp(object(), to, 12);
    EXPECT_EQ(to->frame, 12);
}

// A failed start must leave the track idle, so hasKeyframes stays false after each refused cast. A
// track made without a class fails with the null error instead.
TEST_F(LerpTrackTest, ATrackOfAClassThatMakesNoKeyframeRefusesToStart) {
    auto t = rt::make<LerpTrack>(classOf<display::Animatable>());
    EXPECT_EQ(errorOf([&] { t->setLerp(object(), rt::make<XKeyframe>(1), 3); }), "Invalid Cast");
    EXPECT_FALSE(t->hasKeyframes());
    EXPECT_EQ(errorOf([&] { rt::make<LerpTrack>()->setLerp(object(), rt::make<XKeyframe>(1), 3); }),
              "Null Object Reference");
    // A keyframe of another kind than the track's.
    auto a = rt::make<LerpTrack>(classOf<AlphaKeyframe>());
    EXPECT_EQ(errorOf([&] { a->setLerp(object(), rt::make<XKeyframe>(1), 3); }), "Invalid Cast");
    EXPECT_FALSE(a->hasKeyframes());
}

class LerpTracksTest : public LerpTrackTest {
protected:
    rt::Ref<LerpTracks> set = rt::make<LerpTracks>();
    // Takes the track for the keyframe's own class, making it if needed, so a second start with
    // the same class retargets the running tween while other classes run beside it.
    void start(const rt::Ref<Keyframe>& k, double frames, const rt::Dynamic& cb = rt::Dynamic()) {
        set->lerpTrack(rt::classOf(rt::Dynamic(k)))->setLerp(object(), k, frames, cb);
    }
};

TEST_F(LerpTracksTest, APassRemovesFinishedTracksBeforeTheirCallbacksRun) {
    start(rt::make<AlphaKeyframe>(0), 4, logger("alpha"));
    start(rt::make<PositionKeyframe>(10, 10), 2,
          rt::makeFunction(
              [this](rt::Args) {
                  // The callback looks at the set from inside the pass: its own track must be gone
                  // already, while the alpha tween, at 2 of 4 frames, keeps the set from being
                  // empty.
                  log.push_back(set->hasTrack(classOf<PositionKeyframe>()) ? "position kept" : "position gone");
                  log.push_back(set->isEmpty() ? "empty" : "running");
                  return rt::Dynamic();
              },
              0));
    set->advanceFrame(object(), 1);
    set->advanceFrame(object(), 1);
    EXPECT_EQ(target->transform->x, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"position gone", "running"}));
    EXPECT_FALSE(set->isEmpty());
    set->advanceFrame(object(), 2);
    EXPECT_TRUE(set->isEmpty());
    EXPECT_EQ(set->tracks->size(), 0u);
    EXPECT_EQ(log.back(), "alpha");
    EXPECT_EQ(target->colorTransform->alpha, 0);
}

TEST_F(LerpTracksTest, ACallbackStartsTheNextTweenOfItsKindFromRest) {
    start(rt::make<XKeyframe>(10), 2,
          rt::makeFunction(
              [this](rt::Args) {
                  start(rt::make<XKeyframe>(0), 2);
                  // Because the finished track was removed before this callback, the new tween
                  // gets a fresh one and its start slope is 0. It has its full 2 frames ahead,
                  // since the pass that called it does not advance it.
                  log.push_back(rt::numberText(set->lerpTrack(classOf<XKeyframe>())->from->getFrame()));
                  return rt::Dynamic();
              },
              0));
    set->advanceFrame(object(), 1);
    set->advanceFrame(object(), 1);
    EXPECT_EQ(log, std::vector<std::string>{"0"});
    EXPECT_FALSE(set->isEmpty());
    set->advanceFrame(object(), 2);
    EXPECT_EQ(x(), 0);
    EXPECT_TRUE(set->isEmpty());
}

// A callback that runs another pass of its own set: the callbacks queued with it still run,
// and each exactly once, twice over so that the reused list is checked warm too.
TEST_F(LerpTracksTest, ACallbackThatAdvancesItsOwnSetLosesAndRepeatsNoCallback) {
    for (int round = 0; round < 2; ++round) {
        // The log outlives a round, so it is cleared before the order is compared again.
        log.clear();
        start(rt::make<XKeyframe>(1), 1,
              rt::makeFunction(
                  [this](rt::Args) {
                      log.push_back("x");
                      set->advanceFrame(object(), 1);
                      return rt::Dynamic();
                  },
                  0));
        start(rt::make<AlphaKeyframe>(0), 1, logger("alpha"));
        start(rt::make<PositionKeyframe>(5, 5), 2, logger("position"));
        set->advanceFrame(object(), 1);
        // After the first pass x and alpha are done and position is at 1 of 2 frames. The nested
        // pass from x's callback finishes position and runs its callback at once; only then does
        // the outer pass go on to alpha.
        EXPECT_EQ(log, (std::vector<std::string>{"x", "position", "alpha"}));
        EXPECT_TRUE(set->isEmpty());
        set->advanceFrame(object(), 1);
        EXPECT_EQ(log.size(), 3u);
    }
}

TEST_F(LerpTracksTest, IdleEntriesAreRemovedByThePassAndAdvanceTrackNeedsAnEntry) {
    // Asking for a track creates an entry with no tween in it. hasTrack counts such an entry,
    // isEmpty only asks whether something runs, and the pass removes it without touching the
    // target.
    set->getTrack(classOf<AlphaKeyframe>());
    EXPECT_TRUE(set->hasTrack(classOf<AlphaKeyframe>()));
    EXPECT_TRUE(set->isEmpty());
    set->advanceFrame(object(), 1);
    EXPECT_FALSE(set->hasTrack(classOf<AlphaKeyframe>()));
    EXPECT_EQ(colourChanges, 0);

    // A leftover entry in the list shows that advancing a class with no track returns early and
    // leaves the list alone.
    set->complete->items.push_back(rt::Dynamic(1));
    set->advanceTrack(classOf<XKeyframe>(), object(), 1);
    EXPECT_EQ(set->complete->items.size(), 1u);

    start(rt::make<XKeyframe>(4), 100, logger("x"));
    // Overshooting by far still lands exactly on 4. This single-track call also removes the track
    // and runs its callback, as a full pass does.
    set->advanceTrack(classOf<XKeyframe>(), object(), 9999);
    EXPECT_EQ(x(), 4);
    EXPECT_FALSE(set->hasTrack(classOf<XKeyframe>()));
    EXPECT_EQ(log, std::vector<std::string>{"x"});
}

TEST_F(LerpTracksTest, TracksAreKeyedByClassAndListedBack) {
    start(rt::make<XKeyframe>(4), 10);
    start(rt::make<AlphaKeyframe>(0), 10);
    // The map is keyed by qualified class name, in the order the tracks were added, and getTracks
    // turns those names back into classes.
    EXPECT_EQ(set->tracks->keys()[0].str(), "com.brellwick.quonda.lerp.keyframe.XKeyframe");
    auto classes = set->getTracks();
    ASSERT_EQ(classes->items.size(), 2u);
    EXPECT_EQ(rt::className(classes->items[1]).str(), "com.brellwick.quonda.lerp.keyframe.AlphaKeyframe");
    set->removeTrack(classOf<XKeyframe>());
    EXPECT_FALSE(set->hasTrack(classOf<XKeyframe>()));
    EXPECT_EQ(errorOf([&] { set->getTrack(rt::Dynamic()); }), "Null Object Reference");
    EXPECT_EQ(errorOf([&] { set->getTrack(rt::Dynamic(3)); }), "Invalid Cast");
    // A script that drops the map or the lists gets them made again.
    rt::writeMember(rt::Dynamic(set), "tracks", rt::Dynamic(), false);
    rt::writeMember(rt::Dynamic(set), "complete", rt::Dynamic(), false);
    // Unlike the two members above, this list belongs to the class and is shared by its sets,
    // which is why it is missing from the instance's fields below.
    rt::writeMember(classOf<LerpTracks>(), "remove", rt::Dynamic(), false);
    start(rt::make<XKeyframe>(1), 1, logger("again"));
    set->advanceFrame(object(), 1);
    EXPECT_EQ(log, std::vector<std::string>{"again"});
    auto fields = rt::fieldNames(rt::Dynamic(set));
    ASSERT_EQ(fields->items.size(), 2u);
    EXPECT_EQ(fields->items[0].asString().str(), "complete");
}

TEST_F(LerpTracksTest, AFailingKindEndsThePassWithoutRemovingOrCalling) {
    start(rt::make<XKeyframe>(4), 1, logger("x"));
    // The object passed is not something an x keyframe can be applied to, so the cast fails in the
    // middle of the pass. Removal and callbacks come after the tracks are advanced, so neither
    // happens.
    EXPECT_EQ(errorOf([&] { set->advanceFrame(rt::Dynamic(rt::make<AlphaKeyframe>()), 1); }), "Invalid Cast");
    EXPECT_TRUE(set->hasTrack(classOf<XKeyframe>()));
    EXPECT_TRUE(log.empty());
    // The next pass finishes it.
    set->advanceFrame(object(), 1);
    EXPECT_FALSE(set->hasTrack(classOf<XKeyframe>()));
    EXPECT_EQ(log, std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace quonda::lerp::test
