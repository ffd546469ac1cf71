// The program registry on the real driver: every program compiles, every pair drawn with
// links, and each pair declares the uniforms and textures its users set.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Shaders.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/VertexStructure.h"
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
    };
    return names;
}

TEST_F(ShadersGlTest, EveryPairLinksAndDeclaresItsNames) {
    drawFrame([](graphics4::Graphics&) { Shaders::init(); });
    ASSERT_TRUE(Shaders::initialised());
    auto layout = rt::make<graphics4::VertexStructure>();
    for (const auto& [vertexFile, fragmentFile] : Shaders::pairs()) {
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
                    if (entry[0] == 'u')
                        EXPECT_TRUE(p->getConstantLocation(name)->declared())
                            << vertexFile << "+" << fragmentFile << " " << entry;
                    else
                        EXPECT_GE(p->getTextureUnit(name)->unit(), 0)
                            << vertexFile << "+" << fragmentFile << " " << entry;
                }
            }
        });
    }
    // Every program of the registry is in a pair (none is left unchecked).
    for (const auto& program : Shaders::programs()) EXPECT_TRUE(declaredNames().count(program.file)) << program.file;
}

}  // namespace
}  // namespace platform
