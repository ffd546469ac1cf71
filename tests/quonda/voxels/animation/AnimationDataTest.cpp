/*
 * Drives the playback state of one clip and checks where the frame lands, what the calls return
 * and when callbacks are queued. `set` takes the clip, loop, callback, speed and fade length;
 * `setFrame` and `step` move `currentFrame` and return true when something changed; `loadTree`
 * writes the result into the nodes' matrices. `step` doesn't run a completion callback but puts it
 * in the static STEP_FUNCS list, which `runStepFuncs` drains.
 */
#include "quonda/voxels/animation/AnimationData.h"

#include <limits>

#include "AnimFixtures.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/voxels/animation/AnimationPose.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

namespace quonda::voxels::animation::test {
namespace {

class AnimationDataTest : public AnimTest {
protected:
    void SetUp() override { AnimationData::STEP_FUNCS()->items.clear(); }
    // The list is static and outlives the fixture. A callback left in it would upset a later
    // count, and one made by `counter` would point to a destroyed fixture.
    void TearDown() override { AnimationData::STEP_FUNCS()->items.clear(); }

    // A callback that counts its calls.
    rt::Dynamic counter() {
        return rt::makeFunction(
            [this](rt::Args) {
                ++calls;
                return rt::Dynamic();
            },
            0);
    }
    size_t queued() const { return AnimationData::STEP_FUNCS()->items.size(); }

    int calls = 0;
};

TEST_F(AnimationDataTest, SettingTheSameClipKeepsTheFrameAndAnotherRestarts) {
    auto a = rampClip(10, {0}), b = rampClip(10, {0});
    AnimationData d;
    d.set(a.get());
    d.setFrame(3);
    d.set(a.get(), true, rt::Dynamic(), 2.0);
    EXPECT_DOUBLE_EQ(d.currentFrame, 3.0);
    EXPECT_TRUE(d.loop);
    EXPECT_EQ(d.tracks, -1);
    d.set(b.get());
    // A restart begins just below 0, so seeking to frame 0 right afterwards still counts as a
    // change and returns true.
    EXPECT_DOUBLE_EQ(d.currentFrame, -0.0001);
    EXPECT_TRUE(d.setFrame(0));
}

TEST_F(AnimationDataTest, ACrossFadeHoldsThePositionUntilItEnds) {
    auto a = rampClip(10, {0}), b = rampClip(10, {0});
    AnimationData d;
    d.set(a.get());
    d.setFrame(3);
    d.set(b.get(), false, rt::Dynamic(), 1.0, 5.0);
    d.setFrame(0, false);
    ASSERT_TRUE(d.pose);
    EXPECT_DOUBLE_EQ(d.pose->getPosition(0)->x, 3.0);  // captured from a at frame 3
    // A second set before any step keeps that pose (its elapsed time is at most 1).
    d.set(b.get(), false, rt::Dynamic(), 1.0, 5.0);
    EXPECT_DOUBLE_EQ(d.pose->getPosition(0)->x, 3.0);
    // The fade lasts 5. After 2 and 4 the frame is still 0, yet `step` returns true because the
    // blend moved on. The third step reaches 6: the pose is dropped and the 1 left over takes the
    // new clip to frame 1.
    EXPECT_TRUE(d.step(2));
    EXPECT_TRUE(d.step(2));
    EXPECT_DOUBLE_EQ(d.currentFrame, 0.0);
    EXPECT_TRUE(d.step(2));
    EXPECT_EQ(d.pose.get(), nullptr);
    EXPECT_DOUBLE_EQ(d.currentFrame, 1.0);
    // Speed 0 reports nothing, also in the step that ends a fade.
    d.set(a.get(), false, rt::Dynamic(), 0.0, 1.0);
    // Halfway through the fade this is true even at speed 0. The next step reaches 1.5, and its
    // leftover 0.5 times speed 0 moves nothing.
    EXPECT_TRUE(d.step(0.5));
    EXPECT_FALSE(d.step(1));
}

TEST_F(AnimationDataTest, AFadeBetweenClipsOfOtherTrackCountsIsDroppedWithAWarning) {
    std::vector<std::string> lines;
    common::TraceOutput::set(rt::makeFunction(
        [&lines](rt::Args a) {
            lines.push_back(rt::toText(a[0]).str());
            return rt::Dynamic();
        },
        2));
    auto a = rampClip(10, {0}), b = rampClip(10, {0, 1});
    AnimationData d;
    d.set(a.get());
    d.set(b.get(), false, rt::Dynamic(), 1.0, 5.0);
    // The hook holds a reference to the local `lines`, so it is replaced before the test ends.
    common::TraceOutput::set(rt::Dynamic());
    EXPECT_EQ(d.pose.get(), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "WARNING: cannot interpolate between animations with different number of tracks");
}

TEST_F(AnimationDataTest, ANonLoopingClipQueuesItsCallbackOncePerArrival) {
    auto a = rampClip(10, {0});
    AnimationData d;
    d.set(a.get(), false, counter());
    d.setFrame(9);
    // 9 + 5 is clamped to the duration of 10. The next step can't move, so it returns false and
    // queues nothing more.
    EXPECT_TRUE(d.step(5));
    EXPECT_DOUBLE_EQ(d.currentFrame, 10.0);
    EXPECT_FALSE(d.step(5));
    EXPECT_EQ(queued(), 1u);
    // Backwards to 0 queues again; the drain runs and empties the list.
    d.set(a.get(), false, counter(), -1.0);
    d.setFrame(4);
    d.step(10);
    EXPECT_DOUBLE_EQ(d.currentFrame, 0.0);
    EXPECT_EQ(queued(), 2u);
    AnimationData::runStepFuncs();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(queued(), 0u);
}

TEST_F(AnimationDataTest, LoopingWrapsBothWaysAndStopsAtTheEnd) {
    struct Case {
        double duration, from, speed, amount, to;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // From 9, 12 wraps to 2; backwards from 0, -3 wraps to 7; from 1, 36 loses three whole lengths
    // and gives 6. Landing exactly on 10 stays at 10 instead of wrapping to 0.
    for (const Case c : {Case{10, 9, 1, 3, 2}, Case{10, 0, -1, 3, 7}, Case{10, 5, 1, 5, 10}, Case{10, 1, 1, 35, 6},
                         // No positive length: nothing to wrap to, and no division by zero.
                         Case{0, 0, 1, 3, 0}, Case{-4, 1, 1, 3, 0}, Case{nan, 1, 1, 3, 0}}) {
        auto a = rampClip(c.duration, {0});
        AnimationData d;
        d.set(a.get(), true, counter(), c.speed);
        d.setFrame(c.from);
        d.step(c.amount);
        EXPECT_DOUBLE_EQ(d.currentFrame, c.to) << c.duration << " " << c.from;
    }
    EXPECT_EQ(queued(), 0u);  // a looping clip never completes
}

TEST_F(AnimationDataTest, LoadingAppliesTheMaskedTracksToTheirNodes) {
    auto tree = rt::makeArray();
    for (int i = 0; i < 34; ++i) tree->items.emplace_back(treeNode(0, 0));
    auto a = rampClip(10, {0, 33});
    AnimationData d;
    d.set(a.get());
    d.setFrame(4);
    // The mask has 32 bits, so nodes 32 apart share one and can't be selected separately.
    d.tracks = 2;  // bit 1: node 33 (33 mod 32), not node 0
    d.loadTree(tree.get(), cache.get());
    EXPECT_DOUBLE_EQ(values(*tree->items[33].as<AnimTreeNode>()->transform)[3], 4.0);
    EXPECT_DOUBLE_EQ(values(*tree->items[0].as<AnimTreeNode>()->transform)[3], 0.0);
    d.tracks = -1;
    d.loadTree(tree.get(), cache.get());
    EXPECT_DOUBLE_EQ(values(*tree->items[0].as<AnimTreeNode>()->transform)[3], 4.0);
    // A track whose node is missing, and a state without a clip, load nothing.
    auto stray = rampClip(10, {5000, -2});
    d.set(stray.get());
    d.loadTree(tree.get(), cache.get());
    AnimationData fresh;
    fresh.loadTree(tree.get(), cache.get());
}

TEST_F(AnimationDataTest, JoiningClipsShiftsTheSecondsKeysBehindTheFirst) {
    auto a = rampClip(10, {0}), b = rampClip(5, {0});
    // The second clip's keys at 0 and 5 move by the first's duration to 10 and 15. Both keys at 10
    // are kept, not merged.
    a->append(b.get());
    EXPECT_DOUBLE_EQ(a->duration, 15.0);
    auto* t = a->tracks->items[0].as<AnimationTrack>();
    ASSERT_EQ(t->getPositionCount(), 4);
    EXPECT_EQ((std::vector<double>{t->getPositionTime(0), t->getPositionTime(1), t->getPositionTime(2),
                                   t->getPositionTime(3)}),
              (std::vector<double>{0, 10, 10, 15}));
    auto c = rampClip(5, {0, 1});
    // The track check comes before any change to the length: after the error the duration is still
    // 15.
    expectScriptError([&] { a->append(c.get()); }, "Appended animations must have the same tracks!");
    EXPECT_DOUBLE_EQ(a->duration, 15.0);
}

}  // namespace
}  // namespace quonda::voxels::animation::test
