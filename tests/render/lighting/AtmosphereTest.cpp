// The sky of an area through the day, its options as an area file gives them, and the sky
// drawing over the recording fake.

#include <cmath>
#include <cstring>
#include <map>

#include "LightingFixture.h"
#include "platform/Xml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/shader/CompiledPipeline.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "runtime/Function.h"
#include "runtime/TypedArray.h"
#include "support/AllocationCount.h"

namespace render::testing {
namespace {

using quonda::renderer::Point;

rt::Ref<AtmosphereOptions> optionsOf(const std::string& element) {
    auto xml = platform::Xml::parse(element)->firstElement();
    return rt::make<AtmosphereOptions>(rt::make<quonda::eventscript::XmlPath>(xml, rt::String("data/")));
}

void expectNear3(double x, double y, double z, double ex, double ey, double ez, const char* what) {
    EXPECT_NEAR(x, ex, 1e-5) << what;
    EXPECT_NEAR(y, ey, 1e-5) << what;
    EXPECT_NEAR(z, ez, 1e-5) << what;
}

using AtmosphereTest = LightingTest;

TEST_F(AtmosphereTest, MorningSunAndMidnightMoonWithTheDefaultOptions) {
    auto sky = rt::make<Atmosphere>(optionsOf("<atmosphere/>"), 0);
    expectNear3(sky->lightDir_->x, sky->lightDir_->y, sky->lightDir_->z, 0.317399, -0.5, 0.805765, "sun");
    expectNear3(sky->moonDir->x, sky->moonDir->y, sky->moonDir->z, 0.20385, 0.444107, -0.872476, "moon");
    EXPECT_DOUBLE_EQ(sky->l_diffshadow, 1);
    EXPECT_DOUBLE_EQ(sky->l_exposure, 1);
    expectNear3(sky->lightDir->x, sky->lightDir->y, sky->lightDir->z, 0.317399, -0.5, 0.805765, "active light");
    expectNear3(sky->lightColor->x, sky->lightColor->y, sky->lightColor->z, 0.991658, 0.973451, 0.946287, "colour");
    expectNear3(sky->skyColor->x, sky->skyColor->y, sky->skyColor->z, 0.200393, 0.232258, 0.305800, "sky");

    sky->setTime(rt::Dynamic(43200.0));
    expectNear3(sky->lightDir_->x, sky->lightDir_->y, sky->lightDir_->z, -0.317412, 0.5, -0.80576, "night sun");
    EXPECT_DOUBLE_EQ(sky->l_diffshadow, 0);
    EXPECT_NEAR(sky->l_exposure, 1.825742, 1e-6);
    expectNear3(sky->lightDir->x, sky->lightDir->y, sky->lightDir->z, -0.307508, -0.46753, 0.828767, "moon lights");
    expectNear3(sky->lightColor->x, sky->lightColor->y, sky->lightColor->z, 0.076931, 0.076931, 0.076931, "moonlight");
}

// A night with the sun set and the moon down (the fifth evening, at ten) is dim, not black:
// the sky keeps a faint light of its base ambient colour, which lights the world.
TEST_F(AtmosphereTest, ANightWithoutTheMoonKeepsAFaintStarlight) {
    auto sky = rt::make<Atmosphere>(optionsOf("<atmosphere/>"), 10 * 3600 + 5 * 86400);
    ASSERT_EQ(sky->l_diffshadow, 0);
    ASSERT_EQ(sky->l_moonbrightness, 0);
    const Point& base = *sky->ambientColor;
    EXPECT_NEAR(sky->skyColor->x, base.x * 0.1, 1e-12);
    EXPECT_NEAR(sky->skyColor->y, base.y * 0.1, 1e-12);
    EXPECT_NEAR(sky->skyColor->z, base.z * 0.1, 1e-12);
}

// The scattering sky over that starlight: from the end of twilight on, a night with the moon
// down shows the sky a high full moon gives (it went black until the moon rose), and the
// moon, when it rises, brightens it no further. The first evening: the moon rises at 20:30.
TEST_F(AtmosphereTest, TheNightSkyStaysAsTheStarlightLeavesIt) {
    const double night = 0.2 / 0.15 * 0.06 * std::sqrt(1 / 0.3);
    auto sky = rt::make<Atmosphere>(optionsOf("<atmosphere/>"), 0);
    for (const double hour : {17.75, 19.0, 20.0, 21.0, 22.0, 24.0}) {
        sky->setTime(rt::Dynamic(86400 + (hour - 12) * 3600));
        ASSERT_EQ(sky->l_diffshadow, 0) << hour;
        const Point& c = *Atmosphere::scatterCol;
        EXPECT_NEAR(c.x, night, 1e-12) << hour << ", moon " << sky->l_moonbrightness;
        EXPECT_NEAR(c.y, night, 1e-12) << hour;
        EXPECT_NEAR(c.z, night, 1e-12) << hour;
    }
    // Twilight keeps its own, brighter sky.
    sky->setTime(rt::Dynamic(86400 + 5.25 * 3600));
    EXPECT_GT(sky->l_diffshadow, 0.2);
    EXPECT_GT(Atmosphere::scatterCol->z, night * 1.5);
}

TEST_F(AtmosphereTest, EclipsesAndTheSameTimeAgain) {
    auto sky = rt::make<Atmosphere>(optionsOf("<atmosphere/>"), 0);
    // Sun and moon in one place: a moon of size 6 leaves 1 - 6 / 6.5 of the sunlight.
    sky->lightDir_->set(0, 0, 1, 1);
    sky->moonDir->set(0, 0, 1, 1);
    sky->computeLighting();
    EXPECT_NEAR(sky->l_diffshadow, 1 - 6 / 6.5, 1e-12);
    EXPECT_EQ(sky->l_moonbrightness, 0);  // a new moon
    // Opposite: the lunar eclipse factor goes below zero and nothing clamps it.
    sky->moonDir->set(0, 0, -1, 1);
    sky->computeLighting();
    EXPECT_NEAR(sky->l_moondiffshadow, 0, 1e-12);  // below the horizon anyway
    sky->lightDir_->set(0, 0, -1, 1);
    sky->moonDir->set(0, 0, 1, 1);
    sky->computeLighting();
    EXPECT_NEAR(sky->l_moondiffshadow, 1 - 333.3334 * 0.007, 1e-9);

    sky->setTime(rt::Dynamic(1000.0));
    int updates = 0;
    sky->lightDir->addEventListener(rt::String("updated"), rt::makeFunction([&](rt::Args) {
                                        ++updates;
                                        return rt::Dynamic();
                                    }));
    sky->setTime(rt::Dynamic(1000.0));
    EXPECT_EQ(updates, 0);
    sky->setTime(rt::Dynamic(2000.0));
    EXPECT_EQ(updates, 1);
    // The fog colour is the live result, not a copy.
    Point* fog = sky->getFogColor();
    sky->setTime(rt::Dynamic());
    EXPECT_EQ(fog, sky->l_ambient.get());
    EXPECT_EQ(sky->time, 0);
}

TEST_F(AtmosphereTest, AnUpdateThatChangesNothingAllocatesNothing) {
    if (!testsupport::allocationCountAvailable()) GTEST_SKIP() << "no allocation hooks";
    auto sky = rt::make<Atmosphere>(optionsOf("<atmosphere/>"), 1234);
    EXPECT_EQ(testsupport::allocationsOnRepeat([&] { sky->update(); }), 0);
}

TEST_F(AtmosphereTest, TheMoonTakesOverAtOneFifthOfTheSun) {
    auto sky = rt::make<Atmosphere>(optionsOf("<atmosphere/>"), 0);
    // Sweep the evening for the first update whose sun strength is at most 0.2.
    double last = 1;
    for (double t = 30000; t < 60000 && last > 0.2; t += 10) {
        sky->setTime(rt::Dynamic(t));
        last = sky->l_diffshadow;
    }
    ASSERT_LE(last, 0.2);
    EXPECT_NEAR(sky->lightDir->x, sky->moonDir->x, 0);
    EXPECT_NEAR(sky->lightDir->z, sky->moonDir->z, 0);
}

TEST_F(AtmosphereTest, ScriptsMayTakeTheOptionsAway) {
    auto sky = rt::make<Atmosphere>(optionsOf("<atmosphere/>"), 0);
    sky->options = nullptr;
    sky->setTime(rt::Dynamic(5000.0));  // keeps its last state
    EXPECT_NEAR(sky->lightDir->z, 0.805765, 1e-5);
    auto g = rt::make<platform::graphics4::Graphics>();
    auto camera = cameraAt(0, 0, 0, 0, 10, 0);
    const size_t from = gpu().calls.size();
    sky->render(g.get(), camera.get());
    EXPECT_EQ(draws(from), 1);  // the scattering alone
}

TEST_F(AtmosphereTest, OptionsReadNumbersColoursAndDefaults) {
    auto empty = optionsOf("<atmosphere/>");
    EXPECT_EQ(empty->days_in_year, 365.242);
    EXPECT_EQ(empty->axial_tilt, 0.41015237421866746);
    EXPECT_EQ(empty->latitude, 0.7853981633974483);
    EXPECT_EQ(empty->longitude, -1.0471975511965976);
    EXPECT_EQ(empty->sun_size, 40);
    EXPECT_EQ(empty->moon_size, 6);
    EXPECT_EQ(empty->moon_orbit, 27.321661);
    EXPECT_EQ(empty->moon_color->x, 0.5019607843137255);
    EXPECT_EQ(empty->moon_color->z, 0.5019607843137255);
    EXPECT_TRUE(empty->sun.isNull() && empty->moon.isNull() && empty->stars.isNull());

    struct Colour {
        const char* text;
        double r, g, b;
    };
    for (const Colour& c : {Colour{"FF0000", 1, 0, 0}, Colour{"0000ff", 0, 0, 1}, Colour{"12FF0000", 1, 0, 0},
                            Colour{"#FF0000", 0, 0, 0}, Colour{"red", 0, 0, 0}}) {
        auto o = optionsOf(std::string("<atmosphere moon_color='") + c.text + "'/>");
        EXPECT_EQ(o->moon_color->x, c.r) << c.text;
        EXPECT_EQ(o->moon_color->y, c.g) << c.text;
        EXPECT_EQ(o->moon_color->z, c.b) << c.text;
        EXPECT_EQ(o->moon_color->w, 1) << c.text;
    }
    struct Number {
        const char* attribute;
        const char* text;
        double AtmosphereOptions::*field;
        double value;
    };
    for (const Number& n : {Number{"latitude", "90", &AtmosphereOptions::latitude, 1.5707963267948966},
                            Number{"latitude", "abc", &AtmosphereOptions::latitude, 0},
                            Number{"sun_size", "12.5px", &AtmosphereOptions::sun_size, 12.5},
                            Number{"moon_size", "", &AtmosphereOptions::moon_size, 0},
                            Number{"days_in_year", "1e2e", &AtmosphereOptions::days_in_year, 100}}) {
        auto o = optionsOf(std::string("<atmosphere ") + n.attribute + "='" + n.text + "'/>");
        EXPECT_EQ((*o).*n.field, n.value) << n.attribute << "=" << n.text;
    }
}

// The sky drawing over the fake: which layers draw, with what.
class SkyTest : public LightingTest {
protected:
    void SetUp() override {
        LightingTest::SetUp();
        options = optionsOf("<atmosphere/>");
        options->stars = rt::Dynamic(platform::Image::create(4, 2));
        options->sun = rt::Dynamic(platform::Image::create(2, 2));
        options->moon = rt::Dynamic(platform::Image::create(2, 2));
        g = rt::make<platform::graphics4::Graphics>();
    }
    // The constants of the one pipeline a shader compiled.
    static const std::map<std::string, std::vector<float>>& constantsOf(quonda::renderer::shader::Shader* s) {
        auto* compiled = s->compiled->mapValues().front().as<quonda::renderer::shader::CompiledPipeline>();
        return gpu().pipelines[compiled->pipeline->handle()].constants;
    }
    rt::Ref<AtmosphereOptions> options;
    rt::Ref<platform::graphics4::Graphics> g;
};

TEST_F(SkyTest, StarsShowAtNightOnly) {
    auto camera = cameraAt(0, 0, 0, 0, 10, 0);
    auto day = rt::make<Atmosphere>(options, 0);
    day->render(g.get(), camera.get());
    EXPECT_FALSE(Atmosphere::skyboxShader);  // strength 0

    auto night = rt::make<Atmosphere>(options, 43200);
    night->render(g.get(), camera.get());
    ASSERT_TRUE(Atmosphere::skyboxShader);
    EXPECT_NEAR(constantsOf(Atmosphere::skyboxShader.get()).at("starCol")[0], 0.63901, 1e-5);
    ASSERT_TRUE(Atmosphere::skybox);
    EXPECT_EQ(Atmosphere::skybox->vertices->data->data.size(), 72u);
}

TEST_F(SkyTest, SunAndMoonNeedToLieInsideTheWidenedCone) {
    auto sky = rt::make<Atmosphere>(options, 0);
    auto camera = cameraAt(0, 0, 0, 0, 10, 0);  // fov 90: cones 0.494975 (sun) and 0.636396 (moon)
    struct Case {
        double dx, dy, dz;
        bool sun, moon;
    };
    // Directions whose dot product with the view (0, 1, 0) is their y.
    const Case cases[] = {{0, 0.5, std::sqrt(0.75), true, false},
                          {0, 0.49, std::sqrt(1 - 0.49 * 0.49), false, false},
                          {0, 0.64, std::sqrt(1 - 0.64 * 0.64), true, true},
                          {0, -1, 0, false, false}};
    for (const Case& c : cases) {
        sky->lightDir_->set(c.dx, c.dy, c.dz, 1);
        sky->moonDir->set(c.dx, c.dy, c.dz, 1);
        Atmosphere::sunShader = Atmosphere::moonShader = nullptr;
        sky->render(g.get(), camera.get());
        EXPECT_EQ(bool(Atmosphere::sunShader), c.sun) << c.dy;
        EXPECT_EQ(bool(Atmosphere::moonShader), c.moon) << c.dy;
    }
    // Along the y axis the sprite has no sideways axis: it is left out, not drawn with NaN.
    const size_t from = gpu().calls.size();
    sky->lightDir_->set(0, 1, 0, 1);
    auto up = cameraAt(0, 0, 0, 0, 10, 0);
    sky->renderSprite(
        rt::make<quonda::renderer::shader::Shader>(rt::make<platform::graphics4::VertexShader>(rt::String("v")),
                                                   rt::make<platform::graphics4::FragmentShader>(rt::String("f")),
                                                   quonda::renderer::shader::SolidColorShader2D::getStructure())
            .get(),
        g.get(), sky->lightDir_.get(), up.get(), 40, false);
    EXPECT_EQ(draws(from), 0);
}

TEST_F(SkyTest, ScatterTableRunsThroughItsKnotsAndNeverRisesInRed) {
    Atmosphere::scatterCoeff = nullptr;
    Atmosphere::initScatterTable();
    const auto& t = Atmosphere::scatterCoeff->data;
    ASSERT_EQ(t.size(), 1536u);
    const int rows[] = {0, 16, 64, 256, 448, 479, 511};
    const double red[] = {1.2862449, 1.1963432, 0.8792522, 0.52607316, 0.4699294, 0.46598652, 0.46598652};
    const double blue[] = {1.4296356, 1.4587189, 1.2862449, 0.83847833, 0.75501418, 0.75012606, 0.75012606};
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_DOUBLE_EQ(t[size_t(rows[i]) * 3], red[i]) << rows[i];
        EXPECT_DOUBLE_EQ(t[size_t(rows[i]) * 3 + 2], blue[i]) << rows[i];
    }
    for (int i = 1; i < 512; ++i) EXPECT_LE(t[size_t(i) * 3], t[size_t(i - 1) * 3]) << i;
    // The texture: 512 texels of four floats.
    Atmosphere::uploadScatterMap();
    EXPECT_EQ(Atmosphere::scatterMap->get_width(), 512);
    float last[4];
    std::memcpy(last, Atmosphere::scatterMap->lock().data() + 511 * 16, 16);
    EXPECT_EQ(last[0], 0.46598652f);
    EXPECT_EQ(last[3], 1.0f);
}

}  // namespace
}  // namespace render::testing
