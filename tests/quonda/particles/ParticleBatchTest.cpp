// Drawing particles: the 3D batch and the 2D drawable on the recording fake, their vertex
// data, buffer sizes, bounds, placement and the uniforms of a draw.

#include <cmath>
#include <functional>
#include <utility>

#include "FixedParticle.h"
#include "ParticleTest.h"
#include "platform/FakeBackend.h"
#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/graphics4/Register.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/particles/AnimatedParticle.h"
#include "quonda/particles/ParticleDisplayable.h"
#include "quonda/particles/ParticleSystem3D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/CachedVertices.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/CompiledPipeline.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2DTint.h"
#include "quonda/renderer/shader/UVBitmapShader2DTint.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/TypedArray.h"

namespace quonda::particles::testing {
namespace {

using renderer::QuadRenderable;
using renderer::shader::Shader;

class ParticleBatchTest : public ParticleTest {
protected:
    // fb stays null until the frame listener has run, so the backend is started, the listener is
    // set and one frame is run, in that order, before a test body may use fb. The closing forget
    // lets each test start without shared shaders or an index buffer.
    void SetUp() override {
        ParticleTest::SetUp();
        platform::graphics4::registerClasses();
        rt::registerClass<FixedParticle>();
        platform::SystemOptions options;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        platform::System::notifyOnFrames([this](std::span<platform::Framebuffer* const> fbs) { fb = fbs[0]; });
        platform::System::run(1);
        forget();
    }
    void TearDown() override {
        // Batches and drawables give up their buffers here, while the backend is still running;
        // the cast skips a batch whose renderable is not a QuadRenderable.
        for (auto& s : batches)
            if (auto* q = s->renderable.as<QuadRenderable>()) q->dispose();
        for (auto& d : drawables) d->destroy();
        batches.clear();
        drawables.clear();
        forget();
        platform::System::shutdown();
        ParticleTest::TearDown();
    }
    // These statics outlive a test, but what they hold belongs to one run of the backend. Left
    // set, they would hand the next test objects made on a device that has been shut down. The
    // index buffer and its count go back together, so the count never describes a buffer that was
    // dropped.
    static void forget() {
        ParticleSystem3D::solidShader = ParticleSystem3D::imageShader = nullptr;
        Shader::current = nullptr;
        Shader::bound = nullptr;
        renderer::shader::SolidColorShader2DTint::instance = nullptr;
        renderer::shader::UVBitmapShader2DTint::instance = nullptr;
        QuadRenderable::ibo = nullptr;
        QuadRenderable::ibo_count = -1;
    }
    static platform::graphics4::FakeDevice& gpu() { return platform::FakeBackend::current()->device(); }
    // Reads what was last set on the pipeline of the bound shader, so a render must come first:
    // forget leaves Shader::bound null.
    static const std::vector<float>& uniform(const std::string& name) {
        return gpu().pipelines.at(Shader::bound->pipeline->handle()).constants.at(name);
    }

    // The fixture keeps a reference to each batch made here so that TearDown can dispose of it. A
    // test that checks object lifetimes must therefore make its batch itself.
    rt::Ref<ParticleSystem3D> batch(rt::Ref<ParticleInfo> info = nullptr) {
        auto s = rt::make<ParticleSystem3D>(info);
        batches.push_back(s);
        return s;
    }
    // The default colour -1 is 0xFFFFFFFF, opaque white.
    rt::Ref<ParticleDisplayable> drawable(rt::Dynamic image = {}, int32_t color = -1) {
        auto d = rt::make<ParticleDisplayable>(image, color);
        drawables.push_back(d);
        return d;
    }
    // Red, green and blue differ, so a swapped channel shows up in the vertex data. The tile stays
    // empty and the transform the identity unless the test changes them.
    static rt::Ref<FixedParticle> fixed(double x, double y, double z, double alpha = 1) {
        auto p = rt::make<FixedParticle>();
        p->x = x, p->y = y, p->z = z;
        p->color->set(0.5, 0.25, 1, alpha);
        return p;
    }
    static QuadRenderable& quads(const rt::Dynamic& renderable) { return *renderable.as<QuadRenderable>(); }
    // Float k of vertex v of quad q.
    static float at(const rt::Dynamic& renderable, int32_t stride, int q, int v, int k) {
        // A quad has four vertices of stride floats each: with stride 9, float 7 of vertex 0 in
        // quad 1 is at (1 * 4 + 0) * 9 + 7 = 43.
        return quads(renderable).vertices->data->data.at(size_t((q * 4 + v) * stride + k));
    }
    // The aspect ratio of 2 makes the two scales of a draw differ, so that mixing up width and
    // height cannot go unnoticed. updateView comes last, after the values it works from are set.
    rt::Ref<renderer::Camera> camera() {
        auto c = rt::make<renderer::Camera>();
        c->set_fov(90);
        c->set_aspect(2);
        c->set_zNear(0.5);
        c->set_zFar(50);
        c->lookTo(0, -10, 0, 0, 0, 0);
        c->updateView();
        return c;
    }

    platform::Framebuffer* fb = nullptr;
    std::vector<rt::Ref<ParticleSystem3D>> batches;
    std::vector<rt::Ref<ParticleDisplayable>> drawables;
};

TEST_F(ParticleBatchTest, BuffersGrowInPowersOfTwoAndNeverShrink) {
    auto s = batch();
    auto d = drawable();
    const struct {
        int particles;
        int capacity;
    } steps[] = {{1, 16}, {16, 16}, {17, 32}, {3, 32}};
    // The order of the steps matters: 17 particles push the capacity from 16 to 32 quads, and the
    // 3 that follow must leave it there.
    for (const auto& step : steps) {
        s->particles->items.clear();
        d->particles->items.clear();
        for (int i = 0; i < step.particles; ++i) {
            s->particles->items.emplace_back(fixed(0, 0, 0));
            d->particles->items.emplace_back(fixed(0, 0, 0));
        }
        // The items were put straight into the lists, past addParticle, so update is called by
        // hand to write the quads.
        s->update();
        d->update();
        for (const rt::Dynamic& r : {s->renderable, d->renderable}) {
            // Capacity counts quads and vertexCount counts vertices, so 16 quads show as 64 and 32
            // as 128.
            EXPECT_EQ(quads(r).vertices->vertexCount, step.capacity * 4) << step.particles;
            EXPECT_EQ(quads(r).quad_count, step.particles) << step.particles;
        }
    }
    // An empty list draws nothing and keeps the buffer.
    s->clear();
    EXPECT_TRUE(s->dirty);
    // canRender carries out the pending update itself, which is why dirty is true before this call
    // and false after it.
    EXPECT_FALSE(s->canRender());
    EXPECT_FALSE(s->dirty);
    EXPECT_EQ(quads(s->renderable).quad_count, 0);
    EXPECT_EQ(quads(s->renderable).vertices->vertexCount, 128);
    // Clearing or filtering an empty list changes nothing.
    s->dirty = false;
    s->clear();
    s->handleParticles(rt::makeFunction([](rt::Args) { return rt::Dynamic(true); }, 1));
    EXPECT_FALSE(s->dirty);
    // The drawable still holds the three particles of the last step. This first clear removes
    // them, so that the second one, after dirty is reset, meets an empty list.
    d->clear();
    d->dirty = false;
    d->clear();
    d->handleParticles(rt::makeFunction([](rt::Args) { return rt::Dynamic(true); }, 1));
    EXPECT_FALSE(d->dirty);
}

TEST_F(ParticleBatchTest, TheBatchWritesPositionColourAndCornerOffsets) {
    auto s = batch();
    // The alpha of 1.7 tells capping before the multiplication from capping after it: red must
    // come out as 0.5 * 1 = 0.5, not 0.5 * 1.7 = 0.85.
    auto p = fixed(2, 3, 4, 1.7);
    p->m[4] = 1.5, p->m[5] = 2.5;
    // It stands first in the list, so the visible particle must move up into quad 0 instead of
    // leaving a gap.
    s->particles->items.emplace_back(fixed(0, 0, 0, 0));  // faded out: no quad
    s->particles->items.emplace_back(p);
    s->update();
    const rt::Dynamic r = s->renderable;
    ASSERT_EQ(quads(r).quad_count, 1);
    // Nine floats a vertex: three of position, four of colour and two of corner offset.
    EXPECT_EQ(s->getStructure()->byteSize(), 9 * 4);
    // The offsets are the transformed corners less the particle's own position: 1.5 - 2 = -0.5 and
    // 2.5 - 3 = -0.5 at the first corner, and one unit more, 0.5, at the far sides.
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(at(r, 9, 0, v, 0), 2);
        EXPECT_EQ(at(r, 9, 0, v, 1), 3);
        EXPECT_EQ(at(r, 9, 0, v, 2), 4);
        // Premultiplied, with the alpha capped at 1.
        EXPECT_EQ(at(r, 9, 0, v, 3), 0.5f);
        EXPECT_EQ(at(r, 9, 0, v, 4), 0.25f);
        EXPECT_EQ(at(r, 9, 0, v, 5), 1);
        EXPECT_EQ(at(r, 9, 0, v, 6), 1);
        EXPECT_EQ(at(r, 9, 0, v, 7), corners[v][0]) << v;
        EXPECT_EQ(at(r, 9, 0, v, 8), corners[v][1]) << v;
    }
    // A particle whose alpha is not a number is not drawn either.
    p->color->a = std::nan("");
    s->update();
    EXPECT_EQ(quads(r).quad_count, 0);
    // Particles that are not drawn stay in the list; just their quads are missing.
    EXPECT_EQ(s->count(), 2);
}

TEST_F(ParticleBatchTest, TexturedQuadsShowTheParticlesTile) {
    auto s = batch();
    s->image = rt::Dynamic(platform::Image::create(64, 64));
    auto p = fixed(0, 0, 0);
    p->r[0] = 32, p->r[2] = 16, p->r[3] = 16;
    s->particles->items.emplace_back(p);
    s->update();
    ASSERT_EQ(s->getStructure()->byteSize(), 11 * 4);
    // The tile spans u from 32/64 = 0.5 to 48/64 = 0.75 and v from 0 to 16/64 = 0.25. Vertices 0
    // and 1 are the corners of lower y and take the tile's bottom edge, the reverse of the 2D
    // drawable below. The pair follows the nine floats of the solid layout, at 9 and 10.
    const float uv[4][2] = {{0.5f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0}, {0.75f, 0}};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(at(s->renderable, 11, 0, v, 9), uv[v][0]) << v;
        EXPECT_EQ(at(s->renderable, 11, 0, v, 10), uv[v][1]) << v;
    }

    // The 2D drawable: corners through the transform, the tile's top at vertices 0 and 1.
    auto d = drawable(rt::Dynamic(platform::Image::create(64, 64)));
    auto q = fixed(0, 0, 0, 1.5);
    // Scale 16 and translation (92, 42) put the unit square at x 92 to 108 and y 42 to 58. The
    // tile from 16 to 32 of a 64 pixel image gives texture coordinates 0.25 to 0.5.
    q->m[0] = 16, q->m[3] = 16, q->m[4] = 92, q->m[5] = 42;
    q->r[0] = 16, q->r[1] = 16, q->r[2] = 16, q->r[3] = 16;
    d->addParticle(rt::Dynamic(q));
    d->update();
    const float xy[4][2] = {{92, 42}, {108, 42}, {92, 58}, {108, 58}};
    const float tex[4][2] = {{0.25f, 0.25f}, {0.5f, 0.25f}, {0.25f, 0.5f}, {0.5f, 0.5f}};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(at(d->renderable, 8, 0, v, 0), xy[v][0]) << v;
        EXPECT_EQ(at(d->renderable, 8, 0, v, 1), xy[v][1]) << v;
        EXPECT_EQ(at(d->renderable, 8, 0, v, 2), tex[v][0]) << v;
        EXPECT_EQ(at(d->renderable, 8, 0, v, 3), tex[v][1]) << v;
        // The alpha of 1.5 is capped here too: red is 0.5 rather than 0.75, and float 7 is 1.
        // Position and texture coordinates come first, colour from float 4.
        EXPECT_EQ(at(d->renderable, 8, 0, v, 4), 0.5f) << v;
        EXPECT_EQ(at(d->renderable, 8, 0, v, 7), 1) << v;
    }
}

TEST_F(ParticleBatchTest, BoundsCoverTheSurvivorsByAUnitCube) {
    auto s = batch();
    const auto box = [&] {
        const auto& b = *s->getBounds();
        return std::vector<double>{b.min_x, b.min_y, b.min_z, b.max_x, b.max_y, b.max_z};
    };
    // The empty box is inside out, its minimum above its maximum, so the extents of a first
    // particle near the origin replace both ends.
    const std::vector<double> empty{100000, 100000, 100000, -100000, -100000, -100000};
    EXPECT_EQ(box(), empty);
    s->handleParticles(rt::makeFunction([](rt::Args) { return rt::Dynamic(true); }, 1));
    EXPECT_EQ(box(), empty);
    s->particles->items = {rt::Dynamic(fixed(0, 0, 0)), rt::Dynamic(fixed(9, 9, 9)), rt::Dynamic(fixed(3, 1, 2))};
    // Cleared by hand to show that a pass which visits particles sets it again.
    s->dirty = false;
    s->handleParticles(
        rt::makeFunction([](rt::Args a) { return rt::Dynamic(rt::argOr(a, 0).as<Particle>()->x != 9); }, 1));
    // The particle at (9, 9, 9) is dropped and must not count. The survivors (0, 0, 0) and (3, 1,
    // 2), each widened by half a unit, give -0.5 on the low side and 3.5, 1.5, 2.5 on the high
    // side.
    EXPECT_EQ(box(), (std::vector<double>{-0.5, -0.5, -0.5, 3.5, 1.5, 2.5}));
    EXPECT_TRUE(s->dirty);
    EXPECT_EQ(s->count(), 2);
    // A callback that returns null drops its particle just as false does. The box goes back to the
    // empty one, so it is built anew on each pass and does not merely grow.
    s->handleParticles(rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 1));
    EXPECT_EQ(box(), empty);
    EXPECT_EQ(s->count(), 0);
}

TEST_F(ParticleBatchTest, AddedParticlesArePlacedByTheTransform) {
    auto s = batch();
    // A quarter turn about z, then a move by (10, 0, 0); column-major.
    const double m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    for (int i = 0; i < 16; ++i) s->transform->_set(i, m[i]);
    auto p = rt::make<GenericParticle>();
    p->x = 1, p->velX = 1;
    s->addParticle(rt::Dynamic(p));
    // The point (1, 0, 0) turns to (0, 1, 0) and then moves to (10, 1, 0). The velocity (1, 0, 0)
    // turns to (0, 1, 0) but takes no part in the move.
    EXPECT_NEAR(p->x, 10, 1e-12);
    EXPECT_NEAR(p->y, 1, 1e-12);
    EXPECT_NEAR(p->z, 0, 1e-12);
    EXPECT_NEAR(p->velX, 0, 1e-12);
    EXPECT_NEAR(p->velY, 1, 1e-12);
    EXPECT_TRUE(s->dirty);
    // A particle of a kind without velocity is moved only.
    auto q = fixed(1, 0, 0);
    s->addParticle(rt::Dynamic(q));
    EXPECT_NEAR(q->y, 1, 1e-12);
}

TEST_F(ParticleBatchTest, SolidBatchesTakeTheDefinitionsColour) {
    auto s = batch(definition("<particles color='ff8000'/>"));
    EXPECT_TRUE(s->image.isNull());
    s->addParticle(rt::Dynamic(fixed(0, 0, 0)));
    const size_t from = gpu().calls.size();
    // No update is called first: render writes the quads that addParticle left pending.
    s->render(&fb->g4(), camera().get(), renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
    ASSERT_TRUE(ParticleSystem3D::solidShader);
    EXPECT_EQ(Shader::current, ParticleSystem3D::solidShader);
    EXPECT_EQ(uniform("color"), (std::vector<float>{1, float(128 / 255.0), 0, 1}));
    // The vertical scale is 1.8, and the horizontal one is 1.8 divided by the camera's aspect
    // ratio of 2, 0.9.
    EXPECT_EQ(uniform("texScale"), (std::vector<float>{0.9f, 1.8f}));
    EXPECT_EQ(gpu().count("draw "), 1);
    EXPECT_GT(gpu().calls.size(), from);

    // An untextured 2D drawable sets its colour premultiplied.
    auto d = drawable(rt::Dynamic(), int32_t(0x80FF0000u));
    d->addParticle(rt::Dynamic(fixed(0, 0, 0)));
    auto identity = rt::make<renderer::Matrix2D>();
    auto colours = rt::make<renderer::ColorMatrix>();
    d->render(fb, identity.get(), colours.get(), renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
    const float half = float(128 / 255.0);
    // Alpha 0x80 is 128/255, and full red times that alpha is the same number, so the first and
    // last components agree.
    EXPECT_EQ(uniform("color"), (std::vector<float>{half, 0, 0, half}));
    EXPECT_EQ(gpu().count("draw "), 2);
    // The drawable's bounds do not follow its quads: the particle's unit square reaches x = 1, yet
    // x plus width is 0.
    EXPECT_EQ(d->getBounds()->width.asFloat() + d->getBounds()->x.asFloat(), 0);
}

TEST_F(ParticleBatchTest, TexturedBatchesAreTintedByColourOverWhite) {
    auto info = definition("<particles color='ff8000'><init>this.white = 128;</init></particles>");
    const rt::Dynamic withoutImage = sheet(1, 1);
    info->sheet = withoutImage;
    auto solid = batch(info);
    EXPECT_TRUE(solid->image.isNull());
    // Without an image the definition's colour and white leave the matrix at its default; the
    // colour goes to the shader's uniform instead.
    EXPECT_EQ(solid->colorMatrix->matrix->items, rt::make<renderer::ColorMatrix>()->matrix->items);

    // The tint is read after the "init" script, which set white to 128 here.
    auto image = platform::Image::create(8, 8);
    // The sheet object is shared with info, so the next batch made from the same definition finds
    // the image.
    rt::writeMember(withoutImage, "image", rt::Dynamic(image), false);
    auto textured = batch(info);
    EXPECT_EQ(textured->image.as<platform::Image>(), image.get());
    auto expected = rt::make<display::ColorTransform>();
    // Each channel of ff8000 is divided by white: 255/128 is about 1.99, 128/128 is 1 and 0 stays
    // 0. A factor above 1 brightens the picture.
    expected->set_red(255 / 128.0);
    expected->set_green(128 / 128.0);
    expected->set_blue(0);
    EXPECT_EQ(textured->colorMatrix->matrix->items, expected->buildMatrix()->matrix->items);

    textured->addParticle(rt::Dynamic(fixed(0, 0, 0)));
    textured->render(&fb->g4(), camera().get(), renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
    EXPECT_EQ(Shader::current, ParticleSystem3D::imageShader);
    EXPECT_EQ(uniform("colorTransform").size(), 16u);
    EXPECT_EQ(gpu().count("draw "), 1);
}

// A batch that was drawn, destroyed and dropped leaves no object and no GPU buffer behind.
TEST_F(ParticleBatchTest, ADroppedBatchLeavesNothingAlive) {
    const rt::Ref<ParticleInfo> info =
        definition("<particles power='64'><spawn>particle.decay = -1; particle.velZ = 0.01;</spawn></particles>");
    auto c = camera();
    // The buffers held while the batch is drawn.
    auto play = [&] {
        // Made directly rather than through batch(), whose list would hold a reference and keep
        // the batch alive past the end of play.
        auto s = rt::make<ParticleSystem3D>(info);
        s->step(1);
        s->step(1);
        s->update();
        s->render(&fb->g4(), c.get(), renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
        // Counted before destroy, while the batch still has its vertex buffer.
        const size_t held = gpu().buffers.size();
        s->destroy();
        return held;
    };
    // The first batch makes the shared programs and index buffer, and parses the scripts.
    play();
    // Collecting first keeps garbage of the warm-up run out of the baseline; otherwise its later
    // release could hide objects that the second run leaves behind.
    rt::Collector::collect();
    const size_t buffers = gpu().buffers.size();
    const int64_t before = rt::RefObj::liveCount();
    // The one extra buffer is the batch's own vertex buffer; the shared index buffer is already in
    // the baseline.
    EXPECT_EQ(play(), buffers + 1);
    rt::Collector::collect();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
    EXPECT_EQ(gpu().buffers.size(), buffers);
}

TEST_F(ParticleBatchTest, NothingToDrawBindsNothing) {
    auto s = batch();
    s->addParticle(rt::Dynamic(fixed(0, 0, 0, 0)));
    const size_t from = gpu().calls.size();
    s->render(&fb->g4(), camera().get(), renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
    EXPECT_EQ(gpu().calls.size(), from);
    // The shader is made on the first real draw, so it is still null here; this relies on forget
    // having cleared it in SetUp. The update itself did run, which is why dirty is false.
    EXPECT_FALSE(ParticleSystem3D::solidShader);
    EXPECT_FALSE(s->dirty);
    EXPECT_FALSE(s->canRender());
}

// A particle whose transform runs other code first, once: a script reached from it may
// replace the fields of what draws it.
class MeddlingParticle : public FixedParticle {
public:
    std::function<void()> meddle;
    void getTransform(renderer::Matrix2D* t) override {
        // The exchange empties the member before the call, so a transform asked for again from
        // inside the function does not run it twice, and the function being run is held by a
        // temporary.
        if (meddle) std::exchange(meddle, nullptr)();
        FixedParticle::getTransform(t);
    }
};

// The 3D batch and the 2D drawable fill their quads alike: when the first particle's
// transform replaces the list being drawn (its only holder) and the scratch matrix, both
// finish the list they started with.
TEST_F(ParticleBatchTest, ATransformThatReplacesTheListFinishesTheOldOne) {
    auto s = batch();
    auto d = drawable();
    struct Case {
        const char* kind;
        // The list, matrix and renderable are references to the fields themselves, so a
        // replacement made during the update is seen through them afterwards.
        rt::Ref<rt::ArrayObj>& list;
        rt::Ref<renderer::Matrix2D>& matrix;
        const rt::Dynamic& renderable;
        std::function<void()> update;
        int32_t stride;
    };
    const Case cases[] = {
        {"3D batch", s->particles, ParticleSystem3D::matrix, s->renderable, [&] { s->update(); }, 9},
        {"2D drawable", d->particles, ParticleDisplayable::matrix, d->renderable, [&] { d->update(); }, 6},
    };
    for (const Case& c : cases) {
        auto first = rt::make<MeddlingParticle>();
        first->color->set(1, 1, 1, 1);
        rt::Ref<rt::ArrayObj>& list = c.list;
        rt::Ref<renderer::Matrix2D>& matrix = c.matrix;
        first->meddle = [&list, &matrix] {
            list = rt::make<rt::ArrayObj>();
            matrix = nullptr;
        };
        auto second = fixed(2, 0, 0);
        second->m[4] = 7;
        // The field is the sole holder of this list, so replacing it in mid-update would free the
        // list unless the update keeps its own reference.
        c.list = rt::make<rt::ArrayObj>();
        c.list->items.emplace_back(first);
        c.list->items.emplace_back(second);
        c.update();
        ASSERT_EQ(quads(c.renderable).quad_count, 2) << c.kind;
        // The field now holds the empty replacement, which proves that the swap took place while
        // both quads were still written.
        EXPECT_TRUE(c.list->items.empty()) << c.kind;
        // The second quad is the second particle's: placed by its own transform.
        const float x = at(c.renderable, c.stride, 1, 0, c.stride == 9 ? 7 : 0);
        // The batch stores a corner relative to its particle, 7 - 2 = 5, while the drawable stores
        // the place itself, 7.
        EXPECT_EQ(x, c.stride == 9 ? 7 - 2 : 7) << c.kind;
    }
}

}  // namespace
}  // namespace quonda::particles::testing
