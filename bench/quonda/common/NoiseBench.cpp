#include <benchmark/benchmark.h>

#include "quonda/common/Noise.h"

using quonda::common::Noise;

// One call of the noise function at ever-changing points inside many cells.
static void BM_NoiseNoise(benchmark::State& state) {
    double x = 0.123, y = 4.567, z = -8.9;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Noise::noise(x, y, z));
        x += 0.37;
        y += 0.11;
        z += 0.29;
    }
}
BENCHMARK(BM_NoiseNoise);

// One call of the fractal sum with its default 16 octaves.
static void BM_NoiseFBm(benchmark::State& state) {
    double x = 0.123, y = 4.567, z = -8.9;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Noise::fBm(x, y, z));
        x += 0.37;
        y += 0.11;
        z += 0.29;
    }
}
BENCHMARK(BM_NoiseFBm);
