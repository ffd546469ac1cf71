// The light manager over the recording fake: flicker clocks, the splat of lights into grid
// cells, spot-light culling and point depth, and the direct lighting passes.

#include <functional>
#include <tuple>

#include "LightingFixture.h"
#include "physics/BoxGeometry.h"
#include "quonda/renderer/QuadRenderable.h"
#include "render/DeferredRenderer.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/TypedArray.h"

namespace render::testing {
namespace {

using quonda::renderer::Mat4;
using quonda::renderer::Point;

TEST_F(LightingTest, FlickerIsSteadyWithoutFadeAndTheDustClockKeepsItsPace) {
    PointLight l;
    l.offset = 0.3;
    l.fadeSpeed = 2;
    for (double clock : {0.0, 1.7, 1e6}) {
        LightManager::fade_ct = clock;
        l.fadePower = 0;
        EXPECT_EQ(LightManager::flicker(l), 1.0);
        l.fadePower = 1;  // the sine alone, negative values passed on
        EXPECT_DOUBLE_EQ(LightManager::flicker(l), std::sin((clock + 0.3) * 2));
    }
    LightManager::fade_ct = 0;
    for (int i = 0; i < 1500; ++i) {
        const double before = LightManager::fade_ct;
        LightManager::advanceFrames(1);
        const double step = LightManager::fade_ct - before;
        ASSERT_GE(step, 0.0);
        ASSERT_LT(step, 1.125);
    }
    EXPECT_NEAR(LightManager::dust_ct, 1.0, 1e-9);
    LightManager::advanceFrames(0);
    EXPECT_NEAR(LightManager::dust_ct, 1.0, 1e-9);
}

// Splats of one light, recorded through a scripted writer as (x, y, z, share of red).
struct Cell {
    int x, y, z;
    double share;
};

std::vector<Cell> splat(LitArea* area, double x, double y, double z) {
    std::vector<Cell> out;
    const rt::Dynamic writer = rt::makeFunction(
        [&out](rt::Args a) {
            EXPECT_EQ(rt::toNumber(a[3]), 1);  // one cell wide and high
            EXPECT_EQ(rt::toNumber(a[4]), 1);
            out.push_back({rt::toInt(a[0]), rt::toInt(a[1]), rt::toInt(a[2]), rt::toNumber(a[5])});
            return rt::Dynamic();
        },
        8);
    LightManager::addLight(rt::Dynamic(area), writer, x, y, z, 1, 2, 3);
    return out;
}

TEST_F(LightingTest, SplatSharesALightOverItsOpenNeighbourCells) {
    const int32_t stone = blockingMaterial();
    // On a cell centre: the whole colour in that cell, solid or not.
    area->setCell(3, 7, 2, stone);
    auto centre = splat(area.get(), 3.5, 7.5, 2.5);
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_EQ(std::tie(centre[0].x, centre[0].y, centre[0].z), std::make_tuple(3, 7, 2));
    EXPECT_EQ(centre[0].share, 1);

    // A quarter across x: corners C and D weigh nothing and are left out.
    area->setCell(3, 7, 2, 0);
    auto free = splat(area.get(), 3.75, 7.5, 2.5);
    ASSERT_EQ(free.size(), 2u);
    EXPECT_EQ(std::tie(free[0].x, free[0].y), std::make_tuple(3, 7));
    EXPECT_DOUBLE_EQ(free[0].share, 0.75);
    EXPECT_EQ(std::tie(free[1].x, free[1].y), std::make_tuple(4, 7));
    EXPECT_DOUBLE_EQ(free[1].share, 0.25);

    // B solid: A takes the whole colour.
    area->setCell(4, 7, 2, stone);
    auto partly = splat(area.get(), 3.75, 7.5, 2.5);
    ASSERT_EQ(partly.size(), 1u);
    EXPECT_DOUBLE_EQ(partly[0].share, 1);

    // Between two levels and four columns, all solid: nothing, and no division fault.
    for (int x = 3; x <= 4; ++x)
        for (int y = 7; y <= 8; ++y)
            for (int z = 2; z <= 3; ++z) area->setCell(x, y, z, stone);
    EXPECT_TRUE(splat(area.get(), 3.75, 7.8, 2.9).empty());
    // A light at a position that is no number writes nothing.
    EXPECT_TRUE(splat(area.get(), NAN, 1, 1).empty());
    EXPECT_TRUE(splat(area.get(), 1, INFINITY, 1).empty());
}

TEST_F(LightingTest, SplatWeightsSumToOneAcrossLevels) {
    auto cells = splat(area.get(), 5.1, 6.3, 9.8);
    ASSERT_EQ(cells.size(), 8u);
    double sum = 0;
    for (const auto& c : cells) sum += c.share;
    EXPECT_NEAR(sum, 1, 1e-12);
    EXPECT_EQ(cells[0].z, 9);
    EXPECT_EQ(cells[4].z, 10);
}

TEST_F(LightingTest, LightBatchReservesRoomPerLightAndDrawsOnlyWhatIsLit) {
    auto p = pointLight(3.5, 3.5, 3.5);
    p->indirectLight = false;
    auto s = spotLight(5, 5, 5, 1, 0, 0);
    s->indirectLight = false;
    auto g = rt::make<platform::graphics4::Graphics>();
    auto grid = rt::make<quonda::renderer::shader::Shader>(
        rt::make<platform::graphics4::VertexShader>(rt::String("v")),
        rt::make<platform::graphics4::FragmentShader>(rt::String("f")), IndirectRenderer::getStructure());
    grid->bind(g.get(), quonda::renderer::BlendMode::ADD().get());
    const size_t from = gpu().calls.size();
    LightManager::renderPoints(g.get(), rt::Dynamic(area), 0);
    EXPECT_EQ(draws(from), 0);
    ASSERT_TRUE(LightManager::light_points);
    EXPECT_EQ(LightManager::light_points->vertices->vertexCount, 4 * (8 + 16));

    // One point light on a cell centre: one quad of its doubled colour.
    p->indirectLight = true;
    const size_t next = gpu().calls.size();
    LightManager::renderPoints(g.get(), rt::Dynamic(area), 0);
    EXPECT_EQ(callsFrom(next, {"draw "}), std::vector<std::string>{"draw 0 6"});
    const auto& v = LightManager::light_points->vertices->data->data;
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 12), (std::vector<float>{3, 3, 3, 2, 2, 2, 4, 3, 3, 2, 2, 2}));
}

TEST_F(LightingTest, SpotBeamSettlesAtTheWallItMeets) {
    auto g = rt::make<platform::graphics4::Graphics>();
    auto wall = spotLight(-2.5, 0, 0, 1, 0, 0);  // a box of half-size 0.5 round the origin: 2 units ahead
    area->geom = rt::Dynamic(rt::make<physics::BoxGeometry>(0.5, 4, 4));
    for (int i = 0; i < 80; ++i) LightManager::renderPoints(g.get(), rt::Dynamic(area), 0);
    EXPECT_NEAR(wall->lastT, 2, 1e-6);
    area->geom = rt::Dynamic();
    for (int i = 0; i < 80; ++i) LightManager::renderPoints(g.get(), rt::Dynamic(area), 0);
    EXPECT_NEAR(wall->lastT, 8, 1e-6);
}

// A view matrix that passes world points through unchanged, with w = 1.
rt::Ref<Mat4> identityView() {
    return rt::make<Mat4>();
}

TEST_F(LightingTest, SpotIsOutOnlyWhenAllFivePointsLieBeyondOnePlane) {
    struct Case {
        const char* what;
        double x, y;            // apex
        double sx, sy, tx, ty;  // spot matrix: scale and shift of the far corners
        bool inView;
    };
    const Case cases[] = {
        {"all left", -3, 0, 0.5, 0.5, -3, 0, false},
        {"one corner in", -3, 0, 1.5, 0.5, -2.2, 0, true},     // corners at x = -3.7 and -0.7
        {"two left, three above", -3, 0.5, 1, 1, 1, 3, true},  // apex left, corners above or left
        {"all above", 0, 2, 0.5, 0.5, 0, 3, false},
    };
    auto view = identityView();
    for (const auto& c : cases) {
        SpotLight s;
        s.x = c.x;
        s.y = c.y;
        s.z = 0;
        const double e[16] = {c.sx, 0, 0, 0, 0, c.sy, 0, 0, 0, 0, 0, 0, c.tx, c.ty, -1, 1};
        Mat4::setMatrixFrom(s.matrix->matrix, e, 16);
        EXPECT_EQ(LightManager::spotInView(view.get(), &s), c.inView) << c.what;
    }
    // A clip w of 0 puts any point with a non-zero x outside on that side.
    SpotLight s;
    s.x = 1;
    const double flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    auto zeroW = rt::make<Mat4>();
    Mat4::setMatrixFrom(zeroW->matrix, flat, 16);
    const double far[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1};
    Mat4::setMatrixFrom(s.matrix->matrix, far, 16);
    EXPECT_FALSE(LightManager::spotInView(zeroW.get(), &s));
}

TEST_F(LightingTest, PointDepthIsZeroOutsideNearToFar) {
    auto m = identityView();
    EXPECT_EQ(LightManager::getPointDepth(m.get(), 0, 0, -1), 0);    // on the near plane
    EXPECT_EQ(LightManager::getPointDepth(m.get(), 0, 0, 1), 1);     // on the far plane
    EXPECT_EQ(LightManager::getPointDepth(m.get(), 0, 0, 1.01), 0);  // beyond: 0, not 1
    EXPECT_DOUBLE_EQ(LightManager::getPointDepth(m.get(), 5, 5, 0.5), 0.75);
}

// The direct passes over a G-buffer of 8 x 8 pixels.
class DirectLightingTest : public LightingTest {
protected:
    void SetUp() override {
        LightingTest::SetUp();
        deferred = rt::make<DeferredRenderer>();
        deferred->resize(8, 8);
        screenToWorld = rt::make<Mat4>();
        g = rt::make<platform::graphics4::Graphics>();
    }
    void TearDown() override {
        deferred = nullptr;
        LightingTest::TearDown();
    }
    void run(quonda::renderer::Camera* camera, bool lightUp = false) {
        LightManager::renderDirectLighting(g.get(), camera, rt::Dynamic(area), deferred.get(), nullptr, lightUp,
                                           rt::Dynamic(), screenToWorld.get());
    }
    // Points the spot light's pyramid along +y from (0, 5, 0).
    static void aimAlongY(SpotLight& s) {
        const double e[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, 0, 1};
        Mat4::setMatrixFrom(s.matrix->matrix, e, 16);
    }
    // Gives the light a tile at cell (0, 0) of a script sheet, which is returned empty.
    static rt::Ref<rt::AnonObj> giveSheetTile(SpotLight& s) {
        auto sheet = rt::make<rt::AnonObj>();
        auto tile = rt::make<rt::AnonObj>();
        tile->set("sheet", rt::Dynamic(sheet));
        tile->set("x", rt::Dynamic(0));
        tile->set("y", rt::Dynamic(0));
        s.tile = rt::Dynamic(tile);
        return sheet;
    }
    rt::Ref<DeferredRenderer> deferred;
    rt::Ref<Mat4> screenToWorld;
    rt::Ref<platform::graphics4::Graphics> g;
};

TEST_F(DirectLightingTest, NothingToLightDrawsNothing) {
    auto camera = cameraAt(10, 10, 10, 10, 20, 10);
    LightManager::point_lights = LightManager::spot_lights = 7;
    const size_t from = gpu().calls.size();
    run(camera.get());
    EXPECT_EQ(draws(from), 0);
    EXPECT_EQ(LightManager::point_lights, 0);
    EXPECT_EQ(LightManager::spot_lights, 0);
}

// Camera at the origin looking along +y; a light of radius 5 at several places.
TEST_F(DirectLightingTest, PointLightsAreDrawnWithinReachAndInFront) {
    auto camera = cameraAt(0, 0, 0, 0, 10, 0);
    struct Case {
        const char* what;
        double x, y, z;
        bool direct, drawn;
    };
    const Case cases[] = {
        {"20 ahead, beyond reach", 0, 20, 0, true, false},
        {"10 ahead", 0, 10, 0, true, true},
        {"10 behind", 0, -10, 0, true, false},
        {"4 behind, inside its range", 0, -4, 0, true, true},
        {"no direct light", 0, 3, 0, false, false},
    };
    for (const auto& c : cases) {
        area->point_lights->items.clear();
        // Brightness 0.04 (1 + 25) gives radius 5.
        auto l = pointLight(c.x, c.y, c.z, 1.04, 1.04, 1.04);
        ASSERT_NEAR(l->radius, 5, 1e-9);
        l->directLight = c.direct;
        l->_render = true;
        const size_t from = gpu().calls.size();
        run(camera.get());
        EXPECT_EQ(l->_render, c.drawn) << c.what;
        EXPECT_EQ(draws(from), c.drawn ? 1 : 0) << c.what;
        EXPECT_EQ(LightManager::point_lights, c.drawn ? 1 : 0) << c.what;
        if (c.drawn) {
            EXPECT_EQ(constant("lightColor")[3], 25) << c.what;
        }
    }
    // A script may take a light's matrix away: the light is skipped.
    area->point_lights->items.clear();
    pointLight(0, 10, 0, 1.04, 1.04, 1.04)->matrix = nullptr;
    run(camera.get());
    EXPECT_EQ(LightManager::point_lights, 0);
}

TEST_F(DirectLightingTest, SpotWithoutASheetRectangleIsSkippedThatFrame) {
    auto camera = cameraAt(0, 0, 0, 0, 10, 0);
    auto s = spotLight(0, 5, 0, 0, 1, 0);
    aimAlongY(*s);
    run(camera.get());  // no tile at all
    EXPECT_FALSE(s->_render);
    // A tile whose sheet has no image yet, then one whose cell names no rectangle.
    auto sheet = giveSheetTile(*s);
    const size_t from = gpu().calls.size();
    run(camera.get());
    EXPECT_FALSE(s->_render);
    sheet->set("image", rt::Dynamic(platform::Image::create(4, 4)));
    sheet->set("rects", rt::Dynamic(rt::makeArray()));
    sheet->set("getOffset", rt::makeFunction([](rt::Args) { return rt::Dynamic(3); }, 2));
    run(camera.get());
    EXPECT_FALSE(s->_render);
    EXPECT_EQ(draws(from), 0);
    EXPECT_EQ(LightManager::spot_lights, 0);
}

// A sheet's offset script that gives the sheet another image and the area another spot-light
// list: the light is drawn with the image it read, and the pass finishes the list it began.
TEST_F(DirectLightingTest, ASheetScriptMayReplaceTheImageAndTheLightList) {
    auto camera = cameraAt(0, 0, 0, 0, 10, 0);
    SpotLight* s = spotLight(0, 5, 0, 0, 1, 0).get();  // the area's list holds it alone
    aimAlongY(*s);
    auto sheet = giveSheetTile(*s);
    auto image = platform::Image::create(4, 4);
    const std::string texture = std::to_string(image->texture());
    sheet->set("image", rt::Dynamic(image));
    image = nullptr;  // the sheet holds it alone
    auto rect = rt::make<rt::AnonObj>();
    for (const char* k : {"x", "y", "width", "height"}) rect->set(k, rt::Dynamic(2));
    sheet->set("rects", rt::Dynamic(rt::makeArray({rt::Dynamic(rect)})));
    rt::AnonObj* own = sheet.get();
    sheet->set("getOffset", rt::makeFunction(
                                [this, own](rt::Args) {
                                    own->set("image", rt::Dynamic(platform::Image::create(4, 4)));
                                    area->spot_lights = rt::makeArray();
                                    return rt::Dynamic(0);
                                },
                                2));
    const size_t from = gpu().calls.size();
    run(camera.get());
    EXPECT_EQ(LightManager::spot_lights, 1);
    EXPECT_EQ(draws(from), 1);
    bool bound = false;
    for (size_t i = from; i < gpu().calls.size(); ++i)
        if (gpu().calls[i].rfind("setTexture", 0) == 0 &&
            gpu().calls[i].substr(gpu().calls[i].rfind(' ') + 1) == texture)
            bound = true;
    EXPECT_TRUE(bound);
}

// A sheet's offset script may change what the pass reads after it: take its light out of
// the area's list, which held it alone (the light is drawn and lives to the end of its
// draw), clear what the light is drawn with (it is not drawn), or give the camera another
// view and the area another water colour (the pass goes on with those it read).
TEST_F(DirectLightingTest, ASheetScriptMayChangeWhatThePassReadsAfterIt) {
    struct Case {
        const char* name;
        std::function<void(SpotLight&)> change;
        int drawn;
    };
    rt::Ref<quonda::renderer::Camera> camera;
    const Case cases[] = {
        {"takes the light out of the list", [this](SpotLight&) { area->spot_lights->items.clear(); }, 1},
        {"clears the direction", [](SpotLight& l) { l.direction = nullptr; }, 0},
        {"clears the colour", [](SpotLight& l) { l.color = nullptr; }, 0},
        {"clears the matrices", [](SpotLight& l) { l.matrix = l.inverseMatrix = nullptr; }, 0},
        {"replaces the view and the water colour",
         [this, &camera](SpotLight&) {
             camera->transform = rt::make<quonda::renderer::Mat4>();
             area->waterColor = rt::make<quonda::renderer::Color>(0.1, 0.2, 0.3, 0.4);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera = cameraAt(0, 0, 0, 0, 10, 0);
        area->spot_lights->items.clear();
        SpotLight* s = spotLight(0, 5, 0, 0, 1, 0).get();  // the area's list holds it alone
        aimAlongY(*s);
        auto sheet = giveSheetTile(*s);
        sheet->set("image", rt::Dynamic(platform::Image::create(4, 4)));
        auto rect = rt::make<rt::AnonObj>();
        for (const char* k : {"x", "y", "width", "height"}) rect->set(k, rt::Dynamic(2));
        sheet->set("rects", rt::Dynamic(rt::makeArray({rt::Dynamic(rect)})));
        sheet->set("getOffset", rt::makeFunction(
                                    [&c, s](rt::Args) {
                                        c.change(*s);
                                        return rt::Dynamic(0);
                                    },
                                    2));
        const size_t from = gpu().calls.size();
        run(camera.get());
        EXPECT_EQ(LightManager::spot_lights, c.drawn);
        EXPECT_EQ(draws(from), c.drawn);
    }
}

// A point light too faint to reach anywhere and a spot of no width have volumes of no size:
// the passes skip them, with no draw and no light uniform. Given a size, both are drawn.
TEST_F(DirectLightingTest, LightsWhoseVolumeHasNoSizeAreSkipped) {
    auto camera = cameraAt(0, 0, 0, 0, 10, 0);
    auto point = pointLight(0, 3, 0, 0.04, 0.04, 0.04);
    ASSERT_EQ(point->radius, 0);
    auto spot = spotLight(0, 5, 0, 0, 1, 0);
    aimAlongY(*spot);
    auto sheet = giveSheetTile(*spot);
    sheet->set("image", rt::Dynamic(platform::Image::create(4, 4)));
    auto rect = rt::make<rt::AnonObj>();
    for (const char* k : {"x", "y", "width", "height"}) rect->set(k, rt::Dynamic(2));
    sheet->set("rects", rt::Dynamic(rt::makeArray({rt::Dynamic(rect)})));
    sheet->set("getOffset", rt::makeFunction([](rt::Args) { return rt::Dynamic(0); }, 2));
    for (double spread : {0.0, std::nan("")}) {
        spot->spread = spread;
        const size_t from = gpu().calls.size();
        run(camera.get());
        EXPECT_EQ(draws(from), 0);
        EXPECT_FALSE(point->_render);
        EXPECT_FALSE(spot->_render);
        EXPECT_EQ(LightManager::point_lights + LightManager::spot_lights, 0);
        for (const auto& [handle, pipeline] : gpu().pipelines)
            EXPECT_EQ(pipeline.constants.count("lightPos") + pipeline.constants.count("lightColor"), 0u);
    }
    point->radius = 5;
    spot->spread = 0.5;
    const size_t from = gpu().calls.size();
    run(camera.get());
    EXPECT_EQ(draws(from), 2);
    EXPECT_EQ(LightManager::point_lights + LightManager::spot_lights, 2);
}

TEST_F(DirectLightingTest, SunFadesInJustAboveTheHorizon) {
    auto camera = cameraAt(0, 0, 0, 0, 10, 0);
    auto sky = rt::make<Atmosphere>(rt::make<AtmosphereOptions>(), 0);
    area->atmosphere = rt::Dynamic(sky);
    for (double z : {0.01, 0.02, 0.5}) {
        sky->lightDir->set(0, 0, z);
        sky->lightColor->set(0.8, 0.6, 0.4);
        const size_t from = gpu().calls.size();
        run(camera.get(), true);
        EXPECT_EQ(draws(from), 1);
        const double k = std::min(1.0, 50 * z);
        const auto c = constant("lightColor");
        EXPECT_NEAR(c[0], 0.8 * k, 1e-6) << z;
        EXPECT_NEAR(c[2], 0.4 * k, 1e-6) << z;
        EXPECT_EQ(constant("crop")[1], 0.5f);
    }
    // Targets stored the other way up: the crop's rows turn.
    RenderTargetFlip::pin(0);
    run(camera.get(), true);
    EXPECT_EQ(constant("crop")[1], -0.5f);
    // A height map the area makes for the call is bound while it lives.
    area->freshHeightmap = true;
    const size_t from = gpu().calls.size();
    run(camera.get(), true);
    EXPECT_EQ(draws(from), 1);
}

TEST_F(DirectLightingTest, VolumesScaleRowsByTheTargetOrientation) {
    auto camera = cameraAt(0, 0, 0, 0, 10, 0);
    pointLight(0, 3, 0);
    run(camera.get());
    EXPECT_EQ(constant("scale"), (std::vector<float>{1, 1}));
    RenderTargetFlip::pin(0);
    run(camera.get());
    EXPECT_EQ(constant("scale"), (std::vector<float>{1, -1}));
}

}  // namespace
}  // namespace render::testing
