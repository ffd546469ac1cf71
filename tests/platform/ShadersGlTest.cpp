// The program registry on the real driver: every program compiles, every pair drawn with
// links, and each pair declares the uniforms and textures its users set.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <cstdlib>
#include <random>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/ConstantLocation.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/TextureUnit.h"
#include "platform/graphics4/VertexStructure.h"
#include "platform/math/FastMatrix4.h"
#include "support/OffscreenGpu.h"

namespace platform {
namespace {

class ShadersGlTest : public testsupport::OffscreenFrameTest {
protected:
    void SetUp() override {
        OffscreenFrameTest::SetUp();
        Shaders::reset();
    }
    void TearDown() override {
        Shaders::reset();
        OffscreenFrameTest::TearDown();
    }
};

// Uniforms (u) and textures (t) each program reads.
const std::map<std::string, std::vector<std::string>>& declaredNames() {
    static const std::map<std::string, std::vector<std::string>> names = {
        {"solidcolor2d.vert", {"u transform", "u colorTransform", "u color"}},
        {"solidcolor2da.vert", {"u transform", "u color", "u colorTransform"}},
        {"solidcolor2d_tint.vert", {"u transform", "u color", "u colorTransform"}},
        {"gradcolor2d.vert", {"u transform", "u colorTransform", "u from", "u to"}},
        {"bitmap.vert", {"u transform", "u crop"}},
        {"uvmapped2d.vert", {"u transform"}},
        {"uvmapped2da.vert", {"u transform"}},
        {"uvmapped2d_tint.vert", {"u transform"}},
        {"font.vert", {"u wiggle", "u transform"}},
        {"particles3d.vert", {"u transform", "u texScale", "u color", "u colorTransform"}},
        {"particles3duv.vert", {"u transform", "u texScale"}},
        {"solidcolor.frag", {}},
        {"tex2d.frag", {"t colorTexture", "u colorTransform"}},
        {"tex2da.frag", {"t colorTexture", "u colorTransform"}},
        {"tex2d_tint.frag", {"t colorTexture", "u colorTransform"}},
        {"colortex2d.frag", {"t colorTexture", "u colorTransform", "u color"}},
        // Direct lighting, the light grid, the sky, bloom and the light particles.
        {"light.vert", {"u transform", "u scale", "u volumeDepth"}},
        {"dust.vert", {"u transform", "u scale", "u screenToWorld"}},
        {"directional_light.frag",
         {"t wave",          "t shadowMaps0", "t shadowMaps1", "t shadowMaps2", "t shadowMaps3", "t depthTex",
          "t colorTex",      "t waterFlag",   "t normalTex",   "u unproject",   "u lightDir",    "u waveParams1",
          "u splitPane",     "u shadowMats0", "u crop",        "u shadowMats1", "u shadowMats2", "u shadowMats3",
          "u screenToWorld", "u lightColor",  "u camera",      "u skyColor"}},
        {"directional_light_noshadow.frag",
         {"t colorTex", "t waterFlag", "t depthTex", "t normalTex", "t heightmap", "u screenToWorld", "u lightDir",
          "u lightColor", "u camera", "u skyColor", "u invArea"}},
        {"point_light.frag",
         {"t colorTex", "t waterFlag", "t depthTex", "t normalTex", "t mask", "u screenToWorld", "u lightPos",
          "u camera", "u lightColor", "u radius"}},
        {"spot_light.frag",
         {"t colorTex", "t waterFlag", "t depthTex", "t normalTex", "t spot_texture", "t mask", "u screenToWorld",
          "u lightPos", "u posToFrustum", "u lightColor", "u crop", "u radius", "u camera"}},
        {"point_light_dust.frag",
         {"t depthTex", "t dust", "t waterFlag", "t waterBlock", "u unproject", "u screenToWorld", "u lightPos",
          "u cameraPos", "u lightColor", "u dustParams", "u waterColor"}},
        {"lights.vert", {"u lightOffset", "u lightDim"}},
        {"skylight.frag", {"t water_heightmap", "t heightmap", "u lightDim", "u lightOffset", "u invArea"}},
        {"blur.frag", {"t color_buffer", "t mask", "u lightDim", "u lightOffset", "u invArea"}},
        {"blur_weights.frag", {"t mask", "u lightDim", "u lightOffset", "u invArea"}},
        {"blur_step.frag", {"t color_buffer", "t weights", "u lightDim"}},
        {"finish_light.frag", {"t color_buffer", "u skyColor"}},
        {"finish_light_parts.frag", {"t color_buffer", "t part1", "t part2", "t part3", "u factors", "u skyColor"}},
        {"atmosphere.vert", {"u texCoord"}},
        {"atmosphere.frag", {"t scatterMap", "u scatterCol"}},
        {"celestial.vert", {"u transform"}},
        {"stars.frag", {"t stars", "u starCol"}},
        {"star.frag", {"t star", "u starCol"}},
        {"moon.vert", {"u transform", "u scatterCoord"}},
        {"moon.frag", {"t moon", "t scatterMap", "u moonCol", "u sunDir", "u scatterCol"}},
        {"blur_h.frag", {"t colorTexture", "u sampleDist", "u kernel"}},
        {"blur_v.frag", {"t colorTexture", "u sampleDist", "u kernel"}},
        {"image_particles.vert", {"u lightOffset", "u lightDim", "u transform", "u texScale"}},
        {"image_particles.frag",
         {"t colorTexture", "t waterFlag", "t waterBlock", "t light", "u unproject", "u colorTransform", "u waterColor",
          "u lightZ"}},
        {"image_particles_clip.frag", {"t colorTexture", "u colorTransform", "u normal"}},
        {"indicator_particles.vert", {"u transform", "u texScale"}},
        {"emit_particles.frag",
         {"t colorTexture", "t waterFlag", "t waterBlock", "u unproject", "u colorTransform", "u waterColor"}},
        // Chunks, ground, models, shadows and selection; the frame passes; water.
        {"screenquad.vert", {"u screenCrop", "u crop"}},
        {"screenquad_depth.vert", {"u screenCrop", "u crop", "u quadDepth"}},
        {"main.vert", {"u chunkPos", "u tex_scale", "u transform"}},
        {"ground.vert", {"u chunkPos", "u transform"}},
        {"object.vert", {"u objectTransform", "u normalTransform", "u crop", "u transform"}},
        {"animated_object.vert",
         {"t matrices", "u matrix_array_texture_scale", "u objectTransform", "u normalTransform", "u crop",
          "u transform"}},
        {"shadow.vert", {"u chunkPos", "u transform", "u tex_scale"}},
        {"object_shadow.vert", {"u objectTransform", "u transform", "u crop"}},
        {"animated_object_shadow.vert",
         {"t matrices", "u matrix_array_texture_scale", "u objectTransform", "u transform", "u crop"}},
        {"selected_object.vert", {"u transform", "u objectTransform", "u crop"}},
        {"selected_objecta.vert",
         {"t matrices", "u matrix_array_texture_scale", "u transform", "u objectTransform", "u crop"}},
        {"main.frag", {"t colorTexture", "t normalTexture", "t gridTexture", "u gridColor", "u gridDir"}},
        {"object.frag", {"t colorTexture", "t normalTexture", "t emissionTexture", "u emissionTint", "u tint"}},
        {"transparent_object.frag",
         {"t colorTexture", "t emissionTexture", "t waterFlag", "t waterBlock", "t normalTexture", "u unproject",
          "u emissionTint", "u tint", "u waterColor"}},
        {"icon.frag",
         {"t colorTexture", "t normalTexture", "t emissionTexture", "u emissionTint", "u tint", "u ambient",
          "u lightPos", "u lightColor"}},
        {"shadow.frag", {"t colorTexture"}},
        {"shadow_object.frag", {"t colorTexture", "u maxZ"}},
        {"selected_object.frag",
         {"t colorTexture", "t waterFlag", "t waterBlock", "u unproject", "u waterColor", "u tint"}},
        {"copy.frag", {"t colorTexture", "u colorTransform"}},
        {"copy_depth.frag", {"t depthTex", "u depthScale"}},
        {"none.frag", {}},
        {"pack_specular.frag", {"t normal", "t specular", "u specularScale"}},
        {"outline.frag", {"t normalTex", "t depthTex", "u depthParams", "u sampleDist"}},
        {"overlay.vert", {"u transform", "u crop"}},
        {"overlay.frag", {"t depthTex", "t colorTexture", "u unproject", "u emit", "u colorTransform"}},
        {"select.vert", {"u transform"}},
        {"select.frag", {"u color"}},
        {"half_size.frag", {"t colorTexture", "u sampleDist"}},
        {"ambient.frag",
         {"t depthTex", "t colorTex", "t normalTex", "t waterFlag", "t light", "u screenToWorld", "u camera",
          "u lightOffset", "u lightDim", "u skyColor"}},
        {"fxaapre.frag", {"t colorTexture", "u colorTransform"}},
        {"fxaa.frag", {"t colorTexture", "u sampleDist"}},
        {"water.vert", {"u transform"}},
        {"water.frag", {"t wave", "u waveParams1", "u waveParams2"}},
        {"water_block.frag", {"t waterFlag", "t waterDepth", "t depthTex", "u unproject"}},
        {"water_mask_block.frag", {"t waterMask", "t waterFlag", "t waterDepth", "t depthTex", "u unproject"}},
        {"water_mask.frag", {"t depthTex", "t waterBlock", "t waterMask", "u unproject"}},
        {"water_final.frag",
         {"t waterFlag", "t depthTex", "t waterDepth", "t waterBlock", "t dust", "u unproject", "u dustParams",
          "u waterColor", "u surfaceColor"}},
        {"water_exit.frag", {"t waterFlag", "t waterDepth", "t colorTex"}},
    };
    return names;
}

TEST_F(ShadersGlTest, EveryPairLinksAndDeclaresItsNames) {
    drawFrame([](graphics4::Graphics&) { Shaders::init(); });
    ASSERT_TRUE(Shaders::initialised());
    auto layout = rt::make<graphics4::VertexStructure>();
    // A vertex program's names may be dropped where its fragment program reads none of its
    // outputs (the model masks), so each name need be declared in one of the program's pairs.
    std::set<std::string> found;
    for (const auto& pair : Shaders::pairs()) {
        // Named apart, since a lambda does not take a structured binding with every compiler.
        const auto& vertexFile = pair.first;
        const auto& fragmentFile = pair.second;
        drawFrame([&](graphics4::Graphics&) {
            auto p = rt::make<graphics4::PipelineState>();
            p->inputLayout = layout;
            p->vertexShader = Shaders::vertex(vertexFile);
            p->fragmentShader = Shaders::fragment(fragmentFile);
            p->compile();
            for (const char* file : {vertexFile, fragmentFile}) {
                ASSERT_TRUE(declaredNames().count(file)) << file;
                for (const std::string& entry : declaredNames().at(file)) {
                    const rt::String name(entry.substr(2));
                    if (entry[0] == 'u' ? p->getConstantLocation(name)->declared()
                                        : p->getTextureUnit(name)->unit() >= 0)
                        found.insert(std::string(file) + " " + entry);
                }
            }
        });
    }
    for (const auto& [file, entries] : declaredNames())
        for (const std::string& entry : entries) EXPECT_TRUE(found.count(file + " " + entry)) << file << " " << entry;
    // Every program of the registry is in a pair (none is left unchecked).
    for (const auto& program : Shaders::programs()) EXPECT_TRUE(declaredNames().count(program.file)) << program.file;
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Texture coordinates three and four texture sizes across the 64 x 48 window: a texture
// shown smaller than itself, read from its smaller levels.
constexpr const char* kMinifiedVertex = R"(#version 330
in vec2 pos;
out vec2 v0;
void main() { v0 = (pos * 0.5 + 0.5) * 3.0; gl_Position = vec4(pos, 0.0, 1.0); })";

// The text program reads its font page as the other textured programs read theirs: the same
// levels of a mipmapped texture drawn smaller than itself, pixel for pixel.
TEST_F(ShadersGlTest, TextReadsTexturesAtTheLevelTheOtherTexturedProgramsRead) {
    drawFrame([](graphics4::Graphics&) { Shaders::init(); });
    auto noise = Image::create(64, 64);
    std::mt19937 random(7);
    std::span<uint8_t> texels = noise->lock();
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = i % 4 == 3 ? 255 : uint8_t(random() & 255);
    noise->unlock();
    noise->generateMipmaps(6);
    auto layout = rt::make<graphics4::VertexStructure>();
    layout->add(rt::String("pos"), graphics4::VertexData::Float32_2X);
    auto identity = rt::make<math::FastMatrix4>();
    identity->_00 = identity->_11 = identity->_22 = identity->_33 = 1;
    const auto drawn = [&](const char* fragment) {
        auto p = rt::make<graphics4::PipelineState>();
        p->inputLayout = layout;
        p->vertexShader = rt::make<graphics4::VertexShader>(rt::String(kMinifiedVertex));
        p->fragmentShader = Shaders::fragment(fragment);
        p->compile();
        return drawFrame([&](graphics4::Graphics& g) {
            g.setPipeline(p.get());
            g.setMatrix(p->getConstantLocation(rt::String("colorTransform")).get(), identity.get());
            g.setFloat4(p->getConstantLocation(rt::String("color")).get(), 1, 1, 1, 1);
            auto unit = p->getTextureUnit(rt::String("colorTexture"));
            g.setTextureAt(unit.get(), noise.get());
            g.setTextureParameters(unit.get(), 0, 0, 1, 1, 2);
            testsupport::drawQuadList(g, layout, {-1, -1, 1, -1, -1, 1, 1, 1});
        });
    };
    const Pixels text = drawn("colortex2d.frag");
    const Pixels picture = drawn("tex2d.frag");
    ASSERT_EQ(text.rgba().size(), picture.rgba().size());
    int differing = 0;
    for (size_t i = 0; i < text.rgba().size(); ++i) differing += std::abs(text.rgba()[i] - picture.rgba()[i]) > 2;
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace platform
