// Masks step the animations of their mask model and masked models.

#include "../AreaFixture.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/animation/AnimationPose.h"
#include "quonda/voxels/world/Model.h"
#include "world/lights/Mask.h"

namespace world::testing {
namespace {

using quonda::voxels::animation::AnimationData;
using quonda::voxels::animation::AnimationHandler;
using quonda::voxels::animation::AnimationPose;
using quonda::voxels::world::Model;

class MaskTest : public AreaTest {
protected:
    // A model whose animation runs a long cross-fade, so that each step shows in its clock.
    static rt::Ref<Model> animated() {
        auto m = rt::make<Model>();
        auto h = rt::make<AnimationHandler>();
        auto d = rt::make<AnimationData>();
        d->pose = rt::make<AnimationPose>();
        d->pose->duration = 1000;
        h->animations = rt::makeArray({rt::Dynamic(d)});
        h->need_traverse = true;  // already queued: the step only moves the clock
        m->animation = h;
        return m;
    }
    static double clock(const rt::Ref<Model>& m) {
        return m->animation->animations->items[0].as<AnimationData>()->pose->frame;
    }
};

TEST_F(MaskTest, StepsExactlyTheAnimatedModelsOnceEach) {
    rt::Ref<Model> shape = animated(), shown = animated();
    auto still = rt::make<Model>();
    auto mask = rt::make<Mask>(shape, rt::makeArray({rt::Dynamic(still), rt::Dynamic(shown), rt::Dynamic()}));
    mask->step(2.5);
    EXPECT_EQ(clock(shape), 2.5);
    EXPECT_EQ(clock(shown), 2.5);
    EXPECT_FALSE(still->animation);

    // Nothing animated, no mask model, no list: nothing to do.
    rt::make<Mask>(rt::make<Model>(), rt::makeArray({rt::Dynamic(rt::make<Model>())}))->step(1);
    auto bare = rt::make<Mask>();
    bare->models = nullptr;
    bare->step(1);
}

}  // namespace
}  // namespace world::testing
