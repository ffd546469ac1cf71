// Rebuilding one chunk's ground and water meshes through the mesher's worker pool, copy
// into the chunk's own vertex storage included: a dense ground chunk close to the room of
// the mesher's output, a chunk with one belt line and one cable line, and a chunk of water
// layers whose levels alternate between 3 and 7.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "quonda/voxels/world/Chunk.h"
#include "render/mesh/MeshWorld.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"

namespace {

using world::GroundRenderer;
using world::GroundWord;

// A 3 x 3 x 1 chunk area with a stone floor; the chunk in the middle is the one meshed.
struct MeshBenchWorld {
    rt::Ref<world::Area> area;
    rt::Ref<GroundRenderer> renderer;

    MeshBenchWorld() {
        static const bool registered = (world::meshworld::registerClasses(), true);
        (void)registered;
        area = world::meshworld::floorArea(3, 3);
    }
    void meshMiddle() {
        renderer = rt::make<GroundRenderer>(area, rt::Ref<quonda::voxels::world::Chunk>(area->getChunk(1, 1, 0)));
    }
};

void BM_GroundDenseChunk(benchmark::State& state) {
    MeshBenchWorld w;
    // Cables with ladders on every side, one line of them in every layer above the floor:
    // nearly as many quads as the mesher's output holds, spread over the workers.
    for (int32_t z = 1; z < 16; ++z)
        for (int32_t x = 16; x < 25; ++x) w.area->setGround(x, 16 + z, z, GroundWord::CABLE | GroundWord::LADDER);
    w.meshMiddle();
    for (auto _ : state) {
        w.renderer->dirty |= GroundRenderer::GROUND_DIRTY;
        w.renderer->doUpdate();
    }
    state.counters["quads"] = w.renderer->quad_count;
}
BENCHMARK(BM_GroundDenseChunk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GroundBeltAndCableLines(benchmark::State& state) {
    MeshBenchWorld w;
    for (int32_t x = 16; x < 32; ++x) {
        w.area->setGround(x, 20, 1, GroundWord::BELT);
        w.area->setGround(x, 26, 1, GroundWord::CABLE);
    }
    w.meshMiddle();
    for (auto _ : state) {
        w.renderer->dirty |= GroundRenderer::GROUND_DIRTY;
        w.renderer->doUpdate();
    }
    state.counters["quads"] = w.renderer->quad_count;
}
BENCHMARK(BM_GroundBeltAndCableLines)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WaterAlternatingLevels(benchmark::State& state) {
    MeshBenchWorld w;
    // Every other layer holds water, its cells alternating between levels 3 and 7: no two
    // tops side by side merge.
    for (int32_t z = 1; z < 16; z += 2)
        for (int32_t y = 16; y < 32; ++y)
            for (int32_t x = 16; x < 32; ++x)
                w.area->setGround(x, y, z, GroundWord::withWaterLevel(0, (x + y) % 2 ? 3 : 7));
    w.meshMiddle();
    for (auto _ : state) w.renderer->updateWater();
    state.counters["quads"] = w.renderer->water ? w.renderer->water->quad_count : 0;
}
BENCHMARK(BM_WaterAlternatingLevels)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
