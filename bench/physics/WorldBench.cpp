/*
 * Times World::step with 1,000 boxes kept awake, the same step after the boxes have been left
 * alone for a while, and single ray casts among the boxes. Each benchmark builds its own scene
 * through boxField, which fills the caller's vector with the dropped boxes and returns the world
 * that holds them. The setup runs before the timing loop, so its cost stays out of the figures.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "physics/BoxGeometry.h"
#include "physics/World.h"

namespace {

using namespace physics;

rt::Ref<RigidBody> boxBody(int32_t type, double x, double y, double z, double hx, double hy, double hz) {
    auto shape = rt::make<ShapeConfig>();
    shape->geometry = rt::make<BoxGeometry>(hx, hy, hz);
    auto config = rt::make<RigidBodyConfig>();
    config->type = type;
    config->position->set(x, y, z);
    config->linearDamping = 10;
    config->angularDamping = 1;
    auto body = rt::make<RigidBody>(config);
    body->addShape(rt::make<Shape>(shape));
    return body;
}

// 1,000 boxes dropped in a 32 x 32 grid onto a box floor, as the game steps them (h = 1/120).
rt::Ref<World> boxField(std::vector<rt::Ref<RigidBody>>& boxes) {
    auto world = rt::make<World>();
    world->setGravity(0, 0, -15);
    world->addRigidBody(boxBody(RigidBodyConfig::STATIC, 32, 32, -1, 40, 40, 1));
    for (int i = 0; i < 1000; ++i) {
        // Centres stand 2 apart from 1 to 63: i = 33 gives (3, 3) and the last, i = 999, gives
        // (15, 63). Half sides of 0.4 leave gaps of 1.2, and the undersides start 0.2 above the
        // floor's top at z = 0.
        boxes.push_back(boxBody(RigidBodyConfig::DYNAMIC, (i % 32) * 2 + 1, (i / 32) * 2 + 1, 0.6, 0.4, 0.4, 0.4));
        world->addRigidBody(boxes.back());
    }
    return world;
}

void BM_StepAwakeBoxes(benchmark::State& state) {
    std::vector<rt::Ref<RigidBody>> boxes;
    auto world = boxField(boxes);
    for (auto _ : state) {
        // Woken before each step, or boxes that come to rest could fall asleep and make later
        // iterations cheaper.
        for (auto& b : boxes) b->wakeUp();
        world->step(1.0 / 120);
    }
}
BENCHMARK(BM_StepAwakeBoxes)->Unit(benchmark::kMillisecond);

void BM_StepSleepingBoxes(benchmark::State& state) {
    std::vector<rt::Ref<RigidBody>> boxes;
    auto world = boxField(boxes);
    // 1,200 steps of 1/120 s give the boxes ten simulated seconds to land and fall asleep before
    // the timing.
    for (int i = 0; i < 1200; ++i) world->step(1.0 / 120);
    for (auto _ : state) world->step(1.0 / 120);
}
BENCHMARK(BM_StepSleepingBoxes)->Unit(benchmark::kMicrosecond);

struct CountHits : RayCastCallback {
    int hits = 0;
    void process(Shape*, RayCastHit*) override { ++hits; }
};

// Random rays of 8 units among the boxes.
void BM_RaysAmongBoxes(benchmark::State& state) {
    std::vector<rt::Ref<RigidBody>> boxes;
    auto world = boxField(boxes);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(0, 64), dir(-1, 1);
    auto from = rt::make<Vec3>(), to = rt::make<Vec3>();
    CountHits count;
    for (auto _ : state) {
        // The world is never stepped here, so the boxes' tops stay at z = 1. Rays start above them
        // at 1.5 and end at -4.5, below the floor.
        from->set(at(rng), at(rng), 1.5);
        to->set(from->x + dir(rng) * 5, from->y + dir(rng) * 5, from->z - 6);
        world->rayCast(&count, from.get(), to.get());
    }
    benchmark::DoNotOptimize(count.hits);
}
BENCHMARK(BM_RaysAmongBoxes);

}  // namespace
