// The power network at the sizes the game meets: an area whose 10,000 cable cells are
// laid (as reading an area back lays them, one ground change each), and the flip of a
// 5,000-cell group whose only generator switches on and off.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "WorldClasses.h"
#include "physics/Register.h"
#include "quonda/common/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Register.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"
#include "world/power/PowerGroup.h"
#include "world/power/PowerNetwork.h"
#include "world/base/Register.h"

namespace {

constexpr int32_t kCable = 0x2;

void registerPowerBench() {
    worldbench::registerWorldClasses();
}

// Cables over every cell of a side x side square at height 1.
void layCables(world::Area& a, int32_t side, int32_t bits) {
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) a.setGround(x, y, 1, bits);
}

void BM_RebuildTenThousandCables(benchmark::State& state) {
    registerPowerBench();
    for (auto _ : state) {
        state.PauseTiming();
        auto a = rt::make<world::Area>(7, 7, 1);
        state.ResumeTiming();
        layCables(*a, 100, kCable);
        benchmark::DoNotOptimize(a->power->groups->length());
        state.PauseTiming();
        a = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RebuildTenThousandCables)->Unit(benchmark::kMillisecond);

void BM_FlipFiveThousandCellGroup(benchmark::State& state) {
    registerPowerBench();
    auto a = rt::make<world::Area>(5, 5, 1);
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 100; ++x) a->setGround(x, y, 1, kCable);
    rt::Ref<world::PowerGroup> group = a->power->getGroup(0, 0, 1);
    auto generator = rt::make<world::BaseObject>();
    group->addObject(generator);
    bool on = false;
    for (auto _ : state) {
        on = !on;
        generator->power_gen = on ? 1 : 0;
        group->updatePower(a);
        benchmark::DoNotOptimize(group->hasPower);
    }
}
BENCHMARK(BM_FlipFiveThousandCellGroup)->Unit(benchmark::kMillisecond);

}  // namespace
