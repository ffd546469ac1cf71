// The save body of a game with one 128 x 128 x 64 area whose lower half is filled ground,
// written (tail compressed) and read back.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "physics/Register.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Register.h"
#include "quonda/event/Register.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Register.h"
#include "runtime/Register.h"
#include "script/Register.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/state/GameState.h"
#include "world/base/Register.h"

namespace {

using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

// A game with the area "bench" of 8 x 8 x 4 chunks, its two lower chunk layers filled.
rt::Ref<world::GameState> benchGame() {
    // Registration comes before any object below is made. The benchmark library may call a
    // benchmark function several times in one process, so this whole setup can run repeatedly.
    rt::registerRuntimeClasses();
    script::registerClasses();
    platform::registerClasses();
    quonda::common::registerClasses();
    quonda::event::registerClasses();
    quonda::registerClasses();
    quonda::renderer::registerClasses();
    quonda::voxels::renderer::registerClasses();
    quonda::voxels::world::registerClasses();
    physics::registerClasses();
    world::registerClasses();
    // Definitions and materials are global, so both are cleared before this game adds its own.
    world::BaseInfo::reset();
    Materials::reset();
    const int32_t cube = Materials::get_materials()->addMaterial(Material::createSolid(1).get());
    auto view = rt::make<quonda::eventscript::XmlPath>(
        platform::Xml::parse(R"(<area id="bench" width="128" height="128" depth="64"/>)")->firstElement(),
        rt::String("data/core/"));
    // The definition has to be loaded first, because createArea is given only the id "bench".
    world::BaseInfo::loadInfo(world::BaseInfo::create<world::AreaInfo>(view));
    auto game = rt::make<world::GameState>();
    rt::Ref<world::Area> area = game->createArea(rt::String("bench"));
    for (int32_t z = 0; z < 2; ++z)
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                // A chunk is 16 cells wide, so chunk (7, 7, 1) starts at cell (112, 112, 16).
                // Setting that one cell comes first because getChunk's result is used without a
                // null check; fill then covers the rest. In all 2 * 8 * 8 = 128 chunks are filled,
                // cells 0 to 31 in z.
                area->setIndex(x * 16, y * 16, z * 16, cube);
                area->getChunk(x, y, z)->fill(cube);
            }
    return game;
}

void BM_WriteGame(benchmark::State& state) {
    rt::Ref<world::GameState> game = benchGame();
    for (auto _ : state) {
        // A new output for each pass, so every record starts empty instead of following the last
        // one.
        auto out = rt::make<quonda::common::BytesOutput>();
        game->write(out.get(), true);
        benchmark::DoNotOptimize(out->getBytes().size());
    }
}
BENCHMARK(BM_WriteGame)->Unit(benchmark::kMillisecond);

// The game is written once, outside the loop, and every pass reads those same bytes into a new
// state.
void BM_ReadGame(benchmark::State& state) {
    rt::Ref<world::GameState> game = benchGame();
    auto out = rt::make<quonda::common::BytesOutput>();
    game->write(out.get(), true);
    for (auto _ : state) {
        auto loaded = rt::make<world::GameState>();
        // Each pass needs its own input, since reading moves its position forward.
        auto in = rt::make<quonda::common::BytesInput>(out->getBytes());
        // The bytes were written just above by the same code, so the current version applies, and
        // the last argument matches the one given to write.
        loaded->read(in.get(), world::GameState::VERSION, true);
        benchmark::DoNotOptimize(loaded->areas->length());
    }
}
BENCHMARK(BM_ReadGame)->Unit(benchmark::kMillisecond);

}  // namespace
