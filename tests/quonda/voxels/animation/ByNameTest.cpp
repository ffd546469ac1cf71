// The animation classes as scripts reach them: by short name, with optional arguments left
// out or null.
#include "support/ByNameTest.h"

#include <algorithm>

#include "AnimFixtures.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::voxels::animation::test {
namespace {

// This is a named array because a string literal can't be a template argument.
constexpr char kPackage[] = "com.brellwick.quonda.voxels.animation.";

class AnimationByNameTest : public testsupport::ByNameTest<kPackage> {
protected:
    // Runs once, before the suite's first test: `create` looks classes up by name, so they have to
    // be registered by then.
    static void SetUpTestSuite() {
        world::registerClasses();
        registerClasses();
    }
    // Creating a handler queues it in the static TRAVERSE list. A fresh list keeps that handler
    // from reaching later tests.
    void TearDown() override { AnimationHandler::TRAVERSE = rt::makeArray(); }
};

TEST_F(AnimationByNameTest, OptionalArgumentsTakeTheirDefaults) {
    auto clip = rampClip(10, {0});
    rt::Dynamic d = create("AnimationData");
    // Loop and callback are passed as null, while speed and fade length are left out; both ways
    // have to lead to the defaults.
    call(d, "set", {rt::Dynamic(clip), rt::Dynamic(), rt::Dynamic()});
    auto* data = d.as<AnimationData>();
    EXPECT_DOUBLE_EQ(data->animationSpeed, 1.0);
    EXPECT_FALSE(data->loop);
    EXPECT_EQ(data->tracks, -1);
    EXPECT_TRUE(rt::toBool(call(d, "setFrame", {rt::Dynamic(2.0)})));

    rt::Dynamic h = create("AnimationHandler", {rt::Dynamic(listOf({treeNode(0, 0)})), rt::Dynamic(clip)});
    // A new handler starts out animating; `true` as the second argument leaves it stopped.
    call(h, "setAnimation", {rt::Dynamic(clip), rt::Dynamic(true)});
    EXPECT_FALSE(h.as<AnimationHandler>()->isAnimating);
    call(h, "setFrame", {rt::Dynamic(3.0)});
    // onComplete is reached by name but not listed among the fields.
    const auto fields = names(d);
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "onComplete"), 0);
    const rt::Dynamic fn = rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 0);
    rt::writeMember(d, "onComplete", fn, false);
    EXPECT_TRUE(rt::dynamicEquals(rt::readMember(d, "onComplete", false), fn));
    auto track = create("AnimationTrack", {rt::Dynamic(3)});
    EXPECT_EQ(track.as<AnimationTrack>()->id, 3);
    EXPECT_EQ(rt::toInt(call(track, "getPositionCount")), 0);
}

}  // namespace
}  // namespace quonda::voxels::animation::test
