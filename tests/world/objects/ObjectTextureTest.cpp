// Drawing an XML description into a render target, on the real GPU (offscreen).

#include <gtest/gtest.h>

#include <string>

#include "platform/Image.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/VertexStructure.h"
#include "quonda/Register.h"
#include "quonda/common/Register.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/display/Register.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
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

// A test's own element maker: a "box" of x, y, width, height and colour.
rt::Dynamic makeBox(const rt::Dynamic& path, const rt::Dynamic&, const rt::Dynamic&) {
    auto* view = path.as<quonda::eventscript::XmlPath>();
    if (!view || view->get(rt::String("color")).isNull()) return rt::Dynamic();
    const auto number = [&](const char* name) { return quonda::eventscript::EventHandler::parseFloat(view->get(rt::String(name))); };
    auto bounds = rt::make<quonda::display::Rectangle2D>(number("x"), number("y"), number("width"), number("height"));
    const auto colour = int32_t(std::stoul(view->get(rt::String("color")).str(), nullptr, 16));
    auto fill = rt::make<quonda::display::RectangleDisplayable>(colour, bounds.get());
    return rt::Dynamic(rt::make<quonda::display::DisplayObject>(fill.get()));
}

class ObjectTextureElementsTest : public ObjectTextureTest {
protected:
    void SetUp() override {
        ObjectTextureTest::SetUp();
        quonda::renderer::shader::Shader::initStatics();  // the application's start makes them
        // The boxes' shader of an earlier case holds pipelines of a GPU that is gone.
        quonda::renderer::shader::SolidColorShader2D::instance = nullptr;
        saved_ = Object::textureElementMaker;
        Object::textureElementMaker = &makeBox;
    }
    void TearDown() override {
        Object::textureElementMaker = saved_;
        quonda::renderer::shader::SolidColorShader2D::instance = nullptr;
        // The shared quad lives in this window's driver: the next case's window makes its own.
        if (quonda::renderer::QuadRenderable::SCREEN_QUAD) quonda::renderer::QuadRenderable::SCREEN_QUAD->dispose();
        quonda::renderer::QuadRenderable::SCREEN_QUAD = nullptr;
        quonda::renderer::QuadRenderable::ibo = nullptr;
        ObjectTextureTest::TearDown();
    }
    // The image's pixels after drawing the text into a 16 x 16 target, its first row first.
    static platform::Pixels pixelsOf(const char* text, const rt::Ref<platform::Image>& image) {
        Object::_setTexture(image, platform::Xml::parse(text)->firstElement(), quonda::eventscript::EventHandler::createVariables(),
                            nullptr);
        return image->readPixels();
    }

private:
    Object::TextureElementMaker saved_ = nullptr;
};

// The elements are drawn over the background, later ones over earlier ones, with the
// image's pixel (0, 0) at the first corner, whichever way up the platform keeps targets.
TEST_F(ObjectTextureElementsTest, ElementsAreDrawnIntoTheImageInOrder) {
    auto image = platform::Image::createRenderTarget(16, 16);
    const platform::Pixels px = pixelsOf(R"(<texture bg="ff0000ff">
        <box x="0" y="0" width="16" height="16" color="ffff0000"/>
        <box x="0" y="0" width="8" height="4" color="ff00ff00"/>
    </texture>)",
                                         image);
    ASSERT_EQ(px.width(), 16);
    EXPECT_EQ(px.argbAt(2, 1), 0xFF00FF00u);    // the later element, at the image's first rows
    EXPECT_EQ(px.argbAt(12, 1), 0xFFFF0000u);   // the earlier one, wherever the later is not
    EXPECT_EQ(px.argbAt(2, 14), 0xFFFF0000u);
    EXPECT_EQ(px.argbAt(15, 15), 0xFFFF0000u);  // a full-size element covers the whole image
}

// Colours are drawn premultiplied: half-transparent red over nothing is half red, half
// opaque (a straight blend would give a quarter of the red).
TEST_F(ObjectTextureElementsTest, ElementsBlendPremultiplied) {
    auto image = platform::Image::createRenderTarget(16, 16);
    const platform::Pixels px =
        pixelsOf(R"(<texture><box x="0" y="0" width="16" height="16" color="80ff0000"/></texture>)", image);
    const uint32_t c = px.argbAt(8, 8);
    EXPECT_NEAR(double(c >> 24), 128, 1);
    EXPECT_NEAR(double((c >> 16) & 255), 128, 1);
    EXPECT_EQ(c & 0xFFFFu, 0u);
}

// What was drawn is level 0 alone: a mipmap chain made before is out of use.
TEST_F(ObjectTextureElementsTest, DrawingLeavesTheImageWithoutMipmaps) {
    auto image = platform::Image::createRenderTarget(16, 16);
    image->generateMipmaps(4);
    ASSERT_TRUE(image->hasMipmaps());
    pixelsOf(R"(<texture bg="ff00ff00"/>)", image);
    EXPECT_FALSE(image->hasMipmaps());
    image->generateMipmaps(4);  // a reader that wants them makes them again
    EXPECT_TRUE(image->hasMipmaps());
}

TEST_F(ObjectTextureTest, ANullImageDrawsNothing) {
    quonda::renderer::shader::Shader::current = nullptr;
    Object::_setTexture(nullptr, platform::Xml::parse(R"(<texture bg="ff00ff00"/>)")->firstElement(), nullptr, nullptr);
    EXPECT_FALSE(quonda::renderer::shader::Shader::current);
}

}  // namespace
}  // namespace world::testing
