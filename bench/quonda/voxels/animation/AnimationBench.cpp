// Skinned models playing: the main thread's step of every handler plus the drain that
// rebuilds the queued handlers' bone matrices on the mesher pool, as one game update does.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "quonda/renderer/Register.h"
#include "quonda/voxels/animation/AnimTreeNode.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/animation/AnimationTrack.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/Register.h"
#include "support/AllocationCount.h"

namespace {

using quonda::voxels::animation::Animation;
using quonda::voxels::animation::AnimationHandler;
using quonda::voxels::animation::AnimationTrack;
using quonda::voxels::animation::AnimTreeNode;
using quonda::voxels::world::GenerateChunk;

constexpr int kBones = 30;

// A root and a chain of 30 bone nodes, each a little above its parent.
rt::Ref<rt::ArrayObj> boneTree() {
    auto tree = rt::makeArray();
    auto root = rt::make<AnimTreeNode>();
    root->childIdx = 1;
    root->childCount = 1;
    tree->items.emplace_back(root);
    for (int i = 0; i < kBones; ++i) {
        auto n = rt::make<AnimTreeNode>();
        n->boneIdx = i;
        n->childIdx = i + 2;
        n->childCount = i + 1 < kBones ? 1 : 0;
        n->transform->_set(11, 0.1);
        n->boneOffset = rt::make<quonda::renderer::Mat4>();
        tree->items.emplace_back(n);
    }
    return tree;
}

// A clip turning every bone back and forth, with position and scale keys too.
rt::Ref<Animation> swayClip(const char* name, double phase) {
    auto clip = rt::make<Animation>(rt::String(name), 40.0);
    for (int i = 0; i < kBones; ++i) {
        auto t = rt::make<AnimationTrack>(i + 1);
        for (int k = 0; k <= 8; ++k) {
            const double time = k * 5.0, angle = 0.3 * std::sin(k + phase + i);
            t->rotations->items.insert(t->rotations->items.end(),
                                       {time, std::cos(angle / 2), 0, 0, std::sin(angle / 2)});
            t->positions->items.insert(t->positions->items.end(), {time, 0, 0, 0.1 + 0.01 * k});
            t->scales->items.insert(t->scales->items.end(), {time, 1, 1, 1});
        }
        clip->tracks->items.emplace_back(t);
    }
    return clip;
}

struct Scene {
    std::vector<rt::Ref<AnimationHandler>> handlers;

    explicit Scene(int models) {
        quonda::renderer::registerClasses();
        quonda::voxels::world::registerClasses();
        quonda::voxels::animation::registerClasses();
        auto walk = swayClip("walk", 0), idle = swayClip("idle", 1);
        for (int m = 0; m < models; ++m) {
            auto h = rt::make<AnimationHandler>(boneTree(), walk.get());
            h->setAnimation(walk.get(), true);
            // A quarter fade into another clip for the whole run.
            if (m % 4 == 0) h->setAnimation(idle.get(), true, rt::Dynamic(), 1.0, 1e9);
            handlers.push_back(h);
        }
    }
    void update() {
        for (auto& h : handlers) h->step(1.0);
        AnimationHandler::drainTraverse();
        quonda::voxels::animation::AnimationData::runStepFuncs();
    }
};

void runUpdates(benchmark::State& state, bool oneThread) {
    Scene scene(static_cast<int>(state.range(0)));
    GenerateChunk::inTurn = oneThread;
    for (int i = 0; i < 20; ++i) scene.update();  // warm: every list at its size
    const int64_t before = benchsupport::allocations.load();
    int64_t updates = 0;
    for (auto _ : state) {
        scene.update();
        ++updates;
    }
    GenerateChunk::inTurn = false;
    state.counters["allocations_per_update"] = benchmark::Counter(
        static_cast<double>(benchsupport::allocations.load() - before) / static_cast<double>(updates));
}

// Step plus pool drain of 100 (and 500) skinned models of 30 bones.
void BM_AnimatedUpdate(benchmark::State& state) {
    runUpdates(state, false);
}
BENCHMARK(BM_AnimatedUpdate)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same work with every slice on the calling thread, for the pool's speed-up.
void BM_AnimatedUpdateOneThread(benchmark::State& state) {
    runUpdates(state, true);
}
BENCHMARK(BM_AnimatedUpdateOneThread)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
