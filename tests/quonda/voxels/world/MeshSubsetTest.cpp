/*
 * Checks that a bit mask over a mesh's named subsets yields a view that draws just the chosen
 * index ranges. Masks come from a name predicate, makeSubset turns them into cached views, and
 * SubsetRenderable gathers the indices from the source. Views share the model's bounds, tree and
 * animations but have a GPU index buffer of their own, so the tests also follow that buffer
 * through drawing and disposal. The last test covers copied trees and the shared vertex formats.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelGpuFixture.h"
#include "quonda/renderer/CachedIndices.h"
#include "quonda/renderer/IndexedRenderable.h"
#include "quonda/voxels/animation/AnimTreeNode.h"
#include "quonda/voxels/world/MeshSubsetInfo.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/SubsetRenderable.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

namespace quonda::voxels::world::test {
namespace {

using quonda::renderer::CachedIndices;
using quonda::renderer::IndexedRenderable;

class MeshSubsetTest : public ModelGpuTest {
protected:
    // A mesh of 30 indices 0..29 (over 30 vertices) with the given [start, end) subsets.
    static rt::Ref<ObjectRenderable> meshWith(const std::vector<std::pair<int32_t, int32_t>>& runs) {
        auto r = rt::make<IndexedRenderable>(30, 30, ObjectRenderable::getFormat(false));
        auto& ix = r->indices->lock()->data;
        // Each index equals its position, so the values in a view tell directly which source
        // ranges were copied.
        for (uint32_t i = 0; i < 30; ++i) ix[i] = i;
        r->indices->unlock();
        auto mesh = rt::make<ObjectRenderable>(r, rt::make<common::Bounds3D_Float>());
        mesh->meshes = rt::makeArray();
        for (const auto& [s, e] : runs)
            mesh->meshes->items.emplace_back(rt::make<MeshSubsetInfo>(rt::String("s" + std::to_string(s)), s, e));
        return mesh;
    }
    // The result is empty both for a view that selects nothing and for a renderable that is not a
    // SubsetRenderable, such as that of the whole mesh.
    static std::vector<uint32_t> indicesOf(const ObjectRenderable& view) {
        auto* s = dynamic_cast<SubsetRenderable*>(view.renderable.get());
        return s && s->indices ? s->indices->data->data : std::vector<uint32_t>{};
    }
};

TEST_F(MeshSubsetTest, MasksSelectSubsetsByName) {
    auto mesh = ModelSamples::character();
    auto only = [](const char* wanted) {
        return rt::makeFunction([wanted](rt::Args a) { return rt::Dynamic(rt::toText(a[0]).str() == wanted); }, 1);
    };
    // Bit i stands for subset i, so the hat, at position 1, gives 1 << 1 = 2. The prop gives -1,
    // which has every bit set and so asks for the whole mesh.
    EXPECT_EQ(mesh->subsetMask(only("hat")), 2);
    EXPECT_EQ(mesh->subsetMask(only("none")), 0);
    EXPECT_EQ(ModelSamples::prop()->subsetMask(only("hat")), -1);
}

TEST_F(MeshSubsetTest, ViewsAreCachedByTheirEffectiveMask) {
    auto mesh = meshWith({{0, 6}, {6, 12}, {12, 30}});
    // Three subsets make the full mask 7. A mask that covers it, as -1 does, returns the mesh
    // itself and builds no view.
    EXPECT_EQ(mesh->makeSubset(7).get(), mesh.get());
    EXPECT_EQ(mesh->makeSubset(-1).get(), mesh.get());
    // 5 is binary 101: subsets 0 and 2, so indices 0 to 5 and 12 to 29. Mask 13 is cut to 13 & 7 =
    // 5 before the lookup and finds the same view.
    auto five = mesh->makeSubset(5);
    EXPECT_EQ(mesh->makeSubset(13).get(), five.get());  // bit 3 names no subset
    // These are the same objects, not copies, so a change made through the view also shows in the
    // mesh.
    EXPECT_EQ(five->bounds.get(), mesh->bounds.get());
    EXPECT_EQ(five->tree.get(), mesh->tree.get());
    EXPECT_EQ(five->animations.get(), mesh->animations.get());
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 6; ++i) expected.push_back(i);
    for (uint32_t i = 12; i < 30; ++i) expected.push_back(i);
    EXPECT_EQ(indicesOf(*five), expected);
    EXPECT_TRUE(indicesOf(*mesh->makeSubset(0)).empty());
    EXPECT_TRUE(mesh->makeSubset(0)->renderable->canRender());

    // With 32 subsets or more, full is 0 and every mask is the whole mesh; beyond 32,
    // subset 32 goes with bit 0.
    std::vector<std::pair<int32_t, int32_t>> many;
    for (int32_t i = 0; i < 32; ++i) many.emplace_back(i, i);
    auto m32 = meshWith(many);
    EXPECT_EQ(m32->makeSubset(5).get(), m32.get());
    // Building the renderable directly goes round the whole-mesh shortcut in makeSubset, so the
    // mask bits themselves are tested.
    auto sub = rt::make<SubsetRenderable>(dynamic_cast<IndexedRenderable*>(m32->renderable.get()),
                                          meshWith({{0, 2}, {2, 3}, {3, 4}})->meshes.get(), 1);
    EXPECT_EQ(sub->indices->data->data, (std::vector<uint32_t>{0, 1}));
    auto extra = meshWith({{0, 2}});
    // Fillers 1 to 31 are empty runs, which puts the 20 to 22 run at position 32. Its bit number
    // wraps to 32 - 32 = 0, so mask 1 selects it together with subset 0.
    for (int32_t i = 1; i < 32; ++i) extra->meshes->items.emplace_back(rt::make<MeshSubsetInfo>(rt::String(), 5, 5));
    extra->meshes->items.emplace_back(rt::make<MeshSubsetInfo>(rt::String(), 20, 22));
    auto both =
        rt::make<SubsetRenderable>(dynamic_cast<IndexedRenderable*>(extra->renderable.get()), extra->meshes.get(), 1);
    EXPECT_EQ(both->indices->data->data, (std::vector<uint32_t>{0, 1, 20, 21}));
}

TEST_F(MeshSubsetTest, RangesAScriptBrokeAreClippedToTheSource) {
    // With 30 indices, -5 to 3 is cut to 0 to 3, 28 to 400 to 28 to 30, and the backwards run 20
    // to 10 adds nothing.
    auto mesh = meshWith({{-5, 3}, {28, 400}, {20, 10}});
    auto view =
        rt::make<SubsetRenderable>(dynamic_cast<IndexedRenderable*>(mesh->renderable.get()), mesh->meshes.get(), -1);
    EXPECT_EQ(view->indices->data->data, (std::vector<uint32_t>{0, 1, 2, 28, 29}));
}

TEST_F(MeshSubsetTest, ADisposedViewDrawsAgainAndLeavesItsSourceDrawable) {
    auto mesh = meshWith({{0, 6}, {6, 12}, {12, 30}});
    auto view = mesh->makeSubset(5);
    bindObjectShader();
    // The counter is static, so the test compares against a starting value. It is taken after
    // makeSubset, which shows that the first render creates the buffer.
    const int32_t before = CachedIndices::buffers.load();
    view->renderable->render(g.get());
    EXPECT_EQ(CachedIndices::buffers.load(), before + 1);
    ASSERT_FALSE(gpu().draws.empty());
    // 6 indices from the first subset plus 18 from the third.
    EXPECT_EQ(gpu().draws.back().count, 24);
    view->renderable->dispose();
    EXPECT_EQ(CachedIndices::buffers.load(), before);
    // Disposal frees the GPU buffer but keeps the index data, so the next render can build the
    // buffer again.
    view->renderable->render(g.get());
    EXPECT_EQ(CachedIndices::buffers.load(), before + 1);
    EXPECT_EQ(gpu().draws.back().count, 24);
    mesh->renderable->render(g.get());
    EXPECT_EQ(gpu().draws.back().count, 30);
    view->renderable->dispose();
    mesh->renderable->dispose();
}

TEST_F(MeshSubsetTest, ATreeCopyIsTheModelsOwn) {
    EXPECT_EQ(ModelSamples::prop()->copyTree()->length(), 0);
    auto mesh = ModelSamples::character();
    auto copy = mesh->copyTree();
    ASSERT_EQ(copy->length(), 3);
    // Writing to the copy must not reach the model, so copyTree has to copy each node's transform
    // and not just the list of nodes.
    copy->items[2].as<animation::AnimTreeNode>()->transform->_set(11, 99);
    EXPECT_DOUBLE_EQ(mesh->tree->items[2].as<animation::AnimTreeNode>()->transform->_get(11), ModelSamples::HEAD_Z);
    // There is one shared format object per flag, so formats can be compared by pointer. The
    // skinned one takes 64 bytes per vertex, or 16 floats, and the static one 32 bytes, or 8
    // floats.
    EXPECT_EQ(ObjectRenderable::getFormat(true).get(), ObjectRenderable::getFormat(true).get());
    EXPECT_EQ(ObjectRenderable::getFormat(true)->size(), 5);
    EXPECT_EQ(ObjectRenderable::getFormat(true)->byteSize(), 64);
    EXPECT_EQ(ObjectRenderable::getFormat(false)->byteSize(), 32);
}

}  // namespace
}  // namespace quonda::voxels::world::test
