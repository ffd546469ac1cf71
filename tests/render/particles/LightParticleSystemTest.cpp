// The world's particle systems on the recording fake: render types from data, the pipeline
// of each type and the values it is given, the plain drawing they fall back to, and the
// particles' own step.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "ParticleFixture.h"
#include "platform/Shaders.h"
#include "platform/Xml.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "render/RenderFixture.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"
#include "support/AssetFolder.h"

namespace render::testing {
namespace {

using quonda::particles::AnimatedParticle;
using quonda::particles::ParticleInfo;
using quonda::particles::ParticleSystem3D;
using quonda::renderer::BlendMode;
using quonda::renderer::shader::Shader;
using L = LightParticleSystem;

// Parses the text, takes its first element as the definition and wraps it under the id "p". Paths
// inside a definition are relative to data/core/, so sheet='fx.png' names data/core/fx.png.
rt::Ref<ParticleInfo> particleDefinition(const std::string& text) {
    auto root = platform::Xml::parse(rt::String(text))->firstElement();
    return rt::make<ParticleInfo>(rt::String("p"),
                                  rt::make<quonda::eventscript::XmlPath>(root, rt::String("data/core/")));
}

// The tests draw systems through one AreaRenderer on the fake device and then look at what was
// recorded: the calls made since a remembered index, the state of the bound pipeline, or the
// constants last set. Nothing is rasterised, so expected values are worked out by hand or from the
// camera's matrices.
class LitParticlesTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        registerParticleClasses();
        // Pipelines live in static slots that outlast a test. One left over would suppress the
        // compilePipeline call that is counted below and fail the checks that a slot is still
        // empty.
        forgetParticlePipelines();
        view = rt::make<AreaRenderer>(rt::Dynamic(area));
        view->deferred = rt::make<DeferredRenderer>();
        // The unequal sides tell width from height: the water test expects 1/64 and 1/32 in that
        // order.
        view->deferred->resize(64, 32);
        view->indirect = rt::make<IndirectRenderer>();
        // Three different coordinates, so that a swapped axis would show in lightOffset.
        view->indirect->offset = rt::make<quonda::renderer::Point>(4, 5, 6, 1);
        image = platform::Image::create(8, 8);
        camera = particleCamera(0, -10, 0, 0, 0, 0);
    }
    void TearDown() override {
        // A sheet's image may still be loading; it lands before the next test (or the
        // process's end) rather than into a torn-down main thread.
        EXPECT_TRUE(testsupport::pumpLoads());
        // Some tests install script variables in this static. Clearing it here keeps them from
        // reaching the next test.
        quonda::data::ModHandler::vars = nullptr;
        systems.dispose();
        forgetParticlePipelines();
        view = nullptr;
        RenderTest::TearDown();
    }
    void draw(LightParticleSystem& s) {
        s.renderArea(view.get(), g.get(), camera.get(), BlendMode::PREMULTIPLIED_ALPHA().get());
    }
    // Narrows the expected values to float, because they are compared exactly with recorded
    // floats: 0.1 as a double is not equal to 0.1 as a float.
    static std::vector<float> floats(std::initializer_list<double> values) {
        std::vector<float> out;
        for (double v : values) out.push_back(float(v));
        return out;
    }
    // The fixed state of the pipeline bound last.
    static const platform::graphics4::FakeDevice::Pipeline& boundState() {
        // Needs a draw beforehand, since it goes through Shader::bound; at() throws if the device
        // has no pipeline with that handle.
        return gpu().pipelines.at(Shader::bound->pipeline->handle());
    }

    // The view is built around this same object, so a test can change the water colour here and
    // the next draw uses it.
    rt::Ref<ParticleArea> area = rt::make<ParticleArea>();
    rt::Ref<AreaRenderer> view;
    rt::Ref<platform::Image> image;
    rt::Ref<quonda::renderer::Camera> camera;
    // Systems made with add() are disposed in TearDown. A test that makes a system directly and
    // draws it disposes the renderable itself.
    ParticleSystems systems;
};

TEST_F(LitParticlesTest, TypeTextsAreExactAndEverythingElseIsNormal) {
    // Matching is by exact text: neither case nor a leading space is forgiven. The nullptr row
    // becomes a default rt::String, which keeps the null string apart from the empty one.
    const struct {
        const char* text;
        int32_t type;
    } cases[] = {{"emissive", 1}, {"transparent", 2}, {"indicator", 3}, {"Emissive", 0}, {"normal", 0},
                 {"", 0},         {" emissive", 0},   {nullptr, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(L::parseType(c.text ? rt::String(c.text) : rt::String()), c.type) << (c.text ? c.text : "null");

    // The same mapping seen through the constructor, including a definition without a type
    // attribute and, last, a system without a definition.
    EXPECT_EQ(rt::make<L>(particleDefinition("<particles type='transparent'/>"))->type, L::TRANSPARENT);
    EXPECT_EQ(rt::make<L>(particleDefinition("<particles type='Emissive'/>"))->type, L::NORMAL);
    EXPECT_EQ(rt::make<L>(particleDefinition("<particles/>"))->type, L::NORMAL);
    EXPECT_EQ(rt::make<L>()->type, L::NORMAL);
}

TEST_F(LitParticlesTest, ScriptsReachTheMembersByName) {
    const rt::Dynamic s(rt::make<L>(particleDefinition("<particles/>"), rt::String("size"), rt::Dynamic(3)));
    // The member is an integer, so the script's 2.9 is cut to 2 and not rounded to 3.
    rt::writeMember(s, "type", rt::Dynamic(2.9), false);
    EXPECT_EQ(rt::readMember(s, "type", false).asInt(), 2);
    // Only a world object is an owner.
    rt::writeMember(s, "object", rt::Dynamic(rt::make<quonda::renderer::Color>()), false);
    EXPECT_TRUE(rt::readMember(s, "object", false).isNull());
    // The name and value given to the constructor end up among the system's script variables.
    EXPECT_EQ(s.as<L>()->vars->get("size").asInt(), 3);
    EXPECT_FALSE(rt::readMember(s, "renderArea", false).isNull());
}

TEST_F(LitParticlesTest, UntexturedOrUnknownTypesDrawAsPlainParticles) {
    // 7 and -1 match no type and fall back although they have an image; the last two rows are
    // known types that fall back because they have none. The table points to the slots and not to
    // the shaders, as a slot is still null until its first draw.
    const struct {
        int32_t type;
        bool textured;
        rt::Ref<Shader>* program;
    } cases[] = {{7, true, &ParticleSystem3D::imageShader},
                 {-1, true, &ParticleSystem3D::imageShader},
                 {L::TRANSPARENT, false, &ParticleSystem3D::solidShader},
                 {L::NORMAL, false, &ParticleSystem3D::solidShader}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Recorded calls pile up over the whole test, so the checks look from this index onwards.
        const size_t from = gpu().calls.size();
        auto s = systems.add(c.type, c.textured ? image : nullptr);
        draw(*s);
        ASSERT_TRUE(*c.program);
        EXPECT_EQ(Shader::current, *c.program);
        EXPECT_EQ(Shader::current->blend, BlendMode::PREMULTIPLIED_ALPHA());
        EXPECT_EQ(callsFrom(from, {"draw "}).size(), 1u);
        // Neither the water nor the light grid.
        EXPECT_TRUE(callsFrom(from, {"setConstant"}).size() > 0);
        for (const auto& call : callsFrom(from, {"setConstant"}))
            for (const char* lit : {" waterColor ", " unproject ", " lightDim ", " normal "})
                EXPECT_EQ(call.find(lit), std::string::npos) << call;
        // L has an imageShader slot of its own, separate from the one in ParticleSystem3D that the
        // first two rows fill. The fallback must leave L's slots empty.
        EXPECT_FALSE(L::imageShader || L::imageShaderClip || L::emitShader || L::indicatorShader);
    }
}

TEST_F(LitParticlesTest, AnEmptyBatchBindsAndDrawsNothing) {
    auto s = systems.add(L::EMISSIVE, image, 0, 0, 0, 1, 1, 1, 1, 0);  // faded out: no quad
    const size_t from = gpu().calls.size();
    draw(*s);
    EXPECT_TRUE(callsFrom(from, {"draw ", "setPipeline", "compilePipeline"}).empty());
    EXPECT_FALSE(L::emitShader);
    // The empty result counts as built, so the flag is cleared even though no quad came out.
    EXPECT_FALSE(s->dirty);
}

TEST_F(LitParticlesTest, EachTypeMakesOnePipelineOfItsOwn) {
    // The slot identifies a pipeline, not its programs: INDICATOR shares its fragment program with
    // EMISSIVE but differs in depth and cull state. NORMAL is the one row that writes depth and
    // has the full colour mask.
    const struct {
        int32_t type;
        rt::Ref<Shader>* slot;
        const char* vertex;
        const char* fragment;
        int32_t depthMode;
        bool depthWrite;
        int32_t cullMode;
        int colorMask;
    } cases[] = {
        {L::NORMAL, &L::imageShaderClip, "particles3duv.vert", "image_particles_clip.frag", 4, true, 0, 15},
        {L::EMISSIVE, &L::emitShader, "particles3duv.vert", "emit_particles.frag", 4, false, 0, 7},
        {L::TRANSPARENT, &L::imageShader, "image_particles.vert", "image_particles.frag", 4, false, 0, 7},
        {L::INDICATOR, &L::indicatorShader, "indicator_particles.vert", "emit_particles.frag", 0, false, 2, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto first = systems.add(c.type, image);
        auto second = systems.add(c.type, image, 1, 1, 1);
        const size_t from = gpu().calls.size();
        draw(*first);
        ASSERT_TRUE(*c.slot);
        // Keeps a counted reference, so the comparison after the second draw shows that the very
        // same object is still in the slot.
        const rt::Ref<Shader> made = *c.slot;
        draw(*second);
        EXPECT_EQ(*c.slot, made);
        EXPECT_EQ(made->vertexShader, platform::Shaders::vertex(c.vertex));
        EXPECT_EQ(made->fragmentShader, platform::Shaders::fragment(c.fragment));
        EXPECT_EQ(made->structure, ParticleSystem3D::getUVStructure());
        // Two systems of one type in a row set the pipeline once and draw twice.
        EXPECT_EQ(callsFrom(from, {"compilePipeline"}).size(), 1u);
        EXPECT_EQ(callsFrom(from, {"setPipeline"}).size(), 1u);
        EXPECT_EQ(callsFrom(from, {"draw "}).size(), 2u);
        const auto& state = boundState();
        EXPECT_EQ(state.depthMode, c.depthMode);
        EXPECT_EQ(state.depthWrite, c.depthWrite);
        EXPECT_EQ(state.cullMode, c.cullMode);
        EXPECT_EQ(state.colorMasks[0], c.colorMask);
    }
    const auto layout = ParticleSystem3D::getUVStructure();
    ASSERT_EQ(layout->size(), 3);
    // A vertex is 11 floats of 4 bytes, 44 in total. The quad test relies on this stride when it
    // finds corner 3 at float 33.
    EXPECT_EQ(layout->byteSize(), 11 * 4);
}

TEST_F(LitParticlesTest, WaterValuesFollowTheTypeAndTheView) {
    area->waterColor->set(1, 1, 1, 1);
    const auto& p = camera->projection->matrix->items;
    // Two entries of the projection matrix, from which a program can turn window depth back into
    // view distance, then the size of one G-buffer texel.
    const auto unproject = floats({p[14], p[6], 1.0 / 64, 1.0 / 32});
    // The water colour is scaled by 0.5 for emissive and 0.3 for transparent particles, and its
    // fourth value is negated. Indicators get zeros for both constants, which turns the tint off.
    const struct {
        int32_t type;
        std::vector<float> waterColor, unproject;
    } cases[] = {{L::EMISSIVE, floats({0.5, 0.5, 0.5, -1}), unproject},
                 {L::TRANSPARENT, floats({0.3, 0.3, 0.3, -1}), unproject},
                 {L::INDICATOR, floats({0, 0, 0, 0}), floats({0, 0, 0, 0})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        draw(*systems.add(c.type, image));
        EXPECT_EQ(constant("waterColor"), c.waterColor);
        EXPECT_EQ(constant("unproject"), c.unproject);
    }
    // Unequal channels show that the factor applies to the first three values alone: 0.2, 0.4, 0.6
    // are halved, while 0.5 becomes -0.5 without being scaled.
    area->waterColor->set(0.2, 0.4, 0.6, 0.5);
    draw(*systems.add(L::EMISSIVE, image));
    EXPECT_EQ(constant("waterColor"), floats({0.1, 0.2, 0.3, -0.5}));
}

TEST_F(LitParticlesTest, TheViewMatricesAndTextureScale) {
    camera = particleCamera(0, -10, 0, 0, 0, 0, 2);
    // Marks the view as dirty. The first draw of the loop has to refresh it; the later ones find
    // it current.
    camera->set_x(1);  // the view is out of date: the draw brings it up to date
    for (int32_t type : {L::NORMAL, L::EMISSIVE, L::TRANSPARENT, L::INDICATOR}) {
        SCOPED_TRACE(type);
        draw(*systems.add(type, image));
        EXPECT_EQ(constant("texScale"), floats({0.9, 1.8}));
        std::vector<float> transform;
        // Read after the draw on purpose: before the first one the matrix would still be that of
        // the old camera position.
        for (double v : camera->transform->matrix->items) transform.push_back(float(v));
        EXPECT_EQ(constant("transform"), transform);
        EXPECT_EQ(camera->dirty & quonda::renderer::Camera::VIEW, 0);
        EXPECT_EQ(constant("colorTransform").size(), 16u);
    }
}

TEST_F(LitParticlesTest, TransparentParticlesTakeTheLightGrid) {
    // With these sizes lightZ is 1/32 and 32, and lightDim is 1/64, 1/32 and 1/128, the last being
    // half of 1/64.
    view->indirect->SIZE = 64;
    view->indirect->DEPTH = 32;
    const size_t from = gpu().calls.size();
    draw(*systems.add(L::TRANSPARENT, image));
    EXPECT_EQ(constant("lightZ"), floats({0.03125, 32}));
    EXPECT_EQ(constant("lightDim"), floats({0.015625, 0.03125, 0.0078125}));
    // Without a finished grid neither its texture nor its origin is set.
    for (const auto& call : callsFrom(from, {"setConstant"})) EXPECT_EQ(call.find(" lightOffset "), std::string::npos);

    // The grid's layers lie side by side in one image: 32 layers of 64 columns make it 2048 wide
    // and 64 high. Once it exists, the origin is passed on without its fourth value.
    view->indirect->front = platform::Image::createRenderTarget(64 * 32, 64);
    draw(*systems.add(L::TRANSPARENT, image, 2, 2, 2));
    EXPECT_EQ(constant("lightOffset"), floats({4, 5, 6}));
    draw(*systems.add(L::EMISSIVE, image));
    // The constants read are those of the latest draw, and emissive particles take no grid values.
    EXPECT_TRUE(constant("lightZ").empty());
}

TEST_F(LitParticlesTest, NormalParticlesGetTheUpAxisInTheCamerasBasis) {
    // Looking down +y with z up: u = +x, v = +z, w = -y.
    const auto& basis = *camera->rotation;
    // The y component of u, got as the cross product of v and w. The y components of u, v and w
    // are then mapped from -1..1 to 0..1: here 0, 0 and -1 give 0.5, 0.5 and 0.
    const double uy = basis.v->z * basis.w->x - basis.v->x * basis.w->z;
    draw(*systems.add(L::NORMAL, image));
    EXPECT_EQ(constant("normal"), floats({0.5 + 0.5 * uy, 0.5 + 0.5 * basis.v->y, 0.5 + 0.5 * basis.w->y}));
    // With one basis vector along y the sum is 0.5 away from 1.5, in this case 1.0, hence the
    // tolerance of 0.51.
    EXPECT_NEAR(constant("normal")[2] + constant("normal")[1] + constant("normal")[0], 1.5, 0.51);
}

TEST_F(LitParticlesTest, QuadsAreRebuiltFromTheVisibleParticlesOnlyWhenDirty) {
    // After the image come position, size and colour with alpha. Size 0.5 puts the corners 0.25 to
    // either side of the centre.
    auto s = systems.add(L::EMISSIVE, image, 1, 2, 3, 0.5, 0.25, 0.5, 0.75, 1);
    auto gone = rt::make<AnimatedParticle>();
    gone->set_alpha(0);
    s->addParticle(rt::Dynamic(gone));
    draw(*s);
    EXPECT_FALSE(s->dirty);
    auto& batch = *s->renderable.as<quonda::renderer::QuadRenderable>();
    // The particle with alpha 0 is still in the list but adds no quad.
    ASSERT_EQ(batch.quad_count, 1);
    const auto& v = batch.vertices->data->data;
    // Corner 0: bottom left of the quad; a particle without a tile shows no part of the image.
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 11), floats({1, 2, 3, 0.25, 0.5, 0.75, 1, -0.25, -0.25, 0, 0}));
    // Corner 3: top right.
    EXPECT_EQ(std::vector<float>(v.begin() + 33, v.begin() + 44),
              floats({1, 2, 3, 0.25, 0.5, 0.75, 1, 0.25, 0.25, 0, 0}));

    // The particles have not changed since the last draw, so the second one must reuse the vertex
    // buffer without another upload.
    const int uploads = gpu().count("uploadVertices");
    draw(*s);
    EXPECT_EQ(gpu().count("uploadVertices"), uploads);
}

TEST_F(LitParticlesTest, ParticlesMoveFallFadeAndEnd) {
    auto s = systems.add(L::NORMAL, image, 0, 0, 10, 1, 1, 1, 1, 1);
    // The definition is swapped in after the system exists. With spawnCount and spawned both 1,
    // step() has nothing left to spawn and just moves the one particle.
    s->info = particleDefinition("<particles gravityZ='-0.5' spawnCount='1'/>");
    s->spawned = 1;  // its one particle is the fixture's
    auto& p = *s->particles->items[0].as<AnimatedParticle>();
    p.velX = 1;
    p.decay = 0.3;
    // Cleared by hand, since no draw has done it, to show that step() sets it again.
    s->dirty = false;
    // Over a step of 2, velZ goes from 0 to -0.5 * 2 = -1 and z from 10 to 10 - 1 * 2 = 8. Alpha
    // loses 0.3 * 2 and ends at 0.4.
    EXPECT_TRUE(s->step(2));
    EXPECT_TRUE(s->dirty);
    EXPECT_DOUBLE_EQ(p.x, 2);
    EXPECT_DOUBLE_EQ(p.velZ, -1);  // gravity acts before the particle moves
    EXPECT_DOUBLE_EQ(p.z, 8);
    EXPECT_NEAR(p.get_alpha(), 0.4, 1e-12);
    const auto& b = *s->getBounds();
    // The box reaches half the particle's size past its centre: 2 - 0.5 on x and 8 + 0.5 on z.
    EXPECT_DOUBLE_EQ(b.min_x, 1.5);
    EXPECT_DOUBLE_EQ(b.max_z, 8.5);
    EXPECT_TRUE(s->step(2));  // faded out and dropped
    EXPECT_TRUE(s->particles->items.empty());
    // Without particles the box is empty on every axis, so the view skips it.
    EXPECT_GT(s->getBounds()->min_x, s->getBounds()->max_x);
    // The end is reported one step late: the step that drops the last particle still returns true.
    EXPECT_FALSE(s->step(2));  // all spawned and none left: the system has ended
}

TEST_F(LitParticlesTest, AParticleWhoseColourAScriptNulledIsAScriptError) {
    auto s = systems.add(L::EMISSIVE, image);
    // Writes by name, as a script would. The step that throws leaves the particle in the list, so
    // the draw after it meets the same null colour.
    rt::writeMember(s->particles->items[0], "color", rt::Dynamic(), false);
    EXPECT_THROW(s->step(1), rt::ScriptException);
    EXPECT_THROW(draw(*s), rt::ScriptException);
}

TEST_F(LitParticlesTest, ADefinitionSpawnsByItsRateUpToItsTotal) {
    quonda::data::ModHandler::vars = quonda::eventscript::EventHandler::createVariables();
    // A power of 5 asks for more than the total allows, so the first step stops at 3. The script
    // runs after the x and y attributes are applied and overrides them: y below 0.5 can only come
    // from the script, as the attribute gives at least 1.
    auto s = rt::make<L>(
        particleDefinition("<particles power='5' spawnCount='3' gravityZ='-0.25' type='emissive'>"
                           "<spawn x='2' y='Std.random(4) + 1'>particle.velZ = 1; particle.x = system.particles.length;"
                           " particle.y = Math.random() * 0.5; particle.decay = 0;</spawn></particles>"));
    EXPECT_TRUE(s->particles->items.empty());
    EXPECT_TRUE(s->step(1));
    ASSERT_EQ(s->particles->items.size(), 3u);
    const auto& last = *s->particles->items[2].as<quonda::particles::GenericParticle>();
    EXPECT_DOUBLE_EQ(last.x, 2);  // two were added before it
    EXPECT_GE(last.y, 0);
    EXPECT_LT(last.y, 0.5);
    EXPECT_DOUBLE_EQ(last.z, 0);  // born after the step's update: not moved yet
    // The script's "particle" variable is set just for the spawn and does not linger in the
    // system.
    EXPECT_TRUE(s->vars->get("particle").isNull());
    EXPECT_EQ(s->spawned, 3);
    EXPECT_TRUE(s->step(1));
    EXPECT_EQ(s->particles->items.size(), 3u);  // the total is spent
    // Gravity takes 0.25 from the scripted velZ of 1 before the move, so both velocity and height
    // are 0.75. A decay of 0 keeps the particle in the list.
    EXPECT_DOUBLE_EQ(last.velZ, 0.75);
    EXPECT_DOUBLE_EQ(last.z, 0.75);

    // A definition cannot ask for unbounded work: one system holds at most 512.
    auto huge = rt::make<L>(particleDefinition("<particles power='1e12' spawnCount='2000000000'/>"));
    // Two steps show that the limit holds for the system as a whole and not for one step.
    huge->step(1);
    huge->step(1);
    EXPECT_EQ(huge->particles->items.size(), size_t(L::MAX_PARTICLES));
}

TEST_F(LitParticlesTest, DefinitionsWithALoadedSheetDrawTintedFromItsImage) {
    testsupport::AssetFolder folder("lit-particles-sheet");
    // Must be on disk before the definition is built, because that is what requests the sheet.
    folder.writePng("data/core/fx.png", 64, 128, 0xFFFFFFFF);
    auto info = particleDefinition(
        "<particles sheet='fx.png' color='ff8000' power='1' spawnCount='1'><spawn x='1' y='1'/></particles>");
    // The image appears on the sheet once the pending load has been pumped. The system is made
    // after that and takes over the same image object.
    ASSERT_TRUE(testsupport::pumpLoads());
    const rt::Dynamic loaded = rt::readMember(info->sheet, "image", false);
    ASSERT_TRUE(loaded.isObject());
    auto s = rt::make<L>(info);
    EXPECT_EQ(s->image.asObject(), loaded.asObject());
    s->step(1);
    draw(*s);
    const auto& m = s->colorMatrix->matrix->items;
    // The diagonal holds the tint: ff, 80 and 00 become 1, 128/255 and 0, with alpha 1.
    EXPECT_EQ((std::vector<double>{m[0], m[5], m[10], m[15]}), (std::vector<double>{1, 128.0 / 255, 0, 1}));
    EXPECT_EQ(s->renderable.as<quonda::renderer::QuadRenderable>()->quad_count, 1);
    s->renderable.as<quonda::renderer::QuadRenderable>()->dispose();
    // The sheets are held in a static. Resetting it keeps the one loaded from this temporary
    // folder from outliving the test.
    quonda::tile::AutoTileBitmap::bitmaps = rt::Dynamic();
}

TEST_F(LitParticlesTest, SystemsLeaveNothingBehind) {
    quonda::data::ModHandler::vars = quonda::eventscript::EventHandler::createVariables();
    // The first round fills the caches that every later system shares.
    int64_t before = 0;
    // The count is taken afresh at the start of each round, so the final comparison covers the 20
    // systems and not the first. One object leaked per system would show as 20 too many.
    for (int round : {1, 20}) {
        // Collects first, so that garbage still waiting for the collector is not counted as live.
        rt::Collector::collect();
        before = rt::RefObj::liveCount();
        for (int i = 0; i < round; ++i) {
            auto s = rt::make<L>(particleDefinition("<particles power='2' spawnCount='2' type='transparent'>"
                                                    "<spawn>particle.velZ = 1;</spawn></particles>"),
                                 rt::String("owner"), rt::Dynamic(rt::make<quonda::renderer::Color>()));
            // The definition names no sheet, so the image is set by hand; without one the draw
            // would take the plain fallback.
            s->image = rt::Dynamic(image);
            s->step(1);
            draw(*s);
            s->renderable.as<quonda::renderer::QuadRenderable>()->dispose();
        }
    }
    rt::Collector::collect();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

TEST_F(LitParticlesTest, TheGamesBreakPuffSpawnsAndEnds) {
    quonda::data::ModHandler::vars = quonda::eventscript::EventHandler::createVariables();
    testsupport::AssetFolder folder("lit-particles-break");
    folder.writePng("data/core/tiles/break.png", 128, 32, 0xFFFFFFFF);
    // The definition comes from the game's own asset file, while the image is written to the
    // temporary folder.
    std::ifstream file(QUONDA_DATA "/core/assets.xml");
    std::stringstream text;
    text << file.rdbuf();
    auto document = platform::Xml::parse(rt::String(text.str()))->firstElement();
    rt::Ref<platform::Xml> puff;
    const rt::Dynamic found = document->elementsNamed(rt::String("particles"));
    for (const rt::Dynamic& e : found.as<rt::ArrayObj>()->items)
        if (e.as<platform::Xml>()->get(rt::String("id")).asString() == rt::String("break"))
            puff = e.as<platform::Xml>();
    // Stays null if no definition has the id "break"; stopping here avoids building a system from
    // nothing.
    ASSERT_TRUE(puff);
    auto s = rt::make<L>(rt::make<ParticleInfo>(
        rt::String("break"), rt::make<quonda::eventscript::XmlPath>(puff, rt::String("data/core/"))));
    // Counts the steps that report a living system. The limit of 1000 turns a system that never
    // ends into a failed check and not a hang.
    int steps = 0;
    while (s->step(1) && steps < 1000) ++steps;
    EXPECT_GT(steps, 10);  // its eight particles fade over 50 updates
    EXPECT_LT(steps, 1000);
    EXPECT_TRUE(testsupport::pumpLoads());
    quonda::tile::AutoTileBitmap::bitmaps = rt::Dynamic();
}

}  // namespace
}  // namespace render::testing
