// Loose items on belts and path search at the sizes the game meets: 10,000 loose items on
// 100 powered belts of 100 tiles (the items' step alone, and the whole update with its
// physics), and a path across an open 128 x 128 area, without and with objects to avoid
// (PlainPathBench.cpp has the plain search of the same grid they compare with).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "WorldClasses.h"
#include "physics/BoxGeometry.h"
#include "physics/RigidBody.h"
#include "physics/RigidBodyConfig.h"
#include "physics/Shape.h"
#include "physics/ShapeConfig.h"
#include "physics/World.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/common/Node3D.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/particles/Register.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "render/Register.h"
#include "runtime/Register.h"
#include "script/InterpClasses.h"
#include "script/Register.h"
#include "world/area/Area.h"
#include "world/area/AreaItems.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/state/GameState.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"

namespace {

using quonda::voxels::world::Chunk;
using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

rt::Ref<quonda::eventscript::IXml> beltBenchXml(const char* text) {
    return rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(rt::String(text))->firstElement(),
                                                  rt::String("data/core/"));
}

// The classes, the script globals definitions are made with, and one solid material.
int32_t beltBenchSetUp() {
    rt::registerRuntimeClasses();
    script::registerClasses();
    script::registerInterpClasses();
    platform::registerClasses();
    quonda::common::mutable_::registerClasses();
    quonda::registerClasses();
    quonda::particles::registerClasses();
    quonda::voxels::animation::registerClasses();
    render::registerClasses();
    worldbench::registerWorldClasses();
    if (!quonda::data::ModHandler::vars)
        quonda::data::ModHandler::vars = quonda::eventscript::EventHandler::createVariables();
    Materials::reset();
    return Materials::get_materials()->addMaterial(Material::createSolid(1).get());
}

rt::Ref<world::Area> beltBenchFlatArea(int32_t chunks, int32_t solid) {
    auto a = rt::make<world::Area>(chunks, chunks, 1);
    for (int32_t y = 0; y < chunks * 16; ++y)
        for (int32_t x = 0; x < chunks * 16; ++x) a->setIndex(x, y, 0, solid);
    return a;
}

// A ground word written past the power network, which powers nothing here.
void beltBenchWord(world::Area& a, int32_t x, int32_t y, int32_t z, int32_t word) {
    Chunk* c = a.getChunk(x >> 4, y >> 4, z >> 4);
    c->flags()->data[size_t(Chunk::getIdx(x & 15, y & 15, z & 15))] = uint16_t(word);
}

// 100 rows of 100 powered belts running +x, one resting loose stone on each tile.
rt::Ref<world::Area> beltArea() {
    const int32_t solid = beltBenchSetUp();
    rt::Ref<world::Area> a = beltBenchFlatArea(8, solid);
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x) a->setIndex(x, y, 1, 0);  // chunks of the item level
    auto stone = world::BaseInfo::create<world::ItemInfo>(beltBenchXml("<item id=\"stone\"/>"));
    auto dir = rt::make<quonda::renderer::Point>();
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            beltBenchWord(*a, x, y, 1, 5);
            a->items->dropItem(rt::Dynamic(rt::make<world::Item>(stone, 1)), rt::Dynamic(), rt::Dynamic(), x + 0.5,
                               y + 0.5, 1.25, rt::Dynamic(dir), 0);
        }
    // Let them come to rest on the belts (without carrying them yet).
    for (int i = 0; i < 20; ++i) a->handlePhysics(1);
    return a;
}

void BM_AreaItemsStepOnBelts(benchmark::State& state) {
    rt::Ref<world::Area> a = beltArea();
    for (auto _ : state) {
        state.PauseTiming();
        a->handlePhysics(1);
        state.ResumeTiming();
        a->items->step(1);
    }
    state.counters["items"] = double(a->items->items->length());
}
BENCHMARK(BM_AreaItemsStepOnBelts)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_AreaUpdateWithItemsOnBelts(benchmark::State& state) {
    rt::Ref<world::Area> a = beltArea();
    for (auto _ : state) {
        a->handlePhysics(1);
        a->items->step(1);
    }
}
BENCHMARK(BM_AreaUpdateWithItemsOnBelts)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_PathfindOpenArea(benchmark::State& state) {
    rt::Ref<world::Area> a = beltBenchFlatArea(8, beltBenchSetUp());
    for (auto _ : state) benchmark::DoNotOptimize(a->pathfind(4.5, 4.5, 1, 64.5, 64.5, 1, 0));
    state.counters["steps"] = a->pathfind(4.5, 4.5, 1, 64.5, 64.5, 1, 0)->depth;
}
BENCHMARK(BM_PathfindOpenArea)->Unit(benchmark::kMillisecond);

// The same search for a walker whose mask the objects' blocks share, among 100 boxes.
void BM_PathfindAmongObjects(benchmark::State& state) {
    rt::Ref<world::Area> a = beltBenchFlatArea(8, beltBenchSetUp());
    auto info = rt::make<world::BaseObjectInfo>(rt::String("crate"), rt::String("object"),
                                                beltBenchXml("<object id=\"crate\"/>"));
    info->block = 2;
    std::mt19937 random(7);
    std::vector<rt::Ref<world::BaseObject>> objects;
    for (int i = 0; i < 100; ++i) {
        auto o = rt::make<world::BaseObject>(info, nullptr);
        auto shape = rt::make<physics::ShapeConfig>();
        shape->geometry = rt::make<physics::BoxGeometry>(0.45, 0.45, 0.45);
        auto config = rt::make<physics::RigidBodyConfig>();
        config->type = physics::RigidBodyConfig::STATIC;
        // y is drawn first (the order this call's arguments were always worked out in).
        const int32_t y = 8 + int32_t(random() % 100), x = 8 + int32_t(random() % 100);
        config->position->set(x + 0.5, y + 0.5, 1.5);
        o->body = rt::make<physics::RigidBody>(config);
        o->body->addShape(rt::make<physics::Shape>(shape));
        o->body->userData = rt::Dynamic(o);
        a->world->addRigidBody(o->body);
        objects.push_back(o);
    }
    for (auto _ : state) benchmark::DoNotOptimize(a->pathfind(4.5, 4.5, 1, 64.5, 64.5, 1, 2));
    state.counters["steps"] = a->pathfind(4.5, 4.5, 1, 64.5, 64.5, 1, 2)->depth;
}
BENCHMARK(BM_PathfindAmongObjects)->Unit(benchmark::kMillisecond);

}  // namespace
