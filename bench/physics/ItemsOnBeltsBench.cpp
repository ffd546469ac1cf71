// The area's update with 10,000 loose items on 100 powered belts, read against the physics
// library alone: the same bodies and steps in the library (the yardstick, also run by
// bench_world beside the whole update, so that ratio reads off one run), and in the kit over
// it, with the floor the library's box (the kit's compound pairs and contact report against the
// library's own pairs), and with the same box as a custom geometry that the kit's detector
// serves (the kit's custom pair, as the voxel ground's cells are served, without their walk).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "anchor/LibraryAloneBelts.h"
#include "physics/BoxGeometry.h"
#include "physics/ConvexDetector.h"
#include "physics/CustomGeometry.h"
#include "physics/SphereGeometry.h"
#include "physics/World.h"

namespace {

using namespace physics;

void BM_LibraryAloneItemsOnBelts(benchmark::State& state) {
    benchanchor::measureLibraryAloneBelts(state);
}
BENCHMARK(BM_LibraryAloneItemsOnBelts)->Unit(benchmark::kMillisecond)->Iterations(50);

// The floor's box, 128 x 128 cells with its top where the cells' shapes reach.
rt::Ref<BoxGeometry> floorBox() {
    return rt::make<BoxGeometry>(64, 64, 0.5001);
}

// The floor as a custom geometry: its box answers for it, and its detector stands the box where
// the floor stands and runs the kit's convex detector, as the ground's detector does per cell.
class CustomFloor : public CustomGeometry {
public:
    rt::Ref<BoxGeometry> box = floorBox();
    void computeAabb(Aabb* out, Transform* t) const override { box->computeAabb(out, t); }
};

class CustomFloorDetector : public Detector {
public:
    CustomFloorDetector(bool swapped, rt::Ref<BoxGeometry> box) : Detector(swapped), box_(std::move(box)) {}
    void detectImpl(DetectorResult* r, Geometry*, Geometry* other, Transform* floor, Transform* at) override {
        convex_->detectImpl(r, box_.get(), other, floor, at);
    }

private:
    rt::Ref<BoxGeometry> box_;
    rt::Ref<ConvexDetector> convex_ = rt::make<ConvexDetector>();
};

// The kit's bodies of the same scene: items as the game makes them, the floor one box.
struct KitBelts {
    rt::Ref<World> world = rt::make<World>();
    std::vector<rt::Ref<RigidBody>> items;

    explicit KitBelts(bool customFloor) {
        world->setGravity(0, 0, -15);
        auto floorShape = rt::make<ShapeConfig>();
        floorShape->collisionGroup = 0x100;
        floorShape->collisionMask = -1;
        if (customFloor) {
            auto floor = rt::make<CustomFloor>();
            CollisionMatrix* m = world->getCollisionMatrix();
            for (int32_t t = Geometry::SPHERE; t <= Geometry::CONVEX_HULL; ++t) {
                m->setDetector(t, Geometry::CUSTOM, rt::make<CustomFloorDetector>(true, floor->box));
                m->setDetector(Geometry::CUSTOM, t, rt::make<CustomFloorDetector>(false, floor->box));
            }
            floorShape->geometry = floor;
        } else {
            floorShape->geometry = floorBox();
        }
        auto floorConfig = rt::make<RigidBodyConfig>();
        floorConfig->type = RigidBodyConfig::STATIC;
        floorConfig->position->set(64, 64, 0.5);
        auto floor = rt::make<RigidBody>(floorConfig);
        floor->addShape(rt::make<Shape>(floorShape));
        world->addRigidBody(floor);
        auto itemShape = rt::make<ShapeConfig>();
        itemShape->geometry = rt::make<SphereGeometry>(0.25);
        itemShape->collisionGroup = 4;
        itemShape->collisionMask = -5;
        itemShape->density = 0.1;
        itemShape->friction = 10;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                auto config = rt::make<RigidBodyConfig>();
                config->linearDamping = 10;
                config->position->set(x + 0.5, y + 0.5, 1.25);
                auto item = rt::make<RigidBody>(config);
                item->addShape(rt::make<Shape>(itemShape));
                item->setRotationFactor(0, 0, 0);
                world->addRigidBody(item);
                items.push_back(item);
            }
    }
    void settle() {
        world->step(1.0 / 120);
        world->step(1.0 / 120);
    }
    void update() {
        for (auto& b : items) {
            double x, y, z;
            b->readPosition(x, y, z);
            if (std::floor(x) < 100) b->setPosition(x + 0.125, y, z);
        }
        settle();
    }
};

void kitItemsOnBelts(benchmark::State& state, bool customFloor) {
    KitBelts scene(customFloor);
    for (int i = 0; i < 20; ++i) scene.settle();
    for (auto _ : state) scene.update();
    state.counters["items"] = double(scene.items.size());
    state.counters["contacts"] = scene.world->getNumContacts();
}

void BM_KitItemsOnBelts(benchmark::State& state) {
    kitItemsOnBelts(state, false);
}
BENCHMARK(BM_KitItemsOnBelts)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_KitItemsOnBeltsCustomFloor(benchmark::State& state) {
    kitItemsOnBelts(state, true);
}
BENCHMARK(BM_KitItemsOnBeltsCustomFloor)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
