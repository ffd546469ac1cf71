/*
 * Checks the fixed setup of the main shader set and what binding the ground shader sends to the
 * device. The first test walks a table of shaders and compares programs and vertex layouts by
 * pointer, so they have to be the shared objects and not equal copies. The second binds the ground
 * shader twice and counts the recorded calls. Each test gets its own set, made in SetUp.
 */
#include "render/MainShader.h"

#include "platform/Shaders.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "render/IndirectRenderer.h"
#include "render/RenderFixture.h"

namespace render::testing {
namespace {

using quonda::renderer::BlendMode;
using quonda::renderer::shader::Shader;

class MainShaderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        set = rt::make<MainShader>();  // after the start, which makes the programs
    }
    rt::Ref<MainShader> set;
};

TEST_F(MainShaderTest, EachShaderHasItsProgramsLayoutAndDepthState) {
    using quonda::voxels::world::Chunk;
    using quonda::voxels::world::ObjectRenderable;
    // The layout pointers are taken from returned references, so the comparison relies on each
    // class handing out the same format object again.
    struct Row {
        Shader* shader;
        const char *vertex, *fragment;
        platform::graphics4::VertexStructure* structure;
        int32_t depthMode;
        bool stencil;
    };
    // What differs between rows is the point: the ground row alone has depth mode 5, and the two
    // object rows alone have a stencil. The icon rows reuse the object vertex programs and layouts
    // with another fragment program.
    const Row rows[] = {
        {set->chunkShader.get(), "main.vert", "main.frag", Chunk::getFormat().get(), 4, false},
        {set->objectShader.get(), "object.vert", "object.frag", ObjectRenderable::getFormat(false).get(), 4, true},
        {set->animatedObjectShader.get(), "animated_object.vert", "object.frag",
         ObjectRenderable::getFormat(true).get(), 4, true},
        {set->groundShader.get(), "ground.vert", "object.frag", MainShader::groundFormat().get(), 5, false},
        {set->iconShader.get(), "object.vert", "icon.frag", ObjectRenderable::getFormat(false).get(), 4, false},
        {set->animatedIconShader.get(), "animated_object.vert", "icon.frag", ObjectRenderable::getFormat(true).get(), 4,
         false},
    };
    for (const Row& r : rows) {
        // Both names go into the trace, since a vertex name such as object.vert stands in two
        // rows.
        SCOPED_TRACE(r.vertex + std::string(" ") + r.fragment);
        ASSERT_TRUE(r.shader);
        ASSERT_TRUE(r.shader->vertexShader);
        EXPECT_EQ(r.shader->vertexShader.get(), platform::Shaders::vertex(r.vertex).get());
        EXPECT_EQ(r.shader->fragmentShader.get(), platform::Shaders::fragment(r.fragment).get());
        EXPECT_EQ(r.shader->structure.get(), r.structure);
        EXPECT_EQ(r.shader->depthMode, r.depthMode);
        EXPECT_TRUE(r.shader->depthWrite);
        EXPECT_EQ(r.shader->cullMode, 0);
        EXPECT_EQ(r.shader->colorWrite, 15);
        EXPECT_TRUE(r.shader->depthClip);
        // The table says just whether a stencil exists; its values are checked once after the
        // loop.
        EXPECT_EQ(bool(r.shader->stencil), r.stencil);
    }
    // One stencil shared by both object shaders: every drawn object pixel writes 0.
    const auto& s = *set->objectShader->stencil;
    // With one shared object, changing the stencil through either shader changes it for both.
    EXPECT_EQ(set->animatedObjectShader->stencil.get(), &s);
    EXPECT_EQ(s.stencilFrontMode, 0);
    EXPECT_EQ(s.stencilReferenceValue, 0);
    EXPECT_EQ(s.stencilFrontBothPass, 2);
    EXPECT_EQ(s.stencilBackBothPass, 2);
    EXPECT_EQ(s.stencilFrontDepthFail, 0);
    EXPECT_EQ(s.stencilFrontFail, 0);
    EXPECT_EQ(s.stencilReadMask, 255);
    EXPECT_EQ(s.stencilWriteMask, 255);
    ASSERT_TRUE(set->indirect);
}

TEST_F(MainShaderTest, GroundBindSetsThePipelineOnceButTheTintsEveryTime) {
    // Another shader is bound first, with another blend mode, so that the first ground bind is a
    // real switch.
    set->objectShader->bind(g.get(), BlendMode::ALPHA().get());
    gpu().calls.clear();
    set->bindGroundShader(g.get());
    set->bindGroundShader(g.get());
    EXPECT_EQ(gpu().count("setPipeline"), 1);
    EXPECT_EQ(Shader::current.get(), set->groundShader.get());
    // The ground bind picks its own blend mode and does not carry on with ALPHA from the bind
    // before.
    EXPECT_EQ(set->groundShader->blend.get(), BlendMode::NONE().get());
    // Two tints for each of the two binds make four. The second bind sends them again although the
    // pipeline is already set, so tints changed in between do not stay on the ground.
    EXPECT_EQ(callsFrom(0, {"setConstant"}).size(), 4u);
    EXPECT_EQ(constant("tint"), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(constant("emissionTint"), (std::vector<float>{1, 1, 1, 9999}));
}

}  // namespace
}  // namespace render::testing
