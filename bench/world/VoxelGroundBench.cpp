// The voxel ground in the physics kit, single-threaded at the game's sub-step h = 1/120:
// 1,000 boxes on a floor of cubes with ramps, awake and asleep, and short rays over
// generated terrain among them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "WorldClasses.h"
#include "physics/BoxGeometry.h"
#include "physics/Register.h"
#include "physics/RigidBody.h"
#include "physics/RigidBodyConfig.h"
#include "physics/ShapeConfig.h"
#include "quonda/common/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Register.h"
#include "world/area/Area.h"
#include "world/base/Register.h"

namespace {

using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

constexpr double H = 1.0 / 120;

struct Ground {
    int32_t cube = 0;
    std::vector<int32_t> ramps;  // materials of a few ramp shapes
};

Ground materials() {
    worldbench::registerWorldClasses();
    Materials::reset();
    Ground g;
    g.cube = Materials::get_materials()->addMaterial(Material::createSolid(1).get());
    for (int32_t code : {69, 97, 73, 81})
        g.ramps.push_back(Materials::get_materials()->addMaterial(Material::createSolid(1, code).get()));
    return g;
}

rt::Ref<physics::RigidBody> box(double x, double y, double z) {
    auto shape = rt::make<physics::ShapeConfig>();
    shape->geometry = rt::make<physics::BoxGeometry>(0.4, 0.4, 0.4);
    shape->collisionMask = -1;  // meets the ground's group
    auto config = rt::make<physics::RigidBodyConfig>();
    config->position->set(x, y, z);
    config->linearDamping = 10;
    config->angularDamping = 1;
    auto body = rt::make<physics::RigidBody>(config);
    body->addShape(rt::make<physics::Shape>(shape));
    return body;
}

// A floor of cubes at z = 0 over 64 x 64 cells with a ramp on every ninth cell at z = 1, and
// 1,000 boxes dropped in a 32 x 32 grid above it.
rt::Ref<world::Area> boxField(std::vector<rt::Ref<physics::RigidBody>>& boxes) {
    Ground g = materials();
    auto area = rt::make<world::Area>(4, 4, 1);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            area->setIndex(x, y, 0, g.cube);
            if ((x * 7 + y * 3) % 9 == 0) area->setIndex(x, y, 1, g.ramps[size_t(x + y) % g.ramps.size()]);
        }
    for (int i = 0; i < 1000; ++i) {
        boxes.push_back(box((i % 32) * 2 + 1.5, (i / 32) * 2 + 1.5, 2.6));
        area->world->addRigidBody(boxes.back());
    }
    return area;
}

void BM_AwakeBoxesOnVoxelFloor(benchmark::State& state) {
    std::vector<rt::Ref<physics::RigidBody>> boxes;
    auto area = boxField(boxes);
    for (int i = 0; i < 120; ++i) area->world->step(H);
    for (auto _ : state) {
        for (auto& b : boxes) b->wakeUp();
        area->world->step(H);
    }
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AwakeBoxesOnVoxelFloor)->Unit(benchmark::kMillisecond);

void BM_SleepingBoxesOnVoxelFloor(benchmark::State& state) {
    std::vector<rt::Ref<physics::RigidBody>> boxes;
    auto area = boxField(boxes);
    for (int i = 0; i < 1200; ++i) area->world->step(H);
    for (auto _ : state) area->world->step(H);
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SleepingBoxesOnVoxelFloor)->Unit(benchmark::kMicrosecond);

// Terrain of columns 2 to 9 cells high with ramps on some tops, the boxes resting on it, and
// random rays of 8 cells from above the surface through the area's ray query. Built once:
// the benchmark runs its body several times.
struct Terrain {
    std::vector<rt::Ref<physics::RigidBody>> boxes;
    rt::Ref<world::Area> area;
    std::vector<double> rays;  // from and to, 6 numbers a ray

    Terrain() {
        area = boxField(boxes);
        Ground g = materials();
        std::mt19937 rng(7);
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                const int32_t top = 2 + int32_t((x * 13 + y * 7 + (x * y) % 5) % 8);
                for (int32_t z = 0; z < top; ++z) area->setIndex(x, y, z, g.cube);
                if (rng() % 4 == 0) area->setIndex(x, y, top, g.ramps[rng() % g.ramps.size()]);
            }
        for (auto& b : boxes) b->setPosition(b->getPosition()->x, b->getPosition()->y, 12);
        for (int i = 0; i < 300; ++i) area->world->step(H);
        std::uniform_real_distribution<double> at(4, 60), height(6, 14), dir(-1, 1);
        for (int i = 0; i < 4096; ++i) {
            double dx = dir(rng), dy = dir(rng), dz = dir(rng) - 0.5;
            const double scale = 8 / std::sqrt(dx * dx + dy * dy + dz * dz);
            const double x = at(rng), y = at(rng), z = height(rng);
            rays.insert(rays.end(), {x, y, z, x + dx * scale, y + dy * scale, z + dz * scale});
        }
    }
};

void BM_RaysOverTerrain(benchmark::State& state) {
    static Terrain t;
    size_t i = 0;
    double sum = 0;
    for (auto _ : state) {
        const double* r = &t.rays[(i++ % 4096) * 6];
        sum += t.area->raytraceXYZ(false, rt::Dynamic(), r[0], r[1], r[2], r[3], r[4], r[5]);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rays/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaysOverTerrain)->Unit(benchmark::kMicrosecond);

}  // namespace
