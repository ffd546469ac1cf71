// Start-up cost of the GPU programs on the software rasteriser: compiling every program of
// the registry and linking each pair drawn with, as the system start does. Cold: Mesa's
// shader cache off; warm: its cache filled by the start before. The target is 1.5 s.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "ProgramBench.h"
#include "platform/Shaders.h"

namespace {

void ProgramsCompileAndLink(benchmark::State& state) {
    const bool cold = state.range(0) == 0;
    const std::string cacheDir = (std::filesystem::temp_directory_path() / "quonda-bench-mesa-shader-cache").string();
    programbench::startSystem(cold, cacheDir.c_str());  // its start has made them once
    for (auto _ : state) {
        state.PauseTiming();
        platform::Shaders::reset();
        programbench::runFrame(nullptr);  // the device lets the unused programs go
        state.ResumeTiming();
        platform::Shaders::init();
        glFinish();
    }
    state.SetLabel(cold ? "cold Mesa cache" : "warm Mesa cache");
    platform::System::shutdown();
}
BENCHMARK(ProgramsCompileAndLink)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
