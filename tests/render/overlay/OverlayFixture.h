#pragma once

// Overlays drawn over the recording fake, on areas of the world: an overlay program bound
// on a fake graphics context, a camera whose matrix is the identity (so "transform" is the
// overlay's own model matrix), and tile sheets made of plain script objects.

#include <string>
#include <utility>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/System.h"
#include "platform/graphics4/FakeDevice.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/Register.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "render/BreakBrick.h"
#include "render/QuadOverlay.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Function.h"
#include "runtime/Values.h"
#include "world/AreaDefinitionFixture.h"

namespace render::testing {

// The shared meshes hold buffers of one test's device: they are made again per test.
inline void forgetOverlayMeshes() {
    for (auto* m : {&QuadOverlay::face, &BreakBrick::cube, &BreakBrick::_ramp, &BreakBrick::ramp_inner,
                    &BreakBrick::ramp_outer}) {
        if (*m) (*m)->dispose();
        *m = nullptr;
    }
    quonda::renderer::QuadRenderable::ibo = nullptr;
    quonda::renderer::QuadRenderable::ibo_count = 0;
    quonda::renderer::shader::Shader::current = nullptr;
    quonda::renderer::shader::Shader::bound = nullptr;
}

class OverlayTest : public world::testing::AreaDefinitionTest {
protected:
    using Draw = std::vector<float>;  // the "transform" a draw was made with

    void SetUp() override {
        AreaDefinitionTest::SetUp();
        platform::graphics4::registerClasses();
        quonda::renderer::shader::registerClasses();
        platform::SystemOptions options;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        forgetOverlayMeshes();
        g = rt::make<platform::graphics4::Graphics>();
        shader = rt::make<quonda::renderer::shader::Shader>(
            platform::Shaders::vertex("overlay.vert"), platform::Shaders::fragment("overlay.frag"),
            quonda::voxels::world::ObjectRenderable::getFormat(false), 0);
        shader->bind(g.get(), quonda::renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
        camera = rt::make<quonda::renderer::Camera>();
        camera->transform = rt::make<quonda::renderer::Mat4>();
        camera->dirty = 0;
        gpu().calls.clear();
    }
    void TearDown() override {
        forgetOverlayMeshes();
        g = nullptr;
        shader = nullptr;
        camera = nullptr;
        platform::System::shutdown();
        AreaDefinitionTest::TearDown();
    }
    static platform::graphics4::FakeDevice& gpu() { return platform::FakeBackend::current()->device(); }
    // The values a uniform of the overlay pipeline received last.
    std::vector<float> constant(const std::string& name) const {
        const auto& p = gpu().pipelines[quonda::renderer::shader::Shader::bound->pipeline->handle()];
        auto it = p.constants.find(name);
        return it == p.constants.end() ? std::vector<float>{} : it->second;
    }
    // The "transform" of every draw recorded since the calls were last cleared.
    static std::vector<Draw> draws() {
        std::vector<Draw> out;
        Draw current;
        for (const std::string& c : gpu().calls) {
            if (c.rfind("draw ", 0) == 0) out.push_back(current);
            if (c.rfind("setConstant ", 0) != 0 || c.find(" transform ") == std::string::npos) continue;
            current.clear();
            const size_t at = c.find(" transform ") + 11;
            for (size_t p = at; p < c.size();) {
                size_t end = c.find(' ', p);
                if (end == std::string::npos) end = c.size();
                current.push_back(std::stof(c.substr(p, end - p)));
                p = end + 1;
            }
        }
        return out;
    }
    // Elements 0, 5, 10 (scale) and 12, 13, 14 (centre) of a draw's matrix.
    static std::vector<double> scaleAndCentre(const Draw& m) { return {m[0], m[5], m[10], m[12], m[13], m[14]}; }

    static rt::Ref<rt::AnonObj> anon(std::initializer_list<std::pair<std::string_view, rt::Dynamic>> fields) {
        return rt::make<rt::AnonObj>(fields);
    }
    static rt::Dynamic rect(double x, double y, double w, double h) {
        return rt::Dynamic(anon(
            {{"x", rt::Dynamic(x)}, {"y", rt::Dynamic(y)}, {"width", rt::Dynamic(w)}, {"height", rt::Dynamic(h)}}));
    }
    // A sheet of cols × rows cells of 16 pixels, laid out row by row.
    static rt::Dynamic sheet(int32_t cols, int32_t rows) {
        auto rects = rt::makeArray();
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < cols; ++x) rects->items.push_back(rect(16.0 * x, 16.0 * y, 16, 16));
        const auto offset = rt::makeFunction(
            [cols](rt::Args a) {
                return rt::Dynamic(int32_t(uint32_t(rt::toInt(a[1])) * uint32_t(cols) + uint32_t(rt::toInt(a[0]))));
            },
            2);
        return rt::Dynamic(anon({{"image", rt::Dynamic(platform::Image::create(16 * cols, 16 * rows))},
                                 {"rects", rt::Dynamic(rects)},
                                 {"getOffset", offset}}));
    }
    static rt::Dynamic tile(const rt::Dynamic& sheet, int32_t x, int32_t y) {
        return rt::Dynamic(anon({{"sheet", sheet}, {"x", rt::Dynamic(x)}, {"y", rt::Dynamic(y)}}));
    }
    int warnings() const {
        int n = 0;
        for (const std::string& t : traces) n += t.rfind("WARNING: ", 0) == 0;
        return n;
    }

    rt::Ref<platform::graphics4::Graphics> g;
    rt::Ref<quonda::renderer::shader::Shader> shader;
    rt::Ref<quonda::renderer::Camera> camera;
};

}  // namespace render::testing
