// Drawing an XML description into a render target, on the real GPU (offscreen).

#include <gtest/gtest.h>

#include "platform/Image.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/VertexStructure.h"
#include "quonda/Register.h"
#include "quonda/common/Register.h"
#include "quonda/display/Register.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Shader.h"
#include "runtime/Register.h"
#include "script/InterpClasses.h"
#include "script/Register.h"
#include "support/OffscreenGpu.h"
#include "world/objects/Object.h"

namespace world::testing {
namespace {

// Shows a texture over the whole window.
constexpr const char* kShowVertex = R"(#version 330
in vec2 pos;
out vec2 uv;
void main() { uv = pos * 0.5 + 0.5; gl_Position = vec4(pos, 0.0, 1.0); })";
constexpr const char* kShowFragment = R"(#version 330
uniform sampler2D tex;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(tex, uv); })";

class ObjectTextureTest : public testsupport::OffscreenFrameTest {
protected:
    void SetUp() override {
        OffscreenFrameTest::SetUp();
        rt::registerRuntimeClasses();
        script::registerClasses();
        script::registerInterpClasses();
        platform::registerClasses();
        quonda::common::registerClasses();
        quonda::registerClasses();
        quonda::renderer::registerClasses();
        quonda::display::registerClasses();
    }
    // What the window shows of the image drawn from the text.
    uint32_t drawn(const char* text) {
        auto image = platform::Image::createRenderTarget(16, 16);
        auto layout = rt::make<platform::graphics4::VertexStructure>();
        layout->add(rt::String("pos"), platform::graphics4::VertexData::Float32_2X);
        auto show = testsupport::compiledPipeline(layout, kShowVertex, kShowFragment);
        platform::Pixels px = drawFrame([&](platform::graphics4::Graphics& g) {
            Object::_setTexture(image, platform::Xml::parse(text)->firstElement(),
                                quonda::eventscript::EventHandler::createVariables(), nullptr);
            g.clear(0xFF0000FFu);  // blue under a transparent texture
            g.setPipeline(show.get());
            g.setTexture(0, image.get());
            testsupport::drawQuadList(g, layout, {-1, -1, 1, -1, -1, 1, 1, 1});
        });
        return px.argbAt(32, 24);
    }
};

TEST_F(ObjectTextureTest, BackgroundFillsTheImage) {
    EXPECT_EQ(drawn(R"(<texture bg="ff00ff00"/>)"), 0xFF00FF00u);
    // Without a background the image is cleared to transparent black.
    EXPECT_EQ(drawn("<texture/>") & 0x00FFFFFFu, 0u);
}

TEST_F(ObjectTextureTest, ANullImageDrawsNothing) {
    quonda::renderer::shader::Shader::current = nullptr;
    Object::_setTexture(nullptr, platform::Xml::parse(R"(<texture bg="ff00ff00"/>)")->firstElement(), nullptr, nullptr);
    EXPECT_FALSE(quonda::renderer::shader::Shader::current);
}

}  // namespace
}  // namespace world::testing
