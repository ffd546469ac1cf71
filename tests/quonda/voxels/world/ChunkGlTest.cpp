// A meshed chunk drawn on the real back end (offscreen driver) with its texture array.
#include <gtest/gtest.h>

#include <algorithm>

#include "WorldFixture.h"
#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/PipelineState.h"
#include "quonda/common/Assets.h"
#include "quonda/common/ImageData.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "support/OffscreenGpu.h"

namespace quonda::voxels::world {
namespace {

// Top faces only, seen from above: chunk x and y 0..16 fill the clip square; each face
// shows the texture array's layer named by its U.
constexpr const char* kTopVertex = R"(#version 330
in vec4 vPos;
in vec2 vTex;
flat out float layer;
void main() {
    layer = vTex.x;
    gl_Position = vPos.w == 1.0 ? vec4(vPos.x / 8.0 - 1.0, vPos.y / 8.0 - 1.0, 0.0, 1.0) : vec4(2.0, 2.0, 2.0, 1.0);
})";

// The layer is passed flat so that it is not interpolated across a face. Sampling the centre is
// enough because every layer here is a single colour.
constexpr const char* kLayerFragment = R"(#version 330
uniform sampler2DArray colorTexture;
flat in float layer;
out vec4 fragColor;
void main() { fragColor = texture(colorTexture, vec3(0.5, 0.5, layer)); })";

class ChunkGlTest : public testsupport::OffscreenFrameTest {
protected:
    void SetUp() override {
        OffscreenFrameTest::SetUp();
        testing::registerAll();
        Materials::reset();
    }
    void TearDown() override {
        // The material textures are dropped while the back end is still running.
        Materials::reset();
        OffscreenFrameTest::TearDown();
    }

    static rt::Ref<platform::Image> solidImage(uint32_t argb) {
        auto i = platform::Image::create(4, 4);
        auto bytes = i->lock();
        for (size_t p = 0; p < bytes.size(); p += 4) {
            // The packed value is alpha first, while the bytes are stored red, green, blue, alpha:
            // 0xFFFF0000 becomes 255, 0, 0, 255.
            bytes[p] = static_cast<uint8_t>(argb >> 16);
            bytes[p + 1] = static_cast<uint8_t>(argb >> 8);
            bytes[p + 2] = static_cast<uint8_t>(argb);
            bytes[p + 3] = static_cast<uint8_t>(argb >> 24);
        }
        i->setReadable(true);
        return i;
    }
};

TEST_F(ChunkGlTest, MeshedChunkDrawsItsFacesWithTheirLayers) {
    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u;
    // The texture number becomes the layer in the array, so material 0 must show red and material
    // 1 green.
    Materials::setTexture(0, rt::Dynamic(solidImage(red)), rt::Dynamic(solidImage(red)));
    Materials::setTexture(1, rt::Dynamic(solidImage(green)), rt::Dynamic(solidImage(green)));
    Materials::updateTexture();
    auto* colours = Materials::getColorTexture().as<platform::Image>();
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->layers(), 2);

    Materials& reg = *Materials::get_materials();
    const int32_t left = reg.addMaterial(Material::createSolid(0).get());
    const int32_t right = reg.addMaterial(Material::createSolid(1).get());
    auto list = rt::make<GridChunkList>(1, 1, 1);
    auto chunk = rt::make<Chunk>(rt::Dynamic(list), 0, 0, 0);
    list->setChunk(chunk.get());
    // The chunk is filled completely, with the materials meeting at x = 8. Nothing is open inside
    // it, so only its outer faces should be meshed.
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) chunk->set(x, y, z, x < 8 ? left : right);

    auto pipeline = testsupport::compiledPipeline(Chunk::getFormat(), kTopVertex, kLayerFragment);
    platform::Pixels px = drawFrame([&](platform::graphics4::Graphics& g) {
        g.clear(0xFF000000u);
        g.setPipeline(pipeline.get());
        g.setTexture(0, colours);
        // The chunk has no mesh yet, so this draw builds it first. Pipeline and texture are set
        // beforehand because the chunk is drawn with whatever is bound.
        chunk->render(&g);
    });
    EXPECT_EQ(px.argbAt(8, 24), red) << std::hex << px.argbAt(8, 24);
    EXPECT_EQ(px.argbAt(56, 24), green) << std::hex << px.argbAt(56, 24);
    // Top, bottom and the two y sides are each split at x = 8, giving 8 quads; the two x sides
    // have one material and add 2. Ten quads of four vertices make 40.
    EXPECT_EQ(chunk->vertexCount, 10 * 4);  // two textures on four sides, no wall between them
    chunk->dispose();
}

// The window in three bands of 16 texels, one layer each, every texel of a 4 x 4 layer
// shown as a 4 x 4 block.
constexpr const char* kBandVertex = R"(#version 330
in vec2 pos;
in vec4 color;
void main() { gl_Position = vec4(pos, 0.0, 1.0); })";

// Pixel (40, 8) reads layer 40 / 16 = 2 at texel (2, 2). texelFetch takes the exact texel without
// filtering, which would blur the checker's colours together.
constexpr const char* kBandFragment = R"(#version 330
uniform sampler2DArray colorTexture;
out vec4 fragColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    fragColor = texelFetch(colorTexture, ivec3(p.x % 16 / 4, p.y % 16 / 4, p.x / 16), 0);
})";

TEST_F(ChunkGlTest, ATextureWhoseImageFailsShowsANeutralCheckerInItsLayer) {
    // The image cache is shared, so it is emptied before and after the test to keep these entries
    // apart from those of other tests.
    common::Assets::imageCache = rt::Dynamic();
    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u;
    const auto named = [](const char* name, rt::Ref<platform::Image> colour, rt::Ref<platform::Image> normal) {
        const std::string c = std::string(name) + "_c.png", n = std::string(name) + "_n.png";
        // The image records are made before the texture is named and completed by hand afterwards,
        // so the test decides each outcome. A null image stands for a failed load.
        auto cr = common::Assets::makeImageData(rt::String(c), false);
        auto nr = common::Assets::makeImageData(rt::String(n), false);
        Materials::setNamedTexture(rt::String(name), rt::String(c), rt::String(n));
        cr->complete(rt::Dynamic(colour));
        nr->complete(rt::Dynamic(normal));
    };
    ::testing::internal::CaptureStdout();
    named("grass", solidImage(red), solidImage(red));
    // Only the colour image fails; the normal image completes as usual.
    named("broken", nullptr, solidImage(green));
    named("sand", solidImage(green), solidImage(green));
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("Unable to load image 'broken_c.png'") !=
                  std::string::npos,
              true);
    Materials::updateTexture();
    auto* colours = Materials::getColorTexture().as<platform::Image>();
    ASSERT_NE(colours, nullptr);
    // The failed texture still takes a layer, so "sand" stays at layer 2 and is not shifted down
    // to 1.
    EXPECT_EQ(colours->layers(), 3);

    auto pipeline = testsupport::compiledPipeline(testsupport::colorStructure(), kBandVertex, kBandFragment);
    platform::Pixels px = drawFrame([&](platform::graphics4::Graphics& g) {
        g.clear(0xFF000000u);
        g.setPipeline(pipeline.get());
        g.setTexture(0, colours);
        // Each vertex is x and y followed by four colour floats. The fragment shader ignores the
        // colour, so zeros will do.
        testsupport::drawQuadList(g, testsupport::colorStructure(),
                                  {-1, -1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, -1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0});
    });
    EXPECT_EQ(px.argbAt(8, 8), red);
    EXPECT_EQ(px.argbAt(40, 8), green);
    // The broken layer: neighbouring texels alternate between mid-grey and magenta.
    const uint32_t grey = 0xFF808080u, magenta = 0xFFFF00FFu;
    // All three pixels fall in layer 1, at texels (0, 0), (1, 0) and (1, 1): a start, its side
    // neighbour and its diagonal neighbour.
    const uint32_t a = px.argbAt(17, 17), b = px.argbAt(21, 17), c = px.argbAt(21, 21);
    // Either colour may come first; only the alternation matters.
    EXPECT_TRUE((a == grey && b == magenta) || (a == magenta && b == grey)) << std::hex << a << " " << b;
    // The diagonal texel matching the first tells a checker from plain stripes along x.
    EXPECT_EQ(c, a) << std::hex << c;
    common::Assets::imageCache = rt::Dynamic();
}

}  // namespace
}  // namespace quonda::voxels::world
