// The hot paths of tiles: a cached tile drawable handed out again, animation renderers
// stepping their clocks every frame, and a builder packing a run of cells into one batch.
// Targets (Release): the first two allocate nothing per call, and 500 renderers step in
// 0.1 ms; a 200-cell run is built into its batch in 50 us, its vertices written once.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/FakeBackend.h"
#include "platform/Image.h"
#include "platform/Register.h"
#include "platform/System.h"
#include "platform/Xml.h"
#include "platform/graphics4/Register.h"
#include "quonda/Register.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileAnimation.h"
#include "quonda/tile/TileBuilder.h"
#include "quonda/tile/render/Register.h"
#include "quonda/tile/render/TileAnimationRenderer.h"
#include "runtime/Register.h"
#include "support/AllocationCount.h"

namespace {

using namespace quonda::tile;

// A fake platform and a 256 x 256 sheet of 16-pixel cells with one tile and an animation of
// eight frames along its row.
struct Scene {
    Scene() {
        rt::registerRuntimeClasses();
        platform::registerClasses();
        platform::graphics4::registerClasses();
        quonda::event::registerClasses();
        quonda::registerClasses();
        quonda::display::registerClasses();
        quonda::renderer::registerClasses();
        quonda::renderer::shader::registerClasses();
        render::registerClasses();
        platform::SystemOptions options;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        sheet = rt::make<AutoTileBitmap>(rt::String("bench.png"), rt::Dynamic(), 16, 16);
        sheet->imageLoaded(rt::Dynamic(platform::Image::create(256, 256)));
        Tile::setFromSheet(rt::String("t"), sheet, 0, 0);
        tile = Tile::find(rt::String("t"));
        TileAnimation::setAnimation(
            rt::String("run"),
            rt::make<quonda::eventscript::XmlPath>(
                platform::Xml::parse(rt::String("<animation count=\"8\" fps=\"12\"/>"))->firstElement(), rt::String()));
    }
    ~Scene() {
        Tile::reset();
        TileAnimation::reset();
        platform::System::shutdown();
    }
    rt::Ref<AutoTileBitmap> sheet;
    rt::Ref<Tile> tile;
};

void BM_CachedTileDrawable(benchmark::State& state) {
    Scene scene;
    scene.tile->createDisplay(1, 2);
    const int64_t before = benchsupport::allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(scene.tile->createDisplay(1, 2));
    state.counters["allocs/call"] =
        benchmark::Counter(double(benchsupport::allocations.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_CachedTileDrawable);

void BM_RendererFrameStep(benchmark::State& state) {
    Scene scene;
    auto r = rt::make<render::TileAnimationRenderer>(scene.tile, 30);
    r->setAnimation(rt::String("run"));
    r->incRef(1);
    const int64_t before = benchsupport::allocations.load();
    for (auto _ : state) {
        r->incFrame(0.7);
        benchmark::DoNotOptimize(r->current);
    }
    state.counters["allocs/call"] =
        benchmark::Counter(double(benchsupport::allocations.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_RendererFrameStep);

// One frame of 500 renderers of the same animation, each at its own point of it.
void BM_RenderersFrame(benchmark::State& state) {
    Scene scene;
    std::vector<rt::Ref<render::TileAnimationRenderer>> renderers;
    for (int i = 0; i < 500; ++i) {
        auto r = rt::make<render::TileAnimationRenderer>(scene.tile, 30);
        r->setAnimation(rt::String("run"));
        r->incRef(1);
        r->incFrame(i * 0.37);
        renderers.push_back(r);
    }
    const int64_t before = benchsupport::allocations.load();
    for (auto _ : state)
        for (auto& r : renderers) r->incFrame(0.7);
    state.counters["allocs/frame"] =
        benchmark::Counter(double(benchsupport::allocations.load() - before) / double(state.iterations()));
    for (auto& r : renderers) r->decRef(1);
}
BENCHMARK(BM_RenderersFrame)->Unit(benchmark::kMicrosecond);

void BM_BuildBatch(benchmark::State& state) {
    Scene scene;
    const int32_t n = int32_t(state.range(0));
    for (auto _ : state) {
        auto b = rt::make<TileBuilder>();
        b->start();
        for (int32_t i = 0; i < n; ++i) scene.sheet->addTile(b.get(), i % 16, (i / 16) % 16, i * 16.0, 0, nullptr);
        benchmark::DoNotOptimize(b->finish());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BuildBatch)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
