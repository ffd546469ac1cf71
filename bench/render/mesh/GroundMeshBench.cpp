// Rebuilding one chunk's ground and water meshes through the mesher's worker pool, copy
// into the chunk's own vertex storage included: a dense ground chunk close to the room of
// the mesher's output, a chunk with one belt line and one cable line, and a chunk of water
// layers whose levels alternate between 3 and 7.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "physics/Register.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/EventHandler.h"
#include "quonda/ModHandler.h"
#include "quonda/Register.h"
#include "quonda/XmlPath.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/particles/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Register.h"
#include "render/Register.h"
#include "runtime/Register.h"
#include "script/InterpClasses.h"
#include "script/Register.h"
#include "world/Area.h"
#include "world/AreaInfo.h"
#include "world/BaseInfo.h"
#include "world/GameState.h"
#include "world/GroundInfo.h"
#include "world/GroundRenderer.h"
#include "world/Register.h"

namespace {

using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;
using world::GroundRenderer;

rt::Ref<quonda::IXml> meshBenchXml(const std::string& text) {
    return rt::make<quonda::XmlPath>(platform::Xml::parse(text)->firstElement(), rt::String("data/core/"));
}

// A 3 x 3 x 1 chunk area with a tile set and a stone floor under every chunk; the chunk in
// the middle is the one meshed.
struct MeshBenchWorld {
    rt::Ref<world::Area> area;
    rt::Ref<GroundRenderer> renderer;

    MeshBenchWorld() {
        static const bool registered = [] {
            rt::registerRuntimeClasses();
            script::registerClasses();
            script::registerInterpClasses();
            platform::registerClasses();
            physics::registerClasses();
            quonda::common::registerClasses();
            quonda::common::mutable_::registerClasses();
            quonda::event::registerClasses();
            quonda::registerClasses();
            quonda::renderer::registerClasses();
            quonda::display::registerClasses();
            quonda::particles::registerClasses();
            quonda::voxels::world::registerClasses();
            quonda::voxels::renderer::registerClasses();
            quonda::voxels::animation::registerClasses();
            render::registerClasses();
            world::registerClasses();
            quonda::ModHandler::vars = quonda::EventHandler::createVariables();
            return true;
        }();
        (void)registered;
        world::BaseInfo::reset();
        Materials::reset();
        const int32_t stone = Materials::get_materials()->addMaterial(
            rt::make<Material>(rt::makeArray({1, 1, 1, 1, 1, 1}),
                               Material::FLAG_BLOCK | Material::FLAG_VISIBLE | Material::FLAG_OPAQUE, 0)
                .get());
        auto info = world::BaseInfo::create<world::AreaInfo>(
            meshBenchXml(R"(<area id="bench" width="48" height="48" depth="16"/>)"));
        world::BaseInfo::loadInfo(info);
        auto ground = world::BaseInfo::create<world::GroundInfo>(meshBenchXml(R"(<ground id="bench_ground"/>)"));
        ground->beltDepth = 0.25;
        info->groundInfo = ground;
        area = rt::make<world::Area>(info, nullptr);
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 48; ++x) area->setIndex(x, y, 0, stone);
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
        for (int32_t x = 16; x < 25; ++x)
            w.area->setGround(x, 16 + z, z, GroundRenderer::CABLE | GroundRenderer::LADDER);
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
        w.area->setGround(x, 20, 1, GroundRenderer::BELT);
        w.area->setGround(x, 26, 1, GroundRenderer::CABLE);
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
                w.area->setGround(x, y, z, GroundRenderer::setWaterLevel(0, (x + y) % 2 ? 3 : 7));
    w.meshMiddle();
    for (auto _ : state) w.renderer->updateWater();
    state.counters["quads"] = w.renderer->water ? w.renderer->water->quad_count : 0;
}
BENCHMARK(BM_WaterAlternatingLevels)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
