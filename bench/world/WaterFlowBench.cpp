// The water flow at game size: a 128 x 128 x 64 area whose 32 x 32 x 8 pool loses one wall,
// stepped while the water pours out; counts the queued cells each step examines.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "WorldClasses.h"
#include "physics/Register.h"
#include "quonda/common/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Register.h"
#include "runtime/IntMap.h"
#include "world/area/Area.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"
#include "world/base/Register.h"

namespace {

using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

// A water-tight stone cube.
int32_t flowSetUp() {
    worldbench::registerWorldClasses();
    Materials::reset();
    auto stone = rt::make<Material>(rt::makeArray({1, 1, 1, 1, 1, 1}), 0xCFF, 0);
    return Materials::get_materials()->addMaterial(stone.get());
}

// The pool lies over x, y in 8..39 and z in 1..8, walled on every side; the wall at x = 40 is
// mined before the flow starts.
rt::Ref<world::Area> poolArea(int32_t stone) {
    auto a = rt::make<world::Area>(8, 8, 4);
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x) a->setIndex(x, y, 0, stone);
    for (int32_t z = 1; z <= 8; ++z)
        for (int32_t i = 7; i <= 40; ++i) {
            a->setIndex(i, 7, z, stone), a->setIndex(i, 40, z, stone);
            a->setIndex(7, i, z, stone), a->setIndex(40, i, z, stone);
        }
    for (int32_t z = 1; z <= 8; ++z)
        for (int32_t y = 8; y < 40; ++y)
            for (int32_t x = 8; x < 40; ++x) a->setGround(x, y, z, world::GroundWord::withWaterLevel(0, 7));
    a->waterFlowTiles = nullptr;
    for (int32_t z = 1; z <= 8; ++z)
        for (int32_t y = 8; y < 40; ++y) a->setIndex(40, y, z, 0);
    return a;
}

void BM_WaterFlowAfterMinedWall(benchmark::State& state) {
    const int32_t stone = flowSetUp();
    int64_t examined = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rt::Ref<world::Area> a = poolArea(stone);
        state.ResumeTiming();
        for (int32_t step = 0; step < 60 && a->waterFlowTiles; ++step) {
            examined += int64_t(a->waterFlowTiles->size());
            a->stepWater();
        }
    }
    state.SetItemsProcessed(examined);
}
BENCHMARK(BM_WaterFlowAfterMinedWall)->Unit(benchmark::kMillisecond);

}  // namespace
