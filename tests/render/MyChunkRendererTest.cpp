/*
 * Checks which chunks and models the chunk renderer draws, in which order and with which shader
 * program. The visibility functions are static and are called directly with hand-made boxes and
 * viewers. The drawing tests run start and then render, or call renderModels, and read the
 * recorded device calls. The model count, the viewer, the skinned list and the smallest depth are
 * static on the renderer, and chunks carry a stamp compared with Chunk::cur_render, so tests set
 * what they depend on first.
 */
#include "render/MyChunkRenderer.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/graphics4/PipelineState.h"
#include "quonda/common/Data.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/shader/CompiledPipeline.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/renderer/ChunkNode.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/MainShader.h"
#include "render/RenderFixture.h"
#include "render/TestArea.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"

namespace render::testing {
namespace {

using quonda::common::Bounds3D_Float;
using quonda::renderer::BlendMode;
using quonda::renderer::Mat4;
using quonda::voxels::world::Chunk;
using quonda::voxels::world::Model;
using quonda::voxels::world::ModelSamples;
using quonda::voxels::world::TexturedObject;
using R = MyChunkRenderer;

class MyChunkRendererTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        registerTestArea();
        quonda::voxels::animation::AnimationHandler::TRAVERSE = rt::makeArray();
        area = rt::make<TestArea>(4, 4, 4);
        set = rt::make<MainShader>();
        renderer = rt::make<MyChunkRenderer>(rt::Dynamic(area), set);
        // Everything of the area well inside the clip box.
        renderer->trans = scaled(0.01);
        // Static counters and lists survive a test, and later checks expect counts such as 3 from
        // a start at zero.
        R::models = 0;
        R::viewer = rt::Dynamic();
        R::animated_models = rt::makeArray();
    }
    void TearDown() override {
        // The static would otherwise keep this test's viewer alive into the next one.
        R::viewer = rt::Dynamic();
        renderer = nullptr;
        area = nullptr;
        RenderTest::TearDown();
    }
    // Gives the handle that appears in recorded setPipeline lines. It matches just those draws
    // made with blend mode NONE, as another blend mode compiles to its own pipeline.
    static platform::graphics4::GpuHandle pipelineOf(quonda::renderer::shader::Shader* s) {
        return s->compile(BlendMode::NONE().get())->pipeline->handle();
    }
    // The pipeline bound at each draw of one walk of the chunks.
    std::vector<platform::graphics4::GpuHandle> walk() {
        // A pipeline bound by an earlier walk may still be in place, and then no setPipeline line
        // comes before the first draw. Starting from the bound one keeps that draw from being
        // logged as 0.
        platform::graphics4::GpuHandle bound =
            quonda::renderer::shader::Shader::bound ? quonda::renderer::shader::Shader::bound->pipeline->handle() : 0;
        gpu().calls.clear();
        renderer->start(g.get(), renderer->trans.get());
        renderer->render(g.get(), 8, 8, 8);
        std::vector<platform::graphics4::GpuHandle> drawn;
        for (const std::string& call : gpu().calls) {
            // The prefix with its space is 12 characters long, so the handle starts at position
            // 12. rfind with position 0 matches at the start of the line and nowhere else.
            if (call.rfind("setPipeline ", 0) == 0) bound = platform::graphics4::GpuHandle(std::stoul(call.substr(12)));
            // One entry per draw call and not per chunk, so a chunk drawn in two parts appears
            // twice.
            if (call.rfind("draw ", 0) == 0) drawn.push_back(bound);
        }
        return drawn;
    }
    // A uniform scale that leaves w at 1, so clip coordinates are the world ones times s. With
    // 0.01 a point at 64 lands at 0.64, inside the limit of 1.
    static rt::Ref<Mat4> scaled(double s) {
        auto m = rt::make<Mat4>();
        m->matrix->items = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1};
        return m;
    }
    static rt::Ref<TexturedObject> look(rt::Ref<quonda::voxels::world::ObjectRenderable> mesh) {
        auto list = rt::makeArray();
        for (int i = 0; i < 3; ++i) list->items.emplace_back(platform::Image::create(4, 4));
        return rt::make<TexturedObject>(mesh, list, true);
    }
    rt::Ref<Model> prop(double x, double y, double z) {
        return rt::make<Model>(look(kept(ModelSamples::prop())), x, y, z);
    }
    // Unlike the prop, this model has an animation, which puts it among the skinned models.
    rt::Ref<Model> character(double x, double y, double z) {
        return rt::make<Model>(look(kept(ModelSamples::character())), x, y, z);
    }
    // Nothing sorts or checks the corners, so tests can also pass flat boxes, NaN and infinity.
    static rt::Ref<Bounds3D_Float> box(double x0, double y0, double z0, double x1, double y1, double z1) {
        auto b = rt::make<Bounds3D_Float>();
        b->min_x = x0, b->min_y = y0, b->min_z = z0, b->max_x = x1, b->max_y = y1, b->max_z = z1;
        return b;
    }

    rt::Ref<TestArea> area;
    rt::Ref<MainShader> set;
    rt::Ref<MyChunkRenderer> renderer;
};

TEST_F(MyChunkRendererTest, VisibilityModesAgainstTheViewer) {
    auto m = prop(0, 0, 0);
    const auto& b = *m->getBounds();
    // y and z are taken from the middle of the box, so x alone decides whether the viewer stands
    // inside it.
    const double lo = b.min_x, hi = b.max_x, y = (b.min_y + b.max_y) / 2, z = (b.min_z + b.max_z) / 2;
    auto viewer = rt::make<TestViewer>();
    auto other = rt::make<TestViewer>();
    struct Case {
        int32_t mode;
        rt::Dynamic user, viewer;
        double x;
        int flag;  // under "visible1": -1 none, 0 false, 1 true
        bool visible;
    };
    const rt::Dynamic v(viewer), o(other), none;
    // Mode 2 shows the model to a viewer inside its box and mode 3 to one outside. Mode 4 needs
    // userData and viewer to differ and mode 5 needs them equal, so with both empty 4 hides and 5
    // shows. Modes 6 and 7 follow the viewer's flag and differ when it is unset or there is no
    // viewer: 6 then shows, 7 hides.
    const Case cases[] = {
        {-1, none, none, 5, -1, false}, {0, none, none, 5, -1, false},  {1, none, none, 5, -1, true},
        {2, none, none, lo, -1, true},  {2, none, none, hi, -1, false},  // the max face is outside
        {3, none, none, lo, -1, false}, {3, none, none, hi, -1, true},  {4, v, v, 5, -1, false},
        {4, o, v, 5, -1, true},         {4, none, v, 5, -1, true},      {4, none, none, 5, -1, false},
        {5, v, v, 5, -1, true},         {5, none, v, 5, -1, false},     {5, none, none, 5, -1, true},
        {6, none, v, 5, -1, true},      {7, none, v, 5, -1, false},     {6, none, v, 5, 0, false},
        {7, none, v, 5, 0, false},      {6, none, v, 5, 1, true},       {7, none, v, 5, 1, true},
        {6, none, none, 5, 1, true},    {7, none, none, 5, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " x " + std::to_string(c.x) + " flag " +
                     std::to_string(c.flag));
        // A fresh storage for each case, or a flag written by an earlier case would still be read
        // where -1 stands for unset.
        viewer->storage = rt::make<quonda::common::Storage>();
        if (c.flag >= 0) viewer->storage->get(rt::String("visible1"))->setBool(rt::Dynamic(c.flag == 1));
        m->visible = c.mode;
        m->userData = c.user;
        R::viewer = c.viewer;
        EXPECT_EQ(R::isVisible(m.get(), c.x, y, z), c.visible);
    }
    // Modes 8 and 9 read the next key; a model without a look never shows.
    R::viewer = v;
    viewer->storage = rt::make<quonda::common::Storage>();
    // Modes 6 and 7 use visible1, modes 8 and 9 visible2. So mode 8 is hidden by this value, while
    // mode 6 finds its own key unset and falls back to shown.
    viewer->storage->get(rt::String("visible2"))->setBool(rt::Dynamic(false));
    m->visible = 8;
    EXPECT_FALSE(R::isVisible(m.get(), 5, 0, 0));
    m->visible = 6;
    EXPECT_TRUE(R::isVisible(m.get(), 5, 0, 0));
    m->visible = 1;
    // Mode 1 shows a model without conditions, so the false below comes from the missing look
    // alone.
    m->renderable = nullptr;
    EXPECT_FALSE(R::isVisible(m.get(), 5, 0, 0));
}

TEST_F(MyChunkRendererTest, DistanceCutOffOfAFullHdBuffer) {
    // A box of diagonal 1, its centre 20 or 21 away, in a 1280 x 720 buffer.
    const double side = 1 / std::sqrt(3.0);
    auto b = box(30, 30, 30, 30 + side, 30 + side, 30 + side);
    const double c = 30 + side / 2;
    // 1280 squared plus 720 squared is 2156800, and times 0.0002 that is 431.36. The value lies
    // between 20 squared, 400, and 21 squared, 441, so the box is kept at 20 and dropped at 21.
    const double frame = 0.0002 * (1280.0 * 1280 + 720.0 * 720);
    EXPECT_NEAR(frame, 431.36, 1e-9);
    // At this scale the box lies near 0.03 in clip space, well inside the planes, so distance is
    // the one thing that can hide it.
    auto far = scaled(0.001);
    EXPECT_TRUE(R::inView(rt::Dynamic(area), far.get(), b.get(), c - 20, c, c, frame));
    EXPECT_FALSE(R::inView(rt::Dynamic(area), far.get(), b.get(), c - 21, c, c, frame));
    // A frame value of 0 switches the distance test off, even at 1000 away.
    EXPECT_TRUE(R::inView(rt::Dynamic(area), far.get(), b.get(), c - 1000, c, c, 0));
}

TEST_F(MyChunkRendererTest, ChunkStampsDecideBeforeTheFrustum) {
    auto reached = meshed(area.get(), 0, 0, 0);
    auto missed = meshed(area.get(), 1, 0, 0);
    // A chunk counts as reached when its stamp equals cur_render; one behind means the current
    // walk did not get to it.
    reached->last_render = Chunk::cur_render;
    missed->last_render = Chunk::cur_render - 1;
    const rt::Dynamic a(area);
    // Chunks are 16 wide, so x from 1 to 2 falls in chunk 0, 17 to 18 in chunk 1, and 17 to 34
    // touches positions 1 and 2. One reached or empty position is enough to make the box visible,
    // and a box that covers no position is not.
    EXPECT_TRUE(R::chunkVisible(a, box(1, 1, 1, 2, 2, 2).get()));
    EXPECT_FALSE(R::chunkVisible(a, box(17, 1, 1, 18, 2, 2).get()));
    EXPECT_TRUE(R::chunkVisible(a, box(33, 1, 1, 34, 2, 2).get()));   // no chunk there
    EXPECT_TRUE(R::chunkVisible(a, box(17, 1, 1, 34, 2, 2).get()));   // reaches a position without one
    EXPECT_FALSE(R::chunkVisible(a, box(16, 1, 1, 16, 2, 2).get()));  // flat on a boundary: no position

    // Unusable numbers from data meet the checked conversion: no position, or one with no chunk.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(R::chunkVisible(a, box(17, 1, 1, nan, 2, 2).get()));
    EXPECT_TRUE(R::chunkVisible(a, box(-inf, 1, 1, 2, 2, 2).get()));
    EXPECT_TRUE(R::chunkVisible(a, box(17, 1, 1, inf, 2, 2).get()));

    // The frustum test is not reached for the missed chunk: min_z keeps its value.
    R::min_z = 0.25;
    // At scale 0.01 this box is inside the frustum, and frame 0 rules out the distance test, so
    // the false can only come from the chunk's stamp.
    EXPECT_FALSE(R::inView(a, renderer->trans.get(), box(17, 1, 1, 18, 2, 2).get(), 0, 0, 0, 0));
    // inView_ writes min_z whether the box passes or not, as the next test shows, so an untouched
    // value proves it did not run.
    EXPECT_EQ(R::min_z, 0.25);
}

TEST_F(MyChunkRendererTest, CornersOutsideOnePlaneAreCulledAndMinZIsTheNearestCorner) {
    // Scaling by 0.1 puts the clip limit of 1 at 10 world units on each axis.
    auto t = scaled(0.1);
    struct Case {
        double x0, x1, z0, z1;
        bool visible;
        double minZ;
    };
    // A box is culled when its corners all lie beyond the same plane: x from 20 to 30 becomes 2 to
    // 3 and goes, while 5 to 30 becomes 0.5 to 3 and stays. The smallest depth is kept within -1
    // and 1, so z from 20 to 30 gives 1 and not 2, and a culled box still sets it.
    const Case cases[] = {
        {-1, 1, 2, 4, true, 0.2},     {20, 30, 2, 4, false, 0.2},    // all beyond +x
        {-30, -20, 2, 4, false, 0.2}, {5, 30, 2, 4, true, 0.2},      // straddles +x
        {-1, 1, 20, 30, false, 1.0},  {-1, 1, -30, -20, false, -1},  // beyond far, beyond near (held at -1)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x0) + " " + std::to_string(c.z0));
        EXPECT_EQ(R::inView_(t.get(), box(c.x0, -1, c.z0, c.x1, 1, c.z1).get()), c.visible);
        EXPECT_NEAR(R::min_z, c.minZ, 1e-12);
    }
}

TEST_F(MyChunkRendererTest, StaticModelsFirstWithOneBindThenSkinnedOnes) {
    auto a = prop(1, 1, 1), b = character(2, 2, 2), c = prop(3, 3, 3), hidden = prop(4, 4, 4);
    hidden->visible = 0;
    ASSERT_TRUE(b->animation);
    // The skinned model stands between the two props on purpose: drawn in list order, this would
    // need three pipeline changes.
    auto list = rt::makeArray({rt::Dynamic(a), rt::Dynamic(b), rt::Dynamic(hidden), rt::Dynamic(c)});
    gpu().calls.clear();
    renderer->renderModels(g.get(), list.get(), set->objectShader.get(), set->animatedObjectShader.get(),
                           BlendMode::NONE().get(), false, 0, 0, 0);
    // Counts the three visible models; the hidden one is left out.
    EXPECT_EQ(R::models, 3);
    // Skinned models are put aside here during the static pass and drawn after it. The list has to
    // be empty at the end, or the next call would draw them again.
    EXPECT_EQ(R::animated_models->length(), 0);
    const auto pipelines = callsFrom(0, {"setPipeline"});
    // One change for both props and one for the character.
    ASSERT_EQ(pipelines.size(), 2u);
    EXPECT_EQ(quonda::renderer::shader::Shader::current.get(), set->animatedObjectShader.get());

    // Without a skinned shader the skinned models are counted, not drawn, and the list empties.
    R::models = 0;
    auto skinnedOnly = rt::makeArray({rt::Dynamic(b)});
    gpu().calls.clear();
    renderer->renderModels(g.get(), skinnedOnly.get(), set->objectShader.get(), nullptr, BlendMode::NONE().get(), false,
                           0, 0, 0);
    EXPECT_EQ(R::models, 1);
    EXPECT_EQ(R::animated_models->length(), 0);
    EXPECT_EQ(gpu().count("draw"), 0);
    EXPECT_EQ(gpu().count("setPipeline"), 0);

    auto statics = rt::makeArray(), skinned = rt::makeArray();
    renderer->getModels(list.get(), statics.get(), skinned.get(), 0, 0, 0);
    EXPECT_EQ(statics->length(), 2);
    EXPECT_EQ(skinned->length(), 1);
    // getModels just sorts the models into the two lists; it draws nothing and leaves the count
    // where the call before put it.
    EXPECT_EQ(R::models, 1);
}

TEST_F(MyChunkRendererTest, RenderStampsChunksDrawsTheGroundBatchAndTheAreaModels) {
    auto c0 = meshed(area.get(), 0, 0, 0);
    auto c1 = meshed(area.get(), 1, 0, 0);
    auto ground0 = rt::make<TestGroundMesh>(), ground1 = rt::make<TestGroundMesh>();
    ground0->chunk = c0;
    ground1->chunk = c1;
    // This mesh refuses to draw, yet its chunk must still be stamped as reached.
    ground1->drawable = false;
    c0->renderable = rt::Dynamic(ground0);
    c1->renderable = rt::Dynamic(ground1);
    // groundCt 5 over three colour images picks the third; emission and normal fall back.
    auto& ground = *area->info->groundInfo;
    for (int i = 0; i < 3; ++i) ground.textures->items.emplace_back(platform::Image::create(2, 2));
    area->groundCt = 5;
    area->models->items.emplace_back(prop(8, 8, 8));

    renderer->start(g.get(), renderer->trans.get());
    renderer->render(g.get(), 8, 8, 8);
    EXPECT_EQ(c0->last_render, Chunk::cur_render);
    EXPECT_EQ(c1->last_render, Chunk::cur_render);
    EXPECT_EQ(ground0->draws, 1);
    EXPECT_EQ(ground1->draws, 0);
    // The batch is collected anew in each render and emptied after drawing, so ground meshes do
    // not pile up from frame to frame.
    EXPECT_EQ(renderer->renderables->length(), 0);
    EXPECT_EQ(R::models, 2);  // the ground batch of one chunk and the prop
    // 5 modulo 3 is 2, the index of the third image.
    const auto* color = ground.textures->items[2].as<platform::Image>();
    // The texture handle is the last word of a setTexture line, so the text after the final space
    // is compared and what stands before it is ignored.
    bool colorBound = false;
    for (const auto& call : gpu().calls)
        if (call.rfind("setTexture", 0) == 0 &&
            call.substr(call.rfind(' ') + 1) == std::to_string(const_cast<platform::Image*>(color)->texture()))
            colorBound = true;
    EXPECT_TRUE(colorBound);
}

// Ground meshes drawn by name that give the renderer another batch list and shader set while
// the batch is drawn: the batch finishes with the list and shaders it began with.
TEST_F(MyChunkRendererTest, AGroundMeshMayReplaceTheBatchAndTheShaders) {
    int draws = 0;
    // These meshes are objects without a class, so the renderer has to find chunk and render by
    // member name.
    auto mesh = [&](int32_t x) {
        auto m = rt::make<rt::AnonObj>();
        m->set("chunk", rt::Dynamic(meshed(area.get(), x, 0, 0)));
        // The function refers to the local counter and the fixture, so it must not be called after
        // this test has ended.
        m->set("render", rt::makeFunction([this, &draws](rt::Args) {
                   ++draws;
                   // After the first mesh the renderer holds a new, empty list. A loop that read
                   // the member again would stop there, and draws would be 1.
                   rt::writeMember(rt::Dynamic(renderer), "renderables", rt::Dynamic(rt::makeArray()), true);
                   rt::writeMember(rt::Dynamic(renderer), "shaders", rt::Dynamic(rt::make<MainShader>()), true);
                   return rt::Dynamic();
               }));
        return rt::Dynamic(m);
    };
    renderer->renderables->items = {mesh(0), mesh(1)};
    // Replacing shaders inside the callback then drops the old set in the middle of the batch,
    // which works only if the batch holds a reference of its own.
    set = nullptr;  // the renderer holds the only reference
    renderer->start(g.get(), renderer->trans.get());
    renderer->render(g.get(), 8, 8, 8);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(R::models, 2);
}

// Quads without an overlay take the plain chunk program while the grid is off, set up as
// fully as the first; quads with one, the grid or another binder keep the full one.
TEST_F(MyChunkRendererTest, PlainQuadsTakeThePlainProgramWhileTheGridIsOff) {
    auto plain = meshed(area.get(), 0, 0, 0), mixed = meshed(area.get(), 1, 0, 0),
         overlaid = meshed(area.get(), 2, 0, 0);
    // Two quads of four vertices with six floats each. Float 5 of a vertex carries the overlay,
    // and zero means none.
    std::vector<float> quads(8 * 6, 0.0f);
    plain->setMesh(quads.data(), 8);
    // Setting one vertex is enough to make the whole quad count as overlaid.
    quads[5] = 1;  // the first quad has an overlay
    mixed->setMesh(quads.data(), 8);
    for (size_t i = 5; i < quads.size(); i += 6) quads[i] = 1;
    overlaid->setMesh(quads.data(), 8);
    const auto full = pipelineOf(set->chunkShader.get()), lean = pipelineOf(set->plainChunkShader.get());
    using Drawn = std::vector<platform::graphics4::GpuHandle>;

    renderer->selectionGrid = false;
    // In order: the plain chunk, the plain half of the mixed one, its overlaid half, and the
    // overlaid chunk.
    EXPECT_EQ(walk(), (Drawn{lean, lean, full, full}));
    EXPECT_EQ(Chunk::render_ct, 3);  // counted once each, the mixed one drawn in two parts
    std::vector<std::string> draws;
    for (const std::string& call : gpu().calls)
        if (call.rfind("draw ", 0) == 0) draws.push_back(call);
    // A quad has six indices. The mixed chunk was given its overlaid quad first, yet its plain
    // quad is drawn from index 0 and the overlaid one from 6, so the mesh keeps plain quads in
    // front.
    EXPECT_EQ(draws, (std::vector<std::string>{"draw 0 12", "draw 0 6", "draw 6 6", "draw 0 12"}));
    // Constants are recorded per pipeline, so the plain program must be given the transform and
    // texture scale itself and cannot lean on what the full one received.
    const auto& constants = gpu().pipelines[lean].constants;
    ASSERT_TRUE(constants.count("transform"));
    EXPECT_FLOAT_EQ(constants.at("transform")[0], 0.01f);
    EXPECT_TRUE(constants.count("tex_scale"));
    EXPECT_EQ(constants.at("chunkPos"), (std::vector<float>{16, 0, 0}));  // the mixed chunk's
    EXPECT_EQ(gpu().pipelines[full].constants.at("chunkPos"), (std::vector<float>{32, 0, 0}));

    renderer->selectionGrid = true;
    // With the grid on, the mixed chunk is no longer split, which leaves three draws.
    EXPECT_EQ(walk(), (Drawn{full, full, full}));

    renderer->selectionGrid = false;
    // A replaced binder chooses the shader for the whole walk, so no chunk is split or moved to
    // the plain program.
    renderer->bindShader = binder;
    const auto own = pipelineOf(shader.get());
    EXPECT_EQ(walk(), (Drawn{own, own, own}));
}

// Plain chunks whose layers are all opaque in the materials' colour array drop the
// cut-out; a layer with an alpha under 128 keeps it, until the array's texels change.
TEST_F(MyChunkRendererTest, PlainChunksOfOpaqueLayersTakeTheOpaqueProgram) {
    using quonda::voxels::world::Materials;
    // Layer 0 has alpha 128 throughout, the lowest value that still counts as opaque.
    Materials::setTexture(0, rt::Dynamic(plainImage(10, 20, 30, 128)), rt::Dynamic(plainImage(128, 128, 255, 255)));
    Materials::setTexture(1, rt::Dynamic(plainImage(10, 20, 30, 255)), rt::Dynamic(plainImage(128, 128, 255, 255)));
    auto cut = plainImage(10, 20, 30, 255);
    // Pixels are four bytes, so byte 7 is the alpha of the second pixel. A single texel at 127
    // makes the whole layer cut out.
    cut->lock()[7] = 127;
    cut->unlock();
    Materials::setTexture(2, rt::Dynamic(cut), rt::Dynamic(plainImage(128, 128, 255, 255)));
    Materials::updateTexture();
    auto onLayers = [&](int32_t x, float first, float second) {
        auto c = meshed(area.get(), x, 0, 0);
        std::vector<float> quads(8 * 6, 0.0f);
        // Float 4 of a vertex is its layer. Vertices 0 to 3 form the first quad and 4 to 7 the
        // second, so a chunk can mix two layers.
        for (int v = 0; v < 8; ++v) quads[size_t(v * 6 + 4)] = v < 4 ? first : second;
        c->setMesh(quads.data(), 8);
        return c;
    };
    // One chunk on opaque layers, one that touches the cut-out layer 2, and one on a layer that
    // does not exist; a single such quad keeps the chunk on the plain program.
    auto solid = onLayers(0, 0, 1), holed = onLayers(1, 1, 2), beyond = onLayers(2, 1, 3);
    const auto opaque = pipelineOf(set->opaqueChunkShader.get()), plain = pipelineOf(set->plainChunkShader.get());
    using Drawn = std::vector<platform::graphics4::GpuHandle>;
    renderer->selectionGrid = false;
    // Layer 3 is past the array's three.
    EXPECT_EQ(walk(), (Drawn{opaque, plain, plain}));

    auto* colours = Materials::color().as<platform::Image>();
    ASSERT_TRUE(colours);
    // Layers follow each other at 16 bytes for 2 x 2 pixels, so this is byte 39 of the array, byte
    // 7 of layer 2.
    colours->lock()[2 * 16 + 7] = 128;  // the cut-out texel of layer 2, now opaque
    colours->unlock();
    // The second chunk changes program, so the answer found in the first walk was not kept. The
    // third stays plain, because layer 3 is still missing.
    EXPECT_EQ(walk(), (Drawn{opaque, opaque, plain}));
    (void)solid, (void)holed, (void)beyond;
}

TEST_F(MyChunkRendererTest, EmptyPositionsAreEnteredOnlyInsideTheUnsavedBox) {
    // The box covers x positions 0 and 1: the minimum belongs to it and the maximum does not, so 2
    // is already outside.
    area->unsaved_bounds = rt::make<quonda::common::Bounds3D_Int>(0, 0, 0, 2, 1, 1);
    using quonda::voxels::renderer::ChunkNode;
    auto inside = rt::make<ChunkNode>(1, 0, 0), edge = rt::make<ChunkNode>(2, 0, 0),
         below = rt::make<ChunkNode>(-1, 0, 0);
    // The null chunk marks a position where nothing has been made yet; the box then decides alone
    // whether the walk may go through it.
    EXPECT_TRUE(renderer->canEnter(nullptr, inside.get(), 1));
    EXPECT_FALSE(renderer->canEnter(nullptr, edge.get(), 1));
    EXPECT_FALSE(renderer->canEnter(nullptr, below.get(), 0));
}

}  // namespace
}  // namespace render::testing
