/*
 * Checks how one track stores its keys, finds the ones around a time and turns them into a matrix.
 * Positions, scales and rotations sit in separate flat arrays, a time followed by its values, so a
 * position or scale key takes four numbers and a rotation key five. Adding keys and `finish` thin
 * them out, `lower_bound` searches the times, and `getMatrix` and `getMatrixPose` interpolate,
 * using scratch objects from the cache passed in.
 */
#include "quonda/voxels/animation/AnimationTrack.h"

#include <cmath>
#include <limits>

#include "AnimFixtures.h"
#include "quonda/voxels/animation/AnimationPose.h"
#include "support/ScriptError.h"

namespace quonda::voxels::animation::test {
namespace {

using quonda::renderer::ElementArray;
using quonda::renderer::Mat4;

class AnimationTrackTest : public AnimTest {};

TEST_F(AnimationTrackTest, AddingKeysDropsTheMiddleOfAStraightRunOnly) {
    struct Case {
        double thirdX;
        int keys;
    };
    // Key 1 at x = 1 lies on the segment from key 0 to a third key at x = 2; within 0.001
    // it is still dropped, at 0.001 or more it stays (the test is strict).
    for (const Case c : {Case{2.0, 2}, Case{2.5, 3}, Case{2.0019, 2}, Case{2.0022, 3}}) {
        AnimationTrack t(0);
        t.addPosition(0, 0, 0, 0, cache.get());
        t.addPosition(1, 1, 0, 0, cache.get());
        // The third key triggers the check. At time 1 the line to 2.0019 passes 1.00095, only
        // 0.00095 from key 1, so that key goes; the line to 2.0022 passes 1.0011, 0.0011 away, and
        // it stays.
        t.addPosition(2, c.thirdX, 0, 0, cache.get());
        EXPECT_EQ(t.getPositionCount(), c.keys) << c.thirdX;
        EXPECT_DOUBLE_EQ(t.getPositionTime(t.getPositionCount() - 1), 2.0);
    }
    // The first two keys go in whatever they hold; a run of rotations collapses too.
    AnimationTrack r(0);
    // Each further key makes the one before it the middle of a straight run, so only times 0 and 4
    // remain.
    for (int k = 0; k < 5; ++k) r.addRotation(k, 1, 0, 0, 0, cache.get());
    EXPECT_EQ(r.getRotationCount(), 2);
    EXPECT_DOUBLE_EQ(r.getRotationTime(1), 4.0);
}

TEST_F(AnimationTrackTest, FinishRemovesOneRepeatedLastKeyPerArray) {
    AnimationTrack t(0);
    // The last two position keys differ by 0.0005 in z, which still counts as a repeat. The single
    // scale key has none before it to repeat, so it stays.
    t.positions->items = {0, 5, 5, 5, 1, 5, 5, 5, 2, 5, 5, 5.0005};
    t.scales->items = {0, 1, 1, 1};
    t.finish(cache.get());
    EXPECT_EQ(t.getPositionCount(), 2);  // once per call, not until no repeat is left
    EXPECT_EQ(t.getScaleCount(), 1);
    t.finish(cache.get());
    EXPECT_EQ(t.getPositionCount(), 1);
}

TEST_F(AnimationTrackTest, LowerBoundFindsAnEqualKeyOrTheFirstLaterOne) {
    struct Case {
        std::vector<double> times;
        double time;
        int32_t expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A time past the end gives the number of keys, here 2, and NaN gives 0. Among equal times the
    // result need not be the first: it is index 2 in {0, 1, 1, 2} but 1 in {0, 1, 1}.
    for (const Case& c : {Case{{}, 1, 0}, Case{{1, 2}, 0, 0}, Case{{1, 2}, 3, 2}, Case{{0, 1, 1, 2}, 1, 2},
                          Case{{0, 1, 1}, 1, 1}, Case{{0, 1, 2}, nan, 0}, Case{{0, 1, 2}, 1.5, 2}}) {
        auto keys = rt::make<ElementArray>(c.times);
        EXPECT_EQ(AnimationTrack::lower_bound(c.time, keys.get()), c.expected);
    }
    // A stride of 0 (a script's) has no keys rather than dividing by zero.
    auto keys = rt::make<ElementArray>(std::vector<double>{0, 1});
    EXPECT_EQ(AnimationTrack::lower_bound(1, keys.get(), 0), 0);
}

TEST_F(AnimationTrackTest, LookupsHoldTheEndsAndInterpolateBetweenKeys) {
    AnimationTrack t(0);
    t.positions->items = {0, 0, 0, 0, 2, 4, 0, 0, 3, 4, 8, 0};
    struct Case {
        double time, x, y;
    };
    for (const Case c : {Case{-1, 0, 0}, Case{1, 2, 0}, Case{2, 4, 0}, Case{2.5, 4, 4}, Case{9, 4, 8}}) {
        auto m = rt::make<Mat4>();
        t.getMatrix(c.time, m.get(), cache.get());
        // Only the last column is compared: it comes from the translation alone, while this track
        // has no scale or rotation keys.
        EXPECT_NEAR(values(*m)[3], c.x, 1e-12) << c.time;
        EXPECT_NEAR(values(*m)[7], c.y, 1e-12) << c.time;
    }
    // Keys outside the arrays read as zeros: a track without keys scales everything to 0.
    AnimationTrack empty(0);
    auto m = rt::make<Mat4>();
    empty.getMatrix(1, m.get(), cache.get());
    expectNear(values(*m), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_DOUBLE_EQ(empty.getRotation(0)->w, 0.0);
    EXPECT_DOUBLE_EQ(empty.getPosition(-1)->w, 1.0);
}

TEST_F(AnimationTrackTest, MatrixIsTranslationTimesScaleTimesRotation) {
    AnimationTrack t(0);
    const double h = std::sqrt(0.5);
    // A rotation key is time, w, x, y, z; this one is a quarter turn about z. The x scale of 2
    // shows up in the first row (-2), not in the second, because the rotation is applied before
    // the scale.
    t.rotations->items = {0, h, 0, 0, h};
    t.scales->items = {0, 2, 1, 1};
    t.positions->items = {0, 5, 6, 7};
    auto m = rt::make<Mat4>();
    t.getMatrix(0, m.get(), cache.get());
    expectNear(values(*m), {0, -2, 0, 5, 1, 0, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}, 1e-12);
}

TEST_F(AnimationTrackTest, RotationsTakeTheShortArc) {
    AnimationTrack t(0);
    // The second key is the first one negated: the same rotation, so the blend stays put.
    t.rotations->items = {0, 1, 0, 0, 0, 2, -1, 0, 0, 0};
    // Without a scale key the matrix would collapse to zeros and hide the rotation.
    t.scales->items = {0, 1, 1, 1};
    auto m = rt::make<Mat4>();
    // Halfway between w = 1 and w = -1 a plain blend would cancel to zero; with one sign flipped
    // it stays at 1.
    t.getMatrix(1, m.get(), cache.get());
    expectNear(values(*m), values(*rt::make<Mat4>()), 1e-12);
}

TEST_F(AnimationTrackTest, PoseBlendsHeadForTheFirstOrTheLastKeyBySpeed) {
    auto clip = rampClip(10, {0});
    auto& track = *clip->tracks->items[0].as<AnimationTrack>();
    auto pose = rt::make<AnimationPose>(clip.get(), 4, 5);
    ASSERT_EQ(pose->getTracks(), 1);
    EXPECT_DOUBLE_EQ(pose->getPosition(0)->x, 4.0);
    EXPECT_DOUBLE_EQ(pose->getPosition(1)->w, 1.0);
    EXPECT_DOUBLE_EQ(pose->getRotation(1)->w, 0.0);
    struct Case {
        double blend, speed, x;
    };
    // Blend 0 gives the pose (x = 4), blend 1 the key headed for: the first (x = 0) at speed 0 or
    // above, the last (x = 10) below 0. Halfway to the last is (4 + 10) / 2 = 7.
    for (const Case c : {Case{0, 1, 4}, Case{1, 1, 0}, Case{1, 0, 0}, Case{1, -1, 10}, Case{0.5, -1, 7}}) {
        auto m = rt::make<Mat4>();
        track.getMatrixPose(pose.get(), 0, c.blend, m.get(), c.speed, cache.get());
        EXPECT_NEAR(values(*m)[3], c.x, 1e-12) << c.blend << " " << c.speed;
    }
}

TEST_F(AnimationTrackTest, AppendShiftsTheOtherTracksKeyTimes) {
    AnimationTrack a(0);
    a.positions->items = {0, 1, 1, 1, 1, 2, 2, 2};
    a.rotations->items = {0, 1, 0, 0, 0};
    a.append(&a, 10);  // onto itself: one copy, counted before the first push
    EXPECT_EQ(a.positions->items, (std::vector<double>{0, 1, 1, 1, 1, 2, 2, 2, 10, 1, 1, 1, 11, 2, 2, 2}));
    EXPECT_EQ(a.rotations->items, (std::vector<double>{0, 1, 0, 0, 0, 10, 1, 0, 0, 0}));
    auto dest = rt::make<ElementArray>();
    auto src = rt::make<ElementArray>(std::vector<double>{1, 2});
    expectScriptError([&] { AnimationTrack::appendTrack(dest.get(), src.get(), 1, 0); }, "Mod by 0 Error.");
    EXPECT_TRUE(dest->items.empty());
}

TEST_F(AnimationTrackTest, MissingCacheMembersAreNullAccessesNotCrashes) {
    AnimationTrack t(0);
    // Both calls need this scratch point, even while the track is empty and there is no run of
    // keys to test.
    cache->point2 = nullptr;
    auto m = rt::make<Mat4>();
    expectScriptError([&] { t.getMatrix(0, m.get(), cache.get()); }, "Null Object Reference");
    expectScriptError([&] { t.addPosition(0, 0, 0, 0, cache.get()); }, "Null Object Reference");
}

}  // namespace
}  // namespace quonda::voxels::animation::test
