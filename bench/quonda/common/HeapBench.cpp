/*
 * Times filling and draining a heap through a dynamically typed comparison function, whose calls
 * are part of the measured cost.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "quonda/common/Heap.h"
#include "quonda/common/Random.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

using quonda::common::Heap;

// 100,000 operations on one heap ordered by a native comparison function: 50,000 insertions
// of pseudo-random numbers, then 50,000 removals.
static void BM_Heap100k(benchmark::State& state) {
    rt::Dynamic lessThan =
        rt::makeFunction([](rt::Args a) { return rt::Dynamic(a[0].asNumber() < a[1].asNumber()); }, 2);
    // A fixed seed, drawn from before the timed loop, gives every round the same input and keeps
    // number generation out of the figure.
    auto r = quonda::common::Random::createFromInt(1);
    std::vector<int32_t> values(50000);
    for (auto& v : values) v = r->nextInt(0, 1000000);
    for (auto _ : state) {
        auto h = rt::make<Heap>(lessThan);
        for (int32_t v : values) h->insert(v);
        for (size_t i = 0; i < values.size(); ++i) benchmark::DoNotOptimize(h->remove());
    }
    // Counts one insertion and one removal per value, so it must change with the size of values.
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Heap100k)->Unit(benchmark::kMillisecond);
