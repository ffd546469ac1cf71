// The graphics interface over the recording fake: what reaches the GPU, when, and what
// a draw is allowed to read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/Register.h"
#include "platform/graphics4/VertexBuffer.h"
#include "platform/graphics4/VertexStructure.h"
#include "platform/math/FastMatrix4.h"
#include "runtime/Reflect.h"
#include "runtime/TypedArray.h"
#include "runtime/Values.h"
#include "support/ScriptError.h"

namespace platform::graphics4 {
namespace {

using testsupport::expectScriptError;

// Exercises buffers, pipelines, images and draws by calling the public classes and then reading
// what the fake device recorded: its resource tables, its list of draws and its ordered log of
// calls. Tests on the fixture get a freshly started System and shut it down afterwards, while
// those written with plain TEST run without the fixture starting one. Several tests clear the log
// or the draw list just before the step they measure, so that setup work does not show up in the
// comparison. The helper here builds the vertex layouts, naming elements a0, a1 and so on in the
// order given.
rt::Ref<VertexStructure> structureOf(std::vector<VertexData> kinds) {
    auto s = rt::make<VertexStructure>();
    int i = 0;
    for (VertexData k : kinds) s->add(rt::String("a" + std::to_string(i++)), k);
    return s;
}

class Graphics4Test : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, whereas the System is started and shut down
    // around every single test.
    static void SetUpTestSuite() { registerClasses(); }
    void SetUp() override {
        SystemOptions options;
        options.backend = BackendKind::Fake;
        System::start(options);
    }
    void TearDown() override { System::shutdown(); }

    // Looked up anew on each call, because every test starts its own System: a reference kept from
    // one test would not belong to the next.
    static FakeDevice& gpu() { return FakeBackend::current()->device(); }

    // Fills in a layout and both shaders, then compiles, so the result already has a GPU program.
    // Tests may change fields afterwards and call compile() again to rebuild it.
    rt::Ref<PipelineState> compiledPipeline(rt::Ref<VertexStructure> layout) {
        auto p = rt::make<PipelineState>();
        p->inputLayout = layout;
        p->vertexShader = rt::make<VertexShader>(rt::String("v"));
        p->fragmentShader = rt::make<FragmentShader>(rt::String("f"));
        p->compile();
        return p;
    }
};

TEST(VertexStructureTest, ElementsPackInOrder) {
    auto s =
        structureOf({VertexData::Float32_3X, VertexData::Float32_2X, VertexData::Float32_4X, VertexData::Float32_1X});
    // Ten floats of 4 bytes make 40. Each offset is the sum of the sizes before it: 3 floats end
    // at 12, 2 more at 20, 4 more at 36.
    EXPECT_EQ(s->byteSize(), 40);
    EXPECT_EQ(s->offsetOf(0), 0);
    EXPECT_EQ(s->offsetOf(1), 12);
    EXPECT_EQ(s->offsetOf(2), 20);
    EXPECT_EQ(s->offsetOf(3), 36);
    EXPECT_EQ(s->elements()[1].name, "a1");
    // A structure with no elements is valid and has size zero.
    EXPECT_EQ(rt::make<VertexStructure>()->byteSize(), 0);
    // A kind code with no size would make every later offset wrong.
    expectScriptError([&] { s->add(rt::String("bad"), static_cast<VertexData>(9)); }, "Unknown vertex data kind 9");
    // The refused add left nothing behind: the four good elements are still the whole structure.
    EXPECT_EQ(s->size(), 4);
}

TEST_F(Graphics4Test, BuffersUploadTheirWholeLockedArrayOnUnlock) {
    // Three vertices of two floats each, so the locked array below holds 6 floats, counted in
    // floats and not in vertices or bytes.
    auto vb = rt::make<VertexBuffer>(3, structureOf({VertexData::Float32_2X}), Usage::DynamicUsage);
    ASSERT_TRUE(gpu().owns(vb->handle()));
    EXPECT_EQ(gpu().buffers[vb->handle()].usage, Usage::DynamicUsage);
    auto floats = vb->lock();
    ASSERT_EQ(floats->length(), 6);
    // Halves are exact in binary floating point, so the uploaded values can be compared for
    // equality.
    for (int i = 0; i < 6; ++i) floats->data[i] = static_cast<float>(i) + 0.5f;
    EXPECT_EQ(gpu().buffers[vb->handle()].uploads, 0);  // locking alone sends nothing
    vb->unlock();
    EXPECT_EQ(gpu().buffers[vb->handle()].vertices, (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f}));
    EXPECT_EQ(gpu().buffers[vb->handle()].uploads, 1);

    auto ib = rt::make<IndexBuffer>(4);
    auto indices = ib->lock();
    ASSERT_EQ(indices->length(), 4);
    // The largest 32-bit value shows that indices stay unsigned and whole: a trip through float
    // would round 0xFFFFFFFF up to 4294967296.
    indices->data = {3, 2, 1, 0xFFFFFFFFu};
    ib->unlock();
    EXPECT_EQ(gpu().buffers[ib->handle()].indexData, (std::vector<uint32_t>{3, 2, 1, 0xFFFFFFFFu}));

    // The layout is fixed when the buffer is made: a later element would make draws
    // read past the buffer.
    auto layout = structureOf({VertexData::Float32_2X});
    // Two vertices of two floats give a stride of 8 bytes and 4 floats. Had the buffer followed
    // the layout after the add below, the stride would be 24 and the array 12 floats long.
    auto fixed = rt::make<VertexBuffer>(2, layout);
    layout->add(rt::String("extra"), VertexData::Float32_4X);
    EXPECT_EQ(fixed->stride(), 8);
    EXPECT_EQ(fixed->lock()->length(), 4);

    // A negative count is an empty buffer, not a huge one.
    EXPECT_EQ(rt::make<IndexBuffer>(-5)->lock()->length(), 0);
    EXPECT_EQ(rt::make<VertexBuffer>(-5, structureOf({VertexData::Float32_4X}))->lock()->length(), 0);
}

TEST_F(Graphics4Test, DeleteReleasesAtOnceAndAReclaimedBufferIsReleasedByTheNextFrame) {
    auto vb = rt::make<VertexBuffer>(1, structureOf({VertexData::Float32_1X}));
    // Copied first, because delete_() resets the buffer's own handle to 0 and the device could
    // then no longer be asked about the old one.
    GpuHandle h = vb->handle();
    vb->delete_();
    EXPECT_FALSE(gpu().owns(h));
    EXPECT_EQ(vb->handle(), 0u);
    vb->delete_();  // nothing left to release
    // Still one release after two deletes, so the same handle is not given back twice.
    EXPECT_EQ(gpu().count("release"), 1);

    auto ib = rt::make<IndexBuffer>(6);
    GpuHandle dropped = ib->handle();
    // Drops the last reference without calling delete_(), which leaves the release to the
    // destructor.
    ib = nullptr;
    // A destructor may run on any thread: the release waits for the main thread's frame.
    EXPECT_TRUE(gpu().owns(dropped));
    auto g = rt::make<Graphics>();
    // Starting a frame carries out the waiting releases. The check on the last log entry shows
    // that nothing is logged after this one.
    g->begin();
    EXPECT_FALSE(gpu().owns(dropped));
    EXPECT_EQ(gpu().calls.back(), "release " + std::to_string(dropped));
}

TEST_F(Graphics4Test, DrawsAreCutToTheIndexBuffer) {
    auto layout = structureOf({VertexData::Float32_2X});
    auto pipeline = compiledPipeline(layout);
    auto vb = rt::make<VertexBuffer>(4, layout);
    auto ib = rt::make<IndexBuffer>(12);
    auto g = rt::make<Graphics>();
    // Pipeline, vertex buffer and index buffer are set once and stay bound through all the cases
    // below.
    g->setPipeline(pipeline.get());
    g->setVertexBuffer(vb.get());
    g->setIndexBuffer(ib.get());
    // A count of -1 means up to the end of the buffer: from 3 that is 12 - 3 = 9. A count that is
    // too long is cut, so 6 with 100 becomes 6 with 6. A negative start moves to 0 and keeps its
    // count, so -4 with 6 draws 0 with 6, not 2 indices. In the last case start + count does not
    // fit in 32 bits, so a cut based on that sum would overflow.
    struct Case {
        int32_t start, count;
        int32_t drawnStart, drawnCount;  // -1: no draw
    } cases[] = {
        {0, 6, 0, 6},  {6, 6, 6, 6},    {0, -1, 0, 12},  {3, -1, 3, 9},  {6, 100, 6, 6},
        {-4, 6, 0, 6}, {12, 6, -1, -1}, {50, 1, -1, -1}, {0, 0, -1, -1}, {2147483647, 2147483647, -1, -1},
    };
    for (const Case& c : cases) {
        // Emptied per case, so that the size check counts the draws of this case alone.
        gpu().draws.clear();
        g->drawIndexedVertices(c.start, c.count);
        // Cases with no indices left must record no draw at all, not a draw with count 0.
        if (c.drawnCount < 0) {
            EXPECT_TRUE(gpu().draws.empty()) << c.start << "," << c.count;
            continue;
        }
        ASSERT_EQ(gpu().draws.size(), 1u) << c.start << "," << c.count;
        EXPECT_EQ(gpu().draws[0].start, c.drawnStart);
        EXPECT_EQ(gpu().draws[0].count, c.drawnCount);
        EXPECT_EQ(gpu().draws[0].vertexBuffer, vb->handle());
        EXPECT_EQ(gpu().draws[0].indexBuffer, ib->handle());
        EXPECT_EQ(gpu().draws[0].pipeline, pipeline->handle());
    }

    // Anything missing or released: nothing is drawn.
    gpu().draws.clear();
    // The buffer is still bound when it is deleted, so the draw has to notice the lost handle and
    // not just a null pointer.
    ib->delete_();
    g->drawIndexedVertices(0, 6);
    g->setIndexBuffer(nullptr);
    g->drawIndexedVertices(0, 6);
    // Never compiled, so it has no GPU program. An index buffer is set again so that the pipeline
    // is what stops this draw.
    auto uncompiled = rt::make<PipelineState>();
    g->setPipeline(uncompiled.get());
    g->setIndexBuffer(rt::make<IndexBuffer>(6).get());
    g->drawIndexedVertices(0, 6);
    EXPECT_TRUE(gpu().draws.empty());
}

TEST_F(Graphics4Test, PipelineCarriesItsBlendFieldsAndNeedsItsParts) {
    // The fragment shader is left unset for the first compile() to show that a missing part raises
    // a script error. Once it is assigned, the same object compiles, so the failure does no
    // lasting harm.
    auto p = rt::make<PipelineState>();
    p->inputLayout = structureOf({VertexData::Float32_2X});
    p->vertexShader = rt::make<VertexShader>(rt::String("v"));
    expectScriptError([&] { p->compile(); }, "Null Object Reference");
    p->fragmentShader = rt::make<FragmentShader>(rt::String("f"));
    // By name, as the shader compiler copies a blend mode's six codes.
    rt::Dynamic d(p);
    // The names are in the order in which the device stores the codes, and the six codes all
    // differ, so two swapped fields would fail the comparison.
    const char* names[] = {"blendSource",      "blendDestination",      "blendOperation",
                           "alphaBlendSource", "alphaBlendDestination", "alphaBlendOperation"};
    const int32_t codes[] = {10, 9, 4, 7, 6, 3};
    for (int i = 0; i < 6; ++i) rt::writeMember(d, names[i], rt::Dynamic::fromInt(codes[i]), true);
    p->compile();
    const auto& blend = gpu().pipelines[p->handle()].blend;
    EXPECT_EQ(std::vector<int32_t>(blend, blend + 6), (std::vector<int32_t>{10, 9, 4, 7, 6, 3}));
    // Kept because the second compile() gives the state a new handle. The old program is gone
    // right after that call, with no frame needed in between.
    GpuHandle first = p->handle();
    p->compile();  // a rebuild replaces the old program
    EXPECT_FALSE(gpu().owns(first));
    EXPECT_TRUE(gpu().owns(p->handle()));
}

TEST_F(Graphics4Test, FloatImageTexelsReachTheGpuOnUnlock) {
    // This format takes 16 bytes per texel, so 2 x 3 texels need 96 bytes.
    auto image = Image::create(2, 3, TextureFormat::RGBA128, Usage::DynamicUsage);
    EXPECT_EQ(image->get_width(), 2);
    EXPECT_EQ(image->get_height(), 3);
    std::span<uint8_t> bytes = image->lock();
    ASSERT_EQ(bytes.size(), 2u * 3u * 16u);
    const float value = 1.25f;
    // Byte 16 is the start of the second texel. The float is copied with memcpy because the lock
    // hands out plain bytes.
    std::memcpy(bytes.data() + 16, &value, 4);
    EXPECT_TRUE(image->lock(1).empty());  // only level 0 exists
    image->unlock();
    GpuHandle tex = image->texture();
    ASSERT_TRUE(gpu().owns(tex));
    EXPECT_EQ(gpu().textures[tex].format, 2);
    EXPECT_EQ(gpu().textures[tex].height, 3);
    float back = 0;
    std::memcpy(&back, gpu().textures[tex].texels.data() + 16, 4);
    EXPECT_EQ(back, 1.25f);
    EXPECT_EQ(gpu().textures[tex].uploads, 1);
    // Asking for the handle again must not send the texels a second time while nothing has been
    // locked or changed.
    image->texture();  // unchanged: no second upload
    EXPECT_EQ(gpu().textures[tex].uploads, 1);

    // Unloaded, the texels stay and come back with the next use.
    image->unload();
    EXPECT_FALSE(gpu().owns(tex));
    // No lock happens between unload and here, so the value read back below can only come from the
    // texels the image kept. The new handle differs from the old one, so code must not hold on to
    // a texture handle across unload().
    GpuHandle again = image->texture();
    ASSERT_NE(again, tex);
    std::memcpy(&back, gpu().textures[again].texels.data() + 16, 4);
    EXPECT_EQ(back, 1.25f);
}

TEST_F(Graphics4Test, ImageSizesAndFormatsAreChecked) {
    // A bad size is refused before any texels can be locked, and the message shows width and
    // height as they were passed.
    expectScriptError([] { Image::create(-1, 4); }, "Invalid image size -1x4");
    expectScriptError([] { Image::create(32, 16385); }, "Invalid image size 32x16385");
    expectScriptError([] { Image::create(4, 4, static_cast<TextureFormat>(7)); }, "Invalid texture format 7");
    // Zero is allowed for a plain image and gives an empty lock. A render target of zero width is
    // refused instead.
    EXPECT_EQ(Image::create(0, 0)->lock().size(), 0u);
    // One byte per texel and no padding at the row ends: 3 x 2 gives 6.
    EXPECT_EQ(Image::create(3, 2, TextureFormat::L8)->lock().size(), 6u);
}

TEST_F(Graphics4Test, TextureArraysStackTheirLayers) {
    std::vector<rt::Ref<Image>> layers;
    // Each layer is filled with its own number, so any byte of the array tells which layer it came
    // from.
    for (uint8_t v : {1, 2, 3}) {
        layers.push_back(Image::create(2, 2));
        std::span<uint8_t> bytes = layers.back()->lock();
        std::fill(bytes.begin(), bytes.end(), v);
    }
    auto array = Image::createArray(layers);
    EXPECT_EQ(array->layers(), 3);
    // An image that is not an array reports 0 layers, not 1.
    EXPECT_EQ(layers[0]->layers(), 0);
    GpuHandle tex = array->texture();
    ASSERT_TRUE(gpu().owns(tex));
    EXPECT_EQ(gpu().textures[tex].layers, 3);
    EXPECT_EQ(gpu().count("createTextureArray " + std::to_string(tex) + " 2x2x3 0"), 1);
    const std::vector<uint8_t>& texels = gpu().textures[tex].texels;
    // Three layers of 2 x 2 texels at 4 bytes are 48 bytes. Layer n starts at byte 16 * n, so byte
    // 16 opens the second layer and byte 47 closes the third.
    ASSERT_EQ(texels.size(), 48u);
    EXPECT_EQ(texels[0], 1);
    EXPECT_EQ(texels[16], 2);  // layer after layer
    EXPECT_EQ(texels[47], 3);
    array->unload();
    EXPECT_FALSE(gpu().owns(tex));

    // An empty list, layers of different sizes and a null layer each raise an error, with a
    // message of its own.
    expectScriptError([] { Image::createArray({}); }, "Image.createArray needs at least one image");
    expectScriptError(
        [] {
            Image::createArray({Image::create(2, 2), Image::create(2, 3)});
        },
        "Image.createArray needs images of one size and format");
    expectScriptError([] { Image::createArray({Image::create(2, 2), nullptr}); }, "Null Object Reference");
}

// Uses TEST and not the fixture, so no System is started here. Handles stay 0, yet locking still
// gives 2 x 3 = 6 floats, and unlock and delete_ can be called without a device.
TEST(Graphics4WithoutSystemTest, BuffersKeepTheirCpuSideOnly) {
    auto vb = rt::make<VertexBuffer>(2, structureOf({VertexData::Float32_3X}));
    EXPECT_EQ(vb->handle(), 0u);
    EXPECT_EQ(vb->lock()->length(), 6);
    vb->unlock();
    vb->delete_();
    auto g = rt::make<Graphics>();
    g->drawIndexedVertices(0, 3);  // no device: nothing happens
    EXPECT_EQ(Image::create(1, 1)->texture(), 0u);
}

TEST_F(Graphics4Test, CodesOutsideTheirTablesAreRefusedWhenBuilt) {
    // Field, last valid code: the last code builds, one past it and -1 do not.
    const std::pair<const char*, int32_t> fields[] = {{"depthMode", 7},
                                                      {"cullMode", 2},
                                                      {"stencilFrontMode", 7},
                                                      {"stencilBackMode", 7},
                                                      {"stencilFrontBothPass", 7},
                                                      {"stencilFrontDepthFail", 7},
                                                      {"stencilFrontFail", 7},
                                                      {"stencilBackBothPass", 7},
                                                      {"stencilBackDepthFail", 7},
                                                      {"stencilBackFail", 7},
                                                      {"blendSource", 10},
                                                      {"blendDestination", 10},
                                                      {"alphaBlendSource", 10},
                                                      {"alphaBlendDestination", 10},
                                                      {"blendOperation", 4},
                                                      {"alphaBlendOperation", 4}};
    // One layout is enough for all pipelines, but each field gets a new pipeline: the bad code
    // written last stays in the object and would make the next field's compile fail.
    auto layout = structureOf({VertexData::Float32_2X});
    for (auto [field, last] : fields) {
        auto p = compiledPipeline(layout);
        rt::Dynamic d(p);
        // Written by name so that the table can drive the test. The same name must appear in the
        // error text.
        rt::writeMember(d, field, rt::Dynamic::fromInt(last), true);
        p->compile();
        EXPECT_NE(p->handle(), 0u) << field;
        // For depthMode these are 8 and -1, giving "Invalid depthMode code 8" and "Invalid
        // depthMode code -1".
        for (int32_t bad : {last + 1, -1}) {
            rt::writeMember(d, field, rt::Dynamic::fromInt(bad), true);
            expectScriptError([&] { p->compile(); }, "Invalid " + std::string(field) + " code " + std::to_string(bad));
        }
    }
}

TEST_F(Graphics4Test, PipelineStateReachesTheGpuAsCompiled) {
    auto p = rt::make<PipelineState>();
    p->inputLayout = structureOf({VertexData::Float32_2X});
    p->vertexShader = rt::make<VertexShader>(rt::String("v"));
    p->fragmentShader = rt::make<FragmentShader>(rt::String("f"));
    p->depthMode = 4;
    p->depthWrite = true;
    p->cullMode = 0;
    p->depthClip = false;
    // Turns off alpha for attachment 3 alone. Its mask drops from 15 to 7, since alpha is the bit
    // worth 8, while attachment 4 keeps 15.
    p->colorWriteMasksAlpha[3] = false;
    p->stencilFrontMode = 2;
    p->stencilBackFail = 7;
    p->stencilReferenceValue = 1;
    p->stencilWriteMask = 15;
    p->compile();
    const FakeDevice::Pipeline& got = gpu().pipelines[p->handle()];
    EXPECT_EQ(got.depthMode, 4);
    EXPECT_TRUE(got.depthWrite);
    EXPECT_EQ(got.cullMode, 0);
    EXPECT_FALSE(got.depthClip);
    EXPECT_EQ(got.colorMasks[3], 7);
    EXPECT_EQ(got.colorMasks[4], 15);
    // The values set above land at fixed places: front mode 2 first, back fail 7 at index 7,
    // reference 1 at index 8, write mask 15 last. The zeros and the 255 are fields left at their
    // defaults.
    EXPECT_EQ(std::vector<int32_t>(got.stencil, got.stencil + 11),
              (std::vector<int32_t>{2, 0, 0, 0, 0, 0, 0, 7, 1, 255, 15}));
}

TEST_F(Graphics4Test, SetCallsCopyTheirValuesIntoTheLocationsPipeline) {
    auto p = compiledPipeline(structureOf({VertexData::Float32_2X}));
    auto g = rt::make<Graphics>();
    // Looked up after compile(), which the location needs in order to set anything.
    auto tint = p->getConstantLocation(rt::String("tint"));
    auto m = rt::make<math::FastMatrix4>();
    // An element lands at column * 4 + row: _10 goes to index 4 and _01 to index 1. Giving the two
    // different values exposes a transposed copy.
    m->_10 = 5.0f;  // column 1, row 0
    m->_01 = 7.0f;  // column 0, row 1
    auto floats = rt::make<rt::Float32Array>(2);
    floats->data = {0.5f, 0.25f};
    // The arguments are doubles and are narrowed on the way, so the stored value is compared with
    // 0.1f and not 0.1.
    g->setFloat3(tint.get(), 0.1, 2.0, 3.0);
    g->setMatrix(p->getConstantLocation(rt::String("m")).get(), m.get());
    g->setFloats(p->getConstantLocation(rt::String("fv")).get(), floats.get());
    floats->data[0] = 9.0f;  // copied during the call
    const auto& constants = gpu().pipelines[p->handle()].constants;
    EXPECT_EQ(constants.at("tint"), (std::vector<float>{0.1f, 2.0f, 3.0f}));
    EXPECT_EQ(constants.at("m"), (std::vector<float>{0, 7, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        << "column-major";
    EXPECT_EQ(constants.at("fv"), (std::vector<float>{0.5f, 0.25f}));

    // A location found before the pipeline was built sets nothing; null ones are errors.
    auto early = rt::make<PipelineState>()->getConstantLocation(rt::String("tint"));
    // Comparing the log's length shows that the call does not reach the device in any form.
    const size_t before = gpu().calls.size();
    g->setFloat(early.get(), 1.0);
    EXPECT_EQ(gpu().calls.size(), before);
    expectScriptError([&] { g->setFloat(nullptr, 1.0); }, "Null Object Reference");
    expectScriptError([&] { g->setFloats(tint.get(), nullptr); }, "Null Object Reference");
}

TEST_F(Graphics4Test, TextureUnitsBindOnlyImagesOfTheirKind) {
    auto p = compiledPipeline(structureOf({VertexData::Float32_2X}));
    auto g = rt::make<Graphics>();
    auto unit = p->getTextureUnit(rt::String("tex"));
    // Asking twice for one name gives the same unit, so callers need not keep the first result.
    EXPECT_EQ(unit->unit(), p->getTextureUnit(rt::String("tex"))->unit());
    const std::string u = std::to_string(unit->unit());
    auto plain = Image::create(2, 2);
    auto array = Image::createArray({Image::create(2, 2), Image::create(2, 2)});
    // Asking for the handles here puts any texture creation and upload ahead of the clear, leaving
    // the log with binding calls alone.
    const std::string plainTex = std::to_string(plain->texture()), arrayTex = std::to_string(array->texture());
    gpu().calls.clear();
    g->setTextureAt(unit.get(), plain.get());
    g->setTextureArray(unit.get(), plain.get());  // wrong kind: the unit is emptied
    g->setTextureArray(unit.get(), array.get());
    // The reverse mix-up: an array image given to the plain call also empties the unit, logged as
    // texture 0, just like a null image.
    g->setTextureAt(unit.get(), array.get());
    g->setTextureAt(unit.get(), nullptr);
    g->setTextureParameters(unit.get(), 0, 2, 1, 0, 2);
    // The out-of-range 9 and -1 become 2, 5 becomes 1 and 7 becomes 0, so the log reads 2 2 2 1 0
    // 0 0.
    g->setTextureParameters(unit.get(), 9, -1, 5, 0, 7);  // unknown codes: clamp, linear, no mipmaps
    // Sends the whole sampler again with just the last value changed to 1, so the unit must
    // remember its earlier parameters.
    g->setTextureCompareMode(unit.get(), true);
    // A unit of -1 adds no log entry, which is why the expected list ends with the compare mode
    // call.
    g->setTextureAt(rt::make<TextureUnit>(-1).get(), plain.get());  // undeclared sampler
    EXPECT_EQ(gpu().calls,
              (std::vector<std::string>{"setTexture " + u + " " + plainTex, "setTexture " + u + " 0",
                                        "setTexture " + u + " " + arrayTex, "setTexture " + u + " 0",
                                        "setTexture " + u + " 0", "setSampler " + u + " 0 2 2 1 0 2 0",
                                        "setSampler " + u + " 2 2 2 1 0 0 0", "setSampler " + u + " 2 2 2 1 0 0 1"}));
}

TEST_F(Graphics4Test, RenderTargetsDrawThroughTheirOwnGraphics) {
    for (int32_t bad : {1, 5, -1})
        expectScriptError([&] { Image::createRenderTarget(4, 4, static_cast<TextureFormat>(bad)); },
                          "Invalid render target format " + std::to_string(bad));
    expectScriptError([&] { Image::createRenderTarget(0, 4); }, "Invalid render target size 0x4");
    // A plain image has no graphics of its own, so callers must expect null here.
    EXPECT_EQ(Image::create(2, 2)->get_g4(), nullptr);
    EXPECT_TRUE(Image::create(2, 2, TextureFormat::RGBA32)->lock().size() == 16);

    auto target = Image::createRenderTarget(8, 4, TextureFormat::RGBA64);
    auto second = Image::createRenderTarget(8, 4);
    auto otherSize = Image::createRenderTarget(4, 4);
    auto depth = Image::createRenderTarget(8, 4, TextureFormat::DEPTH16);
    // A render target offers no texels to the CPU, so its lock is empty.
    EXPECT_TRUE(target->lock().empty());
    // Fetched before the log is cleared, so that anything this sets off is not mixed with the
    // drawing calls.
    const std::string t = std::to_string(target->texture()), s = std::to_string(second->texture());
    gpu().calls.clear();
    auto g = target->get_g4();
    // Extras of another size, depth targets and missing images are left out.
    g->begin({second, otherSize, depth, nullptr});
    g->clear(0xFF000000u);
    g->end();
    // The target comes first, then the one extra that fits: second matches the 8 x 4 size. A
    // rejected extra is skipped without an error and does not stop the pass.
    EXPECT_EQ(gpu().calls, (std::vector<std::string>{"beginTarget " + t + " " + s, "clear", "endTarget"}));
    EXPECT_EQ(gpu().textures[target->texture()].format, static_cast<int32_t>(TextureFormat::RGBA64));
    EXPECT_TRUE(Image::renderTargetsInvertedY());
}

}  // namespace
}  // namespace platform::graphics4
