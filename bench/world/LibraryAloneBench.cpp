// The yardstick of BM_AreaUpdateWithItemsOnBelts: the physics library alone with the same
// bodies and steps (bench/physics/anchor), run in the same program so that the whole update's
// ratio to it reads off one run.

#include <benchmark/benchmark.h>

#include "anchor/LibraryAloneBelts.h"

namespace {

void BM_LibraryAloneItemsOnBelts(benchmark::State& state) {
    benchanchor::measureLibraryAloneBelts(state);
}
BENCHMARK(BM_LibraryAloneItemsOnBelts)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
