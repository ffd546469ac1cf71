// The dust scattered around lights: on only when the setting holds true and the area's
// dust image is loaded in the game's image map.

#include <filesystem>
#include <memory>

#include "LightingFixture.h"
#include "platform/StorageFile.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "render/DeferredRenderer.h"
#include "render/RenderHost.h"
#include "runtime/AnonObj.h"
#include "runtime/StringMap.h"

namespace render::testing {

// The game root as the lighting reaches it: its image map.
class DustTestRoot {
public:
    static rt::Ref<rt::StringMap>& images() {
        static rt::Ref<rt::StringMap> m;
        return m;
    }
    static void install() {
        render::RenderHost::Hooks hooks;
        hooks.images = &images();
        render::RenderHost::install(hooks);
    }
};

namespace {

class DustTest : public LightingTest {
protected:
    void SetUp() override {
        LightingTest::SetUp();
        DustTestRoot::install();
        DustTestRoot::images() = rt::make<rt::StringMap>();
        auto file = std::make_shared<platform::StorageFile>(
            (std::filesystem::temp_directory_path() / "quonda-dust-test").string(), "settings");
        quonda::adv::AdvApp::settings = rt::make<quonda::common::Settings>(file);
        area->info = rt::Dynamic(rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
            {"dust", rt::Dynamic(rt::String("motes"))}}));
        deferred = rt::make<DeferredRenderer>();
        deferred->resize(8, 8);
        light = pointLight(0, 3, 0);
        light->renderDust = true;
    }
    void TearDown() override {
        quonda::adv::AdvApp::settings = nullptr;
        DustTestRoot::images() = nullptr;
        render::RenderHost::install({});
        deferred = nullptr;
        LightingTest::TearDown();
    }
    // Draws of one call: the light's volume, and its dust when the pass runs.
    int frame() {
        auto camera = cameraAt(0, 0, 0, 0, 10, 0);
        auto g = rt::make<platform::graphics4::Graphics>();
        auto screenToWorld = rt::make<quonda::renderer::Mat4>();
        const size_t from = gpu().calls.size();
        LightManager::renderDirectLighting(g.get(), camera.get(), rt::Dynamic(area), deferred.get(), nullptr, false,
                                           rt::Dynamic(), screenToWorld.get());
        quonda::renderer::shader::Shader::end(g.get());  // as the frame ends its pass
        return draws(from);
    }
    rt::Ref<DeferredRenderer> deferred;
    rt::Ref<PointLight> light;
};

TEST_F(DustTest, DustNeedsTheSettingTrueAndItsImageLoaded) {
    auto setting = quonda::adv::AdvApp::settings->get(rt::String("dust"));
    EXPECT_EQ(frame(), 1);  // unset
    setting->setInt(rt::Dynamic(1));
    EXPECT_EQ(frame(), 1);  // not a Bool
    setting->setBool(rt::Dynamic(true));
    EXPECT_EQ(frame(), 1);  // no image of that name
    DustTestRoot::images()->set(rt::String("motes"), rt::Dynamic(platform::Image::create(4, 4)));
    EXPECT_EQ(frame(), 2);
    ASSERT_TRUE(LightManager::pointLightDust);
    const auto params = constant("dustParams");
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0], 4);  // 4 x the aspect of 1
    EXPECT_EQ(constant("lightColor")[3], -0.02f);
    // Looking level, the pitch term is the dust clock alone; the targets' orientation turns
    // its sign when the camera looks up or down.
    EXPECT_NEAR(params[3], 0, 1e-6);
    // A light the point pass did not draw scatters no dust either.
    light->directLight = false;
    EXPECT_EQ(frame(), 0);
}

}  // namespace
}  // namespace render::testing
