// The frame renderer: the CPU side of the transparent queue on the counting fake, and
// whole frames of an area view at 1280 x 720 on the software rasteriser.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/StorageFile.h"
#include "platform/System.h"
#include "platform/graphics4/FakeDevice.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/VertexBuffer.h"
#include "platform/shaders/ProgramBench.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "render/Atmosphere.h"
#include "render/AtmosphereOptions.h"
#include "render/Bloom.h"
#include "render/DeferredRenderer.h"
#include "render/FrameStatics.h"
#include "render/LightManager.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "render/PointLight.h"
#include "render/Register.h"
#include "render/RenderFixture.h"
#include "render/TestArea.h"
#include "render/WaterGround.h"
#include "render/WindowOutput.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "support/AllocationCount.h"

namespace {

using quonda::renderer::Camera;
using quonda::voxels::world::Model;
using render::AreaRenderer;
using render::DeferredRenderer;
using render::testing::TestArea;
using render::testing::WaterGround;

void registerFrameClasses() {
    quonda::voxels::renderer::testing::registerAll();
    render::registerClasses();
    render::testing::registerTestArea();
}

// The look the transparent queue's models share; its meshes are released by the benchmark,
// which would otherwise leave them to a destructor after the GPU has gone.
rt::Ref<quonda::voxels::world::TexturedObject> propLook() {
    return rt::make<quonda::voxels::world::TexturedObject>(
        quonda::voxels::world::ModelSamples::prop(),
        rt::makeArray({rt::Dynamic(platform::Image::create(2, 2)), rt::Dynamic(platform::Image::create(2, 2)),
                       rt::Dynamic(platform::Image::create(2, 2))}),
        true);
}

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The CPU time of every thread of the process, the rasteriser's workers included: on a
// loaded machine the wall time of a pass grows with the other work, this much less.
double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Culling, queueing, sorting and drawing N transparent models, the draws recorded by no one.
void BM_TransparentQueue(benchmark::State& state) {
    registerFrameClasses();
    platform::SystemOptions options;
    options.backend = platform::BackendKind::Fake;
    platform::System::start(options);
    platform::FakeBackend::current()->device().recording = false;
    {
        auto area = rt::make<TestArea>(1, 1, 1);
        auto deferred = rt::make<DeferredRenderer>();
        deferred->resize(1280, 720);
        auto view = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<render::MainShader>(), deferred);
        auto trans = rt::make<quonda::renderer::Mat4>();
        trans->matrix->items = {0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 1};
        view->renderer->trans = trans;
        std::mt19937 random(7);
        std::uniform_real_distribution<double> place(0, 64);
        const auto look = propLook();
        for (int64_t i = 0; i < state.range(0); ++i)
            area->transparent->items.emplace_back(rt::make<Model>(look, place(random), place(random), place(random)));
        auto camera = rt::make<Camera>();
        camera->setPos(32, -10, 32);
        auto g = deferred->begin(true, rt::Dynamic());
        for (int warm = 0; warm < 3; ++warm) view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 1e9);
        // The queue's own part (culling, entries and sorting) ends where the hook is called;
        // timed in the thread's CPU time, which other work on a loaded machine leaves alone.
        static double start = threadMs();
        static double queueMs = 0;
        static int64_t queueAllocations = 0, startAllocations = 0;
        AreaRenderer::passDone = [](const char*) {
            queueMs += threadMs() - start;
            queueAllocations += benchsupport::allocations.load() - startAllocations;
        };
        const int64_t before = benchsupport::allocations.load();
        int64_t frames = 0;
        for (auto _ : state) {
            start = threadMs();
            startAllocations = benchsupport::allocations.load();
            view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 1e9);
            ++frames;
        }
        AreaRenderer::passDone = nullptr;
        const double n = double(std::max<int64_t>(frames, 1));
        state.counters["allocations_per_frame"] =
            benchmark::Counter(double(benchsupport::allocations.load() - before) / n);
        state.counters["queue_ms"] = queueMs / n;
        state.counters["queue_allocations"] = double(queueAllocations) / n;
        quonda::renderer::shader::Shader::end(g.get());
        look->renderable->renderable->dispose();
    }
    render::testing::forgetFrameStatics();
    platform::System::shutdown();
}
BENCHMARK(BM_TransparentQueue)->Arg(2000)->Unit(benchmark::kMillisecond);

// A whole frame of an empty view (every full-screen pass, no geometry) at 1280 x 720,
// finished on the GPU; the frame's settings as a player leaves them by default. "copies"
// is the frame over a plain full-screen copy drawn under the same load (best of each).
void BM_FrameFullScreenPasses(benchmark::State& state) {
    registerFrameClasses();
    rt::registerClass<render::testing::WindowOutput>();
    const auto cache = std::filesystem::temp_directory_path() / "quonda-frame-bench-cache";
    programbench::startSystem(false, cache.c_str());
    auto file = std::make_shared<platform::StorageFile>(
        (std::filesystem::temp_directory_path() / "quonda-frame-bench").string(), "settings");
    quonda::adv::AdvApp::settings = rt::make<quonda::common::Settings>(file);
    {
        auto area = rt::make<TestArea>(1, 1, 1);
        auto view =
            rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<render::MainShader>(), rt::make<DeferredRenderer>());
        auto camera = rt::make<Camera>();
        camera->setPos(8, -20, 8);
        auto ident = rt::make<quonda::renderer::Mat4>();
        auto out = rt::make<render::testing::WindowOutput>();
        out->width = 1280;
        out->height = 720;
        auto rect = rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
            {"x", rt::Dynamic(0)}, {"y", rt::Dynamic(0)}, {"width", rt::Dynamic(1280)}, {"height", rt::Dynamic(720)}});
        auto yardstick = platform::Image::createRenderTarget(1280, 720);
        double bestFrame = 1e30, bestCopy = 1e30;
        // Each pass's best time, the GPU finished at each pass's end.
        static std::map<std::string, double> passMs, bestPass;
        static auto last = std::chrono::steady_clock::now();
        const auto frame = [&] {
            programbench::runFrame([&](platform::graphics4::Graphics& g) {
                out->g4 = rt::Ref<platform::graphics4::Graphics>(&g);
                glFinish();
                auto start = std::chrono::steady_clock::now();
                last = start;
                view->render(rt::Dynamic(out), camera.get(), ident.get(), rt::Dynamic(), rt::Dynamic(rect));
                glFinish();
                auto now = std::chrono::steady_clock::now();
                bestFrame = std::min(bestFrame, std::chrono::duration<double, std::milli>(now - start).count());
                start = now;
                auto yg = yardstick->get_g4();
                yg->begin();
                AreaRenderer::bindCopyOn(yg.get(), rt::Dynamic(yardstick), view->deferred->texture.get(), ident.get(),
                                         quonda::renderer::BlendMode::NONE().get(), false, rt::Dynamic(rect));
                quonda::renderer::QuadRenderable::screenQuad()->render(yg.get());
                quonda::renderer::shader::Shader::end(yg.get());
                glFinish();
                bestCopy = std::min(bestCopy, std::chrono::duration<double, std::milli>(
                                                  std::chrono::steady_clock::now() - start)
                                                  .count());
                out->g4 = nullptr;
            });
            for (const auto& [name, ms] : passMs)
                if (!bestPass.count(name) || ms < bestPass[name]) bestPass[name] = ms;
            passMs.clear();
        };
        frame();
        bestFrame = bestCopy = 1e30;
        bestPass.clear();
        // The pass timing finishes the GPU's work after each pass: every other frame, so that
        // the frame's own figure is not paid with it.
        int64_t n = 0;
        for (auto _ : state) {
            AreaRenderer::passDone = (n++ % 2) ? nullptr : +[](const char* pass) {
                glFinish();
                const auto now = std::chrono::steady_clock::now();
                passMs[pass] += std::chrono::duration<double, std::milli>(now - last).count();
                last = now;
            };
            frame();
        }
        AreaRenderer::passDone = nullptr;
        for (const auto& [name, ms] : bestPass) state.counters[name] = ms;
        state.counters["frame_ms"] = bestFrame;
        state.counters["plain_copy_ms"] = bestCopy;
        state.counters["copies"] = bestFrame / bestCopy;
        yardstick->unload();
    }
    quonda::adv::AdvApp::settings = nullptr;
    render::testing::forgetFrameStatics();
    platform::System::shutdown();
}
BENCHMARK(BM_FrameFullScreenPasses)->Unit(benchmark::kMillisecond)->Iterations(20);

// The benchmark's textures: plain colours of 4 x 4 texels.
rt::Ref<platform::Image> solidImage(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return render::testing::plainImage(r, g, b, a, 4);
}

// A square of water at a height as the ground hands it over: a quad batch drawn directly.
rt::Ref<quonda::renderer::QuadRenderable> waterMesh(float x, float y, float size, float z) {
    auto mesh = rt::make<quonda::renderer::QuadRenderable>(
        1, quonda::renderer::shader::SolidColorShader2DAlpha::getStructure());
    const float corners[12] = {x, y, z, x, y + size, z, x + size, y, z, x + size, y + size, z};
    auto v = mesh->lock();
    std::copy(corners, corners + 12, v->data.begin());
    mesh->unlock();
    return mesh;
}

// The test area with the light lists that the lighting reads, as a played area has them.
class LitArea : public TestArea {
    RT_CLASS(LitArea)
public:
    rt::Ref<rt::ArrayObj> point_lights = rt::makeArray(), spot_lights = rt::makeArray();
    using TestArea::TestArea;
    rt::ArrayObj* renderedPointLights() override { return point_lights.get(); }
    rt::ArrayObj* renderedSpotLights() override { return spot_lights.get(); }
};
void LitArea::reflect(rt::ClassBuilder<LitArea>& c) {
    c.name("bench.LitArea")
        .parent<TestArea>()
        .noCtor()
        .field("point_lights", &LitArea::point_lights)
        .field("spot_lights", &LitArea::spot_lights);
}

// A larger area: 4 x 4 chunks of rolling ground with pillars, water over two chunks, 50
// static and 20 skinned models, 10 transparent ones and a mask holding two; the area's own
// sky at the start of the clock, so that the frame draws the sky as the game does. play()
// makes it a scene as played: the sun up in the afternoon, casting shadows, and a torch.
struct BenchArea {
    rt::Ref<LitArea> area = rt::make<LitArea>(4, 4, 1);
    rt::Ref<render::Atmosphere> sky = rt::make<render::Atmosphere>(rt::make<render::AtmosphereOptions>(), 0);
    std::vector<rt::Ref<quonda::voxels::world::Chunk>> chunks;

    BenchArea() {
        using namespace quonda::voxels::world;
        Materials::reset();
        Materials::setTexture(0, rt::Dynamic(solidImage(90, 140, 60, 255)),
                              rt::Dynamic(solidImage(128, 128, 255, 255)));
        Materials::updateTexture();
        const int32_t ground = Materials::get_materials()->addMaterial(Material::createSolid(0).get());
        std::mt19937 random(11);
        for (int cy = 0; cy < 4; ++cy)
            for (int cx = 0; cx < 4; ++cx) {
                auto c = rt::make<Chunk>(rt::Dynamic(area), cx, cy, 0);
                area->setChunk(c.get());
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x) {
                        const int top = 1 + ((x + 16 * cx) / 5 + (y + 16 * cy) / 7) % 3 + (random() % 23 == 0 ? 4 : 0);
                        for (int z = 0; z < top; ++z) c->set(x, y, z, ground);
                    }
                auto r = rt::make<WaterGround>();
                r->chunk = c;
                if ((cx + cy) % 3 == 1) {
                    r->water = rt::Dynamic(waterMesh(16.0f * cx, 16.0f * cy, 16.0f, 2.5f));
                    // A corner and a size, as a chunk's water box is given.
                    r->waterBounds = rt::make<quonda::common::Bounds3D_Float>(16 * cx, 16 * cy, 2.5, 16, 16, 0);
                }
                c->renderable = rt::Dynamic(r);
                chunks.push_back(c);
            }
        auto textures = [](const rt::Ref<platform::Image>& colour) {
            return rt::makeArray({rt::Dynamic(colour), rt::Dynamic(solidImage(128, 128, 255, 128)),
                                  rt::Dynamic(solidImage(0, 0, 0, 255))});
        };
        auto propLook = rt::make<TexturedObject>(ModelSamples::prop(), textures(solidImage(153, 102, 51, 255)), true);
        auto glassLook = rt::make<TexturedObject>(ModelSamples::prop(), textures(solidImage(80, 160, 220, 128)), true);
        auto figureLook =
            rt::make<TexturedObject>(ModelSamples::character(), textures(solidImage(200, 200, 200, 255)), true);
        std::uniform_real_distribution<double> place(2, 62);
        for (int i = 0; i < 50; ++i)
            area->models->items.emplace_back(rt::make<Model>(propLook, place(random), place(random), 4));
        for (int i = 0; i < 20; ++i)
            area->models->items.emplace_back(rt::make<Model>(figureLook, place(random), place(random), 4));
        for (int i = 0; i < 10; ++i)
            area->transparent->items.emplace_back(rt::make<Model>(glassLook, place(random), place(random), 4));
        auto mask = rt::make<render::testing::TestMask>();
        auto shell = rt::make<Model>(propLook, 30, 20, 3);
        for (int k : {0, 5, 10}) shell->transform->matrix->items[size_t(k)] = 3;
        shell->bounds_dirty = true;
        mask->mask = rt::Dynamic(shell);
        mask->models->items.emplace_back(rt::make<Model>(propLook, 30, 20, 4));
        mask->models->items.emplace_back(rt::make<Model>(figureLook, 30.5, 20.5, 4));
        area->masks->items.emplace_back(mask);
        area->atmosphere = rt::Dynamic(sky);
        area->fog = 0.01;
        area->unsaved_bounds->set(0, 0, 0, 4, 4, 1);
    }
    ~BenchArea() {
        for (auto& c : chunks) c->dispose();
    }
    void play() {
        // The first time of day, in steps of ten minutes, whose sun stands half way up.
        for (int minute = 0; minute < 24 * 60; minute += 10) {
            sky->setTime(rt::Dynamic(minute * 60.0));
            if (sky->lightDir_->z > 0.4 && sky->lightDir_->z < 0.6) break;
        }
        // A torch in view, near enough the eye to be lit as the player's own would be.
        auto torch = rt::make<render::PointLight>(32.5, 10.5, 5.5, rt::make<quonda::renderer::Color>(1.4, 1, 0.55, 1));
        torch->fadePower = 0.15;
        torch->addToArea(rt::Dynamic(area));
    }
};

// GPU bytes of one pixel of a render target: its colour and the depth it owns.
double bytesPerPixel(const platform::Image& target) {
    using platform::TextureFormat;
    double colour = 4;
    switch (target.format()) {
    case TextureFormat::RGBA64: colour = 8; break;
    case TextureFormat::RGBA128: colour = 16; break;
    case TextureFormat::R16F:
    case TextureFormat::DEPTH16: colour = 2; break;
    case TextureFormat::RGBA32:
    case TextureFormat::L8: break;
    }
    // 24-bit depth is stored in 32 bits, with or without the 8 stencil bits.
    return colour + (target.depthStencilFormat() == platform::DepthStencilFormat::NoDepthAndStencil ? 0 : 4);
}

// The classes, the offscreen system and a settings file of the larger area's frames.
void startAreaFrames() {
    registerFrameClasses();
    rt::registerClass<WaterGround>();
    rt::registerClass<LitArea>();
    const auto cache = std::filesystem::temp_directory_path() / "quonda-frame-bench-cache";
    programbench::startSystem(false, cache.c_str());
    auto file = std::make_shared<platform::StorageFile>(
        (std::filesystem::temp_directory_path() / "quonda-frame-bench").string(), "settings");
    quonda::adv::AdvApp::settings = rt::make<quonda::common::Settings>(file);
}

// A whole frame of the larger area played (the sun up, shadows, a torch) at 1280 x 720 on
// the software rasteriser with the default settings, the GPU finished after each pass:
// milliseconds per pass as counters.
void BM_AreaFramePasses(benchmark::State& state) {
    startAreaFrames();
    static std::map<std::string, double> passMs, passCpuMs;
    static auto last = std::chrono::steady_clock::now();
    static double lastCpu = processMs();
    {
        BenchArea world;
        world.play();
        auto view = rt::make<AreaRenderer>(rt::Dynamic(world.area), rt::make<render::MainShader>(),
                                           rt::make<DeferredRenderer>());
        auto camera = rt::make<Camera>();
        camera->set_aspect(1280.0 / 720);
        camera->lookTo(32, 2, 12, 32, 40, 0);
        camera->updateView();
        auto ident = rt::make<quonda::renderer::Mat4>();
        auto output = platform::Image::createRenderTarget(1280, 720);
        auto rect = rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
            {"x", rt::Dynamic(0)}, {"y", rt::Dynamic(0)}, {"width", rt::Dynamic(1280)}, {"height", rt::Dynamic(720)}});
        int64_t frames = -1;
        const auto frame = [&] {
            programbench::runFrame([&](platform::graphics4::Graphics&) {
                auto g = output->get_g4();
                g->begin();
                glFinish();
                last = std::chrono::steady_clock::now();
                lastCpu = processMs();
                view->render(rt::Dynamic(output), camera.get(), ident.get(), rt::Dynamic(), rt::Dynamic(rect));
                quonda::renderer::shader::Shader::end(g.get());
                // Two yardsticks drawn under the same load as the passes: a plain copy and
                // a 9-tap blur over the whole 1280 x 720 output.
                if (!AreaRenderer::passDone) return;
                glFinish();
                last = std::chrono::steady_clock::now();
                lastCpu = processMs();
                g->begin();
                AreaRenderer::bindCopyOn(g.get(), rt::Dynamic(output), view->deferred->texture.get(), ident.get(),
                                         quonda::renderer::BlendMode::NONE().get(), false, rt::Dynamic(rect));
                quonda::renderer::QuadRenderable::screenQuad()->render(g.get());
                quonda::renderer::shader::Shader::end(g.get());
                AreaRenderer::passDone("yardstick: plain copy");
                if (render::Bloom::horizontal) {
                    render::Bloom::filter(render::Bloom::horizontal.get(), view->deferred->texture.get(), output.get());
                    AreaRenderer::passDone("yardstick: 9-tap blur");
                }
            });
            ++frames;
        };
        AreaRenderer::passDone = [](const char* pass) {
            glFinish();
            const auto now = std::chrono::steady_clock::now();
            passMs[pass] += std::chrono::duration<double, std::milli>(now - last).count();
            last = now;
            const double cpu = processMs();
            passCpuMs[pass] += cpu - lastCpu;
            lastCpu = cpu;
        };
        frame();  // programs, targets and meshes made
        // Each pass's best frame: on a shared machine the other work only ever adds time.
        std::map<std::string, double> best, bestCpu;
        const auto keepBest = [](std::map<std::string, double>& from, std::map<std::string, double>& into) {
            for (const auto& [name, ms] : from) {
                auto it = into.find(name);
                if (it == into.end() || ms < it->second) into[name] = ms;
            }
            from.clear();
        };
        passMs.clear();
        passCpuMs.clear();
        frames = 0;
        for (auto _ : state) {
            frame();
            keepBest(passMs, best);
            keepBest(passCpuMs, bestCpu);
        }
        AreaRenderer::passDone = nullptr;
        // The frame's own passes apart from the lighting's (the light grid, the direct lights).
        double sum = 0, own = 0;
        for (const auto& [name, ms] : best) {
            state.counters[name] = ms;
            if (name.rfind("yardstick", 0) == 0) continue;
            sum += ms;
            if (name != "light grid" && name != "direct lights") own += ms;
        }
        for (const auto& [name, ms] : bestCpu) state.counters["cpu " + name] = ms;
        state.counters["sum of passes"] = sum;
        state.counters["sum without lighting"] = own;
        // The frame in plain full-screen copies drawn under the same load.
        if (best.count("yardstick: plain copy")) state.counters["copies"] = sum / best["yardstick: plain copy"];
        state.counters["models"] = render::MyChunkRenderer::models;
        state.counters["point lights"] = render::LightManager::point_lights;
        state.counters["sun height"] = world.sky->lightDir->z;
        const DeferredRenderer& d = *view->deferred;
        double bytes = 0;
        for (const auto* t : {&d.color, &d.normal, &d.texture, &d.water, &d.water_block, &d.water_mask})
            bytes += bytesPerPixel(**t);
        state.counters["target bytes per pixel"] = bytes;
        // The window's own frame buffer: 8-bit RGBA colour and 24-bit depth with stencil.
        state.counters["with the frame buffer"] = bytes + 8;
        output->unload();
    }
    quonda::adv::AdvApp::settings = nullptr;
    render::testing::forgetFrameStatics();
    platform::System::shutdown();
}
BENCHMARK(BM_AreaFramePasses)->Unit(benchmark::kMillisecond)->Iterations(10);

// Two unequal split-screen views of the larger area drawn one after the other, as two
// players' screens are each frame: the shared targets are made again at each switch.
void BM_SplitScreenFrame(benchmark::State& state) {
    startAreaFrames();
    {
        BenchArea world;
        auto shaders = rt::make<render::MainShader>();
        auto deferred = rt::make<DeferredRenderer>();
        auto top = rt::make<AreaRenderer>(rt::Dynamic(world.area), shaders, deferred);
        auto bottom = rt::make<AreaRenderer>(rt::Dynamic(world.area), shaders, deferred);
        auto ident = rt::make<quonda::renderer::Mat4>();
        auto output = platform::Image::createRenderTarget(1280, 720);
        auto rectOf = [](int y, int h) {
            return rt::make<rt::AnonObj>(
                std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{{"x", rt::Dynamic(0)},
                                                                                {"y", rt::Dynamic(y)},
                                                                                {"width", rt::Dynamic(1280)},
                                                                                {"height", rt::Dynamic(h)}});
        };
        // A 1280 x 432 view over a 1280 x 288 one.
        auto upper = rectOf(0, 432), lower = rectOf(432, 288);
        auto cameraOf = [](double aspect, double x) {
            auto c = rt::make<Camera>();
            c->set_aspect(aspect);
            c->lookTo(x, 2, 12, x, 40, 0);
            c->updateView();
            return c;
        };
        auto upperCamera = cameraOf(1280.0 / 432, 24), lowerCamera = cameraOf(1280.0 / 288, 40);
        const auto frame = [&] {
            programbench::runFrame([&](platform::graphics4::Graphics&) {
                auto g = output->get_g4();
                g->begin();
                top->render(rt::Dynamic(output), upperCamera.get(), ident.get(), rt::Dynamic(), rt::Dynamic(upper));
                bottom->render(rt::Dynamic(output), lowerCamera.get(), ident.get(), rt::Dynamic(), rt::Dynamic(lower));
                quonda::renderer::shader::Shader::end(g.get());
                glFinish();
            });
        };
        frame();
        for (auto _ : state) frame();
        output->unload();
    }
    quonda::adv::AdvApp::settings = nullptr;
    render::testing::forgetFrameStatics();
    platform::System::shutdown();
}
BENCHMARK(BM_SplitScreenFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// Four players' views of the larger area in the quarters of a 1280 x 720 window against one
// player's view over all of it, each camera in its own place, as a split screen draws them:
// the best of six frames of each, and their ratio.
void BM_FourViewsAgainstOne(benchmark::State& state) {
    startAreaFrames();
    {
        BenchArea world;
        auto shaders = rt::make<render::MainShader>();
        auto deferred = rt::make<DeferredRenderer>();
        auto ident = rt::make<quonda::renderer::Mat4>();
        auto output = platform::Image::createRenderTarget(1280, 720);
        auto rectOf = [](int x, int y, int w, int h) {
            return rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
                {"x", rt::Dynamic(x)}, {"y", rt::Dynamic(y)}, {"width", rt::Dynamic(w)}, {"height", rt::Dynamic(h)}});
        };
        struct View {
            rt::Ref<AreaRenderer> renderer;
            rt::Ref<Camera> camera;
            rt::Ref<rt::AnonObj> rect;
        };
        auto viewOf = [&](double x, int rx, int ry, int w, int h) {
            View v{rt::make<AreaRenderer>(rt::Dynamic(world.area), shaders, deferred), rt::make<Camera>(),
                   rectOf(rx, ry, w, h)};
            v.camera->set_aspect(double(w) / h);
            v.camera->lookTo(x, 2, 12, x, 40, 0);
            v.camera->updateView();
            return v;
        };
        const std::vector<View> one = {viewOf(32, 0, 0, 1280, 720)};
        const std::vector<View> four = {viewOf(20, 0, 0, 640, 360), viewOf(28, 640, 0, 640, 360),
                                        viewOf(36, 0, 360, 640, 360), viewOf(44, 640, 360, 640, 360)};
        const auto frame = [&](const std::vector<View>& views) {
            double ms = 0;
            programbench::runFrame([&](platform::graphics4::Graphics&) {
                auto g = output->get_g4();
                g->begin();
                glFinish();
                const auto start = std::chrono::steady_clock::now();
                for (const View& v : views)
                    v.renderer->render(rt::Dynamic(output), v.camera.get(), ident.get(), rt::Dynamic(),
                                       rt::Dynamic(v.rect));
                quonda::renderer::shader::Shader::end(g.get());
                glFinish();
                ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            });
            return ms;
        };
        // One player's frames, then the four players' (the shared targets sized once for each).
        double bestOne = 1e30, bestFour = 1e30;
        int64_t n = 0;
        for (auto _ : state) {
            if (n++ == 0) {
                frame(one);
                for (int i = 0; i < 5; ++i) bestOne = std::min(bestOne, frame(one));
                frame(four);
            }
            bestFour = std::min(bestFour, frame(four));
        }
        state.counters["one_view_ms"] = bestOne;
        state.counters["four_views_ms"] = bestFour;
        state.counters["four_to_one"] = bestFour / bestOne;
        output->unload();
    }
    quonda::adv::AdvApp::settings = nullptr;
    render::testing::forgetFrameStatics();
    platform::System::shutdown();
}
BENCHMARK(BM_FourViewsAgainstOne)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
