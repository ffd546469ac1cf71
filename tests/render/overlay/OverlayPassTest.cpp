// The frame's overlay pass: every overlay of the area, in list order, asked for its box and
// drawn when the box is in view; the engine's overlays and a script's own alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/StorageFile.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/IRenderable.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "render/Bloom.h"
#include "render/DeferredRenderer.h"
#include "render/MainShader.h"
#include "render/RenderFixture.h"
#include "render/RenderableOverlay.h"
#include "render/TestArea.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace render::testing {

// A mesh that notes each draw under its name.
class NamedMesh : public quonda::renderer::IRenderable {
    RT_CLASS(NamedMesh)
public:
    std::string name;
    std::vector<std::string>* drawn = nullptr;
    void render(platform::graphics4::Graphics*) override { drawn->push_back(name); }
    void dispose() override {}
    bool canRender() override { return true; }
};
inline void NamedMesh::reflect(rt::ClassBuilder<NamedMesh>& c) {
    c.name("render.testing.NamedMesh").parent<quonda::renderer::IRenderable>().noCtor();
}

namespace {

class OverlayPassTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        registerTestArea();
        rt::registerClass<NamedMesh>();
        auto file = std::make_shared<platform::StorageFile>(
            (std::filesystem::temp_directory_path() / "quonda-overlay-pass-test").string(), "settings");
        quonda::adv::AdvApp::settings = rt::make<quonda::common::Settings>(file);
        AreaRenderer::MODE = 0;
        AreaRenderer::overlay = nullptr;
        Bloom::back = Bloom::front = nullptr;
        area = rt::make<TestArea>(1, 1, 1);
        view = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<MainShader>(), rt::make<DeferredRenderer>());
        camera = rt::make<quonda::renderer::Camera>();
        camera->lookTo(8, -20, 8, 8, 0, 8);
    }
    void TearDown() override {
        quonda::adv::AdvApp::settings = nullptr;
        AreaRenderer::overlay = nullptr;
        view = nullptr;
        area = nullptr;
        RenderTest::TearDown();
    }
    // A model overlay over a 2-unit box at (x, y, z).
    rt::Dynamic model(const std::string& name, double x, double y, double z) {
        auto mesh = rt::make<NamedMesh>();
        mesh->name = name;
        mesh->drawn = &drawn;
        auto object = rt::make<quonda::voxels::world::ObjectRenderable>(
            mesh, rt::make<quonda::common::Bounds3D_Float>(0, 0, 0, 2, 2, 2));
        return rt::Dynamic(
            rt::make<RenderableOverlay>(rt::make<quonda::voxels::world::TexturedObject>(object), x, y, z));
    }
    // A script's overlay: its box at (x, y, z), its drawing noted with the shader it got;
    // `then` runs after it is drawn.
    rt::Dynamic scripted(const std::string& name, double x, double y, double z, std::function<void()> then = {}) {
        auto o = rt::make<rt::AnonObj>();
        auto box = rt::make<quonda::common::Bounds3D_Float>(x, y, z, 2, 2, 2);
        o->set("getBounds", rt::makeFunction([box](rt::Args) { return rt::Dynamic(box); }, 0));
        o->set("render", rt::makeFunction(
                             [this, name, then](rt::Args a) {
                                 const bool passShader = a[1].asObject() == AreaRenderer::overlay.get();
                                 drawn.push_back(name + (passShader ? "" : " (another shader)"));
                                 if (then) then();
                                 return rt::Dynamic();
                             },
                             3));
        return rt::Dynamic(o);
    }
    // The last values the pass's program received for a constant.
    static std::vector<float> passConstant(const std::string& name) {
        auto* compiled = AreaRenderer::overlay->compile(quonda::renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
        const auto& p = gpu().pipelines[compiled->pipeline->handle()];
        auto it = p.constants.find(name);
        return it == p.constants.end() ? std::vector<float>{} : it->second;
    }
    void frame() {
        auto output = platform::Image::createRenderTarget(640, 360);
        auto rect = rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
            {"x", rt::Dynamic(0)}, {"y", rt::Dynamic(0)}, {"width", rt::Dynamic(640)}, {"height", rt::Dynamic(360)}});
        output->get_g4()->begin();
        view->render(rt::Dynamic(output), camera.get(), rt::make<quonda::renderer::Mat4>().get(), rt::Dynamic(),
                     rt::Dynamic(rect));
    }

    rt::Ref<TestArea> area;
    rt::Ref<AreaRenderer> view;
    rt::Ref<quonda::renderer::Camera> camera;
    std::vector<std::string> drawn;
};

TEST_F(OverlayPassTest, DrawsTheOverlaysInViewInListOrder) {
    frame();
    EXPECT_EQ(AreaRenderer::overlay, nullptr);  // no overlays, no pass
    for (const rt::Dynamic& o : {model("front", 7, 0, 7), scripted("script", 6, 2, 6),
                                 model("behind the camera", 7, -26, 7), model("second", 9, 4, 7)})
        area->overlays->items.push_back(o);
    frame();
    EXPECT_EQ(drawn, (std::vector<std::string>{"front", "script", "second"}));
    // One pass shader for every view, made on the first frame with overlays.
    auto made = AreaRenderer::overlay;
    ASSERT_NE(made, nullptr);
    drawn.clear();
    frame();
    EXPECT_EQ(AreaRenderer::overlay.get(), made.get());
    EXPECT_EQ(drawn.size(), 3u);
    // Depths are read from the G-buffer through the camera's projection.
    const auto& p = camera->projection->elements().items;
    const DeferredRenderer& d = *view->deferred;
    EXPECT_EQ(passConstant("unproject"), (std::vector<float>{float(p[14]), float(p[6]), 1.0f / d.normal->get_width(),
                                                             1.0f / d.normal->get_height()}));
}

// A script's overlay may put a new list in the area's place while it is drawn: the pass
// finishes the list it started with, and the next frame draws the new one.
TEST_F(OverlayPassTest, AListReplacedWhileDrawnIsFinished) {
    area->overlays->items.push_back(scripted("swapper", 6, 2, 6, [this] {
        area->overlays = rt::makeArray({model("new", 7, 0, 7)});
    }));
    area->overlays->items.push_back(model("old", 9, 4, 7));
    frame();
    EXPECT_EQ(drawn, (std::vector<std::string>{"swapper", "old"}));
    drawn.clear();
    frame();
    EXPECT_EQ(drawn, (std::vector<std::string>{"new"}));
}

}  // namespace
}  // namespace render::testing
