// Re-meshing a generated terrain of 128 x 128 x 64 cells (256 chunks): stone, dirt, grass
// tops, ramps on the slopes, water and glass that see through, air above. Through the
// worker pool, then slice after slice on one thread, and the worst case of alternating
// corner blocks that draw two faces at every cell pair; last, the pool's own cost per job.
// Vertex buffers go to the recording fake GPU. Targets: 20,000 chunks/s through the pool,
// 0.2 ms per chunk on one thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cmath>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/System.h"
#include "quonda/common/Register.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Register.h"
#include "runtime/Function.h"

namespace {

using namespace quonda::voxels::world;

constexpr int kChunksX = 8, kChunksY = 8, kChunksZ = 4;

struct Palette {
    int32_t stone, dirt, grass, water, glass;
    int32_t ramp[4];  // grass slopes falling toward -x, +x, -y, +y
};

Palette makePalette() {
    Materials& reg = *Materials::get_materials();
    const auto add = [&](rt::Ref<Material> m) { return reg.addMaterial(m.get()); };
    const auto seeThrough = [&](int32_t texture, int32_t flags) {
        return add(rt::make<Material>(rt::makeArray(std::vector<rt::Dynamic>(6, rt::Dynamic(texture))), flags, 0));
    };
    Palette p{};
    p.stone = add(Material::createSolid(1));
    p.dirt = add(Material::createSolid(2));
    p.grass = add(Material::createCube(3, 2, 4));
    p.water = seeThrough(5, Material::FLAG_VISIBLE);
    p.glass = seeThrough(6, Material::FLAG_VISIBLE | Material::FLAG_BLOCK);
    const int32_t slopes[4] = {
        Material::RAMP_BOTTOM | Material::RAMP_RIGHT, Material::RAMP_BOTTOM | Material::RAMP_LEFT,
        Material::RAMP_BOTTOM | Material::RAMP_FRONT, Material::RAMP_BOTTOM | Material::RAMP_BACK};
    for (int k = 0; k < 4; ++k) p.ramp[k] = add(Material::createCube(3, 2, 4, slopes[k]));
    return p;
}

int height(int x, int y) {
    return static_cast<int>(24 + 8 * std::sin(x / 11.0) + 6 * std::cos(y / 9.0) + 3 * std::sin((x + y) / 5.0));
}

// The material of cell (x, y, z) of the terrain.
int32_t terrain(const Palette& p, int x, int y, int z) {
    const int h = height(x, y);
    if (z < h - 4) return p.stone;
    if (z < h) return p.dirt;
    if (z == h) {
        // A slope where a neighbour is one lower.
        if (height(x - 1, y) == h - 1) return p.ramp[0];
        if (height(x + 1, y) == h - 1) return p.ramp[1];
        if (height(x, y - 1) == h - 1) return p.ramp[2];
        if (height(x, y + 1) == h - 1) return p.ramp[3];
        return p.grass;
    }
    if (z <= 22) return p.water;
    if ((x % 23 == 5 && y % 19 == 7) && z < h + 6) return p.glass;
    return 0;
}

struct World {
    rt::Ref<GridChunkList> list;
    std::vector<rt::Ref<Chunk>> chunks;
};

World& world() {
    static World w = [] {
        platform::SystemOptions options;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        quonda::common::registerClasses();
        quonda::event::registerClasses();
        quonda::renderer::registerClasses();
        quonda::voxels::renderer::registerClasses();
        registerClasses();
        const Palette p = makePalette();
        World made;
        made.list = rt::make<GridChunkList>(kChunksX, kChunksY, kChunksZ);
        for (int cz = 0; cz < kChunksZ; ++cz)
            for (int cy = 0; cy < kChunksY; ++cy)
                for (int cx = 0; cx < kChunksX; ++cx) {
                    auto c = rt::make<Chunk>(rt::Dynamic(made.list), cx, cy, cz);
                    for (int i = 0; i < Chunk::CELLS; ++i)
                        c->data()->data[i] = static_cast<uint16_t>(
                            terrain(p, cx * 16 + Chunk::getX(i), cy * 16 + Chunk::getY(i), cz * 16 + Chunk::getZ(i)));
                    made.list->setChunk(c.get());
                    made.chunks.push_back(c);
                }
        return made;
    }();
    return w;
}

double slowestOfChunk = 0;

void remeshAll(benchmark::State& state, bool inTurn) {
    World& w = world();
    GenerateChunk::inTurn = inTurn;
    int64_t vertices = 0;
    for (auto _ : state) {
        for (const rt::Ref<Chunk>& c : w.chunks) {
            GenerateChunk::generate(c.get());
            vertices += c->vertexCount;
        }
    }
    GenerateChunk::inTurn = false;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.chunks.size()));
    state.counters["vertices/chunk"] =
        static_cast<double>(vertices) / static_cast<double>(state.iterations() * w.chunks.size());
}

void TerrainThroughThePool(benchmark::State& state) {
    remeshAll(state, false);
}
BENCHMARK(TerrainThroughThePool)->Unit(benchmark::kMillisecond)->UseRealTime();

void TerrainOnOneThread(benchmark::State& state) {
    remeshAll(state, true);
}
BENCHMARK(TerrainOnOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same meshes, timing each slice (through the pool, or slice after slice on one
// thread): a pool run lasts at least as long as its slowest slice, whatever the hand-off
// costs, and slices that take longer on the pool than in turn contend for something. Reports that slice's
// share of a chunk's slice time, and the slice time per chunk.
void TerrainSlowestSlice(benchmark::State& state) {
    World& w = world();
    GenerateChunk::inTurn = state.range(0) == 1;
    double total = 0, slowest = 0;
    std::mutex timing;
    const GenerateChunk::Handler timed = [&](GenerateChunk* m, GenThread* t) {
        const auto start = std::chrono::steady_clock::now();
        m->handleSlice(t);
        const double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard<std::mutex> g(timing);
        total += took;
        slowestOfChunk = std::max(slowestOfChunk, took);
    };
    for (auto _ : state) {
        for (const rt::Ref<Chunk>& c : w.chunks) {
            slowestOfChunk = 0;
            benchmark::DoNotOptimize(GenerateChunk::generateCustom(c.get(), timed));
            slowest += slowestOfChunk;
        }
    }
    GenerateChunk::inTurn = false;
    const double chunks = static_cast<double>(state.iterations() * w.chunks.size());
    state.SetItemsProcessed(static_cast<int64_t>(chunks));
    state.counters["sliceUs/chunk"] = total / chunks;
    state.counters["slowestSliceUs/chunk"] = slowest / chunks;
}
BENCHMARK(TerrainSlowestSlice)->Arg(0)->Arg(1)->ArgName("oneThread")->Unit(benchmark::kMillisecond)->UseRealTime();

// Alternating corner blocks in a chunk and all its neighbours: the largest meshes.
void AlternatingShapes(benchmark::State& state) {
    World& w = world();
    static rt::Ref<GridChunkList> list = [&] {
        Materials& reg = *Materials::get_materials();
        const int32_t a = reg.addMaterial(Material::createSolid(7, Material::RAMP_LEFT | Material::RAMP_BACK).get());
        const int32_t b = reg.addMaterial(Material::createSolid(8, Material::RAMP_LEFT | Material::RAMP_BACK).get());
        auto l = rt::make<GridChunkList>(3, 3, 3);
        for (int k = 0; k < 27; ++k) {
            auto c = rt::make<Chunk>(rt::Dynamic(l), k % 3, (k / 3) % 3, k / 9);
            for (int i = 0; i < Chunk::CELLS; ++i)
                c->data()->data[i] = (Chunk::getX(i) + Chunk::getY(i) + Chunk::getZ(i)) & 1 ? a : b;
            l->setChunk(c.get());
        }
        return l;
    }();
    (void)w;
    // Every run of this chunk is cut at the capacity with a console line: keep them quiet.
    quonda::common::TraceOutput::set(rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 2));
    GenerateChunk::inTurn = state.range(0) == 1;
    Chunk* centre = list->getChunk(1, 1, 1);
    for (auto _ : state) {
        centre->dirty |= Chunk::VBO_DIRTY;
        benchmark::DoNotOptimize(centre->canRender());
    }
    GenerateChunk::inTurn = false;
    quonda::common::TraceOutput::set(rt::Dynamic());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AlternatingShapes)->Arg(0)->Arg(1)->ArgName("oneThread")->Unit(benchmark::kMicrosecond)->UseRealTime();

// The pool's own cost per job: a job posted to all 17 workers and waited for, each run
// busy for the given number of microseconds of its thread's CPU time (0: empty). With
// work, time per job against 17 x work / cores shows how the pool scales with cores.
void JobThroughThePool(benchmark::State& state) {
    world();
    const double work = static_cast<double>(state.range(0));
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int64_t> byCaller{0};
    const GenerateChunk::Job job = [work, caller, &byCaller](GenThread*) {
        if (std::this_thread::get_id() == caller) byCaller.fetch_add(1, std::memory_order_relaxed);
        if (work <= 0) return;
        timespec a, b;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        do clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        while ((b.tv_sec - a.tv_sec) * 1e6 + (b.tv_nsec - a.tv_nsec) / 1e3 < work);
    };
    for (auto _ : state) {
        GenerateChunk::beginThreads(job);
        GenerateChunk::waitThreads();
    }
    state.SetItemsProcessed(state.iterations());
    // The share of the runs that the waiting caller did itself.
    state.counters["byCaller"] =
        static_cast<double>(byCaller.load()) / static_cast<double>(state.iterations() * GenerateChunk::THREADS);
}
BENCHMARK(JobThroughThePool)->Arg(0)->Arg(5)->ArgName("usPerRun")->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
