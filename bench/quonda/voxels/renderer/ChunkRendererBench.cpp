// The CPU side of the chunk passes on the recording fake GPU, one thread: the camera walk
// from the centre of an open 32 x 32 x 32-chunk world, and the shadow scan of a
// 32 x 32 x 8-chunk world for 4 splits. The chunks have no meshes, so the figures are
// the walk and the scan alone. Targets: walk <= 2 ms, scan of the 4 splits <= 1.5 ms.

#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/voxels/renderer/ChunkRenderer.h"
#include "quonda/voxels/renderer/PSSMShadowMap.h"
#include "quonda/voxels/renderer/ShadowRenderer.h"
#include "quonda/voxels/renderer/Vec3.h"

namespace {

using namespace quonda::voxels::renderer;

void CameraWalkOpenWorld(benchmark::State& state) {
    benchworld::startFake();
    auto list = rt::make<benchworld::OpenChunkList>(32, 32, 32);
    auto manager = rt::make<benchworld::Manager>(rt::Dynamic(list));
    auto renderer = rt::make<ChunkRenderer>(rt::Dynamic(manager), benchworld::chunkBinder());
    auto camera = benchworld::camera(256, 256, 256, 256, 512, 240, 16.0 / 9.0);
    auto g = rt::make<platform::graphics4::Graphics>();
    int64_t nodes = 0;
    for (auto _ : state) {
        renderer->start(g.get(), camera->getTransform().get());
        renderer->renderCamera(g.get(), camera.get());
        nodes += renderer->nodeCacheIdx;
    }
    state.counters["positions"] = static_cast<double>(nodes) / static_cast<double>(state.iterations());
    benchworld::stop();
}
BENCHMARK(CameraWalkOpenWorld)->Unit(benchmark::kMillisecond);

// Keeps a copy of each split box generate asks about, and asks the renderer.
class SplitBoxes : public rt::RefObj, public ShadowMapHandler {
public:
    rt::Ref<ShadowRenderer> inner;
    std::vector<rt::Ref<quonda::common::Bounds3D_Float>> boxes;
    quonda::common::Bounds3D_Float* getTransformedBounds(quonda::renderer::Mat4* light,
                                                         quonda::common::Bounds3D_Float* box) override {
        boxes.push_back(box->clone());
        return inner->getTransformedBounds(light, box);
    }
    void renderResult(platform::graphics4::Graphics* g, quonda::renderer::Mat4* matrix) override {
        inner->renderResult(g, matrix);
    }
};

struct ShadowWorld {
    rt::Ref<benchworld::OpenChunkList> list = rt::make<benchworld::OpenChunkList>(32, 32, 8);
    rt::Ref<benchworld::Manager> manager = rt::make<benchworld::Manager>(rt::Dynamic(list));
    rt::Ref<ShadowRenderer> shadows = rt::make<ShadowRenderer>(rt::Dynamic(manager));
    rt::Ref<PSSMShadowMap> maps = rt::make<PSSMShadowMap>(1024, 4);
    rt::Ref<quonda::renderer::Camera> camera = benchworld::camera(256, 100, 140, 256, 400, 60, 16.0 / 9.0);
    ShadowWorld() {
        maps->setLightDir(rt::make<Vec3>(0.3, 0.4, 1).get());
        camera->set_zFar(400);
    }
};

// The scan alone: the four split boxes of a frame, each scanned over the whole list.
void ShadowScanFourSplits(benchmark::State& state) {
    benchworld::startFake();
    {
        ShadowWorld w;
        auto boxes = rt::make<SplitBoxes>();
        boxes->inner = w.shadows;
        w.maps->generate(rt::Dynamic(boxes), w.camera.get());
        int64_t kept = 0;
        for (auto _ : state) {
            for (const auto& box : boxes->boxes) {
                benchmark::DoNotOptimize(w.shadows->getTransformedBounds(w.maps->lightTrans.get(), box.get()));
                kept += w.shadows->chunk_ct;
            }
        }
        state.counters["chunks kept"] = static_cast<double>(kept) / static_cast<double>(state.iterations());
    }
    benchworld::stop();
}
BENCHMARK(ShadowScanFourSplits)->Unit(benchmark::kMillisecond);

// The whole generate: the scans, clearing the maps and the draws of the kept chunks
// (without meshes: nothing reaches the GPU).
void ShadowGenerateFourSplits(benchmark::State& state) {
    benchworld::startFake();
    {
        ShadowWorld w;
        for (auto _ : state) w.maps->generate(rt::Dynamic(w.shadows), w.camera.get());
    }
    benchworld::stop();
}
BENCHMARK(ShadowGenerateFourSplits)->Unit(benchmark::kMillisecond);

}  // namespace
