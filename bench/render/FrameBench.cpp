// The frame renderer: the CPU side of the transparent queue on the counting fake, and
// whole frames of an area view at 1280 x 720 on the software rasteriser.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <random>

#include "platform/FakeBackend.h"
#include "platform/StorageFile.h"
#include "platform/System.h"
#include "platform/graphics4/FakeDevice.h"
#include "platform/shaders/ProgramBench.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "render/DeferredRenderer.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "render/Register.h"
#include "render/TestArea.h"
#include "render/WindowOutput.h"
#include "runtime/AnonObj.h"

namespace {

std::atomic<int64_t> gAllocations{0};

}  // namespace

// Every heap allocation of the process, to show what a warm frame allocates.
[[gnu::noinline]] void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using quonda::renderer::Camera;
using quonda::voxels::world::Model;
using render::AreaRenderer;
using render::DeferredRenderer;
using render::testing::TestArea;

void registerFrameClasses() {
    quonda::voxels::renderer::testing::registerAll();
    render::registerClasses();
    render::testing::registerTestArea();
}

rt::Ref<Model> prop(double x, double y, double z) {
    static rt::Ref<quonda::voxels::world::TexturedObject> look = rt::make<quonda::voxels::world::TexturedObject>(
        quonda::voxels::world::ModelSamples::prop(),
        rt::makeArray({rt::Dynamic(platform::Image::create(2, 2)), rt::Dynamic(platform::Image::create(2, 2)),
                       rt::Dynamic(platform::Image::create(2, 2))}),
        true);
    return rt::make<Model>(look, x, y, z);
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
        for (int64_t i = 0; i < state.range(0); ++i)
            area->transparent->items.emplace_back(prop(place(random), place(random), place(random)));
        auto camera = rt::make<Camera>();
        camera->setPos(32, -10, 32);
        auto g = deferred->begin(true, rt::Dynamic());
        for (int warm = 0; warm < 3; ++warm) view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 1e9);
        const int64_t before = gAllocations.load();
        int64_t frames = 0;
        for (auto _ : state) {
            view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 1e9);
            ++frames;
        }
        state.counters["allocations_per_frame"] =
            benchmark::Counter(double(gAllocations.load() - before) / double(std::max<int64_t>(frames, 1)));
        quonda::renderer::shader::Shader::end(g.get());
    }
    platform::System::shutdown();
}
BENCHMARK(BM_TransparentQueue)->Arg(2000)->Unit(benchmark::kMillisecond);

// A whole frame of an empty view (every full-screen pass, no geometry) at 1280 x 720,
// finished on the GPU; the frame's settings as a player leaves them by default.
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
        const auto frame = [&] {
            programbench::runFrame([&](platform::graphics4::Graphics& g) {
                out->g4 = rt::Ref<platform::graphics4::Graphics>(&g);
                view->render(rt::Dynamic(out), camera.get(), ident.get(), rt::Dynamic(), rt::Dynamic(rect));
                glFinish();
                out->g4 = nullptr;
            });
        };
        frame();
        for (auto _ : state) frame();
    }
    quonda::adv::AdvApp::settings = nullptr;
    platform::System::shutdown();
}
BENCHMARK(BM_FrameFullScreenPasses)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
