// Time of one full-screen pass of each full-screen lighting, light grid, sky and bloom
// program at 1280 x 720 on the software rasteriser, the GPU finished before the clock stops
// (milliseconds, manual time). Inputs are plausible G-buffer contents: depths short of 1,
// half of the screen under water, every sampler bound. The sun with shadow maps is also
// drawn over a screen with no water and one all under water, and as the frame draws it
// when the composition has sorted the pixels: one program for each kind, compiled with
// its PATH, over its own pixels.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ProgramBench.h"
#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/FragmentShader.h"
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

constexpr int kWidth = 1280, kHeight = 720;

// Which part of the screen the water flag marks as seen through water.
enum class Water { Half, None, All };

// One row of the table below: the program pair to draw with, how many colour targets it writes,
// and the variant of the input or source to use.
struct Pass {
    const char* vertex;
    const char* fragment;
    int targets;
    Water water = Water::Half;
    int path = 0;  // defined as PATH when not 0
    // When null, the fragment shader's file name is the label. Rows that share a fragment shader
    // need one to be told apart in the results.
    const char* label = nullptr;
};
// The benchmark's argument is an index into this table, and its range follows the table's size, so
// a new row is run without further changes.
const Pass kPasses[] = {
    {"screenquad.vert", "directional_light.frag", 1},
    {"screenquad.vert", "directional_light_noshadow.frag", 1},
    {"atmosphere.vert", "atmosphere.frag", 3},
    {"screenquad.vert", "blur_h.frag", 1},
    {"screenquad.vert", "blur_v.frag", 1},
    {"screenquad.vert", "skylight.frag", 1},
    {"screenquad.vert", "blur.frag", 1},
    {"screenquad.vert", "finish_light.frag", 1},
    {"screenquad.vert", "directional_light.frag", 1, Water::None, 0, "directional_light.frag, no water"},
    {"screenquad.vert", "directional_light.frag", 1, Water::All, 0, "directional_light.frag, all under water"},
    {"screenquad.vert", "directional_light.frag", 1, Water::None, 1, "directional_light.frag PATH 1, no water"},
    {"screenquad.vert", "directional_light.frag", 1, Water::All, 2, "directional_light.frag PATH 2, all under water"},
};

// The registry's program with PATH defined after its version line, as the frame makes it.
rt::Ref<platform::graphics4::FragmentShader> fragmentOf(const Pass& pass) {
    if (pass.path == 0) return platform::Shaders::fragment(pass.fragment);
    std::string source = platform::Shaders::fragment(pass.fragment)->source();
    // GLSL wants the version line before anything else, so the define goes just after the first
    // line break. In a source with no line break, find gives npos, npos + 1 wraps to 0, and the
    // define lands at the very front.
    source.insert(source.find('\n') + 1, "#define PATH " + std::to_string(pass.path) + "\n");
    return rt::make<platform::graphics4::FragmentShader>(rt::String(source));
}

// Fills an RGBA image of 32-bit floats by calling value for each pixel and channel. The parameter
// is a plain function pointer, so the lambdas passed here can't capture anything.
rt::Ref<Image> floatImage(int width, int height, float (*value)(int x, int y, int channel)) {
    auto image = Image::create(width, height, TextureFormat::RGBA128);
    std::span<uint8_t> bytes = image->lock();
    std::vector<float> row(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) row[static_cast<size_t>(4 * x + c)] = value(x, y, c);
        // The 4 is the size of a float in bytes. At a width of 1280 a row is 5,120 floats or
        // 20,480 bytes, so row 2 starts at byte 40,960; rows are taken to lie without padding.
        std::memcpy(bytes.data() + static_cast<size_t>(y) * row.size() * 4, row.data(), row.size() * 4);
    }
    image->unlock();
    return image;
}

// Everything a pass may read, made once per run.
struct Inputs {
    // Keyed by sampler name. One image may stand under several names, as colour does for three.
    std::map<std::string, rt::Ref<Image>> textures;
    std::map<Water, rt::Ref<Image>> waterFlags;
    std::vector<rt::Ref<Image>> shadowMaps;
    // A raw GL name that no Ref owns, so the destructor has to delete it.
    GLuint mask = 0;

    Inputs() {
        auto screen = [](float (*f)(int, int, int)) { return floatImage(kWidth, kHeight, f); };
        // Depth rises from 0.3 in row 0 to just under 0.9 in row 719. Pixels whose x + y is a
        // multiple of 97 hold 1 instead, which draws thin diagonals of the farthest depth across
        // the screen.
        auto depth = screen([](int x, int y, int) { return (x + y) % 97 == 0 ? 1.0f : 0.3f + 0.6f * y / kHeight; });
        // Colours go through eleven levels from 0 to 1 with alpha fixed at 1: channel 0 of pixel
        // (1, 0) is 7 / 10 = 0.7. Neighbouring pixels differ, so the input is not one flat colour.
        auto colour = screen([](int x, int y, int c) { return c == 3 ? 1.0f : ((x * 7 + y * 3 + c) % 11) / 10.0f; });
        auto normal = screen([](int x, int, int c) { return c == 2 ? 1.0f : c == 3 ? 0.5f : 0.5f + 0.3f * (x % 2); });
        // In the Half image, columns 0 to 639 hold 0 and columns 640 to 1279 hold 1.
        waterFlags = {{Water::Half, screen([](int x, int, int) { return x < kWidth / 2 ? 0.0f : 1.0f; })},
                      {Water::None, screen([](int, int, int) { return 0.0f; })},
                      {Water::All, screen([](int, int, int) { return 1.0f; })}};
        auto small = floatImage(256, 256, [](int x, int y, int c) { return ((x + y + c) % 13) / 12.0f; });
        auto sky = floatImage(512, 1, [](int x, int, int c) { return c == 3 ? 1.0f : x / 511.0f; });
        textures = {{"depthTex", depth}, {"colorTex", colour},     {"normalTex", normal},
                    {"wave", small},     {"heightmap", small},     {"water_heightmap", small},
                    {"scatterMap", sky}, {"colorTexture", colour}, {"color_buffer", colour}};
        for (int k = 0; k < 4; ++k) shadowMaps.push_back(Image::createRenderTarget(1024, 1024, TextureFormat::DEPTH16));
        // The area's cell mask, 64 cells a side, all open.
        std::vector<float> cells(64 * 64 * 64 * 4, 1.0f);
        glGenTextures(1, &mask);
        glBindTexture(GL_TEXTURE_3D, mask);
        glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA32F, 64, 64, 64, 0, GL_RGBA, GL_FLOAT, cells.data());
        // The texture has one level, while GL's default minifying filter expects mipmaps. Without
        // this limit the texture would be incomplete and the mask's contents could not be sampled.
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_3D, 0);
    }
    // Needs the GL context still current, so an Inputs must go before the system is shut down.
    ~Inputs() { glDeleteTextures(1, &mask); }
};

void setFloats(Graphics& g, PipelineState& p, const char* name, std::vector<float> values) {
    auto a = rt::make<rt::Float32Array>(static_cast<int32_t>(values.size()));
    a->data = std::move(values);
    g.setFloats(p.getConstantLocation(rt::String(name)).get(), a.get());
}

// Uniforms by name, as the passes set them; names a program does not declare set nothing.
void setUniforms(Graphics& g, PipelineState& p) {
    const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Read column by column, a scale and then an offset: x and y from -1 to 1 land on 0 to 128,
    // and z on 0 to 32.
    const std::vector<float> toWorld = {64, 0, 0, 0, 0, 64, 0, 0, 0, 0, 16, 0, 64, 64, 16, 1};
    // Takes x = 0 to -1 and x = 100 to 1, so part of the 128-wide range that screenToWorld yields
    // falls outside the -1 to 1 square of the shadow matrices.
    const std::vector<float> toLight = {0.02f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, 0.02f, 0, -1, -1, -0.5f, 1};
    setFloats(g, p, "screenCrop", {1, 1, 0, 0});
    setFloats(g, p, "crop", {0.5f, 0.5f, 0.5f, 0.5f});
    setFloats(g, p, "screenToWorld", toWorld);
    setFloats(g, p, "texCoord", {-1, -1, 0.2f, 0, 1, -1, 0.2f, 0, -1, 1, 0.9f, 0, 1, 1, 0.9f, 0});
    for (const char* m : {"shadowMats0", "shadowMats1", "shadowMats2", "shadowMats3"}) setFloats(g, p, m, toLight);
    setFloats(g, p, "splitPane", {0.4f, 0.6f, 0.8f, 0});
    setFloats(g, p, "unproject", {2, 0.5f, 40});
    setFloats(g, p, "waveParams1", {0.1f, 0.2f, 0.05f, 0.05f});
    setFloats(g, p, "lightDir", {0.3f, -0.2f, 0.93f});
    setFloats(g, p, "lightColor", {1, 0.9f, 0.8f});
    setFloats(g, p, "camera", {64, 10, 40});
    setFloats(g, p, "skyColor", {0.2f, 0.3f, 0.6f, 0});
    setFloats(g, p, "invArea", {1.0f / 128, 1.0f / 128, 1.0f / 255, 2});
    setFloats(g, p, "scatterCol", {1, 1, 1});
    setFloats(g, p, "sampleDist", {1.0f / kWidth, 1.0f / kHeight});
    // Nine weights, symmetric about the fifth, that add up to 1, so a weighted sum with them keeps
    // the overall brightness.
    setFloats(g, p, "kernel",
              {0.02763055f, 0.18017383f, 0.12383154f, 0.06628224f, 0.20416369f, 0.06628224f, 0.12383154f, 0.18017383f,
               0.02763055f});
    // The last two values are the reciprocals of the first two and have to change with them.
    setFloats(g, p, "lightDim", {64, 32, 1.0f / 64, 1.0f / 32});
    setFloats(g, p, "lightOffset", {10, 10, 0, -2});
    setFloats(g, p, "colorTransform", identity);
}

void bindTextures(Graphics& g, PipelineState& p, const Inputs& in, Water water) {
    // A copy of the map, so that the water flag chosen for this pass can be added while the shared
    // inputs stay as they are.
    auto textures = in.textures;
    textures["waterFlag"] = in.waterFlags.at(water);
    for (const auto& [name, image] : textures) {
        auto unit = p.getTextureUnit(rt::String(name));
        // A name that has no unit in this program is passed over, which lets one set of textures
        // serve all the passes.
        if (unit->unit() < 0) continue;
        g.setTextureAt(unit.get(), image.get());
        g.setTextureParameters(unit.get(), 2, 2, 1, 1, 0);
    }
    for (int k = 0; k < 4; ++k) {
        auto unit = p.getTextureUnit(rt::String("shadowMaps" + std::to_string(k)));
        if (unit->unit() < 0) continue;
        g.setTextureDepth(unit.get(), in.shadowMaps[static_cast<size_t>(k)].get());
        // With comparison on, a lookup returns the result of testing a reference depth against the
        // map, as GLSL's shadow samplers need, and not the stored depth.
        g.setTextureCompareMode(unit.get(), true);
    }
    const int maskUnit = p.getTextureUnit(rt::String("mask"))->unit();
    if (maskUnit >= 0) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(maskUnit));
        glBindTexture(GL_TEXTURE_3D, in.mask);
        // A sampler object left on this unit would override the texture's own parameters; binding
        // 0 puts the texture's back in force.
        glBindSampler(static_cast<GLuint>(maskUnit), 0);
        glActiveTexture(GL_TEXTURE0);
    }
}

// CPU time summed over all threads of the process, so it can exceed the elapsed time: four threads
// busy for 10 ms add 40.
double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Runs one row of kPasses: it starts the system, builds the inputs, pipeline and targets, draws
// one untimed frame, then times the pass once per iteration. The system is started and shut down
// within each call, so no GL object may outlive it.
void FullScreenPass(benchmark::State& state) {
    const Pass& pass = kPasses[state.range(0)];
    programbench::startSystem(false, "/tmp/quonda-bench-mesa-shader-cache");
    {
        // The inner scope makes the inputs, pipeline and targets go out of scope before the
        // shutdown below.
        Inputs in;
        const programbench::ScreenQuad screen;
        auto p = rt::make<PipelineState>();
        p->inputLayout = screen.layout;
        p->vertexShader = platform::Shaders::vertex(pass.vertex);
        p->fragmentShader = fragmentOf(pass);
        p->compile();
        std::vector<rt::Ref<Image>> targets;
        for (int t = 0; t < pass.targets; ++t)
            targets.push_back(Image::createRenderTarget(kWidth, kHeight, TextureFormat::RGBA64));
        // Ignores the frame's own Graphics and draws through the first target's.
        auto drawPass = [&](Graphics&) {
            auto g = targets[0]->get_g4();
            // The remaining targets are attached beside the first: two more for the atmosphere's
            // three, an empty list for a pass with one.
            g->begin(std::vector<rt::Ref<Image>>(targets.begin() + 1, targets.end()));
            g->setPipeline(p.get());
            bindTextures(*g, *p, in, pass.water);
            setUniforms(*g, *p);
            g->setVertexBuffer(screen.vertices.get());
            g->setIndexBuffer(screen.indices.get());
            g->drawIndexedVertices();
            g->end();
            // GL may return before the drawing is done. Without this wait the clocks would measure
            // little more than handing over the commands.
            glFinish();
        };
        programbench::runFrame([&](Graphics& g) {
            for (auto& map : in.shadowMaps) {
                auto mg = map->get_g4();
                mg->begin();
                // Leaves colour out and sets the whole depth map to 0.7, so shadow lookups compare
                // with a known value rather than undefined contents.
                mg->clear(std::nullopt, 0.7);
                mg->end();
            }
            drawPass(g);  // the first draw also builds the rasteriser's program variant
        });
        // Also the CPU time of every thread, the rasteriser's included, which other work on a
        // loaded machine leaves nearly alone.
        double cpuMs = 0;
        for (auto _ : state) {
            programbench::runFrame([&](Graphics& g) {
                // Both clocks are read inside the frame callback, around the pass alone, so what
                // runFrame does before and after it isn't counted.
                const auto start = std::chrono::steady_clock::now();
                const double cpuStart = processMs();
                drawPass(g);
                cpuMs += processMs() - cpuStart;
                // Google Benchmark takes manual times in seconds, whatever unit it reports in.
                state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            });
        }
        // The mean per iteration: 200 ms over five iterations gives 40. The floor of 1 avoids
        // dividing by zero when no iteration ran.
        state.counters["cpu_ms"] = cpuMs / double(std::max<int64_t>(state.iterations(), 1));
        state.SetLabel(pass.label ? pass.label : pass.fragment);
    }
    platform::System::shutdown();
}
// Manual time makes the reported figure the one given to SetIterationTime. The iteration count is
// fixed, so the library doesn't repeat the costly setup in search of a suitable one.
BENCHMARK(FullScreenPass)
    ->DenseRange(0, int(std::size(kPasses)) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
