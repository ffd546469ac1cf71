// The frame with the results it keeps from frame to frame against the same frame made
// whole, on the offscreen driver: at noon, at dusk and at night, with a flickering light,
// a light that moves and a block mined under the light grid; and the frame whose passes
// leave out the pixels with nothing drawn against the one that draws them all.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/StorageFile.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/VertexBuffer.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/voxels/renderer/PSSMShadowMap.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "render/Atmosphere.h"
#include "render/AtmosphereOptions.h"
#include "render/DeferredRenderer.h"
#include "render/FrameOutput.h"
#include "render/FramePass.h"
#include "render/FrameStatics.h"
#include "render/IndirectRenderer.h"
#include "render/InputSignature.h"
#include "render/LightManager.h"
#include "render/MainShader.h"
#include "render/MyShadowRenderer.h"
#include "render/PointLight.h"
#include "render/Register.h"
#include "render/RenderFixture.h"
#include "render/TestArea.h"
#include "render/WaterCover.h"
#include "render/WaterGround.h"
#include "runtime/AnonObj.h"
#include "support/OffscreenGpu.h"

namespace render::testing {

// An area of 32 x 32 x 16 cells whose light mask and height maps follow its cells, with
// the light lists the lighting reads: ground three cells deep, a wall across it, air above.
class GridArea : public TestArea {
    RT_CLASS(GridArea)
public:
    static constexpr int32_t W = 32, H = 32, D = 16;
    rt::Ref<platform::Image> mask = platform::Image::create3D(W, H, D);
    rt::Ref<platform::Image> heightmap = platform::Image::create(W, H, platform::TextureFormat::L8);
    rt::Ref<platform::Image> waterHeightmap = platform::Image::create(W, H, platform::TextureFormat::L8);
    rt::Ref<rt::ArrayObj> point_lights = rt::makeArray(), spot_lights = rt::makeArray();
    std::vector<rt::Ref<quonda::voxels::world::Chunk>> chunks;

    explicit GridArea(int32_t ground) : TestArea(2, 2, 1) {
        using quonda::voxels::world::Chunk;
        for (int32_t cy = 0; cy < 2; ++cy)
            for (int32_t cx = 0; cx < 2; ++cx) {
                auto c = rt::make<Chunk>(rt::Dynamic(this), cx, cy, 0);
                setChunk(c.get());
                chunks.push_back(c);
            }
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                for (int32_t z = 0; z < (x == 20 && y > 4 ? 8 : 3); ++z) cell(x, y, z, ground);
        remap();
    }
    ~GridArea() override {
        for (auto& c : chunks) c->dispose();
    }
    void cell(int32_t x, int32_t y, int32_t z, int32_t material) {
        getChunk(x >> 4, y >> 4, z >> 4)->set(x & 15, y & 15, z & 15, material);
    }
    int32_t at(int32_t x, int32_t y, int32_t z) {
        using quonda::voxels::world::Chunk;
        return getChunk(x >> 4, y >> 4, z >> 4)->data()->data[size_t(Chunk::getIdx(x & 15, y & 15, z & 15))];
    }
    // The maps made again from the cells, as the game does after a change of the ground.
    void remap() {
        auto m = mask->lock();
        auto h = heightmap->lock();
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                int32_t top = 0;
                for (int32_t z = 0; z < D; ++z) {
                    const bool solid = at(x, y, z) != 0;
                    m[size_t(x + W * (y + H * z))] = solid ? 0 : 255;
                    if (solid) top = z + 1;
                }
                h[size_t(x + W * y)] = uint8_t(top);
            }
        mask->unlock();
        heightmap->unlock();
        waterHeightmap->unlock();  // no water: all 0
    }
    rt::Ref<platform::Image> renderedMap(Maps which) override {
        return which == Maps::Mask ? mask : which == Maps::Heights ? heightmap : waterHeightmap;
    }
    rt::ArrayObj* renderedPointLights() override { return point_lights.get(); }
    rt::ArrayObj* renderedSpotLights() override { return spot_lights.get(); }
    rt::ArrayObj* renderedLights(Lights which, bool) override {
        return which == Lights::Point ? point_lights.get() : spot_lights.get();
    }
};
inline void GridArea::reflect(rt::ClassBuilder<GridArea>& c) {
    c.name("render.testing.GridArea")
        .parent<TestArea>()
        .noCtor()
        .field("point_lights", &GridArea::point_lights)
        .field("spot_lights", &GridArea::spot_lights);
}

namespace {

// The largest step of any channel of any pixel between two frames of the same scene, one
// made from kept results and one made whole. Half-float sums in another order may differ
// by a rounding step, which the 8-bit output turns into at most this.
constexpr int kTolerance = 2;

struct Frame {
    std::vector<uint8_t> rgba;
    // The pixels whose channels differ from another frame's by more than the tolerance.
    int differsFrom(const Frame& other, int* largest = nullptr) const {
        int count = 0, most = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            int d = 0;
            for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(rgba[i + c]) - int(other.rgba[i + c])));
            most = std::max(most, d);
            count += d > kTolerance;
        }
        if (largest) *largest = most;
        return count;
    }
};

class AreaReuseGlTest : public testsupport::OffscreenFrameTest {
protected:
    static constexpr int kW = 160, kH = 90;

    void SetUp() override {
        quonda::voxels::renderer::testing::registerAll();
        render::registerClasses();
        registerTestArea();
        rt::registerClass<GridArea>();
        rt::registerClass<WaterGround>();
        OffscreenFrameTest::SetUp();
        auto file = std::make_shared<platform::StorageFile>(
            (std::filesystem::temp_directory_path() / "quonda-reuse-gl-test").string(), "settings");
        quonda::adv::AdvApp::settings = rt::make<quonda::common::Settings>(file);
        // A grid over the whole area: 32 x 32 x 16 cells.
        quonda::adv::AdvApp::settings->get(rt::String("indScale"))->setInt(rt::Dynamic(2));
        quonda::renderer::shader::Shader::current = nullptr;
        quonda::renderer::shader::Shader::bound = nullptr;
        using namespace quonda::voxels::world;
        Materials::reset();
        Materials::setTexture(0, rt::Dynamic(plainImage(90, 140, 60, 255)),
                              rt::Dynamic(plainImage(128, 128, 255, 255)));
        Materials::updateTexture();
        ground = Materials::get_materials()->addMaterial(Material::createSolid(0).get());
        area = rt::make<GridArea>(ground);
        sky = rt::make<Atmosphere>(rt::make<AtmosphereOptions>(), 0);
        area->atmosphere = rt::Dynamic(sky);
        area->fog = 0.01;
        // Props on the ground around the lights and on the wall, for the grid to light.
        auto look = rt::make<TexturedObject>(
            ModelSamples::prop(),
            rt::makeArray({rt::Dynamic(plainImage(200, 180, 160, 255)), rt::Dynamic(plainImage(128, 128, 255, 128)),
                           rt::Dynamic(plainImage(0, 0, 0, 255))}),
            true);
        for (int y = 6; y < 28; y += 3)
            for (int x = 6; x < 30; x += 3)
                area->models->items.emplace_back(rt::make<Model>(look, x + 0.5, y + 0.5, 3));
        torch = light(12.5, 14.5, 4.5, 1.4, 1, 0.55, 0.15);
        torch->fadeSpeed = 1;
        torch->offset = 0.7;
        lamp = light(24.5, 20.5, 5.5, 0.3, 0.5, 1.0, 0);
        LightManager::fade_ct = 0;
        view = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<MainShader>(), rt::make<DeferredRenderer>());
        // Two cameras in one place: the grid keeps a result for each, so one sees the kept
        // results and the other is made whole every frame.
        kept = camera();
        whole = camera();
    }
    void TearDown() override {
        for (const rt::Dynamic& m : area->models->items)
            m.as<quonda::voxels::world::Model>()->renderable->renderable->renderable->dispose();
        InputSignature::reuse = true;
        AreaRenderer::mergePasses = true;
        view = nullptr;
        area = nullptr;
        quonda::adv::AdvApp::settings = nullptr;
        forgetFrameStatics();
        OffscreenFrameTest::TearDown();
    }

    // Mines a hole through the wall beside the lamp: it opens the mask and lowers a column.
    void mineHole() {
        for (int32_t z = 3; z < 8; ++z)
            for (int32_t y = 18; y < 23; ++y) area->cell(20, y, z, 0);
        area->remap();
    }
    rt::Ref<PointLight> light(double x, double y, double z, double r, double g, double b, double fade) {
        auto l = rt::make<PointLight>(x, y, z, rt::make<quonda::renderer::Color>(r, g, b, 1));
        l->fadePower = fade;
        l->addToArea(rt::Dynamic(area));
        return l;
    }
    static rt::Ref<quonda::renderer::Camera> camera() {
        auto c = rt::make<quonda::renderer::Camera>();
        c->set_aspect(double(kW) / kH);
        c->lookTo(16, 0, 12, 16, 18, 3);
        c->updateView();
        return c;
    }
    void setTime(double seconds) { sky->setTime(rt::Dynamic(seconds)); }
    // A time of day whose sun (or moon, when the sun is down) stands as `wanted` says.
    double timeWhere(const std::function<bool(double sunZ, double moonLight)>& wanted) {
        for (int minute = 0; minute < 24 * 60; minute += 10) {
            setTime(minute * 60.0);
            if (wanted(sky->lightDir_->z, sky->l_diffshadow <= 0.2 ? 1 : 0)) return minute * 60.0;
        }
        ADD_FAILURE() << "no such time of day";
        return 0;
    }

    Frame draw(quonda::renderer::Camera* cam, bool reuse, bool marks = true, AreaRenderer* on = nullptr) {
        AreaRenderer* drawing = on ? on : view.get();
        InputSignature::reuse = reuse;
        AreaRenderer::mergePasses = marks;
        Frame out;
        drawFrame([&](platform::graphics4::Graphics&) {
            auto target = platform::Image::createRenderTarget(kW, kH);
            auto rect = rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
                {"x", rt::Dynamic(0)}, {"y", rt::Dynamic(0)}, {"width", rt::Dynamic(kW)}, {"height", rt::Dynamic(kH)}});
            auto g = target->get_g4();
            g->begin();
            g->clear(0xFF000000u);
            drawing->render(rt::Dynamic(target), cam, rt::make<quonda::renderer::Mat4>().get(), rt::Dynamic(),
                            rt::Dynamic(rect));
            quonda::renderer::shader::Shader::end(g.get());
            out.rgba.resize(size_t(kW * kH * 4));
            g->begin();
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
            g->end();
            target->unload();
        });
        InputSignature::reuse = true;
        AreaRenderer::mergePasses = true;
        return out;
    }
    // This frame from the kept results and made whole; they match within the tolerance.
    Frame expectSame(const std::string& what) {
        const Frame fromKept = draw(kept.get(), true);
        const Frame made = draw(whole.get(), false);
        int largest = 0;
        EXPECT_EQ(fromKept.differsFrom(made, &largest), 0) << what << ": largest step " << largest;
        return made;
    }
    // Frames of the view at one time of day: made, kept, flickering, a light moved, a block
    // mined; each change shows in the picture and the kept frame follows it at once.
    void playScene(const std::string& when) {
        // The wall whole and the torch in its first place again.
        for (int32_t z = 3; z < 8; ++z)
            for (int32_t y = 18; y < 23; ++y) area->cell(20, y, z, ground);
        area->remap();
        torch->updatePos(rt::Dynamic(12.5), rt::Dynamic(14.5), rt::Dynamic(4.5));
        torch->updateMatrix();
        const Frame first = expectSame(when + ", first frame");
        expectSame(when + ", nothing changed");
        for (int i = 0; i < 3; ++i) {
            LightManager::fade_ct += 0.9;  // the torch flickers
            expectSame(when + ", flicker " + std::to_string(i));
        }
        torch->updatePos(rt::Dynamic(9.5), rt::Dynamic(12.5), rt::Dynamic(4.5));
        torch->updateMatrix();
        const Frame moved = expectSame(when + ", torch moved");
        EXPECT_GT(moved.differsFrom(first), 20) << when << ": the move shows";
        expectSame(when + ", torch moved, kept");
        mineHole();
        const Frame mined = expectSame(when + ", block mined");
        EXPECT_GT(mined.differsFrom(moved), 0) << when << ": the hole shows";
        expectSame(when + ", block mined, kept");
    }

    // A pond on the chunk at the far right of the view, a little above the ground there, its
    // surface a mesh as the ground's own are (drawn directly, which the marks draw again); the
    // caller disposes of it.
    rt::Ref<quonda::renderer::QuadRenderable> addPond() {
        auto* c = area->chunks[3].get();
        auto mesh = rt::make<quonda::renderer::QuadRenderable>(
            1, quonda::renderer::shader::SolidColorShader2DAlpha::getStructure());
        const float corners[12] = {22, 18, 3.4f, 22, 26, 3.4f, 30, 18, 3.4f, 30, 26, 3.4f};
        auto v = mesh->lock();
        std::copy(corners, corners + 12, v->data.begin());
        mesh->unlock();
        auto r = rt::make<WaterGround>();
        r->chunk = rt::Ref<quonda::voxels::world::Chunk>(c);
        r->water = rt::Dynamic(mesh);
        r->waterBounds = rt::make<quonda::common::Bounds3D_Float>(22, 18, 3.4, 8, 8, 0);  // x, y, z, size
        c->renderable = rt::Dynamic(r);
        return mesh;
    }

    int32_t ground = 0;
    rt::Ref<GridArea> area;
    rt::Ref<Atmosphere> sky;
    rt::Ref<PointLight> torch, lamp;
    rt::Ref<AreaRenderer> view;
    rt::Ref<quonda::renderer::Camera> kept, whole;
};

// A time of day by where the sun stands and whether the moon lights the scene.
struct When {
    const char* name;
    std::function<bool(double sunZ, double moonLight)> sun;
};
const When kNoon{"noon", [](double z, double moon) { return moon == 0 && z > 0.8; }};
const When kDusk{"dusk", [](double z, double moon) { return moon == 0 && z > 0.02 && z < 0.15; }};
const When kAfternoon{"afternoon", [](double z, double moon) { return moon == 0 && z > 0.4 && z < 0.6; }};
const When kNight{"night", [](double z, double moon) { return moon == 1 && z < -0.5; }};

TEST_F(AreaReuseGlTest, KeptFrameMatchesTheWholeOneAtNoonDuskAndNight) {
    const When times[] = {kNoon, kDusk, kNight};
    for (const When& w : times) {
        SCOPED_TRACE(w.name);
        setTime(timeWhere(w.sun));
        playScene(w.name);
    }
}

// A view that keeps its shadow splits from frame to frame against a view whose splits are
// drawn each frame, both drawn the same frames of one scene: a still scene, the sun turned
// less and more than the step it is followed in, a block mined in the wall's shadow, a
// pillar moved within its chunk and a figure moved, at noon, in the afternoon (long
// shadows), at dusk and at night. Both follow the sun in the same steps, so the pictures
// match within the rounding of the other kept passes.
TEST_F(AreaReuseGlTest, KeptShadowSplitsMatchFreshOnesAtNoonDuskAndNight) {
    auto fresh = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<MainShader>(), rt::make<DeferredRenderer>());
    const auto same = [&](const std::string& what) {
        const Frame fromKept = draw(kept.get(), true, true, view.get());
        const Frame made = draw(whole.get(), false, true, fresh.get());
        int largest = 0;
        EXPECT_EQ(fromKept.differsFrom(made, &largest), 0) << what << ": largest step " << largest;
        return made;
    };
    // A figure of the game's own (whose faces the frame draws) in front of the wall.
    using namespace quonda::voxels::world;
    auto figure = rt::make<Model>(rt::make<TexturedObject>(ModelSamples::hero(),
                                                           rt::makeArray({rt::Dynamic(plainImage(200, 60, 60, 255)),
                                                                          rt::Dynamic(plainImage(128, 128, 255, 128)),
                                                                          rt::Dynamic(plainImage(0, 0, 0, 255))}),
                                                           true),
                                  10.5, 12.5, 3);
    figure->cutoffSq = 1e6;  // seen from the camera, whatever the small view's cut-off
    for (int32_t k : {0, 5, 10}) figure->transform->_set(k, 3);  // a broad shadow
    area->models->items.emplace_back(figure);
    const auto moveFigure = [&](double dx) {
        figure->transform->_set(12, figure->transform->_get(12) + dx);
        figure->updateTransform();
    };
    const When times[] = {kNoon, kAfternoon, kDusk, kNight};
    for (const When& w : times) {
        const std::string when = w.name;
        const double t = timeWhere(w.sun);
        setTime(t);
        const auto pillar = [&](int32_t x, int32_t material) {
            for (int32_t z = 3; z < 6; ++z) area->cell(x, 22, z, material);
        };
        for (int32_t z = 3; z < 8; ++z)
            for (int32_t y = 18; y < 23; ++y) area->cell(20, y, z, ground);
        pillar(11, 0);
        pillar(8, ground);
        area->remap();
        same(when + ", first frame");
        same(when + ", nothing changed");
        setTime(t + 5);  // a fifth of a step
        same(when + ", the sun turned within its step");
        setTime(t + 60);  // two and a half steps
        same(when + ", the sun turned past its step");
        const Frame turned = same(when + ", the sun turned, kept");
        mineHole();
        const Frame mined = same(when + ", a block mined in the shadow");
        EXPECT_GT(mined.differsFrom(turned), 0) << when << ": the hole shows";
        same(when + ", mined, kept");
        // A pillar moved within its chunk: a new mesh of the same size.
        pillar(8, 0);
        pillar(11, ground);
        area->remap();
        const Frame shifted = same(when + ", a pillar moved");
        EXPECT_GT(shifted.differsFrom(mined), 0) << when << ": the pillar's move shows";
        moveFigure(1.5);
        const Frame moved = same(when + ", the figure moved");
        EXPECT_GT(moved.differsFrom(shifted), 0) << when << ": the move shows";
        same(when + ", the figure moved, kept");
        moveFigure(-1.5);
    }
    // The splits are kept, not drawn again: maps spoiled behind the view's back show in its
    // next frame of the unchanged scene, until the sun's next step draws them again.
    setTime(timeWhere(kNoon.sun));
    same("noon again");
    for (const rt::Dynamic& m : view->shadows->cascades->maps->items) {
        auto g = m.as<platform::Image>()->get_g4();
        drawFrame([&](platform::graphics4::Graphics&) {
            g->begin();
            g->clear(std::nullopt, 0.0, std::nullopt);
            g->end();
        });
    }
    const Frame spoiled = draw(kept.get(), true, true, view.get());
    const Frame made = draw(whole.get(), false, true, fresh.get());
    EXPECT_GT(spoiled.differsFrom(made), 20) << "the spoiled splits were kept";
    setTime(timeWhere(kNoon.sun) + 60);
    same("noon, the sun's next step");
}

// The composition and the sun limited by the marks to the pixels with something drawn, and
// drawn as one pass where the sun casts shadows, and the glow added by the anti-aliasing's
// luma pass, give the picture of the plain passes over every pixel, in frames without
// water: at noon, dusk and night, with the bloom and the anti-aliasing (which round and
// threshold the lit image) each on and off, and the torch in two places.
TEST_F(AreaReuseGlTest, MarkedFrameWithoutWaterMatchesThePlainOne) {
    struct Effects {
        const char* name;
        double bloom;
        bool fxaa;
    };
    const Effects effects[] = {{"bloom and fxaa", 0.5, true},
                               {"strong bloom and fxaa", 1.0, true},
                               {"bloom alone", 0.5, false},
                               {"fxaa alone", 0, true},
                               {"neither", 0, false}};
    const When times[] = {kNoon, kDusk, kNight};
    for (const When& w : times) {
        setTime(timeWhere(w.sun));
        for (int i = 0; i < 3; ++i) draw(kept.get(), true);  // the ground's meshes made
        for (const Effects& e : effects)
            for (const double torchX : {12.5, 9.5}) {
                const std::string what = std::string(w.name) + ", " + e.name + ", torch at " + std::to_string(torchX);
                torch->updatePos(rt::Dynamic(torchX), rt::Dynamic(14.5), rt::Dynamic(4.5));
                torch->updateMatrix();
                quonda::adv::AdvApp::settings->get(rt::String("bloom"))->setFloat(rt::Dynamic(e.bloom));
                quonda::adv::AdvApp::settings->get(rt::String("fxaa"))->setBool(rt::Dynamic(e.fxaa));
                const Frame marked = draw(kept.get(), true, true);
                const Frame plain = draw(kept.get(), true, false);
                int largest = 0;
                EXPECT_EQ(marked.differsFrom(plain, &largest), 0) << what << ": largest step " << largest;
            }
    }
}

// Point lights and the sun without shadow maps drawn behind the test on the composition's
// marks light every pixel the plain passes light: a light close to the camera whose reach
// runs from the nearest shadow split into the farther ones, one at the wall's foot and a
// small one on the ground, at noon and at night, with the shadows on and off. A radius a
// script wrote, negative, reaches as far as its size: the programs read its square.
TEST_F(AreaReuseGlTest, PointLightsAndTheSunBehindTheMarksLightWhatThePlainFrameLights) {
    struct Case {
        const char* name;
        double x, y, z, r, g, b;
        double radius = 0;  // a script's, in place of the colour's
    };
    const Case lights[] = {{"near and wide", 16, 6, 7, 3, 2.5, 2},
                           {"at the wall's foot", 18, 16.5, 4.5, 2, 2, 1.5},
                           {"small on the ground ahead", 14, 10, 4, 1.5, 1.2, 0.9},
                           {"close over the ground, of a negative radius", 16, 4.47, 7.75, 3, 2.5, 2, -5}};
    torch->removedFromArea(rt::Dynamic(area));
    lamp->removedFromArea(rt::Dynamic(area));
    const When times[] = {kNoon, kNight};
    for (const bool shadows : {true, false})
    for (const When& w : times) {
        quonda::adv::AdvApp::settings->get(rt::String("shadows"))->setBool(rt::Dynamic(shadows));
        setTime(timeWhere(w.sun));
        for (int i = 0; i < 3; ++i) draw(kept.get(), true);  // the ground's meshes made
        const Frame dark = draw(kept.get(), true, false);
        const Frame sunAlone = draw(kept.get(), true, true);
        int largest = 0;
        EXPECT_EQ(sunAlone.differsFrom(dark, &largest), 0)
            << w.name << (shadows ? "" : ", no shadows") << ": largest step " << largest;
        for (const Case& c : lights) {
            const std::string what = std::string(w.name) + (shadows ? ", " : ", no shadows, ") + c.name;
            auto l = light(c.x, c.y, c.z, c.r, c.g, c.b, 0);
            if (c.radius != 0) l->radius = c.radius;
            const Frame marked = draw(kept.get(), true, true);
            const Frame plain = draw(kept.get(), true, false);
            l->removedFromArea(rt::Dynamic(area));
            EXPECT_EQ(marked.differsFrom(plain, &largest), 0) << what << ": largest step " << largest;
            EXPECT_GT(plain.differsFrom(dark), 50) << what << ": the light shows";
        }
    }
}

// The water passes drawn on the tiles the water can reach give the picture of the passes
// over every pixel: a pond in view at noon, at dusk and at night, with the bloom and the
// anti-aliasing on and off.
TEST_F(AreaReuseGlTest, CoveredWaterMatchesThePlainFrame) {
    setTime(timeWhere(kNoon.sun));
    for (int i = 0; i < 2; ++i) draw(kept.get(), true);
    const Frame dry = draw(kept.get(), true);
    const auto mesh = addPond();
    const When times[] = {kNoon, kDusk, kNight};
    for (const When& w : times) {
        setTime(timeWhere(w.sun));
        for (int i = 0; i < 2; ++i) draw(kept.get(), true);
        for (const bool effects : {true, false}) {
            const std::string what = std::string(w.name) + (effects ? ", bloom and fxaa" : ", neither");
            quonda::adv::AdvApp::settings->get(rt::String("bloom"))->setFloat(rt::Dynamic(effects ? 0.5 : 0.0));
            quonda::adv::AdvApp::settings->get(rt::String("fxaa"))->setBool(rt::Dynamic(effects));
            const Frame covered = draw(kept.get(), true, true);
            const Frame plain = draw(kept.get(), true, false);
            int largest = 0;
            EXPECT_EQ(covered.differsFrom(plain, &largest), 0) << what << ": largest step " << largest;
            if (w.name == kNoon.name && effects) {
                EXPECT_GT(covered.differsFrom(dry), 50) << "the pond shows";
            }
        }
    }
    // The pond's tiles are a part of the view, not all of it.
    WaterCover cover;
    double vp[16];
    for (int32_t i = 0; i < 16; ++i) vp[i] = kept->transform->_get(i);
    cover.reset(kW, kH, vp);
    auto* pond = area->chunks[3]->renderable.as<WaterGround>();
    ASSERT_NE(pond, nullptr);
    cover.addBox(*pond->waterBounds);
    EXPECT_FALSE(cover.all());
    EXPECT_GT(cover.tileCount(), 0);
    constexpr int32_t kTile = WaterCover::kTile;
    EXPECT_LT(cover.tileCount(), (kW + kTile - 1) / kTile * ((kH + kTile - 1) / kTile));
    area->chunks[3]->renderable = rt::Dynamic();
    mesh->dispose();
}

// The whole of an image read back: its colour as bytes (GL_RGBA, 4 a pixel) or its depth as
// floats (GL_DEPTH_COMPONENT, 1 a pixel).
template <class T>
void readBack(platform::Image& image, GLenum format, GLenum type, size_t perPixel, std::vector<T>& out) {
    out.assign(size_t(image.get_width() * image.get_height()) * perPixel, T(0));
    auto g = image.get_g4();
    g->begin();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.get_width(), image.get_height(), format, type, out.data());
    g->end();
}

// The colour target of a view once the sky and the transparent stage are drawn, which is
// what the passes after them read of the edge lines.
struct AlbedoAfterSky {
    static inline std::vector<uint8_t>* into = nullptr;
    static inline const DeferredRenderer* of = nullptr;
    static void keep(const char* pass) {
        if (std::string_view(pass) != "transparent and water" || !into || !of) return;
        readBack(*of->color, GL_RGBA, GL_UNSIGNED_BYTE, 4, *into);
    }
};

// The lit image of a view as the composition's passes left it and as the direct lights left
// it; the composition's are read while the target they draw into is still begun.
struct LitAfterComposition {
    static inline std::vector<uint8_t> composed, lit;
    static inline const DeferredRenderer* of = nullptr;
    static void readLit(std::vector<uint8_t>& out) {
        const int32_t w = of->texture->get_width(), h = of->texture->get_height();
        out.assign(size_t(w * h * 4), 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    }
    static void keep(const char* pass) {
        const std::string_view name(pass);
        if (!of) return;
        if (name.substr(0, 11) == "composition") readLit(composed);
        // Called once the direct lights' target is ended.
        if (name == "direct lights") readBack(*of->texture, GL_RGBA, GL_UNSIGNED_BYTE, 4, lit);
    }
};

// With no light but the sun, the composition's passes already add it, with the shadows on
// and off and with water in view or not: the direct lights then leave the lit image as it
// was, and the frame is the one the plain passes draw. At noon and at dusk.
TEST_F(AreaReuseGlTest, TheCompositionAddsTheSunWithTheShadowsOnAndOff) {
    torch->removedFromArea(rt::Dynamic(area));
    lamp->removedFromArea(rt::Dynamic(area));
    const When times[] = {kNoon, kDusk};
    for (const bool pond : {false, true}) {
        const auto mesh = pond ? addPond() : nullptr;
        for (const bool shadows : {true, false})
            for (const When& w : times) {
                const std::string what = std::string(w.name) + (shadows ? "" : ", no shadows") + (pond ? ", pond" : "");
                quonda::adv::AdvApp::settings->get(rt::String("shadows"))->setBool(rt::Dynamic(shadows));
                setTime(timeWhere(w.sun));
                for (int i = 0; i < 2; ++i) draw(kept.get(), true);  // the ground's meshes made
                LitAfterComposition::of = view->deferred.get();
                AreaRenderer::passDone = LitAfterComposition::keep;
                LitAfterComposition::composed.clear();
                LitAfterComposition::lit.clear();
                const Frame marked = draw(kept.get(), true, true);
                AreaRenderer::passDone = nullptr;
                ASSERT_FALSE(LitAfterComposition::lit.empty() || LitAfterComposition::composed.empty()) << what;
                EXPECT_TRUE(LitAfterComposition::composed == LitAfterComposition::lit)
                    << what << ": the direct lights added the sun";
                const Frame plain = draw(kept.get(), true, false);
                int largest = 0;
                EXPECT_EQ(marked.differsFrom(plain, &largest), 0) << what << ": largest step " << largest;
            }
        if (pond) {
            area->chunks[3]->renderable = rt::Dynamic();
            mesh->dispose();
        }
    }
}

// The edge lines left out of the pixels with nothing drawn, under the frame's own sky,
// leave the colour target byte for byte as the lines over every pixel do, with the usual
// exponent (taken as a product) and another, at noon and at night, from the view whose top
// shows the sky beyond the area and from one beside the wall looking along it, where
// silhouettes against the sky run across the view.
TEST_F(AreaReuseGlTest, LinesOverGeometryLeaveTheColourOfTheLinesOverEveryPixel) {
    auto along = camera();
    along->lookTo(21, 2, 6, 20, 30, 7);
    along->updateView();
    const double usualPow = AreaRenderer::linesPow;
    ASSERT_EQ(usualPow, 2.0);
    const When times[] = {kNoon, kNight};
    for (const double pow : {2.0, 1.5})
        for (const When& w : times) {
            AreaRenderer::linesPow = pow;
            setTime(timeWhere(w.sun));
            for (int i = 0; i < 2; ++i) draw(kept.get(), true);  // the ground's meshes made
            for (auto* cam : {kept.get(), along.get()}) {
                std::vector<uint8_t> skipped, everywhere;
                AlbedoAfterSky::of = view->deferred.get();
                AreaRenderer::passDone = AlbedoAfterSky::keep;
                AlbedoAfterSky::into = &skipped;
                draw(cam, true, true);
                ASSERT_TRUE(AreaRenderer::linesOverGeometry[pow == 2.0 ? 1 : 0]) << "drawn behind the depth test";
                AlbedoAfterSky::into = &everywhere;
                draw(cam, true, false);
                AreaRenderer::passDone = nullptr;
                AlbedoAfterSky::into = nullptr;
                ASSERT_EQ(skipped.size(), everywhere.size());
                size_t sky = 0, differ = 0;
                for (size_t i = 0; i < skipped.size(); i += 4) {
                    sky += everywhere[i] == 0 && everywhere[i + 1] == 0 && everywhere[i + 2] == 0;
                    differ += !std::equal(&skipped[i], &skipped[i] + 4, &everywhere[i]);
                }
                const std::string what = std::string(w.name) + ", exponent " + std::to_string(pow) +
                                         (cam == kept.get() ? ", over the area" : ", along the wall");
                EXPECT_EQ(differ, 0u) << what;
                EXPECT_GT(sky, 100u) << what << ": the sky shows";
                EXPECT_GT(skipped.size() / 4 - sky, 100u) << what << ": the ground shows";
            }
        }
    AreaRenderer::linesPow = usualPow;
}

// The scene depth of a view once the G-buffer is drawn.
struct SceneDepth {
    static inline std::vector<float>* into = nullptr;
    static inline const DeferredRenderer* of = nullptr;
    static void keep(const char* pass) {
        if (std::string_view(pass) != "g-buffer" || !into || !of) return;
        readBack(*of->normal, GL_DEPTH_COMPONENT, GL_FLOAT, 1, *into);
    }
};

// The pixels of the two farthest shadow splits, which the composition draws in one pass
// reading both maps, are lit as the plain passes light them: views along the wall and
// over the area toward its far side, at noon and at dusk.
TEST_F(AreaReuseGlTest, FarthestSplitsInOnePassMatchThePlainFrame) {
    auto along = camera(), across = camera();
    along->lookTo(21, 2, 6, 20, 30, 7);
    along->updateView();
    across->lookTo(2, 2, 9, 30, 30, 3);
    across->updateView();
    const When times[] = {kNoon, kDusk};
    for (const When& w : times) {
        setTime(timeWhere(w.sun));
        for (auto* cam : {along.get(), across.get()}) {
            for (int i = 0; i < 2; ++i) draw(cam, true);  // the ground's meshes made
            std::vector<float> depth;
            SceneDepth::of = view->deferred.get();
            SceneDepth::into = &depth;
            AreaRenderer::passDone = SceneDepth::keep;
            const Frame marked = draw(cam, true, true);
            AreaRenderer::passDone = nullptr;
            SceneDepth::into = nullptr;
            const Frame plain = draw(cam, true, false);
            const std::string what = std::string(w.name) + (cam == along.get() ? ", along the wall" : ", across");
            auto* map = AreaRenderer::shadow_map.as<quonda::voxels::renderer::PSSMShadowMap>();
            ASSERT_TRUE(map && map->splitPane && map->splitPane->data.size() >= 3) << what;
            ASSERT_EQ(depth.size() * 4, marked.rgba.size()) << what;
            const std::vector<float>& pane = map->splitPane->data;
            int inSplit[2] = {}, differ = 0;
            for (size_t i = 0; i < depth.size(); ++i) {
                if (!(depth[i] >= pane[1] && depth[i] < 1)) continue;
                ++inSplit[depth[i] < pane[2] ? 0 : 1];
                for (size_t c = 0; c < 3; ++c)
                    differ += std::abs(int(marked.rgba[4 * i + c]) - int(plain.rgba[4 * i + c])) > kTolerance;
            }
            EXPECT_GT(inSplit[0], 20) << what << ": pixels in split 2";
            EXPECT_GT(inSplit[1], 20) << what << ": pixels in split 3";
            EXPECT_EQ(differ, 0) << what;
        }
    }
}

// The water's colour drawn behind its marks gives the plain frame's picture with the pond
// partly behind the wall, a box and a skinned figure standing in it keeping the water out:
// at noon, dusk and night, and seen from inside the pond.
TEST_F(AreaReuseGlTest, MarkedWaterBehindGroundAndBlockersMatchesThePlainFrame) {
    using quonda::voxels::world::Model;
    using quonda::voxels::world::ModelSamples;
    using quonda::voxels::world::TexturedObject;
    const auto images = [&] {
        return rt::makeArray({rt::Dynamic(plainImage(90, 90, 200, 255)), rt::Dynamic(plainImage(128, 128, 255, 128)),
                              rt::Dynamic(plainImage(0, 0, 0, 255))});
    };
    auto box = rt::make<Model>(rt::make<TexturedObject>(ModelSamples::prop(), images(), true), 27.5, 22.5, 3);
    auto figure = rt::make<Model>(rt::make<TexturedObject>(ModelSamples::character(), images(), true), 25, 20, 3);
    ASSERT_TRUE(figure->animation);
    area->water_block = rt::makeArray({rt::Dynamic(box), rt::Dynamic(figure)});
    setTime(timeWhere(kNoon.sun));
    for (int i = 0; i < 2; ++i) draw(kept.get(), true);  // the ground's meshes made
    const auto mesh = addPond();
    const When times[] = {kNoon, kDusk, kNight};
    for (const When& w : times) {
        setTime(timeWhere(w.sun));
        for (int i = 0; i < 2; ++i) draw(kept.get(), true);
        const Frame marked = draw(kept.get(), true, true);
        const Frame plain = draw(kept.get(), true, false);
        int largest = 0;
        EXPECT_EQ(marked.differsFrom(plain, &largest), 0) << w.name << ": largest step " << largest;
    }
    // From inside the pond, the surface seen from below tints the wall behind it.
    auto under = rt::make<quonda::renderer::Camera>();
    under->set_aspect(double(kW) / kH);
    under->lookTo(23, 20, 3.2, 20.5, 24, 5);
    under->updateView();
    for (int i = 0; i < 2; ++i) draw(under.get(), true);
    const Frame fromBelow = draw(under.get(), true, true);
    int largest = 0;
    EXPECT_EQ(fromBelow.differsFrom(draw(under.get(), true, false), &largest), 0) << "largest step " << largest;
    draw(kept.get(), true, true);
    // The marks lie on flagged pixels only, the dry view about the pond unmarked, and leave out
    // the flagged ones of the pond's part behind the wall, which the colour pass leaves as
    // they are (the frames above match the plain ones).
    DeferredRenderer& d = *view->deferred;
    const int32_t w = d.color->get_width(), h = d.color->get_height();
    std::vector<uint8_t> flags;
    std::vector<float> marks;
    drawFrame([&](platform::graphics4::Graphics&) {
        readBack(*d.water, GL_RGBA, GL_UNSIGNED_BYTE, 4, flags);
        readBack(*d.waterMark(), GL_DEPTH_COMPONENT, GL_FLOAT, 1, marks);
    });
    int flagged = 0, marked = 0, flaggedUnmarked = 0, markedUnflagged = 0;
    for (size_t i = 0; i < marks.size(); ++i) {
        flagged += flags[i * 4] > 0;
        marked += marks[i] < 1;
        flaggedUnmarked += marks[i] == 1 && flags[i * 4] > 0;
        markedUnflagged += marks[i] < 1 && flags[i * 4] == 0;
    }
    EXPECT_GT(flagged, 50);
    EXPECT_GT(marked, 50);
    EXPECT_EQ(markedUnflagged, 0);
    EXPECT_GT(flaggedUnmarked, 0);
    EXPECT_LT(marked, w * h / 4);
    area->water_block = rt::makeArray();
    area->chunks[3]->renderable = rt::Dynamic();
    mesh->dispose();
}

// A pond in view but hidden behind the wall is drawn as a frame without water, and gives the
// plain frame's picture; the first frame that sees it again, one seeing it from below through
// the wall (which tints the wall as under water, with the bubbles of a scene that has no
// bubble image) and one seeing a sliver of it draw the water and match too.
TEST_F(AreaReuseGlTest, HiddenWaterIsSkippedAndTheFirstFrameThatShowsItIsRight) {
    setTime(timeWhere(kNoon.sun));
    const auto look = [](double x, double y, double z, double tx, double ty, double tz) {
        auto c = rt::make<quonda::renderer::Camera>();
        c->set_aspect(double(kW) / kH);
        c->lookTo(x, y, z, tx, ty, tz);
        c->updateView();
        return c;
    };
    const auto behindWall = look(12, 22, 5, 30, 22, 4);
    const auto overWall = look(14, 22, 16, 25, 22, 3);
    const auto belowSurface = look(18, 22, 3.1, 24, 22, 4.5);
    for (int i = 0; i < 2; ++i) draw(overWall.get(), true);  // the ground's meshes made
    const Frame dry = draw(overWall.get(), true);
    const auto mesh = addPond();
    const auto matchesPlain = [&](quonda::renderer::Camera* cam, bool waterDrawn, const std::string& what) {
        const Frame marked = draw(cam, true, true);
        EXPECT_EQ(view->waterDrawn, waterDrawn) << what;
        int largest = 0;
        EXPECT_EQ(marked.differsFrom(draw(cam, true, false), &largest), 0) << what << ": largest step " << largest;
        EXPECT_TRUE(view->waterDrawn) << what << ": the plain frame draws the water in view";
        return marked;
    };
    for (int i = 0; i < 2; ++i) draw(behindWall.get(), true);
    matchesPlain(behindWall.get(), false, "behind the wall");
    ASSERT_TRUE(view->waterModels);
    EXPECT_EQ(view->waterModels->length(), 0);
    for (int i = 0; i < 3; ++i) draw(behindWall.get(), true);
    const Frame shown = matchesPlain(overWall.get(), true, "over the wall, the first frame");
    EXPECT_GT(shown.differsFrom(dry), 50) << "the pond shows";
    matchesPlain(behindWall.get(), false, "behind the wall again");
    matchesPlain(belowSurface.get(), true, "below the surface, behind the wall");
    // A sliver of the pond over the wall: its colour and exit are drawn on the tiles of the
    // marked pixels, fewer than those of the pond's box, and the picture is the plain one's.
    const auto sliver = look(12, 22, 13, 30, 22, 4);
    for (int i = 0; i < 2; ++i) draw(sliver.get(), true);
    matchesPlain(sliver.get(), true, "a sliver over the wall");
    const int32_t boxTiles = view->waterCover.tileCount();  // the plain frame's
    draw(sliver.get(), true, true);
    EXPECT_GT(view->waterCover.tileCount(), 0);
    EXPECT_LT(view->waterCover.tileCount(), boxTiles);
    area->chunks[3]->renderable = rt::Dynamic();
    mesh->dispose();
}

// The anti-aliasing writes the view opaque rather than masking the output's alpha off: on
// a window cleared opaque, the frame is the masked pass's byte for byte, alpha included, at
// noon and at dusk, with the glow and a colour matrix, over edges the pass blends.
TEST_F(AreaReuseGlTest, OpaqueAntiAliasingLeavesTheWindowAsTheMaskedPassDid) {
    using quonda::renderer::shader::Shader;
    auto tint = rt::make<quonda::renderer::Mat4>();
    const std::pair<int, double> elements[] = {{0, 0.9}, {1, 0.15}, {3, 0.04}, {5, 0.8},
                                               {6, 0.1}, {7, 0.03}, {10, 0.65}, {11, 0.08}};
    for (const auto& [k, v] : elements) tint->_set(k, v);
    quonda::adv::AdvApp::settings->get(rt::String("bloom"))->setFloat(rt::Dynamic(1.0));
    const auto onWindow = [&](bool fxaa) {
        quonda::adv::AdvApp::settings->get(rt::String("fxaa"))->setBool(rt::Dynamic(fxaa));
        return drawFrame([&](platform::graphics4::Graphics& g) {
            g.clear(0xFF204060u);
            const rt::Ref<FrameOutput> out = rt::make<FrameOutput>(rt::Ref<platform::graphics4::Graphics>(&g), 64, 48);
            auto rect = rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
                {"x", rt::Dynamic(0)}, {"y", rt::Dynamic(0)}, {"width", rt::Dynamic(64)}, {"height", rt::Dynamic(48)}});
            view->render(rt::Dynamic(out), kept.get(), tint.get(), rt::Dynamic(), rt::Dynamic(rect));
        });
    };
    for (const When& w : {kNoon, kDusk}) {
        setTime(timeWhere(w.sun));
        for (int i = 0; i < 3; ++i) draw(kept.get(), true);  // the ground's meshes made
        AreaRenderer::fxaa2 = nullptr;
        FramePass::screenShader(AreaRenderer::fxaa2, "fxaa.frag")->colorWrite = Shader::RGB;
        const platform::Pixels masked = onWindow(true);
        AreaRenderer::fxaa2 = nullptr;
        const platform::Pixels opaque = onWindow(true);
        const platform::Pixels plain = onWindow(false);
        ASSERT_EQ(opaque.rgba().size(), masked.rgba().size());
        int differ = 0, blended = 0;
        for (size_t i = 0; i < opaque.rgba().size(); i += 4) {
            differ += !std::equal(&opaque.rgba()[i], &opaque.rgba()[i + 4], &masked.rgba()[i]);
            blended += !std::equal(&opaque.rgba()[i], &opaque.rgba()[i + 3], &plain.rgba()[i]);
        }
        EXPECT_EQ(differ, 0) << w.name;
        EXPECT_GT(blended, 20) << w.name << ": the frame has edges to blend";
    }
}

}  // namespace
}  // namespace render::testing
