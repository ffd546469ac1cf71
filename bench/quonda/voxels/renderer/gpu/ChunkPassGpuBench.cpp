// The chunk passes on the software rasteriser, the GPU finished before the clock stops
// (milliseconds, manual time): the camera's chunk pass at 1280 x 720 into the three
// G-buffer targets, and each of the four 1024 x 1024 shadow splits, over a generated
// terrain of 128 x 128 x 64 cells (256 chunks) meshed beforehand.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "../../../../platform/shaders/ProgramBench.h"
#include "../BenchWorld.h"
#include "platform/Image.h"
#include "platform/Shaders.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/voxels/renderer/ChunkRenderer.h"
#include "quonda/voxels/renderer/PSSMShadowMap.h"
#include "quonda/voxels/renderer/ShaderManager.h"
#include "quonda/voxels/renderer/ShadowRenderer.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"

namespace {

using namespace quonda::voxels::renderer;
using quonda::voxels::world::Chunk;
using quonda::voxels::world::GridChunkList;
using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;
using Clock = std::chrono::steady_clock;

constexpr int kChunksX = 8, kChunksY = 8, kChunksZ = 4;
constexpr int kWidth = 1280, kHeight = 720;

// The result stays between 12 and 48, since the three waves add at most 18 either way to 30. The
// surface therefore lies inside the 64 cells of height at every x and y.
int groundHeight(int x, int y) {
    return static_cast<int>(30 + 9 * std::sin(x / 13.0) + 7 * std::cos(y / 10.0) + 2 * std::sin((x - y) / 4.0));
}

// Every fourth byte is 255 and the others climb from shade in a ramp that starts again every 32
// bytes. With shade 40, byte 4 is 44, byte 7 is 255 and byte 32 is 40 again. A shade above 224
// would wrap past 255; the callers pass at most 128.
rt::Ref<platform::Image> layerImage(uint8_t shade) {
    auto image = platform::Image::create(16, 16);
    std::span<uint8_t> bytes = image->lock();
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(shade + i % 32);
    // The texture arrays are built from the pixels the image keeps.
    image->setReadable(true);
    return image;
}

struct Scene {
    rt::Ref<GridChunkList> list;
    std::vector<rt::Ref<Chunk>> chunks;
    rt::Ref<benchworld::Manager> manager;
    rt::Ref<ShaderManager> shaders;
    rt::Ref<quonda::renderer::Camera> camera;
};

// Built by the first benchmark that asks and then shared, so neither benchmark pays for the
// terrain or the meshes in its figures. Building it also starts the system, so each benchmark
// calls this before it makes images or renderers.
Scene& scene() {
    static Scene s = [] {
        programbench::startSystem(false, "/tmp/quonda-bench-mesa-cache");
        benchworld::registerAll();
        Scene made;
        // The first images get the shades 0, 40, 80 and 120, the second ones 128 throughout. All
        // four pairs are set before updateTexture runs.
        for (int t = 0; t < 4; ++t)
            Materials::setTexture(t, rt::Dynamic(layerImage(static_cast<uint8_t>(40 * t))),
                                  rt::Dynamic(layerImage(128)));
        Materials::updateTexture();
        Materials& reg = *Materials::get_materials();
        const int32_t stone = reg.addMaterial(Material::createSolid(1).get());
        const int32_t grass = reg.addMaterial(Material::createCube(3, 2, 2).get());
        made.list = rt::make<GridChunkList>(kChunksX, kChunksY, kChunksZ);
        for (int cz = 0; cz < kChunksZ; ++cz)
            for (int cy = 0; cy < kChunksY; ++cy)
                for (int cx = 0; cx < kChunksX; ++cx) {
                    auto c = rt::make<Chunk>(rt::Dynamic(made.list), cx, cy, cz);
                    for (int i = 0; i < Chunk::CELLS; ++i) {
                        // Turns the chunk's place and the cell's place within it into world cells:
                        // chunk 3 with local x 5 gives 53. Neighbouring chunks sample the same
                        // height function, so the ground runs on across their borders.
                        const int x = cx * 16 + Chunk::getX(i), y = cy * 16 + Chunk::getY(i),
                                  z = cz * 16 + Chunk::getZ(i);
                        const int h = groundHeight(x, y);
                        // One layer of grass tops solid stone, with 0 above. At x = 0, y = 0 the
                        // height is 37, so z 0 to 36 is stone, 37 is grass and 38 upwards is 0.
                        c->data()->data[static_cast<size_t>(i)] = static_cast<uint16_t>(z < h    ? stone
                                                                                        : z == h ? grass
                                                                                                 : 0);
                    }
                    made.list->setChunk(c.get());
                    made.chunks.push_back(c);
                }
        // A separate loop, so every chunk is in the list before the first one is meshed.
        for (auto& c : made.chunks) c->canRender();  // meshed before any timing
        made.manager = rt::make<benchworld::Manager>(rt::Dynamic(made.list));
        made.shaders = rt::make<ShaderManager>();
        made.shaders->chunkShader = rt::make<quonda::renderer::shader::Shader>(
            platform::Shaders::vertex("main.vert"), platform::Shaders::fragment("main.frag"), Chunk::getFormat(), 4);
        // The eye stands at the middle of the low y edge, above the highest possible ground, and
        // looks along y and downwards. The cast keeps the aspect at about 1.78; whole number
        // division would give 1.
        made.camera = benchworld::camera(64, 8, 56, 64, 64, 24, double(kWidth) / kHeight);
        // The farthest corner of the terrain is about 147 cells from the eye, so 200 reaches past
        // all of it.
        made.camera->set_zFar(200);
        return made;
    }();
    return s;
}

void CameraChunkPass(benchmark::State& state) {
    Scene& s = scene();
    auto renderer =
        rt::make<ChunkRenderer>(rt::Dynamic(s.manager), rt::bindMethod(s.shaders, &ShaderManager::bindChunkShader));
    std::vector<rt::Ref<platform::Image>> targets;
    // The first target carries the depth and stencil the chunk pass tests against.
    for (int i = 0; i < 3; ++i)
        targets.push_back(platform::Image::createRenderTarget(kWidth, kHeight, platform::TextureFormat::RGBA64,
                                                              i == 0 ? platform::DepthStencilFormat::Depth24Stencil8
                                                                     : platform::DepthStencilFormat::NoDepthAndStencil));
    int32_t drawn = 0;
    for (auto _ : state) {
        programbench::runFrame([&](platform::graphics4::Graphics&) {
            auto g = targets[0]->get_g4();
            g->begin({targets[1], targets[2]});
            g->clear(0u, 1.0);
            // Waits for the clear to complete, so its cost falls before the clock starts. The
            // second glFinish holds the clock until the chunk draws are done; without it the time
            // would cover little more than issuing them.
            glFinish();
            const auto t0 = Clock::now();
            renderer->start(g.get(), s.camera->getTransform().get());
            renderer->renderCamera(g.get(), s.camera.get());
            glFinish();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
            // Overwritten each frame, so the counter reports the last frame's count, not a sum.
            drawn = Chunk::render_ct;
            quonda::renderer::shader::Shader::end(g.get());
        });
    }
    state.counters["chunks drawn"] = drawn;
}
BENCHMARK(CameraChunkPass)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// Times each split's drawing, the GPU finished on both sides.
class TimedSplits : public rt::RefObj, public ShadowMapHandler {
public:
    rt::Ref<ShadowRenderer> inner;
    // Sums over all frames of the run and is never reset, while drawn keeps only the latest count
    // of each split.
    std::vector<double> seconds = std::vector<double>(4, 0.0);
    std::vector<int32_t> drawn = std::vector<int32_t>(4, 0);
    int asked = 0;  // splits begun this frame: the drawing belongs to the last one

    quonda::common::Bounds3D_Float* getTransformedBounds(quonda::renderer::Mat4* light,
                                                         quonda::common::Bounds3D_Float* box) override {
        ++asked;
        return inner->getTransformedBounds(light, box);
    }
    void renderResult(platform::graphics4::Graphics* g, quonda::renderer::Mat4* matrix) override {
        glFinish();
        const auto t0 = Clock::now();
        inner->renderResult(g, matrix);
        glFinish();
        // After the third box of a frame asked is 3, which gives index 2. A box must have been
        // asked about before any drawing, or the index would be negative. Counting boxes, not
        // drawings, keeps later splits in their own slots even if one draws nothing.
        const int i = (asked - 1) % 4;
        seconds[static_cast<size_t>(i)] += std::chrono::duration<double>(Clock::now() - t0).count();
        drawn[static_cast<size_t>(i)] = Chunk::render_ct;
    }
};

void ShadowSplitPasses(benchmark::State& state) {
    Scene& s = scene();
    auto timed = rt::make<TimedSplits>();
    timed->inner = rt::make<ShadowRenderer>(rt::Dynamic(s.manager));
    auto maps = rt::make<PSSMShadowMap>(1024, 4);
    maps->setLightDir(rt::make<Vec3>(0.3, 0.4, 1).get());
    for (auto _ : state) {
        // The sums run on from frame to frame, so this frame's time is the difference: 0.12 s
        // before and 0.16 s after gives 0.04 s. Only the drawing inside renderResult is counted;
        // finding the chunks of each split is not.
        double before = 0;
        for (double v : timed->seconds) before += v;
        programbench::runFrame([&](platform::graphics4::Graphics&) {
            // Starts the numbering again, so the first box of each frame is split 0.
            timed->asked = 0;
            maps->generate(rt::Dynamic(timed), s.camera.get());
        });
        double after = 0;
        for (double v : timed->seconds) after += v;
        state.SetIterationTime(after - before);
    }
    const double n = static_cast<double>(state.iterations());
    for (int i = 0; i < 4; ++i) {
        // Turns total seconds into mean milliseconds per frame: 0.5 s over 10 frames is 50.
        state.counters["split" + std::to_string(i) + " ms"] = 1000 * timed->seconds[static_cast<size_t>(i)] / n;
        state.counters["split" + std::to_string(i) + " chunks"] = timed->drawn[static_cast<size_t>(i)];
    }
}
BENCHMARK(ShadowSplitPasses)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
