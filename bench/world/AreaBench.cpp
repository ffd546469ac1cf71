// The area's record, light mask and update step at the sizes the game meets: 512 filled
// chunks written and read back (against a plain copy of the record's bytes), the mask of a
// 256 x 256 x 64 area, and one update with 200 boxes resting on voxel ground.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "WorldClasses.h"
#include "physics/BoxGeometry.h"
#include "physics/Register.h"
#include "physics/RigidBody.h"
#include "physics/RigidBodyConfig.h"
#include "physics/ShapeConfig.h"
#include "physics/World.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Register.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Register.h"
#include "runtime/Collector.h"
#include "runtime/IntMap.h"
#include "world/area/Area.h"
#include "world/base/Register.h"

namespace {

using quonda::voxels::world::Chunk;
using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

int32_t setUp() {
    worldbench::registerWorldClasses();
    Materials::reset();
    return Materials::get_materials()->addMaterial(Material::createSolid(1).get());
}

// An area of 8 x 8 x 8 chunks, every cell filled.
rt::Ref<world::Area> filled(int32_t cube) {
    auto a = rt::make<world::Area>(8, 8, 8);
    for (int32_t z = 0; z < 8; ++z)
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                a->setIndex(x * 16, y * 16, z * 16, cube);
                a->getChunk(x, y, z)->fill(cube);
            }
    return a;
}

void BM_SaveFilledChunks(benchmark::State& state) {
    rt::Ref<world::Area> a = filled(setUp());
    for (auto _ : state) {
        auto out = rt::make<quonda::common::BytesOutput>();
        world::Area::save(a.get(), out.get());
        benchmark::DoNotOptimize(out->getBytes().data());
    }
}
BENCHMARK(BM_SaveFilledChunks)->Unit(benchmark::kMillisecond);

// The record of filled() and the id map that reads it back unchanged.
struct FilledRecord {
    rt::Ref<quonda::common::BytesOutput> out = rt::make<quonda::common::BytesOutput>();
    rt::Ref<rt::IntMap> map = rt::make<rt::IntMap>();
    FilledRecord() {
        const int32_t cube = setUp();
        filled(cube)->write(out.get());
        map->set(cube, rt::Dynamic(cube));
    }
    // Read in place, as Area::load reads a record's body.
    void readInto(world::Area& area) const {
        quonda::common::BytesInput in{std::span<const uint8_t>(out->getBytes())};
        area.read(&in, 14, map);
    }
};

// A load after an earlier area was freed (a save loaded again, an area left and entered).
// The chunks point back at their area, so the collector frees it, as between the game's
// frames.
void BM_ReadFilledChunks(benchmark::State& state) {
    const FilledRecord record;
    for (auto _ : state) {
        state.PauseTiming();
        auto b = rt::make<world::Area>(8, 8, 8);
        state.ResumeTiming();
        record.readInto(*b);
        benchmark::DoNotOptimize(b.get());
        state.PauseTiming();
        b = nullptr;
        rt::Collector::collect();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadFilledChunks)->Unit(benchmark::kMillisecond);

// The first load of a run: every area read stays alive until the end, so each pass reads
// into memory the program has not used before. A fixed number of passes bounds the memory.
void BM_ReadFilledChunksFirst(benchmark::State& state) {
    const FilledRecord record;
    std::vector<rt::Ref<world::Area>> kept;
    for (auto _ : state) {
        state.PauseTiming();
        kept.push_back(rt::make<world::Area>(8, 8, 8));
        state.ResumeTiming();
        record.readInto(*kept.back());
        benchmark::DoNotOptimize(kept.back().get());
    }
    kept.clear();
    rt::Collector::collect();
}
BENCHMARK(BM_ReadFilledChunksFirst)->Unit(benchmark::kMillisecond)->Iterations(12);

// The yardstick of the three above: one copy of the record's bytes into a buffer of its size.
void BM_CopyFilledChunksRecord(benchmark::State& state) {
    rt::Ref<world::Area> a = filled(setUp());
    auto out = rt::make<quonda::common::BytesOutput>();
    a->write(out.get());
    const std::vector<uint8_t>& bytes = out->getBytes();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_CopyFilledChunksRecord)->Unit(benchmark::kMillisecond);

void BM_LightMask(benchmark::State& state) {
    const int32_t cube = setUp();
    auto a = rt::make<world::Area>(16, 16, 4);
    for (int32_t y = 0; y < 256; y += 16)
        for (int32_t x = 0; x < 256; x += 16) a->setIndex(x, y, 5, cube);
    for (auto _ : state) {
        a->mask_dirty = true;
        benchmark::DoNotOptimize(a->getMask());
    }
}
BENCHMARK(BM_LightMask)->Unit(benchmark::kMillisecond);

void BM_UpdateWithRestingBoxes(benchmark::State& state) {
    const int32_t cube = setUp();
    auto a = rt::make<world::Area>(4, 4, 1);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) a->setIndex(x, y, 0, cube);
    for (int32_t i = 0; i < 200; ++i) {
        auto shape = rt::make<physics::ShapeConfig>();
        shape->geometry = rt::make<physics::BoxGeometry>(0.4, 0.4, 0.4);
        shape->collisionMask = -1;
        auto config = rt::make<physics::RigidBodyConfig>();
        config->position->set(2.5 + (i % 20) * 3, 2.5 + (i / 20) * 3, 1.4);
        auto body = rt::make<physics::RigidBody>(config);
        body->addShape(rt::make<physics::Shape>(shape));
        a->world->addRigidBody(body);
    }
    auto tick = rt::Dynamic(rt::make<quonda::event::FloatEvent>(rt::String("update"), 1.0));
    for (int i = 0; i < 200; ++i) a->update(tick);  // let them come to rest
    for (auto _ : state) a->update(tick);
}
BENCHMARK(BM_UpdateWithRestingBoxes)->Unit(benchmark::kMillisecond);

}  // namespace
