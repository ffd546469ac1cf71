#include "quonda/voxels/animation/AnimTreeNode.h"

#include "AnimFixtures.h"
#include "quonda/renderer/Matrix3DArray.h"

namespace quonda::voxels::animation::test {
namespace {

using quonda::renderer::Mat4;
using quonda::renderer::Matrix3DArray;

class AnimTreeNodeTest : public AnimTest {
protected:
    rt::Ref<Matrix3DArray> matrices = rt::make<Matrix3DArray>();
    void walk(rt::ArrayObj& tree) { tree.items[0].as<AnimTreeNode>()->traverse(matrices.get(), &tree, nullptr); }
    std::vector<double> slot(int32_t i) { return values(*matrices->getMatrix(i)); }
};

TEST_F(AnimTreeNodeTest, ChildrenComposeWithTheirParentsRotationAndTranslation) {
    auto root = treeNode(1, 1);
    auto child = treeNode(0, 0, 3);
    root->transform = moveBy(5, 0, 0);
    child->transform = moveBy(0, 2, 0);
    child->boneOffset = rt::make<Mat4>();
    auto tree = listOf({root, child});
    walk(*tree);
    EXPECT_DOUBLE_EQ(values(*child->absoluteTransform)[3], 5.0);
    EXPECT_DOUBLE_EQ(values(*child->absoluteTransform)[7], 2.0);
    expectNear(slot(3), values(*child->absoluteTransform));
    expectNear(slot(2), values(*rt::make<Mat4>()));  // unwritten slots stay identity

    // A quarter turn about z turns the child's offset (1, 0, 0) to (0, 1, 0).
    root->transform = rt::make<Mat4>(
        rt::make<quonda::renderer::ElementArray>(std::vector<double>{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    child->transform = moveBy(1, 0, 0);
    // With the inverse of its rest matrix as offset, a bone at rest is the identity.
    child->boneOffset = rt::make<Mat4>(rt::make<quonda::renderer::ElementArray>(
        std::vector<double>{0, 1, 0, -1, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    walk(*tree);
    EXPECT_NEAR(values(*child->absoluteTransform)[3], 0.0, 1e-12);
    EXPECT_NEAR(values(*child->absoluteTransform)[7], 1.0, 1e-12);
    expectNear(slot(3), values(*rt::make<Mat4>()), 1e-12);
}

TEST_F(AnimTreeNodeTest, ABoneSlotPastTheArrayGrowsItByWholeRows) {
    auto root = treeNode(0, 0, 9);
    root->transform = moveBy(1, 2, 3);
    auto tree = listOf({root});
    walk(*tree);
    EXPECT_EQ(matrices->mats->length(), 16);
    EXPECT_DOUBLE_EQ(slot(9)[11], 3.0);  // no offset counts as the identity
    expectNear(slot(8), values(*rt::make<Mat4>()));
}

TEST_F(AnimTreeNodeTest, HostileTreesEndWithoutGrowingOrLooping) {
    // Each list walks to an end: runs that leave the list are skipped, a node reached again
    // is not walked twice, depth stops at the limit, slots above the limit are not written.
    auto selfParent = listOf({treeNode(0, 1, 0)});
    auto outside = listOf({treeNode(1, 5, 0), treeNode(0, 0, 1)});
    auto negative = listOf({treeNode(-3, 2, 0)});
    auto farBone = listOf({treeNode(0, 0, 100000)});
    // Every node lists all nodes as its children: exponential without the visit marks.
    auto dense = rt::makeArray();
    for (int i = 0; i < 40; ++i) dense->items.emplace_back(treeNode(0, 40, i));
    auto chain = rt::makeArray();
    for (int i = 0; i < 400; ++i) {
        auto n = treeNode(i + 1, i + 1 < 400 ? 1 : 0, i % 8);
        n->transform = moveBy(0, 0, 1);
        chain->items.emplace_back(n);
    }
    for (const auto& tree : {selfParent, outside, negative, farBone, dense, chain}) walk(*tree);
    EXPECT_EQ(matrices->mats->length(), 40);
    EXPECT_DOUBLE_EQ(values(*outside->items[0].as<AnimTreeNode>()->absoluteTransform)[0], 1.0);
    // The chain stops after depth 256: the node there is placed, the one below is not.
    EXPECT_DOUBLE_EQ(values(*chain->items[256].as<AnimTreeNode>()->absoluteTransform)[11], 257.0);
    EXPECT_DOUBLE_EQ(values(*chain->items[257].as<AnimTreeNode>()->absoluteTransform)[11], 0.0);
}

TEST_F(AnimTreeNodeTest, ACloneOwnsItsMatrices) {
    auto n = treeNode(4, 2, 1);
    n->transform = moveBy(1, 0, 0);
    auto bare = treeNode(0, 0)->clone();
    EXPECT_EQ(bare->boneOffset.get(), nullptr);
    n->boneOffset = moveBy(0, 1, 0);
    auto c = n->clone();
    EXPECT_EQ(c->childIdx, 4);
    EXPECT_EQ(c->childCount, 2);
    EXPECT_EQ(c->boneIdx, 1);
    c->transform->_set(3, 9);
    c->boneOffset->_set(7, 9);
    EXPECT_DOUBLE_EQ(values(*n->transform)[3], 1.0);
    EXPECT_DOUBLE_EQ(values(*n->boneOffset)[7], 1.0);
}

}  // namespace
}  // namespace quonda::voxels::animation::test
