// Shaders over the recording fake: when pipelines are built and set, what they carry, and
// where the setters write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeShaderFixture.h"
#include "platform/FakeBackend.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/Register.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/CompiledPipeline.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/StencilData.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/TypedArray.h"
#include "runtime/Values.h"
#include "support/ScriptError.h"

namespace quonda::renderer::shader {
namespace {

using platform::graphics4::FakeDevice;
using platform::graphics4::Graphics;
using testsupport::expectScriptError;

// The exact counts in these tests rely on Shader::count standing at 0 and the fake's call log
// being empty when a test starts, because both outlive a single shader.
class ShaderTest : public test::FakeShaderFixture {
protected:
    // Every call makes new programs and a new structure with one two-float input, so two shaders
    // in a test share nothing but the static state of Shader. The default depth mode 0 gives no
    // depth writes and cull mode 2.
    static rt::Ref<Shader> makeShader(int32_t depthMode = 0) {
        auto s = rt::make<platform::graphics4::VertexStructure>();
        s->add(rt::String("vPos"), platform::graphics4::VertexData::Float32_2X);
        return rt::make<Shader>(rt::make<platform::graphics4::VertexShader>(rt::String("v")),
                                rt::make<platform::graphics4::FragmentShader>(rt::String("f")), s, depthMode);
    }
};

TEST_F(ShaderTest, DepthModeDecidesDepthWritesAndCulling) {
    struct Case {
        rt::Dynamic depthMode;  // as a script passes it
        int32_t mode;
        bool write;
        int32_t cull;
    };
    // Culling and depth writes follow different conditions, which is why mode 2 has its own row:
    // it already drops culling to 0 like mode 4, yet does not write depth. A null mode must behave
    // as 0.
    const Case cases[] = {{rt::Dynamic(), 0, false, 2},
                          {rt::Dynamic::fromInt(0), 0, false, 2},
                          {rt::Dynamic::fromInt(2), 2, false, 0},
                          {rt::Dynamic::fromInt(4), 4, true, 0}};
    auto base = makeShader();
    for (const Case& c : cases) {
        // Going through the class info takes the path a script takes, where a null depth mode has
        // to be turned into an integer. The programs and the structure come from base, so the mode
        // is the one thing that varies.
        rt::Dynamic made = rt::createInstance(
            Shader::staticClassInfo(),
            std::vector<rt::Dynamic>{rt::Dynamic(base->vertexShader), rt::Dynamic(base->fragmentShader),
                                     rt::Dynamic(base->structure), c.depthMode});
        auto* s = made.as<Shader>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->depthMode, c.mode);
        EXPECT_EQ(s->depthWrite, c.write);
        EXPECT_EQ(s->cullMode, c.cull);
        EXPECT_EQ(s->colorWrite, 15);
        EXPECT_TRUE(s->depthClip);
        // Compared by address: the default is the shared blend mode object and not an equal copy.
        // That matters because pipelines are cached per object, as the next test shows.
        EXPECT_EQ(s->blend.get(), BlendMode::PREMULTIPLIED_ALPHA().get());
        EXPECT_EQ(s->stencil.get(), nullptr);
        EXPECT_EQ(s->compiled->size(), 0u);
    }
    EXPECT_EQ(gpu().count("compilePipeline"), 0);  // construction builds nothing
}

// Two savings are kept apart here by counting calls: a pipeline is compiled once per blend mode
// object, and setPipeline is skipped while the wanted pipeline is already the bound one.
TEST_F(ShaderTest, RepeatedBindsSetThePipelineOnce) {
    auto a = makeShader();
    a->bind(g.get(), BlendMode::ALPHA().get());
    a->bind(g.get(), BlendMode::ALPHA().get());
    EXPECT_EQ(gpu().count("setPipeline"), 1);

    // ADD is compiled and set, then ALPHA is set again from the cache. That makes 1 + 2 = 3 sets
    // but 2 builds.
    a->bind(g.get(), BlendMode::ADD().get());
    a->bind(g.get(), BlendMode::ALPHA().get());
    EXPECT_EQ(gpu().count("setPipeline"), 3);
    EXPECT_EQ(gpu().count("compilePipeline"), 2);
    // The static count goes up with each pipeline built, not with each shader made or bind done;
    // dispose takes it down again.
    EXPECT_EQ(Shader::count, 2);

    // Ending the pass forgets the shader, not the pipeline: the next bind sets it again
    // without building one, and setters in between still reach it.
    auto* last = Shader::bound.get();
    Shader::end(g.get());
    EXPECT_EQ(Shader::current.get(), nullptr);
    EXPECT_EQ(Shader::bound.get(), last);
    // The setter takes a double and the program receives a float, so 0.1 arrives as 0.1f.
    a->uniform1f(g.get(), rt::String("x"), 0.1);
    EXPECT_EQ(constant("x"), std::vector<float>{0.1f});
    a->bind(g.get(), BlendMode::ALPHA().get());
    EXPECT_EQ(gpu().count("setPipeline"), 4);
    EXPECT_EQ(gpu().count("compilePipeline"), 2);

    // Two blend modes with equal codes are two pipelines.
    a->bind(g.get(), rt::make<BlendMode>(3, 5, 1, 5, 0, 0).get());
    // The cache key is the object's identity. Binding with a freshly made BlendMode each time
    // would therefore build a pipeline each time, even with the same six codes.
    EXPECT_EQ(gpu().count("compilePipeline"), 3);
}

TEST_F(ShaderTest, PipelinesCarryTheShadersStateWhenBuilt) {
    // colorWrite is a set of bits that reaches the pipeline as a mask: RED | ALPHA is 1 + 8 = 9,
    // and RGB is 7.
    struct Case {
        int32_t colorWrite;
        uint8_t mask;
    };
    for (Case c :
         {Case{0, 0}, Case{Shader::RGB, 7}, Case{Shader::COLOR_ALL, 15}, Case{Shader::RED | Shader::ALPHA, 9}}) {
        // Each case needs a shader of its own. On a shared one, the second bind with MULTIPLY
        // would find the pipeline of the first case and the new colorWrite would not show.
        auto s = makeShader(5);
        s->colorWrite = c.colorWrite;
        s->bind(g.get(), BlendMode::MULTIPLY().get());
        const auto& p = gpuPipeline();
        // One colorWrite value goes to every colour target of the pipeline.
        for (uint8_t m : p.colorMasks) EXPECT_EQ(m, c.mask) << "colorWrite " << c.colorWrite;
        EXPECT_EQ(std::vector<int32_t>(p.blend, p.blend + 6), (std::vector<int32_t>{8, 5, 0, 4, 5, 0}));
        EXPECT_EQ(p.depthMode, 5);
        EXPECT_TRUE(p.depthWrite);
        EXPECT_EQ(p.cullMode, 0);
    }

    // A change after a pipeline exists reaches only pipelines built later.
    auto s = makeShader(4);
    s->bind(g.get(), BlendMode::ALPHA().get());
    // Kept because the bind with ADD below moves Shader::bound on. The shader's cache still holds
    // this pipeline, so its handle can be used to look up what was built first.
    auto* first = Shader::bound.get();
    s->cullMode = 1;
    s->depthClip = false;
    s->bind(g.get(), BlendMode::ADD().get());
    // Cull mode 0 came from depth mode 4 at construction and was copied when the pipeline was
    // built. Binding ALPHA again would still use that 0; setting cullMode does not empty the
    // cache.
    EXPECT_EQ(gpu().pipelines[first->pipeline->handle()].cullMode, 0);
    EXPECT_EQ(gpuPipeline().cullMode, 1);
    EXPECT_FALSE(gpuPipeline().depthClip);

    // Codes outside their tables fail when the pipeline is built, and nothing is cached.
    auto bad = makeShader();
    // The field accepts any integer. The code is checked when it is translated for the pipeline,
    // so the error surfaces at the bind and not at this assignment.
    bad->cullMode = 3;
    expectScriptError([&] { bad->bind(g.get(), BlendMode::ALPHA().get()); }, "Invalid cullMode code 3");
    EXPECT_EQ(bad->compiled->size(), 0u);
    expectScriptError([&] { makeShader()->compile(nullptr); }, "Null Object Reference");
}

// Dispose has to undo three things together: the device pipelines, the static count, and the
// static references to the bound pipeline and current shader, the last only where they belong to
// the disposed shader.
TEST_F(ShaderTest, DisposeDeletesThePipelinesAndForgetsThemAsBound) {
    auto a = makeShader();
    auto b = makeShader();
    // With an empty cache there is nothing to subtract, so the count must stay at 0. The shader
    // also remains usable, as the binds below show.
    a->dispose();  // never bound
    EXPECT_EQ(Shader::count, 0);
    a->bind(g.get(), BlendMode::ALPHA().get());
    a->bind(g.get(), BlendMode::ADD().get());
    b->bind(g.get(), BlendMode::ALPHA().get());
    auto* bPipeline = Shader::bound.get();
    EXPECT_EQ(Shader::count, 3);

    a->dispose();  // another shader is bound: it stays so
    EXPECT_EQ(Shader::count, 1);
    // One release for each of a's two blend modes; b's pipeline is untouched, which leaves a count
    // of 3 - 2 = 1.
    EXPECT_EQ(gpu().count("release"), 2);
    EXPECT_EQ(Shader::bound.get(), bPipeline);
    EXPECT_EQ(Shader::current.get(), b.get());

    b->dispose();  // the bound one: a bind must build anew, never reuse a deleted pipeline
    EXPECT_EQ(Shader::bound.get(), nullptr);
    EXPECT_EQ(Shader::current.get(), nullptr);
    EXPECT_EQ(Shader::count, 0);
    // Same shader and same blend mode as before the dispose. Had the old pipeline stayed bound or
    // cached, this bind could skip the build and leave the device with a released handle.
    b->bind(g.get(), BlendMode::ALPHA().get());
    EXPECT_EQ(Shader::count, 1);
    EXPECT_TRUE(gpu().owns(Shader::bound->pipeline->handle()));
}

// The shader a setter is called on does not choose the target. Values go to Shader::bound, so
// calls through a land in b's pipeline once b is bound last.
TEST_F(ShaderTest, SettersWriteToTheBoundPipeline) {
    auto a = makeShader();
    auto b = makeShader();
    // Before any bind there is no bound pipeline. The setter must raise the script error before it
    // reaches the device, hence no setConstant call.
    expectScriptError([&] { a->uniform1f(g.get(), rt::String("x"), 1.0); }, "Null Object Reference");
    EXPECT_EQ(gpu().count("setConstant"), 0);

    a->bind(g.get(), BlendMode::ALPHA().get());
    auto* aPipeline = Shader::bound.get();
    b->bind(g.get(), BlendMode::ALPHA().get());
    a->uniform4f(g.get(), rt::String("color"), 0.5, 0.0, 0.0, 0.5);
    // The fake keeps constants as floats, so the integer 3 is read back as 3.0f.
    a->uniform1i(g.get(), rt::String("n"), 3);
    EXPECT_EQ(constant("color"), (std::vector<float>{0.5f, 0, 0, 0.5f}));
    EXPECT_EQ(constant("n"), std::vector<float>{3.0f});
    EXPECT_TRUE(gpu().pipelines[aPipeline->pipeline->handle()].constants.empty());

    // The second value of a name is the one kept; the location is looked up once.
    b->uniform2f(g.get(), rt::String("color"), 1.0, 2.0);
    EXPECT_EQ(constant("color"), (std::vector<float>{1.0f, 2.0f}));
    // Two names, color and n, were looked up. Setting color a second time reused its entry,
    // although it went from four floats to two.
    EXPECT_EQ(Shader::bound->uniforms->size(), 2u);

    // Scripts may change the caches by name: a foreign entry or a new map is looked up
    // again, never read as a location.
    const rt::String color("color");
    Shader::bound->uniforms->set(color, rt::Dynamic(rt::String("not a location")));
    b->uniform1f(g.get(), color, 5.0);
    EXPECT_EQ(constant("color"), std::vector<float>{5.0f});
    Shader::bound->uniforms = rt::make<rt::StringMap>();
    b->uniform1f(g.get(), color, 6.0);
    EXPECT_EQ(constant("color"), std::vector<float>{6.0f});
    EXPECT_EQ(Shader::bound->uniforms->size(), 1u);
    // A null map differs from an empty one: an empty map is filled again by a lookup, a null one
    // is a script error. The new map set afterwards lets the setters below work.
    Shader::bound->uniforms = nullptr;
    expectScriptError([&] { b->uniform1f(g.get(), color, 7.0); }, "Null Object Reference");
    Shader::bound->uniforms = rt::make<rt::StringMap>();

    auto values = rt::make<rt::Float32Array>(3);
    values->data = {1, 2, 3};
    // The whole array is sent, so its length of 3 decides how many floats the constant holds. The
    // call again goes through a and lands in b's pipeline.
    a->uniformfv(g.get(), rt::String("fv"), values.get());
    EXPECT_EQ(constant("fv"), (std::vector<float>{1, 2, 3}));
}

TEST_F(ShaderTest, MatricesReachTheProgramsInTheirLayouts) {
    auto s = makeShader();
    s->bind(g.get(), BlendMode::ALPHA().get());
    const rt::String name("m");

    // Column by column: the third column of a 2D matrix holds its translation.
    s->uniformMatrix2D(g.get(), name, rt::make<renderer::Matrix2D>().get());
    EXPECT_EQ(constant("m"), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    // The first four arguments fill two columns and the last two the translation: (2, 3, 0), (4,
    // 6, 0), (5, 7, 1). The six values differ so that swapped elements would show.
    s->uniformMatrix2D(g.get(), name, rt::make<renderer::Matrix2D>(2, 3, 4, 6, 5, 7).get());
    EXPECT_EQ(constant("m"), (std::vector<float>{2, 3, 0, 4, 6, 0, 5, 7, 1}));

    std::vector<double> e(16);
    // Element i holds i + 1, so each number in the expected lists names its source: a 5 is element
    // 4.
    for (int i = 0; i < 16; ++i) e[static_cast<size_t>(i)] = i + 1;
    auto m = rt::make<Mat4>();
    m->matrix = Mat4base::newElements(e.data(), 16);
    s->uniformMatrix4(g.get(), name, m.get());
    EXPECT_EQ(constant("m"), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    // Rows and columns swap: the second float sent is element 4, value 5, where the plain setter
    // sends element 1, value 2.
    s->uniformMatrix4Transposed(g.get(), name, m.get());
    EXPECT_EQ(constant("m"), (std::vector<float>{1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
    // The upper left 3x3 part is taken from the 4x4 layout, so the fourth element of each column
    // is skipped: 1, 2, 3, then 5, 6, 7, then 9, 10, 11.
    s->uniformMatrix3(g.get(), name, m.get());
    EXPECT_EQ(constant("m"), (std::vector<float>{1, 2, 3, 5, 6, 7, 9, 10, 11}));
    m->matrix = Mat4base::newElements(e.data(), 9);  // elements 9 and 10 read as 0
    s->uniformMatrix3(g.get(), name, m.get());
    EXPECT_EQ(constant("m"), (std::vector<float>{1, 2, 3, 5, 6, 7, 9, 0, 0}));

    expectScriptError([&] { s->uniformMatrix4(g.get(), name, nullptr); }, "Null Object Reference");
    Shader::mat3 = nullptr;  // scripts can replace the scratch matrices
    expectScriptError([&] { s->uniformMatrix3(g.get(), name, m.get()); }, "Null Object Reference");
    // The scratch matrices are static and outlive this test, so they must be restored before
    // another test sends a matrix.
    Shader::initStatics();
}

TEST_F(ShaderTest, ImagesBindWithTheirSamplingCodes) {
    auto s = makeShader();
    s->bind(g.get(), BlendMode::ALPHA().get());
    auto image = platform::Image::create(2, 2);
    const std::string tex = std::to_string(image->texture());
    // The log is compared as a whole below, so the calls made by the bind and the image creation
    // must go first.
    gpu().calls.clear();
    // The returned unit is the one for this name. The three calls after it use the same name and
    // must reach the same unit number.
    auto* unit = s->uniformImage(g.get(), rt::String("tex"), image.get(), false, true);
    const std::string u = std::to_string(unit->unit());
    s->uniformImage(g.get(), rt::String("tex"), image.get(), true, true, true);
    s->uniformImage(g.get(), rt::String("tex"), nullptr, true, false);           // a missing image empties the unit
    s->uniformImageArray(g.get(), rt::String("tex"), image.get(), true, false);  // not an array: emptied too
    // The order is fixed too: each texture is set before its sampler. The first flag picks the
    // first two sampler codes (0 or 2), the second flag the fourth and fifth (1 or 0), and the
    // optional third one the sixth. Texture 0 is the empty unit.
    EXPECT_EQ(gpu().calls,
              (std::vector<std::string>{"setTexture " + u + " " + tex, "setSampler " + u + " 0 0 2 1 1 0 0",
                                        "setTexture " + u + " " + tex, "setSampler " + u + " 2 2 2 1 1 2 0",
                                        "setTexture " + u + " 0", "setSampler " + u + " 2 2 2 0 0 0 0",
                                        "setTexture " + u + " 0", "setSampler " + u + " 2 2 2 0 0 0 0"}));
}

TEST_F(ShaderTest, StencilSettingsGoIntoPipelinesBuiltAfterwards) {
    auto fresh = rt::make<StencilData>();
    EXPECT_EQ(fresh->stencilFrontMode, 0);
    EXPECT_EQ(fresh->stencilBackFail, 0);
    EXPECT_EQ(fresh->stencilReadMask, 255);
    EXPECT_EQ(fresh->stencilWriteMask, 255);

    auto stencil = rt::make<StencilData>(0, 0, 2);  // replace where the depth test passes
    stencil->stencilWriteMask = 3;
    // Both faces are overwritten, so the 2 passed to the constructor is gone. The new mode 2 and
    // final code 7 turn up for front and back alike, and the second argument 1 becomes the
    // reference value.
    stencil->setOp(2, 1, 0, 0, 7);  // the masks stay
    stencil->stencilBackMode = 6;
    auto s = makeShader(4);
    s->stencil = stencil;
    s->bind(g.get(), BlendMode::ALPHA().get());
    // Four codes for the front, four for the back, then reference value, read mask and write mask.
    // The 6 in fifth place shows that the back mode can be changed alone after setOp.
    EXPECT_EQ(std::vector<int32_t>(gpuPipeline().stencil, gpuPipeline().stencil + 11),
              (std::vector<int32_t>{2, 0, 0, 7, 6, 0, 0, 7, 1, 255, 3}));

    stencil->stencilFrontFail = 9;  // checked when a pipeline is built from it
    // ADD has no pipeline yet, so this bind must build one. The shader refers to the same stencil
    // object, which is how the late change reaches it.
    expectScriptError([&] { s->bind(g.get(), BlendMode::ADD().get()); }, "Invalid stencilFrontFail code 9");

    // By name, with omitted and null arguments meaning 0.
    rt::Dynamic byName =
        rt::createInstance(StencilData::staticClassInfo(),
                           std::vector<rt::Dynamic>{rt::Dynamic::fromInt(3), rt::Dynamic(), rt::Dynamic::fromInt(4)});
    auto* made = byName.as<StencilData>();
    ASSERT_NE(made, nullptr);
    // One mode argument sets both faces, so the back mode is 3 although just the first argument
    // was given for it.
    EXPECT_EQ(made->stencilBackMode, 3);
    EXPECT_EQ(made->stencilReferenceValue, 0);
    EXPECT_EQ(made->stencilFrontBothPass, 4);
    EXPECT_EQ(made->stencilBackFail, 0);
}

}  // namespace
}  // namespace quonda::renderer::shader
