// A world particle batch holding its full 512 particles: one emitter step (gravity and the
// generic step of every particle, the filter and the bounds), and the rewrite of its vertex
// data. Both run every frame for every live effect. Target (Release): a frame of 20 full
// batches, each stepped and rewritten, in 2 ms, with no allocation per live particle.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/common/Register.h"
#include "quonda/display/Register.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/particles/ParticleSystem3D.h"
#include "quonda/particles/Register.h"
#include "quonda/renderer/Register.h"
#include "runtime/Register.h"
#include "script/InterpClasses.h"
#include "script/Register.h"
#include "support/AllocationCount.h"

namespace {

using quonda::particles::ParticleInfo;
using quonda::particles::ParticleSystem3D;

// A batch whose definition fills it at once with particles that never fade.
rt::Ref<ParticleSystem3D> fullBatch() {
    rt::registerRuntimeClasses();
    script::registerClasses();
    script::registerInterpClasses();
    platform::registerClasses();
    quonda::common::registerClasses();
    quonda::registerClasses();
    quonda::renderer::registerClasses();
    quonda::display::registerClasses();
    quonda::particles::registerClasses();
    auto root =
        platform::Xml::parse(rt::String("<particles power='1000' gravityZ='-0.001'>"
                                        "<spawn>particle.decay = -1; particle.velX = 0.01;</spawn></particles>"))
            ->firstElement();
    auto info =
        rt::make<ParticleInfo>(rt::String("bench"), rt::make<quonda::eventscript::XmlPath>(root, rt::String("data/")));
    auto s = rt::make<ParticleSystem3D>(info);
    s->step(1);
    return s;
}

void BM_StepOfAFullBatch(benchmark::State& state) {
    auto s = fullBatch();
    for (auto _ : state) benchmark::DoNotOptimize(s->step(1));
    state.SetItemsProcessed(state.iterations() * s->count());
}
BENCHMARK(BM_StepOfAFullBatch);

void BM_VertexRewriteOfAFullBatch(benchmark::State& state) {
    auto s = fullBatch();
    s->update();
    for (auto _ : state) s->update();
    state.SetItemsProcessed(state.iterations() * s->count());
}
BENCHMARK(BM_VertexRewriteOfAFullBatch);

// One frame of 20 full batches: each stepped and its vertices rewritten.
void BM_FrameOfTwentyFullBatches(benchmark::State& state) {
    std::vector<rt::Ref<ParticleSystem3D>> batches;
    for (int i = 0; i < 20; ++i) batches.push_back(fullBatch());
    int64_t particles = 0;
    for (auto& s : batches) {
        s->update();
        particles += s->count();
    }
    const int64_t before = benchsupport::allocations.load();
    for (auto _ : state)
        for (auto& s : batches) {
            s->step(1);
            s->update();
        }
    const double perFrame = double(benchsupport::allocations.load() - before) / double(state.iterations());
    state.counters["allocs/frame"] = perFrame;
    state.counters["allocs/particle"] = perFrame / double(particles);
}
BENCHMARK(BM_FrameOfTwentyFullBatches)->Unit(benchmark::kMicrosecond);

}  // namespace
