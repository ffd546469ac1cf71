// One frame's CPU share of the overlay pass and the water gathering on the recording fake
// with recording off: every chunk of a 16 x 16 x 4 area asked for its (clean) water mesh
// as the frame renderer asks, then 1,000 ground decals asked for their box and drawn.

#include <benchmark/benchmark.h>

#include <vector>

#include "game/Registration.h"
#include "physics/RigidBody.h"
#include "physics/RigidBodyConfig.h"
#include "platform/FakeBackend.h"
#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/System.h"
#include "platform/graphics4/FakeDevice.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/ChunkList.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "render/QuadOverlay.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"
#include "world/ground/GroundRenderer.h"

namespace {

// The area is sized in chunks, 16 * 16 * 4 = 1,024 of them; the factor 16 in the setGround call
// below is separate, the blocks along a chunk's side.
constexpr int32_t kChunksX = 16, kChunksY = 16, kChunksZ = 4, kDecals = 1000;

// A sheet of 4 × 4 cells of 16 pixels, as the decals' tiles read it.
rt::Dynamic decalSheet() {
    // The rects are stored row by row, and getOffset relies on that order: i = 6 gives x = 16 * 2
    // = 32 and y = 16 * 1 = 16.
    auto rects = rt::makeArray();
    for (int32_t i = 0; i < 16; ++i) {
        auto r = rt::make<rt::AnonObj>();
        r->set("x", rt::Dynamic(16.0 * (i % 4)));
        r->set("y", rt::Dynamic(16.0 * (i / 4)));
        r->set("width", rt::Dynamic(16.0));
        r->set("height", rt::Dynamic(16.0));
        rects->items.push_back(rt::Dynamic(r));
    }
    auto sheet = rt::make<rt::AnonObj>();
    sheet->set("image", rt::Dynamic(platform::Image::create(64, 64)));
    sheet->set("rects", rt::Dynamic(rects));
    // Turns a tile's column and row into an index into rects: column 2, row 1 gives 1 * 4 + 2 = 6.
    // The 4 is the sheet's width in cells and must change together with the loop above.
    sheet->set("getOffset",
               rt::makeFunction([](rt::Args a) { return rt::Dynamic(rt::toInt(a[1]) * 4 + rt::toInt(a[0])); }, 2));
    return rt::Dynamic(sheet);
}

void BM_WaterAndDecalsPerFrame(benchmark::State& state) {
    game::registerAllClasses();
    platform::SystemOptions options;
    options.backend = platform::BackendKind::Fake;
    platform::System::start(options);
    // The device is reached through the current backend, so this has to come after start.
    platform::FakeBackend::current()->device().recording = false;
    {
        // The enclosing block ends before the collection and the shutdown below, so the area,
        // decals, shader and camera have lost their local references by then.
        auto area = rt::make<world::Area>(kChunksX, kChunksY, kChunksZ);
        for (int32_t z = 0; z < kChunksZ; ++z)
            for (int32_t y = 0; y < kChunksY; ++y)
                for (int32_t x = 0; x < kChunksX; ++x) {
                    // One block at the low corner of each chunk gives it ground: chunk (3, 2, 1)
                    // gets block (48, 32, 16). The next line uses getChunk's result without a null
                    // test, so it depends on this call coming first.
                    area->setGround(x * 16, y * 16, z * 16, 0);
                    // Cleared after the block is placed, so that the timed getWater calls measure
                    // the asking and not a rebuild.
                    if (auto* r = area->getChunk(x, y, z)->renderable.as<world::GroundRenderer>()) r->dirty = 0;
                }
        const rt::Dynamic sheet = decalSheet();
        auto decals = rt::makeArray();
        for (int32_t i = 0; i < kDecals; ++i) {
            auto o = rt::make<world::BaseObject>();
            o->body = rt::make<physics::RigidBody>(rt::make<physics::RigidBodyConfig>());
            // Rows of 100 along x, ten rows along y, all at height 8: decal 257 stands at (57, 2,
            // 8).
            o->body->setPosition(i % 100, i / 100, 8);
            auto tile = rt::make<rt::AnonObj>();
            tile->set("sheet", sheet);
            tile->set("x", rt::Dynamic(i % 4));
            // Column and row step through the 16 cells and repeat every 16 decals: i = 6 reads
            // cell (2, 1), and so does i = 22.
            tile->set("y", rt::Dynamic(i / 4 % 4));
            auto d = rt::make<render::QuadOverlay>(rt::make<quonda::common::Bounds3D_Float>(-1, -1, 0.03, 2, 2, 1),
                                                   rt::Dynamic(tile), rt::Dynamic(o), i % 2 == 0);
            // The object now holds its decal while the decal was given the object, a ring that is
            // undone after the loop through parent.
            o->ground = rt::Dynamic(d);
            decals->items.push_back(rt::Dynamic(d));
        }
        auto g = rt::make<platform::graphics4::Graphics>();
        auto shader = rt::make<quonda::renderer::shader::Shader>(
            platform::Shaders::vertex("overlay.vert"), platform::Shaders::fragment("overlay.frag"),
            quonda::voxels::world::ObjectRenderable::getFormat(false), 0);
        shader->bind(g.get(), quonda::renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
        auto camera = rt::make<quonda::renderer::Camera>();
        camera->setPos(50, -20, 30);
        auto* list = quonda::voxels::world::ChunkList::of(rt::Dynamic(area));
        int64_t water = 0;
        // Argument 0 leaves both parts on, 1 turns the decals off and 2 turns the water off.
        const bool withWater = state.range(0) != 2, withDecals = state.range(0) != 1;
        for (auto _ : state) {
            // The water gathering, by name as the frame renderer calls it.
            const auto b = rt::Ref<quonda::common::Bounds3D_Int>(list->getBounds());
            for (int64_t z = b->min_z; z < b->max_z; ++z)
                for (int64_t y = b->min_y; y < b->max_y; ++y)
                    for (int64_t x = b->min_x; x < b->max_x; ++x) {
                        auto* chunk = list->getChunk(int32_t(x), int32_t(y), int32_t(z));
                        // The chunk is looked up before withWater is tested, so the walk over the
                        // bounds and the lookups count in the time of argument 2 too.
                        if (!withWater || !chunk || chunk->renderable.isNull()) continue;
                        water += !rt::callMethod(chunk->renderable, "getWater", rt::Args()).isNull();
                    }
            for (const rt::Dynamic& d : decals->items) {
                if (!withDecals) break;
                auto* decal = d.as<render::QuadOverlay>();
                benchmark::DoNotOptimize(decal->getBounds());
                decal->render(g.get(), shader.get(), camera.get());
            }
        }
        benchmark::DoNotOptimize(water);
        // Dropping parent breaks the ring between each object and its decal, so neither keeps the
        // other alive once the array goes.
        for (const rt::Dynamic& d : decals->items) d.as<render::QuadOverlay>()->parent = rt::Dynamic();
        area->destroy();
    }
    // The benchmark library may enter this function several times, and each entry starts and shuts
    // down the platform. Statics that outlive the block are therefore released here, while the
    // platform still runs, so the next entry does not meet objects from the previous one.
    if (render::QuadOverlay::face) render::QuadOverlay::face->dispose();
    render::QuadOverlay::face = nullptr;
    quonda::renderer::QuadRenderable::ibo = nullptr;
    quonda::renderer::shader::Shader::current = nullptr;
    quonda::renderer::shader::Shader::bound = nullptr;
    // Runs after the statics are cleared, so what they held can be collected too, and before
    // shutdown, so anything freed here still finds the platform running.
    rt::Collector::collect();
    platform::System::shutdown();
}
// 0: the whole frame's share; 1: the water gathering alone; 2: the decals alone.
BENCHMARK(BM_WaterAndDecalsPerFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
