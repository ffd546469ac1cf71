#include <benchmark/benchmark.h>

#include "quonda/common/Dequeue.h"

using quonda::common::Dequeue;

// 100,000 operations on one queue: 50,000 insertions at alternating ends (growing the ring
// from its first 8 slots), then 50,000 removals from alternating ends.
static void BM_Dequeue100k(benchmark::State& state) {
    for (auto _ : state) {
        auto q = rt::make<Dequeue>();
        for (int32_t i = 0; i < 50000; ++i) {
            if (i & 1)
                q->addFirst(i);
            else
                q->addLast(i);
        }
        for (int32_t i = 0; i < 50000; ++i) benchmark::DoNotOptimize(i & 1 ? q->removeFirst() : q->removeLast());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Dequeue100k)->Unit(benchmark::kMillisecond);

// The same 100,000 operations on a queue that has already grown to its size, so that the
// figure shows the operations without the doublings and the first touch of new memory.
static void BM_Dequeue100kGrown(benchmark::State& state) {
    auto q = rt::make<Dequeue>();
    for (int32_t i = 0; i < 50000; ++i) q->addLast(i);
    q->clear();
    for (auto _ : state) {
        for (int32_t i = 0; i < 50000; ++i) {
            if (i & 1)
                q->addFirst(i);
            else
                q->addLast(i);
        }
        for (int32_t i = 0; i < 50000; ++i) benchmark::DoNotOptimize(i & 1 ? q->removeFirst() : q->removeLast());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Dequeue100kGrown)->Unit(benchmark::kMillisecond);
