/*
 * Provides small builders for bone trees and clips, and matrix comparison, for the animation
 * tests. A tree is a flat list: treeNode gives a node the index of its first child and a child
 * count, and listOf puts the nodes in the order those indexes refer to. The fixture registers the
 * classes these objects need.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "quonda/renderer/Mat4.h"
#include "quonda/voxels/animation/AnimCache.h"
#include "quonda/voxels/animation/AnimTreeNode.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/AnimationTrack.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/world/Register.h"
#include "runtime/ArrayObj.h"
#include "support/ScriptError.h"

namespace quonda::voxels::animation::test {

using testsupport::expectScriptError;

// The 16 values of a matrix.
inline std::vector<double> values(const quonda::renderer::Mat4& m) {
    std::vector<double> v(16);
    for (int k = 0; k < 16; ++k) v[static_cast<size_t>(k)] = quonda::renderer::Mat4base::at(m.elements(), k);
    return v;
}

// The size assertion ends only this helper, not the calling test, but it keeps the loop within
// both lists.
inline void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, double eps = 1e-9) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], eps) << "element " << i;
}

// A row-major translation matrix, as the bone tree reads them.
inline rt::Ref<quonda::renderer::Mat4> moveBy(double x, double y, double z) {
    auto m = rt::make<quonda::renderer::Mat4>();
    m->_set(3, x);
    m->_set(7, y);
    m->_set(11, z);
    return m;
}

// Bone -1 stands for a node that has no slot in the matrix array.
inline rt::Ref<AnimTreeNode> treeNode(int32_t childIdx, int32_t childCount, int32_t bone = -1) {
    auto n = rt::make<AnimTreeNode>();
    n->childIdx = childIdx;
    n->childCount = childCount;
    n->boneIdx = bone;
    return n;
}

inline rt::Ref<rt::ArrayObj> listOf(std::initializer_list<rt::Ref<AnimTreeNode>> nodes) {
    auto a = rt::makeArray();
    for (const auto& n : nodes) a->items.emplace_back(n);
    return a;
}

// A clip of the given duration with one position track per node id: x goes from 0 at time
// 0 to the duration at time duration.
inline rt::Ref<Animation> rampClip(double duration, std::initializer_list<int32_t> nodeIds, const char* name = "ramp") {
    auto a = rt::make<Animation>(rt::String(name), duration);
    for (int32_t id : nodeIds) {
        auto t = rt::make<AnimationTrack>(id);
        // Each key is four numbers: time, x, y, z. A duration of 2 gives the keys 0, 0, 0, 0 and
        // 2, 2, 0, 0.
        t->positions->items = {0, 0, 0, 0, duration, duration, 0, 0};
        a->tracks->items.emplace_back(t);
    }
    return a;
}

class AnimTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        world::registerClasses();
        registerClasses();
    }
    // Each test gets its own cache, as the fixture is made anew.
    rt::Ref<AnimCache> cache = rt::make<AnimCache>();
};

}  // namespace quonda::voxels::animation::test
