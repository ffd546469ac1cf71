// The narrow phase of 10,000 spheres resting on one floor box, each pair as the library runs it
// plainly (sphere against box), as its own compound-against-compound algorithm runs it for
// bodies that are compounds of one shape, and as the kit's single-shape pair runs it for the
// same compounds (the kit makes every body a compound of its shapes), walked by the library's
// pair cache and by the kit's. Every sphere has a shape of its own in all of them, as every kit
// body has, so the figures differ by the wrapping and the walk alone.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "physics/PairCache.h"
#include "physics/SingleShapePairAlgorithm.h"

namespace {

enum class Wrap { Plain, LibraryCompounds, KitCompounds };

class RestingSpheres {
public:
    RestingSpheres(Wrap wrap, bool kitPairCache) : broadphase_(kitPairCache ? &kitPairCache_ : nullptr) {
        if (wrap == Wrap::KitCompounds)
            dispatcher_.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &kitPairs_);
        add(std::make_unique<btBoxShape>(btVector3(64, 64, 0.5001)), 64, 64, 0.5, 0x100, -1, wrap);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) add(std::make_unique<btSphereShape>(0.25), x + 0.5, y + 0.5, 1.25, 4, -5, wrap);
        world_.performDiscreteCollisionDetection();  // the pairs found and their algorithms made
    }
    ~RestingSpheres() {
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }
    void narrowPhase() {
        dispatcher_.dispatchAllCollisionPairs(world_.getPairCache(), world_.getDispatchInfo(), &dispatcher_);
    }
    int touching() const {
        int n = 0;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i)
            n += dispatcher_.getManifoldByIndexInternal(i)->getNumContacts() > 0;
        return n;
    }

private:
    void add(std::unique_ptr<btCollisionShape> shape, double x, double y, double z, int group, int mask, Wrap wrap) {
        auto object = std::make_unique<btCollisionObject>();
        object->getWorldTransform().setOrigin(btVector3(x, y, z));
        if (wrap == Wrap::Plain) {
            object->setCollisionShape(shape.get());
        } else {
            auto compound = std::make_unique<btCompoundShape>(true);
            compound->addChildShape(btTransform::getIdentity(), shape.get());
            object->setCollisionShape(compound.get());
            shapes_.push_back(std::move(compound));
        }
        shapes_.push_back(std::move(shape));
        world_.addCollisionObject(object.get(), group, mask);
        objects_.push_back(std::move(object));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    physics::PairCache kitPairCache_;  // before the broad phase, which uses it until its end
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
    physics::SingleShapePairAlgorithm::CreateFunc kitPairs_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

void narrowPhase(benchmark::State& state, Wrap wrap, bool kitPairCache = false) {
    RestingSpheres scene(wrap, kitPairCache);
    for (auto _ : state) scene.narrowPhase();
    state.counters["touching"] = scene.touching();
}

void BM_NarrowPhasePlainPairs(benchmark::State& state) {
    narrowPhase(state, Wrap::Plain);
}
BENCHMARK(BM_NarrowPhasePlainPairs)->Unit(benchmark::kMillisecond);

void BM_NarrowPhaseLibraryCompoundPairs(benchmark::State& state) {
    narrowPhase(state, Wrap::LibraryCompounds);
}
BENCHMARK(BM_NarrowPhaseLibraryCompoundPairs)->Unit(benchmark::kMillisecond);

void BM_NarrowPhaseKitSingleShapePairs(benchmark::State& state) {
    narrowPhase(state, Wrap::KitCompounds);
}
BENCHMARK(BM_NarrowPhaseKitSingleShapePairs)->Unit(benchmark::kMillisecond);

void BM_NarrowPhaseKitSingleShapePairsKitPairCache(benchmark::State& state) {
    narrowPhase(state, Wrap::KitCompounds, true);
}
BENCHMARK(BM_NarrowPhaseKitSingleShapePairsKitPairCache)->Unit(benchmark::kMillisecond);

}  // namespace
