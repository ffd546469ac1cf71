#include <benchmark/benchmark.h>

#include "quonda/common/Bounds3D.h"
#include "quonda/common/Range.h"
#include "quonda/renderer/Point.h"

using quonda::common::Bounds3D_Float;
using quonda::common::Bounds3D_Int;
using quonda::renderer::Point;

namespace {

// One million segment tests against one box, alternating hits and misses so that the
// branch predictor sees both outcomes; the shared range is reused, nothing allocates.
template <class Box>
void issectMillion(benchmark::State& state) {
    auto box = rt::make<Box>(0, 0, 0, 16, 16, 16);
    auto a = rt::make<Point>(-4, 3, 5);
    auto b = rt::make<Point>(20, 11, 9);
    auto c = rt::make<Point>(-4, 30, 5);
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000000; i += 2) {
            hits += !box->issect(a.get(), b.get())->isEmpty();
            hits += !box->issect(a.get(), c.get())->isEmpty();
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["calls/s"] =
        benchmark::Counter(1e6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(issectMillion<Bounds3D_Float>)->Name("Bounds3D_Float.issect/1e6")->Unit(benchmark::kMillisecond);
BENCHMARK(issectMillion<Bounds3D_Int>)->Name("Bounds3D_Int.issect/1e6")->Unit(benchmark::kMillisecond);
