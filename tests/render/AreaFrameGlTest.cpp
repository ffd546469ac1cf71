/*
 * Draws whole frames of small areas through AreaRenderer on an offscreen GL context and checks the
 * pixels, the GL error state and the model count. The fixture registers the classes and sets up
 * settings and shader state; each test then builds an area and a camera, renders inside drawFrame
 * and reads the targets back while the context is at hand. The smoke test works out the expected
 * colours on the CPU from the scene's constants, the light grid and the same view ray. The last
 * test draws one scene twice and compares G-buffer bytes, which a hook copies out in the middle of
 * the frame.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/StorageFile.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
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
#include "render/Bloom.h"
#include "render/DeferredRenderer.h"
#include "render/FrameStatics.h"
#include "render/IndirectRenderer.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "render/MyShadowRenderer.h"
#include "render/Register.h"
#include "render/RenderFixture.h"
#include "render/SkyStandIn.h"
#include "render/TestArea.h"
#include "render/WindowOutput.h"
#include "runtime/AnonObj.h"
#include "support/OffscreenGpu.h"

namespace render::testing {

// A test area with the maps the light grid reads: ground and water at height 0 and every
// cell open, so that the whole grid fills with one value of sky light.
class SmokeArea : public TestArea {
    RT_CLASS(SmokeArea)
public:
    // renderedMap() hands these out; they are made once in the constructor and stay the same for
    // the whole frame.
    rt::Ref<platform::Image> mask, heightmap, waterHeightmap;
    // One chunk is 16 cells on a side, so the height maps have a texel for each column and the
    // mask has one for each cell.
    SmokeArea() : TestArea(1, 1, 1) {
        heightmap = platform::Image::create(16, 16, platform::TextureFormat::L8);
        waterHeightmap = platform::Image::create(16, 16, platform::TextureFormat::L8);
        for (auto* map : {heightmap.get(), waterHeightmap.get()}) {
            auto bytes = map->lock();
            std::fill(bytes.begin(), bytes.end(), uint8_t(0));
            map->unlock();
        }
        mask = platform::Image::create3D(16, 16, 16);
        auto bytes = mask->lock();
        std::fill(bytes.begin(), bytes.end(), uint8_t(255));
        mask->unlock();
    }
    rt::Ref<platform::Image> renderedMap(Maps which) override {
        // Every value other than Mask and Heights gets the water map.
        return which == Maps::Mask ? mask : which == Maps::Heights ? heightmap : waterHeightmap;
    }
};
inline void SmokeArea::reflect(rt::ClassBuilder<SmokeArea>& c) {
    c.name("render.testing.SmokeArea")
        .parent<TestArea>()
        .noCtor();
}

namespace {

// An axis-aligned box; a ray from o along d meets it when its slabs overlap ahead of o.
struct SmokeBox {
    double lo[3], hi[3];
    // For each axis this finds where the ray enters and leaves the slab and keeps the latest entry
    // in t0 and the earliest exit in t1. From (8, 5, 1.5) along (0, 1, 0), the prop's box gives
    // 2.5 and 3.5 in y, while x and z only need to contain the origin, so 2.5 <= 3.5 is a hit. A
    // margin above 0 grows the box on every side.
    bool hitBy(const double o[3], const double d[3], double margin) const {
        // Starting at 0 leaves out boxes behind the origin; 1e30 stands for no far limit.
        double t0 = 0, t1 = 1e30;
        for (int a = 0; a < 3; ++a) {
            const double l = lo[a] - margin, h = hi[a] + margin;
            // A ray parallel to the slab would divide by nearly zero; it misses if its origin lies
            // outside and puts no limit on t otherwise.
            if (std::fabs(d[a]) < 1e-12) {
                if (o[a] < l || o[a] > h) return false;
                continue;
            }
            double u = (l - o[a]) / d[a], v = (h - o[a]) / d[a];
            // A negative direction meets the high side first.
            if (u > v) std::swap(u, v);
            t0 = std::max(t0, u);
            t1 = std::min(t1, v);
        }
        return t0 <= t1;
    }
};

// The smoke frame's world: a floor chunk one cell thick, the sample prop and character
// standing on it, a sky, and fog strong enough that the near-surface lift vanishes; seen
// from 2.5 cells in front of the prop's -y face, whose middle is the middle of the view.
struct SmokeScene {
    static constexpr int W = 160, H = 90;
    // These are the bytes of the prop's colour image divided by 255: 153, 102 and 51 give 0.6, 0.4
    // and 0.2. Change both together, or the expected colour no longer matches what is drawn.
    static constexpr double kAlbedo[3] = {0.6, 0.4, 0.2};
    static constexpr uint8_t kNormalAlpha = 0x80;
    static constexpr double kFog = 0.05;
    // The prop's near face is at y = 7.5, which is 2.5 cells ahead of the eye; the lighting check
    // depends on this distance.
    static constexpr double kEye[3] = {8, 5, 1.5};
    static constexpr double kCharacter[3] = {10.5, 9, 1};

    rt::Ref<SmokeArea> area = rt::make<SmokeArea>();
    rt::Ref<SkyStandIn> sky = rt::make<SkyStandIn>();
    rt::Ref<quonda::renderer::Camera> camera = rt::make<quonda::renderer::Camera>();
    rt::Ref<quonda::voxels::world::Chunk> floor;
    // Used only to decide which pixels must show sky. The boxes are written by hand for the floor,
    // the prop and the character and are not read from the models, so they must follow any change
    // of position or size; 9.25 is kCharacter[1] + 0.25 written out.
    std::vector<SmokeBox> solids{{{0, 0, 0}, {16, 16, 1}},
                                 {{7.5, 7.5, 1}, {8.5, 8.5, 2}},
                                 {{kCharacter[0] - 0.3, kCharacter[1] - 0.25, 1}, {kCharacter[0] + 0.3, 9.25, 2.9}}};

    SmokeScene() {
        using namespace quonda::voxels::world;
        Materials::setTexture(0, rt::Dynamic(plainImage(90, 140, 60, 255)),
                              rt::Dynamic(plainImage(128, 128, 255, 255)));
        // Builds the texture arrays from what setTexture stored, so it has to come after it.
        Materials::updateTexture();
        const int32_t ground = Materials::get_materials()->addMaterial(Material::createSolid(0).get());
        floor = rt::make<Chunk>(rt::Dynamic(area), 0, 0, 0);
        area->setChunk(floor.get());
        // Only z = 0 is filled, so the floor's top is at height 1, where both models stand.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) floor->set(x, y, 0, ground);
        // The normal image carries kNormalAlpha in its alpha channel, which the smoke test squares
        // to weigh the sky's part of the light.
        auto textures = [](const rt::Ref<platform::Image>& colour) {
            return rt::makeArray({rt::Dynamic(colour), rt::Dynamic(plainImage(128, 128, 255, kNormalAlpha)),
                                  rt::Dynamic(plainImage(0, 0, 0, 255))});
        };
        auto prop = rt::make<TexturedObject>(ModelSamples::prop(), textures(plainImage(153, 102, 51, 255)), true);
        auto figure =
            rt::make<TexturedObject>(ModelSamples::character(), textures(plainImage(200, 200, 200, 255)), true);
        area->models->items.emplace_back(rt::make<Model>(prop, 8, 8, 1));
        area->models->items.emplace_back(rt::make<Model>(figure, kCharacter[0], kCharacter[1], kCharacter[2]));
        area->atmosphere = rt::Dynamic(sky);
        area->fog = kFog;
        camera->set_fov(90);
        // The cast keeps the division in floating point: 160 / 90 in integers would give 1 instead
        // of 1.78.
        camera->set_aspect(double(W) / H);
        camera->lookTo(kEye[0], kEye[1], kEye[2], 8, 8, 1.5);
        // Comes after the field of view, the aspect and the direction are set, so that the view
        // takes in all of them; ray() later works from the same camera.
        camera->updateView();
    }
    ~SmokeScene() {
        // The scene is a local of the test body, so this runs before the fixture's TearDown, while
        // the GL context still exists.
        floor->dispose();
        for (const rt::Dynamic& m : area->models->items)
            m.as<quonda::voxels::world::Model>()->renderable->renderable->renderable->dispose();
    }

    // The view ray through the middle of pixel (x, y), y counted in GL's rows.
    void ray(int x, int y, double o[3], double d[3]) const {
        // Kept in a local because e refers into the matrix.
        const auto inverse = camera->getInverse();
        const auto& e = inverse->elements();
        double ends[2][3];
        for (int k = 0; k < 2; ++k) {
            // Pixel centres map to the range -1 to 1: x = 80 of 160 gives 2 * 80.5 / 160 - 1 =
            // 0.00625. The two ends have depth -1 and 1, the near and the far plane.
            const double v[4] = {2 * (x + 0.5) / W - 1, 2 * (y + 0.5) / H - 1, k ? 1.0 : -1.0, 1};
            double p[4];
            // The elements are stored column by column, so row r of the product takes the elements
            // r, 4 + r, 8 + r and 12 + r.
            for (int r = 0; r < 4; ++r)
                p[r] = quonda::renderer::Mat4::at(e, r) * v[0] + quonda::renderer::Mat4::at(e, 4 + r) * v[1] +
                       quonda::renderer::Mat4::at(e, 8 + r) * v[2] + quonda::renderer::Mat4::at(e, 12 + r) * v[3];
            // The inverse of a perspective projection leaves w different from 1, so the point is
            // valid only after this division.
            for (int a = 0; a < 3; ++a) ends[k][a] = p[a] / p[3];
        }
        for (int a = 0; a < 3; ++a) {
            o[a] = ends[0][a];
            // The direction is not normalised: t = 0 is on the near plane and t = 1 on the far
            // one.
            d[a] = ends[1][a] - ends[0][a];
        }
    }
    // True when the ray of pixel (x, y) passes well clear of everything drawn.
    bool seesSky(int x, int y) const {
        double o[3], d[3];
        ray(x, y, o, d);
        // The margin of 0.2 cells leaves out pixels close to an edge, where a small difference
        // between box and mesh could decide what is seen.
        return std::none_of(solids.begin(), solids.end(), [&](const SmokeBox& b) { return b.hitBy(o, d, 0.2); });
    }
};

// The G-buffer's three targets as the frame leaves them after its G-buffer pass.
struct GBufferBytes {
    std::vector<uint8_t> normal, color, emitted;
};
// keepGBuffer receives only the name of the pass, so the place to write to and the renderer to
// read from reach it through these two pointers. They are set just before a render and cleared
// right after it; while either is null the hook does nothing.
GBufferBytes* gbufferInto = nullptr;
const DeferredRenderer* gbufferOf = nullptr;

std::vector<uint8_t> targetBytes(platform::Image* target) {
    std::vector<uint8_t> bytes(size_t(target->get_width() * target->get_height() * 4));
    auto g = target->get_g4();
    g->begin();
    // Rows are packed without padding, so the buffer of width * height * 4 bytes fits exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target->get_width(), target->get_height(), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    g->end();
    return bytes;
}

void keepGBuffer(const char* pass) {
    // The string_view compares the characters of the name; comparing the pointers would depend on
    // where the literal is stored.
    if (std::string_view(pass) != "g-buffer" || !gbufferInto || !gbufferOf) return;
    gbufferInto->normal = targetBytes(gbufferOf->normal.get());
    gbufferInto->color = targetBytes(gbufferOf->color.get());
    gbufferInto->emitted = targetBytes(gbufferOf->texture.get());
}

class AreaFrameGlTest : public testsupport::OffscreenFrameTest {
protected:
    void SetUp() override {
        // Classes are registered before any object of theirs is made, the test classes of this
        // program included.
        quonda::voxels::renderer::testing::registerAll();
        render::registerClasses();
        registerTestArea();
        rt::registerClass<WindowOutput>();
        rt::registerClass<SkyStandIn>();
        rt::registerClass<SmokeArea>();
        OffscreenFrameTest::SetUp();
        // The settings get a store of their own in the temporary directory, and each test changes
        // only the values it needs.
        auto file = std::make_shared<platform::StorageFile>(
            (std::filesystem::temp_directory_path() / "quonda-frame-gl-test").string(), "settings");
        quonda::adv::AdvApp::settings = rt::make<quonda::common::Settings>(file);
        // Both are static and could still point at a shader of an earlier test, whose GL context
        // is gone.
        quonda::renderer::shader::Shader::current = nullptr;
        quonda::renderer::shader::Shader::bound = nullptr;
    }
    void TearDown() override {
        quonda::adv::AdvApp::settings = nullptr;
        // Static state of the frame is dropped before the base TearDown, while the context is
        // still there.
        forgetFrameStatics();
        OffscreenFrameTest::TearDown();
    }
    // One frame of an empty area without a sky; returns the pixels and the GL error state.
    platform::Pixels frame(bool& drewWater, GLenum& error) {
        return drawFrame([&](platform::graphics4::Graphics& g) {
            auto area = rt::make<TestArea>(1, 1, 1);
            auto view = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<MainShader>(), rt::make<DeferredRenderer>());
            auto out = rt::make<WindowOutput>();
            // The output draws into the graphics object that drawFrame passes in, so the returned
            // pixels are those of this render.
            out->g4 = rt::Ref<platform::graphics4::Graphics>(&g);
            out->width = 64;
            out->height = 48;
            auto camera = rt::make<quonda::renderer::Camera>();
            camera->setPos(8, -20, 8);
            auto rect = rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
                {"x", rt::Dynamic(0)}, {"y", rt::Dynamic(0)}, {"width", rt::Dynamic(64)}, {"height", rt::Dynamic(48)}});
            // glGetError returns one recorded error at a time, so the loop empties them all; what
            // is read after the render then belongs to the render.
            while (glGetError() != GL_NO_ERROR) {
            }
            drewWater = view->render(rt::Dynamic(out), camera.get(), rt::make<quonda::renderer::Mat4>().get(),
                                     rt::Dynamic(), rt::Dynamic(rect));
            error = glGetError();
        });
    }

    // One frame of the smoke scene into a 160 x 90 target: the target's bytes (GL's rows)
    // and the light grid's texels.
    struct SmokeResult {
        // The last three defaults are values that the tests reject (water drawn, an error, -1
        // models), so a frame that never ran cannot pass for a good one.
        std::vector<uint8_t> rgba;
        std::vector<std::array<float, 4>> grid;
        bool water = true;
        GLenum error = GL_INVALID_ENUM;
        int32_t models = -1;
    };
    SmokeResult smokeFrame(SmokeScene& scene) {
        SmokeResult out;
        drawFrame([&](platform::graphics4::Graphics&) {
            // The target is created and unloaded inside the callback, where the context is
            // current.
            auto target = platform::Image::createRenderTarget(SmokeScene::W, SmokeScene::H);
            auto view =
                rt::make<AreaRenderer>(rt::Dynamic(scene.area), rt::make<MainShader>(), rt::make<DeferredRenderer>());
            auto rect = rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
                {"x", rt::Dynamic(0)},
                {"y", rt::Dynamic(0)},
                {"width", rt::Dynamic(SmokeScene::W)},
                {"height", rt::Dynamic(SmokeScene::H)}});
            auto g = target->get_g4();
            g->begin();
            // Opaque black, so a pixel that the frame leaves alone is black and does not pass for
            // sky.
            g->clear(0xFF000000u);
            while (glGetError() != GL_NO_ERROR) {
            }
            out.water = view->render(rt::Dynamic(target), scene.camera.get(), rt::make<quonda::renderer::Mat4>().get(),
                                     rt::Dynamic(), rt::Dynamic(rect));
            out.error = glGetError();
            // A static counter, read right after the render so that it belongs to this frame.
            out.models = MyChunkRenderer::models;
            // Ends the shader still in use before the target is bound again for reading.
            quonda::renderer::shader::Shader::end(g.get());
            out.rgba.resize(size_t(SmokeScene::W * SmokeScene::H * 4));
            g->begin();
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, SmokeScene::W, SmokeScene::H, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
            g->end();
            // The light grid is read as floats, four to a texel, which matches the
            // std::array<float, 4> elements that receive them.
            platform::Image* front = view->indirect->front.get();
            out.grid.resize(size_t(front->get_width() * front->get_height()));
            auto lg = front->get_g4();
            lg->begin();
            glReadPixels(0, 0, front->get_width(), front->get_height(), GL_RGBA, GL_FLOAT, out.grid.data());
            lg->end();
            target->unload();
        });
        return out;
    }
};

TEST_F(AreaFrameGlTest, EmptyAreaWithoutSkyIsBlackAndDrawsWithoutErrors) {
    // Bloom and FXAA would change pixels after the composition; with both off, the pixels are what
    // the composition wrote.
    quonda::adv::AdvApp::settings->get(rt::String("bloom"))->setFloat(rt::Dynamic(0.0));
    quonda::adv::AdvApp::settings->get(rt::String("fxaa"))->setBool(rt::Dynamic(false));
    bool water = true;
    GLenum error = GL_INVALID_ENUM;
    const platform::Pixels px = frame(water, error);
    EXPECT_EQ(error, GLenum(GL_NO_ERROR));
    EXPECT_FALSE(water);
    ASSERT_FALSE(px.empty());
    const auto& rgba = px.rgba();
    // Four bytes a pixel; red, green and blue must be 0, while alpha is not checked.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        ASSERT_EQ(rgba[i], 0) << i / 4;
        ASSERT_EQ(rgba[i + 1], 0) << i / 4;
        ASSERT_EQ(rgba[i + 2], 0) << i / 4;
    }
}

TEST_F(AreaFrameGlTest, DefaultSettingsDrawWithoutErrors) {
    bool water = true;
    GLenum error = GL_INVALID_ENUM;
    // The pixels are dropped on purpose: with the default settings only the error state is
    // checked.
    frame(water, error);
    EXPECT_EQ(error, GLenum(GL_NO_ERROR));
}

// The whole frame over a small world: the sky where nothing stands, the prop's face lit by
// the grid and the sky as the composition computes it, the models counted.
TEST_F(AreaFrameGlTest, SmokeFrameShowsTheSkyAndTheGridLitProp) {
    quonda::adv::AdvApp::settings->get(rt::String("bloom"))->setFloat(rt::Dynamic(0.0));
    quonda::adv::AdvApp::settings->get(rt::String("fxaa"))->setBool(rt::Dynamic(false));
    quonda::adv::AdvApp::settings->get(rt::String("indScale"))->setInt(rt::Dynamic(1));
    SmokeScene scene;
    const SmokeResult got = smokeFrame(scene);
    EXPECT_EQ(got.error, GLenum(GL_NO_ERROR));
    EXPECT_FALSE(got.water);
    EXPECT_EQ(got.models, 2);  // the prop and the character; the floor chunk has no ground mesh

    // Open cells everywhere: the grid holds one value of sky light.
    ASSERT_FALSE(got.grid.empty());
    // With all texels equal, the first one stands for the light at any point, and the calculation
    // below needs no lookup by position.
    const std::array<float, 4> cell = got.grid[0];
    for (const auto& t : got.grid) ASSERT_EQ(t, cell);
    // With no sky light in the grid, the sky's share of the expected colour would vanish and the
    // check would say nothing about it.
    EXPECT_GT(cell[3], 0);

    // Rows are in GL's order, the same order that ray() counts y in, so a pixel and its ray share
    // their coordinates.
    const auto px = [&](int x, int y, int c) { return got.rgba[size_t((y * SmokeScene::W + x) * 4 + c)] / 255.0; };
    const double sky[3] = {scene.sky->skyColor->x, scene.sky->skyColor->y, scene.sky->skyColor->z};
    int skyPixels = 0;
    for (int y = 0; y < SmokeScene::H; ++y)
        for (int x = 0; x < SmokeScene::W; ++x) {
            if (!scene.seesSky(x, y)) continue;
            ++skyPixels;
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(px(x, y, c), sky[c], 1.0 / 255) << x << "," << y << " channel " << c;
        }
    // At least a quarter of the view, 3600 of 14400 pixels, must have been compared; otherwise the
    // loop could pass by skipping everything.
    EXPECT_GT(skyPixels, SmokeScene::W * SmokeScene::H / 4);

    // The middle of the view lies on the prop's -y face (normal alpha 0x80, dry).
    const int mx = SmokeScene::W / 2, my = SmokeScene::H / 2;
    double o[3], d[3];
    scene.ray(mx, my, o, d);
    // The point where the ray crosses the plane y = 7.5 of the prop's near face.
    const double t = (7.5 - o[1]) / d[1];
    const double hit[3] = {o[0] + t * d[0], 7.5, o[2] + t * d[2]};
    // The face reaches 0.5 cells from its middle, so a point within 0.3 lies on it and away from
    // its edges.
    ASSERT_NEAR(hit[0], 8, 0.3);
    ASSERT_NEAR(hit[2], 1.5, 0.3);
    double r2 = 0;
    for (int a = 0; a < 3; ++a) r2 += (SmokeScene::kEye[a] - hit[a]) * (SmokeScene::kEye[a] - hit[a]);
    // The squared distance is about 2.5 * 2.5 = 6.25, so f is about 6.25 * 0.05 * 0.05 = 0.0156.
    const double f = r2 * SmokeScene::kFog * SmokeScene::kFog;
    // With that f the exponent is about -156, so the lift is far below one colour step and can be
    // left out of the expected value.
    ASSERT_LT(std::exp(-10000 * f), 1e-6);  // no near-surface lift
    // 128 / 255 squared gives a k of about 0.25.
    const double a = SmokeScene::kNormalAlpha / 255.0, k = a * a;
    for (int c = 0; c < 3; ++c) {
        // The grid's light on the surface colour, weakened by the fog, plus the sky's colour
        // weighted by the grid's sky light and k.
        const double want =
            0.25 * SmokeScene::kAlbedo[c] * cell[size_t(c)] * std::exp(-f) + 0.25 * cell[3] * sky[c] * k;
        // The target holds values up to 1, so a brighter result is cut off there as well; the
        // tolerance is three steps of 8 bits.
        EXPECT_NEAR(px(mx, my, c), std::min(want, 1.0), 3.0 / 255) << "channel " << c;
    }
}

TEST_F(AreaFrameGlTest, SmokeFrameWithDefaultSettingsDrawsWithoutErrors) {
    SmokeScene scene;
    const SmokeResult got = smokeFrame(scene);
    EXPECT_EQ(got.error, GLenum(GL_NO_ERROR));
    EXPECT_FALSE(got.water);
    EXPECT_EQ(got.models, 2);
}

// Three chunks: one of an opaque layer, one with overlay faces on its top and sides, and
// one of a layer with cut-out texels, with a model on the first two: the frame's G-buffer
// is the same to the byte whether the chunks take the plain and opaque chunk programs
// where they may or every chunk the full one.
TEST_F(AreaFrameGlTest, PlainChunkProgramsLeaveTheGBufferAsTheFullOneDraws) {
    using namespace quonda::voxels::world;
    // The three layers differ clearly in colour, because the pixel counts at the end tell them
    // apart by single channels.
    Materials::setTexture(0, rt::Dynamic(plainImage(90, 140, 60, 255)), rt::Dynamic(plainImage(120, 140, 240, 200)));
    Materials::setTexture(1, rt::Dynamic(plainImage(110, 30, 20, 140)), rt::Dynamic(plainImage(200, 90, 180, 60)));
    auto holed = plainImage(40, 60, 200, 255);
    holed->lock()[3] = 0;  // one texel of four cut out
    holed->unlock();
    Materials::setTexture(2, rt::Dynamic(holed), rt::Dynamic(plainImage(128, 128, 255, 255)));
    Materials::updateTexture();
    const int32_t plainId = Materials::get_materials()->addMaterial(Material::createSolid(0).get());
    const int32_t holedId = Materials::get_materials()->addMaterial(Material::createSolid(2).get());
    // Layer 1 over layer 0 on every face but the bottom.
    const rt::Dynamic overlay(0 | (2 << 16));
    auto covered = rt::make<Material>(rt::makeArray({rt::Dynamic(0), overlay, overlay, overlay, overlay, overlay}),
                                      Material::FLAG_BLOCK | Material::FLAG_VISIBLE | Material::FLAG_OPAQUE);
    const int32_t coveredId = Materials::get_materials()->addMaterial(covered.get());
    auto area = rt::make<TestArea>(3, 1, 1);
    std::vector<rt::Ref<Chunk>> chunks;
    const int32_t ids[] = {plainId, coveredId, holedId};
    for (int cx = 0; cx < 3; ++cx) {
        auto c = rt::make<Chunk>(rt::Dynamic(area), cx, 0, 0);
        area->setChunk(c.get());
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                for (int z = 0; z < 1 + (x + y) % 3; ++z) c->set(x, y, z, ids[cx]);
        chunks.push_back(c);
    }
    auto look = rt::make<TexturedObject>(
        ModelSamples::prop(),
        rt::makeArray({rt::Dynamic(plainImage(153, 102, 51, 255)), rt::Dynamic(plainImage(128, 128, 255, 128)),
                       rt::Dynamic(plainImage(0, 0, 0, 255))}),
        true);
    // Height 4 is above the tallest column of 3 cells; x = 8 and x = 24 are the middles of the
    // first and the second chunk.
    area->models->items.emplace_back(rt::make<Model>(look, 8, 8, 4));
    area->models->items.emplace_back(rt::make<Model>(look, 24, 8, 4));
    area->atmosphere = rt::Dynamic(rt::make<SkyStandIn>());
    area->unsaved_bounds->set(0, 0, 0, 3, 1, 1);
    auto camera = rt::make<quonda::renderer::Camera>();
    camera->set_aspect(160.0 / 90);
    camera->lookTo(24, 1, 12, 24, 14, 0);
    camera->updateView();

    const auto gbuffer = [&](bool plainAllowed) {
        GBufferBytes got;
        drawFrame([&](platform::graphics4::Graphics&) {
            auto target = platform::Image::createRenderTarget(160, 90);
            auto set = rt::make<MainShader>();
            // Without these two programs the chunks are drawn by the full one. They are removed
            // before the renderer receives the set.
            if (!plainAllowed) set->plainChunkShader = set->opaqueChunkShader = nullptr;
            auto view = rt::make<AreaRenderer>(rt::Dynamic(area), set, rt::make<DeferredRenderer>());
            auto rect = rt::make<rt::AnonObj>(
                std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{{"x", rt::Dynamic(0)},
                                                                                {"y", rt::Dynamic(0)},
                                                                                {"width", rt::Dynamic(160)},
                                                                                {"height", rt::Dynamic(90)}});
            // The pointer leads to a local of this call, so it has to be cleared again before the
            // function returns.
            gbufferInto = &got;
            gbufferOf = view->deferred.get();
            AreaRenderer::passDone = keepGBuffer;
            view->render(rt::Dynamic(target), camera.get(), rt::make<quonda::renderer::Mat4>().get(), rt::Dynamic(),
                         rt::Dynamic(rect));
            AreaRenderer::passDone = nullptr;
            gbufferInto = nullptr;
            gbufferOf = nullptr;
            // Shows that both special programs were compiled and used; if neither were, the test
            // would compare the full program with itself.
            if (plainAllowed) {  // both drew
                EXPECT_GT(set->plainChunkShader->compiled->size(), 0u);
                EXPECT_GT(set->opaqueChunkShader->compiled->size(), 0u);
            }
            target->unload();
        });
        return got;
    };
    const GBufferBytes plain = gbuffer(true), full = gbuffer(false);
    // If the hook never ran, both results would be empty and would compare as equal.
    ASSERT_FALSE(full.normal.empty());
    // Both kinds of faces are in view.
    ASSERT_EQ(chunks[0]->plainQuads() * 4, chunks[0]->vertexCount);
    ASSERT_GT(chunks[1]->plainQuads(), 0);  // the bottoms
    // The second chunk must have faces of both kinds, so that the two ways of drawing meet within
    // one mesh.
    ASSERT_LT(chunks[1]->plainQuads() * 4, chunks[1]->vertexCount);
    int bare = 0, coveredPixels = 0, holedPixels = 0;
    for (size_t i = 0; i < full.color.size(); i += 4) {
        // Exactly the colour of layer 0, so no overlay has touched the pixel.
        bare += full.color[i] == 90 && full.color[i + 1] == 140;
        // Layer 1 has red 110 over layer 0's 90, so a mix of the two lies above 90.
        coveredPixels += full.color[i] > 90;
        // Only layer 2, with blue 200, gets past 150; the other layers have 60 and 20 and the
        // models 51.
        holedPixels += full.color[i + 2] > 150;
    }
    EXPECT_GT(bare, 1000);
    EXPECT_GT(coveredPixels, 1000);
    EXPECT_GT(holedPixels, 1000);
    EXPECT_TRUE(plain.normal == full.normal);
    EXPECT_TRUE(plain.color == full.color);
    EXPECT_TRUE(plain.emitted == full.emitted);
    // The chunks and models are built in the test body here, so it releases them itself, as the
    // destructor of SmokeScene does for its own.
    for (auto& c : chunks) c->dispose();
    for (const rt::Dynamic& m : area->models->items) m.as<Model>()->renderable->renderable->renderable->dispose();
}

}  // namespace
}  // namespace render::testing
