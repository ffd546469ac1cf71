// Time of one full-screen pass of each frame-pass and water program at 1280 x 720 on the
// software rasteriser, the GPU finished before the clock stops (milliseconds, manual
// time). Inputs are plausible G-buffer contents: depths short of 1 with some sky, half of
// the screen under water, a light grid of 16 x 16 x 8 cells.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../shaders/ProgramBench.h"
#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/VertexBuffer.h"
#include "platform/graphics4/VertexStructure.h"
#include "runtime/TypedArray.h"

namespace {

using platform::Image;
using platform::TextureFormat;
using platform::graphics4::Graphics;
using platform::graphics4::PipelineState;

// Shared by the input images, the render targets and the texel size in `sampleDist`, so the three
// keep the same dimensions.
constexpr int kPassWidth = 1280, kPassHeight = 720;

// `targets` is the number of colour outputs the pass is given; the benchmark creates that many
// render targets.
struct WorldPass {
    const char* fragment;
    int targets;
};
// The benchmark's argument is an index into this table. Its range of 0 to 10 covers these eleven
// rows, so adding or removing a row means changing that range too.
const WorldPass kWorldPasses[] = {
    {"copy.frag", 1},       {"fxaapre.frag", 1},     {"fxaa.frag", 1},          {"ambient.frag", 1},
    {"outline.frag", 1},    {"half_size.frag", 1},   {"pack_specular.frag", 1}, {"water_mask_block.frag", 1},
    {"water_mask.frag", 1}, {"water_final.frag", 2}, {"water_exit.frag", 1},
};

// Fills a four-float-per-texel image by calling `value` for each channel of each texel. `value` is
// a plain function pointer, so the lambdas passed here cannot capture anything.
rt::Ref<Image> passImage(int width, int height, float (*value)(int x, int y, int channel)) {
    auto image = Image::create(width, height, TextureFormat::RGBA128);
    std::span<uint8_t> bytes = image->lock();
    std::vector<float> row(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) row[static_cast<size_t>(4 * x + c)] = value(x, y, c);
        // Rows are taken to lie back to back at 16 bytes a texel: at width 1280 a row is 5120
        // floats, or 20480 bytes, and row 2 starts at byte 40960.
        std::memcpy(bytes.data() + static_cast<size_t>(y) * row.size() * 4, row.data(), row.size() * 4);
    }
    image->unlock();
    return image;
}

// Every texture a pass may read, by name, made once per run.
std::map<std::string, rt::Ref<Image>> passInputs() {
    auto screen = [](float (*f)(int, int, int)) { return passImage(kPassWidth, kPassHeight, f); };
    // Texels whose x + y divides by 97 get 1.0, the sky; the rest rise from 0.3 at y = 0 to just
    // under 0.9 at the last row.
    auto depth = screen([](int x, int y, int) { return (x + y) % 97 == 0 ? 1.0f : 0.3f + 0.6f * y / kPassHeight; });
    auto colour = screen([](int x, int y, int c) { return c == 3 ? 0.6f : ((x * 7 + y * 3 + c) % 11) / 10.0f; });
    auto normal = screen([](int x, int, int c) { return c == 2 ? 1.0f : c == 3 ? 0.5f : 0.5f + 0.3f * (x % 2); });
    // Channel 0 is 0 for x below 640; beyond that it alternates by row between 0.5 (even y) and 1
    // (odd y).
    auto flag = screen([](int x, int y, int c) {
        return c > 0 ? 0.5f : x < kPassWidth / 2 ? 0.0f : (y % 2 ? 1.0f : 0.5f);
    });
    // At y = 360 this gives 0.65 where `depth` gives 0.6; the gap shrinks from 0.1 at the first
    // row to almost nothing at the last.
    auto waterDepth = screen([](int, int y, int) { return 0.4f + 0.5f * y / kPassHeight; });
    auto block = screen([](int x, int, int) { return x % 3 == 0 ? -0.5f : 0.0f; });
    auto mask = screen([](int x, int y, int) { return (x + y) % 2 == 0 ? 1.0f : 0.0f; });
    // The 8 layers of 16 x 16 cells lie side by side in one 128 x 16 image.
    auto grid = passImage(16 * 8, 16, [](int x, int y, int c) { return ((x + y + c) % 13) / 12.0f; });
    auto noise = passImage(256, 256, [](int x, int y, int) { return ((x * 31 + y * 17) % 29) / 28.0f; });
    // Programs name the same kind of input differently, so one image can stand under several keys,
    // as `colour` does under three.
    return {{"depthTex", depth}, {"colorTex", colour},       {"normalTex", normal}, {"waterFlag", flag},
            {"light", grid},     {"colorTexture", colour},   {"normal", normal},    {"specular", colour},
            {"waterMask", mask}, {"waterDepth", waterDepth}, {"waterBlock", block}, {"dust", noise}};
}

// The array's length is taken from `values` before the move empties it.
void setPassFloats(Graphics& g, PipelineState& p, const char* name, std::vector<float> values) {
    auto a = rt::make<rt::Float32Array>(static_cast<int32_t>(values.size()));
    a->data = std::move(values);
    g.setFloats(p.getConstantLocation(rt::String(name)).get(), a.get());
}

// Uniforms by name, as the frame renderer sets them; names a program does not declare set
// nothing.
void setPassUniforms(Graphics& g, PipelineState& p) {
    setPassFloats(g, p, "screenCrop", {1, 1, 0, 0});
    setPassFloats(g, p, "crop", {0.5f, 0.5f, 0.5f, 0.5f});
    setPassFloats(g, p, "colorTransform", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    setPassFloats(g, p, "screenToWorld", {64, 0, 0, 0, 0, 64, 0, 0, 0, 0, 16, 0, 64, 64, 16, 1});
    setPassFloats(g, p, "camera", {64, 10, 40, 0.0004f});
    setPassFloats(g, p, "lightOffset", {48, 48, 0});
    // The 16, the 8 and the half cell 0.5 / 16 follow the size of the grid image in `passInputs`
    // and have to change with it.
    setPassFloats(g, p, "lightDim", {1.0f / 16, 1.0f / 8, 8, 0.5f / 16});
    setPassFloats(g, p, "skyColor", {0.2f, 0.3f, 0.6f});
    setPassFloats(g, p, "depthParams", {0.2f, 40, -0.2002f, -1.002f});
    setPassFloats(g, p, "specularScale", {0.3f, 0.5f, 0.2f});
    setPassFloats(g, p, "unproject", {-0.2002f, -1.002f, 0.5f, 0});
    setPassFloats(g, p, "dustParams", {4, 4, 0.1f, 0.2f});
    setPassFloats(g, p, "waterColor", {0.1f, 0.3f, 0.5f, -0.8f});
    setPassFloats(g, p, "surfaceColor", {0.6f, 0.7f, 0.8f, -2});
    // fxaa reads one texel of the source; outline adds its gain and exponent; half_size its zero.
    setPassFloats(g, p, "sampleDist", {1.0f / kPassWidth, 1.0f / kPassHeight, 3, 1});
}

// Sets up one program with its inputs and targets, draws one untimed frame, then times the pass
// alone in each further frame.
void WorldFullScreenPass(benchmark::State& state) {
    const WorldPass& pass = kWorldPasses[state.range(0)];
    programbench::startSystem(false, "/tmp/quonda-bench-mesa-shader-cache");
    {
        const auto inputs = passInputs();
        const programbench::ScreenQuad screen;
        auto p = rt::make<PipelineState>();
        p->inputLayout = screen.layout;
        p->vertexShader = platform::Shaders::vertex("screenquad.vert");
        p->fragmentShader = platform::Shaders::fragment(pass.fragment);
        p->depthWrite = true;  // the programs that write depth keep it
        p->compile();
        // Only the first target carries a depth buffer; a second one, as for water_final.frag, is
        // colour only.
        std::vector<rt::Ref<Image>> targets;
        for (int t = 0; t < pass.targets; ++t)
            targets.push_back(Image::createRenderTarget(kPassWidth, kPassHeight, TextureFormat::RGBA64,
                                                        t == 0 ? platform::DepthStencilFormat::Depth24Stencil8
                                                               : platform::DepthStencilFormat::NoDepthAndStencil));
        auto drawPass = [&] {
            auto g = targets[0]->get_g4();
            // The targets after the first are bound along with it; for a program with one output
            // this list is empty.
            g->begin(std::vector<rt::Ref<Image>>(targets.begin() + 1, targets.end()));
            g->setPipeline(p.get());
            for (const auto& [name, image] : inputs) {
                auto unit = p->getTextureUnit(rt::String(name));
                // A negative unit means the program has no such texture, which lets one map of
                // inputs serve every program.
                if (unit->unit() < 0) continue;
                g->setTextureAt(unit.get(), image.get());
                g->setTextureParameters(unit.get(), 2, 2, 1, 1, 0);
            }
            setPassUniforms(*g, *p);
            g->setVertexBuffer(screen.vertices.get());
            g->setIndexBuffer(screen.indices.get());
            g->drawIndexedVertices();
            g->end();
            // GL calls may return before their work is done, so without this wait the clock would
            // mostly measure submission.
            glFinish();
        };
        programbench::runFrame([&](Graphics&) { drawPass(); });  // builds the rasteriser's variant
        for (auto _ : state) {
            programbench::runFrame([&](Graphics&) {
                // The clock starts inside the frame callback, which keeps the frame buffer's own
                // begin and end and the rest of the frame out of the result.
                const auto start = std::chrono::steady_clock::now();
                drawPass();
                // With manual time the library uses this value, in seconds, as the iteration's
                // duration, so each iteration has to reach this call.
                state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            });
        }
        state.SetLabel(pass.fragment);
    }
    // The inner block has ended by now, dropping this function's references to images, pipeline
    // and buffers while the system is still running.
    platform::System::shutdown();
}
BENCHMARK(WorldFullScreenPass)->DenseRange(0, 10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
