#include <algorithm>
#include <filesystem>
#include <memory>
#include <span>

#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "platform/StorageFile.h"
#include "platform/System.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/shader/Shader.h"
#include "render/AreaRenderer.h"
#include "render/FrameOutput.h"
#include "render/Bloom.h"
#include "render/DeferredRenderer.h"
#include "render/FrameStatics.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "render/RenderFixture.h"
#include "render/SkyStandIn.h"
#include "render/TestArea.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"

namespace render::testing {
namespace {

using quonda::renderer::Camera;
using quonda::renderer::Mat4;

// One frame of a view on the recording fake, with the settings each case asks for.
class AreaFrameTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        forgetFrameStatics();  // made on the device of an earlier case
        registerTestArea();
        auto file = std::make_shared<platform::StorageFile>(
            (std::filesystem::temp_directory_path() / "quonda-frame-test").string(), "settings");
        quonda::adv::AdvApp::settings = rt::make<quonda::common::Settings>(file);
        AreaRenderer::MODE = 0;
        Bloom::back = Bloom::front = nullptr;
        area = rt::make<TestArea>(1, 1, 1);
        deferred = rt::make<DeferredRenderer>();
        view = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<MainShader>(), deferred);
        camera = rt::make<Camera>();
        camera->setPos(8, -20, 8);
        output = platform::Image::createRenderTarget(160, 90);
        ident = rt::make<Mat4>();
    }
    void TearDown() override {
        quonda::adv::AdvApp::settings = nullptr;
        AreaRenderer::MODE = 0;
        view = nullptr;
        RenderTest::TearDown();
    }
    static rt::Dynamic rect(double x, double y, double w, double h) {
        return rt::Dynamic(rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
            {"x", rt::Dynamic(x)}, {"y", rt::Dynamic(y)}, {"width", rt::Dynamic(w)}, {"height", rt::Dynamic(h)}}));
    }
    bool frame(double w = 160, double h = 90) {
        output->get_g4()->begin();
        gpu().calls.clear();
        return view->render(rt::Dynamic(output), camera.get(), ident.get(), rt::Dynamic(), rect(0, 0, w, h));
    }
    std::string handle(const rt::Ref<platform::Image>& i) { return std::to_string(i->texture()); }
    // The targets begun, by name, in order.
    std::vector<std::string> begun() {
        return begunTargets({{"normal", deferred->normal},
                             {"color", deferred->color},
                             {"texture", deferred->texture},
                             {"water", deferred->water},
                             {"output", output},
                             {"bloom back", Bloom::back},
                             {"bloom front", Bloom::front}});
    }
    // The handle bound last to a texture unit before the final draw.
    std::string lastTexture(size_t fromLast = 0) {
        const auto t = callsFrom(0, {"setTexture"});
        return t.size() <= fromLast ? "" : t[t.size() - 1 - fromLast].substr(t[t.size() - 1 - fromLast].rfind(' ') + 1);
    }
    void set(const char* key, const rt::Dynamic& v) {
        auto d = quonda::adv::AdvApp::settings->get(rt::String(key));
        if (v.isBool())
            d->setBool(v);
        else if (v.isInt())
            d->setInt(v);
        else
            d->setFloat(v);
    }

    rt::Ref<TestArea> area;
    rt::Ref<DeferredRenderer> deferred;
    rt::Ref<AreaRenderer> view;
    rt::Ref<Camera> camera;
    rt::Ref<platform::Image> output;
    rt::Ref<Mat4> ident;
};

TEST_F(AreaFrameTest, DefaultFrameWithoutAtmosphereRunsItsTargetsInOrder) {
    EXPECT_FALSE(frame());
    // The edge lines darken the colour target between the G-buffer and the sky; the light
    // grid's own targets (its seed with the lights, the propagation passes, the finish)
    // lie between them and are the grid's business: here only their number is kept. The
    // glow's small targets come before the luma pass, which adds it into the colour target.
    size_t grid = 0;
    auto ownTargets = [&grid](std::vector<std::string> order) {
        const auto from = std::find(order.begin(), order.end(), std::string("color")) + 1;
        const auto to = std::find_if(from, order.end(), [](const std::string& n) { return n != "?"; });
        grid = size_t(to - from);
        order.erase(from, to);
        return order;
    };
    EXPECT_EQ(ownTargets(begun()),
              (std::vector<std::string>{"normal", "color", "normal", "water", "normal", "texture", "bloom back",
                                        "bloom front", "bloom back", "color", "output"}));
    EXPECT_GT(grid, 0u);
    EXPECT_EQ(gpu().count("clear"), 3);  // the G-buffer, the grid's seed without sky, the water target once
    EXPECT_EQ(Bloom::power, 0.5);
    EXPECT_EQ(deferred->color->get_width(), 160);
    EXPECT_EQ(deferred->color->get_height(), 90);
    // Ended: the output handed over, then every target the frame began but the output.
    EXPECT_EQ(callsFrom(0, {"endTarget"}).size(), 11u + grid);

    // The next frame keeps the water target as it is; no bloom at strength 0.
    set("bloom", rt::Dynamic(0.0));
    frame();
    EXPECT_EQ(ownTargets(begun()),
              (std::vector<std::string>{"normal", "color", "normal", "texture", "color", "output"}));
}

// A screen hands the window's frame buffer over as the output: the final pass places the
// view in the screen's rectangle of it.
TEST_F(AreaFrameTest, TheWindowTakesTheViewInTheScreensRectangle) {
    struct Case {
        double x, y, w, h;  // fractions of the window
        std::vector<float> crop;
    };
    const Case cases[] = {
        {0, 0, 1, 1, {1, 1, 0, 0}}, {0, 0, 0.5, 1, {0.5, 1, -0.5, 0}}, {0.5, 0.5, 0.5, 0.5, {0.5, 0.5, 0.5, -0.5}}};
    const Case* now = nullptr;
    std::vector<float> crop;
    platform::System::notifyOnFrames([&](std::span<platform::Framebuffer* const> frames) {
        platform::Framebuffer* window = frames[0];
        const double W = window->get_width(), H = window->get_height();
        window->g4().begin();
        view->render(rt::Dynamic(FrameOutput::of(window)), camera.get(), ident.get(), rt::Dynamic(),
                     rect(now->x * W, now->y * H, now->w * W, now->h * H));
        crop = constant("screenCrop");
        window->g4().end();
    });
    for (const Case& c : cases) {
        now = &c;
        crop.clear();
        ASSERT_EQ(platform::System::run(1), 1);
        EXPECT_EQ(crop, c.crop) << c.x << " " << c.y << " " << c.w << " " << c.h;
    }
}

TEST_F(AreaFrameTest, CutOffFollowsTheBufferSize) {
    frame(1280, 720);
    EXPECT_NEAR(view->renderer->cutoffSq, 431.36, 1e-9);
}

TEST_F(AreaFrameTest, ShrinkDividesTheBuffersAndIsHeldToAShiftOfAWord) {
    struct Case {
        int32_t shrink;
        int32_t w, h;
    };
    for (const Case& c : {Case{1, 80, 45}, Case{2, 40, 22}, Case{-3, 160, 90}, Case{40, 1, 1}}) {
        SCOPED_TRACE(c.shrink);
        set("shrink", rt::Dynamic(c.shrink));
        Bloom::power = 0;
        frame();
        EXPECT_EQ(deferred->normal->get_width(), c.w);
        EXPECT_EQ(deferred->normal->get_height(), c.h);
        // Bloom only below a shrink of 2, whatever "bloom" says.
        EXPECT_EQ(Bloom::power, c.shrink == 1 || c.shrink < 0 ? 0.5 : 0);
    }
}

TEST_F(AreaFrameTest, DebugModesAndFxaaChooseTheFinalImage) {
    set("fxaa", rt::Dynamic(false));
    frame();
    const auto plain = begun();
    EXPECT_EQ(plain.back(), "output");
    EXPECT_EQ(std::count(plain.begin(), plain.end(), std::string("color")), 1);  // the edge lines
    // The lit frame, with the glow added on the way.
    EXPECT_EQ(lastTexture(1), handle(deferred->texture));
    EXPECT_EQ(lastTexture(), handle(Bloom::back));

    for (int32_t mode : {1, 2, -1}) {
        SCOPED_TRACE(mode);
        AreaRenderer::MODE = mode;
        set("fxaa", rt::Dynamic(true));
        frame();
        const auto& expected = mode == 1 ? deferred->normal : deferred->color;
        EXPECT_EQ(lastTexture(), handle(expected));
        const auto order = begun();
        EXPECT_EQ(std::count(order.begin(), order.end(), std::string("color")), mode < 0 ? 2 : 1);
    }
}

// Under an atmosphere the shadow maps are drawn, before the G-buffer, only with the sun
// above the horizon and the "shadows" setting not false.
TEST_F(AreaFrameTest, ShadowMapsOnlyWithTheSunUpAndTheSettingNotFalse) {
    rt::registerClass<SkyStandIn>();
    auto sky = rt::make<SkyStandIn>();
    area->atmosphere = rt::Dynamic(sky);
    view = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<MainShader>(), deferred);
    struct Case {
        double sunZ;
        int setting;  // -1 unset, else the stored Bool
        bool drawn;
    };
    for (const Case& c :
         {Case{0.9, -1, true}, Case{0.0, -1, false}, Case{-0.3, -1, false}, Case{0.9, 0, false}, Case{0.9, 1, true}}) {
        SCOPED_TRACE(::testing::Message() << c.sunZ << " " << c.setting);
        sky->lightDir->z = c.sunZ;
        if (c.setting >= 0) set("shadows", rt::Dynamic(c.setting == 1));
        AreaRenderer::shadow_map = rt::Dynamic();
        frame();
        EXPECT_EQ(begun().front() != "normal", c.drawn);  // the maps' targets come first
        EXPECT_EQ(!AreaRenderer::shadow_map.isNull(), c.drawn);
    }
    forgetFrameStatics();
}

// A script's overlay asked for its bounds takes the view's G-buffer away: the frame goes on
// with the buffers it began with and stops with a script error where the view is asked for
// them again.
TEST_F(AreaFrameTest, AnOverlayMayTakeTheBuffersAwayMidFrame) {
    auto overlay = rt::make<rt::AnonObj>();
    overlay->set("getBounds", rt::makeFunction([this](rt::Args) {
                     rt::writeMember(rt::Dynamic(view), "deferred", rt::Dynamic(), true);
                     return rt::Dynamic(rt::make<quonda::common::Bounds3D_Float>(0, 0, 0, 1, 1, 1));
                 }));
    area->overlays->items.emplace_back(overlay);
    deferred = nullptr;  // the view holds the only reference
    EXPECT_EQ(testsupport::scriptErrorOf([&] { frame(); }), "Null Object Reference");
    EXPECT_FALSE(view->deferred);
}

// A script's overlay asked for its bounds gives the camera another inverse and the view's
// scratch matrix another value: the frame lights the scene with the screen-to-world matrix
// it read before.
TEST_F(AreaFrameTest, AnOverlayMayReplaceTheMatricesTheLightIsComposedWith) {
    auto overlay = rt::make<rt::AnonObj>();
    overlay->set("getBounds", rt::makeFunction([this](rt::Args) {
                     rt::writeMember(rt::Dynamic(camera), "inverse", rt::Dynamic(rt::make<Mat4>()), true);
                     AreaRenderer::cache = rt::make<Mat4>();
                     return rt::Dynamic(rt::make<quonda::common::Bounds3D_Float>(0, 0, 0, 1, 1, 1));
                 }));
    area->overlays->items.emplace_back(overlay);
    EXPECT_EQ(testsupport::scriptErrorOf([&] { frame(); }), "(no error)");
}

}  // namespace
}  // namespace render::testing
