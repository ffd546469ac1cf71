#include "quonda/voxels/animation/AnimationHandler.h"

#include <set>

#include "AnimFixtures.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "runtime/StringMap.h"

namespace quonda::voxels::animation::test {
namespace {

class AnimationHandlerTest : public AnimTest {
protected:
    void SetUp() override { AnimationHandler::TRAVERSE = rt::makeArray(); }
    void TearDown() override { AnimationHandler::TRAVERSE = rt::makeArray(); }

    // A root with one child on bone 0; the clip moves the child along x.
    static rt::Ref<AnimationHandler> handler(const rt::Ref<Animation>& clip) {
        auto nodes = listOf({treeNode(1, 1), treeNode(0, 0, 0)});
        return rt::make<AnimationHandler>(nodes, clip.get());
    }
    static double boneX(const AnimationHandler& h) { return values(*h.matrices->getMatrix(0))[3]; }
    static size_t queued() { return AnimationHandler::TRAVERSE->items.size(); }
};

TEST_F(AnimationHandlerTest, ANewHandlerIsQueuedAndItsFirstDrainShowsTheFirstFrame) {
    auto h = handler(rampClip(10, {1}));
    EXPECT_TRUE(h->isAnimating);
    EXPECT_TRUE(h->need_traverse);
    ASSERT_EQ(queued(), 1u);
    h->step(4);
    EXPECT_EQ(queued(), 1u);  // queued once however often it changes
    AnimationHandler::drainTraverse();
    EXPECT_EQ(queued(), 0u);
    EXPECT_FALSE(h->need_traverse);
    EXPECT_DOUBLE_EQ(boneX(*h), 4.0);
    // Nothing changes: nothing is queued, and a traverse that is not due does nothing.
    h->setAnimationSpeed(0);
    h->step(1);
    EXPECT_EQ(queued(), 0u);
    h->traverse(cache.get());
    EXPECT_DOUBLE_EQ(boneX(*h), 4.0);
}

TEST_F(AnimationHandlerTest, SetAnimationReplacesEveryLayerAndStartsAtTheRightEnd) {
    auto clip = rampClip(10, {1});
    auto h = handler(clip);
    h->setAnimationCount(3);
    ASSERT_EQ(h->animations->length(), 3);
    EXPECT_EQ(h->animations->items[2].as<AnimationData>()->animation.get(), nullptr);
    h->setAnimation(clip.get(), true, rt::Dynamic(), -1.0);
    EXPECT_EQ(h->animations->length(), 1);
    EXPECT_FALSE(h->isAnimating);
    EXPECT_DOUBLE_EQ(h->animations->items[0].as<AnimationData>()->currentFrame, 10.0);
}

TEST_F(AnimationHandlerTest, TheLaterStateWinsANodeBothDrive) {
    auto h = handler(rampClip(10, {1}));
    h->setAnimationCount(2);
    auto* second = h->animations->items[1].as<AnimationData>();
    second->set(rampClip(20, {1}).get());
    second->setFrame(15);
    h->setFrame(3, true);  // moves both states to frame 3...
    second->setFrame(15);  // ...then the second on alone
    AnimationHandler::drainTraverse();
    EXPECT_DOUBLE_EQ(boneX(*h), 15.0);
}

TEST_F(AnimationHandlerTest, ChangesAScriptMadeAfterQueueingAreDrainedOnTheMainThread) {
    auto h = handler(rampClip(10, {1}));
    AnimationHandler::drainTraverse();
    // A new bone slot past the array and a matrix swapped for a short one, by name.
    auto* child = h->tree->items[1].as<AnimTreeNode>();
    child->boneIdx = 12;
    child->transform = rt::make<quonda::renderer::Mat4>(rt::make<quonda::renderer::ElementArray>(), false);
    h->step(6);
    AnimationHandler::drainTraverse();
    EXPECT_FALSE(h->mainThreadDue());
    EXPECT_FALSE(h->need_traverse);
    ASSERT_EQ(h->matrices->mats->length(), 16);
    EXPECT_DOUBLE_EQ(values(*h->matrices->getMatrix(12))[3], 6.0);
}

TEST_F(AnimationHandlerTest, SlicesCoverTheQueueOnceInOrder) {
    for (int32_t n : {0, 1, 5, 16, 17, 40, 500}) {
        int32_t next = 0;
        std::vector<int32_t> sizes;
        for (int32_t slice = -1; slice <= 15; ++slice) {
            const int32_t from = AnimationHandler::sliceStart(n, slice);
            const int32_t to = AnimationHandler::sliceStart(n, slice + 1);
            EXPECT_EQ(from, next);
            sizes.push_back(to - from);
            next = to;
        }
        EXPECT_EQ(next, n);
        if (n == 5) {
            EXPECT_EQ(sizes, (std::vector<int32_t>{0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
        }
        if (n == 40) {
            for (int32_t s : sizes) EXPECT_TRUE(s == 2 || s == 3) << s;
        }
    }
}

TEST_F(AnimationHandlerTest, TheDrainHandsEachHandlerToOneWorkerOnceWhateverScriptsQueued) {
    std::vector<rt::Ref<AnimationHandler>> handlers;
    for (int i = 0; i < 40; ++i) handlers.push_back(handler(rampClip(10, {1})));
    for (auto& h : handlers) h->step(static_cast<double>(h == handlers[0] ? 1 : 2));
    // Scripts may write TRAVERSE: a repeat, a non-handler and a null are harmless.
    AnimationHandler::TRAVERSE->items.push_back(rt::Dynamic(handlers[3]));
    AnimationHandler::TRAVERSE->items.push_back(rt::Dynamic(rt::String("junk")));
    AnimationHandler::TRAVERSE->items.emplace_back();
    // Handlers a script broke are skipped on the workers, not crashed on.
    auto broken = handler(rampClip(10, {1, 7000, -5}));
    broken->tree = rt::makeArray();
    auto noClip = rt::make<AnimationHandler>(listOf({treeNode(0, 0, 2)}), nullptr);
    auto deep = handler(rampClip(10, {1}));
    deep->tree->items[1].as<AnimTreeNode>()->childCount = 200;  // a run leaving the list
    AnimationHandler::drainTraverse();
    EXPECT_EQ(queued(), 0u);
    EXPECT_DOUBLE_EQ(boneX(*handlers[0]), 1.0);
    for (size_t i = 1; i < handlers.size(); ++i) EXPECT_DOUBLE_EQ(boneX(*handlers[i]), 2.0);
    for (auto& h : handlers) EXPECT_FALSE(h->need_traverse);
    // Every worker that had handlers keeps its own cache in its params.
    std::set<const AnimCache*> caches;
    for (int32_t i = 0; i < world::GenerateChunk::THREADS; ++i) {
        auto* params = world::GenerateChunk::thread(i)->params.as<rt::StringMap>();
        ASSERT_NE(params, nullptr);
        if (auto* c = params->get(rt::String("anim_cache")).as<AnimCache>()) caches.insert(c);
    }
    EXPECT_EQ(caches.size(), 17u);
}

}  // namespace
}  // namespace quonda::voxels::animation::test
