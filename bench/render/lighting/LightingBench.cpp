// The lighting's costs: the light grid built on the offscreen driver at scales 1, 2 and 4
// over a 256 x 256 x 64 terrain with 200 point and 20 spot lights (whole build, the mask's
// factors, the twenty propagation steps and the rest), the light batch of 500 point and 50
// spot lights, the CPU side of the direct passes for 1,000 point and 100 spot lights, and
// one atmosphere update.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>

#include "physics/Register.h"
#include "platform/FakeBackend.h"
#include "platform/Image.h"
#include "platform/Register.h"
#include "platform/System.h"
#include "platform/graphics4/FakeDevice.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/Register.h"
#include "platform/shaders/ProgramBench.h"
#include "quonda/Register.h"
#include "quonda/common/Register.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "quonda/voxels/world/Register.h"
#include "render/Atmosphere.h"
#include "render/AtmosphereOptions.h"
#include "render/DeferredRenderer.h"
#include "render/Frustum.h"
#include "render/IndirectRenderer.h"
#include "render/LightManager.h"
#include "render/PointLight.h"
#include "render/Register.h"
#include "render/Sphere.h"
#include "render/SpotLight.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "support/AllocationCount.h"

namespace lightingbench {

// A terrain area: rolling ground with water in its hollows, the light mask to match.
class TerrainArea : public quonda::voxels::world::GridChunkList {
    RT_CLASS(TerrainArea)
public:
    // The lights are held per area, so every benchmark that makes a new TerrainArea starts with
    // none and the counts passed to addLights or addLightsAhead are the whole load.
    rt::Ref<rt::ArrayObj> point_lights = rt::makeArray(), spot_lights = rt::makeArray();
    rt::Dynamic geom;
    rt::Ref<quonda::renderer::Color> waterColor = rt::make<quonda::renderer::Color>(0.2, 0.4, 0.6, 0.5);
    // These hold nothing until build() runs, which only the light grid benchmark asks for. The
    // getters below hand out plain pointers while the area keeps the ownership, so a pointer is
    // good only as long as the area holds that image.
    rt::Ref<platform::Image> mask, heightmap, waterHeightmap;

    // The size is given in chunks: at 16 cells a side, 16 x 16 x 4 chunks make the 256 x 256 x 64
    // cells that build() fills its images for.
    TerrainArea() : GridChunkList(16, 16, 4) {}
    platform::Image* getMask() { return mask.get(); }
    platform::Image* getHeightmap() { return heightmap.get(); }
    platform::Image* getWaterHeightmap() { return waterHeightmap.get(); }

    // The two waves add up to between -16 and 16, and the cast cuts the sum towards zero before 20
    // is added, so heights stay within 4 to 36. That fits a byte and lies below the 64 layers of
    // the mask. At (0, 0) the sum is 0 + 8, which gives 28.
    static int ground(int x, int y) { return 20 + int(8 * std::sin(x * 0.05) + 8 * std::cos(y * 0.07)); }

    // Heights, water and mask all come from ground(), as do the heights in addLights, so the
    // images and the lights agree on where the surface is. A change to the terrain belongs in
    // ground() alone.
    void build() {
        heightmap = platform::Image::create(256, 256, platform::TextureFormat::L8);
        waterHeightmap = platform::Image::create(256, 256, platform::TextureFormat::L8);
        auto h = heightmap->lock(), w = waterHeightmap->lock();
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                h[size_t(y * 256 + x)] = uint8_t(ground(x, y));
                // Water stands at 18 wherever the ground is lower and follows the ground
                // elsewhere: ground 10 stores 18, eight cells of water, while ground 28 stores 28,
                // no depth at all.
                w[size_t(y * 256 + x)] = uint8_t(std::max(ground(x, y), 18));
            }
        heightmap->unlock();
        waterHeightmap->unlock();
        mask = platform::Image::create3D(256, 256, 64);
        auto m = mask->lock();
        // A cell is 255 from the ground's height upwards and 0 beneath it; with a ground of 28,
        // layers 0 to 27 are 0 and 28 to 63 are 255. In the index x runs fastest, then y, then z.
        for (int z = 0; z < 64; ++z)
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x) m[size_t(x + 256 * (y + 256 * z))] = z >= ground(x, y) ? 255 : 0;
        mask->unlock();
    }

    // Lights packed in a block just ahead of the bench camera, all within reach of the view.
    void addLightsAhead(int points, int spots) {
        // Integer division turns the index into column, row and layer of a 10 x 10 grid: light 237
        // is column 7, row 3, layer 2, hence (136.6, 133.4, 28). A thousand points fill ten
        // layers, from z 27 to 31.5.
        for (int i = 0; i < points; ++i) {
            auto l = rt::make<render::PointLight>(131 + (i % 10) * 0.8, 131 + (i / 10 % 10) * 0.8, 27 + (i / 100) * 0.5,
                                                  rt::make<quonda::renderer::Color>(1, 0.8, 0.5, 1));
            l->addToArea(rt::Dynamic(this));
        }
        // One flat 10 x 10 grid takes 100 spots, placed at z 32 just over the highest point light
        // and aimed downwards with a slight tilt along x. Further spots would extend the rows in
        // y.
        for (int i = 0; i < spots; ++i) {
            auto s = rt::make<render::SpotLight>();
            s->x = 131 + (i % 10) * 0.8;
            s->y = 131 + (i / 10) * 0.8;
            s->z = 32;
            s->direction->set(0.3, 0, -1, 1);
            s->addToArea(rt::Dynamic(this));
        }
    }

    // Scatters lights over the whole terrain without a random generator, so each run gets the same
    // scene. The steps 37 and 53 share no factor with 248, so the places repeat only after 248
    // lights: 200 points all stand apart, while 1,000 share 248 places. Point 10 gets x = 4 + 370
    // % 248 = 126 and y = 4 + 530 % 248 = 38.
    void addLights(int points, int spots) {
        for (int i = 0; i < points; ++i) {
            const double x = 4 + (i * 37) % 248, y = 4 + (i * 53) % 248;
            auto l = rt::make<render::PointLight>(x + 0.3, y + 0.6, ground(int(x), int(y)) + 1.7,
                                                  rt::make<quonda::renderer::Color>(1, 0.8, 0.5, 1));
            l->renderDust = true;
            l->addToArea(rt::Dynamic(this));
        }
        for (int i = 0; i < spots; ++i) {
            auto s = rt::make<render::SpotLight>();
            s->x = 8 + (i * 29) % 240;
            s->y = 8 + (i * 41) % 240;
            // The height is looked up from x and y, so both have to be set first. They stay within
            // 8 to 247, inside the terrain.
            s->z = ground(int(s->x), int(s->y)) + 4;
            s->direction->set(0.3, 0, -1, 1);
            s->addToArea(rt::Dynamic(this));
        }
    }
};
// The renderers are handed the area as an rt::Dynamic, so members looked up by name have to be
// listed here. The three images are exposed through their getters, not as fields.
inline void TerrainArea::reflect(rt::ClassBuilder<TerrainArea>& c) {
    c.name("lightingbench.TerrainArea")
        .parent<quonda::voxels::world::GridChunkList>()
        .noCtor()
        .field("point_lights", &TerrainArea::point_lights)
        .field("spot_lights", &TerrainArea::spot_lights)
        .field("geom", &TerrainArea::geom)
        .field("waterColor", &TerrainArea::waterColor)
        .method("getMask", &TerrainArea::getMask)
        .method("getHeightmap", &TerrainArea::getHeightmap)
        .method("getWaterHeightmap", &TerrainArea::getWaterHeightmap);
}

// Each benchmark calls this first, and the framework may enter a benchmark function several times;
// the flag keeps the registration to one per process. TerrainArea comes last, after the package of
// its parent class.
void registerEverything() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::registerClasses();
    platform::graphics4::registerClasses();
    quonda::registerClasses();
    quonda::common::registerClasses();
    quonda::event::registerClasses();
    quonda::display::registerClasses();
    quonda::renderer::registerClasses();
    quonda::renderer::shader::registerClasses();
    quonda::voxels::renderer::registerClasses();
    quonda::voxels::world::registerClasses();
    physics::registerClasses();
    render::registerClasses();
    rt::registerClass<TerrainArea>();
}

// Looks diagonally across the terrain and slightly down. The block that addLightsAhead fills, 131
// to 138.2 in x and y, lies on this line of sight, so moving the camera means moving that block as
// well.
rt::Ref<quonda::renderer::Camera> camera() {
    auto c = rt::make<quonda::renderer::Camera>();
    c->set_fov(90);
    c->lookTo(128, 128, 30, 140, 140, 28);
    c->updateView();
    return c;
}

// The real back end, headless on the software rasteriser with a warm shader cache, one
// frame per call of `frame`.
struct OffscreenGl {
    OffscreenGl() { programbench::startSystem(false, "/tmp/quonda-lighting-bench-shaders"); }
    ~OffscreenGl() {
        // The shared quads live on the device that goes with the system.
        using quonda::renderer::QuadRenderable;
        // The quads are static and outlive this object, so they are disposed while the device
        // still exists and then cleared. The next argument's run starts a new system and must not
        // find buffers of the old one.
        if (QuadRenderable::SCREEN_QUAD) QuadRenderable::SCREEN_QUAD->dispose();
        QuadRenderable::SCREEN_QUAD = nullptr;
        QuadRenderable::ibo = nullptr;
        QuadRenderable::ibo_count = -1;
        platform::System::shutdown();
    }
    void frame(const std::function<void()>& f) {
        programbench::runFrame([&](platform::graphics4::Graphics&) { f(); });
    }
};

void BM_LightGridBuild(benchmark::State& state) {
    registerEverything();
    // Declared ahead of the area, the sky and the grid, so it is destroyed after them and their
    // resources are released while the system still runs.
    OffscreenGl gl;
    const int32_t s = int32_t(state.range(0));
    auto area = rt::make<TerrainArea>();
    area->addLights(200, 20);
    auto sky = rt::make<render::Atmosphere>(rt::make<render::AtmosphereOptions>(), 0);
    auto grid = rt::make<render::IndirectRenderer>();
    auto view = camera();
    // This frame stays outside the timed loop, and its closing glFinish keeps the work of the
    // first build from running into the first measurement.
    gl.frame([&] {
        area->build();
        grid->render(rt::Dynamic(area), rt::Dynamic(view), rt::Dynamic(sky), s);  // programs and targets
        glFinish();
    });
    double whole = 0, weighing = 0, passes = 0;
    int64_t n = 0;
    for (auto _ : state) {
        gl.frame([&] {
            // Each clock reading after this one follows a glFinish, since GL calls may return
            // before their work is done. Without it the cost of one part would be counted in the
            // next.
            auto t0 = std::chrono::steady_clock::now();
            grid->render(rt::Dynamic(area), rt::Dynamic(view), rt::Dynamic(sky), s);
            glFinish();
            auto t1 = std::chrono::steady_clock::now();
            // The propagation's passes again on their own: the mask's factors, then the steps.
            grid->weigh(area->mask.get(), 1.0 / 256, 1.0 / 256, 1.0 / 64);
            glFinish();
            auto t2 = std::chrono::steady_clock::now();
            grid->propagate();
            glFinish();
            auto t3 = std::chrono::steady_clock::now();
            whole += std::chrono::duration<double, std::milli>(t1 - t0).count();
            weighing += std::chrono::duration<double, std::milli>(t2 - t1).count();
            passes += std::chrono::duration<double, std::milli>(t3 - t2).count();
            ++n;
        });
    }
    // The framework's own time covers the complete frame, including the passes run a second time,
    // so this counter is the figure for one build.
    state.counters["build_ms"] = whole / double(n);
    state.counters["mask_factors_ms"] = weighing / double(n);
    state.counters["propagation_20_ms"] = passes / double(n);
    // What remains of a build once the separately timed passes are taken away: 50 ms whole, 5
    // weighing and 30 propagating leave 15. The parts come from a repeat and not from the build
    // itself, so their jitter shows up here.
    state.counters["seed_lights_finish_ms"] = (whole - weighing - passes) / double(n);
    // These statics refer to the device that gl is about to shut down; cleared here, they are made
    // anew for the next scale.
    if (render::LightManager::light_points) render::LightManager::light_points->dispose();
    render::LightManager::light_points = nullptr;
    render::IndirectRenderer::light = render::IndirectRenderer::blur = nullptr;
    render::IndirectRenderer::skylight = render::IndirectRenderer::finish_light = nullptr;
    quonda::renderer::shader::Shader::current = nullptr;
}
BENCHMARK(BM_LightGridBuild)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The recording fake with recording off: the CPU side only.
struct FakeGpu {
    FakeGpu() {
        platform::SystemOptions options;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        // The device exists only once the system has started, so recording can be switched off no
        // earlier than this.
        platform::FakeBackend::current()->device().recording = false;
    }
    ~FakeGpu() { platform::System::shutdown(); }
};

void BM_RenderPoints(benchmark::State& state) {
    registerEverything();
    FakeGpu fake;
    auto area = rt::make<TerrainArea>();
    area->addLights(500, 50);
    auto g = rt::make<platform::graphics4::Graphics>();
    auto grid = rt::make<quonda::renderer::shader::Shader>(
        rt::make<platform::graphics4::VertexShader>(rt::String("v")),
        rt::make<platform::graphics4::FragmentShader>(rt::String("f")), render::IndirectRenderer::getStructure());
    // renderPoints is given no shader, so one with the light grid's structure is bound once, ahead
    // of the loop. Its sources are mere placeholders, which do because the fake device stands in
    // for the real one.
    grid->bind(g.get(), quonda::renderer::BlendMode::ADD().get());
    for (auto _ : state) render::LightManager::renderPoints(g.get(), rt::Dynamic(area), 0);
    render::LightManager::light_points->dispose();
    render::LightManager::light_points = nullptr;
    quonda::renderer::shader::Shader::current = nullptr;
}
BENCHMARK(BM_RenderPoints)->Unit(benchmark::kMicrosecond);

// Arg 0: the lights spread over the terrain (most culled); 1: all of them ahead of the view.
void BM_DirectLightingCpu(benchmark::State& state) {
    registerEverything();
    FakeGpu fake;
    auto area = rt::make<TerrainArea>();
    if (state.range(0) == 0)
        area->addLights(1000, 100);
    else
        area->addLightsAhead(1000, 100);
    auto deferred = rt::make<render::DeferredRenderer>();
    deferred->resize(64, 48);
    auto screenToWorld = rt::make<quonda::renderer::Mat4>();
    auto g = rt::make<platform::graphics4::Graphics>();
    auto view = camera();
    for (auto _ : state)
        render::LightManager::renderDirectLighting(g.get(), view.get(), rt::Dynamic(area), deferred.get(), nullptr,
                                                   false, rt::Dynamic(), screenToWorld.get());
    // Read once after the loop and not divided by the iterations. They tell how many lights passed
    // the culling, and so whether the spread and the packed scene really differ in load.
    state.counters["points_drawn"] = render::LightManager::point_lights;
    state.counters["spots_drawn"] = render::LightManager::spot_lights;
    // A mesh may be null, hence the check. The casts bring both to their common base so that one
    // loop can dispose them before the fake system shuts down.
    for (quonda::renderer::IndexedRenderable* mesh :
         {static_cast<quonda::renderer::IndexedRenderable*>(render::LightManager::sphere.get()),
          static_cast<quonda::renderer::IndexedRenderable*>(render::LightManager::frustum.get())})
        if (mesh) mesh->dispose();
    render::LightManager::sphere = nullptr;
    render::LightManager::frustum = nullptr;
    render::LightManager::pointLights = render::LightManager::spotLights = nullptr;
    quonda::renderer::shader::Shader::current = nullptr;
}
BENCHMARK(BM_DirectLightingCpu)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AtmosphereUpdate(benchmark::State& state) {
    registerEverything();
    auto sky = rt::make<render::Atmosphere>(rt::make<render::AtmosphereOptions>(), 0);
    // The first update runs before the counter is read, so one-time work is left out of the
    // allocations per update.
    sky->update();
    const int64_t before = benchsupport::allocations.load();
    for (auto _ : state) sky->update();  // the same time: nothing changes, nothing announced
    // The difference is averaged over the loop: 3,000 more allocations in 1,000 iterations give 3.
    // The lower bound of 1 keeps the divisor from being zero.
    state.counters["allocations_per_update"] =
        double(benchsupport::allocations.load() - before) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_AtmosphereUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace lightingbench
